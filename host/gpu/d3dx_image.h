#pragma once
// Image files in memory (PNG, TGA, BMP, DDS, PCX) decoded into blocks of 32-bit
// ARGB pixels, and what the loaders do to such a block: scaling and mip
// filters, the colour key, conversion into a device format, PNG saving.
// Nothing here needs a device.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/gpu/defs.h"

namespace gpu {

// File kinds, with the numbers image descriptions carry.
namespace imgfile { constexpr uint32_t bmp = 0, jpg = 1, tga = 2, png = 3, dds = 4, pcx = 9; }

// Filters, with the numbers the game passes (low bits: the filter; flags above).
namespace filter {
constexpr uint32_t none = 1, point = 2, linear = 3, triangle = 4, box = 5;
constexpr uint32_t mask = 0xFF;
constexpr uint32_t default_ = 0xFFFFFFFFu;
}

// What a file says of its image.
struct ImageInfo {
    uint32_t width = 0, height = 0, depth = 1;
    uint32_t mip_levels = 1;
    uint32_t format = fmt::unknown;   // the file's own pixel format
    uint32_t resource_type = rtype::texture;  // texture, cube_texture or volume_texture
    uint32_t file_format = imgfile::bmp;
};

// An image of ARGB pixels: `faces` faces (six for a cube, in the order +X,
// -X, +Y, -Y, +Z, -Z) of `depth` slices of `height` rows of `width` pixels,
// rows top-down.
struct PixelImage {
    uint32_t width = 0, height = 0, depth = 1, faces = 1;
    std::vector<Color> pixels;
    size_t slice_size() const { return size_t(width) * height; }
    Color* slice(uint32_t face, uint32_t z) { return pixels.data() + (size_t(face) * depth + z) * slice_size(); }
    const Color* slice(uint32_t face, uint32_t z) const
    {
        return pixels.data() + (size_t(face) * depth + z) * slice_size();
    }
    void resize(uint32_t w, uint32_t h, uint32_t d = 1, uint32_t f = 1)
    {
        width = w, height = h, depth = d, faces = f;
        pixels.assign(size_t(w) * h * d * f, 0);
    }
};

// The image description alone (the file's header); false with a message
// for what is not an image this layer reads.
bool image_info_from_memory(const void* data, size_t size, ImageInfo* info, std::string* error);
// Decodes level 0 of every face and slice. False with a message for a broken
// or truncated file; nothing is read past `size`.
bool decode_image_from_memory(const void* data, size_t size, PixelImage* out, ImageInfo* info, std::string* error);

// The bytes of one level of one face of a DDS file as the file stores them
// (rows of 4 x 4 blocks for DXT formats, unpadded rows otherwise); false
// when the file holds no such level or is too short for it.
bool dds_level_data(const void* data, size_t size, uint32_t face, uint32_t level, const uint8_t** bits,
                    size_t* bytes);

// Pixels equal to `key` (a non-zero ARGB colour) become transparent black.
void apply_color_key(PixelImage& img, Color key);

// A copy of each face and slice at a new width and height (the depth kept),
// with a filter: none and point take the nearest pixel, linear interpolates,
// box and triangle average the source area each pixel covers.
PixelImage scale_image(const PixelImage& src, uint32_t width, uint32_t height, uint32_t filter_code);
// The next mip level: half the size in each dimension (at least 1), volume
// slices halved too, each pixel the average of the pixels it covers.
PixelImage next_mip_level(const PixelImage& src);
// Levels of a full chain down to 1 x 1.
uint32_t full_mip_count(uint32_t width, uint32_t height, uint32_t depth = 1);

// Writes w x h ARGB pixels (rows `w` apart) into a device format's byte
// layout (rows `pitch` bytes apart; rows of 4 x 4 blocks for DXT formats).
// False for a format it cannot write.
bool encode_image(const Color* argb, uint32_t w, uint32_t h, uint32_t format, uint8_t* dst, uint32_t pitch);

// PNG files: encoding into bytes, and saving through a new file renamed into
// place. Pixels are ARGB, rows top-down; alpha is kept when `alpha` is set.
bool encode_png(const Color* argb, uint32_t w, uint32_t h, bool alpha, std::vector<uint8_t>* out, std::string* error);
bool save_png(const char* path, const Color* argb, uint32_t w, uint32_t h, bool alpha, std::string* error);

}  // namespace gpu
