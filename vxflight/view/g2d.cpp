// The 2-D drawing layer: clipping, lines, spans, boxes, fills, circles,
// markers, static, the frame clear and the full-screen overlays. Each
// primitive queues its vertices in a LineBatch2D made on the stack; the
// batch draws them when it goes out of scope.
#include "vxflight/view/g2d.h"
#include "vxflight/view/horizon.h"

#include <cstdio>
#include <utility>

#include "engine/graphics/batch2d.h"
#include "engine/graphics/bitmap.h"
#include "engine/graphics/displaydevice.h"
#include "engine/math/matrix4.h"
#include "vxflight/world/angles.h"
#include "host/win/crand.h"
#include "vxflight/view/camera.h"
#include "engine/math/vecmath.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/shell/worldframe.h"

using namespace gpu;

// Turns pixel-space drawing requests into vertices of a LineBatch2D that lives for one call, so
// colour, blend, clip and depth are set on the batch first and the drawing happens as the function
// returns. Triangle fills go through fill_fan, chamfered boxes through fill_chamfered and sideways
// markers through side_marker. The clear and the flash overlay both read screen_flash_level and
// flash_colour, one scaling the colour and the other the alpha. g2d_begin and g2d_end keep
// g2d_begun in step with the untextured device state.
bool g2d_begun = false;
int32_t screen_flash_level = 0;

namespace {

constexpr float DEPTH_NEAR = 0.01f;
// Just short of 1.0, the depth g2d_clear_screen clears to.
constexpr float DEPTH_FAR = 0.999999f;

// Two depths stand for the whole range of classes: class 6 gives 0.01, class 7 gives 0.999999.
float depth_of_class(int depth_class)
{
    return depth_class < 7 ? DEPTH_NEAR : DEPTH_FAR;
}

// A filled triangle fan from the first corner, alpha-blended.
void fill_fan(uint32_t argb, const G2dCorner* corners, int count)
{
    LineBatch2D b;
    b.SetBlend(blend::src_alpha, blend::inv_src_alpha);
    b.SetColourArgb(argb);
    b.SetDepthTest(0);
    // One depth serves the whole fan, taken from the first corner.
    b.SetDepth(depth_of_class(corners[0].depth));
    // Makes count - 2 triangles that share corner 0: five corners give 0-1-2, 0-2-3 and 0-3-4. The
    // corners must run in order around a shape that corner 0 can see whole, or triangles overlap
    // and blend twice.
    for (int i = 1; i + 1 < count; ++i)
        b.Triangle(corners[0].x, corners[0].y, corners[i].x, corners[i].y, corners[i + 1].x, corners[i + 1].y);
}

// Builds the shape from one span per row, moving both ends a pixel outward per row at the top and
// inward at the bottom. With x 0..9, y 0..5 and corner 2 the spans are 2..7, 1..8, 0..9, 0..9,
// 1..8, 2..7. The bottom mirrors the top only if y1 - y0 is at least 2 x corner, because the top
// test is made first.
void fill_chamfered(int x0, int y0, int x1, int y1, int corner, uint32_t argb, int destination)
{
    LineBatch2D b;
    b.SetColourArgb(argb);
    b.SetBlend(blend::src_alpha, destination);
    g2d_end();
    int a = x0 + corner, c = x1 - corner;
    for (int y = y0; y <= y1; ++y) {
        b.HLine(a, c, y);
        // The ends move after the row is drawn, so row y0 keeps the full inset and row y0 + corner
        // is the first at full width.
        if (y < y0 + corner) {
            --a;
            ++c;
        } else if (y >= y1 - corner) {
            ++a;
            --c;
        }
    }
}

// The marker's position along its free axis held inside [min, max]; false
// when it is out of range while the fast blink flag is on.
bool hold_in_range(int* v, int min, int max)
{
    // Both limits count as in range. An outlying value is clamped in the caller's variable while
    // the blink flag is off and left alone while it is on, which makes the marker flash at the end
    // of its scale.
    if (*v < min || *v > max) {
        if (fast_blink) return false;
        *v = *v < min ? min : max;
    }
    return true;
}

// The side markers: a black shadow one pixel down and away from the apex,
// then the marker; side +1 points left (apex on the left), -1 right.
void side_marker(int x, int y, int min, int max, int colour, int size, int clip, int side)
{
    // Changes only this function's copy of y; the caller's position is untouched.
    if (!hold_in_range(&y, min, max)) return;
    LineBatch2D b;
    b.SetClipping(clip);
    b.SetPaletteColour(0, 255);
    // Column i reaches i pixels above and below the apex row, so the triangle widens away from x.
    // The shadow is queued before the marker so that the marker covers it where they overlap.
    for (int i = 0; i < size; ++i) b.DrawLine(x + side * i + 1, y - i + 1, x + side * i + 1, y + i + 1);
    b.SetPaletteColour(colour, 255);
    for (int i = 0; i < size; ++i) b.DrawLine(x + side * i, y - i, x + side * i, y + i);
}

}  // namespace

// ---- lines, spans, points and boxes -------------------------------------------------------

void g2d_line(int x0, int y0, int x1, int y1, int colour, int clip)
{
    LineBatch2D b;
    b.SetPaletteColour(colour, 255);
    b.SetClipping(clip);
    b.DrawLine(x0, y0, x1, y1);
}

void g2d_line_rgb(int x0, int y0, int x1, int y1, uint32_t argb, int clip)
{
    LineBatch2D b;
    b.SetColourArgb(argb);
    b.SetClipping(clip);
    b.DrawLine(x0, y0, x1, y1);
}

void g2d_lines_rgb(const G2dLine* lines, int count, uint32_t argb, int clip)
{
    LineBatch2D b;
    b.SetColourArgb(argb);
    b.SetClipping(clip);
    // Later lines land over earlier ones, and a count of zero queues nothing.
    for (int i = 0; i < count; ++i) b.DrawLine(lines[i].x0, lines[i].y0, lines[i].x1, lines[i].y1);
}

void g2d_plot(int x, int y, int colour)
{
    LineBatch2D b;
    b.SetPaletteColour(colour, 255);
    b.Plot(x, y);
}

void g2d_hline(int x0, int x1, int y, int colour)
{
    LineBatch2D b;
    b.SetPaletteColour(colour, 255);
    b.SetClipping(1);
    b.HLine(x0, x1, y);
}

void g2d_rect(int x0, int y0, int x1, int y1, int colour, int clip)
{
    LineBatch2D b;
    b.SetPaletteColour(colour, 255);
    b.SetClipping(clip);
    b.HLine(x0, x1, y0);
    b.HLine(x0, x1, y1);
    // The sides stand on x0 and x1 themselves, so the right column and bottom row belong to the
    // outline, unlike in g2d_fill_rect.
    b.DrawLine(x0, y0, x0, y1);
    b.DrawLine(x1, y0, x1, y1);
}

void g2d_bracket_rect(int x0, int y0, int x1, int y1, int colour, int clip)
{
    // A width of 160 gives ticks of 5 pixels; a width of 20 shifts down to 0 and is raised to 1,
    // so the corners stay visible on small boxes.
    int tick = (x1 - x0) >> 5;
    if (tick < 1) tick = 1;
    LineBatch2D b;
    b.SetPaletteColour(colour, 255);
    b.SetClipping(clip);
    b.DrawLine(x0, y0, x0, y1);
    b.DrawLine(x1, y0, x1, y1);
    for (int y : {y0, y1}) {
        b.HLine(x0, x0 + tick, y);
        b.HLine(x1 - tick, x1, y);
    }
}

void g2d_fill_rect(int left, int right, int top, int bottom, uint32_t argb)
{
    LineBatch2D b;
    b.SetColourArgb(argb);
    b.SetBlend(blend::src_alpha, blend::inv_src_alpha);
    b.SetDepthTest(0);
    b.SetDepth(DEPTH_FAR);
    // The two triangles share the diagonal from top left to bottom right and do not overlap, so a
    // translucent colour is blended once per pixel.
    b.Triangle(left, top, right, top, right, bottom);
    b.Triangle(left, top, right, bottom, left, bottom);
}

void g2d_fill_box(int x0, int y0, int x1, int y1, uint32_t argb, int clip)
{
    // The clip tests and the + 1 below rely on ordered corners.
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    if (clip) {
        // A box wholly outside has to leave here. With a clip of 0..639, a box at 700..720 would
        // otherwise be clamped to 700..639 and drawn inside out.
        if (y0 > g2d_clip.bottom || y1 < g2d_clip.top || x0 > g2d_clip.right || x1 < g2d_clip.left) return;
        if (y0 < g2d_clip.top) y0 = g2d_clip.top;
        if (y1 > g2d_clip.bottom) y1 = g2d_clip.bottom;
        if (x0 < g2d_clip.left) x0 = g2d_clip.left;
        if (x1 > g2d_clip.right) x1 = g2d_clip.right;
    }
    LineBatch2D b;
    b.SetBlend(blend::src_alpha, blend::inv_src_alpha);
    b.SetColourArgb(argb);
    b.SetDepthTest(0);
    b.SetDepth(DEPTH_NEAR);
    // The + 1 takes in the last column and row, which a triangle fill leaves out: x0 = x1 = 10
    // covers 10 to 11, one pixel wide.
    b.Triangle(x1 + 1, y1 + 1, x0, y1 + 1, x0, y0);
    b.Triangle(x1 + 1, y1 + 1, x0, y0, x1 + 1, y0);
}

void g2d_fill_chamfered_rect(int x0, int y0, int x1, int y1, int corner, uint32_t argb)
{
    fill_chamfered(x0, y0, x1, y1, corner, argb, blend::one);
}

void g2d_fill_chamfered_rect_blend(int x0, int y0, int x1, int y1, int corner, uint32_t argb)
{
    fill_chamfered(x0, y0, x1, y1, corner, argb, blend::inv_src_alpha);
}

void g2d_fill_triangle(uint32_t argb, G2dCorner a, G2dCorner b, G2dCorner c)
{
    // G2dCorner holds y before x, so a brace-initialised corner is written row first.
    const G2dCorner corners[3] = {a, b, c};
    fill_fan(argb, corners, 3);
}

void g2d_fill_quad(uint32_t argb, G2dCorner a, G2dCorner b, G2dCorner c, G2dCorner d)
{
    const G2dCorner corners[4] = {a, b, c, d};
    fill_fan(argb, corners, 4);
}

void g2d_fill_fan(uint32_t argb, G2dCorner a, G2dCorner b, G2dCorner c, G2dCorner d, G2dCorner e)
{
    const G2dCorner corners[5] = {a, b, c, d, e};
    fill_fan(argb, corners, 5);
}

// ---- circles -------------------------------------------------------------------------------

void g2d_fill_circle(int cx, int cy, int r, int colour, int alpha)
{
    LineBatch2D b;
    b.SetPaletteColour(colour, alpha);
    b.SetClipping(1);
    // d decides whether the next step also moves y inward; x counts up from 0 until it meets y.
    // With r = 3 the pair (x, y) goes (0, 3), (1, 3), (2, 2), giving half-widths 3, 3, 2, 1 for
    // rows 0 to 3 from the centre. A negative radius draws nothing.
    int x = 0, y = r, d = 3 - 2 * r;
    while (y >= x) {
        b.HLine(cx - y, cx + y, cy - x);
        // At x = 0 both rows are the centre row, which already has its span.
        if (x != 0) b.HLine(cx - y, cx + y, cy + x);
        // On the diagonal the rows at distance y are the ones just drawn.
        if (x == y) break;
        if (d < 0) {
            d += 4 * x + 6;
        } else {
            // The outer rows are drawn only when y is about to shrink, at their widest x. Each row
            // thus gets a single span and a translucent circle does not overlap itself.
            b.HLine(cx - x, cx + x, cy + y);
            b.HLine(cx - x, cx + x, cy - y);
            d += 4 * (x - y) + 10;
            --y;
        }
        ++x;
    }
}

void g2d_circle(int cx, int cy, int r, int colour, int alpha)
{
    LineBatch2D b;
    b.SetPaletteColour(colour, alpha);
    b.SetClipping(1);
    // Takes the same steps as g2d_fill_circle, so an outline of equal radius follows the edge of
    // the fill. Each step is mirrored into the eight octants.
    int x = 0, y = r, d = 3 - 2 * r;
    while (y >= x) {
        b.Plot(cx - x, cy + y);
        b.Plot(cx - x, cy - y);
        b.Plot(cx - y, cy + x);
        b.Plot(cx - y, cy - x);
        b.Plot(cx + x, cy + y);
        b.Plot(cx + x, cy - y);
        b.Plot(cx + y, cy + x);
        b.Plot(cx + y, cy - x);
        if (x == y) break;
        if (d < 0) {
            d += 4 * x + 6;
        } else {
            d += 4 * (x - y) + 10;
            --y;
        }
        ++x;
    }
}

// ---- markers and static --------------------------------------------------------------------

void g2d_marker_up(int x, int y, int min, int max, int colour, int size)
{
    if (!hold_in_range(&x, min, max)) return;
    LineBatch2D b;
    b.SetPaletteColour(colour, 255);
    // Row i is 2i + 1 pixels wide: size 3 gives 1, 3 and 5, going down from the apex.
    for (int i = 0; i < size; ++i) b.HLine(x - i, x + i, y + i);
}

void g2d_marker_down(int x, int y, int min, int max, int colour, int size)
{
    if (!hold_in_range(&x, min, max)) return;
    LineBatch2D b;
    b.SetPaletteColour(colour, 255);
    // The same rows as the upward marker, stacked above the apex instead.
    for (int i = 0; i < size; ++i) b.HLine(x - i, x + i, y - i);
}

void g2d_marker_left(int x, int y, int min, int max, int colour, int size, int clip)
{
    side_marker(x, y, min, max, colour, size, clip, 1);
}

void g2d_marker_right(int x, int y, int min, int max, int colour, int size, int clip)
{
    side_marker(x, y, min, max, colour, size, clip, -1);
}

void g2d_static_noise(int left, int top, int right, int bottom) { g2d_noise_rows(left, top, right, bottom, 7); }

void g2d_noise_rows(int left, int top, int right, int bottom, int row_mask)
{
    // Runs are drawn modulo the right edge: nothing lies on screen without one.
    if (right <= 0) return;
    // A random starting word makes the pattern differ from call to call although the table is only
    // read.
    int word = crt_rand() % RANDOM_TABLE_SIZE;
    uint32_t mask = 1;
    LineBatch2D b;
    b.SetPaletteColour(255, 255);
    for (int y = top; y < bottom; ++y) {
        // A mask of 7 keeps a row when the low three bits of the draw are 0; a mask of 0 would
        // keep every row.
        if ((crt_rand() & row_mask) != 0) continue;
        int x = left;
        bool draw = true;
        while (x < right) {
            int run = crt_rand() % right;
            // Cuts the last run at the right edge, so x ends exactly on right.
            if (x + run > right) run = right - x;
            if (draw) {
                // Runs alternate between noise and gaps, starting with noise. Only noise runs use
                // up bits of the stream, and the position in it carries over from row to row.
                for (int k = 0; k < run; ++k, ++x) {
                    if (random_table[word] & mask) b.Plot(x, y);
                    mask <<= 1;
                    // Only the low 16 bits of a table word are used; after bit 15 the next word is
                    // taken, wrapping at the table's end.
                    if (mask > 0x8000u) {
                        mask = 1;
                        word = (word + 1) % RANDOM_TABLE_SIZE;
                    }
                }
            } else {
                x += run;
            }
            draw = !draw;
        }
    }
}

// ---- the frame and the overlays ------------------------------------------------------------

void g2d_clear_screen()
{
    if (!g_renderer) return;
    const int32_t level = screen_flash_level;
    // flash_colour holds red in its top byte, then green, then blue; the lowest byte is not read.
    // A channel of 200 at level 500 becomes 100.
    const uint32_t red = uint32_t(mul_div(level, int32_t((flash_colour >> 24) & 0xFF), 1000)) & 0xFFu;
    const uint32_t green = uint32_t(mul_div(level, int32_t((flash_colour >> 16) & 0xFF), 1000)) & 0xFFu;
    const uint32_t blue = uint32_t(mul_div(level, int32_t((flash_colour >> 8) & 0xFF), 1000)) & 0xFFu;
    const uint32_t colour = 0xFF000000u | red << 16 | green << 8 | blue;
    const float depth = 1.0f;
    g_renderer->SetClearValues(2, &depth);
    g_renderer->SetClearValues(1, &colour);
    g_renderer->Clear(CLEAR_COLOUR | CLEAR_DEPTH | CLEAR_STENCIL);
}

void g2d_flash_overlay()
{
    LineBatch2D b;
    // The colour stays at full strength and only the alpha follows the level: 500 gives 127 after
    // truncation.
    const int alpha = int(float(screen_flash_level) / 1000.0f * 255.0f);
    b.SetColour(int((flash_colour >> 24) & 0xFF), int((flash_colour >> 16) & 0xFF), int((flash_colour >> 8) & 0xFF),
                alpha);
    g2d_full_screen_quad(b);
}

void g2d_begin()
{
    // A repeated call touches no device state. Code that changes the texture or the stage 0 colour
    // operation in between must call g2d_end first, or g2d_begin will not set them again.
    if (g2d_begun) return;
    g2d_begun = true;
    if (!g_renderer) return;
    g_renderer->SetTexture(-1, 0);
    g_renderer->SetTextureStageState(0, tss::color_op, top::modulate);
}

void g2d_end()
{
    if (!g2d_begun) return;
    g2d_begun = false;
    // Only the texture is unbound; the colour operation set by g2d_begin stays.
    if (g_renderer) g_renderer->SetTexture(-1, 0);
}

// ---- materials and bitmaps -------------------------------------------------------------------

void g2d_set_material(const Material* material)
{
    // The tactical map overrides whatever was asked for, null included; in other view states the
    // pointer is passed on unchanged.
    if (view_state == 32) material = &default_material;
    g2d_use_material(material);
}

// A failed screenshot is reported in the debug log and on stderr; the game
// goes on, so it is not reported as a fatal error.
void g2d_screen_shot(const char* file_name)
{
    // Having no renderer counts as a failure and is reported like one.
    if (g_renderer && g_renderer->SaveScreenshot(file_name))
        return;
    if (DebugLog)
        std::fprintf(DebugLog, "Attempt to capture screen shot failed!\n");
    std::fprintf(stderr, "Attempt to capture screen shot failed: %s\n", file_name ? file_name : "");
}

// ---- projection --------------------------------------------------------------------------------

Matrix4* xform3d_to_matrix(Matrix4* out, const xform3d* x)
{
    const float* r = x->rotation.m;
    float* m = out->m;
    // Row i of the matrix is column i of the rotation: row 1 takes r[1], r[4] and r[7]. The fourth
    // column stays 0, 0, 0, 1 and the position fills the last row, as row vectors need.
    for (int i = 0; i < 3; ++i) {
        m[i * 4 + 0] = r[0 + i];
        m[i * 4 + 1] = r[3 + i];
        m[i * 4 + 2] = r[6 + i];
        m[i * 4 + 3] = 0.0f;
    }
    m[12] = float(x->position.x);
    m[13] = float(x->position.y);
    m[14] = float(x->position.z);
    m[15] = 1.0f;
    return out;
}

// ---- the later parts of the layer --------------------------------------------------------------

void g2d_queue_clear() {}
