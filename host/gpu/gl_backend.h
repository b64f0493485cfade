#pragma once
// The OpenGL back end's own types, shared by its two files: resources,
// surfaces and presentation in gl_backend.cpp; programs, states and draws in
// gl_draw.cpp. Internal to the layer.

#include <SDL2/SDL.h>

#include <array>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/gpu/backend.h"
#include "host/gpu/gl_loader.h"

namespace gpu::glb {


struct GlFormat {
    GLenum internal = GL_RGBA8, format = GL_BGRA, type = GL_UNSIGNED_BYTE;
    bool decode = false;  // converted to BGRA bytes on the CPU first
    GLint swizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
    bool alpha = true;
};

GlFormat gl_format(uint32_t f);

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
    GLuint tex[max_stages] = {};  // no_texture: nothing bound on any target of the unit
    GLenum tex_target[max_stages] = {};
    GLuint sampler[max_stages] = {};
    uint32_t attrib_mask = 0;
    // Disabled attributes whose current value is the platform's default.
    uint32_t attrib_defaults = 0;
    // Each attribute's source as last pointed at, in the draw's vertex array.
    struct Attrib {
        GLuint buffer = 0;
        GLint size = 0;
        GLenum type = 0;
        GLboolean normalized = 0;
        GLsizei stride = 0;
        uintptr_t offset = 0;
        bool operator==(const Attrib&) const = default;
    };
    Attrib attrib[16];
    GLuint element_buffer = 0;  // the draw vertex array's index buffer
};

// The shadow of a texture unit whose targets were all unbound.
constexpr GLuint no_texture = ~0u;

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

// A deleted buffer name may come back for a new buffer: forget where it was bound.
inline void forget_buffer(Shadow* sh, GLuint name)
{
    for (Shadow::Attrib& a : sh->attrib)
        if (a.buffer == name) a = Shadow::Attrib{};
    if (sh->element_buffer == name) sh->element_buffer = 0;
}

struct GlBuffer : BackendData {
    gl::Functions* f = nullptr;
    Shadow* sh = nullptr;
    GLuint name = 0;
    ~GlBuffer() override
    {
        if (sh) forget_buffer(sh, name);
        if (name) f->DeleteBuffers(1, &name);
    }
};

// The uniforms the layer feeds its programs.
enum UniformId : uint8_t {
    u_wvp, u_wv, u_nmat, u_texm, u_vp, u_halfpixel, u_point, u_pscale, u_fogp,
    u_lpos, u_ldir, u_ldiff, u_lspec, u_lamb, u_latt, u_lspot,
    u_mdiff, u_mamb, u_mspec, u_memis, u_mpower, u_gamb,
    u_tfactor, u_bump, u_stage_const, u_fogcolor, u_alpharef, u_vc, u_pc,
    uniform_count
};

// A uniform of one program: its location, and where its last uploaded
// value is kept.
struct UniformSlot {
    GLint loc = -1;
    uint32_t offset = 0, floats = 0;  // floats: what the program holds (the used part of vc and pc)
    bool valid = false;
};

struct GlProgram {
    GLuint name = 0;
    UniformSlot u[uniform_count];
    std::vector<float> last;  // the values of every slot, as uploaded
    bool has(UniformId id) const { return u[id].loc >= 0; }
};

struct Attachment {
    GLuint name = 0;
    GLenum target = GL_TEXTURE_2D;  // for textures: the face target
    GLint level = 0;
    GLint layer = -1;
    bool multisample = false;
    bool depth = false;
};

inline void color_floats(Color c, float out[4])
{
    out[0] = float((c >> 16) & 0xFF) / 255.0f;
    out[1] = float((c >> 8) & 0xFF) / 255.0f;
    out[2] = float(c & 0xFF) / 255.0f;
    out[3] = float(c >> 24) / 255.0f;
}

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
    GLuint link(const std::string& vs, const std::string& fs, std::string& log);  // compile errors go to log
    GlProgram* program_for(const std::string& key, const std::string& vs, const std::string& fs);
    void set_uniform(GlProgram& p, UniformId id, const float* v, size_t n, int kind);
    GLuint sampler_for(const uint32_t* s);
    void apply_render_state(const DeviceState& s, Surface* rt, bool have_depth);
    // One draw with the given states into the bound framebuffer (rt null: a
    // picture of the layer's own, all channels written).
    void render(Device& d, const DeviceState& s, Surface* rt, bool have_depth, const DrawCall& c);
    bool draw_coarse(Device& d, Surface& rt, const DrawCall& c);
    // The device's draw area in the pixels of a w x h picture, grown by
    // `margin` pixels each way.
    static Rect area_pixels(const DrawArea& a, uint32_t w, uint32_t h, int32_t margin);
    void set_viewport(const Viewport& v);
    void set_scissor(bool on, const Rect& r);
    void set_color_mask(bool r, bool g, bool b, bool a);
    void set_depth_mask(bool on);
    void enable(GLenum cap, int& cached, bool on);
    void use_program(GLuint p);
    // Storage for level 0 of the bound 2-D texture, a colour surface's.
    void colour_storage(GLenum internal, GLsizei w, GLsizei h);
    // A 2-D texture of the layer's own and its sampler on a unit.
    void bind_own(uint32_t unit, GLuint texture, GLuint sampler);

    gl::Functions f_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    GLuint vao_ = 0, empty_vao_ = 0, draw_fbo_ = 0, read_fbo_ = 0, blit_fbo_ = 0;
    GLuint user_vbo_ = 0, user_ibo_ = 0, ramp_tex_ = 0, present_sampler_ = 0;
    GLuint present_program_ = 0, cursor_program_ = 0, cursor_tex_ = 0;
    // The frame presented without the ramp while the ramp changes nothing.
    GLuint present_plain_program_ = 0;
    bool ramp_identity_ = true;
    bool window_without_alpha_ = false;
    // The small picture of a coarse draw and the program that stretches it.
    GLuint coarse_tex_ = 0, coarse_fbo_ = 0, stretch_program_ = 0, stretch_sampler_ = 0;
    GLint stretch_map_ = -1;
    uint32_t coarse_w_ = 0, coarse_h_ = 0;
    DeviceState coarse_state_;
    GLint cursor_rect_ = -1;
    uint32_t cursor_w_ = 0, cursor_h_ = 0;
    GLint max_samples_ = 0;
    bool targets_dirty_ = true;
    Shadow sh_;
    std::unordered_map<std::string, GlProgram> programs_;
    std::map<std::array<uint32_t, samp::count>, GLuint> samplers_;
    std::map<uint32_t, std::vector<VertexElement>> fvf_layouts_;
    std::string key_;
    // The last draw's program and its key: successive draws mostly share one.
    std::string last_key_;
    GlProgram* last_program_ = nullptr;
    // The fixed vertex format of the last FVF draw.
    uint32_t last_fvf_ = 0;
    const std::vector<VertexElement>* last_fvf_elements_ = nullptr;
    // Each unit's sampler states as last looked up, and their sampler.
    std::array<uint32_t, samp::count> unit_sampler_key_[max_stages] = {};
    GLuint unit_sampler_[max_stages] = {};
    uint32_t rt_w_ = 0, rt_h_ = 0;
    // The pixels the draw at hand may change (the device's draw area), and
    // whether it has one.
    bool area_on_ = false;
    Rect area_px_;
};

}  // namespace gpu::glb
