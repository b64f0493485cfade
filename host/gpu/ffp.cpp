/*
 * Turns Direct3D 9 style fixed-function state into GLSL source, and wraps shader text made
 * elsewhere so that it runs behind the same inputs, varyings, fog and alpha test. Device state is
 * first reduced to two small keys, the vertex key before the pixel key, because the pixel key
 * copies its stage count, shading mode and coordinate layout. The GLSL generators then read only a
 * key, so equal keys give equal text and values such as matrices, light colours and fog distances
 * stay in uniforms. Both stages are built on shared header functions, which keep their varying
 * declarations and fog formula in step.
 */
#include "host/gpu/ffp.h"

#include <cstring>
#include <sstream>

namespace gpu {

// The numbers must agree with the names array in vertex_header, which declares input i at location
// i. For example texcoord 3 gives 7 + 3 = 10, the slot of a_tex3. A usage index outside the range
// gives -1, so a second normal or a ninth texture set has no slot.
int attribute_location(uint8_t usage_, uint8_t index)
{
    switch (usage_) {
    case declusage::position: case declusage::position_t: return index == 0 ? 0 : -1;
    case declusage::blend_weight: return index == 0 ? 1 : -1;
    case declusage::blend_indices: return index == 0 ? 2 : -1;
    case declusage::normal: return index == 0 ? 3 : -1;
    case declusage::psize: return index == 0 ? 4 : -1;
    case declusage::color: return index < 2 ? 5 + index : -1;
    case declusage::texcoord: return index < 8 ? 7 + index : -1;
    case declusage::tangent: return index == 0 ? 15 : -1;
    default: return -1;
    }
}

// Counts from stage 0 and stops at the first disabled stage, so a later stage that still has an
// operation set is ignored. An operation of 0 also ends the chain. The result can be 0, in which
// case the pixel program outputs the interpolated diffuse colour before specular, fog and alpha
// test.
uint32_t active_stages(const DeviceState& s)
{
    uint32_t n = 0;
    while (n < max_stages && s.stage[n][tss::color_op] != top::disable && s.stage[n][tss::color_op] != 0) ++n;
    return n;
}

namespace {
// Falls back to the material (0) when the state asks for a vertex colour that the layout lacks.
// Without this the lighting code would use the c0 or c1 default in place of the material colour.
uint8_t material_source(uint32_t src, bool color_vertex, const VertexInputs& in)
{
    if (!color_vertex) return 0;
    if (src == mcs::color1 && in.color0) return 1;
    if (src == mcs::color2 && in.color1) return 2;
    return 0;
}
}  // namespace

// The stages argument is the count from active_stages and must not exceed 8, the size of the
// per-stage arrays. The key holds only choices that change the program text; anything that can be
// a uniform stays out, or each new value would need a new program.
void make_vertex_key(const DeviceState& s, const VertexInputs& in, uint32_t stages, uint32_t primitive_type,
                     FfVertexKey& k)
{
    // Clearing first gives fields skipped below a fixed value. With lighting off, for instance,
    // the light count and colour sources stay 0, so states that differ only in unused settings
    // produce identical keys.
    std::memset(&k, 0, sizeof k);
    const uint32_t* r = s.render;
    k.pretransformed = in.pretransformed;
    k.normal = in.normal;
    k.psize = in.psize;
    k.color0 = in.color0;
    k.color1 = in.color1;
    // Pretransformed vertices are already in screen space, so they are never lit, whatever the
    // render state says.
    k.lighting = r[rs::lighting] && !in.pretransformed;
    if (k.lighting) {
        uint32_t n = 0;
        // Only the number of enabled lights enters the key, capped at max_lights. The shader loops
        // from 0 to that count, so the light uniforms have to be filled densely: with lights 0 and
        // 5 enabled, they occupy entries 0 and 1.
        for (const auto& [index, slot] : s.lights)
            if (slot.enabled && n < max_lights) ++n;
        k.lights = uint8_t(n);
        k.specular = r[rs::specular_enable] != 0;
        k.local_viewer = r[rs::local_viewer] != 0;
        k.normalize = r[rs::normalize_normals] != 0;
        bool cv = r[rs::color_vertex] != 0;
        k.diffuse_src = material_source(r[rs::diffuse_material_source], cv, in);
        k.ambient_src = material_source(r[rs::ambient_material_source], cv, in);
        k.specular_src = material_source(r[rs::specular_material_source], cv, in);
        k.emissive_src = material_source(r[rs::emissive_material_source], cv, in);
    }
    // Table fog wins when both modes are set, and vertex fog is then left out of the key. Range
    // fog matters only to the vertex calculation, so it is recorded only there.
    if (r[rs::fog_enable]) {
        if (r[rs::fog_table_mode] != fog::none) {
            k.table_fog = 1;
        } else if (r[rs::fog_vertex_mode] != fog::none) {
            k.vertex_fog = uint8_t(r[rs::fog_vertex_mode] & 3);
            k.range_fog = r[rs::range_fog_enable] != 0;
        }
    }
    // A nonzero m[2][3] means the projection feeds view-space z into clip w, as a perspective
    // matrix does, so w can serve as the fog distance. An orthographic matrix has 0 there, and the
    // programs use depth instead.
    k.wfog = s.projection.m[2][3] != 0.0f;
    k.point_scale = primitive_type == pt::point_list && r[rs::point_scale_enable] != 0;
    k.flat = r[rs::shade_mode] == shade::flat;
    k.stages = uint8_t(stages);
    for (uint32_t i = 0; i < stages; ++i) {
        // One state word carries two values: the low bits choose the texture set and bits 16 and
        // 17 choose generated coordinates. For example 0x20001 gives set 1 and generation mode 2,
        // and the set is then not read.
        uint32_t tci_ = s.stage[i][tss::tex_coord_index];
        uint32_t flags = s.stage[i][tss::texture_transform_flags];
        k.tci[i] = uint8_t(tci_ & 7);
        k.tcgen[i] = uint8_t((tci_ >> 16) & 3);
        k.ttff[i] = uint8_t(flags & 7);
        k.projected[i] = (flags & ttff::projected) != 0;
        // Generated coordinates count as three components. Otherwise this is the width of the
        // chosen set in the vertex layout, or 0 when the set is absent.
        k.in_dims[i] = k.tcgen[i] ? 3 : in.tex_dims[k.tci[i]];
    }
}

// The vertex key must already be filled for the same draw. Specular is taken from the render state
// alone here, while the vertex key records it only under lighting, because an unlit vertex can
// still carry a specular colour to be added.
void make_pixel_key(const DeviceState& s, const uint8_t texture_kind[8], const bool signed_bump[8],
                    const FfVertexKey& vk, uint32_t primitive_type, FfPixelKey& k)
{
    std::memset(&k, 0, sizeof k);
    const uint32_t* r = s.render;
    k.stages = vk.stages;
    k.specular = r[rs::specular_enable] != 0;
    if (r[rs::fog_enable]) {
        if (r[rs::fog_table_mode] != fog::none) {
            // The mode number is stored for vertex fog too, although the factor then arrives in
            // v_fog; pixel_tail needs it nonzero to emit the blend at all.
            k.fog_mode = uint8_t(r[rs::fog_table_mode] & 3);
            k.table_fog = 1;
        } else if (r[rs::fog_vertex_mode] != fog::none) {
            k.fog_mode = uint8_t(r[rs::fog_vertex_mode] & 3);
        }
    }
    k.alpha_func = r[rs::alpha_test_enable] ? uint8_t(r[rs::alpha_func] & 15) : 0;
    // A test that always passes is the same as no test, so both become 0 and share one program.
    if (k.alpha_func == cmp::always) k.alpha_func = 0;
    k.point_sprite = primitive_type == pt::point_list && r[rs::point_sprite_enable] != 0;
    k.flat = vk.flat;
    for (uint32_t i = 0; i < k.stages; ++i) {
        const uint32_t* t = s.stage[i];
        FfStageKey& st = k.stage[i];
        st.color_op = uint8_t(t[tss::color_op]);
        st.color_arg1 = uint8_t(t[tss::color_arg1]);
        st.color_arg2 = uint8_t(t[tss::color_arg2]);
        st.color_arg0 = uint8_t(t[tss::color_arg0]);
        st.alpha_op = uint8_t(t[tss::alpha_op]);
        st.alpha_arg1 = uint8_t(t[tss::alpha_arg1]);
        st.alpha_arg2 = uint8_t(t[tss::alpha_arg2]);
        st.alpha_arg0 = uint8_t(t[tss::alpha_arg0]);
        // The stage result goes either to temp or to current. Only the register selection bits are
        // compared, so modifier bits in the argument do not matter.
        st.result_temp = (t[tss::result_arg] & ta::select_mask) == ta::temp;
        st.texture = texture_kind[i];
        st.signed_bump = signed_bump[i];
        uint32_t dims = vk.ttff[i] ? vk.ttff[i] : (vk.in_dims[i] ? vk.in_dims[i] : 2);
        st.coord_dims = uint8_t(dims);
        st.projected = vk.projected[i];
    }
}

namespace {

// Modes 1, 2 and 3 are exponential, squared exponential and linear. In u_fogp, x is the start, y
// the end and z the density. With start 10 and end 20, a distance of 15 gives (20 - 15) / 10 =
// 0.5. When start equals end the division is avoided and fog becomes a step at the end distance. A
// factor of 1 means no fog.
const char* fog_function =
    "float fog_factor(int mode, float d) {\n"
    "  float f = 1.0;\n"
    "  if (mode == 3) { float den = u_fogp.y - u_fogp.x; f = den != 0.0 ? (u_fogp.y - d) / den : (d <= u_fogp.y ? 1.0 : 0.0); }\n"
    "  else if (mode == 1) f = exp(-d * u_fogp.z);\n"
    "  else if (mode == 2) { float e = d * u_fogp.z; f = exp(-e * e); }\n"
    "  return clamp(f, 0.0, 1.0);\n"
    "}\n";

// The flat qualifier is set through V_COLOR_QUAL and must match between the two headers, so both
// programs of a pair need the same flat value. d3d_to_gl maps depth from 0..w to -w..w: z = 0
// gives -w and z = w gives w. The half-pixel shift is multiplied by w so that it is still a
// constant offset after the perspective divide.
std::string vertex_header(bool flat)
{
    std::ostringstream o;
    // Every fixed-function program places a vertex alike, as the device does:
    // a depth-only pass and a later pass over the same mesh meet exactly.
    o << "#version 410 core\ninvariant gl_Position;\n#define V_COLOR_QUAL " << (flat ? "flat" : "") << "\n";
    const char* names[16] = {"a_position", "a_blendweight", "a_blendindices", "a_normal", "a_psize", "a_color0",
                             "a_color1", "a_tex0", "a_tex1", "a_tex2", "a_tex3", "a_tex4", "a_tex5", "a_tex6",
                             "a_tex7", "a_tangent"};
    for (int i = 0; i < 16; ++i) o << "layout(location = " << i << ") in vec4 " << names[i] << ";\n";
    o << "V_COLOR_QUAL out vec4 v_diffuse;\nV_COLOR_QUAL out vec4 v_specular;\nout vec4 v_tex[8];\n"
         "out float v_fog;\nout float v_fog_dist;\n"
         "uniform vec2 u_halfpixel;\nuniform vec4 u_fogp;\n"
         "vec4 d3d_to_gl(vec4 c) { return vec4(c.x + c.w * u_halfpixel.x, -c.y + c.w * u_halfpixel.y, 2.0 * c.z - c.w, c.w); }\n"
      << fog_function;
    return o.str();
}

// The varyings here mirror the outputs of vertex_header by name, type and qualifier; a change to
// one has to be made in the other or the programs will not link.
std::string pixel_header(bool flat)
{
    std::ostringstream o;
    o << "#version 410 core\n#define V_COLOR_QUAL " << (flat ? "flat" : "") << "\n"
      << "V_COLOR_QUAL in vec4 v_diffuse;\nV_COLOR_QUAL in vec4 v_specular;\nin vec4 v_tex[8];\n"
         "in float v_fog;\nin float v_fog_dist;\n"
         "uniform vec4 u_fogp;\nuniform vec4 u_fogcolor;\nuniform float u_alpharef;\n"
         "layout(location = 0) out vec4 o_color;\n"
      << fog_function;
    return o.str();
}

// Fog and the alpha test after the colour is known.
std::string pixel_tail(const FfPixelKey& k, const char* c)
{
    std::ostringstream o;
    // Table fog is evaluated per pixel from v_fog_dist, while vertex fog uses the interpolated
    // factor. The blend touches only rgb, so the alpha test below sees the alpha from before fog.
    if (k.fog_mode) {
        if (k.table_fog) o << "  float fogf = fog_factor(" << int(k.fog_mode) << ", v_fog_dist);\n";
        else o << "  float fogf = clamp(v_fog, 0.0, 1.0);\n";
        o << "  " << c << ".rgb = mix(u_fogcolor.rgb, " << c << ".rgb, fogf);\n";
    }
    if (k.alpha_func) {
        static const char* ops[9] = {"", "false", "<", "==", "<=", ">", "!=", ">=", "true"};
        // Alpha is rounded to a whole number from 0 to 255 before the comparison, so u_alpharef
        // must be on the same scale. An alpha of 0.5 becomes floor(128.0) = 128, and an equality
        // test can then match exactly, which raw floats would rarely do.
        o << "  float a8 = floor(clamp(" << c << ".a, 0.0, 1.0) * 255.0 + 0.5);\n";
        // The table is indexed by comparison code, and codes above cmp::always emit no test, which
        // keeps the index within its nine entries.
        if (k.alpha_func == cmp::never) o << "  discard;\n";
        else if (k.alpha_func <= cmp::always)
            o << "  if (!(a8 " << ops[k.alpha_func] << " u_alpharef)) discard;\n";
    }
    o << "  o_color = " << c << ";\n";
    return o.str();
}

// Builds one stage argument as a vec4 expression. The modifiers nest: a texture argument on stage
// 2 with both set becomes (vec4(1.0) - vec4(tex2.a)). The name texN has to be declared in the
// generated main before use, which is why pixel_program_glsl declares it even for stages without a
// texture.
std::string arg_expr(uint32_t code, uint32_t stage)
{
    std::string base;
    switch (code & ta::select_mask) {
    case ta::diffuse: base = "diffuse"; break;
    case ta::current: base = "current"; break;
    case ta::texture: base = "tex" + std::to_string(stage); break;
    case ta::tfactor: base = "u_tfactor"; break;
    case ta::specular: base = "specular"; break;
    case ta::temp: base = "temp"; break;
    case ta::constant: base = "u_stage_const[" + std::to_string(stage) + "]"; break;
    default: base = "current"; break;
    }
    if (code & ta::alpha_replicate) base = "vec4(" + base + ".a)";
    if (code & ta::complement) base = "(vec4(1.0) - " + base + ")";
    return base;
}

// The result of a stage operation as a vec4 expression over a1, a2, a0.
std::string op_expr(uint32_t op, uint32_t stage)
{
    std::string t = "tex" + std::to_string(stage);
    // The expressions stay unclamped; the caller clamps and picks .rgb or .a, so the same text
    // serves colour and alpha. Several forms mix rgb with a1.a, which is why arguments are passed
    // as whole vec4 values. In dot_product3, two arguments of (1, 0.5, 0.5) give 4 * 0.5 * 0.5 =
    // 1. An unlisted operation leaves current as the result.
    switch (op) {
    case top::select_arg1: return "a1";
    case top::select_arg2: return "a2";
    case top::modulate: return "a1 * a2";
    case top::modulate2x: return "a1 * a2 * 2.0";
    case top::modulate4x: return "a1 * a2 * 4.0";
    case top::add: return "a1 + a2";
    case top::add_signed: return "a1 + a2 - 0.5";
    case top::add_signed2x: return "(a1 + a2 - 0.5) * 2.0";
    case top::subtract: return "a1 - a2";
    case top::add_smooth: return "a1 + a2 * (1.0 - a1)";
    case top::blend_diffuse_alpha: return "mix(a2, a1, diffuse.a)";
    case top::blend_texture_alpha: return "mix(a2, a1, " + t + ".a)";
    case top::blend_factor_alpha: return "mix(a2, a1, u_tfactor.a)";
    case top::blend_texture_alpha_pm: return "a1 + a2 * (1.0 - " + t + ".a)";
    case top::blend_current_alpha: return "mix(a2, a1, current.a)";
    case top::premodulate: return "a1";
    case top::modulate_alpha_add_color: return "vec4(a1.rgb + a1.a * a2.rgb, a1.a)";
    case top::modulate_color_add_alpha: return "vec4(a1.rgb * a2.rgb + a1.a, a1.a)";
    case top::modulate_inv_alpha_add_color: return "vec4((1.0 - a1.a) * a2.rgb + a1.rgb, a1.a)";
    case top::modulate_inv_color_add_alpha: return "vec4((1.0 - a1.rgb) * a2.rgb + a1.a, a1.a)";
    case top::dot_product3: return "vec4(clamp(4.0 * dot(a1.rgb - 0.5, a2.rgb - 0.5), 0.0, 1.0))";
    case top::multiply_add: return "a0 + a1 * a2";
    case top::lerp: return "mix(a2, a1, a0)";
    default: return "current";
    }
}

}  // namespace

// Writes the program in a fixed order: view position pv and normal nv first, then lighting, point
// size and texture coordinates, which all read them. For pretransformed input both stay zero.
std::string vertex_program_glsl(const FfVertexKey& k)
{
    std::ostringstream o;
    o << vertex_header(k.flat);
    o << "uniform mat4 u_wvp;\nuniform mat4 u_wv;\nuniform mat3 u_nmat;\nuniform mat4 u_texm[8];\n"
         "uniform vec4 u_vp;\nuniform vec4 u_point;\nuniform vec4 u_pscale;\n";
    if (k.lighting && k.lights) {
        o << "uniform vec4 u_lpos[8];\nuniform vec4 u_ldir[8];\nuniform vec4 u_ldiff[8];\nuniform vec4 u_lspec[8];\n"
             "uniform vec4 u_lamb[8];\nuniform vec4 u_latt[8];\nuniform vec4 u_lspot[8];\n";
    }
    if (k.lighting) o << "uniform vec4 u_mdiff;\nuniform vec4 u_mamb;\nuniform vec4 u_mspec;\nuniform vec4 u_memis;\nuniform float u_mpower;\nuniform vec4 u_gamb;\n";
    o << "void main() {\n";
    // Missing vertex colours read as white diffuse and zero specular, so an unlit mesh without
    // colours passes textures through unchanged and adds no highlight.
    o << "  vec4 c0 = " << (k.color0 ? "a_color0" : "vec4(1.0)") << ";\n";
    o << "  vec4 c1 = " << (k.color1 ? "a_color1" : "vec4(0.0)") << ";\n";
    o << "  vec3 pv = vec3(0.0);\n  vec3 nv = vec3(0.0);\n";
    if (k.pretransformed) {
        // Here a_position.w is the reciprocal of w, and a zero is treated as w = 1. The 0.5 moves
        // integer coordinates to pixel centres: with a viewport 640 wide at 0, x = 319.5 gives 320
        // * 2 / 640 - 1 = 0. Multiplying by w cancels the later divide but keeps
        // perspective-correct interpolation. Screen y needs no flip, since the top row lands on
        // -1, as it does through d3d_to_gl.
        o << "  float w = a_position.w != 0.0 ? 1.0 / a_position.w : 1.0;\n"
             "  vec2 ndc = ((a_position.xy + 0.5) - u_vp.xy) * 2.0 / u_vp.zw - 1.0;\n"
             "  gl_Position = vec4(ndc * w, (2.0 * a_position.z - 1.0) * w, w);\n";
        o << "  v_fog_dist = " << (k.wfog ? "w" : "a_position.z") << ";\n";
        // Without a transform there is no view distance, so the specular alpha supplies the vertex
        // fog factor directly.
        o << "  v_fog = " << (k.vertex_fog ? "c1.a" : "1.0") << ";\n";
        o << "  v_diffuse = c0;\n  v_specular = c1;\n";
    } else {
        o << "  vec4 p = vec4(a_position.xyz, 1.0);\n  vec4 clip = u_wvp * p;\n  pv = (u_wv * p).xyz;\n";
        o << "  nv = u_nmat * a_normal.xyz;\n";
        // The length check keeps a zero normal at zero, where normalize would be undefined.
        if (k.normalize) o << "  if (dot(nv, nv) > 0.0) nv = normalize(nv);\n";
        o << "  gl_Position = d3d_to_gl(clip);\n";
        o << "  v_fog_dist = " << (k.wfog ? "clip.w" : "clip.z / clip.w") << ";\n";
        if (k.vertex_fog)
            o << "  v_fog = fog_factor(" << int(k.vertex_fog) << ", " << (k.range_fog ? "length(pv)" : "pv.z") << ");\n";
        else
            o << "  v_fog = 1.0;\n";
        if (k.lighting) {
            // Maps the 0, 1, 2 codes from material_source to the material uniform, c0 or c1.
            auto src = [](uint8_t s, const char* mat) {
                return s == 1 ? std::string("c0") : s == 2 ? std::string("c1") : std::string(mat);
            };
            o << "  vec4 md = " << src(k.diffuse_src, "u_mdiff") << ";\n  vec4 ma = " << src(k.ambient_src, "u_mamb")
              << ";\n  vec4 ms = " << src(k.specular_src, "u_mspec") << ";\n  vec4 me = " << src(k.emissive_src, "u_memis")
              << ";\n";
            o << "  vec3 amb = vec3(0.0), dif = vec3(0.0), spe = vec3(0.0);\n";
            if (k.lights) {
                // Type 3 is directional and skips distance and attenuation; type 2 adds a cone. A
                // vertex beyond the range in u_ldir.w loses the light's ambient part too, because
                // of the continue. A light sitting exactly on the vertex gets a fixed direction
                // instead of a division by zero. For the cone, ct = 0.9, cp = 0.5, rho = 0.7 and
                // exponent 1 give 0.5. If ct equals cp, one of the first two branches always
                // applies, so that division is never reached.
                o << "  for (int i = 0; i < " << int(k.lights) << "; ++i) {\n"
                     "    int type = int(u_lpos[i].w);\n    vec3 L;\n    float s = 1.0;\n"
                     "    if (type == 3) { L = -u_ldir[i].xyz; }\n"
                     "    else {\n"
                     "      vec3 d = u_lpos[i].xyz - pv;\n      float dist = length(d);\n"
                     "      if (dist > u_ldir[i].w) continue;\n"
                     "      L = dist > 0.0 ? d / dist : vec3(0.0, 0.0, 1.0);\n"
                     "      s = 1.0 / max(u_latt[i].x + u_latt[i].y * dist + u_latt[i].z * dist * dist, 1e-20);\n"
                     "      if (type == 2) {\n"
                     "        float rho = dot(-L, u_ldir[i].xyz);\n"
                     "        float ct = u_lspot[i].x, cp = u_lspot[i].y;\n"
                     "        s *= rho > ct ? 1.0 : (rho <= cp ? 0.0 : pow((rho - cp) / (ct - cp), u_latt[i].w));\n"
                     "      }\n"
                     "    }\n"
                     "    amb += u_lamb[i].rgb * s;\n"
                     "    float nl = dot(nv, L);\n"
                     "    if (nl > 0.0) {\n"
                     "      dif += u_ldiff[i].rgb * nl * s;\n";
                // The highlight is emitted inside the nl > 0 block, so surfaces facing away from a
                // light get none. Without a local viewer, the direction to the eye is a constant
                // along negative z.
                if (k.specular) {
                    o << "      vec3 h = normalize(" << (k.local_viewer ? "normalize(-pv)" : "vec3(0.0, 0.0, -1.0)")
                      << " + L);\n"
                         "      float nh = max(dot(nv, h), 0.0);\n"
                         "      spe += u_lspec[i].rgb * (nh > 0.0 ? pow(nh, u_mpower) : 0.0) * s;\n";
                }
                o << "    }\n  }\n";
            }
            // Diffuse alpha comes only from the diffuse source; lights never change it.
            o << "  v_diffuse = vec4(clamp(me.rgb + ma.rgb * u_gamb.rgb + ma.rgb * amb + md.rgb * dif, 0.0, 1.0), md.a);\n";
            o << "  v_specular = vec4(clamp(ms.rgb * spe, 0.0, 1.0), ms.a);\n";
        } else {
            o << "  v_diffuse = c0;\n  v_specular = c1;\n";
        }
    }
    o << "  float psize = " << (k.psize ? "a_psize.x" : "u_point.x") << ";\n";
    // Scaling needs a view distance, so pretransformed points keep their size. With factors 0, 0,
    // 1 and a distance of 4, the root is sqrt(1/16), a quarter. The clamp to u_point.y and
    // u_point.z comes after scaling.
    if (k.point_scale && !k.pretransformed)
        o << "  float de = length(pv);\n"
             "  psize = u_pscale.w * psize * sqrt(1.0 / max(u_pscale.x + u_pscale.y * de + u_pscale.z * de * de, 1e-20));\n";
    o << "  gl_PointSize = clamp(psize, u_point.y, u_point.z);\n";
    const char* tex_in[8] = {"a_tex0", "a_tex1", "a_tex2", "a_tex3", "a_tex4", "a_tex5", "a_tex6", "a_tex7"};
    for (int i = 0; i < 8; ++i) {
        // Unused coordinates are still written, so every element of v_tex has a defined value.
        if (i >= k.stages) {
            o << "  v_tex[" << i << "] = vec4(0.0, 0.0, 0.0, 1.0);\n";
            continue;
        }
        std::string in;
        switch (k.tcgen[i]) {
        // Mode 1 generates the view-space normal, 2 the position, and 3 the reflection vector,
        // guarded against normalizing a zero position.
        case 1: in = "vec4(nv, 1.0)"; break;
        case 2: in = "vec4(pv, 1.0)"; break;
        case 3: in = "vec4(reflect(dot(pv, pv) > 0.0 ? normalize(pv) : pv, nv), 1.0)"; break;
        default: in = tex_in[k.tci[i]]; break;
        }
        o << "  {\n    vec4 t = " << in << ";\n";
        if (k.ttff[i]) {
            // The coordinate gets a 1 after its last component before the transform.
            switch (k.in_dims[i]) {
            // A two-component coordinate becomes (u, v, 1, 0), so the third matrix column acts as
            // the translation. A 1 left in w instead would pick up the fourth column.
            case 1: o << "    t = vec4(t.x, 1.0, 0.0, 0.0);\n"; break;
            case 2: case 0: o << "    t = vec4(t.xy, 1.0, 0.0);\n"; break;
            case 3: o << "    t = vec4(t.xyz, 1.0);\n"; break;
            default: break;
            }
            o << "    t = u_texm[" << i << "] * t;\n";
        }
        if (k.projected[i]) {
            // The divisor is the last component the transform yields, or the fourth without a
            // transform. It is moved into w so the pixel program can always divide by w: with
            // three components, t[2] goes there.
            int last = (k.ttff[i] ? k.ttff[i] : 4) - 1;
            o << "    t = vec4(t.xyz, t[" << last << "]);\n";
        }
        o << "    v_tex[" << i << "] = t;\n  }\n";
    }
    o << "}\n";
    return o.str();
}

// Emits the stages in order as straight-line code. The current register starts as diffuse and
// passes from stage to stage, temp starts at zero, and bump carries an offset to a later texture
// lookup.
std::string pixel_program_glsl(const FfPixelKey& k)
{
    std::ostringstream o;
    o << pixel_header(k.flat);
    o << "uniform vec4 u_tfactor;\nuniform vec4 u_bump[8];\nuniform vec4 u_stage_const[8];\n";
    for (int i = 0; i < k.stages; ++i) {
        const char* type = k.stage[i].texture == tex_cube ? "samplerCube" : k.stage[i].texture == tex_3d ? "sampler3D" : "sampler2D";
        if (k.stage[i].texture) o << "uniform " << type << " u_t" << i << ";\n";
    }
    o << "void main() {\n  vec4 diffuse = v_diffuse;\n  vec4 specular = v_specular;\n"
         "  vec4 current = diffuse;\n  vec4 temp = vec4(0.0);\n  vec2 bump = vec2(0.0);\n";
    for (int i = 0; i < k.stages; ++i) {
        const FfStageKey& s = k.stage[i];
        std::string t = "tex" + std::to_string(i);
        o << "  // stage " << i << "\n";
        if (s.texture) {
            o << "  vec4 tc" << i << " = " << (k.point_sprite ? "vec4(gl_PointCoord, 0.0, 1.0)" : "v_tex[" + std::to_string(i) + "]") << ";\n";
            // The projective divide comes before the bump offset is added, so the offset is not
            // scaled by w. The offset is cleared once used and therefore affects one lookup only.
            if (s.projected) o << "  tc" << i << ".xyz /= tc" << i << ".w;\n";
            o << "  tc" << i << ".xy += bump;\n  bump = vec2(0.0);\n";
            const char* sw = s.texture == tex_2d ? ".xy" : ".xyz";
            o << "  vec4 " << t << " = texture(u_t" << i << ", tc" << i << sw << ");\n";
        } else {
            // A stage without a texture reads it as opaque white.
            o << "  vec4 " << t << " = vec4(1.0);\n";
        }
        std::string dst = s.result_temp ? "temp" : "current";
        // A bump stage writes no colour; it only computes the offset for the next textured stage.
        // Unsigned texels are recentred first, so 128 becomes 0 and 0 becomes -1. The four u_bump
        // components form a 2x2 matrix, with x and z making the horizontal offset.
        if (s.color_op == top::bump_env_map || s.color_op == top::bump_env_map_luminance) {
            if (s.signed_bump) o << "  vec2 duv" << i << " = " << t << ".rg;\n";
            else o << "  vec2 duv" << i << " = (" << t << ".rg * 255.0 - 128.0) / 128.0;\n";
            o << "  bump = vec2(u_bump[" << i << "].x * duv" << i << ".x + u_bump[" << i << "].z * duv" << i
              << ".y, u_bump[" << i << "].y * duv" << i << ".x + u_bump[" << i << "].w * duv" << i << ".y);\n";
        } else {
            // The braces limit a1, a2 and a0 to one operation, so each stage can declare them
            // again. Each result is clamped before it is stored: modulate2x of 0.8 and 0.8 is 1.28
            // and is kept as 1.0.
            o << "  {\n    vec4 a1 = " << arg_expr(s.color_arg1, i) << ", a2 = " << arg_expr(s.color_arg2, i)
              << ", a0 = " << arg_expr(s.color_arg0, i) << ";\n";
            o << "    " << dst << ".rgb = clamp((" << op_expr(s.color_op, i) << ").rgb, 0.0, 1.0);\n  }\n";
        }
        if (s.alpha_op != top::disable && s.alpha_op != 0 && s.alpha_op != top::bump_env_map &&
            s.alpha_op != top::bump_env_map_luminance) {
            o << "  {\n    vec4 a1 = " << arg_expr(s.alpha_arg1, i) << ", a2 = " << arg_expr(s.alpha_arg2, i)
              << ", a0 = " << arg_expr(s.alpha_arg0, i) << ";\n";
            o << "    " << dst << ".a = clamp((" << op_expr(s.alpha_op, i) << ").a, 0.0, 1.0);\n  }\n";
        } else if (s.result_temp) {
            o << "  temp.a = current.a;\n";
        }
    }
    // Specular is added after the last stage and before fog, so fog covers highlights as well.
    if (k.specular) o << "  current.rgb = clamp(current.rgb + specular.rgb, 0.0, 1.0);\n";
    o << pixel_tail(k, "current");
    o << "}\n";
    return o.str();
}

// The varyings get defaults before vertex_main runs, so the program text needs to write only those
// it uses; after the call they would overwrite its results. The fog distance is set afterwards
// because it depends on the returned clip position.
std::string vertex_program_wrap(const std::string& text, bool flat, uint32_t, bool table_fog, bool wfog, uint32_t)
{
    std::ostringstream o;
    o << vertex_header(flat) << "uniform vec4 vc[256];\n" << text << "\n";
    o << "void main() {\n  v_fog = 1.0;\n  v_diffuse = vec4(1.0);\n  v_specular = vec4(0.0);\n"
         "  for (int i = 0; i < 8; ++i) v_tex[i] = vec4(0.0, 0.0, 0.0, 1.0);\n"
         "  vec4 clip = vertex_main();\n";
    o << "  v_fog_dist = " << (table_fog && !wfog ? "clip.z / clip.w" : "clip.w") << ";\n";
    o << "  gl_PointSize = 1.0;\n  gl_Position = d3d_to_gl(clip);\n}\n";
    return o.str();
}

// Only the flat, fog and alpha-test fields of the key are used here; its stages have no effect,
// since the supplied text computes the colour itself.
std::string pixel_program_wrap(const std::string& text, const FfPixelKey& k)
{
    std::ostringstream o;
    o << pixel_header(k.flat) << "uniform vec4 pc[32];\n" << text << "\n";
    o << "void main() {\n  vec4 c = pixel_main();\n" << pixel_tail(k, "c") << "}\n";
    return o.str();
}

}  // namespace gpu
