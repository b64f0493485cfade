#pragma once
// Writers of small image files for the image tests: BMP, TGA and DDS files
// built byte by byte from ARGB pixels, in the variants the loaders must read.

#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {

using Bytes = std::vector<uint8_t>;

inline void put16(Bytes& b, uint32_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); }
inline void put32(Bytes& b, uint32_t v) { put16(b, v & 0xFFFF); put16(b, v >> 16); }

// A test pattern with a different value in every channel of every pixel.
inline uint32_t pattern(uint32_t x, uint32_t y, bool alpha = true)
{
    uint32_t r = (x * 53 + y * 7) & 0xFF, g = (y * 61 + 20) & 0xFF, b = (x * 17 + y * 29 + 3) & 0xFF;
    uint32_t a = alpha ? (255 - x * 13 - y * 5) & 0xFF : 0xFF;
    return a << 24 | r << 16 | g << 8 | b;
}

inline uint32_t widen5(uint32_t v) { return v << 3 | v >> 2; }
// A colour after a round trip through 5-5-5 bits.
inline uint32_t quant555(uint32_t c)
{
    return 0xFF000000u | widen5((c >> 19) & 31) << 16 | widen5((c >> 11) & 31) << 8 | widen5((c >> 3) & 31);
}
inline uint32_t pack555(uint32_t c, bool top = false)
{
    return (top ? 0x8000u : 0u) | ((c >> 19) & 31) << 10 | ((c >> 11) & 31) << 5 | ((c >> 3) & 31);
}

// BMP with `bits` 8 (grey palette of the red channel), 16 (5-5-5), 24 or 32
// bits a pixel, rows bottom-up or top-down.
inline Bytes bmp(uint32_t w, uint32_t h, uint32_t bits, bool top_down, uint32_t (*px)(uint32_t, uint32_t, bool))
{
    uint32_t row = ((w * bits + 31) / 32) * 4;
    uint32_t palette = bits == 8 ? 256 * 4 : 0;
    uint32_t offset = 14 + 40 + palette;
    Bytes b;
    b.push_back('B'), b.push_back('M');
    put32(b, offset + row * h), put32(b, 0), put32(b, offset);
    put32(b, 40), put32(b, w), put32(b, top_down ? uint32_t(-int32_t(h)) : h);
    put16(b, 1), put16(b, bits), put32(b, 0), put32(b, row * h), put32(b, 2835), put32(b, 2835);
    put32(b, bits == 8 ? 256 : 0), put32(b, 0);
    for (uint32_t i = 0; i < palette / 4; ++i) b.push_back(uint8_t(i)), b.push_back(uint8_t(i)), b.push_back(uint8_t(i)), b.push_back(0);
    for (uint32_t r = 0; r < h; ++r) {
        uint32_t y = top_down ? r : h - 1 - r;
        size_t start = b.size();
        for (uint32_t x = 0; x < w; ++x) {
            uint32_t c = px(x, y, bits == 32);
            if (bits == 8) b.push_back(uint8_t(c >> 16));
            else if (bits == 16) put16(b, pack555(c));
            else {
                b.push_back(uint8_t(c)), b.push_back(uint8_t(c >> 8)), b.push_back(uint8_t(c >> 16));
                if (bits == 32) b.push_back(uint8_t(c >> 24));
            }
        }
        while (b.size() - start < row) b.push_back(0);
    }
    return b;
}

// TGA true-colour (16, 24 or 32 bits), grey (8 bits, the red channel), RLE
// or not, rows top-down or bottom-up.
inline Bytes tga(uint32_t w, uint32_t h, uint32_t bits, bool rle, bool top_down, uint32_t (*px)(uint32_t, uint32_t, bool))
{
    Bytes b;
    bool grey = bits == 8;
    b.push_back(0), b.push_back(0), b.push_back(uint8_t((grey ? 3 : 2) | (rle ? 8 : 0)));
    for (int i = 0; i < 5; ++i) b.push_back(0);
    put16(b, 0), put16(b, 0), put16(b, w), put16(b, h);
    b.push_back(uint8_t(bits));
    b.push_back(uint8_t((top_down ? 0x20 : 0) | (bits == 32 ? 8 : bits == 16 ? 1 : 0)));
    auto pixel = [&](Bytes& o, uint32_t c) {
        if (grey) o.push_back(uint8_t(c >> 16));
        else if (bits == 16) put16(o, pack555(c, true));
        else {
            o.push_back(uint8_t(c)), o.push_back(uint8_t(c >> 8)), o.push_back(uint8_t(c >> 16));
            if (bits == 32) o.push_back(uint8_t(c >> 24));
        }
    };
    for (uint32_t r = 0; r < h; ++r) {
        uint32_t y = top_down ? r : h - 1 - r;
        if (!rle) {
            for (uint32_t x = 0; x < w; ++x) pixel(b, px(x, y, bits == 32));
            continue;
        }
        // Runs for pixels repeated along the row, raw packets for the rest.
        uint32_t x = 0;
        while (x < w) {
            uint32_t c = px(x, y, bits == 32), n = 1;
            while (x + n < w && n < 128 && px(x + n, y, bits == 32) == c) ++n;
            if (n > 1) {
                b.push_back(uint8_t(0x80 | (n - 1)));
                pixel(b, c);
            } else {
                uint32_t m = 1;
                while (x + m < w && m < 128 && px(x + m, y, bits == 32) != px(x + m - 1, y, bits == 32)) ++m;
                b.push_back(uint8_t(m - 1));
                for (uint32_t i = 0; i < m; ++i) pixel(b, px(x + i, y, bits == 32));
                n = m;
            }
            x += n;
        }
    }
    return b;
}

// DDS header: uncompressed with channel masks (fourcc 0) or compressed.
struct DdsSpec {
    uint32_t width = 4, height = 4, depth = 0, mips = 1;
    uint32_t fourcc = 0;                      // "DXT1" ... as a little-endian word
    uint32_t bits = 32, masks[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    bool cube = false;
};
inline Bytes dds_header(const DdsSpec& s)
{
    Bytes b = {'D', 'D', 'S', ' '};
    uint32_t flags = 0x1 | 0x2 | 0x4 | 0x1000 | (s.mips > 1 ? 0x20000 : 0) | (s.depth ? 0x800000 : 0);
    put32(b, 124), put32(b, flags), put32(b, s.height), put32(b, s.width), put32(b, 0), put32(b, s.depth),
        put32(b, s.mips);
    for (int i = 0; i < 11; ++i) put32(b, 0);
    put32(b, 32);
    if (s.fourcc) {
        put32(b, 0x4), put32(b, s.fourcc);
        for (int i = 0; i < 5; ++i) put32(b, 0);
    } else {
        put32(b, 0x40 | (s.masks[3] ? 0x1 : 0)), put32(b, 0), put32(b, s.bits);
        for (uint32_t m : s.masks) put32(b, m);
    }
    put32(b, 0x1000 | (s.cube || s.depth ? 0x8 : 0) | (s.mips > 1 ? 0x400000 : 0));
    put32(b, s.cube ? 0xFE00 : s.depth ? 0x200000 : 0);
    put32(b, 0), put32(b, 0), put32(b, 0);
    return b;
}
inline void dds_pixel(Bytes& b, uint32_t bits, uint32_t c)
{
    if (bits == 32) put32(b, c);
    else if (bits == 24) b.push_back(uint8_t(c)), b.push_back(uint8_t(c >> 8)), b.push_back(uint8_t(c >> 16));
    else if (bits == 16) put16(b, (c >> 8 & 0xF800) | (c >> 5 & 0x7E0) | (c >> 3 & 0x1F));  // 5-6-5
}

// A DXT1 block of two 5-6-5 end colours and sixteen 2-bit indices (row 0 in
// the lowest byte).
inline void dxt1_block(Bytes& b, uint16_t c0, uint16_t c1, uint32_t indices)
{
    put16(b, c0), put16(b, c1), put32(b, indices);
}

}  // namespace fixtures
