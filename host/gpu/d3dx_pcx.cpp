/*
 * Turns PCX bytes into ARGB pixels in three steps: the header is checked and reduced to a Layout,
 * the stream is expanded into one buffer of scan lines, and the pixels are then built from that
 * buffer through a palette or from separate planes. The checks come first because the pixel loop
 * indexes without tests of its own. A null output ends the work before any pixel is decoded.
 */
#include "host/gpu/d3dx_pcx.h"

#include <algorithm>

#include "host/gpu/formats.h"

namespace gpu {

namespace {

constexpr size_t header_size = 128;
constexpr size_t vga_palette_size = 769;  // marker byte 12 and 256 RGB entries
constexpr uint32_t max_extent = 16384;
constexpr uint64_t max_pixels = uint64_t(1) << 26;
constexpr uint32_t max_run = 63;           // a run byte repeats its value at most 63 times

// The result is false in every case, so a check can report and leave in one statement; the text is
// dropped when the caller gave no string.
bool fail(std::string* error, const std::string& text)
{
    if (error) *error = "PCX " + text;
    return false;
}

uint16_t rd16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

Color rgb(uint8_t r, uint8_t g, uint8_t b) { return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | b; }

struct Layout {
    uint32_t width, height, bits, planes, line_bytes;
    bool rle;
};

bool read_layout(const uint8_t* d, size_t n, Layout& l, std::string* error)
{
    if (n < header_size) return fail(error, "file shorter than its header");
    if (d[0] != 0x0A) return fail(error, "file has no PCX signature");
    if (d[2] > 1) return fail(error, "file has an unknown encoding");
    const uint16_t x0 = rd16(d + 4), y0 = rd16(d + 6), x1 = rd16(d + 8), y1 = rd16(d + 10);
    if (x1 < x0 || y1 < y0) return fail(error, "image has a negative size");
    // The corners are inclusive: x from 0 to 639 gives 640 pixels, and equal corners give one.
    l.width = uint32_t(x1 - x0) + 1;
    l.height = uint32_t(y1 - y0) + 1;
    l.bits = d[3];
    l.planes = d[65];
    l.line_bytes = rd16(d + 66);
    l.rle = d[2] == 1;
    const bool supported = (l.bits == 8 && (l.planes == 1 || l.planes == 3 || l.planes == 4)) ||
                           (l.bits == 1 && (l.planes == 1 || l.planes == 4)) || (l.bits == 4 && l.planes == 1);
    if (!supported) return fail(error, "pixel layout not supported");
    if (l.width > max_extent || l.height > max_extent || uint64_t(l.width) * l.height > max_pixels)
        return fail(error, "image size out of range");
    // The pixel loop relies on this: a shorter line would make it read into the next plane or row.
    // 20 pixels at 1 bit need 3 bytes, since 2 x 8 = 16 is less than 20.
    if (uint64_t(l.line_bytes) * 8 < uint64_t(l.width) * l.bits)
        return fail(error, "scan line shorter than the image width");
    return true;
}

}  // namespace

bool is_pcx(const uint8_t* d, size_t n)
{
    // Versions 2-5 only: a version byte of 0 or 1 would also read as the
    // colour-map type of a TGA header with a 10-byte identification field.
    return n >= header_size && d[0] == 0x0A && d[1] >= 2 && d[1] <= 5 && d[2] <= 1 &&
           (d[3] == 1 || d[3] == 2 || d[3] == 4 || d[3] == 8) && d[64] == 0;
}

bool decode_pcx(const uint8_t* d, size_t n, PixelImage* out, ImageInfo* info, std::string* error)
{
    Layout l{};
    if (!read_layout(d, n, l, error)) return false;
    ImageInfo i;
    i.file_format = imgfile::pcx;
    i.width = l.width;
    i.height = l.height;
    i.format = l.bits == 8 && l.planes == 4 ? fmt::a8r8g8b8 : l.bits == 8 && l.planes == 3 ? fmt::r8g8b8 : fmt::unknown;
    // Filled before palette and data are examined, so the caller has size and format even when a
    // later check fails.
    if (info) *info = i;

    // The 256-colour palette follows the image data, behind a marker byte.
    const bool vga = l.bits == 8 && l.planes == 1;
    size_t data_end = n;
    if (vga) {
        if (n < header_size + vga_palette_size || d[n - vga_palette_size] != 12)
            return fail(error, "file has no 256-colour palette");
        data_end = n - vga_palette_size;
    }
    const uint64_t scan = uint64_t(l.line_bytes) * l.planes;
    const uint64_t need = scan * l.height;
    const uint64_t held = data_end - header_size;
    // A coded stream cannot give more than 63 bytes for each byte held, so this ceiling ties the
    // allocation below to the file's size. It is generous: a stream that passes can still end
    // early, which the loop catches.
    if (need > (l.rle ? held * max_run : held)) return fail(error, "data cut short");
    if (!out) return true;

    // Decode the whole run-length stream, then split it into planes.
    std::vector<uint8_t> raw(need);
    size_t src = header_size;
    uint64_t dst = 0;
    while (dst < need) {
        if (src >= data_end) return fail(error, "data cut short");
        uint8_t b = d[src++];
        uint32_t count = 1;
        if (l.rle && (b & 0xC0) == 0xC0) {
            // Both top bits set mark a run: C5 41 writes 41 five times. C0 uses up two bytes and
            // writes nothing, yet the loop still ends because src has moved on.
            count = b & 0x3F;
            if (src >= data_end) return fail(error, "data cut short");
            b = d[src++];
        }
        // A run may cross planes and lines, but the last one is cut where the buffer ends.
        count = uint32_t(std::min<uint64_t>(count, need - dst));
        std::fill_n(raw.begin() + dst, count, b);
        dst += count;
    }

    Color palette[256];
    if (vga) {
        const uint8_t* p = d + n - 768;
        for (int c = 0; c < 256; ++c) palette[c] = rgb(p[c * 3], p[c * 3 + 1], p[c * 3 + 2]);
    } else {
        // Sixteen entries are enough here, since the indices below have at most four bits.
        for (int c = 0; c < 16; ++c) palette[c] = rgb(d[16 + c * 3], d[17 + c * 3], d[18 + c * 3]);
        if (l.bits == 1 && l.planes == 1) palette[0] = rgb(0, 0, 0), palette[1] = rgb(255, 255, 255);
    }

    out->resize(l.width, l.height);
    for (uint32_t y = 0; y < l.height; ++y) {
        const uint8_t* row = raw.data() + y * scan;
        Color* px = out->pixels.data() + size_t(y) * l.width;
        for (uint32_t x = 0; x < l.width; ++x) {
            if (l.bits == 8) {
                if (l.planes == 1) {
                    px[x] = palette[row[x]];
                } else {
                    const uint8_t* p = row + x;
                    // The planes of a line follow each other, line_bytes apart.
                    Color c = rgb(p[0], p[l.line_bytes], p[2 * l.line_bytes]);
                    if (l.planes == 4) c = (c & 0x00FFFFFFu) | uint32_t(p[3 * l.line_bytes]) << 24;
                    px[x] = c;
                }
            } else if (l.bits == 4) {
                const uint8_t b = row[x / 2];
                px[x] = palette[(x & 1) ? (b & 0x0F) : (b >> 4)];
            } else {
                uint32_t index = 0;
                // Plane p gives bit p of the index, leftmost pixel in the highest bit: x = 10
                // reads byte 1 shifted right by 5.
                for (uint32_t p = 0; p < l.planes; ++p)
                    index |= uint32_t((row[p * l.line_bytes + x / 8] >> (7 - (x & 7))) & 1) << p;
                px[x] = palette[index];
            }
        }
    }
    return true;
}

}  // namespace gpu
