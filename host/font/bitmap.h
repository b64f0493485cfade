#pragma once
// 32-bit bitmaps in system memory, the kind that fonts are drawn into and
// textures are made from. A pixel is a little-endian word 0xAARRGGBB (bytes
// blue, green, red, alpha); rows are row_bytes apart and, as created by
// default, stored bottom row first. New bitmaps are all zero.

#include <cstdint>

enum class BitmapOrder {
    BottomUp,   // the first row in memory is the bottom row of the picture
    TopDown,    // the first row in memory is the top row
};

struct HostBitmap {
    int width = 0;
    int height = 0;
    int row_bytes = 0;         // width * 4
    int bits_per_pixel = 32;
    BitmapOrder order = BitmapOrder::BottomUp;
    uint32_t* bits = nullptr;  // height * row_bytes bytes, in memory order
};

// Largest side of a bitmap.
constexpr int HOST_BITMAP_MAX_SIDE = 16384;

// A new zeroed bitmap; null when a side is not 1..HOST_BITMAP_MAX_SIDE or the
// memory cannot be had.
HostBitmap* bitmap_create(int width, int height, BitmapOrder order = BitmapOrder::BottomUp);
void bitmap_delete(HostBitmap* bitmap);   // null is allowed
// Row y counted from the top of the picture, whatever the order; null for a
// row outside the bitmap.
uint32_t* bitmap_row(HostBitmap* bitmap, int y);
const uint32_t* bitmap_row(const HostBitmap* bitmap, int y);
// Sets every pixel of the rectangle (clipped to the bitmap) to the value.
void bitmap_fill(HostBitmap* bitmap, int left, int top, int right, int bottom, uint32_t value);
