#pragma once
// The 2-D screen the batches draw on: its size in back-buffer pixels, the
// working palette that palette colours go through, the clip rectangle and
// its line clipper, the projection of the last frame and the full-screen
// overlays. The game sets the size, the palette and the projection; the
// batches and the effects read them.

#include <cstdint>

class LineBatch2D;
class Matrix4;

// The client size in pixels.
extern int screen_width, screen_height;

// The working palette: 256 entries of 6-bit red, green, blue, recoloured by
// the game.
extern uint8_t palette_working[768];

// ---- clipping ------------------------------------------------------------------------

// The clip rectangle, inclusive for lines, spans and boxes; points stay
// inside left..right - 1 and top..bottom - 1. All 0 at start.
struct G2dClip {
    int32_t left, right, top, bottom;
};
extern G2dClip g2d_clip;

// The ends g2d_clip_line leaves (possibly exchanged).
struct G2dLine {
    int32_t x0, y0, x1, y1;
};
extern G2dLine g2d_clipped_line;

// Stores the clip rectangle.
void g2d_set_clip(int left, int top, int right, int bottom);
// Cohen-Sutherland in integers against g2d_clip: 1 when the line lies wholly
// outside, else 0 with the clipped ends in g2d_clipped_line.
int g2d_clip_line(int x0, int y0, int x1, int y1);
// The size of the 2-D screen (the back buffer) in pixels.
void g2d_screen_size(int* width, int* height);

// The renderer's projection after the frame viewport was set.
extern Matrix4 g2d_projection;

// ---- full-screen overlays ------------------------------------------------------------

// Two triangles over the whole back buffer in the batch's colour, at the far
// depth.
void g2d_full_screen_quad(LineBatch2D& b);
// Full-screen grey at alpha 127 (level capped at 255).
void g2d_screen_glare(int level);
// White or red over the screen (alpha 256 and above count as 255).
void g2d_screen_fade_white(int alpha);
void g2d_screen_fade_red(int alpha);
