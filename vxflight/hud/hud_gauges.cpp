// Level indicators the HUD panels share: horizontal and vertical bar gauges
// in coloured 5 % steps, and characters drawn like a seven-segment display.
// Everything goes through the 2-D line and triangle batch in raw ARGB.

#include <algorithm>
#include <cstdio>

#include "engine/graphics/batch2d.h"
#include "vxflight/hud/hud.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/g2d.h"
#include "engine/math/vecmath.h"

// Draws level gauges whose colour steps with the level, and characters built from bar segments.
// The gauges take their colours from one table of 21 entries per scheme, one entry for each 5 %,
// which the first lookup through entry() fills. The stepped bars walk from 0 up to the level in
// fives; the smooth gauge passes its work to the horizontal stepped one unless it is shaded
// without ticks. A value label in the colour of the level follows the bars. The segment part turns
// a character into a bit mask, then paints shadow, lit and dim strokes.
uint32_t bar_colour_table[2][21] = {};

namespace {

int h_units(int n) { return float_mul_div(float(n), float(screen_width), 640.0f); }

// Scheme 0 keeps blue full and raises alpha, red and green together from 64 at entry 0 to 231 at
// entry 20, so its low steps are also fainter. Scheme 1 is opaque and runs from red through yellow
// at entry 10 (red and green both 240) to green at entry 20, where red is 240 - 224 * 10 / 11 =
// 37.
void fill_colour_table()
{
    for (int i = 0; i < 21; ++i) {
        const uint32_t v = 64 + 176 * i / 21;
        bar_colour_table[0][i] = v << 24 | v << 16 | v << 8 | 0xFF;
        uint32_t r, g;
        if (i < 10) {
            r = 192 + 48 * i / 10;
            g = 16 + 224 * i / 10;
        } else {
            r = 240 - 224 * (i - 10) / 11;
            g = 240;
        }
        bar_colour_table[1][i] = 0xFF000000u | r << 16 | g << 8 | 16;
    }
}

// A scheme other than 1 falls back to row 0, and the index is held to 0..20.
uint32_t entry(int scheme, int index)
{
    // A zero first word marks the table as unfilled; filled, it reads 0x404040FF, so the fill runs
    // once.
    if (bar_colour_table[0][0] == 0) fill_colour_table();
    return bar_colour_table[scheme == 1 ? 1 : 0][std::clamp(index, 0, 20)];
}

// trunc(n * k / 100) for the step positions.
int share(int n, int k) { return n * k / 100; }

// Text colours are 0x00BBGGRR: the ARGB word with red and blue swapped.
uint32_t text_colour(uint32_t argb)
{
    // The alpha byte is dropped: 0xFFC01010, the first entry of scheme 1, becomes 0x001010C0.
    return (argb & 0xFF) << 16 | (argb & 0xFF00) | (argb >> 16 & 0xFF);
}

void value_label(const char* text, int value, int x, int y, int style, uint32_t argb)
{
    // Declared outside the if because text may point to it until the draw call below.
    char number[16];
    if (!text) {
        std::snprintf(number, sizeof number, "%d", value);
        text = number;
    }
    g2d_font_text(text, x, y, style, 2, text_colour(argb), 0x010101u, 0, 1);
}

// Half of a span, one further away from its start: (b - a) / 2 plus 1 when
// a < b, else minus 1.
int half_span(int a, int b) { return (b - a) / 2 + (a < b ? 1 : -1); }

// Gauges blend their colour words over what lies below.
void blended(LineBatch2D& b)
{
    b.SetBlend(gpu::blend::src_alpha, gpu::blend::inv_src_alpha);
    b.SetDepthTest(0);
}

void fill_rect(LineBatch2D& b, int x0, int y0, int x1, int y1)
{
    b.Triangle(x0, y0, x1, y0, x1, y1);
    b.Triangle(x0, y0, x1, y1, x0, y1);
}

}  // namespace

uint32_t hud_bar_colour(int scheme, int level)
{
    // Level 57 gives 20 * 57 / 100 = 11, the entry the bars use for their step at 55.
    return entry(scheme, 20 * std::clamp(level, 0, 100) / 100);
}

void hud_level_bar(int x0, int y_bottom, int x1, int y_top, int level, int value, int scheme, int solid)
{
    // With y_bottom 200 and y_top 101, h is 100 and step 100 lands on row 100, one above y_top.
    // That is why the last step adds its second line below, on y_top itself.
    const int h = y_bottom - y_top + 1;
    LineBatch2D b;
    blended(b);
    for (int k = 0; k <= 100 && k <= level; k += 5) {
        b.SetColourArgb(entry(scheme, k / 5));
        const int y = y_bottom - share(h, k);
        if (solid) {
            // The count is the difference of two truncated positions, so neighbouring steps meet
            // without gap or overlap when h does not divide evenly.
            const int rows = share(h, k + 5) - share(h, k);
            for (int row = 0; row < rows && k + row <= level; ++row) b.HLine(x0, x1, y - row);
            continue;
        }
        if ((k / 5) % 2 == 0) {
            b.HLine(std::min(x0, x1), std::max(x0, x1), y);
            if (k == 0) b.HLine(std::min(x0, x1), std::max(x0, x1), y - 1);
            if (k == 100) b.HLine(std::min(x0, x1), std::max(x0, x1), y + 1);
        } else {
            const int end = x0 + half_span(x0, x1);
            b.HLine(std::min(x0, end), std::max(x0, end), y);
        }
        // The edge line looks two steps ahead but stops at the level; the next step paints its own
        // colour over the upper half.
        b.DrawLine(x0, y, x0, y_bottom - share(h, std::min(level, k + 10)));
    }
    value_label(nullptr, value, x1, y_bottom - share(h, std::clamp(level, 0, 100)), x0 < x1 ? 1 : 1 | 4,
                hud_bar_colour(scheme, level));
}

void hud_bar_stepped(int x0, int y0, int x1, int y1, int level, int value, int scheme, int ticked,
                     int show_value, const char* text, int shaded)
{
    // Negative for a bar that grows to the right. From x0 = 100 to x1 = 200, l is -99: step 50
    // stands at 149 and step 100 at 199, whose extra line falls on x1.
    const int l = x0 - x1 + 1;
    LineBatch2D b;
    blended(b);
    for (int k = 0; k <= 100 && k <= level; k += 5) {
        b.SetColourArgb(entry(scheme, k / 5));
        const int x = x0 - share(l, k);
        if (shaded) {
            // A step fills its whole 5 % slice, so level 52 colours the bar as far as 55 %.
            fill_rect(b, x, y0, x0 - share(l, k + 5), y1);
            continue;
        }
        if ((k / 5) % 2 == 0) {
            b.DrawLine(x, y0, x, y1);
            if (k == 0) b.DrawLine(x - 1, y0, x - 1, y1);
            if (k == 100) b.DrawLine(x + 1, y0, x + 1, y1);
        } else if (ticked) {
            b.DrawLine(x, y0, x, y0 + half_span(y0, y1));
        }
        b.DrawLine(x, y0, x0 - share(l, std::min(level, k + 10)), y0);
    }
    if (show_value)
        value_label(text, value, x0 + h_units(4) - share(l, std::clamp(level, 0, 100)), (y0 + y1) / 2, 1,
                    hud_bar_colour(scheme, level));
}

void hud_bar_gauge(int x0, int y0, int x1, int y1, int level, int value, int scheme, int ticked, int show_value,
                   const char* text, int shaded)
{
    if (!shaded || ticked) {
        hud_bar_stepped(x0, y0, x1, y1, level, value, scheme, ticked, show_value, text, shaded);
        return;
    }
    level = std::clamp(level, 0, 100);
    // The gradient is split at 50 % because scheme 1 turns at its middle entry; one blend from red
    // to green would miss the yellow. Level 80 shades entries 0 to 10, then 10 to 16, while level
    // 30 ends the first part in entry 6 and skips the second.
    const int half = std::min(level, 50);
    const uint32_t c0 = entry(scheme, 0), cm = entry(scheme, half / 5);
    const int xm = x0 + (x1 - x0) * half / 100;
    {
        LineBatch2D b;
        blended(b);
        b.ShadedTriangle(x0, y0, c0, xm, y0, cm, xm, y1, cm);
        b.ShadedTriangle(x0, y0, c0, xm, y1, cm, x0, y1, c0);
        if (level >= 50) {
            const int xe = x0 + (x1 - x0) * level / 100;
            const uint32_t ce = entry(scheme, level / 5);
            b.ShadedTriangle(xm, y0, cm, xe, y0, ce, xe, y1, ce);
            b.ShadedTriangle(xm, y0, cm, xe, y1, ce, xm, y1, cm);
        }
    }
    if (show_value)
        value_label(text, value, x0 + h_units(4) - share(x0 - x1 + 1, level), (y0 + y1) / 2, 1,
                    hud_bar_colour(scheme, level));
}

// --- segment characters -----------------------------------------------------------

namespace {

constexpr int SEG_TOP = 0x1, SEG_UPPER_RIGHT = 0x2, SEG_UPPER_LEFT = 0x4, SEG_MIDDLE = 0x8, SEG_LOWER_LEFT = 0x10,
              SEG_LOWER_RIGHT = 0x20, SEG_BOTTOM = 0x40, SEG_CENTRE = 0x100, SEG_LEFT = 0x200, SEG_RIGHT = 0x400,
              SEG_DIAGONAL = 0x800, SEG_DIAGONAL_LEFT = 0x1000, SEG_DIAGONAL_RIGHT = 0x2000;
constexpr int SEG_BASIC = 0x7F;

constexpr uint32_t SEGMENT_SHADOW = 0xFF000000u, SEGMENT_LIT = 0xFFFFC000u, SEGMENT_DIM = 0xFF807010u;

// A slanted bar from (ax, ay) to (bx, by), t pixels wide across x.
void slant(LineBatch2D& b, int ax, int ay, int bx, int by, int t)
{
    b.Triangle(ax, ay, ax + t, ay, bx + t, by);
    b.Triangle(ax, ay, bx + t, by, bx, by);
}

// The strokes share edges but do not overlap: with y = 0, hh = 10 and t = 3 the middle bar covers
// rows 9 to 12, the upper verticals 3 to 9 and the lower ones 12 to 18. Horizontal bars stay t
// pixels clear of both sides.
void draw_segments(LineBatch2D& b, int mask, int x, int y, int w, int hh, int t)
{
    const int mid = y + hh, bottom = y + 2 * hh + 1;
    const auto horizontal = [&](int row) {
        b.Triangle(x + t, row, x + w - t, row, x + w - t, row + t);
        b.Triangle(x + t, row, x + w - t, row + t, x + t, row + t);
    };
    const auto vertical = [&](int column, int top, int end) {
        b.Triangle(column, top, column + t, top, column + t, end);
        b.Triangle(column, top, column + t, end, column, end);
    };
    const int t2 = t / 2;
    if (mask & SEG_TOP) horizontal(y);
    if (mask & SEG_MIDDLE) horizontal(mid - t2);
    if (mask & SEG_BOTTOM) horizontal(bottom - t);
    if (mask & SEG_UPPER_LEFT) vertical(x, y + t, mid - t2);
    if (mask & SEG_UPPER_RIGHT) vertical(x + w - t, y + t, mid - t2);
    if (mask & SEG_LOWER_LEFT) vertical(x, mid + t - t2, bottom - t);
    if (mask & SEG_LOWER_RIGHT) vertical(x + w - t, mid + t - t2, bottom - t);
    if (mask & SEG_CENTRE) vertical(x + w / 2 - t2, y + t, mid);
    if (mask & SEG_LEFT) vertical(x, y, bottom);
    if (mask & SEG_RIGHT) vertical(x + w - t, y, bottom);
    if (mask & SEG_DIAGONAL) slant(b, x, y, x + w - t, bottom, t);
    if (mask & SEG_DIAGONAL_LEFT) slant(b, x, y, x + w / 2 - t2, mid, t);
    if (mask & SEG_DIAGONAL_RIGHT) slant(b, x + w - t, y, x + w / 2 - t2, mid, t);
}

}  // namespace

int hud_segment_mask(char c)
{
    switch (c) {
    case '0': return 0xF7;
    case '1': return 0x22;
    case '2': return 0x5B;
    case '3': return 0x6B;
    case '4': return 0x2E;
    case '5': return 0x6D;
    case '6': return 0x7D;
    case '7': return 0x23;
    case '8': return 0x7F;
    case '9': return 0x6F;
    case 'A': return 0x3F;
    case 'B': return 0x7F;
    case 'C': return 0x55;
    case 'F': return 0x1D;
    case 'M': return 0x3600;
    case 'N': return 0xE00;
    case 'P': return 0x1F;
    // The strokes of '5' again. Bit 0x8000 has no stroke, but it lifts the mask above 0xFF, so
    // hud_segment_char leaves out the dim segments.
    case 'S': return 0x806D;
    case 'T': return 0x101;
    default: return 0;
    }
}

void hud_segment_char(int x, int y, int width, int half_height, int thickness, char c)
{
    const int mask = hud_segment_mask(c);
    LineBatch2D b;
    b.SetDepth(0.01f);
    b.SetBlend(gpu::blend::src_alpha, gpu::blend::inv_src_alpha);
    b.SetColourArgb(SEGMENT_SHADOW);
    draw_segments(b, mask, x + 1, y + 1, width, half_height, thickness);
    b.SetColourArgb(SEGMENT_LIT);
    draw_segments(b, mask, x, y, width, half_height, thickness);
    // Letters with extra strokes get no dim background. A character without a mask gives 0 and
    // shows as seven dim segments.
    if (mask < 0x100) {
        b.SetColourArgb(SEGMENT_DIM);
        draw_segments(b, ~mask & SEG_BASIC, x, y, width, half_height, thickness);
    }
}
