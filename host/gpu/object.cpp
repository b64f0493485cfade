/*
 * Answers questions about adapters, display modes, formats and capabilities, and creates devices.
 * Every public query first runs probe(), which fills the adapter count, desktop mode and mode list
 * once, from SDL or from the null configuration; later calls read those stored values. Checks then
 * go from the adapter index to the device type to the formats, so a bad adapter is reported before
 * an unsupported format. create_device repeats the basic checks, chooses the back end and hands
 * over a device only after it has initialised.
 */
#include "host/gpu/object.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "host/gpu/backend.h"
#include "host/gpu/formats.h"

namespace gpu {

// Both get_device_caps and create_device build their capabilities here, so a device is given the
// same limits that the query reports. Only the shader versions vary; the adapter number is left
// for the caller to fill in.
Caps layer_caps(uint32_t vertex_shader, uint32_t pixel_shader)
{
    Caps c;
    c.device_type = devtype::hal;
    c.dev_caps = devcaps::hw_transform_and_light | devcaps::pure_device;
    // Table (per-pixel) fog in eye distance, vertex and range fog; no W-buffer.
    c.raster_caps = rastercaps::dither | rastercaps::ztest | rastercaps::fog_vertex | rastercaps::fog_table |
                    rastercaps::mipmap_lod_bias | rastercaps::fog_range | rastercaps::anisotropy | rastercaps::wfog |
                    rastercaps::zfog | rastercaps::scissor_test | rastercaps::slope_scale_depth_bias |
                    rastercaps::depth_bias;
    c.max_texture_width = c.max_texture_height = 4096;
    c.max_volume_extent = 512;
    c.max_anisotropy = 16;
    c.max_simultaneous_textures = c.max_texture_blend_stages = max_stages;
    c.max_active_lights = max_lights;
    c.max_streams = max_streams;
    c.max_primitive_count = 0xFFFFF;
    c.max_vertex_index = 0xFFFFFF;
    c.max_point_size = 256.0f;
    c.vertex_shader_version = vertex_shader;
    c.pixel_shader_version = pixel_shader;
    c.max_vertex_shader_const = vs_const_count;
    c.num_simultaneous_rts = 1;
    return c;
}

namespace {
std::vector<DisplayMode> build_mode_list(std::vector<DisplayMode> offered, const DisplayMode& desktop)
{
    // A window system that offers no list of its own (the off-screen driver
    // offers just the desktop) gets the usual sizes plus the desktop's.
    if (offered.size() <= 1) {
        static const uint32_t sizes[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 960}, {1280, 1024}, {1600, 1200}};
        // A single offered mode is thrown away too, not added to. The fixed sizes and the desktop
        // then go through the same filter as any other list.
        offered.clear();
        for (auto& s : sizes) offered.push_back(DisplayMode{s[0], s[1], 0, fmt::x8r8g8b8});
        offered.push_back(DisplayMode{desktop.width, desktop.height, 0, fmt::x8r8g8b8});
    }
    std::vector<DisplayMode> out;
    for (DisplayMode m : offered) {
        if (m.width < 640 || m.height < 400 || m.format != fmt::x8r8g8b8) continue;
        // With the rate cleared, modes that differ only in refresh collapse into one: 1024x768 at
        // 60 and at 75 Hz give one entry. It also removes the desktop's size when the fixed list
        // already has it.
        m.refresh_rate = 0;
        bool dup = std::any_of(out.begin(), out.end(), [&](const DisplayMode& o) {
            return o.width == m.width && o.height == m.height && o.format == m.format;
        });
        if (!dup) out.push_back(m);
    }
    // Callers pick modes by index, so the order has to be predictable: 1280x960 comes before
    // 1280x1024, and both before 1600x1200.
    std::sort(out.begin(), out.end(), [](const DisplayMode& a, const DisplayMode& b) {
        if (a.format != b.format) return a.format < b.format;
        if (a.width != b.width) return a.width < b.width;
        return a.height < b.height;
    });
    return out;
}

// Formats for textures and surfaces without a render-target or depth usage; check_device_format
// decides those two usages before it gets here.
bool texture_format_accepted(uint32_t f)
{
    switch (f) {
    case fmt::a8r8g8b8: case fmt::x8r8g8b8: case fmt::r5g6b5: case fmt::x1r5g5b5: case fmt::a1r5g5b5:
    case fmt::a4r4g4b4: case fmt::x4r4g4b4: case fmt::a8: case fmt::l8: case fmt::a8l8: case fmt::v8u8:
    case fmt::dxt1: case fmt::dxt2: case fmt::dxt3: case fmt::dxt4: case fmt::dxt5:
        return true;
    default:
        return false;
    }
}
}  // namespace

// Makes no SDL call. The adapter count and desktop start from the configuration, which is all a
// null object needs.
Object::Object(bool null_object, const NullConfig& config)
    : null_(null_object), config_(config), adapters_(config.adapters), desktop_(config.desktop) {}

// SDL's video stays up once started: stopping it would unload the GL driver
// under any device or window still in use.
Object::~Object() = default;

void Object::probe() const
{
    if (probed_) return;
    // Set before the work, so a failed start of SDL's video is not tried again and the object goes
    // on reporting no adapters.
    probed_ = true;
    std::vector<DisplayMode> offered = config_.modes;
    if (!null_) {
        adapters_ = 0;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            adapters_ = 1;
            SDL_DisplayMode dm;
            // If SDL can't tell the desktop mode, desktop_ keeps the value it got from the
            // configuration.
            if (SDL_GetDesktopDisplayMode(0, &dm) == 0)
                desktop_ = DisplayMode{uint32_t(dm.w), uint32_t(dm.h), uint32_t(dm.refresh_rate), fmt::x8r8g8b8};
            // SDL returns a negative number on error. The loop then does nothing, and the empty
            // list makes build_mode_list use its fixed sizes.
            int n = SDL_GetNumDisplayModes(0);
            for (int i = 0; i < n; ++i)
                if (SDL_GetDisplayMode(0, i, &dm) == 0)
                    offered.push_back(DisplayMode{uint32_t(dm.w), uint32_t(dm.h), uint32_t(dm.refresh_rate), fmt::x8r8g8b8});
        }
    }
    // Built even when there is no adapter. The queries that take an adapter index refuse before
    // they reach the list, but modes() returns it regardless.
    modes_ = build_mode_list(offered, desktop_);
}

uint32_t Object::adapter_count() const
{
    probe();
    return adapters_;
}

const std::vector<DisplayMode>& Object::modes() const
{
    probe();
    // The reference stays good for the object's lifetime, since modes_ is assigned only in the one
    // run of probe().
    return modes_;
}

Result Object::get_adapter_identifier(uint32_t adapter, uint32_t, AdapterIdentifier* out) const
{
    probe();
    if (adapter >= adapters_ || !out) return err_invalid_call;
    *out = AdapterIdentifier{};
    out->driver = null_ ? "null" : "opengl";
    out->description = null_ ? "Null recording device" : "OpenGL 4.1 device";
    out->device_name = "\\\\.\\DISPLAY1";
    out->driver_version = 0x0001000100000000ull;
    out->vendor_id = 0x1AF4;
    out->device_id = null_ ? 0 : 1;
    return ok;
}

Result Object::get_adapter_display_mode(uint32_t adapter, DisplayMode* out) const
{
    probe();
    // Unlike the entries of the mode list, whose rates are cleared, the desktop mode keeps its
    // refresh rate.
    if (adapter >= adapters_ || !out) return err_invalid_call;
    *out = desktop_;
    return ok;
}

uint32_t Object::get_adapter_mode_count(uint32_t adapter, uint32_t format) const
{
    probe();
    if (adapter >= adapters_) return 0;
    // The list holds x8r8g8b8 modes only, so any other format gives 0.
    return uint32_t(std::count_if(modes_.begin(), modes_.end(), [&](const DisplayMode& m) { return m.format == format; }));
}

Result Object::enum_adapter_modes(uint32_t adapter, uint32_t format, uint32_t mode, DisplayMode* out) const
{
    probe();
    if (adapter >= adapters_ || !out) return err_invalid_call;
    uint32_t i = 0;
    for (const DisplayMode& m : modes_) {
        if (m.format != format) continue;
        // `mode` counts only entries of the requested format. Valid values run from 0 to one less
        // than get_adapter_mode_count gives for it.
        if (i++ == mode) {
            *out = m;
            return ok;
        }
    }
    return err_invalid_call;
}

Result Object::get_device_caps(uint32_t adapter, uint32_t device_type, Caps* out) const
{
    probe();
    if (adapter >= adapters_ || !out) return err_invalid_call;
    if (device_type != devtype::hal) return err_not_available;
    *out = layer_caps(config_.vertex_shader, config_.pixel_shader);
    out->adapter = adapter;
    return ok;
}

Result Object::check_device_type(uint32_t adapter, uint32_t device_type, uint32_t display_format,
                                 uint32_t back_buffer_format, bool) const
{
    probe();
    if (adapter >= adapters_) return err_invalid_call;
    if (device_type != devtype::hal || display_format != fmt::x8r8g8b8) return err_not_available;
    // The back buffer may have an alpha channel, the display may not. An unknown format is refused
    // here, whereas create_device reads it as x8r8g8b8.
    if (back_buffer_format != fmt::x8r8g8b8 && back_buffer_format != fmt::a8r8g8b8) return err_not_available;
    return ok;
}

Result Object::check_device_format(uint32_t adapter, uint32_t device_type, uint32_t, uint32_t usage_,
                                   uint32_t resource_type, uint32_t format) const
{
    probe();
    if (adapter >= adapters_) return err_invalid_call;
    if (device_type != devtype::hal) return err_not_available;
    // Usage decides before the resource type does. When both usage bits are set, the format is
    // judged as a depth format.
    if (usage_ & usage::depth_stencil) return format == fmt::d24s8 ? ok : err_not_available;
    if (usage_ & usage::render_target) {
        bool rt = format == fmt::a8r8g8b8 || format == fmt::x8r8g8b8 || format == fmt::r5g6b5 ||
                  format == fmt::x1r5g5b5 || format == fmt::a1r5g5b5;
        return rt ? ok : err_not_available;
    }
    switch (resource_type) {
    case rtype::texture: case rtype::cube_texture: case rtype::volume_texture: case rtype::surface:
        return texture_format_accepted(format) ? ok : err_not_available;
    case rtype::vertex_buffer: return format == fmt::vertex_data ? ok : err_not_available;
    case rtype::index_buffer: return format == fmt::index16 ? ok : err_not_available;
    default: return err_not_available;
    }
}

Result Object::check_device_multisample_type(uint32_t adapter, uint32_t device_type, uint32_t, bool,
                                             uint32_t multisample, uint32_t* quality_levels) const
{
    probe();
    if (adapter >= adapters_) return err_invalid_call;
    if (device_type != devtype::hal) return err_not_available;
    bool supported = multisample == ms::none || multisample == ms::non_maskable || multisample == 2 ||
                     multisample == 4 || multisample == 6 || multisample == 8;
    // Written for unsupported types too, as 0. A refusal over the adapter or device type leaves it
    // untouched.
    if (quality_levels) *quality_levels = supported ? 1 : 0;
    return supported ? ok : err_not_available;
}

Result Object::check_depth_stencil_match(uint32_t adapter, uint32_t device_type, uint32_t, uint32_t,
                                         uint32_t depth_format) const
{
    probe();
    if (adapter >= adapters_) return err_invalid_call;
    if (device_type != devtype::hal) return err_not_available;
    return depth_format == fmt::d24s8 ? ok : err_not_available;
}

Result Object::create_device(uint32_t adapter, uint32_t device_type, SDL_Window* window, uint32_t behaviour,
                             PresentParams* params, Device** out)
{
    probe();
    // From the next line on `*out` is null, so a caller sees no device after any later failure.
    if (!out || !params) return err_invalid_call;
    *out = nullptr;
    if (adapter >= adapters_) return err_invalid_call;
    if (device_type != devtype::hal) return err_not_available;
    // Exactly one vertex processing mode must be chosen. With none or two of the bits set, the
    // masked value equals none of the three; other behaviour bits are ignored here and passed on.
    uint32_t vp = behaviour & (create::software_vp | create::hardware_vp | create::mixed_vp);
    if (vp != create::software_vp && vp != create::hardware_vp && vp != create::mixed_vp) return err_invalid_call;
    if (!null_ && !window) return err_invalid_call;
    if (params->enable_auto_depth_stencil && params->auto_depth_stencil_format != fmt::d24s8) return err_not_available;
    // Defaults go into a copy. The caller's parameters change only on success, when they receive
    // what the device settled on.
    PresentParams p = *params;
    if (p.back_buffer_format == fmt::unknown) p.back_buffer_format = fmt::x8r8g8b8;
    // A null device may have no window to take a size from, so zero sizes are filled in from the
    // configuration. For the OpenGL device they stay zero at this point.
    if (null_) {
        if (p.back_buffer_width == 0) p.back_buffer_width = config_.back_buffer_width;
        if (p.back_buffer_height == 0) p.back_buffer_height = config_.back_buffer_height;
    }
    Caps caps = layer_caps(config_.vertex_shader, config_.pixel_shader);
    Device* d = new Device(null_ ? make_null_backend() : make_gl_backend(), caps, behaviour, p, null_);
    Result r = d->initialise(window);
    if (failed(r)) {
        // The device is reference counted, so it is given up through release() and not deleted
        // directly.
        d->release();
        return r;
    }
    *params = d->present_params();
    *out = d;
    return ok;
}

// The default configuration matters here too: it supplies the shader versions and the desktop mode
// used when SDL can't give one.
Object* create_object() { return new Object(false, NullConfig{}); }

Object* create_null_object(const NullConfig& config) { return new Object(true, config); }

}  // namespace gpu
