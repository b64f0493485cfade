// Bitmaps drawn on the 3-D device through the 2-D texture cache
// (engine/graphics/texture_cache.h): whole, in tiles, in part, as a frame of
// a strip or on four free corners; the view's part of the layer's shutdown.
#include "vxflight/view/g2d.h"

#include "engine/graphics/batch2d.h"
#include "engine/graphics/bitmap.h"
#include "engine/graphics/displaydevice.h"
#include "vxflight/menus/menu.h"
#include "vxflight/view/horizon.h"
#include "vxflight/view/scene.h"
#include "vxflight/shell/vxflight.h"

using namespace gpu;

namespace {

// Draws textured rectangles and free quads by two routes. The immediate forms push render states,
// bind each bitmap through the texture cache, send two pretransformed triangles and pop the
// states; the batched forms hand source texels to a QuadBatch2D that lives for the call. The
// strip-frame form only works out a source rectangle and passes it to the partial form. The
// shutdown part releases the view's device objects and resets the light and font records.
constexpr float QUAD_Z = 0.01f;
constexpr uint32_t SCREEN_FVF = 0x144;  // XYZRHW | DIFFUSE | TEX1

// Each state pushed here is popped once by pop_bitmap_states, so the two lists must stay the same
// and no return may come between the calls. Mode 0 also gets the additive pair, but with blending
// switched off it has no effect.
void push_bitmap_states(int mode)
{
    g_renderer->PushState(RS_SRC_BLEND, blend::src_alpha);
    g_renderer->PushState(RS_DEST_BLEND, mode == 2 ? blend::inv_src_alpha : blend::one);
    g_renderer->PushState(RS_ALPHA_BLEND, mode != 0);
    g_renderer->PushState(RS_DEPTH_TEST, 0);
    g_renderer->PushState(RS_CULL_MODE, CULL_NONE);
}

void pop_bitmap_states()
{
    g_renderer->PopState(RS_SRC_BLEND);
    g_renderer->PopState(RS_DEST_BLEND);
    g_renderer->PopState(RS_ALPHA_BLEND);
    g_renderer->PopState(RS_DEPTH_TEST);
    g_renderer->PopState(RS_CULL_MODE);
}

TexVertex2D screen_vertex(float x, float y, uint32_t colour, float u, float v)
{
    // The 1.0 is the reciprocal w of a pretransformed vertex: x and y are taken as pixels and the
    // matrices are not applied.
    return TexVertex2D{x, y, QUAD_Z, 1.0f, colour, u, v};
}

// Triangles 0-1-2 and 0-2-3 of four corners.
void draw_corners(const TexVertex2D* c)
{
    const TexVertex2D v[6] = {c[0], c[1], c[2], c[0], c[2], c[3]};
    g_renderer->DrawUserPrimitives(v, 2, sizeof(TexVertex2D), SCREEN_FVF, pt::triangle_list);
}

}  // namespace

void g2d_draw_bitmap(int top, int bottom, int left, int right, BitmapNode* bitmap, int mode, uint32_t colour)
{
    if (!bitmap || diag_disable_icon_display || !g_renderer) return;
    push_bitmap_states(mode);
    // A bitmap cut into tiles ignores right and bottom and is drawn at the size of its tiles.
    const bool tiled = bitmap->tile_count > 0 && bitmap->tiles;
    const int across = tiled ? bitmap->tiles_across : 1, down = tiled ? bitmap->tiles_down : 1;
    // The rectangle is inclusive, so left 10 and right 19 make 10 pixels. For tiles, the first one
    // sets the step for the whole grid.
    const int pw = tiled ? bitmap->tiles[0]->width : right - left + 1;
    const int ph = tiled ? bitmap->tiles[0]->height : bottom - top + 1;
    int y = top;
    for (int row = 0; row < down; ++row, y += ph) {
        int x = left;
        for (int col = 0; col < across; ++col, x += pw) {
            const int index = row * across + col;
            // A grid may have more cells than tiles. A missing or empty piece is skipped, but x
            // still advances, so later tiles keep their places.
            BitmapNode* piece = tiled ? (index < bitmap->tile_count ? bitmap->tiles[index] : nullptr) : bitmap;
            if (!piece || piece->width <= 0 || piece->height <= 0) continue;
            // Works out to 1 / width, one texel in from the left: 1/64 for a piece 64 wide. With
            // the 0.998 on the far side this keeps sampling off the outer edges.
            const float u0 = 1.0f - float(piece->width - 1) / float(piece->width);
            const float v0 = 1.0f / float(piece->height);
            const float x0 = float(x), y0 = float(y), x1 = float(x + pw), y1 = float(y + ph);
            const TexVertex2D c[4] = {screen_vertex(x0, y0, colour, u0, v0), screen_vertex(x1, y0, colour, 0.998f, v0),
                                      screen_vertex(x1, y1, colour, 0.998f, 0.998f),
                                      screen_vertex(x0, y1, colour, u0, 0.998f)};
            g2d_bind_bitmap(piece, &default_material);
            draw_corners(c);
        }
    }
    pop_bitmap_states();
}

void g2d_draw_bitmap_part(int top, int bottom, int left, int right, BitmapNode* bitmap, float source_top,
                          float source_bottom, float source_left, float source_right, int mode, uint32_t colour)
{
    if (!bitmap || diag_disable_icon_display) return;
    QuadBatch2D batch;
    batch.DrawBitmap(top, bottom, left, right, bitmap, source_top, source_bottom, source_left, source_right, mode,
                     colour);
}

void g2d_draw_bitmap_frame(int left, int top, int right, int bottom, uint32_t colour, int cell, int cell_width,
                           int cell_height, int source_top, int source_bottom, BitmapNode* bitmap)
{
    // A cell wider than the bitmap has no frames to pick.
    if (!bitmap || cell_width <= 0 || bitmap->width / cell_width <= 0) return;
    // With a bitmap 256 wide and cells of 64 x 32 there are 4 cells per row; cell 6 lies in column
    // 2 of row 1, at texel 128, 32.
    const int per_row = bitmap->width / cell_width;
    const int column = (cell % per_row) * cell_width;
    const int row = (cell / per_row) * cell_height;
    // The source is drawn in by a texel at each side, 129 to 190 in that example, to keep
    // neighbouring cells from showing at the edges. source_top and source_bottom count from the
    // top of the cell.
    g2d_draw_bitmap_part(top, bottom, left, right, bitmap, float(row + source_top), float(row + source_bottom),
                         float(column + 1), float(column + cell_width - 2), 3, colour);
}

void g2d_draw_bitmap_warped(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3,
                            float source_left, float source_top, float source_right, float source_bottom,
                            BitmapNode* bitmap, int mode, uint32_t colour)
{
    if (!bitmap || !g_renderer) return;
    g_renderer->PushState(RS_ALPHA_BLEND, mode != 0);
    g_renderer->PushState(RS_DEPTH_TEST, 0);
    g_renderer->PushState(RS_CULL_MODE, CULL_NONE);
    {
        // The inner scope ends the batch, and so draws the quad, before the states are popped
        // below.
        QuadBatch2D batch;
        switch (mode) {
        case 0:
        case 1: batch.SetBlendMode(blend::src_alpha, blend::one); break;
        case 2: batch.SetBlendMode(blend::src_alpha, blend::zero); break;
        case 3: batch.SetBlendMode(blend::src_alpha, blend::inv_src_alpha); break;
        default: break;
        }
        batch.SetBitmap(bitmap);
        batch.AddWarpedQuad(x0, y0, x1, y1, x2, y2, x3, y3, source_left, source_top, source_right, source_bottom,
                            colour);
    }
    g_renderer->PopState(RS_ALPHA_BLEND);
    g_renderer->PopState(RS_DEPTH_TEST);
    g_renderer->PopState(RS_CULL_MODE);
}

void g2d_draw_bitmap_quad(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3, float u0,
                          float v0, float u1, float v1, BitmapNode* bitmap, int mode, uint32_t colour)
{
    // The size check also guards the divisions by width and height.
    if (!bitmap || diag_disable_icon_display || !g_renderer || bitmap->width <= 0 || bitmap->height <= 0) return;
    push_bitmap_states(mode);
    const float w = float(bitmap->width), h = float(bitmap->height);
    // Source positions are texels and become fractions here: u1 = 32 in a bitmap 64 wide gives
    // 0.5. The corners run around the quad, from (u0, v0) through (u1, v0) and (u1, v1) to (u0,
    // v1).
    const TexVertex2D c[4] = {screen_vertex(x0, y0, colour, u0 / w, v0 / h), screen_vertex(x1, y1, colour, u1 / w, v0 / h),
                              screen_vertex(x2, y2, colour, u1 / w, v1 / h), screen_vertex(x3, y3, colour, u0 / w, v1 / h)};
    g2d_bind_bitmap(bitmap, &default_material);
    draw_corners(c);
    pop_bitmap_states();
}

void g2d_shutdown_view()
{
    skybox_release();
    if (g_renderer && sun_light_id >= 0) {
        g_renderer->DeleteLight(sun_light_id);
        // The negative id marks the light as gone, so a second call does not delete it again.
        sun_light_id = -1;
    }
    for (G2dFontSlot& slot : g2d_fonts) {
        if (!slot.created) continue;
        if (g_renderer) g_renderer->DeleteFont(slot.id);
        // The slot is reset even without a renderer, so the font counts as not yet made.
        slot.id = -1;
        slot.created = 0;
    }
}
