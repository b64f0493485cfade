#pragma once
// What a device needs of its back end (OpenGL or none). Internal to the layer.

#include <cstdint>

#include "host/gpu/device.h"

namespace gpu {

struct DrawCall {
    uint32_t primitive_type = 0;
    uint32_t primitive_count = 0;
    uint32_t element_count = 0;  // vertices or indices the primitives use
    bool indexed = false;
    int32_t base_vertex = 0;
    uint32_t start = 0;          // first vertex, or first index
    uint32_t min_index = 0, num_vertices = 0;
    // User-pointer draws.
    const void* user_vertices = nullptr;
    uint32_t user_stride = 0;
    uint32_t user_vertex_bytes = 0;
    const uint16_t* user_indices = nullptr;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual Result initialise(Device& d, SDL_Window* window, PresentParams& p) = 0;
    // Re-makes the back buffer for new presentation parameters.
    virtual Result reset(Device& d, PresentParams& p) = 0;
    virtual void create_texture(BaseTexture&) {}
    virtual void create_surface(Surface&) {}  // a surface of its own (not a texture level)
    virtual void create_buffer(Buffer&) {}
    virtual void upload_surface(Surface&, const Rect&) {}
    virtual void upload_buffer(Buffer&, uint32_t, uint32_t, uint32_t) {}
    virtual void generate_mips(BaseTexture&) {}
    virtual void read_surface(Surface&) {}  // GPU pixels into the CPU copy
    virtual Result present(Device&) { return ok; }
    virtual void clear(Device&, uint32_t, const Rect*, uint32_t, Color, float, uint32_t) {}
    // False: the device does the operation on the CPU copies.
    virtual bool color_fill(Device&, Surface&, const Rect&, Color) { return false; }
    virtual bool stretch_rect(Device&, Surface&, const Rect&, Surface&, const Rect&, uint32_t) { return false; }
    virtual void draw(Device&, const DrawCall&) {}
    virtual void set_gamma(const GammaRamp&) {}
    // The cursor image (ARGB, rows top-down), drawn over the presented frame.
    virtual void set_cursor(const std::vector<Color>&, uint32_t, uint32_t) {}
    virtual void set_render_targets(Device&) {}
    virtual uint32_t available_texture_mem() const { return 256u << 20; }
};

std::unique_ptr<Backend> make_null_backend();
std::unique_ptr<Backend> make_gl_backend();

}  // namespace gpu
