#pragma once
// Writers of the TGA and BMP files that the image readers take: the content
// tools make the demo pictures with them and the tests their fixtures.

#include <cstdint>
#include <string>
#include <vector>

// A picture: pixels 0xAARRGGBB, the top row first.
struct ImagePixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;

    ImagePixels() = default;
    ImagePixels(int w, int h, uint32_t fill = 0) : width(w), height(h), argb(static_cast<size_t>(w) * h, fill) {}
    uint32_t& at(int x, int y) { return argb[static_cast<size_t>(y) * width + x]; }
    uint32_t at(int x, int y) const { return argb[static_cast<size_t>(y) * width + x]; }
};

struct TgaWriteOptions {
    int depth = 32;             // 32 (8 alpha bits), 24, 16 (1 alpha bit) or 8 (grey from red)
    bool run_length = false;    // image type 10 (11 for grey) instead of 2 (3)
    bool top_down = false;      // descriptor bit 5: the top row stored first
    bool footer = false;        // the TGA 2.0 footer with an extension area
    bool scan_line_table = false;  // with the footer: the offsets of the stored rows
    std::string id;             // image id text (at most 255 bytes)
};

std::vector<uint8_t> tga_encode(const ImagePixels& image, const TgaWriteOptions& options = {});

// A 24-bit BMP with a 40-byte information header.
std::vector<uint8_t> bmp_encode_24(const ImagePixels& image, bool top_down = false);
// An 8-bit BMP: indices the top row first, a 256-entry palette of 0x00RRGGBB
// (missing entries black).
std::vector<uint8_t> bmp_encode_8(int width, int height, const std::vector<uint8_t>& indices,
                                  const std::vector<uint32_t>& palette, bool top_down = false);

// Writes the bytes to a new file beside `path` and renames it into place.
bool image_write_file(const std::string& path, const std::vector<uint8_t>& bytes);
