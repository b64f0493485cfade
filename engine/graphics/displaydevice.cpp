#include "engine/graphics/displaydevice.h"

D3DDisplayDevice* g_renderer = nullptr;

int DisplayDevice::SetDisplayMode(bool windowed, int width, int height, int depth, int buffer_count,
                                  void* extra)
{
    full_screen = !windowed;
    mode_width = width;
    mode_height = height;
    mode_depth = depth;
    mode_buffer_count = buffer_count;
    mode_extra = extra;
    return 0;
}

D3DDisplayDevice::D3DDisplayDevice(int adapter) : adapter_choice(adapter)
{
}

D3DDisplayDevice::~D3DDisplayDevice() = default;

void DisplayDevice::SetState(int kind, uint32_t value)
{
    if (kind >= 0 && kind < RENDER_STATE_COUNT) states[kind] = value;
}

uint32_t DisplayDevice::GetState(int kind) const
{
    return kind >= 0 && kind < RENDER_STATE_COUNT ? states[kind] : 0;
}

bool D3DDisplayDevice::InitDevice(void* /*window*/)
{
    // Until the device layer draws, every window gets a device with the
    // programmable pipeline of shader version 1.1.
    vertex_shader_version = 0x0101;
    pixel_shader_version = 0x0101;
    return true;
}

void D3DDisplayDevice::SetFullScreenAA(int value)
{
    if (value == 1) multisample = 1;
    else if (value == 3) multisample = 6;
}

void D3DDisplayDevice::Clear(int /*mask*/)
{
    ++clears;
}

int D3DDisplayDevice::BeginScene()
{
    ++scene_depth;
    return 0;
}

void D3DDisplayDevice::EndScene()
{
    if (scene_depth == 0) return;
    if (--scene_depth == 0) FlushText();
}

void D3DDisplayDevice::SetTextureArchives(int primary, int secondary)
{
    primary_archive = primary;
    secondary_archive = secondary;
}

void D3DDisplayDevice::SetMouseCursor(const char* image, int /*hot_x*/, int /*hot_y*/)
{
    cursor_image = image;
}

int D3DDisplayDevice::ShowMouseCursor(bool show)
{
    cursor_visible = show;
    return 0;
}
