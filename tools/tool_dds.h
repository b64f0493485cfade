#pragma once
// DDS files of the content tools: one level of A8R8G8B8 texels after the
// 128-byte header; a cube map's six faces or a volume's slices follow one
// another, rows top to bottom.

#include <cstdint>
#include <string>

inline void dds_put32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xFF);
}

// "DDS " and the header of a width x height texture: a volume of `depth`
// slices when depth is above 0, a cube map of all six faces with `cube`,
// else a plain texture with its pitch.
inline std::string dds_header(uint32_t width, uint32_t height, uint32_t depth, bool cube)
{
    std::string s = "DDS ";
    dds_put32(s, 124);
    // Caps, height, width, pixel format, then the depth or the pitch.
    dds_put32(s, 0x1 | 0x2 | 0x4 | 0x1000 | (depth ? 0x800000 : 0x8));
    dds_put32(s, height);
    dds_put32(s, width);
    dds_put32(s, width * 4);
    dds_put32(s, depth);
    dds_put32(s, depth ? 0 : 1);  // mip levels
    for (int i = 0; i < 11; ++i) dds_put32(s, 0);
    dds_put32(s, 32);
    dds_put32(s, 0x41);  // RGB with alpha
    dds_put32(s, 0);
    dds_put32(s, 32);
    dds_put32(s, 0x00FF0000);
    dds_put32(s, 0x0000FF00);
    dds_put32(s, 0x000000FF);
    dds_put32(s, 0xFF000000);
    dds_put32(s, 0x1000 | 0x8);  // texture, complex
    dds_put32(s, cube ? 0x200 | 0xFC00 : depth ? 0x200000 : 0);  // all six cube faces, or a volume
    dds_put32(s, 0);
    dds_put32(s, 0);
    dds_put32(s, 0);
    return s;
}
