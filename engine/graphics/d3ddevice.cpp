// The renderer's device: construction, creation for the game window with
// its fallbacks, the description text, the lost-device wait, the reset with
// the objects that do not survive it, anti-aliasing, gamma and shutdown.
#include <cmath>
#include <cstdio>

#include "engine/graphics/devicehooks.h"
#include "engine/graphics/displaydevice.h"
#include "engine/graphics/enginelog.h"
#include "engine/graphics/shadermanager.h"
#include "host/win/clock.h"

using namespace gpu;

// Shared by all renderers; 0 means that no renderer has started the clock yet.
uint32_t D3DDisplayDevice::frame_clock_ms = 0;
// Head of the list of living renderers, linked through next_renderer. The constructor adds at the
// front and the destructor unlinks.
D3DDisplayDevice* D3DDisplayDevice::chain_head = nullptr;

// Hooks into other modules. Each may be null and is tested before its call; only the sleep has a
// default.
void (*renderer_sleep_ms)(uint32_t ms) = host_sleep_ms;
int (*renderer_pump_messages)() = nullptr;
void (*effects_release_device_objects)() = nullptr;
void (*terrain_release_billboards)() = nullptr;
void (*terrain_restore_billboards)() = nullptr;
void (*models_release_panel_caches)() = nullptr;

D3DDisplayDevice::D3DDisplayDevice(int adapter) : adapter_choice(adapter)
{
    // The frame clock starts now, so that the first frame's duration is the
    // time since start-up rather than since the machine started.
    if (frame_clock_ms == 0) frame_clock_ms = mm_time_ms();
    next_renderer = chain_head;
    chain_head = this;
}

// Gives up what the renderer holds while the device still exists, then logs any state or matrix
// stack left unbalanced.
D3DDisplayDevice::~D3DDisplayDevice()
{
    // True only for the last renderer in the list, so it has to be tested before this one is
    // unlinked. The caches shared by the renderers go with it.
    if (chain_head == this && !next_renderer && models_release_panel_caches) models_release_panel_caches();
    while (GetLightCount() > 0) DeleteLight(GetLightIndex(0));
    // Walking the links rather than the nodes lets the head be replaced like any other entry.
    for (D3DDisplayDevice** p = &chain_head; *p; p = &(*p)->next_renderer) {
        if (*p == this) {
            *p = next_renderer;
            break;
        }
    }
    ReleaseDevice();
    for (int k = 0; k < RENDER_STATE_COUNT; ++k)
        if (states[k].stack.size() != 1)
            EngineLog::Printf("States stack is not empty! item %d - %d entries left", k, int(states[k].stack.size()));
    if (proj_top != 0) EngineLog::WriteInt("PM Stack is not empty! entries left: ", proj_top);
    if (world_top != 0) EngineLog::WriteInt("MWM Stack is not empty! entries left: ", world_top);
    if (view_top != 0) EngineLog::WriteInt("WVM Stack is not empty! entries left: ", view_top);
}

// Wraps a device call and passes its result through. A success leaves the previous error in place.
// last_error points into error_name_, so the text is good only until the next failure.
Result D3DDisplayDevice::Check(Result r)
{
    if (failed(r)) {
        error_name_ = result_name(r);
        last_error = error_name_.c_str();
    }
    return r;
}

bool D3DDisplayDevice::HasAdapters() { return !AdapterList::Empty(); }

void D3DDisplayDevice::SetTextureArchives(int first, int second)
{
    texture_archive_first = first;
    texture_archive_second = second;
}

void D3DDisplayDevice::ReadWindowRects()
{
    window_outer_rect(window, &window_rect[0], &window_rect[1], &window_rect[2], &window_rect[3]);
    window_client_size(window, &client_width, &client_height);
}

void D3DDisplayDevice::ReleaseDeviceObject()
{
    if (!device) return;
    // The release returns the references that remain; above zero, some object made on the device
    // is still alive. The pointer is dropped either way.
    if (device->release() > 0) EngineLog::Write("Error: D3DDevice object is still referenced!");
    device = nullptr;
}

// Works on a copy of the parameters, because creation may change them. Members are replaced only
// on success, so a failed attempt leaves the parameters ready for the next one. Any adapter choice
// but 0 means the second adapter.
bool D3DDisplayDevice::CreateDeviceWith(uint32_t behaviour, const DisplayModeEntry*)
{
    D3DObject* d3d = AdapterList::Direct3D();
    if (!d3d) return false;
    PresentParams p = present_params;
    Device* created = nullptr;
    if (failed(Check(d3d->CreateDevice(uint32_t(adapter_choice ? 1 : 0), devtype::hal, window, behaviour, &p,
                                       &created))))
        return false;
    device = created;
    present_params = p;
    device->get_device_caps(&caps);
    return true;
}

// ---- creation -------------------------------------------------------------------

std::string DeviceDescriptionText(uint32_t device_type, uint32_t behaviour, const std::string& adapter,
                                  uint32_t depth_format)
{
    const bool hal = device_type == devtype::hal;
    std::string text = device_type == devtype::ref ? "REF" : hal ? "HAL" : device_type == devtype::sw ? "SW" : "";
    // The pair of flags is tested first, since a pure device also carries the hardware flag and
    // would otherwise be described as plain hardware.
    if ((behaviour & create::hardware_vp) && (behaviour & create::pure_device))
        text += hal ? " (pure hw vp)" : " (simulated pure hw vp)";
    else if (behaviour & create::hardware_vp)
        text += hal ? " (hw vp)" : " (simulated hw vp)";
    else if (behaviour & create::mixed_vp)
        text += hal ? " (mixed vp)" : " (simulated mixed vp)";
    else if (behaviour & create::software_vp)
        text += " (sw vp)";
    if (hal) text += ": " + adapter;
    // Logged before the depth format is added: the log gets "HAL (hw vp): name" while the caller
    // gets "HAL (hw vp): name (D24S8)".
    EngineLog::WriteText("Device: ", text.c_str());
    switch (depth_format) {
    case fmt::d32: text += " (D32)"; break;
    case fmt::d15s1: text += " (D15S1)"; break;
    case fmt::d24s8: text += " (D24S8)"; break;
    case fmt::d24x8: text += " (D24X8)"; break;
    case fmt::d24x4s4: text += " (D24X4S4)"; break;
    case fmt::d16: text += " (D16)"; break;
    default: break;
    }
    return text;
}

// Chooses a mode, creates the device with a fallback, then builds what depends on it. Returns 1,
// or -1 when the adapter has no usable mode or no device could be made.
int D3DDisplayDevice::InitDevice(void* inst, WindowHandle win)
{
    instance = inst;
    window = win;
    // A second creation replaces the device the renderer had.
    if (device) ReleaseDevice();
    std::vector<AdapterEntry>& adapters = AdapterList::Adapters();
    const size_t position = adapter_choice ? 1 : 0;
    if (position >= adapters.size() || adapters[position].devices.empty()) return -1;
    AdapterEntry& adapter = adapters[position];
    DeviceEntry& dev = adapter.devices[size_t(adapter.current_device)];
    if (dev.modes.empty()) return -1;
    const DisplayModeEntry* mode = &dev.modes[size_t(dev.current_mode)];

    // A device that cannot render in a window goes full screen even when that was not asked for.
    const bool windowed = !full_screen && dev.can_render_windowed;
    ReadWindowRects();
    present_params = PresentParams{};
    uint32_t width, height;
    if (windowed) {
        width = uint32_t(client_width);
        height = uint32_t(client_height);
    } else {
        width = uint32_t(mode_width);
        height = uint32_t(mode_height);
        const uint32_t wanted = mode_depth == 16 ? fmt::r5g6b5 : mode_depth == 24 ? fmt::r8g8b8 : fmt::x8r8g8b8;
        // The first mode of that size, preferring the depth's format; a size
        // the device does not list keeps the current mode's format.
        const DisplayModeEntry* sized = nullptr;
        // With a wanted depth of 16 and the size listed first as X8R8G8B8 and then as R5G6B5, the
        // first match is held until the second replaces it and ends the search.
        for (const DisplayModeEntry& e : dev.modes) {
            if (e.width != width || e.height != height) continue;
            if (!sized) sized = &e;
            if (e.format == wanted) {
                sized = &e;
                break;
            }
        }
        if (sized) mode = sized;
    }
    present_params.back_buffer_width = width;
    present_params.back_buffer_height = height;
    present_params.back_buffer_format = mode->format;
    present_params.back_buffer_count = 1;
    // Multisampling is left to full screen. It also requires the discard swap effect set below.
    present_params.multisample_type = windowed ? ms::none : dev.multisample_type;
    present_params.multisample_quality = 0;
    present_params.swap_effect = swap::discard;
    present_params.windowed = windowed;
    present_params.enable_auto_depth_stencil = true;
    present_params.auto_depth_stencil_format = mode->depth_stencil_format;
    present_params.flags = 0;
    present_params.refresh_rate = 0;
    // Presenting does not wait for the vertical retrace.
    present_params.presentation_interval = present::interval_immediate;

    // A mode that asks for software processing gets one attempt; other modes may fall back to
    // mixed processing.
    const bool forced_software = mode->behaviour == create::software_vp;
    bool created;
    if (forced_software) {
        EngineLog::Write("Forcing SW vertex processing");
        created = CreateDeviceWith(create::software_vp, mode);
    } else {
        created = CreateDeviceWith(mode->behaviour, mode);
    }
    if (!created) EngineLog::WriteText("Can't create hw vp D3D device\nD3D Returned error: ", last_error);
    if (forced_software && !created) return -1;
    // A device that was created is still given up when its vertex shaders are version 1.1 or
    // lower, since mixed processing can run shaders in software. The capabilities are read only if
    // creation succeeded.
    if (!forced_software && (!created || caps.vertex_shader_version <= vs_version(1, 1))) {
        // Has to come before the second attempt, which would overwrite the pointer and leak the
        // first device. Does nothing if the first attempt failed.
        ReleaseDeviceObject();
        if (!CreateDeviceWith(create::mixed_vp, mode)) {
            EngineLog::WriteText("Can't create mixed D3D device\nD3D Returned error: ", last_error);
            return -1;
        }
    }
    // Creation may have filled in the back buffer size, so the sizes are read back from the
    // parameters.
    mode_width = int(present_params.back_buffer_width);
    mode_height = int(present_params.back_buffer_height);
    pixel_shader_capable = caps.pixel_shader_version >= ps_version(1, 1);

    description = DeviceDescriptionText(caps.device_type, device->behaviour_flags(), adapter.identifier.description,
                                        present_params.auto_depth_stencil_format);

    texture_formats.clear();
    D3DObject* d3d = AdapterList::Direct3D();
    static const uint32_t dxt[] = {fmt::dxt1, fmt::dxt2, fmt::dxt3, fmt::dxt4, fmt::dxt5};
    std::vector<uint32_t> candidates;
    for (uint32_t f = 20; f <= 30; ++f) candidates.push_back(f);
    candidates.insert(candidates.end(), std::begin(dxt), std::end(dxt));
    // Keeps the formats the adapter accepts for textures next to this back buffer format.
    for (uint32_t f : candidates)
        if (succeeded(d3d->CheckDeviceFormat(uint32_t(position), devtype::hal, present_params.back_buffer_format, 0,
                                             rtype::texture, f)))
            texture_formats.push_back(f);

    // Cleared before ResetViewport, which begins a scene when the depth is above 0.
    scene_depth = 0;
    const int font = CreateFontBySize("Arial", 12, 1);
    SelectFont(font);

    ResetViewport();
    // Comes after the reset, which puts the device's states back to their defaults.
    SetInitialStates();
    saved_target = saved_depth = background = nullptr;
    rendering_to_texture = false;
    LoadTextureDb();
    ShaderManager::Instance()->Init();
    return 1;
}

// ---- reset ----------------------------------------------------------------------

bool D3DDisplayDevice::ResetViewport()
{
    // Refused while the device is lost; WaitForDevice clears the flag before it calls here.
    if (device_lost || !device) return false;
    ReadWindowRects();
    int width = full_screen ? mode_width : client_width;
    int height = full_screen ? mode_height : client_height;
    // A window without client area, for example a minimised one, still gets a back buffer of one
    // pixel.
    if (width <= 0) width = 1;
    if (height <= 0) height = 1;
    mode_width = width;
    mode_height = height;
    present_params.back_buffer_width = uint32_t(width);
    present_params.back_buffer_height = uint32_t(height);

    // A reset fails while objects in the default memory pool exist, so the effects and then the
    // renderer's own objects are let go first.
    if (effects_release_device_objects) effects_release_device_objects();
    ReleaseDeviceObjects();
    // After a failure the objects stay released; a later call that succeeds restores them.
    if (failed(Check(device->reset(&present_params)))) return false;
    RestoreDeviceObjects();

    Surface* back = nullptr;
    if (succeeded(device->get_back_buffer(0, 0, &back))) {
        // The viewport takes its size from the back buffer the device really made, not from the
        // size asked for.
        back_buffer_desc = back->desc();
        back->release();
    }
    current_viewport = 0;
    ::Viewport v;
    v.x = v.y = 0;
    v.width = int32_t(back_buffer_desc.width);
    v.height = int32_t(back_buffer_desc.height);
    v.ortho = 0;
    v.fov = 60.0f;
    v.near_plane = 0.001f;
    v.far_plane = 20000.0f;
    SetViewport(0, v);
    SelectViewport(0);
    EngineLog::Write("Creating viewport");
    if (CreateViewport() < 0) return false;
    if (!cursor.image.empty()) {
        SetCursorImage(cursor.image.c_str(), cursor.hot_x, cursor.hot_y);
        ShowMouseCursor(cursor.shown);
    }
    minimised = false;
    Clear(CLEAR_COLOUR | CLEAR_DEPTH | CLEAR_STENCIL);
    // The reset ended any open scene, so one is begun again for a caller that is between begin and
    // end.
    if (scene_depth > 0) Check(device->begin_scene());
    return true;
}

// RestoreDeviceObjects is the counterpart and goes through the modules in the same order. An
// object added to one needs its step in the other.
void D3DDisplayDevice::ReleaseDeviceObjects()
{
    present_pending = false;
    if (terrain_release_billboards) terrain_release_billboards();
    InvalidateFonts();
    ReleaseTextureSurfaces();
    ReleaseResourceObjects();
    ShaderManager::Instance()->ReleaseGlowTargets();
}

void D3DDisplayDevice::RestoreDeviceObjects()
{
    if (terrain_restore_billboards) terrain_restore_billboards();
    // The reset discarded the device's render states, so the values remembered as applied no
    // longer hold.
    for (RenderStateEntry& e : states) e.applied = 0xFFFFFFFFu;
    RestoreFonts();
    RestoreTextureSurfaces();
    RestoreResourceObjects();
    SetDefaultStageStates();
    ShaderManager::Instance()->RestoreGlowTargets();
}

// Run after every reset, because stage and sampler states do not survive one. Stage 0 shows the
// texture alone; its diffuse argument matters only once the operation changes. Disabling stage 1
// ends the texture cascade there.
void D3DDisplayDevice::SetDefaultStageStates()
{
    if (!device) return;
    device->set_texture_stage_state(0, tss::color_arg1, ta::texture);
    device->set_texture_stage_state(0, tss::color_arg2, ta::diffuse);
    device->set_texture_stage_state(0, tss::color_op, top::select_arg1);
    device->set_texture_stage_state(0, tss::alpha_op, top::select_arg1);
    device->set_texture_stage_state(0, tss::tex_coord_index, 0);
    device->set_texture_stage_state(1, tss::color_arg1, ta::texture);
    device->set_texture_stage_state(1, tss::color_arg2, ta::current);
    device->set_texture_stage_state(1, tss::color_op, top::disable);
    device->set_texture_stage_state(1, tss::tex_coord_index, 1);
    for (uint32_t s = 0; s < 4; ++s) {
        device->set_sampler_state(s, samp::min_filter, texf::linear);
        device->set_sampler_state(s, samp::mag_filter, texf::linear);
        device->set_sampler_state(s, samp::mip_filter, texf::linear);
        device->set_sampler_state(s, samp::address_u, taddress::wrap);
        device->set_sampler_state(s, samp::address_v, taddress::wrap);
    }
}

// Blocks while the device is lost, testing it again every 100 ms, and resets it once it can be
// reset. The result is true on every path, also without a device.
bool D3DDisplayDevice::WaitForDevice()
{
    if (!device) return true;
    Result r = device->test_cooperative_level();
    while (r == err_device_lost) {
        device_lost = true;
        // Messages are handled during the wait so that the window keeps responding.
        if (renderer_pump_messages) renderer_pump_messages();
        if (renderer_sleep_ms) renderer_sleep_ms(100);
        r = device->test_cooperative_level();
    }
    if (r == err_device_not_reset) {
        // Must come first, as ResetViewport returns at once while the flag is set.
        device_lost = false;
        ResetViewport();
        if (scene_depth > 0) Check(device->begin_scene());
    }
    return true;
}

// ---- settings ---------------------------------------------------------------------

void D3DDisplayDevice::SetFullScreenAA(int setting)
{
    D3DObject* d3d = AdapterList::Direct3D();
    if (!d3d) return;
    // Setting 1 turns multisampling off and 3 selects type 6; other settings are the type itself,
    // so 4 stays 4.
    const uint32_t type = setting == 1 ? ms::none : setting == 3 ? 6u : uint32_t(setting);
    const uint32_t format =
        present_params.back_buffer_format == fmt::unknown ? fmt::x8r8g8b8 : present_params.back_buffer_format;
    // An unsupported type changes nothing, and no reset takes place.
    if (failed(d3d->CheckDeviceMultiSampleType(uint32_t(adapter_choice ? 1 : 0), devtype::hal, format,
                                               present_params.windowed, type, nullptr)))
        return;
    multisample = type;
    // In a window the type is only remembered, and the device keeps running without multisampling.
    present_params.multisample_type = present_params.windowed ? ms::none : type;
    ResetViewport();
}

Result D3DDisplayDevice::SetGamma(float g)
{
    // Stored before the device is checked, so the value is kept even when the call returns an
    // error.
    gamma = g;
    GammaRamp ramp;
    for (int i = 0; i < 256; ++i) {
        uint32_t v;
        if (g == 1.0f) {
            // Multiplying by 257 spreads 0 to 255 exactly over 0 to 65535: 128 becomes 32896 and
            // 255 becomes 65535.
            v = uint32_t(i) * 257u;
        } else {
            // With g = 2, entry 128 gives 0.25 * 65535 + 0.5, cut to 16384. A g above 1 darkens
            // the middle tones.
            const double x = std::trunc(std::pow(double(i) / 256.0, double(g)) * 65535.0 + 0.5);
            // A negative g makes values above the range, infinite at entry 0. They are limited
            // before the conversion, which is undefined for a value that does not fit.
            v = x > 65535.0 ? 65535u : x < 0.0 ? 0u : uint32_t(x);
        }
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = uint16_t(v);
    }
    if (!device) return err_invalid_call;
    device->set_gamma_ramp(0, 0, ramp);
    return ok;
}

int64_t D3DDisplayDevice::GetAvailableTextureMemory()
{
    // -1 tells a missing device from one with no memory left.
    if (!device) return -1;
    return int64_t(device->available_texture_mem());
}

// ---- shutdown ----------------------------------------------------------------------

int D3DDisplayDevice::ReleaseDevice()
{
    SetTexture(-1, 0);
    // Surfaces of an unfinished render to texture hold the device.
    for (Surface** s : {&background, &saved_target, &saved_depth}) {
        if (*s) (*s)->release();
        *s = nullptr;
    }
    rendering_to_texture = false;
    FreeAllTextures();
    FreeAllBuffers();
    DeleteAllFonts();
    next_font_id = 0;
    // The shader manager's programs and textures hold the device they were made on.
    ShaderManager::Instance()->ReleaseDevice(device);
    // Last, because the shader manager is handed the device pointer just before; a reference still
    // held is logged here.
    ReleaseDeviceObject();
    return 0;
}
