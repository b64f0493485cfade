// The 2-D screen: its size, the working palette, the clip rectangle and
// the line clipper, the last projection and the full-screen overlays.
#include "engine/graphics/screen2d.h"

#include <utility>

#include "engine/graphics/batch2d.h"
#include "engine/math/matrix4.h"

int screen_width = 0, screen_height = 0;
uint8_t palette_working[768] = {};
G2dClip g2d_clip = {0, 0, 0, 0};
G2dLine g2d_clipped_line = {0, 0, 0, 0};
Matrix4 g2d_projection;

namespace {

constexpr float DEPTH_FAR = 0.999999f;

// a x b / c over a wide product, truncated toward zero. The clipper's
// quotients lie between the line's ends, so they always fit.
int32_t clip_mul_div(int64_t a, int64_t b, int64_t c)
{
    if (c == 0) return 0;
    return int32_t(static_cast<__int128>(a) * b / c);
}

int outcode(int64_t x, int64_t y)
{
    int code = 0;
    if (x < g2d_clip.left) code |= 8;
    else if (x > g2d_clip.right) code |= 4;
    if (y < g2d_clip.top) code |= 2;
    else if (y > g2d_clip.bottom) code |= 1;
    return code;
}

}  // namespace

// ---- clipping ------------------------------------------------------------------------

void g2d_set_clip(int left, int top, int right, int bottom)
{
    g2d_clip = {left, right, top, bottom};
}

int g2d_clip_line(int x0, int y0, int x1, int y1)
{
    G2dLine& l = g2d_clipped_line;
    l = {x0, y0, x1, y1};
    // Each pass puts the first end on a border; four borders, so a few
    // passes settle any line.
    for (int pass = 0; pass < 16; ++pass) {
        int c0 = outcode(l.x0, l.y0);
        const int c1 = outcode(l.x1, l.y1);
        if (c0 & c1) return 1;
        if ((c0 | c1) == 0) return 0;
        if (c0 == 0) {
            std::swap(l.x0, l.x1);
            std::swap(l.y0, l.y1);
            c0 = c1;
        }
        const int64_t dx = int64_t(l.x1) - l.x0, dy = int64_t(l.y1) - l.y0;
        if (c0 & 1) {
            l.x0 += clip_mul_div(dx, int64_t(g2d_clip.bottom) - l.y0, dy);
            l.y0 = g2d_clip.bottom;
        } else if (c0 & 2) {
            l.x0 += clip_mul_div(dx, int64_t(g2d_clip.top) - l.y0, dy);
            l.y0 = g2d_clip.top;
        } else if (c0 & 4) {
            l.y0 += clip_mul_div(dy, int64_t(g2d_clip.right) - l.x0, dx);
            l.x0 = g2d_clip.right;
        } else {
            l.y0 += clip_mul_div(dy, int64_t(g2d_clip.left) - l.x0, dx);
            l.x0 = g2d_clip.left;
        }
    }
    return 1;
}

void g2d_screen_size(int* width, int* height)
{
    if (width) *width = screen_width;
    if (height) *height = screen_height;
}

// ---- full-screen overlays ------------------------------------------------------------

void g2d_full_screen_quad(LineBatch2D& b)
{
    const int w = screen_width - 1, h = screen_height - 1;
    b.SetDepth(DEPTH_FAR);
    b.Triangle(w, h, 0, h, 0, 0);
    b.Triangle(w, 0, w, h, 0, 0);
}

void g2d_screen_glare(int level)
{
    if (level > 255) level = 255;
    LineBatch2D b;
    b.SetColour(level, level, level, 127);
    g2d_full_screen_quad(b);
}

void g2d_screen_fade_white(int alpha)
{
    LineBatch2D b;
    b.SetColour(255, 255, 255, alpha >= 256 ? 255 : alpha);
    g2d_full_screen_quad(b);
}

void g2d_screen_fade_red(int alpha)
{
    LineBatch2D b;
    b.SetColour(255, 0, 0, alpha >= 256 ? 255 : alpha);
    g2d_full_screen_quad(b);
}
