// The OpenGL 4.1 core back end. Every target is a framebuffer object whose
// row 0 is the image's top row, as on the original platform, so rendered
// textures sample upright and read-back rows come top-down; presentation
// turns the back buffer over into the window (applying the gamma ramp).

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/gpu/backend.h"
#include "host/gpu/ffp.h"
#include "host/gpu/formats.h"
#include "host/gpu/gl_loader.h"

namespace gpu {

namespace {

struct GlFormat {
    GLenum internal = GL_RGBA8, format = GL_BGRA, type = GL_UNSIGNED_BYTE;
    bool decode = false;  // converted to BGRA bytes on the CPU first
    GLint swizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
    bool alpha = true;
};

GlFormat gl_format(uint32_t f)
{
    GlFormat g;
    auto no_alpha = [&] { g.swizzle[3] = GL_ONE; g.alpha = false; };
    switch (f) {
    case fmt::a8r8g8b8: break;
    case fmt::x8r8g8b8: no_alpha(); break;
    case fmt::a8b8g8r8: g.format = GL_RGBA; break;
    case fmt::x8b8g8r8: g.format = GL_RGBA; no_alpha(); break;
    case fmt::r8g8b8: g.internal = GL_RGB8; g.format = GL_BGR; g.alpha = false; break;
    case fmt::r5g6b5: g.internal = GL_RGB565; g.format = GL_RGB; g.type = GL_UNSIGNED_SHORT_5_6_5; g.alpha = false; break;
    case fmt::a1r5g5b5: g.internal = GL_RGB5_A1; g.type = GL_UNSIGNED_SHORT_1_5_5_5_REV; break;
    case fmt::x1r5g5b5: g.internal = GL_RGB5_A1; g.type = GL_UNSIGNED_SHORT_1_5_5_5_REV; no_alpha(); break;
    case fmt::a4r4g4b4: g.internal = GL_RGBA4; g.type = GL_UNSIGNED_SHORT_4_4_4_4_REV; break;
    case fmt::x4r4g4b4: g.internal = GL_RGBA4; g.type = GL_UNSIGNED_SHORT_4_4_4_4_REV; no_alpha(); break;
    case fmt::a8:
        g.internal = GL_R8; g.format = GL_RED;
        g.swizzle[0] = g.swizzle[1] = g.swizzle[2] = GL_ZERO; g.swizzle[3] = GL_RED;
        break;
    case fmt::l8:
        g.internal = GL_R8; g.format = GL_RED;
        g.swizzle[0] = g.swizzle[1] = g.swizzle[2] = GL_RED; g.swizzle[3] = GL_ONE; g.alpha = false;
        break;
    case fmt::a8l8:
        g.internal = GL_RG8; g.format = GL_RG;
        g.swizzle[0] = g.swizzle[1] = g.swizzle[2] = GL_RED; g.swizzle[3] = GL_GREEN;
        break;
    case fmt::v8u8:
        g.internal = GL_RG8_SNORM; g.format = GL_RG; g.type = GL_BYTE;
        g.swizzle[2] = g.swizzle[3] = GL_ONE; g.alpha = false;
        break;
    default:
        g.decode = true;  // DXT1-5, R3G3B2, A8R3G3B2 ...
        g.alpha = format_info(f).has_alpha;
        if (!g.alpha) g.swizzle[3] = GL_ONE;
        break;
    }
    return g;
}

// GL state as last set, so that draws only send what changed.
struct Shadow {
    int depth_test = -1, depth_mask = -1, blend = -1, cull = -1, scissor = -1, stencil = -1, offset = -1, ms = -1;
    GLenum depth_func = 0, cull_face = 0, polygon_mode = 0;
    GLenum bsrc = 0, bdst = 0, basrc = 0, badst = 0, beq = 0, baeq = 0;
    Color blend_color = 0x12345678;
    GLboolean mask[4] = {2, 2, 2, 2};
    Viewport viewport{~0u, ~0u, 0, 0, -1, -1};
    Rect scissor_rect{-1, -1, -1, -1};
    float offset_factor = NAN, offset_units = NAN;
    uint32_t stencil_key[12] = {};
    bool stencil_valid = false;
    GLuint program = ~0u;
    GLuint tex[max_stages] = {};
    GLenum tex_target[max_stages] = {};
    GLuint sampler[max_stages] = {};
    uint32_t attrib_mask = 0;
};

// A deleted texture name may come back for a new texture: forget where it was bound.
inline void forget_texture(Shadow* sh, GLuint name)
{
    for (uint32_t i = 0; i < max_stages; ++i)
        if (sh->tex[i] == name) sh->tex[i] = 0;
}

struct GlTexture : BackendData {
    gl::Functions* f = nullptr;
    Shadow* sh = nullptr;
    GLuint name = 0;
    GLenum target = GL_TEXTURE_2D;
    GlFormat format;
    ~GlTexture() override
    {
        forget_texture(sh, name);
        if (name) f->DeleteTextures(1, &name);
    }
};

struct GlSurface : BackendData {
    gl::Functions* f = nullptr;
    Shadow* sh = nullptr;
    GLuint name = 0;          // colour or depth texture (multisampled when samples > 0)
    GLuint resolved = 0;      // single-sample copy of a multisampled colour surface
    GLsizei samples = 0;
    bool depth = false;
    GlFormat format;
    ~GlSurface() override
    {
        forget_texture(sh, name);
        forget_texture(sh, resolved);
        if (name) f->DeleteTextures(1, &name);
        if (resolved) f->DeleteTextures(1, &resolved);
    }
};

struct GlBuffer : BackendData {
    gl::Functions* f = nullptr;
    GLuint name = 0;
    ~GlBuffer() override { if (name) f->DeleteBuffers(1, &name); }
};

struct Uniforms {
    GLint wvp = -1, wv = -1, nmat = -1, texm = -1, vp = -1, halfpixel = -1, point = -1, pscale = -1, fogp_v = -1;
    GLint lpos = -1, ldir = -1, ldiff = -1, lspec = -1, lamb = -1, latt = -1, lspot = -1;
    GLint mdiff = -1, mamb = -1, mspec = -1, memis = -1, mpower = -1, gamb = -1;
    GLint tfactor = -1, bump = -1, stage_const = -1, fogcolor = -1, alpharef = -1, vc = -1, pc = -1;
};

struct GlProgram {
    GLuint name = 0;
    Uniforms u;
    std::unordered_map<GLint, std::vector<float>> last;  // uploaded values by location
};

struct Attachment {
    GLuint name = 0;
    GLenum target = GL_TEXTURE_2D;  // for textures: the face target
    GLint level = 0;
    GLint layer = -1;
    bool multisample = false;
    bool depth = false;
};

GLenum gl_compare(uint32_t c)
{
    static const GLenum t[] = {GL_ALWAYS, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return c <= 8 ? t[c] : GL_ALWAYS;
}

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

void color_floats(Color c, float out[4])
{
    out[0] = float((c >> 16) & 0xFF) / 255.0f;
    out[1] = float((c >> 8) & 0xFF) / 255.0f;
    out[2] = float(c & 0xFF) / 255.0f;
    out[3] = float(c >> 24) / 255.0f;
}

std::vector<VertexElement> fvf_elements(uint32_t f)
{
    std::vector<VertexElement> e;
    uint16_t off = 0;
    auto add = [&](uint8_t type, uint8_t usage_, uint8_t index, uint16_t bytes) {
        e.push_back(VertexElement{0, off, type, 0, usage_, index});
        off = uint16_t(off + bytes);
    };
    uint32_t pos = f & fvf::position_mask;
    if (pos == fvf::xyzrhw) add(decltype_::float4, declusage::position_t, 0, 16);
    else if (pos == fvf::xyzw) add(decltype_::float4, declusage::position, 0, 16);
    else if (pos) {
        add(decltype_::float3, declusage::position, 0, 12);
        uint32_t weights = pos >= fvf::xyzb1 ? (pos - fvf::xyzb1) / 2 + 1 : 0;
        if (weights) off = uint16_t(off + 4 * weights);
    }
    if (f & fvf::normal) add(decltype_::float3, declusage::normal, 0, 12);
    if (f & fvf::psize) add(decltype_::float1, declusage::psize, 0, 4);
    if (f & fvf::diffuse) add(decltype_::color, declusage::color, 0, 4);
    if (f & fvf::specular) add(decltype_::color, declusage::color, 1, 4);
    uint32_t n = (f & fvf::tex_count_mask) >> fvf::tex_count_shift;
    for (uint32_t i = 0; i < n && i < 8; ++i) {
        static const uint8_t types[4] = {decltype_::float2, decltype_::float3, decltype_::float4, decltype_::float1};
        static const uint16_t sizes[4] = {8, 12, 16, 4};
        uint32_t code = (f >> (16 + 2 * i)) & 3;
        add(types[code], declusage::texcoord, uint8_t(i), sizes[code]);
    }
    return e;
}

uint8_t element_components(uint8_t type)
{
    switch (type) {
    case decltype_::float1: return 1;
    case decltype_::float2: case decltype_::short2: case decltype_::short2n: case decltype_::ushort2n: return 2;
    case decltype_::float3: return 3;
    default: return 4;
    }
}

Matrix inverse_transpose3(const Matrix& m)
{
    float a = m.m[0][0], b = m.m[0][1], c = m.m[0][2], d = m.m[1][0], e = m.m[1][1], f = m.m[1][2], g = m.m[2][0],
          h = m.m[2][1], i = m.m[2][2];
    float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    Matrix r;
    if (det == 0.0f) return r;
    float s = 1.0f / det;
    // Inverse then transpose: the cofactor matrix over the determinant.
    r.m[0][0] = (e * i - f * h) * s; r.m[0][1] = -(d * i - f * g) * s; r.m[0][2] = (d * h - e * g) * s;
    r.m[1][0] = -(b * i - c * h) * s; r.m[1][1] = (a * i - c * g) * s; r.m[1][2] = -(a * h - b * g) * s;
    r.m[2][0] = (b * f - c * e) * s; r.m[2][1] = -(a * f - c * d) * s; r.m[2][2] = (a * e - b * d) * s;
    return r;
}

const char* present_vs =
    "#version 410 core\nout vec2 uv;\n"
    "void main() { vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)); uv = p;"
    " gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0); }\n";
const char* present_fs =
    "#version 410 core\nin vec2 uv;\nuniform sampler2D image;\nuniform sampler2D ramp;\n"
    "layout(location = 0) out vec4 o;\n"
    "void main() { vec4 c = texture(image, vec2(uv.x, 1.0 - uv.y));"
    " ivec3 i = ivec3(clamp(c.rgb, 0.0, 1.0) * 255.0 + 0.5);"
    " o = vec4(texelFetch(ramp, ivec2(i.r, 0), 0).r, texelFetch(ramp, ivec2(i.g, 0), 0).g,"
    " texelFetch(ramp, ivec2(i.b, 0), 0).b, 1.0); }\n";

const char* cursor_vs =
    "#version 410 core\nout vec2 uv;\nuniform vec4 rect;\n"
    "void main() { vec2 p = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1)); uv = p;"
    " vec2 q = rect.xy + p * rect.zw; gl_Position = vec4(q.x * 2.0 - 1.0, 1.0 - q.y * 2.0, 0.0, 1.0); }\n";
const char* cursor_fs =
    "#version 410 core\nin vec2 uv;\nuniform sampler2D image;\nlayout(location = 0) out vec4 o;\n"
    "void main() { o = texture(image, uv); }\n";

class GlBackend : public Backend {
public:
    ~GlBackend() override;
    Result initialise(Device& d, SDL_Window* window, PresentParams& p) override;
    Result reset(Device& d, PresentParams& p) override;
    void create_texture(BaseTexture& t) override;
    void create_surface(Surface& s) override;
    void create_buffer(Buffer& b) override;
    void upload_surface(Surface& s, const Rect& r) override;
    void upload_buffer(Buffer& b, uint32_t offset, uint32_t size, uint32_t flags) override;
    void generate_mips(BaseTexture& t) override;
    void read_surface(Surface& s) override;
    Result present(Device& d) override;
    void clear(Device& d, uint32_t count, const Rect* rects, uint32_t flags, Color c, float z, uint32_t stencil) override;
    bool color_fill(Device& d, Surface& s, const Rect& r, Color c) override;
    bool stretch_rect(Device& d, Surface& src, const Rect& sr, Surface& dst, const Rect& dr, uint32_t filter) override;
    void draw(Device& d, const DrawCall& c) override;
    void set_gamma(const GammaRamp& ramp) override;
    void set_render_targets(Device&) override { targets_dirty_ = true; }
    void set_cursor(const std::vector<Color>& px, uint32_t w, uint32_t h) override;

private:
    bool attachment(Surface& s, Attachment& a);
    void attach(GLenum fb_target, GLenum point, const Attachment* a);
    void bind_targets(Device& d);
    GLuint resolve(Surface& s);  // single-sample texture holding s's colour
    GLuint compile(GLenum type, const std::string& src, std::string& log);
    GlProgram* program_for(const std::string& key, const std::string& vs, const std::string& fs);
    void set_uniform(GlProgram& p, GLint loc, const float* v, size_t n, int kind);
    GLuint sampler_for(const uint32_t* s);
    void apply_render_state(const DeviceState& s, Surface* rt, bool have_depth);
    void set_viewport(const Viewport& v);
    void set_scissor(bool on, const Rect& r);
    void set_color_mask(bool r, bool g, bool b, bool a);
    void set_depth_mask(bool on);
    void enable(GLenum cap, int& cached, bool on);
    void use_program(GLuint p);

    gl::Functions f_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    GLuint vao_ = 0, empty_vao_ = 0, draw_fbo_ = 0, read_fbo_ = 0, blit_fbo_ = 0;
    GLuint user_vbo_ = 0, user_ibo_ = 0, ramp_tex_ = 0, present_sampler_ = 0;
    GLuint present_program_ = 0, cursor_program_ = 0, cursor_tex_ = 0;
    GLint cursor_rect_ = -1;
    uint32_t cursor_w_ = 0, cursor_h_ = 0;
    GLint max_samples_ = 0;
    bool targets_dirty_ = true;
    Shadow sh_;
    std::unordered_map<std::string, GlProgram> programs_;
    std::map<std::vector<uint32_t>, GLuint> samplers_;
    std::map<uint32_t, std::vector<VertexElement>> fvf_layouts_;
    std::string key_;
    uint32_t rt_w_ = 0, rt_h_ = 0;
};

GlBackend::~GlBackend()
{
    if (!context_) return;
    for (auto& [k, p] : programs_) f_.DeleteProgram(p.name);
    for (auto& [k, s] : samplers_) f_.DeleteSamplers(1, &s);
    GLuint fbos[3] = {draw_fbo_, read_fbo_, blit_fbo_};
    f_.DeleteFramebuffers(3, fbos);
    GLuint bufs[2] = {user_vbo_, user_ibo_};
    f_.DeleteBuffers(2, bufs);
    GLuint vaos[2] = {vao_, empty_vao_};
    f_.DeleteVertexArrays(2, vaos);
    f_.DeleteTextures(1, &ramp_tex_);
    f_.DeleteSamplers(1, &present_sampler_);
    f_.DeleteProgram(present_program_);
    f_.DeleteProgram(cursor_program_);
    if (cursor_tex_) f_.DeleteTextures(1, &cursor_tex_);
    SDL_GL_DeleteContext(context_);
}

Result GlBackend::initialise(Device& d, SDL_Window* window, PresentParams& p)
{
    window_ = window;
    // Keep the GL library loaded for the life of the process: destroying the
    // last GL window would otherwise unload the driver while it still holds
    // allocations, which the leak checker then cannot name.
    static const bool pinned = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)pinned;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    context_ = SDL_GL_CreateContext(window);
    if (!context_) {
        std::fprintf(stderr, "gpu: cannot make an OpenGL 4.1 context: %s\n", SDL_GetError());
        return err_not_available;
    }
    SDL_GL_MakeCurrent(window, context_);
    if (!gl::load(f_)) {
        std::fprintf(stderr, "gpu: the OpenGL driver lacks entry points of version 4.1\n");
        return err_not_available;
    }
    SDL_GL_SetSwapInterval(p.presentation_interval == present::interval_immediate ? 0 : 1);
    f_.GetIntegerv(GL_MAX_SAMPLES, &max_samples_);
    f_.GenVertexArrays(1, &vao_);
    f_.GenVertexArrays(1, &empty_vao_);
    f_.GenFramebuffers(1, &draw_fbo_);
    f_.GenFramebuffers(1, &read_fbo_);
    f_.GenFramebuffers(1, &blit_fbo_);
    f_.GenBuffers(1, &user_vbo_);
    f_.GenBuffers(1, &user_ibo_);
    f_.BindVertexArray(vao_);
    // Culling and two-sided stencil name faces as the original platform sees
    // them on screen: with rows stored top-down, GL's clockwise is its
    // counter-clockwise.
    f_.FrontFace(GL_CW);
    f_.ProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    f_.Enable(GL_PROGRAM_POINT_SIZE);
    f_.Enable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    f_.PointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, GL_LOWER_LEFT);
    f_.GenTextures(1, &ramp_tex_);
    f_.BindTexture(GL_TEXTURE_2D, ramp_tex_);
    f_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    f_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGB16, 256, 1, 0, GL_RGB, GL_UNSIGNED_SHORT, nullptr);
    GammaRamp identity;
    for (int i = 0; i < 256; ++i) identity.red[i] = identity.green[i] = identity.blue[i] = uint16_t(i * 257);
    set_gamma(identity);
    f_.GenSamplers(1, &present_sampler_);
    f_.SamplerParameteri(present_sampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    f_.SamplerParameteri(present_sampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    f_.SamplerParameteri(present_sampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    f_.SamplerParameteri(present_sampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    std::string log;
    GLuint vs = compile(GL_VERTEX_SHADER, present_vs, log), fs = compile(GL_FRAGMENT_SHADER, present_fs, log);
    present_program_ = f_.CreateProgram();
    f_.AttachShader(present_program_, vs);
    f_.AttachShader(present_program_, fs);
    f_.LinkProgram(present_program_);
    f_.DeleteShader(vs);
    f_.DeleteShader(fs);
    f_.UseProgram(present_program_);
    f_.Uniform1i(f_.GetUniformLocation(present_program_, "image"), 0);
    f_.Uniform1i(f_.GetUniformLocation(present_program_, "ramp"), 1);
    vs = compile(GL_VERTEX_SHADER, cursor_vs, log);
    fs = compile(GL_FRAGMENT_SHADER, cursor_fs, log);
    cursor_program_ = f_.CreateProgram();
    f_.AttachShader(cursor_program_, vs);
    f_.AttachShader(cursor_program_, fs);
    f_.LinkProgram(cursor_program_);
    f_.DeleteShader(vs);
    f_.DeleteShader(fs);
    f_.UseProgram(cursor_program_);
    f_.Uniform1i(f_.GetUniformLocation(cursor_program_, "image"), 0);
    cursor_rect_ = f_.GetUniformLocation(cursor_program_, "rect");
    if (!log.empty()) std::fprintf(stderr, "gpu: presentation programs: %s\n", log.c_str());
    return reset(d, p);
}

Result GlBackend::reset(Device&, PresentParams& p)
{
    if (p.back_buffer_width == 0 || p.back_buffer_height == 0) {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        if (p.back_buffer_width == 0) p.back_buffer_width = uint32_t(std::max(w, 1));
        if (p.back_buffer_height == 0) p.back_buffer_height = uint32_t(std::max(h, 1));
    }
    if (p.back_buffer_format == fmt::unknown) p.back_buffer_format = fmt::x8r8g8b8;
    targets_dirty_ = true;
    return ok;
}

void GlBackend::create_texture(BaseTexture& t)
{
    auto g = std::make_unique<GlTexture>();
    g->f = &f_;
    g->sh = &sh_;
    g->format = gl_format(t.format());
    g->target = t.resource_type() == rtype::cube_texture ? GL_TEXTURE_CUBE_MAP
              : t.resource_type() == rtype::volume_texture ? GL_TEXTURE_3D : GL_TEXTURE_2D;
    GLenum internal = g->format.decode ? GL_RGBA8 : g->format.internal;
    if ((t.usage() & usage::render_target) && (internal == GL_RGB8 || internal == GL_RGBA4)) internal = GL_RGBA8;
    g->format.internal = internal;
    f_.GenTextures(1, &g->name);
    f_.ActiveTexture(GL_TEXTURE0);
    f_.BindTexture(g->target, g->name);
    sh_.tex[0] = g->name;
    sh_.tex_target[0] = g->target;
    f_.TexParameteri(g->target, GL_TEXTURE_BASE_LEVEL, 0);
    f_.TexParameteri(g->target, GL_TEXTURE_MAX_LEVEL, GLint(t.level_count() - 1));
    f_.TexParameteri(g->target, GL_TEXTURE_SWIZZLE_R, g->format.swizzle[0]);
    f_.TexParameteri(g->target, GL_TEXTURE_SWIZZLE_G, g->format.swizzle[1]);
    f_.TexParameteri(g->target, GL_TEXTURE_SWIZZLE_B, g->format.swizzle[2]);
    f_.TexParameteri(g->target, GL_TEXTURE_SWIZZLE_A, g->format.swizzle[3]);
    for (uint32_t l = 0; l < t.level_count(); ++l) {
        GLsizei w = GLsizei(std::max(1u, t.width() >> l)), h = GLsizei(std::max(1u, t.height() >> l));
        if (g->target == GL_TEXTURE_3D) {
            GLsizei dd = GLsizei(std::max(1u, t.depth() >> l));
            f_.TexImage3D(GL_TEXTURE_3D, GLint(l), GLint(internal), w, h, dd, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        } else if (g->target == GL_TEXTURE_CUBE_MAP) {
            for (GLenum face = 0; face < 6; ++face)
                f_.TexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, GLint(l), GLint(internal), w, h, 0, GL_RGBA,
                              GL_UNSIGNED_BYTE, nullptr);
        } else {
            f_.TexImage2D(GL_TEXTURE_2D, GLint(l), GLint(internal), w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        }
    }
    t.backend = std::move(g);
    // Start from the CPU copies (zeros), so that sampling a fresh texture is defined.
    if (!(t.usage() & (usage::render_target | usage::depth_stencil)))
        for (uint32_t face = 0; face < t.faces(); ++face)
            for (uint32_t l = 0; l < t.level_count(); ++l) {
                Surface* s = t.surface(face, l);
                upload_surface(*s, Rect{0, 0, int32_t(s->desc().width), int32_t(s->desc().height)});
            }
}

void GlBackend::create_surface(Surface& s)
{
    if (s.pool() == pool::system_mem || s.pool() == pool::scratch) return;  // CPU only
    auto g = std::make_unique<GlSurface>();
    g->f = &f_;
    g->sh = &sh_;
    g->depth = format_info(s.desc().format).depth;
    g->format = gl_format(s.desc().format);
    uint32_t ms_ = s.desc().multisample_type;
    if (ms_ >= 2 && max_samples_ > 1) g->samples = std::min<GLsizei>(GLsizei(ms_), max_samples_);
    GLenum internal = g->depth ? GL_DEPTH24_STENCIL8 : (g->format.decode || g->format.internal == GL_RGB8 ||
                                                        g->format.internal == GL_RGBA4) ? GL_RGBA8 : g->format.internal;
    g->format.internal = internal;
    GLsizei w = GLsizei(s.desc().width), h = GLsizei(s.desc().height);
    f_.GenTextures(1, &g->name);
    f_.ActiveTexture(GL_TEXTURE0);
    sh_.tex[0] = 0;
    if (g->samples) {
        f_.BindTexture(GL_TEXTURE_2D_MULTISAMPLE, g->name);
        f_.TexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, g->samples, internal, w, h, GL_TRUE);
    } else {
        f_.BindTexture(GL_TEXTURE_2D, g->name);
        f_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        if (g->depth)
            f_.TexImage2D(GL_TEXTURE_2D, 0, GLint(internal), w, h, 0, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, nullptr);
        else
            f_.TexImage2D(GL_TEXTURE_2D, 0, GLint(internal), w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    s.backend = std::move(g);
    if (!static_cast<GlSurface*>(s.backend.get())->depth && !s.desc().usage)
        upload_surface(s, Rect{0, 0, int32_t(w), int32_t(h)});
}

void GlBackend::create_buffer(Buffer& b)
{
    auto g = std::make_unique<GlBuffer>();
    g->f = &f_;
    f_.GenBuffers(1, &g->name);
    f_.BindBuffer(GL_ARRAY_BUFFER, g->name);
    f_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(b.size()), b.data(),
                  (b.usage() & usage::dynamic) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    b.backend = std::move(g);
}

void GlBackend::upload_buffer(Buffer& b, uint32_t offset, uint32_t size, uint32_t flags)
{
    auto* g = static_cast<GlBuffer*>(b.backend.get());
    if (!g || size == 0) return;
    f_.BindBuffer(GL_ARRAY_BUFFER, g->name);
    if ((flags & lock::discard) && offset == 0 && size == b.size()) {
        // A discarded whole buffer gets fresh storage, so the draw never waits.
        f_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(b.size()), b.data(), GL_DYNAMIC_DRAW);
        return;
    }
    f_.BufferSubData(GL_ARRAY_BUFFER, GLintptr(offset), GLsizeiptr(size), b.data() + offset);
}

void GlBackend::upload_surface(Surface& s, const Rect& r)
{
    GLuint name = 0;
    GLenum target = GL_TEXTURE_2D;
    GlFormat fm;
    bool volume = false;
    uint32_t depth = 1;
    if (BaseTexture* t = s.container()) {
        auto* g = static_cast<GlTexture*>(t->backend.get());
        if (!g) return;
        name = g->name;
        fm = g->format;
        if (g->target == GL_TEXTURE_CUBE_MAP) target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + s.face();
        if (g->target == GL_TEXTURE_3D) {
            target = GL_TEXTURE_3D;
            volume = true;
            depth = static_cast<VolumeTexture*>(t)->level_depth(s.level());
        }
        f_.ActiveTexture(GL_TEXTURE0);
        f_.BindTexture(g->target, name);
        sh_.tex[0] = name;
        sh_.tex_target[0] = g->target;
    } else {
        auto* g = static_cast<GlSurface*>(s.backend.get());
        if (!g || g->samples || g->depth) return;
        name = g->name;
        fm = gl_format(s.desc().format);
        if (fm.internal != g->format.internal) fm.decode = true;  // stored as RGBA8
        f_.ActiveTexture(GL_TEXTURE0);
        f_.BindTexture(GL_TEXTURE_2D, name);
        sh_.tex[0] = name;
        sh_.tex_target[0] = GL_TEXTURE_2D;
    }
    const SurfaceDesc& d = s.desc();
    GLint level = GLint(s.level());
    f_.BindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    if (!fm.decode) {
        uint32_t bpp = format_info(d.format).bytes_per_pixel;
        f_.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
        f_.PixelStorei(GL_UNPACK_ROW_LENGTH, GLint(d.width));
        f_.PixelStorei(GL_UNPACK_SKIP_PIXELS, volume ? 0 : r.left);
        f_.PixelStorei(GL_UNPACK_SKIP_ROWS, volume ? 0 : r.top);
        if (volume) {
            f_.PixelStorei(GL_UNPACK_IMAGE_HEIGHT, GLint(d.height));
            f_.TexSubImage3D(GL_TEXTURE_3D, level, 0, 0, 0, GLsizei(d.width), GLsizei(d.height), GLsizei(depth),
                             fm.format, fm.type, s.bits());
            f_.PixelStorei(GL_UNPACK_IMAGE_HEIGHT, 0);
        } else {
            f_.TexSubImage2D(target, level, r.left, r.top, r.right - r.left, r.bottom - r.top, fm.format, fm.type,
                             s.bits());
        }
        (void)bpp;
    } else {
        // Formats GL does not read: decode the rectangle (whole blocks) to BGRA bytes.
        uint32_t slices = volume ? depth : 1;
        Rect a = volume ? Rect{0, 0, int32_t(d.width), int32_t(d.height)} : r;
        FormatInfo fi = format_info(d.format);
        if (fi.compressed) {
            a.left &= ~3;
            a.top &= ~3;
        }
        uint32_t w = uint32_t(a.right - a.left), h = uint32_t(a.bottom - a.top);
        std::vector<uint32_t> px(size_t(w) * h * slices);
        uint32_t slice_bytes = s.pitch() * format_rows(d.format, d.height);
        for (uint32_t z = 0; z < slices; ++z) {
            size_t off = size_t(z) * slice_bytes +
                         (fi.compressed ? size_t(a.top / 4) * s.pitch() + size_t(a.left / 4) * fi.bytes_per_pixel
                                        : size_t(a.top) * s.pitch() + size_t(a.left) * fi.bytes_per_pixel);
            decode_image(d.format, s.bits() + off, s.pitch(), w, h, px.data() + size_t(z) * w * h);
        }
        f_.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
        f_.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        f_.PixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        f_.PixelStorei(GL_UNPACK_SKIP_ROWS, 0);
        if (volume)
            f_.TexSubImage3D(GL_TEXTURE_3D, level, 0, 0, 0, GLsizei(w), GLsizei(h), GLsizei(slices), GL_BGRA,
                             GL_UNSIGNED_BYTE, px.data());
        else
            f_.TexSubImage2D(target, level, a.left, a.top, GLsizei(w), GLsizei(h), GL_BGRA, GL_UNSIGNED_BYTE, px.data());
    }
    f_.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    f_.PixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    f_.PixelStorei(GL_UNPACK_SKIP_ROWS, 0);
}

void GlBackend::generate_mips(BaseTexture& t)
{
    auto* g = static_cast<GlTexture*>(t.backend.get());
    if (!g || t.level_count() < 2) return;
    f_.ActiveTexture(GL_TEXTURE0);
    f_.BindTexture(g->target, g->name);
    sh_.tex[0] = g->name;
    sh_.tex_target[0] = g->target;
    f_.GenerateMipmap(g->target);
}

bool GlBackend::attachment(Surface& s, Attachment& a)
{
    a = Attachment{};
    if (BaseTexture* t = s.container()) {
        auto* g = static_cast<GlTexture*>(t->backend.get());
        if (!g) return false;
        a.name = g->name;
        a.level = GLint(s.level());
        if (g->target == GL_TEXTURE_CUBE_MAP) a.target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + s.face();
        else if (g->target == GL_TEXTURE_3D) return false;
        return true;
    }
    auto* g = static_cast<GlSurface*>(s.backend.get());
    if (!g) return false;
    a.name = g->name;
    a.multisample = g->samples > 0;
    a.target = a.multisample ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D;
    a.depth = g->depth;
    return true;
}

void GlBackend::attach(GLenum fb, GLenum point, const Attachment* a)
{
    if (!a) {
        f_.FramebufferTexture2D(fb, point, GL_TEXTURE_2D, 0, 0);
        return;
    }
    f_.FramebufferTexture2D(fb, point, a->target, a->name, a->level);
}

void GlBackend::bind_targets(Device& d)
{
    f_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, draw_fbo_);
    if (!targets_dirty_) return;
    targets_dirty_ = false;
    Attachment c, z;
    Surface* rt = d.current_render_target();
    Surface* ds = d.current_depth_stencil();
    bool hc = rt && attachment(*rt, c);
    bool hz = ds && attachment(*ds, z);
    attach(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, hc ? &c : nullptr);
    attach(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, hz ? &z : nullptr);
    rt_w_ = rt ? rt->desc().width : 0;
    rt_h_ = rt ? rt->desc().height : 0;
}

GLuint GlBackend::resolve(Surface& s)
{
    Attachment a;
    if (!attachment(s, a)) return 0;
    auto* g = s.container() ? nullptr : static_cast<GlSurface*>(s.backend.get());
    if (!g || !g->samples) return a.name;
    GLsizei w = GLsizei(s.desc().width), h = GLsizei(s.desc().height);
    if (!g->resolved) {
        f_.GenTextures(1, &g->resolved);
        f_.ActiveTexture(GL_TEXTURE0);
        f_.BindTexture(GL_TEXTURE_2D, g->resolved);
        sh_.tex[0] = g->resolved;
        sh_.tex_target[0] = GL_TEXTURE_2D;
        f_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        f_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    f_.BindFramebuffer(GL_READ_FRAMEBUFFER, read_fbo_);
    attach(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, &a);
    f_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, blit_fbo_);
    Attachment r;
    r.name = g->resolved;
    attach(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, &r);
    enable(GL_SCISSOR_TEST, sh_.scissor, false);
    f_.BlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    f_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, draw_fbo_);
    return g->resolved;
}

void GlBackend::read_surface(Surface& s)
{
    const SurfaceDesc& d = s.desc();
    if (format_info(d.format).depth || format_info(d.format).compressed) return;
    GLuint name = resolve(s);
    if (!name) return;
    Attachment a;
    attachment(s, a);
    if (a.multisample) {
        a = Attachment{};
        a.name = name;
    }
    f_.BindFramebuffer(GL_READ_FRAMEBUFFER, read_fbo_);
    attach(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, &a);
    f_.ReadBuffer(GL_COLOR_ATTACHMENT0);
    std::vector<uint32_t> px(size_t(d.width) * d.height);
    f_.PixelStorei(GL_PACK_ALIGNMENT, 4);
    f_.ReadPixels(0, 0, GLsizei(d.width), GLsizei(d.height), GL_BGRA, GL_UNSIGNED_BYTE, px.data());
    uint32_t bpp = format_info(d.format).bytes_per_pixel;
    uint8_t* bits = s.bits();
    for (uint32_t y = 0; y < d.height; ++y)
        for (uint32_t x = 0; x < d.width; ++x)
            encode_pixel(d.format, px[size_t(y) * d.width + x], bits + size_t(y) * s.pitch() + size_t(x) * bpp);
}

Result GlBackend::present(Device& d)
{
    Surface* bb = nullptr;
    if (failed(d.get_back_buffer(0, 0, &bb))) return err_invalid_call;
    GLuint image = resolve(*bb);
    bb->release();
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    f_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    enable(GL_DEPTH_TEST, sh_.depth_test, false);
    enable(GL_BLEND, sh_.blend, false);
    enable(GL_CULL_FACE, sh_.cull, false);
    enable(GL_SCISSOR_TEST, sh_.scissor, false);
    enable(GL_STENCIL_TEST, sh_.stencil, false);
    set_color_mask(true, true, true, true);
    if (sh_.polygon_mode != GL_FILL) {
        f_.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        sh_.polygon_mode = GL_FILL;
    }
    f_.Viewport(0, 0, w, h);
    sh_.viewport = Viewport{~0u, ~0u, 0, 0, -1, -1};
    use_program(present_program_);
    f_.ActiveTexture(GL_TEXTURE0);
    f_.BindTexture(GL_TEXTURE_2D, image);
    f_.BindSampler(0, present_sampler_);
    f_.ActiveTexture(GL_TEXTURE1);
    f_.BindTexture(GL_TEXTURE_2D, ramp_tex_);
    f_.BindSampler(1, present_sampler_);
    sh_.tex[0] = image;
    sh_.tex_target[0] = GL_TEXTURE_2D;
    sh_.tex[1] = ramp_tex_;
    sh_.tex_target[1] = GL_TEXTURE_2D;
    sh_.sampler[0] = sh_.sampler[1] = present_sampler_;
    f_.BindVertexArray(empty_vao_);
    f_.DrawArrays(GL_TRIANGLES, 0, 3);
    if (d.cursor_visible() && cursor_tex_) {
        // The cursor goes over the frame in the window, so screenshots never show it.
        float bw = float(std::max(1u, d.present_params().back_buffer_width));
        float bh = float(std::max(1u, d.present_params().back_buffer_height));
        float rect[4] = {float(d.cursor_x() - int32_t(d.cursor_hot_x())) / bw, float(d.cursor_y() - int32_t(d.cursor_hot_y())) / bh,
                         float(cursor_w_) / bw, float(cursor_h_) / bh};
        use_program(cursor_program_);
        f_.Uniform4f(cursor_rect_, rect[0], rect[1], rect[2], rect[3]);
        f_.ActiveTexture(GL_TEXTURE0);
        f_.BindTexture(GL_TEXTURE_2D, cursor_tex_);
        sh_.tex[0] = cursor_tex_;
        enable(GL_BLEND, sh_.blend, true);
        f_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO);
        f_.BlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
        sh_.bsrc = sh_.bdst = sh_.basrc = sh_.badst = sh_.beq = sh_.baeq = 0;
        f_.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    f_.BindVertexArray(vao_);
    if (d.capture_presented) {
        std::vector<Color> rows(size_t(w) * size_t(h));
        f_.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        f_.ReadBuffer(GL_BACK);
        f_.PixelStorei(GL_PACK_ALIGNMENT, 4);
        f_.ReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
        // The window's rows run bottom-up.
        d.presented.resize(rows.size());
        for (int y = 0; y < h; ++y)
            std::memcpy(&d.presented[size_t(y) * size_t(w)], &rows[size_t(h - 1 - y) * size_t(w)], size_t(w) * 4);
    }
    SDL_GL_SwapWindow(window_);
    f_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, draw_fbo_);
    return ok;
}

void GlBackend::set_gamma(const GammaRamp& ramp)
{
    std::vector<uint16_t> rgb(256 * 3);
    for (int i = 0; i < 256; ++i) {
        rgb[size_t(i) * 3] = ramp.red[i];
        rgb[size_t(i) * 3 + 1] = ramp.green[i];
        rgb[size_t(i) * 3 + 2] = ramp.blue[i];
    }
    f_.ActiveTexture(GL_TEXTURE1);
    f_.BindTexture(GL_TEXTURE_2D, ramp_tex_);
    sh_.tex[1] = ramp_tex_;
    sh_.tex_target[1] = GL_TEXTURE_2D;
    f_.PixelStorei(GL_UNPACK_ALIGNMENT, 2);
    f_.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 256, 1, GL_RGB, GL_UNSIGNED_SHORT, rgb.data());
    f_.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

void GlBackend::set_cursor(const std::vector<Color>& px, uint32_t w, uint32_t h)
{
    if (!cursor_tex_) f_.GenTextures(1, &cursor_tex_);
    f_.ActiveTexture(GL_TEXTURE0);
    f_.BindTexture(GL_TEXTURE_2D, cursor_tex_);
    sh_.tex[0] = cursor_tex_;
    sh_.tex_target[0] = GL_TEXTURE_2D;
    f_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    f_.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    f_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(w), GLsizei(h), 0, GL_BGRA, GL_UNSIGNED_BYTE, px.data());
    cursor_w_ = w;
    cursor_h_ = h;
}

void GlBackend::enable(GLenum cap, int& cached, bool on)
{
    if (cached == int(on)) return;
    cached = on;
    if (on) f_.Enable(cap);
    else f_.Disable(cap);
}

void GlBackend::set_viewport(const Viewport& v)
{
    if (std::memcmp(&v, &sh_.viewport, sizeof v) == 0) return;
    sh_.viewport = v;
    f_.Viewport(GLint(v.x), GLint(v.y), GLsizei(v.width), GLsizei(v.height));
    f_.DepthRange(v.min_z, v.max_z);
}

void GlBackend::set_scissor(bool on, const Rect& r)
{
    enable(GL_SCISSOR_TEST, sh_.scissor, on);
    if (on && std::memcmp(&r, &sh_.scissor_rect, sizeof r) != 0) {
        sh_.scissor_rect = r;
        f_.Scissor(r.left, r.top, std::max(0, r.right - r.left), std::max(0, r.bottom - r.top));
    }
}

void GlBackend::set_color_mask(bool r, bool g, bool b, bool a)
{
    GLboolean m[4] = {GLboolean(r), GLboolean(g), GLboolean(b), GLboolean(a)};
    if (std::memcmp(m, sh_.mask, 4) == 0) return;
    std::memcpy(sh_.mask, m, 4);
    f_.ColorMask(m[0], m[1], m[2], m[3]);
}

void GlBackend::set_depth_mask(bool on)
{
    if (sh_.depth_mask == int(on)) return;
    sh_.depth_mask = on;
    f_.DepthMask(GLboolean(on));
}

void GlBackend::use_program(GLuint p)
{
    if (sh_.program == p) return;
    sh_.program = p;
    f_.UseProgram(p);
}

void GlBackend::clear(Device& d, uint32_t count, const Rect* rects, uint32_t flags, Color c, float z, uint32_t stencil)
{
    bind_targets(d);
    Surface* rt = d.current_render_target();
    bool rt_alpha = rt && gl_format(rt->desc().format).alpha;
    GLbitfield bits = 0;
    if ((flags & clear::target) && rt) {
        float col[4];
        color_floats(rt_alpha ? c : (c | 0xFF000000u), col);
        f_.ClearColor(col[0], col[1], col[2], col[3]);
        set_color_mask(true, true, true, true);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & clear::zbuffer) {
        f_.ClearDepth(std::clamp(z, 0.0f, 1.0f));
        set_depth_mask(true);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & clear::stencil) {
        f_.ClearStencil(GLint(stencil & 0xFF));
        f_.StencilMaskSeparate(GL_FRONT_AND_BACK, 0xFF);
        sh_.stencil_valid = false;
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    if (!bits) return;
    // Clears cover the viewport, cut by the rectangles when given.
    const Viewport& v = d.state().viewport;
    Rect vr{int32_t(v.x), int32_t(v.y), int32_t(v.x + v.width), int32_t(v.y + v.height)};
    if (count == 0) {
        set_scissor(true, vr);
        f_.Clear(bits);
    }
    for (uint32_t i = 0; i < count; ++i) {
        Rect r{std::max(rects[i].left, vr.left), std::max(rects[i].top, vr.top), std::min(rects[i].right, vr.right),
               std::min(rects[i].bottom, vr.bottom)};
        if (r.left >= r.right || r.top >= r.bottom) continue;
        set_scissor(true, r);
        f_.Clear(bits);
    }
}

bool GlBackend::color_fill(Device& d, Surface& s, const Rect& r, Color c)
{
    Attachment a;
    if (!attachment(s, a) || a.depth) return false;
    f_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, blit_fbo_);
    attach(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, &a);
    float col[4];
    color_floats(c, col);
    f_.ClearColor(col[0], col[1], col[2], col[3]);
    set_color_mask(true, true, true, true);
    set_scissor(true, r);
    f_.Clear(GL_COLOR_BUFFER_BIT);
    attach(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, nullptr);
    bind_targets(d);
    return true;
}

bool GlBackend::stretch_rect(Device& d, Surface& src, const Rect& sr, Surface& dst, const Rect& dr, uint32_t filter)
{
    Attachment sa, da;
    if (!attachment(src, sa) || !attachment(dst, da)) return false;
    if (sa.multisample) {
        GLuint name = resolve(src);
        sa = Attachment{};
        sa.name = name;
    }
    bool depth = sa.depth;
    f_.BindFramebuffer(GL_READ_FRAMEBUFFER, read_fbo_);
    f_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, blit_fbo_);
    GLenum point = depth ? GL_DEPTH_STENCIL_ATTACHMENT : GL_COLOR_ATTACHMENT0;
    attach(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, nullptr);
    attach(GL_READ_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, nullptr);
    attach(GL_READ_FRAMEBUFFER, point, &sa);
    attach(GL_DRAW_FRAMEBUFFER, point, &da);
    enable(GL_SCISSOR_TEST, sh_.scissor, false);
    if (!depth) set_color_mask(true, true, true, true);
    else set_depth_mask(true);
    bool same = sr.right - sr.left == dr.right - dr.left && sr.bottom - sr.top == dr.bottom - dr.top;
    GLenum filt = (!depth && !same && filter == texf::linear) ? GL_LINEAR : GL_NEAREST;
    f_.BlitFramebuffer(sr.left, sr.top, sr.right, sr.bottom, dr.left, dr.top, dr.right, dr.bottom,
                       depth ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : GL_COLOR_BUFFER_BIT, filt);
    attach(GL_DRAW_FRAMEBUFFER, point, nullptr);
    attach(GL_READ_FRAMEBUFFER, point, nullptr);
    bind_targets(d);
    return true;
}

GLuint GlBackend::compile(GLenum type, const std::string& src, std::string& log)
{
    GLuint s = f_.CreateShader(type);
    const char* text = src.c_str();
    f_.ShaderSource(s, 1, &text, nullptr);
    f_.CompileShader(s);
    GLint okay = 0;
    f_.GetShaderiv(s, GL_COMPILE_STATUS, &okay);
    if (!okay) {
        char buf[4096] = {};
        f_.GetShaderInfoLog(s, sizeof buf - 1, nullptr, buf);
        log += buf;
    }
    return s;
}

GlProgram* GlBackend::program_for(const std::string& key, const std::string& vs_text, const std::string& fs_text)
{
    auto it = programs_.find(key);
    if (it != programs_.end()) return it->second.name ? &it->second : nullptr;
    GlProgram& p = programs_[key];
    std::string log;
    GLuint vs = compile(GL_VERTEX_SHADER, vs_text, log), fs = compile(GL_FRAGMENT_SHADER, fs_text, log);
    GLuint prog = f_.CreateProgram();
    f_.AttachShader(prog, vs);
    f_.AttachShader(prog, fs);
    f_.LinkProgram(prog);
    f_.DeleteShader(vs);
    f_.DeleteShader(fs);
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
    use_program(prog);
    for (int i = 0; i < int(max_stages); ++i) {
        GLint loc = f_.GetUniformLocation(prog, ("u_t" + std::to_string(i)).c_str());
        if (loc >= 0) f_.Uniform1i(loc, i);
    }
    auto L = [&](const char* n) { return f_.GetUniformLocation(prog, n); };
    Uniforms& u = p.u;
    u.wvp = L("u_wvp"); u.wv = L("u_wv"); u.nmat = L("u_nmat"); u.texm = L("u_texm"); u.vp = L("u_vp");
    u.halfpixel = L("u_halfpixel"); u.point = L("u_point"); u.pscale = L("u_pscale"); u.fogp_v = L("u_fogp");
    u.lpos = L("u_lpos"); u.ldir = L("u_ldir"); u.ldiff = L("u_ldiff"); u.lspec = L("u_lspec"); u.lamb = L("u_lamb");
    u.latt = L("u_latt"); u.lspot = L("u_lspot"); u.mdiff = L("u_mdiff"); u.mamb = L("u_mamb"); u.mspec = L("u_mspec");
    u.memis = L("u_memis"); u.mpower = L("u_mpower"); u.gamb = L("u_gamb"); u.tfactor = L("u_tfactor");
    u.bump = L("u_bump"); u.stage_const = L("u_stage_const"); u.fogcolor = L("u_fogcolor"); u.alpharef = L("u_alpharef");
    u.vc = L("vc"); u.pc = L("pc");
    return &p;
}

// kind: 1 float, 2 vec2, 4 vec4 array, 9 mat3, 16 mat4 array
void GlBackend::set_uniform(GlProgram& p, GLint loc, const float* v, size_t n, int kind)
{
    if (loc < 0) return;
    std::vector<float>& last = p.last[loc];
    if (last.size() == n && std::memcmp(last.data(), v, n * sizeof(float)) == 0) return;
    last.assign(v, v + n);
    switch (kind) {
    case 1: f_.Uniform1f(loc, v[0]); break;
    case 2: f_.Uniform2f(loc, v[0], v[1]); break;
    case 4: f_.Uniform4fv(loc, GLsizei(n / 4), v); break;
    case 9: f_.UniformMatrix3fv(loc, 1, GL_FALSE, v); break;
    case 16: f_.UniformMatrix4fv(loc, GLsizei(n / 16), GL_FALSE, v); break;
    default: break;
    }
}

GLuint GlBackend::sampler_for(const uint32_t* s)
{
    std::vector<uint32_t> key(s, s + samp::count);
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
    bool min_lin = s[samp::min_filter] >= texf::linear, mag_lin = s[samp::mag_filter] >= texf::linear;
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
    f_.SamplerParameterf(name, GL_TEXTURE_LOD_BIAS, bits_float(s[samp::mip_lod_bias]));
    f_.SamplerParameterf(name, GL_TEXTURE_MIN_LOD, float(s[samp::max_mip_level]));
    if (f_.anisotropy) {
        bool aniso = s[samp::min_filter] == texf::anisotropic || s[samp::mag_filter] == texf::anisotropic;
        float a = aniso ? float(std::clamp<uint32_t>(s[samp::max_anisotropy], 1, 16)) : 1.0f;
        f_.SamplerParameterf(name, GL_TEXTURE_MAX_ANISOTROPY, a);
    }
    samplers_[key] = name;
    return name;
}

void GlBackend::apply_render_state(const DeviceState& s, Surface* rt, bool have_depth)
{
    const uint32_t* r = s.render;
    enable(GL_DEPTH_TEST, sh_.depth_test, r[rs::zenable] != 0 && have_depth);
    GLenum df = gl_compare(r[rs::zfunc]);
    if (df != sh_.depth_func) {
        sh_.depth_func = df;
        f_.DepthFunc(df);
    }
    set_depth_mask(r[rs::zwrite_enable] != 0);

    bool blend_on = r[rs::alpha_blend_enable] != 0;
    enable(GL_BLEND, sh_.blend, blend_on);
    if (blend_on) {
        auto pair = [](uint32_t src, uint32_t dst, GLenum& s_, GLenum& d_) {
            if (src == blend::both_src_alpha) { s_ = GL_SRC_ALPHA; d_ = GL_ONE_MINUS_SRC_ALPHA; }
            else if (src == blend::both_inv_src_alpha) { s_ = GL_ONE_MINUS_SRC_ALPHA; d_ = GL_SRC_ALPHA; }
            else { s_ = gl_blend(src); d_ = gl_blend(dst); }
        };
        GLenum bs, bd, as, ad;
        pair(r[rs::src_blend], r[rs::dest_blend], bs, bd);
        GLenum eq = gl_blend_op(r[rs::blend_op]), aeq = eq;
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
        bool two = r[rs::two_sided_stencil_mode] != 0;
        uint32_t key[12] = {r[rs::stencil_func], r[rs::stencil_ref], r[rs::stencil_mask], r[rs::stencil_write_mask],
                            r[rs::stencil_fail], r[rs::stencil_zfail], r[rs::stencil_pass],
                            two ? r[rs::ccw_stencil_func] : r[rs::stencil_func],
                            two ? r[rs::ccw_stencil_fail] : r[rs::stencil_fail],
                            two ? r[rs::ccw_stencil_zfail] : r[rs::stencil_zfail],
                            two ? r[rs::ccw_stencil_pass] : r[rs::stencil_pass], 0};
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
    bool rt_alpha = rt && gl_format(rt->desc().format).alpha;
    set_color_mask(w & 4, w & 2, w & 1, (w & 8) && rt_alpha);

    set_scissor(r[rs::scissor_test_enable] != 0, s.scissor);
    set_viewport(s.viewport);

    float bias = bits_float(r[rs::depth_bias]), slope = bits_float(r[rs::slope_scale_depth_bias]);
    bool off = bias != 0.0f || slope != 0.0f;
    if (sh_.offset != int(off)) {
        sh_.offset = off;
        if (off) { f_.Enable(GL_POLYGON_OFFSET_FILL); f_.Enable(GL_POLYGON_OFFSET_LINE); f_.Enable(GL_POLYGON_OFFSET_POINT); }
        else { f_.Disable(GL_POLYGON_OFFSET_FILL); f_.Disable(GL_POLYGON_OFFSET_LINE); f_.Disable(GL_POLYGON_OFFSET_POINT); }
    }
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
    const DeviceState& s = d.state();
    bind_targets(d);
    Surface* rt = d.current_render_target();
    if (!rt) return;

    // Vertex layout.
    const std::vector<VertexElement>* elements;
    if (s.decl) {
        elements = &s.decl->elements();
    } else {
        auto it = fvf_layouts_.find(s.fvf);
        if (it == fvf_layouts_.end()) it = fvf_layouts_.emplace(s.fvf, fvf_elements(s.fvf)).first;
        elements = &it->second;
    }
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
        if (!t || !t->backend) continue;
        kinds[i] = t->resource_type() == rtype::cube_texture ? tex_cube
                 : t->resource_type() == rtype::volume_texture ? tex_3d : tex_2d;
        signed_bump[i] = t->format() == fmt::v8u8;
    }
    uint32_t stages = s.pixel_shader ? 0 : active_stages(s);
    FfVertexKey vk;
    make_vertex_key(s, in, stages, c.primitive_type, vk);
    FfPixelKey pk;
    make_pixel_key(s, kinds, signed_bump, vk, c.primitive_type, pk);
    key_.clear();
    uint64_t vs_serial = s.vertex_shader ? s.vertex_shader->serial : 0, ps_serial = s.pixel_shader ? s.pixel_shader->serial : 0;
    key_.append(reinterpret_cast<const char*>(&vs_serial), sizeof vs_serial);
    key_.append(reinterpret_cast<const char*>(&ps_serial), sizeof ps_serial);
    if (s.vertex_shader) {
        uint8_t vflags[4] = {vk.flat, vk.table_fog, vk.wfog, vk.vertex_fog};
        key_.append(reinterpret_cast<const char*>(vflags), sizeof vflags);
    } else {
        key_.append(reinterpret_cast<const char*>(&vk), sizeof vk);
    }
    key_.append(reinterpret_cast<const char*>(&pk), sizeof pk);
    GlProgram* prog = nullptr;
    auto found = programs_.find(key_);
    if (found != programs_.end()) {
        prog = found->second.name ? &found->second : nullptr;
    } else {
        std::string vs = s.vertex_shader ? vertex_program_wrap(s.vertex_shader->text().glsl, vk.flat, pk.fog_mode,
                                                               vk.table_fog, vk.wfog, vk.vertex_fog)
                                         : vertex_program_glsl(vk);
        std::string fs = s.pixel_shader ? pixel_program_wrap(s.pixel_shader->text().glsl, pk) : pixel_program_glsl(pk);
        prog = program_for(key_, vs, fs);
    }
    if (!prog) return;
    use_program(prog->name);

    // Uniforms.
    const Uniforms& u = prog->u;
    const Viewport& vp = s.viewport;
    float half[2] = {1.0f / float(vp.width), 1.0f / float(vp.height)};
    set_uniform(*prog, u.halfpixel, half, 2, 2);
    float vpv[4] = {float(vp.x), float(vp.y), float(vp.width), float(vp.height)};
    set_uniform(*prog, u.vp, vpv, 4, 4);
    const uint32_t* r = s.render;
    float fogp[4] = {bits_float(r[rs::fog_start]), bits_float(r[rs::fog_end]), bits_float(r[rs::fog_density]), 0};
    set_uniform(*prog, u.fogp_v, fogp, 4, 4);
    if (u.wvp >= 0 || u.wv >= 0 || u.nmat >= 0) {
        Matrix wv = multiply(s.world, s.view);
        Matrix wvp = multiply(wv, s.projection);
        set_uniform(*prog, u.wvp, &wvp.m[0][0], 16, 16);
        set_uniform(*prog, u.wv, &wv.m[0][0], 16, 16);
        if (u.nmat >= 0) {
            Matrix n = inverse_transpose3(wv);
            float m3[9] = {n.m[0][0], n.m[0][1], n.m[0][2], n.m[1][0], n.m[1][1], n.m[1][2], n.m[2][0], n.m[2][1], n.m[2][2]};
            set_uniform(*prog, u.nmat, m3, 9, 9);
        }
    }
    if (u.texm >= 0) set_uniform(*prog, u.texm, &s.texture[0].m[0][0], 16 * max_stages, 16);
    if (u.point >= 0) {
        float pmax = std::min(bits_float(r[rs::point_size_max]), d.caps().max_point_size);
        float pt_[4] = {bits_float(r[rs::point_size]), bits_float(r[rs::point_size_min]), pmax, 0};
        set_uniform(*prog, u.point, pt_, 4, 4);
        float ps_[4] = {bits_float(r[rs::point_scale_a]), bits_float(r[rs::point_scale_b]), bits_float(r[rs::point_scale_c]),
                        float(vp.height)};
        set_uniform(*prog, u.pscale, ps_, 4, 4);
    }
    if (u.mdiff >= 0 || u.gamb >= 0) {
        const Material& m = s.material;
        set_uniform(*prog, u.mdiff, &m.diffuse.r, 4, 4);
        set_uniform(*prog, u.mamb, &m.ambient.r, 4, 4);
        set_uniform(*prog, u.mspec, &m.specular.r, 4, 4);
        set_uniform(*prog, u.memis, &m.emissive.r, 4, 4);
        set_uniform(*prog, u.mpower, &m.power, 1, 1);
        float ga[4];
        color_floats(r[rs::ambient], ga);
        set_uniform(*prog, u.gamb, ga, 4, 4);
    }
    if (u.lpos >= 0 || u.ldiff >= 0) {
        float lpos[32] = {}, ldir[32] = {}, ldiff[32] = {}, lspec[32] = {}, lamb[32] = {}, latt[32] = {}, lspot[32] = {};
        int n = 0;
        for (const auto& [index, slot] : s.lights) {
            if (!slot.enabled || n >= int(max_lights)) continue;
            const Light& l = slot.light;
            const float (*v)[4] = s.view.m;
            float px = l.position.x, py = l.position.y, pz = l.position.z;
            lpos[n * 4 + 0] = px * v[0][0] + py * v[1][0] + pz * v[2][0] + v[3][0];
            lpos[n * 4 + 1] = px * v[0][1] + py * v[1][1] + pz * v[2][1] + v[3][1];
            lpos[n * 4 + 2] = px * v[0][2] + py * v[1][2] + pz * v[2][2] + v[3][2];
            lpos[n * 4 + 3] = float(l.type);
            float dx = l.direction.x, dy = l.direction.y, dz = l.direction.z;
            float ex = dx * v[0][0] + dy * v[1][0] + dz * v[2][0];
            float ey = dx * v[0][1] + dy * v[1][1] + dz * v[2][1];
            float ez = dx * v[0][2] + dy * v[1][2] + dz * v[2][2];
            float len = std::sqrt(ex * ex + ey * ey + ez * ez);
            if (len > 0) { ex /= len; ey /= len; ez /= len; }
            ldir[n * 4 + 0] = ex; ldir[n * 4 + 1] = ey; ldir[n * 4 + 2] = ez; ldir[n * 4 + 3] = l.range;
            std::memcpy(&ldiff[n * 4], &l.diffuse, 16);
            std::memcpy(&lspec[n * 4], &l.specular, 16);
            std::memcpy(&lamb[n * 4], &l.ambient, 16);
            latt[n * 4 + 0] = l.attenuation0; latt[n * 4 + 1] = l.attenuation1; latt[n * 4 + 2] = l.attenuation2;
            latt[n * 4 + 3] = l.falloff;
            lspot[n * 4 + 0] = std::cos(l.theta * 0.5f);
            lspot[n * 4 + 1] = std::cos(l.phi * 0.5f);
            ++n;
        }
        set_uniform(*prog, u.lpos, lpos, 32, 4);
        set_uniform(*prog, u.ldir, ldir, 32, 4);
        set_uniform(*prog, u.ldiff, ldiff, 32, 4);
        set_uniform(*prog, u.lspec, lspec, 32, 4);
        set_uniform(*prog, u.lamb, lamb, 32, 4);
        set_uniform(*prog, u.latt, latt, 32, 4);
        set_uniform(*prog, u.lspot, lspot, 32, 4);
    }
    if (u.tfactor >= 0) {
        float tf[4];
        color_floats(r[rs::texture_factor], tf);
        set_uniform(*prog, u.tfactor, tf, 4, 4);
    }
    if (u.bump >= 0) {
        float b[32];
        for (uint32_t i = 0; i < 8; ++i)
            for (uint32_t j = 0; j < 4; ++j) b[i * 4 + j] = bits_float(s.stage[i][tss::bump_env_mat00 + j]);
        set_uniform(*prog, u.bump, b, 32, 4);
    }
    if (u.stage_const >= 0) {
        float sc[32];
        for (uint32_t i = 0; i < 8; ++i) color_floats(s.stage[i][tss::constant], &sc[i * 4]);
        set_uniform(*prog, u.stage_const, sc, 32, 4);
    }
    if (u.fogcolor >= 0) {
        float fc[4];
        color_floats(r[rs::fog_color], fc);
        set_uniform(*prog, u.fogcolor, fc, 4, 4);
    }
    if (u.alpharef >= 0) {
        float ref = float(r[rs::alpha_ref] & 0xFF);
        set_uniform(*prog, u.alpharef, &ref, 1, 1);
    }
    if (u.vc >= 0) set_uniform(*prog, u.vc, &s.vs_const[0][0], 4 * vs_const_count, 4);
    if (u.pc >= 0) set_uniform(*prog, u.pc, &s.ps_const[0][0], 4 * ps_const_count, 4);

    // Fixed GL state, textures and samplers.
    apply_render_state(s, rt, d.current_depth_stencil() != nullptr);
    uint32_t units = s.pixel_shader ? max_stages : stages;
    for (uint32_t i = 0; i < units; ++i) {
        BaseTexture* t = s.textures[i];
        auto* g = t ? static_cast<GlTexture*>(t->backend.get()) : nullptr;
        if (!g) continue;
        if (sh_.tex[i] != g->name || sh_.tex_target[i] != g->target) {
            f_.ActiveTexture(GL_TEXTURE0 + i);
            f_.BindTexture(g->target, g->name);
            sh_.tex[i] = g->name;
            sh_.tex_target[i] = g->target;
        }
        GLuint smp = sampler_for(s.sampler[i]);
        if (sh_.sampler[i] != smp) {
            f_.BindSampler(i, smp);
            sh_.sampler[i] = smp;
        }
    }

    // Vertex attributes.
    uint32_t mask = 0;
    GLuint bound = ~0u;
    for (const VertexElement& e : *elements) {
        int loc = attribute_location(e.usage, e.usage_index);
        if (loc < 0 || (mask & (1u << loc))) continue;
        GLuint buf;
        size_t base;
        GLsizei stride;
        if (c.user_vertices) {
            if (e.stream != 0) continue;
            buf = user_vbo_;
            base = 0;
            stride = GLsizei(c.user_stride);
        } else {
            const StreamSource& st = s.streams[e.stream];
            auto* gb = st.buffer ? static_cast<GlBuffer*>(st.buffer->backend.get()) : nullptr;
            if (!gb) continue;
            buf = gb->name;
            base = st.offset;
            stride = GLsizei(st.stride);
        }
        if (buf != bound) {
            f_.BindBuffer(GL_ARRAY_BUFFER, buf);
            if (buf == user_vbo_ && bound == ~0u)
                f_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(c.user_vertex_bytes), c.user_vertices, GL_STREAM_DRAW);
            bound = buf;
        }
        const void* ptr = reinterpret_cast<const void*>(base + e.offset);
        switch (e.type) {
        case decltype_::float1: case decltype_::float2: case decltype_::float3: case decltype_::float4:
            f_.VertexAttribPointer(GLuint(loc), element_components(e.type), GL_FLOAT, GL_FALSE, stride, ptr); break;
        case decltype_::color: f_.VertexAttribPointer(GLuint(loc), GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, ptr); break;
        case decltype_::ubyte4: f_.VertexAttribPointer(GLuint(loc), 4, GL_UNSIGNED_BYTE, GL_FALSE, stride, ptr); break;
        case decltype_::ubyte4n: f_.VertexAttribPointer(GLuint(loc), 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, ptr); break;
        case decltype_::short2: f_.VertexAttribPointer(GLuint(loc), 2, GL_SHORT, GL_FALSE, stride, ptr); break;
        case decltype_::short4: f_.VertexAttribPointer(GLuint(loc), 4, GL_SHORT, GL_FALSE, stride, ptr); break;
        case decltype_::short2n: f_.VertexAttribPointer(GLuint(loc), 2, GL_SHORT, GL_TRUE, stride, ptr); break;
        case decltype_::short4n: f_.VertexAttribPointer(GLuint(loc), 4, GL_SHORT, GL_TRUE, stride, ptr); break;
        case decltype_::ushort2n: f_.VertexAttribPointer(GLuint(loc), 2, GL_UNSIGNED_SHORT, GL_TRUE, stride, ptr); break;
        case decltype_::ushort4n: f_.VertexAttribPointer(GLuint(loc), 4, GL_UNSIGNED_SHORT, GL_TRUE, stride, ptr); break;
        default: continue;
        }
        mask |= 1u << loc;
    }
    for (uint32_t loc = 0; loc < 16; ++loc) {
        bool want = mask & (1u << loc), have = sh_.attrib_mask & (1u << loc);
        if (want && !have) f_.EnableVertexAttribArray(loc);
        if (!want && have) f_.DisableVertexAttribArray(loc);
        if (!want) {
            // Absent inputs read as the original platform's defaults.
            if (loc == 5) f_.VertexAttrib4f(loc, 1, 1, 1, 1);
            else if (loc == 6) f_.VertexAttrib4f(loc, 0, 0, 0, 0);
            else f_.VertexAttrib4f(loc, 0, 0, 0, 1);
        }
    }
    sh_.attrib_mask = mask;

    GLenum mode = gl_primitive(c.primitive_type);
    if (!c.indexed) {
        f_.DrawArrays(mode, c.user_vertices ? 0 : GLint(c.start), GLsizei(c.element_count));
    } else if (c.user_indices) {
        f_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, user_ibo_);
        f_.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(c.element_count * 2), c.user_indices, GL_STREAM_DRAW);
        f_.DrawElementsBaseVertex(mode, GLsizei(c.element_count), GL_UNSIGNED_SHORT, nullptr, 0);
    } else {
        auto* gi = static_cast<GlBuffer*>(s.indices->backend.get());
        if (!gi) return;
        f_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, gi->name);
        f_.DrawElementsBaseVertex(mode, GLsizei(c.element_count), GL_UNSIGNED_SHORT,
                                  reinterpret_cast<const void*>(uintptr_t(c.start) * 2), c.base_vertex);
    }
}

}  // namespace

std::unique_ptr<Backend> make_gl_backend() { return std::make_unique<GlBackend>(); }

}  // namespace gpu
