#pragma once
// The device: resources, render/stage/sampler states, transforms, lights,
// draws, surfaces and presentation. One class for both back ends: OpenGL
// draws for real, the null back end only keeps and records.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/gpu/defs.h"
#include "host/gpu/resources.h"

struct SDL_Window;

namespace gpu {

class Backend;
class StateBlock;
struct DrawCall;

constexpr uint32_t max_stages = 8;
constexpr uint32_t max_samplers = 16;
constexpr uint32_t max_streams = 4;
constexpr uint32_t max_lights = 8;  // lights that can be enabled at once
constexpr uint32_t vs_const_count = 256;
constexpr uint32_t ps_const_count = 32;

struct StreamSource {
    VertexBuffer* buffer = nullptr;
    uint32_t offset = 0, stride = 0;
};

struct LightSlot {
    Light light;
    bool enabled = false;
};

// Everything a draw depends on. Pointers are not references: destroying a
// resource unbinds it.
struct DeviceState {
    uint32_t render[rs::count] = {};
    uint32_t stage[max_stages][tss::count] = {};
    uint32_t sampler[max_samplers][samp::count] = {};
    Matrix world, view, projection, texture[max_stages];
    Viewport viewport;
    Rect scissor;
    Material material;
    std::map<uint32_t, LightSlot> lights;
    BaseTexture* textures[max_samplers] = {};
    StreamSource streams[max_streams];
    IndexBuffer* indices = nullptr;
    VertexDeclaration* decl = nullptr;
    uint32_t fvf = 0;
    VertexShader* vertex_shader = nullptr;
    PixelShader* pixel_shader = nullptr;
    float vs_const[vs_const_count][4] = {};
    float ps_const[ps_const_count][4] = {};
};
// The states a freshly made or reset device has.
void default_state(DeviceState& s, bool auto_depth);

// One recorded call: its name and its numeric arguments.
struct CallRecord {
    std::string name;
    std::vector<double> args;
};
// One recorded draw: the call, the state it drew with and its vertices.
struct DrawRecord {
    std::string call;                   // "draw_primitive", "draw_indexed_primitive", ... "_up"
    uint32_t primitive_type = 0;
    int32_t base_vertex = 0;
    uint32_t min_index = 0, num_vertices = 0, start = 0, primitive_count = 0;
    std::shared_ptr<DeviceState> state;
    std::vector<uint8_t> vertices;     // the user-pointer vertices, or the bound buffer's bytes
    std::vector<uint16_t> indices;     // the indices drawn
};

// Results a test can script: the next calls of a name fail, presentation
// answers "still drawing", the device is lost.
struct DeviceScript {
    std::map<std::string, std::deque<Result>> next_results;  // by call name
    std::deque<Result> present_results;
    // The device is lost: test_cooperative_level answers DEVICELOST for
    // `lost_polls` calls, then DEVICENOTRESET until a reset succeeds.
    void lose(uint32_t lost_polls = 1) { lost = true; polls_left = lost_polls; }
    void fail_next(const std::string& call, Result r, uint32_t times = 1)
    {
        for (uint32_t i = 0; i < times; ++i) next_results[call].push_back(r);
    }
    bool lost = false;
    uint32_t polls_left = 0;
};

class Device : public Shared {
public:
    // ---- device and presentation
    Result test_cooperative_level();
    uint32_t available_texture_mem() const;
    Result get_device_caps(Caps* out) const { *out = caps_; return ok; }
    const Caps& caps() const { return caps_; }
    uint32_t behaviour_flags() const { return behaviour_; }
    const PresentParams& present_params() const { return params_; }
    Result reset(PresentParams* params);
    Result present(const Rect* src = nullptr, const Rect* dst = nullptr);
    // Presentation of swap chain 0 (the one a "still drawing" frame is retried through).
    Result swap_chain_present(uint32_t swap_chain);
    Result get_back_buffer(uint32_t swap_chain, uint32_t index, Surface** out);
    void set_gamma_ramp(uint32_t swap_chain, uint32_t flags, const GammaRamp& ramp);
    void get_gamma_ramp(uint32_t swap_chain, GammaRamp* ramp) const;
    Result set_cursor_properties(uint32_t hot_x, uint32_t hot_y, Surface* image);
    void set_cursor_position(int32_t x, int32_t y, uint32_t flags);
    bool show_cursor(bool show);  // returns the previous visibility
    bool cursor_visible() const { return cursor_visible_; }
    int32_t cursor_x() const { return cursor_x_; }  // the hot spot, in back-buffer pixels
    int32_t cursor_y() const { return cursor_y_; }
    uint32_t cursor_hot_x() const { return cursor_hot_x_; }
    uint32_t cursor_hot_y() const { return cursor_hot_y_; }

    // ---- resources
    Result create_texture(uint32_t w, uint32_t h, uint32_t levels, uint32_t usage, uint32_t format, uint32_t pool,
                          Texture** out);
    Result create_cube_texture(uint32_t edge, uint32_t levels, uint32_t usage, uint32_t format, uint32_t pool,
                               CubeTexture** out);
    Result create_volume_texture(uint32_t w, uint32_t h, uint32_t d, uint32_t levels, uint32_t usage,
                                 uint32_t format, uint32_t pool, VolumeTexture** out);
    Result create_vertex_buffer(uint32_t length, uint32_t usage, uint32_t fvf, uint32_t pool, VertexBuffer** out);
    Result create_index_buffer(uint32_t length, uint32_t usage, uint32_t format, uint32_t pool, IndexBuffer** out);
    Result create_render_target(uint32_t w, uint32_t h, uint32_t format, uint32_t multisample, uint32_t quality,
                                bool lockable, Surface** out);
    Result create_depth_stencil_surface(uint32_t w, uint32_t h, uint32_t format, uint32_t multisample,
                                        uint32_t quality, bool discard, Surface** out);
    Result create_offscreen_plain_surface(uint32_t w, uint32_t h, uint32_t format, uint32_t pool, Surface** out);
    Result create_vertex_declaration(const VertexElement* elements, VertexDeclaration** out);
    Result create_vertex_shader(const ProgramText& text, VertexShader** out);
    Result create_pixel_shader(const ProgramText& text, PixelShader** out);

    // ---- surfaces and targets
    Result set_render_target(uint32_t index, Surface* s);
    Result get_render_target(uint32_t index, Surface** out);
    Result set_depth_stencil_surface(Surface* s);
    Result get_depth_stencil_surface(Surface** out);
    Result color_fill(Surface* s, const Rect* rect, Color c);
    Result stretch_rect(Surface* src, const Rect* src_rect, Surface* dst, const Rect* dst_rect, uint32_t filter);
    Result get_render_target_data(Surface* render_target, Surface* dst);
    // The pixels of any surface as ARGB words, rows top-down (a screenshot
    // of the back buffer, a rendered texture level).
    Result read_back(Surface* s, std::vector<Color>& argb);

    // ---- scene and clear
    Result begin_scene();
    Result end_scene();
    bool in_scene() const { return in_scene_; }
    Result clear(uint32_t count, const Rect* rects, uint32_t flags, Color color, float z, uint32_t stencil);

    // ---- states
    Result set_render_state(uint32_t state, uint32_t value);
    Result get_render_state(uint32_t state, uint32_t* value) const;
    Result set_texture_stage_state(uint32_t stage, uint32_t type, uint32_t value);
    Result get_texture_stage_state(uint32_t stage, uint32_t type, uint32_t* value) const;
    Result set_sampler_state(uint32_t sampler, uint32_t type, uint32_t value);
    Result get_sampler_state(uint32_t sampler, uint32_t type, uint32_t* value) const;
    Result set_texture(uint32_t stage, BaseTexture* t);
    Result get_texture(uint32_t stage, BaseTexture** out);
    Result set_transform(uint32_t which, const Matrix& m);
    Result get_transform(uint32_t which, Matrix* out) const;
    Result multiply_transform(uint32_t which, const Matrix& m);
    Result set_viewport(const Viewport& vp);
    Result get_viewport(Viewport* out) const { *out = state_.viewport; return ok; }
    Result set_scissor_rect(const Rect& r);
    Result set_material(const Material& m);
    Result get_material(Material* out) const { *out = state_.material; return ok; }
    Result set_light(uint32_t index, const Light& l);
    Result get_light(uint32_t index, Light* out) const;
    Result light_enable(uint32_t index, bool enable);
    Result get_light_enable(uint32_t index, bool* out) const;

    // ---- state blocks
    Result create_state_block(uint32_t type, StateBlock** out);
    Result begin_state_block();
    Result end_state_block(StateBlock** out);

    // ---- vertex input and programs
    Result set_fvf(uint32_t fvf);
    Result get_fvf(uint32_t* out) const { *out = state_.fvf; return ok; }
    Result set_vertex_declaration(VertexDeclaration* d);
    Result set_stream_source(uint32_t stream, VertexBuffer* vb, uint32_t offset, uint32_t stride);
    Result set_indices(IndexBuffer* ib);
    Result set_vertex_shader(VertexShader* s);
    Result set_pixel_shader(PixelShader* s);
    Result set_vertex_shader_constant_f(uint32_t start, const float* data, uint32_t count4);
    Result get_vertex_shader_constant_f(uint32_t start, float* data, uint32_t count4) const;
    Result set_pixel_shader_constant_f(uint32_t start, const float* data, uint32_t count4);
    Result get_pixel_shader_constant_f(uint32_t start, float* data, uint32_t count4) const;

    // ---- draws
    Result draw_primitive(uint32_t type, uint32_t start_vertex, uint32_t primitive_count);
    Result draw_indexed_primitive(uint32_t type, int32_t base_vertex, uint32_t min_index, uint32_t num_vertices,
                                  uint32_t start_index, uint32_t primitive_count);
    Result draw_primitive_up(uint32_t type, uint32_t primitive_count, const void* vertices, uint32_t stride);
    Result draw_indexed_primitive_up(uint32_t type, uint32_t min_index, uint32_t num_vertices,
                                     uint32_t primitive_count, const void* indices, uint32_t index_format,
                                     const void* vertices, uint32_t stride);

    // ---- economy: where the caller knows more than the calls say, the layer
    // draws the frame cheaper. Cleared, every draw is rasterised as it comes,
    // at full size, and every frame presented through the gamma ramp (the
    // benchmarks and the picture tests compare the two ways).
    bool economy = true;
    // The draws and clears from now on change nothing seen (an additive draw of a black picture, a depth
    // fill nothing reads, a clear of a target nothing reads before its next clear): they are checked,
    // recorded and set their states as always, and are not rasterised, until cleared.
    void set_draws_unseen(bool on) { draws_unseen_ = on; }
    // The pictures of the draws from now on vary slowly at width x height
    // (a blur of a smaller target stretched over the whole of this one):
    // a draw that covers the whole target may be shaded at that size and
    // stretched onto it with its own blending. 0, 0 ends it.
    void set_draw_resolution(uint32_t width, uint32_t height)
    {
        draw_width_ = width;
        draw_height_ = height;
    }
    // From now on the device measures which part of the target the draws
    // reach, from their vertices, until cleared; a draw it cannot measure
    // (through a vertex program, of points, of blended vertices) makes the
    // reach unknown.
    void measure_draws(bool on);
    // The part of the target the draws measured since measure_draws(true)
    // may have changed, in fractions of its width and height (empty when
    // nothing was drawn); false when the reach is unknown or the economy off.
    bool measured_reach(DrawArea* out) const;
    // The draws from now on change no pixel of the target outside `area`
    // (fractions of its width and height): they are drawn within it alone,
    // until ended by an area reaching past the whole target.
    void set_draw_area(const DrawArea& area) { draw_area_ = area; }
    bool draw_area(DrawArea* out) const;
    bool draws_unseen() const { return economy && draws_unseen_; }
    uint32_t draw_width() const { return economy ? draw_width_ : 0; }
    uint32_t draw_height() const { return economy ? draw_height_ : 0; }

    // ---- for tests and the layer's own helpers
    const DeviceState& state() const { return state_; }
    DeviceScript& script() { return script_; }
    bool recording = false;  // the null device records from the start
    std::vector<CallRecord> calls;
    std::vector<DrawRecord> draws;
    uint32_t frames_presented() const { return frames_presented_; }
    // When set, each present keeps the frame as the window shows it (after
    // the gamma ramp and the cursor), ARGB rows top-down.
    bool capture_presented = false;
    std::vector<Color> presented;
    bool is_null() const { return null_; }
    size_t live_resources() const { return resources_.size(); }
    // Number of default-pool objects alive (resources and state blocks) that
    // would make a reset fail.
    size_t live_default_pool_objects() const;

    // ---- used by resources (not by callers)
    void on_resource_created(Resource* r);
    void on_resource_destroyed(Resource* r);
    void on_surface_unlocked(Surface* s, const Rect& area);
    void on_buffer_unlocked(Buffer* b, uint32_t offset, uint32_t size, uint32_t flags);
    void on_surface_lock(Surface* s);  // fetches GPU pixels into the CPU copy
    void on_object_created(Shared* o);
    void on_object_destroyed(Shared* o);
    void on_generate_mips(BaseTexture* t);
    Backend* backend() const { return backend_.get(); }
    Surface* current_render_target() const { return render_targets_[0]; }
    Surface* current_depth_stencil() const { return depth_stencil_; }
    const GammaRamp& gamma() const { return gamma_; }
    uint64_t next_serial() { return ++serial_; }
    StateBlock* recording_block() const { return recording_block_; }
    void record(const char* name, std::initializer_list<double> args);
    // The scripted result for the next call of a name (ok when none is queued).
    Result scripted(const char* call);

    // Made by the adapter object.
    Device(std::unique_ptr<Backend> backend, const Caps& caps, uint32_t behaviour, const PresentParams& params,
           bool null_device);
    Result initialise(SDL_Window* window);

protected:
    ~Device() override;

private:
    Result make_implicit_surfaces();
    void release_implicit_surfaces();
    Result check_draw(uint32_t type, uint32_t primitive_count) const;
    void record_draw(DrawRecord&& d, const void* vertices, size_t vertex_bytes, const void* indices, size_t count);
    void draw(const DrawCall& c);
    bool measure(const DrawCall& c);
    void apply_defaults();
    void unbind(Shared* o);

    std::unique_ptr<Backend> backend_;
    Caps caps_;
    uint32_t behaviour_;
    PresentParams params_;
    bool null_;
    DeviceState state_;
    DeviceScript script_;
    std::set<Resource*> resources_;
    std::set<StateBlock*> state_blocks_;
    Surface* back_buffer_ = nullptr;
    Surface* auto_depth_ = nullptr;
    Surface* render_targets_[4] = {};
    Surface* depth_stencil_ = nullptr;
    StateBlock* recording_block_ = nullptr;
    GammaRamp gamma_;
    bool in_scene_ = false;
    bool draws_unseen_ = false;
    uint32_t draw_width_ = 0, draw_height_ = 0;
    DrawArea draw_area_ = DrawArea::whole();
    bool measuring_ = false, reach_known_ = false;
    DrawArea reach_;
    bool cursor_visible_ = false;
    int32_t cursor_x_ = 0, cursor_y_ = 0;
    uint32_t cursor_hot_x_ = 0, cursor_hot_y_ = 0;
    uint32_t frames_presented_ = 0;
    uint64_t serial_ = 0;
    friend class StateBlock;
};

// A saved set of states: made by recording calls between begin_state_block
// and end_state_block (the recorded calls change nothing on the device) or
// by create_state_block (all, pixel or vertex states, captured at once).
class StateBlock : public Shared {
public:
    StateBlock(Device* d);
    ~StateBlock() override;
    Result capture();
    Result apply();

    // Which states the block holds.
    bool render[rs::count] = {};
    bool stage[max_stages][tss::count] = {};
    bool sampler[max_samplers][samp::count] = {};
    bool textures[max_samplers] = {};
    bool transforms = false, viewport = false, material = false, lights = false, streams = false;
    bool indices = false, decl = false, vertex_shader = false, pixel_shader = false;
    bool vs_consts = false, ps_consts = false, scissor = false;
    DeviceState values;

private:
    Device* device_;
    friend class Device;
};

}  // namespace gpu
