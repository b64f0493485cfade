#pragma once
// PCX images (ZSoft, run-length coded): 1-bit and 4-bit colour, 8-bit with a
// 256-colour palette, and 8-bit planes of RGB or RGBA, decoded into ARGB pixels.

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/gpu/d3dx_image.h"

namespace gpu {

// True when the bytes start like a PCX header.
bool is_pcx(const uint8_t* data, size_t size);
// Decodes a PCX file; with `out` null only the header is checked and `info`
// filled. False with a message for a broken, cut or unsupported file; nothing
// is read past `size` and nothing larger than the file can describe is allocated.
bool decode_pcx(const uint8_t* data, size_t size, PixelImage* out, ImageInfo* info, std::string* error);

}  // namespace gpu
