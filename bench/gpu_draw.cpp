// One frame of 2,000 small textured batches, each changing textures and a
// blend state, drawn through the device layer and the same frame drawn with
// plain OpenGL calls. Both report the cost of one draw call.

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host/gpu/gl_loader.h"
#include "host/gpu/gpu.h"

namespace {

// Both benchmarks take their draw count and their per_draw divisor from this value, so the two
// times stay comparable when it changes.
constexpr int batches = 2000;
constexpr int textures = 8;
// Side of the square target in pixels. quad() reaches at most 59 * 4 + 4 = 240, so each batch lies
// wholly inside it.
constexpr uint32_t size = 256;

// Position and rhw fill bytes 0 to 15, the colour starts at 16 and the texture coordinates at 20,
// 28 bytes in all. The vertex format flags in BM_DeviceLayer and the attribute offsets in
// BM_PlainGl both depend on this order.
struct Vertex { float x, y, z, rhw; uint32_t color; float u, v; };

// Returns null if video start-up or window creation fails; the callers then skip. The caller
// destroys the window.
SDL_Window* make_window()
{
    // The last argument 0 keeps a driver already chosen in the environment. This has to come
    // before SDL_InitSubSystem, which picks the driver.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    return SDL_CreateWindow("bench", 0, 0, int(size), int(size), SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
}

// The quad of batch i: a 4 x 4 pixel square somewhere on the target.
void quad(int i, Vertex v[4])
{
    // The places repeat every 60 batches, so 2,000 batches cover each one about 33 times. Batch 9
    // gives 63 % 60 = 3 and 117 % 60 = 57, which puts it at x = 12, y = 228.
    float x = float((i * 7) % 60) * 4.0f, y = float((i * 13) % 60) * 4.0f;
    // The shift binds before the OR: the top 24 bits of the product become the colour and alpha
    // stays 0x80. Batch 1 gives 0x809E3779.
    uint32_t c = 0x80000000u | uint32_t(i * 2654435761u) >> 8;
    // Strip order: the triangles 0-1-2 and 1-2-3 share the diagonal and fill the square.
    v[0] = {x, y, 0.5f, 1, c, 0, 0};
    v[1] = {x + 4, y, 0.5f, 1, c, 1, 0};
    v[2] = {x, y + 4, 0.5f, 1, c, 0, 1};
    v[3] = {x + 4, y + 4, 0.5f, 1, c, 1, 1};
}

void BM_DeviceLayer(benchmark::State& state)
{
    SDL_Window* window = make_window();
    if (!window) {
        state.SkipWithError("no window");
        return;
    }
    gpu::Object* object = gpu::create_object();
    gpu::PresentParams p;
    p.back_buffer_width = p.back_buffer_height = size;
    gpu::Device* dev = nullptr;
    if (object->create_device(0, gpu::devtype::hal, window, gpu::create::hardware_vp, &p, &dev) != gpu::ok) {
        state.SkipWithError("no device");
        return;
    }
    std::vector<gpu::Texture*> tex(textures);
    for (int t = 0; t < textures; ++t) {
        dev->create_texture(16, 16, 1, 0, gpu::fmt::a8r8g8b8, gpu::pool::managed, &tex[size_t(t)]);
        gpu::LockedRect lr;
        tex[size_t(t)]->lock_rect(0, &lr, nullptr, 0);
        // Alpha stays 0xFF because the sum fits in 24 bits: the largest, for texture 7 and texel
        // 255, is 0xDABD78. BM_PlainGl fills its textures by the same formula.
        for (int i = 0; i < 16 * 16; ++i) static_cast<uint32_t*>(lr.bits)[i] = 0xFF000000u | uint32_t(t * 0x1F3F7F + i);
        tex[size_t(t)]->unlock_rect(0);
    }
    gpu::Surface* bb = nullptr;
    dev->get_back_buffer(0, 0, &bb);
    std::vector<gpu::Color> px;
    for (auto _ : state) {
        dev->begin_scene();
        dev->clear(0, nullptr, gpu::clear::target | gpu::clear::zbuffer, 0xFF000000, 1.0f, 0);
        dev->set_render_state(gpu::rs::lighting, 0);
        dev->set_render_state(gpu::rs::cull_mode, gpu::cull::none);
        dev->set_render_state(gpu::rs::zenable, 0);
        dev->set_render_state(gpu::rs::src_blend, gpu::blend::src_alpha);
        dev->set_render_state(gpu::rs::dest_blend, gpu::blend::inv_src_alpha);
        // Positions are given in pixels, so no matrices are set here; the plain path does that
        // conversion in its vertex shader.
        dev->set_fvf(gpu::fvf::xyzrhw | gpu::fvf::diffuse | gpu::fvf::tex(1));
        for (int i = 0; i < batches; ++i) {
            Vertex v[4];
            quad(i, v);
            // Neighbouring batches differ in both texture and blend switch, and the alpha
            // operation changes every second batch. Batch 5 uses texture 5 with blending on and
            // select_arg1; batch 6 uses texture 6 with blending off and modulate.
            dev->set_texture(0, tex[size_t(i % textures)]);
            dev->set_render_state(gpu::rs::alpha_blend_enable, uint32_t(i & 1));
            dev->set_texture_stage_state(0, gpu::tss::alpha_op, (i & 2) ? gpu::top::modulate : gpu::top::select_arg1);
            dev->draw_primitive_up(gpu::pt::triangle_strip, 2, v, sizeof(Vertex));
        }
        dev->end_scene();
        dev->read_back(bb, px);  // waits for the frame
        benchmark::DoNotOptimize(px.data());
    }
    // The flags give elapsed time divided by iterations times batches, in seconds. A frame of 4 ms
    // reports 2 microseconds per draw, which includes its share of the clear and the read-back.
    state.counters["per_draw"] =
        benchmark::Counter(batches, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // The surface and textures are released before the device that made them, and the device
    // before its object.
    bb->release();
    for (gpu::Texture* t : tex) t->release();
    dev->release();
    object->release();
    SDL_DestroyWindow(window);
}
BENCHMARK(BM_DeviceLayer)->Unit(benchmark::kMillisecond);

// Adding 0.5 moves whole-number pixel positions onto OpenGL's pixel centres: x = 0 becomes 0.5 * 2
// / 256 - 1 = -0.99609375. Depth 0.5 maps to 0, and rhw is dropped because w is set to 1. The
// locations 0, 5 and 7 must match the attribute calls in BM_PlainGl.
const char* plain_vs =
    "#version 410 core\nlayout(location = 0) in vec4 pos;\nlayout(location = 5) in vec4 col;\n"
    "layout(location = 7) in vec2 uv;\nout vec4 v_col;\nout vec2 v_uv;\nuniform vec2 size;\n"
    "void main() { v_col = col; v_uv = uv; vec2 n = (pos.xy + 0.5) * 2.0 / size - 1.0; gl_Position = vec4(n, pos.z * 2.0 - 1.0, 1.0); }\n";
const char* plain_fs =
    "#version 410 core\nin vec4 v_col;\nin vec2 v_uv;\nuniform sampler2D tex;\nuniform int modulate_alpha;\n"
    "layout(location = 0) out vec4 o;\n"
    "void main() { vec4 t = texture(tex, v_uv); o = vec4(t.rgb * v_col.rgb, modulate_alpha != 0 ? t.a * v_col.a : t.a); }\n";

void BM_PlainGl(benchmark::State& state)
{
    SDL_Window* window = make_window();
    if (!window) {
        state.SkipWithError("no window");
        return;
    }
    // These apply to contexts created afterwards, so they precede SDL_GL_CreateContext. Version
    // 4.1 core is what the "#version 410 core" shaders need.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GLContext ctx = SDL_GL_CreateContext(window);
    gpu::gl::Functions gl;
    if (!ctx || !gpu::gl::load(gl)) {
        state.SkipWithError("no context");
        return;
    }
    GLuint fbo, color, depth, vao, vbo, prog;
    gl.GenFramebuffers(1, &fbo);
    gl.GenTextures(1, &color);
    gl.BindTexture(GL_TEXTURE_2D, color);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.GenTextures(1, &depth);
    gl.BindTexture(GL_TEXTURE_2D, depth);
    // Neither path tests depth; this attachment is here so that the frame's depth clear has a
    // buffer to work on, as in the device layer's frame.
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, size, size, 0, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, nullptr);
    // Stays bound from here on, so the clears, draws and ReadPixels all act on this target and not
    // on the window.
    gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
    std::vector<GLuint> tex(textures);
    gl.GenTextures(textures, tex.data());
    std::vector<uint32_t> texels(16 * 16);
    for (int t = 0; t < textures; ++t) {
        for (int i = 0; i < 16 * 16; ++i) texels[size_t(i)] = 0xFF000000u | uint32_t(t * 0x1F3F7F + i);
        gl.BindTexture(GL_TEXTURE_2D, tex[size_t(t)]);
        // Only level 0 is uploaded. Without this limit and a filter that ignores mipmaps, the
        // texture would be incomplete and would not sample properly.
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 16, 16, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
    }
    auto shader = [&](GLenum type, const char* src) {
        GLuint s = gl.CreateShader(type);
        gl.ShaderSource(s, 1, &src, nullptr);
        gl.CompileShader(s);
        return s;
    };
    prog = gl.CreateProgram();
    GLuint vs = shader(GL_VERTEX_SHADER, plain_vs), fs = shader(GL_FRAGMENT_SHADER, plain_fs);
    gl.AttachShader(prog, vs);
    gl.AttachShader(prog, fs);
    gl.LinkProgram(prog);
    gl.UseProgram(prog);
    // Uniform calls act on the program in use, so they must follow UseProgram.
    gl.Uniform2f(gl.GetUniformLocation(prog, "size"), float(size), float(size));
    gl.Uniform1i(gl.GetUniformLocation(prog, "tex"), 0);
    GLint modulate_alpha = gl.GetUniformLocation(prog, "modulate_alpha");
    gl.GenVertexArrays(1, &vao);
    gl.BindVertexArray(vao);
    gl.GenBuffers(1, &vbo);
    gl.BindBuffer(GL_ARRAY_BUFFER, vbo);
    // Each pointer call records the buffer bound at that moment in the bound vertex array. The
    // loop refills that same buffer, so the layout needs setting only once.
    gl.VertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    // GL_BGRA reads the 0xAARRGGBB word in its little-endian byte order, and GL_TRUE scales each
    // byte to the range 0 to 1.
    gl.VertexAttribPointer(5, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(16));
    gl.VertexAttribPointer(7, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(20));
    gl.EnableVertexAttribArray(0);
    gl.EnableVertexAttribArray(5);
    gl.EnableVertexAttribArray(7);
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.Viewport(0, 0, size, size);
    std::vector<uint32_t> px(size_t(size) * size);
    for (auto _ : state) {
        gl.ClearColor(0, 0, 0, 1);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (int i = 0; i < batches; ++i) {
            Vertex v[4];
            quad(i, v);
            gl.BindTexture(GL_TEXTURE_2D, tex[size_t(i % textures)]);
            if (i & 1) gl.Enable(GL_BLEND);
            else gl.Disable(GL_BLEND);
            gl.Uniform1i(modulate_alpha, (i & 2) ? 1 : 0);
            // Gives the buffer a fresh 112-byte store for each draw, so the driver need not wait
            // for earlier draws still reading the old contents.
            gl.BufferData(GL_ARRAY_BUFFER, sizeof v, v, GL_STREAM_DRAW);
            gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        // Waits for the drawing to finish, matching read_back in the other benchmark; without it
        // the loop would time little more than queueing commands.
        gl.ReadPixels(0, 0, size, size, GL_BGRA, GL_UNSIGNED_BYTE, px.data());
        benchmark::DoNotOptimize(px.data());
    }
    state.counters["per_draw"] =
        benchmark::Counter(batches, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    gl.DeleteTextures(textures, tex.data());
    GLuint both[2] = {color, depth};
    gl.DeleteTextures(2, both);
    gl.DeleteFramebuffers(1, &fbo);
    gl.DeleteBuffers(1, &vbo);
    gl.DeleteVertexArrays(1, &vao);
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    gl.DeleteProgram(prog);
    // Goes after the deletes above, which need the context to be current.
    SDL_GL_DeleteContext(ctx);
    SDL_DestroyWindow(window);
}
BENCHMARK(BM_PlainGl)->Unit(benchmark::kMillisecond);

}  // namespace
