#pragma once
// The front end's pictures: a BitmapHandle wraps one renderer texture with
// the picture's size. Loading, blits to the back buffer and between
// pictures, screen grabs, the alpha-tested quad, and the sliding change of
// one picture for another.
//
// Positions are pixels of the 640 x 480 front-end area, row first: (top,
// left); sizes (height, width).

#include <cstdint>

#pragma pack(push, 1)
struct BitmapHandle {
    int32_t height = 0;
    int32_t width = 0;
    int32_t texture = -1;   // renderer texture id, -1 none
    uint8_t grabbed = 0;    // 1: a power-of-two texture made by grab_screen
};
#pragma pack(pop)
static_assert(sizeof(BitmapHandle) == 13, "arrays of handles have no gaps");

// Load flags of the renderer: one plain surface from the first archive; a
// texture with black as its colour key, from the first archive.
constexpr uint32_t BITMAP_LOAD_FLAGS = 10;
constexpr uint32_t BITMAP_LOAD_KEYED_FLAGS = 0x208;
// Black is the transparent colour of keyed blits.
constexpr uint32_t BITMAP_COLOUR_KEY = 0xFF000000u;

void bitmap_init(BitmapHandle* h);
// A picture of the first archive. A missing file ends the program
// ("Could not find %s"), as every screen needs its pictures.
void load_bitmap(const char* name, BitmapHandle* h);
// The same picture loaded again as a texture keyed on black; the size stays
// that of the first load.
void load_bitmap_keyed(const char* name, BitmapHandle* h);
void free_bitmap(BitmapHandle* h);
// A copy of a picture (its texture cloned), or a new empty texture.
void create_bitmap(BitmapHandle* h, const BitmapHandle* source, int height, int width);
// Copies a back-buffer rectangle into the handle (made on first use); 1.
int grab_screen(BitmapHandle* h, int top, int left, int height, int width);
void create_grab_texture(BitmapHandle* h, const BitmapHandle* unused, int height, int width);
void blit_bitmap(const BitmapHandle* h, int top, int left, bool keyed);
void blit_bitmap_part(const BitmapHandle* h, int src_top, int src_left, int height, int width, int dst_top,
                      int dst_left, bool keyed);
// Drawn as an alpha-tested quad: the keyed black of the picture shows what
// lies under it.
void blit_bitmap_part_alpha(const BitmapHandle* h, int src_top, int src_left, int height, int width, int dst_top,
                            int dst_left);
void blit_into_bitmap(BitmapHandle* dst, const BitmapHandle* src, int src_top, int src_left, int height, int width,
                      int dst_top, int dst_left, bool keyed);
int copy_bitmap_region(const BitmapHandle* src, BitmapHandle* dst, int top, int left, int height, int width);
// The old picture slides out and the new one in at (top, left); direction
// >= 0 to the left, < 0 to the right. Uses the backdrop under the old one.
void slide_transition(const BitmapHandle* old_picture, const BitmapHandle* new_picture, int top, int left,
                      int direction);
// One quad of a texture, pixel for pixel, alpha-tested (alpha > 0 drawn) and
// point-sampled, straight on the device. Nothing without a texture (0 or -1).
void draw_texture_quad(int texture, int dst_x, int dst_y, int src_x, int src_y, int width, int height,
                       int texture_width, int texture_height, uint32_t colour);

// The smallest power of two not below n (1 for n <= 1).
int next_power_of_two(int n);
