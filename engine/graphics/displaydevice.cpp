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
