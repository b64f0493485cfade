#pragma once
// 2-D drawing on the 3-D device.

// Frees the whole 2-D bitmap texture cache (window change, front end, start-up).
void g2d_flush_texture_cache();

#include <cstdint>

// Drops the queued 2-D items (start of a frame).
void g2d_queue_clear();
// Ends untextured 2-D drawing; nothing when not begun.
void g2d_end();
// Filled rectangle in back-buffer pixels, colour ARGB.
void g2d_fill_rect(int left, int right, int top, int bottom, uint32_t argb);
// Filled rectangle with 45-degree corners of the given size.
void g2d_fill_chamfered_rect(int x0, int y0, int x1, int y1, int corner, uint32_t argb);
// Text at (x, y) in a style (alignment) and font 0-3 with a palette colour,
// clipped to the clip rectangle when `clip` is set.
void g2d_text(const char* text, int x, int y, int style, int font, int colour, int clip);
// Releases the bitmap loader, the texture cache, the 2-D light and the fonts.
void g2d_shutdown();

// The full-screen flash level (0-1000), lowered by the frame time.
extern int32_t screen_flash_level;
