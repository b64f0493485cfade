/*
 * Allocates 32-bit pixel bitmaps, frees them and fills rectangles in them. Access to pixels goes
 * through bitmap_row, which turns a row counted from the top of the picture into its place in
 * memory, so bitmap_fill works alike for both row orders.
 */
#include "host/font/bitmap.h"

#include <cstdlib>
#include <new>

HostBitmap* bitmap_create(int width, int height, BitmapOrder order)
{
    if (width < 1 || height < 1 || width > HOST_BITMAP_MAX_SIDE || height > HOST_BITMAP_MAX_SIDE)
        return nullptr;
    auto* b = new (std::nothrow) HostBitmap;
    if (!b)
        return nullptr;
    b->bits = static_cast<uint32_t*>(std::calloc(static_cast<size_t>(width) * height, 4));
    if (!b->bits) {
        delete b;
        return nullptr;
    }
    b->width = width;
    b->height = height;
    b->row_bytes = width * 4;
    b->order = order;
    return b;
}

void bitmap_delete(HostBitmap* bitmap)
{
    if (!bitmap)
        return;
    std::free(bitmap->bits);
    delete bitmap;
}

const uint32_t* bitmap_row(const HostBitmap* b, int y)
{
    if (!b || !b->bits || y < 0 || y >= b->height)
        return nullptr;
    // In a bottom-up bitmap of height 10, picture row 0 is stored row 9 and picture row 9 is
    // stored row 0.
    const int stored = b->order == BitmapOrder::TopDown ? y : b->height - 1 - y;
    return reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(b->bits) +
                                             static_cast<size_t>(stored) * b->row_bytes);
}

uint32_t* bitmap_row(HostBitmap* b, int y)
{
    return const_cast<uint32_t*>(bitmap_row(static_cast<const HostBitmap*>(b), y));
}

void bitmap_fill(HostBitmap* b, int left, int top, int right, int bottom, uint32_t value)
{
    if (!b)
        return;
    // After the clipping a rectangle wholly outside has left >= right or top >= bottom, so the
    // loops below write nothing.
    if (left < 0)
        left = 0;
    if (top < 0)
        top = 0;
    if (right > b->width)
        right = b->width;
    if (bottom > b->height)
        bottom = b->height;
    for (int y = top; y < bottom; ++y) {
        uint32_t* row = bitmap_row(b, y);
        for (int x = left; x < right; ++x)
            row[x] = value;
    }
}
