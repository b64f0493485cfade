// The OpenGL back end's draws: the programs made from the fixed-function
// keys (or wrapped around a front end's program), their uniforms, the
// render states turned into GL state, textures, samplers and vertex input.

#include "host/gpu/gl_backend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "host/gpu/ffp.h"
#include "host/gpu/formats.h"

namespace gpu::glb {

namespace {


// Index 0 and values above 8 both give GL_ALWAYS, so an unset or unknown comparison lets
// everything pass. The table's order is the numbering of the states: 2 gives GL_LESS, 4 gives
// GL_LEQUAL.
GLenum gl_compare(uint32_t c)
{
    static const GLenum t[] = {GL_ALWAYS, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return c <= 8 ? t[c] : GL_ALWAYS;
}

// The two "both" factors are not handled here: apply_render_state resolves them as a source and
// destination pair before it calls this. A value without a case blends as GL_ONE.
GLenum gl_blend(uint32_t b)
{
    switch (b) {
    case blend::zero: return GL_ZERO;
    case blend::one: return GL_ONE;
    case blend::src_color: return GL_SRC_COLOR;
    case blend::inv_src_color: return GL_ONE_MINUS_SRC_COLOR;
    case blend::src_alpha: return GL_SRC_ALPHA;
    case blend::inv_src_alpha: return GL_ONE_MINUS_SRC_ALPHA;
    case blend::dest_alpha: return GL_DST_ALPHA;
    case blend::inv_dest_alpha: return GL_ONE_MINUS_DST_ALPHA;
    case blend::dest_color: return GL_DST_COLOR;
    case blend::inv_dest_color: return GL_ONE_MINUS_DST_COLOR;
    case blend::src_alpha_sat: return GL_SRC_ALPHA_SATURATE;
    case blend::blend_factor: return GL_CONSTANT_COLOR;
    case blend::inv_blend_factor: return GL_ONE_MINUS_CONSTANT_COLOR;
    default: return GL_ONE;
    }
}

GLenum gl_blend_op(uint32_t op)
{
    switch (op) {
    case blendop::subtract: return GL_FUNC_SUBTRACT;
    case blendop::rev_subtract: return GL_FUNC_REVERSE_SUBTRACT;
    case blendop::min: return GL_MIN;
    case blendop::max: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

// GL names the saturating forms plainly and marks the wrapping ones: GL_INCR stops at the top
// value while GL_INCR_WRAP goes back to 0. An unknown operation leaves the stencil value as it is.
GLenum gl_stencil_op(uint32_t op)
{
    switch (op) {
    case stencilop::zero: return GL_ZERO;
    case stencilop::replace: return GL_REPLACE;
    case stencilop::incr_sat: return GL_INCR;
    case stencilop::decr_sat: return GL_DECR;
    case stencilop::invert: return GL_INVERT;
    case stencilop::incr: return GL_INCR_WRAP;
    case stencilop::decr: return GL_DECR_WRAP;
    default: return GL_KEEP;
    }
}

// Triangle lists come through the default, as does any type without a case.
GLenum gl_primitive(uint32_t t)
{
    switch (t) {
    case pt::point_list: return GL_POINTS;
    case pt::line_list: return GL_LINES;
    case pt::line_strip: return GL_LINE_STRIP;
    case pt::triangle_strip: return GL_TRIANGLE_STRIP;
    case pt::triangle_fan: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
    }
}


// Turns a packed vertex format code into the element list a declaration would give, all on stream
// 0. The order of the tests is the order of the fields in memory, as each field's offset is the
// sum of the sizes before it. A three-float position, normal, diffuse colour and one two-float
// coordinate set land at 0, 12, 24 and 28, for 32 bytes in all.
std::vector<VertexElement> fvf_elements(uint32_t f)
{
    std::vector<VertexElement> e;
    uint16_t off = 0;
    // Appends one element at the running offset and then moves the offset past it, so a call out
    // of order would shift every later field.
    auto add = [&](uint8_t type, uint8_t usage_, uint8_t index, uint16_t bytes) {
        e.push_back(VertexElement{0, off, type, 0, usage_, index});
        off = uint16_t(off + bytes);
    };
    uint32_t pos = f & fvf::position_mask;
    if (pos == fvf::xyzrhw) add(decltype_::float4, declusage::position_t, 0, 16);
    else if (pos == fvf::xyzw) add(decltype_::float4, declusage::position, 0, 16);
    else if (pos) {
        add(decltype_::float3, declusage::position, 0, 12);
        // Formats with blend weights are numbered in steps of two from xyzb1, so xyzb1 has one
        // weight and xyzb1 + 4 has three. The weights get no element, but their bytes (12 for
        // three) must be skipped or the normal would be read from them.
        uint32_t weights = pos >= fvf::xyzb1 ? (pos - fvf::xyzb1) / 2 + 1 : 0;
        if (weights) off = uint16_t(off + 4 * weights);
    }
    if (f & fvf::normal) add(decltype_::float3, declusage::normal, 0, 12);
    if (f & fvf::psize) add(decltype_::float1, declusage::psize, 0, 4);
    if (f & fvf::diffuse) add(decltype_::color, declusage::color, 0, 4);
    if (f & fvf::specular) add(decltype_::color, declusage::color, 1, 4);
    uint32_t n = (f & fvf::tex_count_mask) >> fvf::tex_count_shift;
    // The cap of 8 also bounds the shift below: set 7 uses bits 30 and 31, and a ninth set would
    // lie outside the 32-bit code.
    for (uint32_t i = 0; i < n && i < 8; ++i) {
        static const uint8_t types[4] = {decltype_::float2, decltype_::float3, decltype_::float4, decltype_::float1};
        static const uint16_t sizes[4] = {8, 12, 16, 4};
        // Two bits per coordinate set, starting at bit 16, choose the size: 0 is two floats, 1
        // three, 2 four and 3 one. Set 1 therefore reads bits 18 and 19. The tables above are in
        // this order and must be changed together.
        uint32_t code = (f >> (16 + 2 * i)) & 3;
        add(types[code], declusage::texcoord, uint8_t(i), sizes[code]);
    }
    return e;
}

// Gives the number of components a type supplies. The default of 4 covers float4, colours and the
// four-part byte and short types. render uses it for the sizes of texture coordinates in the
// vertex key and for float attributes.
uint8_t element_components(uint8_t type)
{
    switch (type) {
    case decltype_::float1: return 1;
    case decltype_::float2: case decltype_::short2: case decltype_::short2n: case decltype_::ushort2n: return 2;
    case decltype_::float3: return 3;
    default: return 4;
    }
}

// Works on the upper left 3x3 part only. Normals need the inverse transpose to stay perpendicular
// to a surface under uneven scaling: a scale of (2, 1, 1) has determinant 2 and gives (0.5, 1, 1)
// on the diagonal.
Matrix inverse_transpose3(const Matrix& m)
{
    float a = m.m[0][0], b = m.m[0][1], c = m.m[0][2], d = m.m[1][0], e = m.m[1][1], f = m.m[1][2], g = m.m[2][0],
          h = m.m[2][1], i = m.m[2][2];
    float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    Matrix r;
    // A singular matrix has no inverse, so the caller gets the default-constructed matrix instead
    // of infinities from the division.
    if (det == 0.0f) return r;
    float s = 1.0f / det;
    // Inverse then transpose: the cofactor matrix over the determinant.
    r.m[0][0] = (e * i - f * h) * s; r.m[0][1] = -(d * i - f * g) * s; r.m[0][2] = (d * h - e * g) * s;
    r.m[1][0] = -(b * i - c * h) * s; r.m[1][1] = (a * i - c * g) * s; r.m[1][2] = -(a * h - b * g) * s;
    r.m[2][0] = (b * f - c * e) * s; r.m[2][1] = -(a * f - c * d) * s; r.m[2][2] = (a * e - b * d) * s;
    return r;
}

}  // namespace

// Returns the shader name even when compilation fails. The failure then shows up as a failed link,
// which program_for tests, and the text gathered in log is what explains it.
GLuint GlBackend::compile(GLenum type, const std::string& src, std::string& log)
{
    GLuint s = f_.CreateShader(type);
    const char* text = src.c_str();
    f_.ShaderSource(s, 1, &text, nullptr);
    f_.CompileShader(s);
    GLint okay = 0;
    f_.GetShaderiv(s, GL_COMPILE_STATUS, &okay);
    if (!okay) {
        // The buffer starts zeroed and GL is told it is one byte shorter, so the text ends in a
        // null however long the message is.
        char buf[4096] = {};
        f_.GetShaderInfoLog(s, sizeof buf - 1, nullptr, buf);
        log += buf;
    }
    return s;
}

// Returns the program whether or not it linked; the caller must check the link status and owns the
// name. Both stages append to the same log, the vertex stage first.
GLuint GlBackend::link(const std::string& vs_text, const std::string& fs_text, std::string& log)
{
    GLuint vs = compile(GL_VERTEX_SHADER, vs_text, log), fs = compile(GL_FRAGMENT_SHADER, fs_text, log);
    GLuint prog = f_.CreateProgram();
    f_.AttachShader(prog, vs);
    f_.AttachShader(prog, fs);
    f_.LinkProgram(prog);
    // A shader still attached to a program is only marked for deletion here and goes away with the
    // program, so the names need not be kept.
    f_.DeleteShader(vs);
    f_.DeleteShader(fs);
    return prog;
}

GlProgram* GlBackend::program_for(const std::string& key, const std::string& vs_text, const std::string& fs_text)
{
    // A key whose build failed stays in the map with name 0. Later draws with that key get null at
    // once, and neither rebuild the program nor print its sources again.
    auto it = programs_.find(key);
    if (it != programs_.end()) return it->second.name ? &it->second : nullptr;
    // The entry is made before the build so that a failure is remembered too. Pointers to values
    // of an unordered_map survive later insertions, which last_program_ relies on.
    GlProgram& p = programs_[key];
    std::string log;
    GLuint prog = link(vs_text, fs_text, log);
    GLint linked = 0;
    f_.GetProgramiv(prog, GL_LINK_STATUS, &linked);
    if (!linked) {
        char buf[4096] = {};
        f_.GetProgramInfoLog(prog, sizeof buf - 1, nullptr, buf);
        std::fprintf(stderr, "gpu: a program failed to build:\n%s%s\n--- vertex ---\n%s\n--- pixel ---\n%s\n", log.c_str(),
                     buf, vs_text.c_str(), fs_text.c_str());
        f_.DeleteProgram(prog);
        return nullptr;
    }
    p.name = prog;
    // glUniform calls act on the program in use, so it must be current before the sampler units
    // are set below.
    use_program(prog);
    // Sampler u_tN reads texture unit N for the life of the program, so draws only have to bind
    // textures to units. A sampler the linker dropped has location -1 and is passed over.
    for (int i = 0; i < int(max_stages); ++i) {
        GLint loc = f_.GetUniformLocation(prog, ("u_t" + std::to_string(i)).c_str());
        if (loc >= 0) f_.Uniform1i(loc, i);
    }
    // Names and sizes (in floats) of the uniforms, in UniformId order.
    static const struct { const char* name; uint32_t floats; } uniforms[uniform_count] = {
        {"u_wvp", 16}, {"u_wv", 16}, {"u_nmat", 9}, {"u_texm", 16 * max_stages}, {"u_vp", 4}, {"u_halfpixel", 2},
        {"u_point", 4}, {"u_pscale", 4}, {"u_fogp", 4}, {"u_lpos", 4 * max_lights}, {"u_ldir", 4 * max_lights},
        {"u_ldiff", 4 * max_lights}, {"u_lspec", 4 * max_lights}, {"u_lamb", 4 * max_lights},
        {"u_latt", 4 * max_lights}, {"u_lspot", 4 * max_lights}, {"u_mdiff", 4}, {"u_mamb", 4}, {"u_mspec", 4},
        {"u_memis", 4}, {"u_mpower", 1}, {"u_gamb", 4}, {"u_tfactor", 4}, {"u_bump", 32}, {"u_stage_const", 32},
        {"u_fogcolor", 4}, {"u_alpharef", 1}, {"vc", 4 * vs_const_count}, {"pc", 4 * ps_const_count}};
    // Running position in p.last, counted in floats. Uniforms the program lacks take no room, so
    // the copy is no larger than what the program can hold.
    uint32_t offset = 0;
    for (int i = 0; i < int(uniform_count); ++i) {
        UniformSlot& slot = p.u[i];
        slot.loc = f_.GetUniformLocation(prog, uniforms[i].name);
        // The slot keeps loc -1, which is what has() and set_uniform test to leave the uniform
        // out.
        if (slot.loc < 0) continue;
        slot.floats = uniforms[i].floats;
        if (i == u_vc || i == u_pc) {
            // The registers the program reads: the linker keeps the array up
            // to the last element the program uses (all of it when indexed).
            uint32_t lo = 0, hi = slot.floats / 4;  // element lo exists, hi does not
            // Halves the range until lo is the last element that exists. With 16 elements of which
            // 5 is the last used, the probes are 8 (absent), 4 (present), 6 (absent) and 5
            // (present), leaving lo at 5 and 24 floats. Element 0 needs no probe, because the
            // location of the bare array name was found.
            while (hi - lo > 1) {
                uint32_t mid = (lo + hi) / 2;
                std::string element = std::string(uniforms[i].name) + "[" + std::to_string(mid) + "]";
                (f_.GetUniformLocation(prog, element.c_str()) >= 0 ? lo : hi) = mid;
            }
            slot.floats = (lo + 1) * 4;
        }
        slot.offset = offset;
        offset += slot.floats;
    }
    // The zeros are only a starting fill. The slots' valid flags are still false, so a first value
    // of all zeros is uploaded like any other.
    p.last.assign(offset, 0.0f);
    return &p;
}

// kind: 1 float, 2 vec2, 4 vec4 array, 9 mat3, 16 mat4 array. A value the
// program already holds is not sent again; arrays send the part the program
// holds.
void GlBackend::set_uniform(GlProgram& p, UniformId id, const float* v, size_t n, int kind)
{
    // The program must already be in use, since the upload goes to the current one while the
    // comparison uses p's copy. render calls use_program before its first uniform for this reason.
    UniformSlot& slot = p.u[id];
    GLint loc = slot.loc;
    if (loc < 0) return;
    // Lets callers pass whole register arrays. If the program holds 24 floats of vc, the
    // comparison, the copy and the upload all stop there and six vec4s are sent, so changes to
    // registers the program does not hold cost no upload.
    n = std::min<size_t>(n, slot.floats);
    float* last = p.last.data() + slot.offset;
    // The comparison is by bytes: a NaN that has not changed is not sent again, while a change
    // from 0 to -0 is.
    if (slot.valid && std::memcmp(last, v, n * sizeof(float)) == 0) return;
    std::memcpy(last, v, n * sizeof(float));
    slot.valid = true;
    switch (kind) {
    case 1: f_.Uniform1f(loc, v[0]); break;
    case 2: f_.Uniform2f(loc, v[0], v[1]); break;
    case 4: f_.Uniform4fv(loc, GLsizei(n / 4), v); break;
    // The matrices are passed untransposed. They are stored for row vectors (v * M), and GL takes
    // each stored row as a column, so the usual matrix * vector product in the program gives the
    // same result.
    case 9: f_.UniformMatrix3fv(loc, 1, GL_FALSE, v); break;
    case 16: f_.UniformMatrix4fv(loc, GLsizei(n / 16), GL_FALSE, v); break;
    default: break;
    }
}

// Returns one sampler object per distinct set of sampler states, shared by all units and textures
// that ask for that set. s must point at samp::count values, as the whole block is the key.
GLuint GlBackend::sampler_for(const uint32_t* s)
{
    std::array<uint32_t, samp::count> key;
    std::memcpy(key.data(), s, sizeof key);
    auto it = samplers_.find(key);
    if (it != samplers_.end()) return it->second;
    GLuint name = 0;
    f_.GenSamplers(1, &name);
    auto wrap = [](uint32_t a) -> GLint {
        switch (a) {
        case taddress::mirror: return GL_MIRRORED_REPEAT;
        case taddress::clamp: return GL_CLAMP_TO_EDGE;
        case taddress::border: return GL_CLAMP_TO_BORDER;
        case taddress::mirror_once: return GL_MIRROR_CLAMP_TO_EDGE;
        default: return GL_REPEAT;
        }
    };
    // Filters numbered at or above linear, anisotropic among them, count as linear here; the
    // anisotropy itself is set further down.
    bool min_lin = s[samp::min_filter] >= texf::linear, mag_lin = s[samp::mag_filter] >= texf::linear;
    // GL folds the mip filter into the minification filter. With neither of the two tests below
    // true, this value stays and the texture is read without mipmaps. Linear minification with a
    // point mip filter becomes GL_LINEAR_MIPMAP_NEAREST.
    GLint minf = min_lin ? GL_LINEAR : GL_NEAREST;
    if (s[samp::mip_filter] == texf::point) minf = min_lin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    if (s[samp::mip_filter] >= texf::linear) minf = min_lin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    f_.SamplerParameteri(name, GL_TEXTURE_MIN_FILTER, minf);
    f_.SamplerParameteri(name, GL_TEXTURE_MAG_FILTER, mag_lin ? GL_LINEAR : GL_NEAREST);
    f_.SamplerParameteri(name, GL_TEXTURE_WRAP_S, wrap(s[samp::address_u]));
    f_.SamplerParameteri(name, GL_TEXTURE_WRAP_T, wrap(s[samp::address_v]));
    f_.SamplerParameteri(name, GL_TEXTURE_WRAP_R, wrap(s[samp::address_w]));
    float border[4];
    color_floats(s[samp::border_color], border);
    f_.SamplerParameterfv(name, GL_TEXTURE_BORDER_COLOR, border);
    // The state block holds 32-bit words, so float states are stored as their bit patterns and
    // must be reinterpreted; a numeric conversion would give a huge wrong bias.
    f_.SamplerParameterf(name, GL_TEXTURE_LOD_BIAS, bits_float(s[samp::mip_lod_bias]));
    // The state names the most detailed level that may be read, which is a lower limit on the
    // level of detail: a value of 2 keeps levels 0 and 1 from being sampled.
    f_.SamplerParameterf(name, GL_TEXTURE_MIN_LOD, float(s[samp::max_mip_level]));
    if (f_.anisotropy) {
        bool aniso = s[samp::min_filter] == texf::anisotropic || s[samp::mag_filter] == texf::anisotropic;
        // A limit of 1 means no anisotropy, so a state block that does not ask for it gets that
        // whatever its max_anisotropy says. Otherwise the request is held to 1..16, as GL rejects
        // values below 1.
        float a = aniso ? float(std::clamp<uint32_t>(s[samp::max_anisotropy], 1, 16)) : 1.0f;
        f_.SamplerParameterf(name, GL_TEXTURE_MAX_ANISOTROPY, a);
    }
    samplers_[key] = name;
    return name;
}

// Brings GL in line with s, sending just the differences from sh_. Code that changes one of these
// states directly must update sh_ as well, or a later call will skip a change that is needed. A
// null rt means one of the layer's own pictures.
void GlBackend::apply_render_state(const DeviceState& s, Surface* rt, bool have_depth)
{
    const uint32_t* r = s.render;
    // Without a depth surface the test is forced off, whatever the state asks for. The stencil
    // test below follows the same rule.
    enable(GL_DEPTH_TEST, sh_.depth_test, r[rs::zenable] != 0 && have_depth);
    GLenum df = gl_compare(r[rs::zfunc]);
    if (df != sh_.depth_func) {
        sh_.depth_func = df;
        f_.DepthFunc(df);
    }
    set_depth_mask(r[rs::zwrite_enable] != 0);

    bool blend_on = r[rs::alpha_blend_enable] != 0;
    enable(GL_BLEND, sh_.blend, blend_on);
    // Factors, equations and constant colour are left alone while blending is off. The shadow is
    // left alone with them, so it still describes GL when blending comes back on.
    if (blend_on) {
        // The two "both" values fix source and destination together, so dst is ignored for them.
        // Otherwise each side is translated by itself.
        auto pair = [](uint32_t src, uint32_t dst, GLenum& s_, GLenum& d_) {
            if (src == blend::both_src_alpha) { s_ = GL_SRC_ALPHA; d_ = GL_ONE_MINUS_SRC_ALPHA; }
            else if (src == blend::both_inv_src_alpha) { s_ = GL_ONE_MINUS_SRC_ALPHA; d_ = GL_SRC_ALPHA; }
            else { s_ = gl_blend(src); d_ = gl_blend(dst); }
        };
        GLenum bs, bd, as, ad;
        pair(r[rs::src_blend], r[rs::dest_blend], bs, bd);
        GLenum eq = gl_blend_op(r[rs::blend_op]), aeq = eq;
        // Without the separate mode, alpha takes the colour factors and equation; aeq already
        // equals eq at this point.
        if (r[rs::separate_alpha_blend_enable]) {
            pair(r[rs::src_blend_alpha], r[rs::dest_blend_alpha], as, ad);
            aeq = gl_blend_op(r[rs::blend_op_alpha]);
        } else {
            as = bs;
            ad = bd;
        }
        if (bs != sh_.bsrc || bd != sh_.bdst || as != sh_.basrc || ad != sh_.badst) {
            sh_.bsrc = bs; sh_.bdst = bd; sh_.basrc = as; sh_.badst = ad;
            f_.BlendFuncSeparate(bs, bd, as, ad);
        }
        if (eq != sh_.beq || aeq != sh_.baeq) {
            sh_.beq = eq;
            sh_.baeq = aeq;
            f_.BlendEquationSeparate(eq, aeq);
        }
        if (r[rs::blend_factor] != sh_.blend_color) {
            sh_.blend_color = r[rs::blend_factor];
            float c[4];
            color_floats(r[rs::blend_factor], c);
            f_.BlendColor(c[0], c[1], c[2], c[3]);
        }
    }

    uint32_t cm = r[rs::cull_mode];
    enable(GL_CULL_FACE, sh_.cull, cm == cull::cw || cm == cull::ccw);
    // With culling off the face is not touched, so the shadow keeps the last one sent.
    if (cm == cull::cw || cm == cull::ccw) {
        // GL's front faces are the ones that appear counter-clockwise on screen.
        GLenum face = cm == cull::cw ? GL_BACK : GL_FRONT;
        if (face != sh_.cull_face) {
            sh_.cull_face = face;
            f_.CullFace(face);
        }
    }
    GLenum pm = r[rs::fill_mode] == fill::point ? GL_POINT : r[rs::fill_mode] == fill::wireframe ? GL_LINE : GL_FILL;
    if (pm != sh_.polygon_mode) {
        sh_.polygon_mode = pm;
        f_.PolygonMode(GL_FRONT_AND_BACK, pm);
    }

    bool stencil_on = r[rs::stencil_enable] != 0 && have_depth;
    enable(GL_STENCIL_TEST, sh_.stencil, stencil_on);
    if (stencil_on) {
        // Two-sided mode gives counter-clockwise faces their own comparison and operations, but
        // the reference and both masks stay common. In one-sided mode slots 7 to 10 repeat the
        // clockwise values, so both faces behave alike.
        bool two = r[rs::two_sided_stencil_mode] != 0;
        uint32_t key[12] = {r[rs::stencil_func], r[rs::stencil_ref], r[rs::stencil_mask], r[rs::stencil_write_mask],
                            r[rs::stencil_fail], r[rs::stencil_zfail], r[rs::stencil_pass],
                            two ? r[rs::ccw_stencil_func] : r[rs::stencil_func],
                            two ? r[rs::ccw_stencil_fail] : r[rs::stencil_fail],
                            two ? r[rs::ccw_stencil_zfail] : r[rs::stencil_zfail],
                            two ? r[rs::ccw_stencil_pass] : r[rs::stencil_pass], 0};
        // The stencil settings are compared and sent as one block, so a change to any of them
        // sends all five calls. stencil_valid makes the first enabled use send them even if the
        // key happens to match the shadow's initial zeros.
        if (!sh_.stencil_valid || std::memcmp(key, sh_.stencil_key, sizeof key) != 0) {
            std::memcpy(sh_.stencil_key, key, sizeof key);
            sh_.stencil_valid = true;
            // GL's back faces are the clockwise ones on screen, its front the counter-clockwise.
            f_.StencilFuncSeparate(GL_BACK, gl_compare(key[0]), GLint(key[1] & 0xFF), key[2]);
            f_.StencilOpSeparate(GL_BACK, gl_stencil_op(key[4]), gl_stencil_op(key[5]), gl_stencil_op(key[6]));
            f_.StencilFuncSeparate(GL_FRONT, gl_compare(key[7]), GLint(key[1] & 0xFF), key[2]);
            f_.StencilOpSeparate(GL_FRONT, gl_stencil_op(key[8]), gl_stencil_op(key[9]), gl_stencil_op(key[10]));
            f_.StencilMaskSeparate(GL_FRONT_AND_BACK, key[3]);
        }
    }

    uint32_t w = r[rs::color_write_enable];
    // A format without alpha may still be held in storage that has an alpha channel. Masking it
    // off keeps draws from changing a value the format says does not exist.
    bool rt_alpha = !rt || gl_format(rt->desc().format).alpha;  // the layer's own pictures keep alpha
    set_color_mask(w & 4, w & 2, w & 1, (w & 8) && rt_alpha);

    if (area_on_) {
        Rect a = area_px_;
        // A draw area and a scissor rectangle share GL's single scissor, so the result is their
        // intersection. Edges of 10..100 and 50..200 leave 50..100.
        if (r[rs::scissor_test_enable]) {
            a.left = std::max(a.left, s.scissor.left);
            a.top = std::max(a.top, s.scissor.top);
            a.right = std::min(a.right, s.scissor.right);
            a.bottom = std::min(a.bottom, s.scissor.bottom);
        }
        set_scissor(true, a);
    } else {
        set_scissor(r[rs::scissor_test_enable] != 0, s.scissor);
    }
    set_viewport(s.viewport);

    float bias = bits_float(r[rs::depth_bias]), slope = bits_float(r[rs::slope_scale_depth_bias]);
    bool off = bias != 0.0f || slope != 0.0f;
    // The single flag stands for all three polygon offset switches, so they must be changed
    // together. That way the bias holds in every fill mode.
    if (sh_.offset != int(off)) {
        sh_.offset = off;
        if (off) { f_.Enable(GL_POLYGON_OFFSET_FILL); f_.Enable(GL_POLYGON_OFFSET_LINE); f_.Enable(GL_POLYGON_OFFSET_POINT); }
        else { f_.Disable(GL_POLYGON_OFFSET_FILL); f_.Disable(GL_POLYGON_OFFSET_LINE); f_.Disable(GL_POLYGON_OFFSET_POINT); }
    }
    // The amounts are compared only while the offset is on. They start as NaN, which differs from
    // everything, so the first use is sent.
    if (off && (slope != sh_.offset_factor || bias != sh_.offset_units)) {
        sh_.offset_factor = slope;
        sh_.offset_units = bias;
        // A bias in depth units of 0..1 is that many steps of the 24-bit buffer.
        f_.PolygonOffset(slope, bias * 16777216.0f);
    }
    enable(GL_MULTISAMPLE, sh_.ms, r[rs::multisample_antialias] != 0);
}

void GlBackend::draw(Device& d, const DrawCall& c)
{
    // Comes first because the sizes used below, rt_w_ and rt_h_, must belong to the target of this
    // draw.
    bind_targets(d);
    Surface* rt = d.current_render_target();
    if (!rt) return;
    DrawArea area;
    // area_on_ and area_px_ pass the limit on to apply_render_state through members. They are
    // valid only during this call, so every way out after this point leaves area_on_ false.
    area_on_ = d.draw_area(&area);
    if (area_on_) {
        area_px_ = area_pixels(area, rt_w_, rt_h_, 0);
        if (area_px_.left >= area_px_.right || area_px_.top >= area_px_.bottom) {
            area_on_ = false;
            return;  // nothing of the target may change
        }
    }
    // draw_coarse returns false before touching any GL state when the draw does not qualify, so
    // the normal path can follow it directly.
    if (!draw_coarse(d, *rt, c)) render(d, d.state(), rt, d.current_depth_stencil() != nullptr, c);
    area_on_ = false;
}

// Converts an area given as fractions of the picture to whole pixels, rounding outwards so that
// partly covered pixels are kept. With size 100 and no margin, 0.255 to 0.505 becomes 25 to 51; a
// margin of 1 makes it 24 to 52.
Rect GlBackend::area_pixels(const DrawArea& a, uint32_t w, uint32_t h, int32_t margin)
{
    const auto at = [margin](float f, uint32_t size, bool up) {
        // Limiting the fraction before scaling keeps the conversion to an integer in range for
        // wild inputs. The limits lie outside 0..1, and the last clamp brings the result back into
        // the picture.
        const float p = std::clamp(f, -1.0f, 2.0f) * float(size);
        const int32_t i = int32_t(up ? std::ceil(p) : std::floor(p)) + (up ? margin : -margin);
        return std::clamp(i, 0, int32_t(size));
    };
    Rect r{at(a.left, w, false), at(a.top, h, false), at(a.right, w, true), at(a.bottom, h, true)};
    // Rounding outwards and the margin could give an empty area some pixels, so it is replaced by
    // a default rectangle.
    if (a.empty()) r = Rect{};
    return r;
}

// A slowly varying additive draw over the whole target, shaded at the size
// the device was given: into a cleared picture of that size, which is then
// stretched onto the target with the draw's blending. Where the draw does
// not reach, the picture holds black and adds nothing (but for the stretch's
// blend of the texels at the edge of what it reached).
bool GlBackend::draw_coarse(Device& d, Surface& rt, const DrawCall& c)
{
    const uint32_t w = d.draw_width(), h = d.draw_height();
    // Nothing is gained unless the requested size is smaller than the target in at least one
    // direction; a zero size means none was asked for.
    if (!w || !h || (w >= rt_w_ && h >= rt_h_)) return false;
    const DeviceState& s = d.state();
    const uint32_t* r = s.render;
    const Viewport& v = s.viewport;
    // The small picture is stretched over the full target, so a draw into part of it would land in
    // the wrong place.
    const bool whole = v.x == 0 && v.y == 0 && v.width == rt_w_ && v.height == rt_h_;
    // Black adds nothing only when source and destination factors are both one and the operation
    // is add. Separate alpha blending is refused because it could treat alpha otherwise.
    const bool additive = r[rs::alpha_blend_enable] && r[rs::src_blend] == blend::one &&
                          r[rs::dest_blend] == blend::one && r[rs::blend_op] == blendop::add &&
                          !r[rs::separate_alpha_blend_enable];
    // Depth, stencil and scissor depend on the full-size pixels, which a shaded small picture can
    // no longer honour. Enabled depth testing is acceptable when no depth surface is bound, since
    // it has no effect then.
    const bool plain = !(r[rs::zenable] && d.current_depth_stencil()) && !r[rs::stencil_enable] &&
                       !r[rs::alpha_test_enable] && !r[rs::fog_enable] && !r[rs::scissor_test_enable] &&
                       r[rs::fill_mode] == fill::solid && !gl_format(rt.desc().format).alpha;
    if (!whole || !additive || !plain || !s.pixel_shader) return false;
    // The picture is kept between draws and its storage is made again when the size changes; the
    // texture and framebuffer names are reused.
    if (!coarse_tex_ || coarse_w_ != w || coarse_h_ != h) {
        if (!coarse_tex_) {
            f_.GenTextures(1, &coarse_tex_);
            f_.GenFramebuffers(1, &coarse_fbo_);
        }
        f_.ActiveTexture(GL_TEXTURE0);
        f_.BindTexture(GL_TEXTURE_2D, coarse_tex_);
        // This bind bypasses bind_own, so the shadow is told about it. Otherwise a later draw
        // could believe that its own texture is still on unit 0.
        sh_.tex[0] = coarse_tex_;
        sh_.tex_target[0] = GL_TEXTURE_2D;
        // The picture has one level. Saying so makes the texture complete even with a filter that
        // would use mipmaps.
        f_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        f_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(w), GLsizei(h), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        f_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, coarse_fbo_);
        f_.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, coarse_tex_, 0);
        coarse_w_ = w;
        coarse_h_ = h;
    }
    // The draw at the small size, unblended, over black.
    f_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, coarse_fbo_);
    // The changes go into a copy, so the device's state stays intact and can be used again for the
    // stretch below.
    coarse_state_ = s;
    coarse_state_.viewport = Viewport{0, 0, w, h, v.min_z, v.max_z};
    coarse_state_.render[rs::alpha_blend_enable] = 0;
    coarse_state_.render[rs::zenable] = 0;
    // The picture takes all channels; the draw's own write mask is applied later, when the stretch
    // writes to the target.
    coarse_state_.render[rs::color_write_enable] = 0xF;
    // GL's clear obeys the scissor and the colour mask, so both are opened first. Otherwise old
    // pixels of an earlier coarse draw could remain and be added to the target.
    set_scissor(false, s.scissor);
    set_color_mask(true, true, true, true);
    f_.ClearColor(0, 0, 0, 0);
    f_.Clear(GL_COLOR_BUFFER_BIT);
    // Within a draw area, the small picture is shaded over that area and a
    // texel more each way, which the stretch's filter reads at its edges.
    DrawArea area;
    const bool limited = area_on_ && d.draw_area(&area);
    // The area is a fraction of the picture, so it has to be worked out again for the small size.
    // render then applies it through area_px_.
    if (limited) area_px_ = area_pixels(area, w, h, 1);
    render(d, coarse_state_, nullptr, false, c);
    // Back to target pixels before apply_render_state runs again for the stretch.
    if (limited) area_px_ = area_pixels(area, rt_w_, rt_h_, 0);
    // Its picture stretched onto the target. The original platform samples
    // a target pixel i at i / size: the picture's texel centres stand at
    // i * w / size, so i is read at (i * w / size + 0.5) / w.
    f_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, draw_fbo_);
    // Restores the draw's blending, write mask and full-size viewport, which render replaced with
    // those of the small picture.
    apply_render_state(s, &rt, false);
    use_program(stretch_program_);
    const float W = float(rt_w_), H = float(rt_h_);
    // Scale in the first two values, offset in the last two. At widths 1280 and 640, pixel 10 has
    // its centre at 10.5: 10.5 / 1280 + 0.5 / 640 - 0.5 / 1280 is 5.5 / 640, the centre of texel
    // 5.
    f_.Uniform4f(stretch_map_, 1.0f / W, 1.0f / H, 0.5f / float(w) - 0.5f / W, 0.5f / float(h) - 0.5f / H);
    bind_own(0, coarse_tex_, stretch_sampler_);
    // The three vertices use no arrays, so an empty vertex array is bound for them. The draw
    // vertex array must come back afterwards, because the shadow's attributes and index buffer
    // describe that one.
    f_.BindVertexArray(empty_vao_);
    f_.DrawArrays(GL_TRIANGLES, 0, 3);
    f_.BindVertexArray(vao_);
    return true;
}

void GlBackend::render(Device& d, const DeviceState& s, Surface* rt, bool have_depth, const DrawCall& c)
{
    // Vertex layout.
    const std::vector<VertexElement>* elements;
    // A declaration takes precedence over the format code. The layout made from a code is kept,
    // and the last one is remembered to avoid even the map lookup.
    if (s.decl) {
        elements = &s.decl->elements();
    } else if (last_fvf_elements_ && s.fvf == last_fvf_) {
        elements = last_fvf_elements_;
    } else {
        auto it = fvf_layouts_.find(s.fvf);
        // Map nodes do not move when others are added, so last_fvf_elements_ can safely point into
        // the map from draw to draw.
        if (it == fvf_layouts_.end()) it = fvf_layouts_.emplace(s.fvf, fvf_elements(s.fvf)).first;
        elements = &it->second;
        last_fvf_ = s.fvf;
        last_fvf_elements_ = elements;
    }
    // Summarises which inputs the vertices have, since the generated vertex program depends on it.
    // Any colour index other than 0 counts as the second colour.
    VertexInputs in;
    for (const VertexElement& e : *elements) {
        switch (e.usage) {
        case declusage::position_t: in.pretransformed = true; break;
        case declusage::normal: in.normal = true; break;
        case declusage::psize: in.psize = true; break;
        case declusage::color: (e.usage_index == 0 ? in.color0 : in.color1) = true; break;
        case declusage::texcoord: if (e.usage_index < 8) in.tex_dims[e.usage_index] = element_components(e.type); break;
        default: break;
        }
    }

    // Programs.
    uint8_t kinds[8] = {};
    bool signed_bump[8] = {};
    for (uint32_t i = 0; i < max_stages; ++i) {
        BaseTexture* t = s.textures[i];
        // Such a stage keeps kind 0 and no signed flag, so the key treats it as having no texture.
        if (!t || !t->backend) continue;
        kinds[i] = t->resource_type() == rtype::cube_texture ? tex_cube
                 : t->resource_type() == rtype::volume_texture ? tex_3d : tex_2d;
        signed_bump[i] = t->format() == fmt::v8u8;
    }
    // A pixel program reads every coordinate set the fixed vertex stage makes,
    // each from its stage's coordinate index and transform, whatever the
    // stages' colour ops say.
    uint32_t stages = s.pixel_shader ? max_stages : active_stages(s);
    FfVertexKey vk;
    // Must run before make_pixel_key, which takes the finished vertex key as input.
    make_vertex_key(s, in, stages, c.primitive_type, vk);
    FfPixelKey pk;
    make_pixel_key(s, kinds, signed_bump, vk, c.primitive_type, pk);
    // Clearing a member string normally keeps its storage, so building the key costs no allocation
    // on most draws.
    key_.clear();
    // A serial of 0 stands for the fixed-function stage. Serials identify the shader objects, so
    // their text need not be part of the key.
    uint64_t vs_serial = s.vertex_shader ? s.vertex_shader->serial : 0, ps_serial = s.pixel_shader ? s.pixel_shader->serial : 0;
    key_.append(reinterpret_cast<const char*>(&vs_serial), sizeof vs_serial);
    key_.append(reinterpret_cast<const char*>(&ps_serial), sizeof ps_serial);
    // With a vertex shader, only these four flags of the vertex key reach the wrapper. Keying on
    // the rest would build identical programs again for unrelated state changes. Anything more
    // passed to vertex_program_wrap has to be added here, unless the pixel key already covers it,
    // as it does fog_mode.
    if (s.vertex_shader) {
        uint8_t vflags[4] = {vk.flat, vk.table_fog, vk.wfog, vk.vertex_fog};
        key_.append(reinterpret_cast<const char*>(vflags), sizeof vflags);
    } else {
        key_.append(reinterpret_cast<const char*>(&vk), sizeof vk);
    }
    key_.append(reinterpret_cast<const char*>(&pk), sizeof pk);
    GlProgram* prog = nullptr;
    // Three steps, cheapest first: the last draw's program, then the map, and finally a build.
    // Source text is generated only for a key never seen before.
    if (last_program_ && key_ == last_key_) {
        prog = last_program_;
    } else if (auto found = programs_.find(key_); found != programs_.end()) {
        prog = found->second.name ? &found->second : nullptr;
    } else {
        std::string vs = s.vertex_shader ? vertex_program_wrap(s.vertex_shader->text().glsl, vk.flat, pk.fog_mode,
                                                               vk.table_fog, vk.wfog, vk.vertex_fog)
                                         : vertex_program_glsl(vk);
        std::string fs = s.pixel_shader ? pixel_program_wrap(s.pixel_shader->text().glsl, pk) : pixel_program_glsl(pk);
        prog = program_for(key_, vs, fs);
    }
    // The program failed to build, now or earlier. The draw is dropped, leaving the current
    // program and the last-program shortcut as they were.
    if (!prog) return;
    if (prog != last_program_) {
        last_program_ = prog;
        last_key_ = key_;
    }
    use_program(prog->name);

    // Uniforms.
    const Viewport& vp = s.viewport;
    // Clip space is 2 units wide, so half a pixel is 1 / width: at 640 pixels a pixel is 2 / 640
    // and half of it 1 / 640.
    float half[2] = {1.0f / float(vp.width), 1.0f / float(vp.height)};
    set_uniform(*prog, u_halfpixel, half, 2, 2);
    float vpv[4] = {float(vp.x), float(vp.y), float(vp.width), float(vp.height)};
    set_uniform(*prog, u_vp, vpv, 4, 4);
    const uint32_t* r = s.render;
    float fogp[4] = {bits_float(r[rs::fog_start]), bits_float(r[rs::fog_end]), bits_float(r[rs::fog_density]), 0};
    set_uniform(*prog, u_fogp, fogp, 4, 4);
    // Skips the matrix products when nothing in the program reads them. set_uniform would drop the
    // missing ones by itself, but only after they were computed.
    if (prog->has(u_wvp) || prog->has(u_wv) || prog->has(u_nmat)) {
        Matrix wv = multiply(s.world, s.view);
        Matrix wvp = multiply(wv, s.projection);
        set_uniform(*prog, u_wvp, &wvp.m[0][0], 16, 16);
        set_uniform(*prog, u_wv, &wv.m[0][0], 16, 16);
        if (prog->has(u_nmat)) {
            Matrix n = inverse_transpose3(wv);
            // Packs the 3x3 part tightly, since a mat3 upload reads nine consecutive floats and
            // the rows of a Matrix are four apart.
            float m3[9] = {n.m[0][0], n.m[0][1], n.m[0][2], n.m[1][0], n.m[1][1], n.m[1][2], n.m[2][0], n.m[2][1], n.m[2][2]};
            set_uniform(*prog, u_nmat, m3, 9, 9);
        }
    }
    // Sends the stages' texture matrices in one go, which needs them to lie one after another in
    // the state.
    if (prog->has(u_texm)) set_uniform(*prog, u_texm, &s.texture[0].m[0][0], 16 * max_stages, 16);
    if (prog->has(u_point)) {
        // The state's own maximum is cut to what the device supports: 256 requested with a limit
        // of 64 gives 64.
        float pmax = std::min(bits_float(r[rs::point_size_max]), d.caps().max_point_size);
        float pt_[4] = {bits_float(r[rs::point_size]), bits_float(r[rs::point_size_min]), pmax, 0};
        set_uniform(*prog, u_point, pt_, 4, 4);
        float ps_[4] = {bits_float(r[rs::point_scale_a]), bits_float(r[rs::point_scale_b]), bits_float(r[rs::point_scale_c]),
                        float(vp.height)};
        set_uniform(*prog, u_pscale, ps_, 4, 4);
    }
    if (prog->has(u_mdiff) || prog->has(u_gamb)) {
        const Material& m = s.material;
        set_uniform(*prog, u_mdiff, &m.diffuse.r, 4, 4);
        set_uniform(*prog, u_mamb, &m.ambient.r, 4, 4);
        set_uniform(*prog, u_mspec, &m.specular.r, 4, 4);
        set_uniform(*prog, u_memis, &m.emissive.r, 4, 4);
        set_uniform(*prog, u_mpower, &m.power, 1, 1);
        float ga[4];
        color_floats(r[rs::ambient], ga);
        set_uniform(*prog, u_gamb, ga, 4, 4);
    }
    if (prog->has(u_lpos) || prog->has(u_ldiff)) {
        // Room for eight lights of four floats. Starting from zero clears the slots beyond the
        // enabled lights, so a light switched off does not linger in the program.
        float lpos[32] = {}, ldir[32] = {}, ldiff[32] = {}, lspec[32] = {}, lamb[32] = {}, latt[32] = {}, lspot[32] = {};
        int n = 0;
        for (const auto& [index, slot] : s.lights) {
            // Enabled lights are packed to the front, so a slot is not a light's index: if lights
            // 0 and 5 are on, they fill slots 0 and 1. Those beyond max_lights are dropped.
            if (!slot.enabled || n >= int(max_lights)) continue;
            const Light& l = slot.light;
            const float (*v)[4] = s.view.m;
            float px = l.position.x, py = l.position.y, pz = l.position.z;
            // Lights go to the program in view space. A position takes the translation row v[3];
            // the direction below leaves it out, as moving the camera must not turn it.
            lpos[n * 4 + 0] = px * v[0][0] + py * v[1][0] + pz * v[2][0] + v[3][0];
            lpos[n * 4 + 1] = px * v[0][1] + py * v[1][1] + pz * v[2][1] + v[3][1];
            lpos[n * 4 + 2] = px * v[0][2] + py * v[1][2] + pz * v[2][2] + v[3][2];
            // The spare fourth component carries the type here, the range in ldir and the falloff
            // in latt.
            lpos[n * 4 + 3] = float(l.type);
            float dx = l.direction.x, dy = l.direction.y, dz = l.direction.z;
            float ex = dx * v[0][0] + dy * v[1][0] + dz * v[2][0];
            float ey = dx * v[0][1] + dy * v[1][1] + dz * v[2][1];
            float ez = dx * v[0][2] + dy * v[1][2] + dz * v[2][2];
            float len = std::sqrt(ex * ex + ey * ey + ez * ez);
            // A zero direction stays zero instead of becoming NaN.
            if (len > 0) { ex /= len; ey /= len; ez /= len; }
            ldir[n * 4 + 0] = ex; ldir[n * 4 + 1] = ey; ldir[n * 4 + 2] = ez; ldir[n * 4 + 3] = l.range;
            std::memcpy(&ldiff[n * 4], &l.diffuse, 16);
            std::memcpy(&lspec[n * 4], &l.specular, 16);
            std::memcpy(&lamb[n * 4], &l.ambient, 16);
            latt[n * 4 + 0] = l.attenuation0; latt[n * 4 + 1] = l.attenuation1; latt[n * 4 + 2] = l.attenuation2;
            latt[n * 4 + 3] = l.falloff;
            // theta and phi are full cone angles, so half of each is measured from the axis. A
            // theta of 60 degrees sends cos(30), about 0.866.
            lspot[n * 4 + 0] = std::cos(l.theta * 0.5f);
            lspot[n * 4 + 1] = std::cos(l.phi * 0.5f);
            ++n;
        }
        set_uniform(*prog, u_lpos, lpos, 32, 4);
        set_uniform(*prog, u_ldir, ldir, 32, 4);
        set_uniform(*prog, u_ldiff, ldiff, 32, 4);
        set_uniform(*prog, u_lspec, lspec, 32, 4);
        set_uniform(*prog, u_lamb, lamb, 32, 4);
        set_uniform(*prog, u_latt, latt, 32, 4);
        set_uniform(*prog, u_lspot, lspot, 32, 4);
    }
    if (prog->has(u_tfactor)) {
        float tf[4];
        color_floats(r[rs::texture_factor], tf);
        set_uniform(*prog, u_tfactor, tf, 4, 4);
    }
    if (prog->has(u_bump)) {
        float b[32];
        for (uint32_t i = 0; i < 8; ++i)
            for (uint32_t j = 0; j < 4; ++j) b[i * 4 + j] = bits_float(s.stage[i][tss::bump_env_mat00 + j]);
        set_uniform(*prog, u_bump, b, 32, 4);
    }
    if (prog->has(u_stage_const)) {
        float sc[32];
        for (uint32_t i = 0; i < 8; ++i) color_floats(s.stage[i][tss::constant], &sc[i * 4]);
        set_uniform(*prog, u_stage_const, sc, 32, 4);
    }
    if (prog->has(u_fogcolor)) {
        float fc[4];
        color_floats(r[rs::fog_color], fc);
        set_uniform(*prog, u_fogcolor, fc, 4, 4);
    }
    if (prog->has(u_alpharef)) {
        // The reference keeps its 0..255 scale: 128 is sent as 128.0, not as a fraction.
        float ref = float(r[rs::alpha_ref] & 0xFF);
        set_uniform(*prog, u_alpharef, &ref, 1, 1);
    }
    // The whole register arrays are offered; set_uniform trims them to the part the program holds.
    if (prog->has(u_vc)) set_uniform(*prog, u_vc, &s.vs_const[0][0], 4 * vs_const_count, 4);
    if (prog->has(u_pc)) set_uniform(*prog, u_pc, &s.ps_const[0][0], 4 * ps_const_count, 4);

    // Fixed GL state, textures and samplers.
    apply_render_state(s, rt, have_depth);
    // A pixel shader may sample any stage, so all units are brought up to date. The fixed stage
    // reads just its active ones, and the others keep their old bindings unread.
    uint32_t units = s.pixel_shader ? max_stages : stages;
    for (uint32_t i = 0; i < units; ++i) {
        BaseTexture* t = s.textures[i];
        auto* g = t ? static_cast<GlTexture*>(t->backend.get()) : nullptr;
        if (!g) {
            // A program sampling a stage without a texture reads opaque
            // black (GL's incomplete default texture), never what an earlier
            // draw left bound there.
            if (s.pixel_shader && sh_.tex[i] != no_texture) {
                f_.ActiveTexture(GL_TEXTURE0 + i);
                for (GLenum target : {GLenum(GL_TEXTURE_2D), GLenum(GL_TEXTURE_CUBE_MAP), GLenum(GL_TEXTURE_3D)})
                    f_.BindTexture(target, 0);
                sh_.tex[i] = no_texture;
                sh_.tex_target[i] = 0;
            }
            continue;
        }
        // Name and target are both compared because a unit has a separate binding point for each
        // target. After forget_texture the name is 0, so a new texture that reuses an old name is
        // bound again.
        if (sh_.tex[i] != g->name || sh_.tex_target[i] != g->target) {
            f_.ActiveTexture(GL_TEXTURE0 + i);
            f_.BindTexture(g->target, g->name);
            sh_.tex[i] = g->name;
            sh_.tex_target[i] = g->target;
        }
        // Successive draws mostly keep a unit's sampler states.
        if (!unit_sampler_[i] || std::memcmp(unit_sampler_key_[i].data(), s.sampler[i], sizeof unit_sampler_key_[i]) != 0) {
            // Each unit remembers its last state block and the sampler found for it, which spares
            // the map lookup in sampler_for. BindSampler is then skipped as well if the unit
            // already has that sampler.
            std::memcpy(unit_sampler_key_[i].data(), s.sampler[i], sizeof unit_sampler_key_[i]);
            unit_sampler_[i] = sampler_for(s.sampler[i]);
        }
        GLuint smp = unit_sampler_[i];
        if (sh_.sampler[i] != smp) {
            f_.BindSampler(i, smp);
            sh_.sampler[i] = smp;
        }
    }

    // Vertex attributes: each location is pointed at its source again only
    // when the source changed (the vertex array keeps it from draw to draw).
    uint32_t mask = 0;
    // The GL_ARRAY_BUFFER binding is not shadowed, so nothing is assumed about it at the start;
    // bound follows it within this draw.
    GLuint bound = ~0u;
    if (c.user_vertices) {
        f_.BindBuffer(GL_ARRAY_BUFFER, user_vbo_);
        // Replaces the buffer's storage for this draw, so the previous contents need not be waited
        // for. The name stays the same, so attributes already pointed at it remain valid.
        f_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(c.user_vertex_bytes), c.user_vertices, GL_STREAM_DRAW);
        bound = user_vbo_;
    }
    for (const VertexElement& e : *elements) {
        int loc = attribute_location(e.usage, e.usage_index);
        // Skips elements that have no location, and lets the first element win when two map to the
        // same one.
        if (loc < 0 || (mask & (1u << loc))) continue;
        Shadow::Attrib a;
        size_t base;
        if (c.user_vertices) {
            // Vertices handed over in memory form a single stream, so elements of other streams
            // count as absent.
            if (e.stream != 0) continue;
            a.buffer = user_vbo_;
            base = 0;
            a.stride = GLsizei(c.user_stride);
        } else {
            const StreamSource& st = s.streams[e.stream];
            auto* gb = st.buffer ? static_cast<GlBuffer*>(st.buffer->backend.get()) : nullptr;
            // A stream without a buffer leaves its attribute out of the mask, so it reads a
            // constant default below instead of stale memory.
            if (!gb) continue;
            a.buffer = gb->name;
            base = st.offset;
            a.stride = GLsizei(st.stride);
        }
        // With a buffer bound, GL takes the pointer argument as a byte offset: a stream offset of
        // 64 and an element offset of 12 give 76. The first vertex is not included, as the draw
        // call adds it.
        a.offset = base + e.offset;
        switch (e.type) {
        case decltype_::float1: case decltype_::float2: case decltype_::float3: case decltype_::float4:
            a.size = element_components(e.type); a.type = GL_FLOAT; a.normalized = GL_FALSE; break;
        // GL_BGRA in place of a size makes GL swap red and blue while reading, which suits colours
        // stored as 0xAARRGGBB words. GL allows it only for normalised data.
        case decltype_::color: a.size = GL_BGRA; a.type = GL_UNSIGNED_BYTE; a.normalized = GL_TRUE; break;
        case decltype_::ubyte4: a.size = 4; a.type = GL_UNSIGNED_BYTE; a.normalized = GL_FALSE; break;
        case decltype_::ubyte4n: a.size = 4; a.type = GL_UNSIGNED_BYTE; a.normalized = GL_TRUE; break;
        case decltype_::short2: a.size = 2; a.type = GL_SHORT; a.normalized = GL_FALSE; break;
        case decltype_::short4: a.size = 4; a.type = GL_SHORT; a.normalized = GL_FALSE; break;
        case decltype_::short2n: a.size = 2; a.type = GL_SHORT; a.normalized = GL_TRUE; break;
        case decltype_::short4n: a.size = 4; a.type = GL_SHORT; a.normalized = GL_TRUE; break;
        case decltype_::ushort2n: a.size = 2; a.type = GL_UNSIGNED_SHORT; a.normalized = GL_TRUE; break;
        case decltype_::ushort4n: a.size = 4; a.type = GL_UNSIGNED_SHORT; a.normalized = GL_TRUE; break;
        // This leaves the switch and goes on to the next element, so a type without a case is
        // treated as an absent input.
        default: continue;
        }
        if (!(sh_.attrib[loc] == a)) {
            // VertexAttribPointer records whichever buffer is bound at the time, so the right one
            // must be bound before the call. Several attributes from one buffer share a single
            // bind.
            if (a.buffer != bound) {
                f_.BindBuffer(GL_ARRAY_BUFFER, a.buffer);
                bound = a.buffer;
            }
            f_.VertexAttribPointer(GLuint(loc), a.size, a.type, a.normalized, a.stride,
                                   reinterpret_cast<const void*>(a.offset));
            sh_.attrib[loc] = a;
        }
        mask |= 1u << loc;
    }
    for (uint32_t loc = 0; loc < 16; ++loc) {
        uint32_t bit = 1u << loc;
        bool want = mask & bit, have = sh_.attrib_mask & bit;
        if (want && !have) f_.EnableVertexAttribArray(loc);
        if (!want && have) f_.DisableVertexAttribArray(loc);
        if (want) {
            // Drawing with the array enabled can leave the attribute's constant value undefined,
            // so the default has to be set again once the input is absent.
            sh_.attrib_defaults &= ~bit;
        } else if (!(sh_.attrib_defaults & bit)) {
            // Absent inputs read as the original platform's defaults; the
            // value stays while the input stays absent.
            if (loc == 5) f_.VertexAttrib4f(loc, 1, 1, 1, 1);
            else if (loc == 6) f_.VertexAttrib4f(loc, 0, 0, 0, 0);
            else f_.VertexAttrib4f(loc, 0, 0, 0, 1);
            sh_.attrib_defaults |= bit;
        }
    }
    sh_.attrib_mask = mask;

    // element_count below is the number of vertices or indices to read, not of primitives.
    GLenum mode = gl_primitive(c.primitive_type);
    if (!c.indexed) {
        f_.DrawArrays(mode, c.user_vertices ? 0 : GLint(c.start), GLsizei(c.element_count));
    } else if (c.user_indices) {
        // The index buffer binding belongs to the vertex array, so its shadow holds across draws
        // only while vao_ is the one bound.
        if (sh_.element_buffer != user_ibo_) {
            f_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, user_ibo_);
            sh_.element_buffer = user_ibo_;
        }
        // Indices are 16 bits wide, hence two bytes each.
        f_.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(c.element_count * 2), c.user_indices, GL_STREAM_DRAW);
        f_.DrawElementsBaseVertex(mode, GLsizei(c.element_count), GL_UNSIGNED_SHORT, nullptr, 0);
    } else {
        auto* gi = static_cast<GlBuffer*>(s.indices->backend.get());
        if (!gi) return;
        if (sh_.element_buffer != gi->name) {
            f_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, gi->name);
            sh_.element_buffer = gi->name;
        }
        // The start is a count of indices and GL wants bytes, so 30 becomes offset 60. base_vertex
        // is added to each index after it is read, which lets meshes share a vertex buffer without
        // rewriting their indices.
        f_.DrawElementsBaseVertex(mode, GLsizei(c.element_count), GL_UNSIGNED_SHORT,
                                  reinterpret_cast<const void*>(uintptr_t(c.start) * 2), c.base_vertex);
    }
}

}  // namespace gpu::glb
