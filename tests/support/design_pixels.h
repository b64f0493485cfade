#pragma once
// Counting the pixels of a colour in a screenshot, in a rectangle given in
// the HUD's 640 x 480 design units, for the tests that look at the HUD.
#include <cstdint>
#include <cstdlib>

#include "tests/support/png_picture.h"

namespace testenv {

// Whether two colours differ by no more than a tolerance in each channel.
inline bool colour_near(uint32_t a, uint32_t b, int tolerance)
{
    for (int shift : {0, 8, 16})
        if (std::abs(int(a >> shift & 255) - int(b >> shift & 255)) > tolerance) return false;
    return true;
}

// Pixels that pass a test in a rectangle given in 640 x 480 design units.
template <typename F>
int design_pixels_where(const Picture& p, int left, int top, int right, int bottom, F test)
{
    const uint32_t x0 = uint32_t(left) * p.width / 640, x1 = uint32_t(right) * p.width / 640;
    const uint32_t y0 = uint32_t(top) * p.height / 480, y1 = uint32_t(bottom) * p.height / 480;
    int n = 0;
    for (uint32_t y = y0; y <= y1 && y < p.height; ++y)
        for (uint32_t x = x0; x <= x1 && x < p.width; ++x) n += test(p.at(x, y));
    return n;
}

// Pixels of one colour (lines blend over the stars: within a tolerance) in a
// rectangle given in 640 x 480 design units.
inline int design_pixels_of(const Picture& p, uint32_t rgb, int left, int top, int right, int bottom,
                            int tolerance = 0)
{
    return design_pixels_where(p, left, top, right, bottom,
                               [&](uint32_t c) { return colour_near(c, rgb, tolerance); });
}

}  // namespace testenv
