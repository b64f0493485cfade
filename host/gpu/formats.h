#pragma once
// Pixel formats: sizes, the byte layouts callers see through a lock, and the
// conversions between them and 32-bit ARGB.

#include <cstdint>

#include "host/gpu/defs.h"

namespace gpu {

struct FormatInfo {
    uint32_t format = fmt::unknown;
    uint32_t bytes_per_pixel = 0;  // per block for compressed formats
    bool compressed = false;       // 4x4 blocks
    bool has_alpha = false;
    bool depth = false;
    bool known = false;
};
FormatInfo format_info(uint32_t format);

// Pitch of one row (of blocks, for compressed formats) and the bytes of a
// whole w x h image in the layout locks expose. Rows are padded to 4 bytes.
uint32_t format_pitch(uint32_t format, uint32_t width);
uint32_t format_rows(uint32_t format, uint32_t height);
uint32_t format_image_size(uint32_t format, uint32_t width, uint32_t height);

// One pixel of an uncompressed colour format to and from ARGB. Formats
// without alpha read alpha 0xFF; A8 reads black with its alpha.
Color decode_pixel(uint32_t format, const uint8_t* p);
void encode_pixel(uint32_t format, Color c, uint8_t* p);

// Decodes a w x h image (rows `pitch` bytes apart; for compressed formats,
// rows of blocks) into ARGB words, `w` a row. Returns false for a format it
// cannot read.
bool decode_image(uint32_t format, const uint8_t* src, uint32_t pitch, uint32_t w, uint32_t h, uint32_t* argb);

}  // namespace gpu
