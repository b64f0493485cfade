#pragma once
// The adapter object: adapters, display modes, format and capability checks,
// usable before any window or device exists; it makes the device.

#include <cstdint>
#include <memory>
#include <vector>

#include "host/gpu/defs.h"
#include "host/gpu/device.h"
#include "host/gpu/resources.h"

struct SDL_Window;

namespace gpu {

// What a null adapter object reports (for tests of the callers' fallbacks).
struct NullConfig {
    uint32_t adapters = 1;                    // 0: no adapter at all
    uint32_t vertex_shader = vs_version(2, 0);
    uint32_t pixel_shader = ps_version(2, 0);  // 0, 1.1, 1.4 or 2.0 ...
    DisplayMode desktop{1024, 768, 60, fmt::x8r8g8b8};
    std::vector<DisplayMode> modes;           // empty: the fixed list
    uint32_t back_buffer_width = 640, back_buffer_height = 480;  // when the parameters give 0
};

// The capabilities the engine sees, fixed in one place.
Caps layer_caps(uint32_t vertex_shader, uint32_t pixel_shader);

class Object : public Shared {
public:
    uint32_t adapter_count() const;
    Result get_adapter_identifier(uint32_t adapter, uint32_t flags, AdapterIdentifier* out) const;
    Result get_adapter_display_mode(uint32_t adapter, DisplayMode* out) const;
    uint32_t get_adapter_mode_count(uint32_t adapter, uint32_t format) const;
    Result enum_adapter_modes(uint32_t adapter, uint32_t format, uint32_t mode, DisplayMode* out) const;
    Result get_device_caps(uint32_t adapter, uint32_t device_type, Caps* out) const;
    Result check_device_type(uint32_t adapter, uint32_t device_type, uint32_t display_format,
                             uint32_t back_buffer_format, bool windowed) const;
    Result check_device_format(uint32_t adapter, uint32_t device_type, uint32_t adapter_format, uint32_t usage,
                               uint32_t resource_type, uint32_t format) const;
    Result check_device_multisample_type(uint32_t adapter, uint32_t device_type, uint32_t format, bool windowed,
                                         uint32_t multisample, uint32_t* quality_levels) const;
    Result check_depth_stencil_match(uint32_t adapter, uint32_t device_type, uint32_t adapter_format,
                                     uint32_t render_target_format, uint32_t depth_format) const;
    // Makes the device on a window made with SDL_WINDOW_OPENGL (the null
    // object takes no window). Zero back-buffer sizes take the window's size.
    Result create_device(uint32_t adapter, uint32_t device_type, SDL_Window* window, uint32_t behaviour,
                         PresentParams* params, Device** out);

    Object(bool null_object, const NullConfig& config);
    const std::vector<DisplayMode>& modes() const;

protected:
    ~Object() override;

private:
    // The window system is asked on the first query, not when the object is
    // made (callers may make it before the video driver is chosen).
    void probe() const;
    bool null_;
    NullConfig config_;
    mutable bool probed_ = false;
    mutable uint32_t adapters_;
    mutable DisplayMode desktop_;
    mutable std::vector<DisplayMode> modes_;
};

// The OpenGL object (starts SDL's video subsystem to read the display modes).
Object* create_object();
// An object whose devices draw nothing and record every call.
Object* create_null_object(const NullConfig& config = NullConfig{});

}  // namespace gpu
