#pragma once
// Text drawn into the content tools' pictures with the game's own font layer
// (the shipped DejaVu faces), so labels look the same on every machine.

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/graphics/tga_bmp_writer.h"
#include "host/font/bitmap.h"
#include "host/font/font.h"

class ToolLabels {
public:
    // `height` is the character height in pixels. Without smoothing the
    // glyphs have no grey edges, so a keyed black around them stays pure.
    explicit ToolLabels(int height = 11, bool smooth = false)
    {
        FontDescription d;
        d.height = -height;
        d.weight = FONT_WEIGHT_BOLD;
        d.quality = smooth ? FONT_QUALITY_ANTIALIASED : FONT_QUALITY_NONANTIALIASED;
        std::snprintf(d.face_name, sizeof d.face_name, "%s", "Tahoma Bold");
        font_ = font_create_from(d);
    }
    ~ToolLabels() { font_delete(font_); }
    ToolLabels(const ToolLabels&) = delete;
    ToolLabels& operator=(const ToolLabels&) = delete;

    bool ok() const { return font_ != nullptr; }

    // The text's width and height in pixels (0, 0 when it cannot be measured).
    void measure(const std::string& text, int* width, int* height) const
    {
        *width = *height = 0;
        TextExtent e;
        TextCanvas canvas;
        canvas.SelectFont(font_);
        if (canvas.GetTextExtent(text.c_str(), -1, e) && e.cx > 0 && e.cy > 0) {
            *width = e.cx;
            *height = e.cy;
        }
    }

    // Draws the text with its cell's top-left at (left, top). A smoothed
    // glyph's grey edge blends the colour over what is below.
    void draw(ImagePixels& p, int left, int top, uint32_t colour, const std::string& text) const
    {
        int w = 0, h = 0;
        measure(text, &w, &h);
        if (w <= 0) return;
        HostBitmap* b = bitmap_create(w, h, BitmapOrder::TopDown);
        if (!b) return;
        TextCanvas canvas;
        canvas.SelectFont(font_);
        canvas.SelectBitmap(b);
        canvas.SetTextColour(0xFFFFFF);
        canvas.DrawText(0, 0, text.c_str());
        for (int y = 0; y < h; ++y) {
            const uint32_t* row = bitmap_row(b, y);
            for (int x = 0; x < w; ++x) {
                const unsigned cover = row[x] & 0xFF;
                const int px = left + x, py = top + y;
                if (!cover || px < 0 || py < 0 || px >= p.width || py >= p.height) continue;
                p.at(px, py) = blend(p.at(px, py), colour, cover);
            }
        }
        bitmap_delete(b);
    }

private:
    static uint32_t blend(uint32_t below, uint32_t over, unsigned cover)
    {
        uint32_t out = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
            const unsigned a = (below >> shift) & 0xFF, b = (over >> shift) & 0xFF;
            out |= ((a * (255 - cover) + b * cover) / 255) << shift;
        }
        return out;
    }

    HostFont* font_ = nullptr;
};
