#pragma once
// Counting pixels of a computer-screen photograph in a rectangle of the 640 x
// 480 front-end area, which stands centred in the window.
#include <cstdint>

#include "tests/support/png_picture.h"

namespace testenv {

template <typename F>
int frontend_pixels_where(const Picture& p, int left, int top, int right, int bottom, F test)
{
    const int ox = (int(p.width) - 640) / 2, oy = (int(p.height) - 480) / 2;
    int n = 0;
    for (int y = top + oy; y <= bottom + oy; ++y)
        for (int x = left + ox; x <= right + ox; ++x)
            if (x >= 0 && y >= 0 && x < int(p.width) && y < int(p.height)) n += test(p.at(uint32_t(x), uint32_t(y)));
    return n;
}

// Text-like pixels: every channel above 120 (grey, white or yellow text).
inline bool light_pixel(uint32_t c) { return (c >> 16 & 0xFF) > 120 && (c >> 8 & 0xFF) > 120 && (c & 0xFF) > 120; }

inline int frontend_light_pixels(const Picture& p, int left, int top, int right, int bottom)
{
    return frontend_pixels_where(p, left, top, right, bottom, light_pixel);
}

}  // namespace testenv
