// The OpenGL 4.1 core back end. Every target is a framebuffer object whose
// row 0 is the image's top row, as on the original platform, so rendered
// textures sample upright and read-back rows come top-down; presentation
// turns the back buffer over into the window (applying the gamma ramp).

#include "host/gpu/gl_backend.h"

#include "host/win/video.h"


#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "host/gpu/formats.h"

namespace gpu {

namespace glb {


// Says how a pixel format is stored and fed to GL: storage format, the order and type of the CPU
// bytes, and a swizzle that makes a shader read the channels the format promises. A format that
// leaves the switch at its default is flagged decode, and upload_surface then converts its pixels
// on the CPU.
GlFormat gl_format(uint32_t f)
{
    GlFormat g;
    // The unused top byte or bits still reach the texture, so the swizzle replaces them with 1
    // when sampled; alpha = false also tells clear() to write opaque alpha.
    auto no_alpha = [&] { g.swizzle[3] = GL_ONE; g.alpha = false; };
    switch (f) {
    case fmt::a8r8g8b8: break;
    case fmt::x8r8g8b8: no_alpha(); break;
    case fmt::a8b8g8r8: g.format = GL_RGBA; break;
    case fmt::x8b8g8r8: g.format = GL_RGBA; no_alpha(); break;
    case fmt::r8g8b8: g.internal = GL_RGB8; g.format = GL_BGR; g.alpha = false; break;
    case fmt::r5g6b5: g.internal = GL_RGB565; g.format = GL_RGB; g.type = GL_UNSIGNED_SHORT_5_6_5; g.alpha = false; break;
    // With the _REV types the first component sits in the lowest bits, so BGRA order puts blue
    // lowest and alpha in the top bit, matching the 16-bit word as it lies in memory.
    case fmt::a1r5g5b5: g.internal = GL_RGB5_A1; g.type = GL_UNSIGNED_SHORT_1_5_5_5_REV; break;
    case fmt::x1r5g5b5: g.internal = GL_RGB5_A1; g.type = GL_UNSIGNED_SHORT_1_5_5_5_REV; no_alpha(); break;
    case fmt::a4r4g4b4: g.internal = GL_RGBA4; g.type = GL_UNSIGNED_SHORT_4_4_4_4_REV; break;
    case fmt::x4r4g4b4: g.internal = GL_RGBA4; g.type = GL_UNSIGNED_SHORT_4_4_4_4_REV; no_alpha(); break;
    // One stored channel plays the part of alpha: red, green and blue sample as 0, and alpha comes
    // from the texture's red channel.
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
    // Signed bytes: 127 samples as 1.0 and -127 as -1.0. The two channels the format lacks read as
    // 1.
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


namespace {

// One triangle larger than the screen, built without a vertex buffer. Vertices 0, 1 and 2 get uv
// (0,0), (2,0) and (0,2), so positions (-1,-1), (3,-1) and (-1,3); the part inside the window has
// uv from 0 to 1.
const char* present_vs =
    "#version 410 core\nout vec2 uv;\n"
    "void main() { vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)); uv = p;"
    " gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0); }\n";
// The image has its top row at v = 0 while the window's v = 0 is its bottom, hence 1.0 - uv.y.
// Each channel is then rounded to a level and looked up in the ramp: 0.5 * 255 + 0.5 = 128, so
// texel 128 is fetched.
const char* present_fs =
    "#version 410 core\nin vec2 uv;\nuniform sampler2D image;\nuniform sampler2D ramp;\n"
    "layout(location = 0) out vec4 o;\n"
    "void main() { vec4 c = texture(image, vec2(uv.x, 1.0 - uv.y));"
    " ivec3 i = ivec3(clamp(c.rgb, 0.0, 1.0) * 255.0 + 0.5);"
    " o = vec4(texelFetch(ramp, ivec2(i.r, 0), 0).r, texelFetch(ramp, ivec2(i.g, 0), 0).g,"
    " texelFetch(ramp, ivec2(i.b, 0), 0).b, 1.0); }\n";

const char* present_plain_fs =
    "#version 410 core\nin vec2 uv;\nuniform sampler2D image;\nlayout(location = 0) out vec4 o;\n"
    "void main() { o = vec4(texture(image, vec2(uv.x, 1.0 - uv.y)).rgb, 1.0); }\n";
const char* stretch_fs =
    "#version 410 core\nuniform sampler2D image;\nuniform vec4 map;\nlayout(location = 0) out vec4 o;\n"
    "void main() { o = texture(image, gl_FragCoord.xy * map.xy + map.zw); }\n";

// A four-vertex strip with corners (0,0), (1,0), (0,1) and (1,1). rect is left, top, width and
// height as fractions of the frame measured from the top left; 1.0 - q.y * 2.0 puts top = 0 at the
// window's upper edge, so uv needs no turning over.
const char* cursor_vs =
    "#version 410 core\nout vec2 uv;\nuniform vec4 rect;\n"
    "void main() { vec2 p = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1)); uv = p;"
    " vec2 q = rect.xy + p * rect.zw; gl_Position = vec4(q.x * 2.0 - 1.0, 1.0 - q.y * 2.0, 0.0, 1.0); }\n";
const char* cursor_fs =
    "#version 410 core\nin vec2 uv;\nuniform sampler2D image;\nlayout(location = 0) out vec4 o;\n"
    "void main() { o = texture(image, uv); }\n";

}  // namespace

GlBackend::~GlBackend()
{
    // With no context nothing was created on the GL side, and the entry points in f_ were not
    // loaded either.
    if (!context_) return;
    for (auto& [k, p] : programs_) f_.DeleteProgram(p.name);
    for (auto& [k, s] : samplers_) f_.DeleteSamplers(1, &s);
    GLuint fbos[3] = {draw_fbo_, read_fbo_, blit_fbo_};
    f_.DeleteFramebuffers(3, fbos);
    GLuint bufs[2] = {user_vbo_, user_ibo_};
    f_.DeleteBuffers(2, bufs);
    GLuint vaos[2] = {vao_, empty_vao_};
    f_.DeleteVertexArrays(2, vaos);
    // GL ignores the name 0 in these delete calls, so objects that were not made need no test.
    f_.DeleteTextures(1, &ramp_tex_);
    f_.DeleteSamplers(1, &present_sampler_);
    f_.DeleteProgram(present_program_);
    f_.DeleteProgram(present_plain_program_);
    f_.DeleteProgram(stretch_program_);
    f_.DeleteSamplers(1, &stretch_sampler_);
    if (coarse_tex_) {
        f_.DeleteTextures(1, &coarse_tex_);
        f_.DeleteFramebuffers(1, &coarse_fbo_);
    }
    f_.DeleteProgram(cursor_program_);
    if (cursor_tex_) f_.DeleteTextures(1, &cursor_tex_);
    // Has to come last: every delete above needs the context that owns the objects.
    SDL_GL_DeleteContext(context_);
}

// Makes the context, loads the entry points, creates the objects shared by all frames and ends in
// reset(), which settles the back buffer parameters. On an early error return the context, if
// made, stays in context_ for the destructor.
Result GlBackend::initialise(Device& d, SDL_Window* window, PresentParams& p)
{
    window_ = window;
    // Keep the GL library loaded for the life of the process: destroying the
    // last GL window would otherwise unload the driver while it still holds
    // allocations, which the leak checker then cannot name.
    static const bool pinned = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)pinned;
    // SDL reads these attributes when a context is created, so they must be set before
    // SDL_GL_CreateContext.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    context_ = SDL_GL_CreateContext(window);
    if (!context_) {
        std::fprintf(stderr, "gpu: cannot make an OpenGL 4.1 context: %s\n", SDL_GetError());
        return err_not_available;
    }
    // The context must be current before gl::load and before any call through f_.
    SDL_GL_MakeCurrent(window, context_);
    host_video_pin_gl_driver();
    if (!gl::load(f_)) {
        std::fprintf(stderr, "gpu: the OpenGL driver lacks entry points of version 4.1\n");
        return err_not_available;
    }
    f_.GetIntegerv(GL_MAX_SAMPLES, &max_samples_);
    // Whether the window keeps an alpha channel: without one, presenting
    // can copy the frame's rows as they stand (see present).
    GLint window_alpha = 0;
    f_.BindFramebuffer(GL_FRAMEBUFFER, 0);
    f_.GetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE,
                                           &window_alpha);
    // window_alpha starts at 0, so a failed query would look like a window without alpha. The
    // error check tells the two apart, and a failure leaves the flag false, which keeps present()
    // on the shader path.
    window_without_alpha_ = f_.GetError() == GL_NO_ERROR && window_alpha == 0;
    // A core profile refuses to draw without a bound vertex array. empty_vao_ serves the passes
    // that build their vertices from gl_VertexID; vao_ is the one left bound otherwise.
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
    // Flat-shaded primitives take their colour from the first vertex, where GL's default is the
    // last.
    f_.ProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    // Lets the vertex shader set the size of points through gl_PointSize.
    f_.Enable(GL_PROGRAM_POINT_SIZE);
    f_.Enable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    // Rows are stored top-down, so GL's lower left is the upper left of the picture, where point
    // sprite coordinates have to start.
    f_.PointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, GL_LOWER_LEFT);
    f_.GenTextures(1, &ramp_tex_);
    f_.BindTexture(GL_TEXTURE_2D, ramp_tex_);
    // The texture has one level; without this limit the default minifying filter would expect a
    // full mip chain and treat it as incomplete.
    f_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    f_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGB16, 256, 1, 0, GL_RGB, GL_UNSIGNED_SHORT, nullptr);
    GammaRamp identity;
    // Multiplying by 257 spreads 0..255 exactly over 0..65535: 128 becomes 32896 and 255 becomes
    // 65535. set_gamma recognises this ramp as changing nothing.
    for (int i = 0; i < 256; ++i) identity.red[i] = identity.green[i] = identity.blue[i] = uint16_t(i * 257);
    set_gamma(identity);
    // A sampler object overrides the filter and wrap settings of whatever texture shares its unit,
    // so these passes need not touch the parameters of the textures they read.
    const auto clamped_sampler = [&](GLint filter) {
        GLuint smp = 0;
        f_.GenSamplers(1, &smp);
        f_.SamplerParameteri(smp, GL_TEXTURE_MIN_FILTER, filter);
        f_.SamplerParameteri(smp, GL_TEXTURE_MAG_FILTER, filter);
        f_.SamplerParameteri(smp, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        f_.SamplerParameteri(smp, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return smp;
    };
    present_sampler_ = clamped_sampler(GL_NEAREST);
    stretch_sampler_ = clamped_sampler(GL_LINEAR);
    std::string log;
    // A program of the layer's own, its picture on unit 0.
    const auto own = [&](const char* vs_text, const char* fs_text) {
        // glUniform1i writes to the program in use, so the program is made current before its
        // sampler is set.
        GLuint prog = link(vs_text, fs_text, log);
        f_.UseProgram(prog);
        f_.Uniform1i(f_.GetUniformLocation(prog, "image"), 0);
        return prog;
    };
    present_program_ = own(present_vs, present_fs);
    // Relies on own() having just left present_program_ in use; unit 1 is where present() binds
    // the ramp.
    f_.Uniform1i(f_.GetUniformLocation(present_program_, "ramp"), 1);
    present_plain_program_ = own(present_vs, present_plain_fs);
    stretch_program_ = own(present_vs, stretch_fs);
    stretch_map_ = f_.GetUniformLocation(stretch_program_, "map");
    cursor_program_ = own(cursor_vs, cursor_fs);
    cursor_rect_ = f_.GetUniformLocation(cursor_program_, "rect");
    // Messages gathered from the links are only printed; they do not make initialise fail.
    if (!log.empty()) std::fprintf(stderr, "gpu: presentation programs: %s\n", log.c_str());
    return reset(d, p);
}

// Fills in what the caller left open and writes it back into p. Zero width or height takes the
// window's drawable size in pixels, at least 1, each on its own: 800 x 0 keeps 800 and takes only
// the height from the window.
Result GlBackend::reset(Device&, PresentParams& p)
{
    if (p.back_buffer_width == 0 || p.back_buffer_height == 0) {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        if (p.back_buffer_width == 0) p.back_buffer_width = uint32_t(std::max(w, 1));
        if (p.back_buffer_height == 0) p.back_buffer_height = uint32_t(std::max(h, 1));
    }
    if (p.back_buffer_format == fmt::unknown) p.back_buffer_format = fmt::x8r8g8b8;
    // Interval 0 swaps at once; every other presentation interval waits for one vertical blank.
    SDL_GL_SetSwapInterval(p.presentation_interval == present::interval_immediate ? 0 : 1);
    // Attachments made for the earlier targets may no longer apply, so the next bind_targets sets
    // them anew.
    targets_dirty_ = true;
    return ok;
}

// Allocates every face and level of the texture and, unless it is a render target or depth
// texture, fills them from the CPU copies. The swizzle from gl_format is set on the texture
// itself, so shaders need not know the format.
void GlBackend::create_texture(BaseTexture& t)
{
    auto g = std::make_unique<GlTexture>();
    g->f = &f_;
    g->sh = &sh_;
    g->format = gl_format(t.format());
    g->target = t.resource_type() == rtype::cube_texture ? GL_TEXTURE_CUBE_MAP
              : t.resource_type() == rtype::volume_texture ? GL_TEXTURE_3D : GL_TEXTURE_2D;
    GLenum internal = g->format.decode ? GL_RGBA8 : g->format.internal;
    // RGBA8 is sure to be renderable, which is not so for RGB8 and RGBA4. Only the storage
    // changes; the format and type describing the CPU bytes stay, and GL converts on upload.
    if ((t.usage() & usage::render_target) && (internal == GL_RGB8 || internal == GL_RGBA4)) internal = GL_RGBA8;
    g->format.internal = internal;
    f_.GenTextures(1, &g->name);
    f_.ActiveTexture(GL_TEXTURE0);
    f_.BindTexture(g->target, g->name);
    // The bind above went straight to GL, so the record of what unit 0 holds is brought up to date
    // by hand. Other direct binds in this class do the same.
    sh_.tex[0] = g->name;
    sh_.tex_target[0] = g->target;
    f_.TexParameteri(g->target, GL_TEXTURE_BASE_LEVEL, 0);
    // Caps the chain at the levels that exist; otherwise a texture with a short chain would be
    // incomplete and could not be sampled with mip filtering.
    f_.TexParameteri(g->target, GL_TEXTURE_MAX_LEVEL, GLint(t.level_count() - 1));
    f_.TexParameteri(g->target, GL_TEXTURE_SWIZZLE_R, g->format.swizzle[0]);
    f_.TexParameteri(g->target, GL_TEXTURE_SWIZZLE_G, g->format.swizzle[1]);
    f_.TexParameteri(g->target, GL_TEXTURE_SWIZZLE_B, g->format.swizzle[2]);
    f_.TexParameteri(g->target, GL_TEXTURE_SWIZZLE_A, g->format.swizzle[3]);
    for (uint32_t l = 0; l < t.level_count(); ++l) {
        // Each level halves and stops at 1: a 64 x 16 texture has 2 x 1 at level 5, where 16 >> 5
        // alone would give 0.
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
    // Must come before the uploads below, because upload_surface finds the GL texture through the
    // container's backend pointer.
    t.backend = std::move(g);
    // Start from the CPU copies (zeros), so that sampling a fresh texture is defined.
    if (!(t.usage() & (usage::render_target | usage::depth_stencil)))
        for (uint32_t face = 0; face < t.faces(); ++face)
            for (uint32_t l = 0; l < t.level_count(); ++l) {
                Surface* s = t.surface(face, l);
                upload_surface(*s, Rect{0, 0, int32_t(s->desc().width), int32_t(s->desc().height)});
            }
}

// Gives a standalone surface its own texture: multisampled when asked for and supported,
// depth-stencil or colour otherwise. Surfaces belonging to a texture are reached through their
// container instead.
void GlBackend::create_surface(Surface& s)
{
    if (s.pool() == pool::system_mem || s.pool() == pool::scratch) return;  // CPU only
    auto g = std::make_unique<GlSurface>();
    g->f = &f_;
    g->sh = &sh_;
    g->depth = format_info(s.desc().format).depth;
    g->format = gl_format(s.desc().format);
    uint32_t ms_ = s.desc().multisample_type;
    // Types 0 and 1 leave samples at 0, meaning a plain texture. Higher counts are cut to the
    // driver's limit: 8 asked with a limit of 4 gives 4.
    if (ms_ >= 2 && max_samples_ > 1) g->samples = std::min<GLsizei>(GLsizei(ms_), max_samples_);
    // Every depth format is held as 24-bit depth with 8-bit stencil, and colour formats that need
    // decoding or may not be renderable are held as RGBA8.
    GLenum internal = g->depth ? GL_DEPTH24_STENCIL8 : (g->format.decode || g->format.internal == GL_RGB8 ||
                                                        g->format.internal == GL_RGBA4) ? GL_RGBA8 : g->format.internal;
    // Recording the real storage lets upload_surface notice that it differs from what gl_format
    // gives for the surface's format.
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
            colour_storage(internal, w, h);
    }
    s.backend = std::move(g);
    // g was moved from above, so the surface's own pointer is used. Only colour surfaces with no
    // usage flags start from their CPU bytes.
    if (!static_cast<GlSurface*>(s.backend.get())->depth && !s.desc().usage)
        upload_surface(s, Rect{0, 0, int32_t(w), int32_t(h)});
}

// Works on the texture bound to GL_TEXTURE_2D on the active unit, so the caller must bind it
// first. The contents are undefined until something is uploaded or drawn.
void GlBackend::colour_storage(GLenum internal, GLsizei w, GLsizei h)
{
    // 8-bit RGBA is asked for unsized with the bytes in the window's order:
    // the driver then keeps it as the window does (blue first), so a copy
    // between the two is a plain copy of rows. Its values are the same.
    if (internal == GL_RGBA8)
        f_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    else
        f_.TexImage2D(GL_TEXTURE_2D, 0, GLint(internal), w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
}

void GlBackend::create_buffer(Buffer& b)
{
    auto g = std::make_unique<GlBuffer>();
    g->f = &f_;
    g->sh = &sh_;
    f_.GenBuffers(1, &g->name);
    // Binding to GL_ARRAY_BUFFER works whatever the buffer holds, and unlike the element array
    // binding it does not alter the bound vertex array.
    f_.BindBuffer(GL_ARRAY_BUFFER, g->name);
    f_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(b.size()), b.data(),
                  (b.usage() & usage::dynamic) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    b.backend = std::move(g);
}

// Copies size bytes at offset from the buffer's CPU memory to the same place in the GL buffer; an
// empty range or a buffer without a GL object is left alone.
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
    // Reached by partial updates, even with the discard flag: the rest of the buffer must keep its
    // contents, so its storage is not replaced.
    f_.BufferSubData(GL_ARRAY_BUFFER, GLintptr(offset), GLsizeiptr(size), b.data() + offset);
}

// Sends rectangle r of the surface's CPU bytes to its GL image. The first half finds the texture
// and target, from the container or from the surface itself; the second either lets GL read the
// bytes directly or decodes them first. For a volume level r is ignored and every slice is sent.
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
            // The cast rests on create_texture choosing GL_TEXTURE_3D for volume textures alone.
            depth = static_cast<VolumeTexture*>(t)->level_depth(s.level());
        }
        f_.ActiveTexture(GL_TEXTURE0);
        f_.BindTexture(g->target, name);
        sh_.tex[0] = name;
        sh_.tex_target[0] = g->target;
    } else {
        auto* g = static_cast<GlSurface*>(s.backend.get());
        // GL has no way to write client pixels into a multisampled texture, and depth surfaces are
        // not filled from the CPU.
        if (!g || g->samples || g->depth) return;
        name = g->name;
        fm = gl_format(s.desc().format);
        // For r8g8b8, gl_format says RGB8 while create_surface stored RGBA8; the mismatch sends
        // the pixels through the CPU decoder below.
        if (fm.internal != g->format.internal) fm.decode = true;  // stored as RGBA8
        f_.ActiveTexture(GL_TEXTURE0);
        f_.BindTexture(GL_TEXTURE_2D, name);
        sh_.tex[0] = name;
        sh_.tex_target[0] = GL_TEXTURE_2D;
    }
    const SurfaceDesc& d = s.desc();
    GLint level = GLint(s.level());
    // With a buffer bound here GL would take the pixel pointers below as offsets into it.
    f_.BindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    if (!fm.decode) {
        uint32_t bpp = format_info(d.format).bytes_per_pixel;
        // Matches the padding of locked rows: five r8g8b8 pixels take 15 bytes and the next row
        // starts at byte 16.
        f_.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
        f_.PixelStorei(GL_UNPACK_ROW_LENGTH, GLint(d.width));
        // s.bits() is the start of the whole image, so the row length and the two skips lead GL to
        // the rectangle's first pixel.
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
            // Compressed data can only be read from the start of a 4x4 block, so the corner moves
            // back to one: left 6 becomes 4. The right and bottom edges stay, and the width and
            // height below grow to match.
            a.left &= ~3;
            a.top &= ~3;
        }
        uint32_t w = uint32_t(a.right - a.left), h = uint32_t(a.bottom - a.top);
        std::vector<uint32_t> px(size_t(w) * h * slices);
        // Slices of a volume level lie one after another in CPU memory, each this many bytes long.
        uint32_t slice_bytes = s.pitch() * format_rows(d.format, d.height);
        for (uint32_t z = 0; z < slices; ++z) {
            // Offset of the first pixel or block. With 8-byte blocks, left 8 and top 4 give one
            // row of blocks plus 2 * 8 = 16 bytes.
            size_t off = size_t(z) * slice_bytes +
                         (fi.compressed ? size_t(a.top / 4) * s.pitch() + size_t(a.left / 4) * fi.bytes_per_pixel
                                        : size_t(a.top) * s.pitch() + size_t(a.left) * fi.bytes_per_pixel);
            decode_image(d.format, s.bits() + off, s.pitch(), w, h, px.data() + size_t(z) * w * h);
        }
        f_.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // px holds only the rectangle, with rows packed w apart, so no row length or skips apply
        // here.
        f_.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        f_.PixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        f_.PixelStorei(GL_UNPACK_SKIP_ROWS, 0);
        if (volume)
            f_.TexSubImage3D(GL_TEXTURE_3D, level, 0, 0, 0, GLsizei(w), GLsizei(h), GLsizei(slices), GL_BGRA,
                             GL_UNSIGNED_BYTE, px.data());
        else
            f_.TexSubImage2D(target, level, a.left, a.top, GLsizei(w), GLsizei(h), GL_BGRA, GL_UNSIGNED_BYTE, px.data());
    }
    // Unpack settings are global to the context. set_gamma and set_cursor upload tightly packed
    // rows without setting these three, so they have to be back at 0.
    f_.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    f_.PixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    f_.PixelStorei(GL_UNPACK_SKIP_ROWS, 0);
}

// Rebuilds levels 1 and up from level 0 on the GPU, as far as the GL_TEXTURE_MAX_LEVEL set in
// create_texture. The CPU copies of those levels are not changed.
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

// Describes the GL image behind a surface so that attach() can put it on a framebuffer: one level
// or cube face of a texture, or a standalone surface's own texture. False means there is no such
// image.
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

// Acts on whichever framebuffer object is bound at fb, so the caller binds that first. A null
// attachment detaches what was at the point.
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
    // Bound every time, since copies and fills leave other framebuffers behind; the attachments
    // are only redone when targets_dirty_ is set.
    f_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, draw_fbo_);
    if (!targets_dirty_) return;
    targets_dirty_ = false;
    Attachment c, z;
    Surface* rt = d.current_render_target();
    Surface* ds = d.current_depth_stencil();
    bool hc = rt && attachment(*rt, c);
    bool hz = ds && attachment(*ds, z);
    // A missing target is detached explicitly, or the previous one would stay attached and keep
    // receiving draws.
    attach(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, hc ? &c : nullptr);
    attach(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, hz ? &z : nullptr);
    rt_w_ = rt ? rt->desc().width : 0;
    rt_h_ = rt ? rt->desc().height : 0;
}

// Returns a texture that can be sampled or read as a single-sampled image: the surface's own, or
// for a multisampled one a copy refreshed on every call. Returns 0 when there is no GL image.
GLuint GlBackend::resolve(Surface& s)
{
    Attachment a;
    if (!attachment(s, a)) return 0;
    auto* g = s.container() ? nullptr : static_cast<GlSurface*>(s.backend.get());
    if (!g || !g->samples) return a.name;
    GLsizei w = GLsizei(s.desc().width), h = GLsizei(s.desc().height);
    // The copy's texture is made on first need and reused by later calls.
    if (!g->resolved) {
        f_.GenTextures(1, &g->resolved);
        f_.ActiveTexture(GL_TEXTURE0);
        f_.BindTexture(GL_TEXTURE_2D, g->resolved);
        sh_.tex[0] = g->resolved;
        sh_.tex_target[0] = GL_TEXTURE_2D;
        f_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        // Of the multisampled surface's own format, as a resolving copy asks.
        f_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    f_.BindFramebuffer(GL_READ_FRAMEBUFFER, read_fbo_);
    attach(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, &a);
    f_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, blit_fbo_);
    Attachment r;
    r.name = g->resolved;
    attach(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, &r);
    // A scissor rectangle left by earlier drawing would cut the blit.
    enable(GL_SCISSOR_TEST, sh_.scissor, false);
    f_.BlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    f_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, draw_fbo_);
    return g->resolved;
}

// Brings the GPU's picture back into the surface's CPU bytes, going through ARGB words that
// encode_pixel turns into the surface's format. Depth and compressed surfaces are left as they
// are.
void GlBackend::read_surface(Surface& s)
{
    const SurfaceDesc& d = s.desc();
    if (format_info(d.format).depth || format_info(d.format).compressed) return;
    GLuint name = resolve(s);
    if (!name) return;
    Attachment a;
    attachment(s, a);
    // ReadPixels cannot read a multisampled framebuffer, so the resolved copy is attached in its
    // place.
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
    // Row 0 of the framebuffer is the image's top, so rows are stored in the order they arrive.
    for (uint32_t y = 0; y < d.height; ++y)
        for (uint32_t x = 0; x < d.width; ++x)
            encode_pixel(d.format, px[size_t(y) * d.width + x], bits + size_t(y) * s.pitch() + size_t(x) * bpp);
}

// Resolves the back buffer, puts it in the window by a row copy or a shader pass, lays the cursor
// over it, optionally captures the result and swaps. State is changed through the cached setters,
// or its cache is invalidated, so that later drawing sets what it needs again.
Result GlBackend::present(Device& d)
{
    Surface* bb = nullptr;
    if (failed(d.get_back_buffer(0, 0, &bb))) return err_invalid_call;
    GLuint image = resolve(*bb);
    // Gives back the reference obtained from get_back_buffer; leaving this out would leak one on
    // each frame.
    bb->release();
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    f_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // State left by the frame's last draw would otherwise discard or blend the full-window pass.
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
    // The viewport was set directly, so the cached one is made a value no real viewport has; the
    // next set_viewport then finds a difference and sends both viewport and depth range.
    sh_.viewport = Viewport{~0u, ~0u, 0, 0, -1, -1};
    // The ramp lookup is skipped only when economy is on and the ramp changes nothing at 8 bits.
    const bool through_ramp = !(d.economy && ramp_identity_);
    const bool same_size = uint32_t(w) == d.present_params().back_buffer_width &&
                           uint32_t(h) == d.present_params().back_buffer_height;
    f_.BindVertexArray(empty_vao_);
    // A plain copy must give what the shader would: no ramp, no scaling, and no alpha channel to
    // receive the frame's alpha where the shader writes 1. The entry point is tested because the
    // flip is an optional extension.
    if (!through_ramp && same_size && window_without_alpha_ && f_.FramebufferParameteri) {
        // The frame's row 0 is its top, and so is the window's in memory:
        // read top-down, the frame goes across as a copy of its rows, with
        // no pass over its pixels.
        Attachment a;
        a.name = image;
        f_.BindFramebuffer(GL_READ_FRAMEBUFFER, read_fbo_);
        attach(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, &a);
        f_.FramebufferParameteri(GL_READ_FRAMEBUFFER, GL_FRAMEBUFFER_FLIP_Y_MESA, 1);
        f_.BlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        // read_fbo_ also serves resolve, read_surface and stretch_rect, which would read upside
        // down if the flag stayed set.
        f_.FramebufferParameteri(GL_READ_FRAMEBUFFER, GL_FRAMEBUFFER_FLIP_Y_MESA, 0);
        attach(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, nullptr);
    } else {
        use_program(through_ramp ? present_program_ : present_plain_program_);
        bind_own(0, image, present_sampler_);
        if (through_ramp) bind_own(1, ramp_tex_, present_sampler_);
        f_.DrawArrays(GL_TRIANGLES, 0, 3);
    }
    if (d.cursor_visible() && cursor_tex_) {
        // The cursor goes over the frame in the window, so screenshots never show it.
        float bw = float(std::max(1u, d.present_params().back_buffer_width));
        float bh = float(std::max(1u, d.present_params().back_buffer_height));
        // Position and size as fractions of the back buffer, so the cursor scales with a stretched
        // frame. With a width of 800, a cursor at 100 with hot spot 4 gives 96 / 800 = 0.12. The
        // signed casts let it hang over the left or top edge.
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
        // Blend factors were set directly, so the cached ones are cleared rather than left
        // describing the frame's last draw.
        sh_.bsrc = sh_.bdst = sh_.basrc = sh_.badst = sh_.beq = sh_.baeq = 0;
        f_.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    f_.BindVertexArray(vao_);
    // Read before the swap, because the back buffer's contents are undefined after it.
    if (d.capture_presented) {
        std::vector<Color> rows(size_t(w) * size_t(h));
        f_.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        f_.ReadBuffer(GL_BACK);
        f_.PixelStorei(GL_PACK_ALIGNMENT, 4);
        f_.ReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
        // The window's rows run bottom-up.
        d.presented.resize(rows.size());
        // With h = 600, captured row 0 comes from window row 599.
        for (int y = 0; y < h; ++y)
            std::memcpy(&d.presented[size_t(y) * size_t(w)], &rows[size_t(h - 1 - y) * size_t(w)], size_t(w) * 4);
    }
    SDL_GL_SwapWindow(window_);
    f_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, draw_fbo_);
    return ok;
}

// Binds a 2D texture and a sampler for the layer's own passes and records both, so that the cache
// agrees with GL afterwards.
void GlBackend::bind_own(uint32_t unit, GLuint texture, GLuint sampler)
{
    f_.ActiveTexture(GL_TEXTURE0 + unit);
    f_.BindTexture(GL_TEXTURE_2D, texture);
    f_.BindSampler(unit, sampler);
    sh_.tex[unit] = texture;
    sh_.tex_target[unit] = GL_TEXTURE_2D;
    sh_.sampler[unit] = sampler;
}

// Uploads the ramp to the 256 x 1 texture that present_fs reads, and works out whether it can be
// skipped when presenting.
void GlBackend::set_gamma(const GammaRamp& ramp)
{
    std::vector<uint16_t> rgb(256 * 3);
    ramp_identity_ = true;
    for (int i = 0; i < 256; ++i) {
        // The window holds 8 bits a channel: a ramp that gives each level
        // back after rounding changes nothing there.
        const auto level = [](uint16_t v) { return (uint32_t(v) * 255u + 32767u) / 65535u; };
        // Each 16-bit entry is rounded to 8 bits: 32896 gives (32896 * 255 + 32767) / 65535 = 128.
        // One entry that differs from its index, in any channel, makes the ramp count. The largest
        // product stays below 2^32.
        if (level(ramp.red[i]) != uint32_t(i) || level(ramp.green[i]) != uint32_t(i) || level(ramp.blue[i]) != uint32_t(i))
            ramp_identity_ = false;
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

// Replaces the cursor picture with w x h tightly packed ARGB pixels. The storage is specified
// afresh each time, so the size may change between calls; present() draws nothing until the
// texture exists.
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

// Switches a GL capability only when the cache says it differs. cached must be the sh_ field kept
// for that same capability, or later calls would be skipped wrongly.
void GlBackend::enable(GLenum cap, int& cached, bool on)
{
    if (cached == int(on)) return;
    cached = on;
    if (on) f_.Enable(cap);
    else f_.Disable(cap);
}

// The comparison covers the depth range as well as the rectangle, so a change in min_z or max_z
// alone is also sent.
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
    // The rectangle is sent only while scissoring is on; when off, GL and the cache both keep the
    // last one.
    if (on && std::memcmp(&r, &sh_.scissor_rect, sizeof r) != 0) {
        sh_.scissor_rect = r;
        // GL rejects negative sizes, so an inverted rectangle, such as left 10 and right 4,
        // becomes an empty one. No vertical flip is needed, as row 0 is the top.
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

// Clears the chosen buffers inside the viewport, once or for each rectangle. glClear obeys the
// write masks and the scissor but not the viewport, so the masks are opened and the area is
// imposed by scissoring.
void GlBackend::clear(Device& d, uint32_t count, const Rect* rects, uint32_t flags, Color c, float z, uint32_t stencil)
{
    bind_targets(d);
    Surface* rt = d.current_render_target();
    bool rt_alpha = rt && gl_format(rt->desc().format).alpha;
    GLbitfield bits = 0;
    if ((flags & clear::target) && rt) {
        float col[4];
        // A target without alpha is cleared opaque: 0x00102030 is written as 0xFF102030, in case
        // the storage behind it does have an alpha channel.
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
        // The stencil buffer has 8 bits, so 0x1FF clears to 0xFF.
        f_.ClearStencil(GLint(stencil & 0xFF));
        f_.StencilMaskSeparate(GL_FRONT_AND_BACK, 0xFF);
        // The stencil mask was changed directly, so the cached stencil state no longer holds.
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
        // Intersects the rectangle with the viewport: 600..700 in a viewport ending at 640 clears
        // 600..640. One lying wholly outside ends up empty or inverted and is skipped.
        Rect r{std::max(rects[i].left, vr.left), std::max(rects[i].top, vr.top), std::min(rects[i].right, vr.right),
               std::min(rects[i].bottom, vr.bottom)};
        if (r.left >= r.right || r.top >= r.bottom) continue;
        set_scissor(true, r);
        f_.Clear(bits);
    }
}

// Fills by attaching the surface to blit_fbo_ and clearing under a scissor, so the device's own
// targets stay attached to draw_fbo_. False means nothing was filled: the surface has no
// attachable image or holds depth.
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
    // Puts the drawing framebuffer back, as the clear above left blit_fbo_ bound.
    bind_targets(d);
    return true;
}

// Copies a rectangle between surfaces with a framebuffer blit, scaling when the sizes differ.
// False means one of them has no attachable image.
bool GlBackend::stretch_rect(Device& d, Surface& src, const Rect& sr, Surface& dst, const Rect& dr, uint32_t filter)
{
    Attachment sa, da;
    if (!attachment(src, sa) || !attachment(dst, da)) return false;
    // GL does not scale out of a multisampled image in a plain blit, so the resolved copy becomes
    // the source. This has to precede the binds below, because resolve() rebinds both
    // framebuffers.
    if (sa.multisample) {
        GLuint name = resolve(src);
        sa = Attachment{};
        sa.name = name;
    }
    bool depth = sa.depth;
    f_.BindFramebuffer(GL_READ_FRAMEBUFFER, read_fbo_);
    f_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, blit_fbo_);
    GLenum point = depth ? GL_DEPTH_STENCIL_ATTACHMENT : GL_COLOR_ATTACHMENT0;
    // resolve and read_surface leave their image attached to read_fbo_; both points are emptied so
    // that nothing of another kind or size remains beside the new source.
    attach(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, nullptr);
    attach(GL_READ_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, nullptr);
    attach(GL_READ_FRAMEBUFFER, point, &sa);
    attach(GL_DRAW_FRAMEBUFFER, point, &da);
    enable(GL_SCISSOR_TEST, sh_.scissor, false);
    if (!depth) set_color_mask(true, true, true, true);
    else set_depth_mask(true);
    bool same = sr.right - sr.left == dr.right - dr.left && sr.bottom - sr.top == dr.bottom - dr.top;
    // GL allows only nearest filtering for depth and stencil, and a copy of equal size has nothing
    // to blend.
    GLenum filt = (!depth && !same && filter == texf::linear) ? GL_LINEAR : GL_NEAREST;
    f_.BlitFramebuffer(sr.left, sr.top, sr.right, sr.bottom, dr.left, dr.top, dr.right, dr.bottom,
                       depth ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : GL_COLOR_BUFFER_BIT, filt);
    // Both framebuffers are shared, so the surfaces are detached and do not linger there after the
    // copy.
    attach(GL_DRAW_FRAMEBUFFER, point, nullptr);
    attach(GL_READ_FRAMEBUFFER, point, nullptr);
    bind_targets(d);
    return true;
}

}  // namespace glb

// The object starts without a context; initialise must succeed before its other methods can make
// GL calls.
std::unique_ptr<Backend> make_gl_backend() { return std::make_unique<glb::GlBackend>(); }

}  // namespace gpu
