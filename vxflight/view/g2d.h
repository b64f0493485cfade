#pragma once
// 2-D drawing on the 3-D device, in back-buffer pixels (x right, y down,
// (0, 0) the top-left pixel). The layer never scales: callers convert their
// 640 x 480 layouts themselves. Every primitive draws at once through a
// LineBatch2D on the stack (engine/graphics/batch2d.h).
//
// Colours: palette indices (0..255) go through the working palette (each
// 6-bit channel times 4, so 63 gives 252) with alpha 255 unless an alpha is
// given; raw colours are 0xAARRGGBB words.

#include <cstdint>

#include "engine/graphics/screen2d.h"
#include "engine/graphics/texture_cache.h"
#include "host/gpu/defs.h"

struct BitmapNode;

// ---- primitives --------------------------------------------------------------------------

// One corner of the triangle fills: row, column and depth class (below 7
// near, 7 or more far; only the first corner's class is read).
struct G2dCorner {
    int32_t y, x, depth;
};

void g2d_line(int x0, int y0, int x1, int y1, int colour, int clip);
void g2d_line_rgb(int x0, int y0, int x1, int y1, uint32_t argb, int clip);
// Lines of one raw colour, in order, in one batch: the vertices of one
// g2d_line_rgb for each, sent to the device in one draw.
void g2d_lines_rgb(const G2dLine* lines, int count, uint32_t argb, int clip);
// A point, drawn only inside the screen.
void g2d_plot(int x, int y, int colour);
// A span x0..x1 at row y, always clipped.
void g2d_hline(int x0, int x1, int y, int colour);
void g2d_rect(int x0, int y0, int x1, int y1, int colour, int clip);
// The four corners of a rectangle: side lines and ticks of a 32nd of the
// width (at least one pixel) along the top and bottom.
void g2d_bracket_rect(int x0, int y0, int x1, int y1, int colour, int clip);
// Alpha-blended fill up to but not including the right column and bottom row.
void g2d_fill_rect(int left, int right, int top, int bottom, uint32_t argb);
// Alpha-blended fill of x0..x1, y0..y1 inclusive (corners in any order), cut
// to the clip rectangle with the flag.
void g2d_fill_box(int x0, int y0, int x1, int y1, uint32_t argb, int clip);
// Spans with 45-degree corners of the given size: additive, or alpha-blended.
void g2d_fill_chamfered_rect(int x0, int y0, int x1, int y1, int corner, uint32_t argb);
void g2d_fill_chamfered_rect_blend(int x0, int y0, int x1, int y1, int corner, uint32_t argb);
// Alpha-blended triangles: ABC; ABC and ACD; ABC, ACD and ADE.
void g2d_fill_triangle(uint32_t argb, G2dCorner a, G2dCorner b, G2dCorner c);
void g2d_fill_quad(uint32_t argb, G2dCorner a, G2dCorner b, G2dCorner c, G2dCorner d);
void g2d_fill_fan(uint32_t argb, G2dCorner a, G2dCorner b, G2dCorner c, G2dCorner d, G2dCorner e);
// Circles (midpoint stepping), always clipped: filled with spans, or outlined
// with points.
void g2d_fill_circle(int cx, int cy, int r, int colour, int alpha);
void g2d_circle(int cx, int cy, int r, int colour, int alpha);
// Filled triangle markers with the apex at (x, y). The position along the
// free axis is held inside [min, max]; while the fast blink flag is on an
// out-of-range marker is not drawn. Left and right markers have a black
// shadow.
void g2d_marker_up(int x, int y, int min, int max, int colour, int size);
void g2d_marker_down(int x, int y, int min, int max, int colour, int size);
void g2d_marker_left(int x, int y, int min, int max, int colour, int size, int clip);
void g2d_marker_right(int x, int y, int min, int max, int colour, int size, int clip);
// White static over a damaged or jammed display: about one row in eight.
void g2d_static_noise(int left, int top, int right, int bottom);
// The same noise over the rows whose random draw has no bit of row_mask set
// (7: one row in eight, 3: one in four); the bits come from random_table
// as one cyclic stream.
void g2d_noise_rows(int left, int top, int right, int bottom, int row_mask);

// ---- the frame and full-screen overlays ------------------------------------------------

// Clears colour, depth and stencil; the colour is the screen flash scaled by
// its level (opaque black without a flash).
void g2d_clear_screen();
// The flash colour over the screen with alpha level / 1000 x 255.
void g2d_flash_overlay();
// Enter and leave the untextured 2-D state (nothing when already so).
void g2d_begin();
void g2d_end();
extern bool g2d_begun;

// ---- materials and bitmaps ----------------------------------------------------------------

// Makes a material current (default_material in the tactical map) through
// g2d_use_material (engine/graphics/texture_cache.h).
void g2d_set_material(const gpu::Material* material);

// Saves the back buffer; a failure is written to the debug log and stderr
// (the game goes on).
void g2d_screen_shot(const char* file_name);

// ---- projection and the scene passes -------------------------------------------------------

struct region;
struct xform3d;
class Matrix4;

// The renderer matrix of a view or camera transform: rows axis 0, axis 1,
// axis 2 (the columns of its rotation) and its position.
Matrix4* xform3d_to_matrix(Matrix4* out, const xform3d* x);
// Draws the region's 3-D content for the frame: the lights, the depth
// ranges, the planets and sites, the objects as lit models, the queued quads
// and the trails (vxflight/view/scene.h). Clears scene_drawn when it draws
// nothing (no region or no renderer).
void region_draw_scene(region* r);
// The scene-drawn flag: set by the caller before region_draw_scene, still set
// afterwards when the scene was drawn.
extern uint8_t scene_drawn;

// ---- declared for the later parts of the layer ----------------------------------------------

// Drops the queued 2-D items (start of a frame).
void g2d_queue_clear();
// The full-screen flash level (0-1000), lowered by the main loop by the frame
// time; its colour is flash_colour (vxflight/view/camera.h).
extern int32_t screen_flash_level;

// ---- text (vxflight/view/g2d_text.cpp) ----------------------------------------------------------------

// Colour words: bits 0-7 the text's stored-palette index, bits 16-23 the
// second colour's (0: near black 0x010101). Style: bits 0-1 vertical (1
// middle, 2 bottom, else top), bits 2-3 horizontal (1 right, 2 centre, else
// left), 0x100 a box in the second colour behind the text.
constexpr int G2D_FONT_COUNT = 4;
struct G2dFontSlot {
    int32_t id;       // renderer font id
    int32_t created;  // set before the first creation, kept when it fails
};
extern G2dFontSlot g2d_fonts[G2D_FONT_COUNT];
struct FontDescription;
// The description record of font 0-3 (null for other numbers).
const FontDescription* g2d_font_description(int font);
// Stored-palette entry as 0x00BBGGRR (6-bit channels times 4).
uint32_t g2d_text_palette_colour(int index);
// Text at (x, y) in font 0-3, cut to g2d_clip with the flag; a black shadow
// one pixel right and down unless the text colour is index 0 or the second
// colour is pure black.
void g2d_text(const char* text, int x, int y, int style, int font, int colour, int clip);
// The same with 0x00BBGGRR colours and an explicit shadow flag; the font is
// made on first use.
void g2d_font_text(const char* text, int x, int y, int style, int font, uint32_t colour, uint32_t second,
                   int clip, int shadow);
// Width in pixels; 8 a character while the font has not been made yet.
int g2d_text_width(int font, const char* text);
// The face names of fonts 0-1 and 2-3 ("DAVFontName1", "DAVFontName2").
const char* SettingFontName1();
const char* SettingFontName2();

// ---- bitmaps (vxflight/view/g2d_bitmap.cpp) ---------------------------------------------------------

// Blend modes of the immediate forms (g2d_draw_bitmap, g2d_draw_bitmap_quad):
// 0 opaque, 2 alpha blended, any other additive. Of the batched forms (part,
// frame, warped): 0 and 1 additive, 2 source x alpha over nothing, 3 alpha
// blended, 4 and up the batch keeps its pair. Colours 0xAARRGGBB multiply the
// texture. Rectangles are inclusive pixels; sources are texels.
// A plain bitmap stretched over the rectangle; a tiled one at its own size
// from (left, top).
void g2d_draw_bitmap(int top, int bottom, int left, int right, BitmapNode* bitmap, int mode, uint32_t colour);
void g2d_draw_bitmap_part(int top, int bottom, int left, int right, BitmapNode* bitmap, float source_top,
                          float source_bottom, float source_left, float source_right, int mode, uint32_t colour);
// Cell `cell` of a strip of equal cells (row by row), alpha blended.
void g2d_draw_bitmap_frame(int left, int top, int right, int bottom, uint32_t colour, int cell, int cell_width,
                           int cell_height, int source_top, int source_bottom, BitmapNode* bitmap);
void g2d_draw_bitmap_warped(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3,
                            float source_left, float source_top, float source_right, float source_bottom,
                            BitmapNode* bitmap, int mode, uint32_t colour);
void g2d_draw_bitmap_quad(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3, float u0,
                          float v0, float u1, float v1, BitmapNode* bitmap, int mode, uint32_t colour);
// The view's part of g2d_shutdown (engine/graphics/texture_cache.h): the sky
// box, the sun light and the fonts. Set as g2d_shutdown_hook where each of
// them is made.
void g2d_shutdown_view();
