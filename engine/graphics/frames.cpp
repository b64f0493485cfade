// The frame cycle: nested Begin/End blocks, clearing, presenting with the
// lost-device test and the once-a-second texture purge, rendering into a
// texture and screenshots.
#include <cstring>

#include "engine/graphics/displaydevice.h"
#include "engine/graphics/enginelog.h"
#include "host/gpu/d3dx_texture.h"
#include "host/win/clock.h"

using namespace gpu;

int D3DDisplayDevice::BeginScene()
{
    // The last Flip found the device still drawing, so its present is tried again here, once,
    // before new drawing starts.
    if (present_pending) {
        if (device) device->swap_chain_present(0);
        present_pending = false;
    }
    // Only the outermost block opens the device's scene; nested ones just raise the level, which
    // is returned (1 for the outermost).
    if (scene_depth == 0 && device) Check(device->begin_scene());
    return ++scene_depth;
}

void D3DDisplayDevice::EndScene()
{
    if (scene_depth < 1) {
        scene_depth = 0;
        return;
    }
    if (--scene_depth == 0) {
        // The waiting text must be drawn while the device's scene is still open.
        FlushText();
        if (device) Check(device->end_scene());
    }
}

Result D3DDisplayDevice::Clear(int flags)
{
    if (!device) return err_invalid_call;
    if (rendering_to_texture)
        return Check(device->clear(0, nullptr, uint32_t(flags), clear_colour, clear_depth, clear_stencil));
    const ::Viewport& v = viewports[current_viewport];
    // The rectangle holds edges, not sizes: x 10 and width 100 clear from 10 to 110.
    Rect r{v.x, v.y, v.x + v.width, v.y + v.height};
    return Check(device->clear(1, &r, uint32_t(flags), clear_colour, clear_depth, clear_stencil));
}

void D3DDisplayDevice::SetClearValues(int kind, const void* value)
{
    if (!value) return;
    // The kind is compared, not tested as bits, so 3 changes nothing. Four raw bytes are copied,
    // so value must point to the field's own type.
    if (kind == 1) std::memcpy(&clear_colour, value, 4);
    else if (kind == 2) std::memcpy(&clear_depth, value, 4);
    else if (kind == 4) std::memcpy(&clear_stencil, value, 4);
}

void D3DDisplayDevice::Flip(int texture_id, int x, int y)
{
    if (!device) return;
    // Direct3D does not present inside a scene, so an open one is closed here without changing
    // scene_depth; resume() opens it again on each way out below.
    if (scene_depth > 0) {
        EngineLog::WriteInt("Begin/End block opened at Flip call. level: ", scene_depth);
        Check(device->end_scene());
    }
    const uint32_t now = mm_time_ms();
    frame_seconds = float(now - frame_clock_ms) * 0.001f;
    frame_clock_ms = now;
    if (now - last_purge_ms > 999u) {
        PurgeTextures();
        last_purge_ms = now;
    }
    auto resume = [this] {
        if (scene_depth > 0) Check(device->begin_scene());
    };
    const Result level = device->test_cooperative_level();
    if (level == err_device_lost) {
        device_lost = true;
        resume();
        return;
    }
    if (level == err_device_not_reset) {
        device_lost = false;
        // Direct3D 9 wants default-pool surfaces released before a reset, so the saved target and
        // the background go first; rendering then starts again into texture_id, and this frame is
        // not presented.
        EndRenderToTexture();
        ResetViewport();
        BeginRenderToTexture(texture_id);
        resume();
        return;
    }
    if (failed(level)) {
        resume();
        return;
    }
    if (TextureRecord* rec = FindRecord(texture_id)) {
        Surface* back = nullptr;
        if (succeeded(Check(device->get_back_buffer(0, 0, &back)))) {
            // The background goes down first, as it would otherwise cover the texture copied next.
            if (background) Check(device->stretch_rect(background, nullptr, back, nullptr, texf::none));
            if (Surface* level0 = rec->Level0()) {
                CopySurfaceRect(back, level0, x, y, 0, 0, rec->width, rec->height, 0, false);
                level0->release();
            }
            back->release();
        }
    }
    const Result r = device->present();
    // A busy device is no error: the present is left for BeginScene to repeat.
    present_pending = r == err_was_still_drawing;
    if (failed(r) && !present_pending) Check(r);
    resume();
}

int D3DDisplayDevice::SaveScreenshot(const char* file)
{
    if (!device || !file) return 0;
    Surface* back = nullptr;
    if (failed(Check(device->get_back_buffer(0, 0, &back)))) {
        EngineLog::Write("Can't get render target");
        return 0;
    }
    const Result r = Check(save_surface_to_png(file, back));
    back->release();
    return succeeded(r) ? 1 : 0;
}

bool D3DDisplayDevice::BeginRenderToTexture(int texture_id)
{
    if (rendering_to_texture || !device) return false;
    TextureRecord* rec = FindRecord(texture_id);
    if (!rec || !EnsureResident(*rec, true)) return false;
    // The target has not changed yet, so this clears the old one.
    Clear(CLEAR_COLOUR);
    if (failed(Check(device->get_render_target(0, &saved_target)))) {
        saved_target = nullptr;
        return false;
    }
    if (failed(Check(device->get_depth_stencil_surface(&saved_depth)))) {
        saved_target->release();
        saved_target = saved_depth = nullptr;
        return false;
    }
    Surface* level0 = rec->Level0();
    Result r = level0 ? ok : err_invalid_call;
    if (level0) {
        r = Check(device->set_render_target(0, level0));
        // The device keeps its own reference to the target, so this one can go.
        level0->release();
    }
    if (failed(r)) {
        saved_target->release();
        saved_depth->release();
        saved_target = saved_depth = nullptr;
        return false;
    }
    // The background is an opaque black surface the size of the old target. If it cannot be made,
    // rendering goes on and Flip skips it.
    const SurfaceDesc& d = saved_target->desc();
    if (succeeded(Check(device->create_offscreen_plain_surface(d.width, d.height, d.format, pool::default_,
                                                               &background))))
        device->color_fill(background, nullptr, 0xFF000000u);
    else
        background = nullptr;
    rendering_to_texture = true;
    return true;
}

bool D3DDisplayDevice::EndRenderToTexture()
{
    if (!rendering_to_texture || !device) return false;
    if (background) background->release();
    background = nullptr;
    // On failure the saved surfaces and the flag stay, so a later call can try again.
    if (failed(Check(device->set_render_target(0, saved_target)))) return false;
    device->set_depth_stencil_surface(saved_depth);
    saved_target->release();
    saved_depth->release();
    saved_target = saved_depth = nullptr;
    rendering_to_texture = false;
    return true;
}
