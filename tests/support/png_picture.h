#pragma once
// A PNG file read into 8-bit RGB rows, for the tests that look at the
// game's screenshots.
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testenv {

struct Picture {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;
    // The pixel at (x, y) as 0xRRGGBB.
    uint32_t at(uint32_t x, uint32_t y) const
    {
        const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
};

inline bool read_png(const std::string& file, Picture& out)
{
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, file.c_str()))
        return false;
    img.format = PNG_FORMAT_RGB;
    out.width = img.width;
    out.height = img.height;
    out.rgb.assign(PNG_IMAGE_SIZE(img), 0);
    return png_image_finish_read(&img, nullptr, out.rgb.data(), 0, nullptr) != 0;
}

// Pixels of the in-flight menus' frame colour inside a rectangle (inclusive).
inline int menu_frame_pixels(const Picture& p, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom)
{
    int n = 0;
    for (uint32_t y = top; y <= bottom && y < p.height; ++y)
        for (uint32_t x = left; x <= right && x < p.width; ++x) n += p.at(x, y) == 0xFFC000u;
    return n;
}

// Pixels that differ between two pictures inside a rectangle (inclusive).
inline int differing_in(const Picture& a, const Picture& b, uint32_t left, uint32_t top, uint32_t right,
                        uint32_t bottom)
{
    int n = 0;
    for (uint32_t y = top; y <= bottom && y < a.height && y < b.height; ++y)
        for (uint32_t x = left; x <= right && x < a.width && x < b.width; ++x) n += a.at(x, y) != b.at(x, y);
    return n;
}

}  // namespace testenv
