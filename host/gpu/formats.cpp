/*
 * Describes pixel formats and converts their texels to and from 32-bit ARGB colours, with a few
 * helpers for vertex sizes, matrices and result codes. format_info is the base: pitch, row count,
 * image size and decode_image all take their layout from it. Plain formats are decoded one texel
 * at a time through decode_pixel, while DXT formats are unpacked in 4x4 blocks. The functions keep
 * no state, so they can be called in any order.
 */
#include "host/gpu/formats.h"

#include <cstdio>

namespace gpu {

// For compressed formats bytes_per_pixel holds the size of a whole 4x4 block, 8 for dxt1 and 16
// for the others, so it must not be multiplied by a width in texels. An unlisted format comes back
// with known set to false.
FormatInfo format_info(uint32_t f)
{
    FormatInfo i;
    i.format = f;
    i.known = true;
    switch (f) {
    case fmt::a8r8g8b8: case fmt::a8b8g8r8: i.bytes_per_pixel = 4; i.has_alpha = true; break;
    case fmt::x8r8g8b8: case fmt::x8b8g8r8: i.bytes_per_pixel = 4; break;
    case fmt::r8g8b8: i.bytes_per_pixel = 3; break;
    case fmt::r5g6b5: case fmt::x1r5g5b5: case fmt::x4r4g4b4: i.bytes_per_pixel = 2; break;
    case fmt::a1r5g5b5: case fmt::a4r4g4b4: case fmt::a8r3g3b2: case fmt::a8l8: i.bytes_per_pixel = 2; i.has_alpha = true; break;
    case fmt::v8u8: i.bytes_per_pixel = 2; break;
    case fmt::r3g3b2: case fmt::l8: i.bytes_per_pixel = 1; break;
    case fmt::a8: i.bytes_per_pixel = 1; i.has_alpha = true; break;
    case fmt::dxt1: i.bytes_per_pixel = 8; i.compressed = true; i.has_alpha = true; break;
    case fmt::dxt2: case fmt::dxt3: case fmt::dxt4: case fmt::dxt5:
        i.bytes_per_pixel = 16; i.compressed = true; i.has_alpha = true; break;
    case fmt::d16: case fmt::d16_lockable: case fmt::d15s1: i.bytes_per_pixel = 2; i.depth = true; break;
    case fmt::d24s8: case fmt::d24x8: case fmt::d24x4s4: case fmt::d32: i.bytes_per_pixel = 4; i.depth = true; break;
    default: i.known = false; break;
    }
    return i;
}

// Compressed rows are counted in blocks, rounded up: dxt1 at width 5 needs 2 blocks, or 16 bytes.
// Other rows are padded to a multiple of 4 bytes: width 5 at 2 bytes per pixel is 10, padded to
// 12.
uint32_t format_pitch(uint32_t f, uint32_t width)
{
    FormatInfo i = format_info(f);
    if (i.compressed) return ((width + 3) / 4) * i.bytes_per_pixel;
    return (width * i.bytes_per_pixel + 3) & ~3u;
}

// For compressed formats this counts rows of blocks, matching the pitch, so height 5 gives 2.
// Multiplying the pitch by the texel height would overstate the size about four times.
uint32_t format_rows(uint32_t f, uint32_t height) { return format_info(f).compressed ? (height + 3) / 4 : height; }

uint32_t format_image_size(uint32_t f, uint32_t width, uint32_t height)
{
    return format_pitch(f, width) * format_rows(f, height);
}

namespace {
// Repeats the top bits in the vacated low bits so that full intensity stays full: 5-bit 31 becomes
// 248 | 7 = 255. It needs at least 4 bits, as the right shift 2 * bits - 8 would be negative below
// that; narrower channels use expand_small.
inline uint32_t expand(uint32_t v, int bits) { return bits == 8 ? v : (v << (8 - bits)) | (v >> (2 * bits - 8)); }
inline uint32_t expand_small(uint32_t v, int bits)
{
    // Widening by repeating the top bits works for any width from 1 to 8.
    uint32_t out = 0;
    // The loop may overshoot 8 bits, and the final shift drops the excess. For v = 5 in 3 bits,
    // three rounds give the 9 bits 101101101, and shifting by 1 leaves 10110110, or 182.
    for (int filled = 0; filled < 8; filled += bits) out = (out << bits) | v;
    return (out >> (((8 + bits - 1) / bits) * bits - 8)) & 0xFF;
}
inline Color argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }
inline uint16_t rd16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline void wr16(uint8_t* p, uint32_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }
}  // namespace

// Texels are little-endian, so a8r8g8b8 lies in memory as blue, green, red, alpha. Formats without
// alpha decode as opaque, a8 decodes as black with its alpha, and formats not handled here,
// including the compressed ones, give 0.
Color decode_pixel(uint32_t f, const uint8_t* p)
{
    switch (f) {
    case fmt::a8r8g8b8: return argb(p[3], p[2], p[1], p[0]);
    case fmt::x8r8g8b8: return argb(0xFF, p[2], p[1], p[0]);
    case fmt::a8b8g8r8: return argb(p[3], p[0], p[1], p[2]);
    case fmt::x8b8g8r8: return argb(0xFF, p[0], p[1], p[2]);
    case fmt::r8g8b8: return argb(0xFF, p[2], p[1], p[0]);
    case fmt::r5g6b5: {
        uint32_t v = rd16(p);
        return argb(0xFF, expand(v >> 11, 5), expand((v >> 5) & 63, 6), expand(v & 31, 5));
    }
    case fmt::x1r5g5b5: case fmt::a1r5g5b5: {
        uint32_t v = rd16(p);
        uint32_t a = f == fmt::x1r5g5b5 ? 0xFF : ((v & 0x8000) ? 0xFF : 0);
        return argb(a, expand((v >> 10) & 31, 5), expand((v >> 5) & 31, 5), expand(v & 31, 5));
    }
    case fmt::a4r4g4b4: case fmt::x4r4g4b4: {
        uint32_t v = rd16(p);
        // Multiplying by 17 widens 4 bits to 8 by repeating the nibble: 0xA becomes 0xAA and 15
        // becomes 255.
        uint32_t a = f == fmt::x4r4g4b4 ? 0xFF : (v >> 12) * 17;
        return argb(a, ((v >> 8) & 15) * 17, ((v >> 4) & 15) * 17, (v & 15) * 17);
    }
    case fmt::r3g3b2: {
        uint32_t v = p[0];
        return argb(0xFF, expand_small(v >> 5, 3), expand_small((v >> 2) & 7, 3), expand_small(v & 3, 2));
    }
    case fmt::a8r3g3b2: {
        uint32_t v = rd16(p);
        return argb(v >> 8, expand_small((v >> 5) & 7, 3), expand_small((v >> 2) & 7, 3), expand_small(v & 3, 2));
    }
    case fmt::a8: return argb(p[0], 0, 0, 0);
    case fmt::l8: return argb(0xFF, p[0], p[0], p[0]);
    case fmt::a8l8: return argb(p[1], p[0], p[0], p[0]);
    // The two bytes are passed on unchanged in red and green, with no sign conversion.
    case fmt::v8u8: return argb(0xFF, p[0], p[1], 0);
    default: return 0;
    }
}

// Narrow channels are cut to their top bits without rounding. Because decoding repeats those same
// bits, decoding a packed texel and encoding it again restores its colour bits. Luminance is taken
// from red alone, and one-bit alpha is set from 0x80 upward. An unhandled format writes nothing.
void encode_pixel(uint32_t f, Color c, uint8_t* p)
{
    uint32_t a = c >> 24, r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    switch (f) {
    case fmt::a8r8g8b8: case fmt::x8r8g8b8: p[0] = uint8_t(b); p[1] = uint8_t(g); p[2] = uint8_t(r); p[3] = uint8_t(a); break;
    case fmt::a8b8g8r8: case fmt::x8b8g8r8: p[0] = uint8_t(r); p[1] = uint8_t(g); p[2] = uint8_t(b); p[3] = uint8_t(a); break;
    case fmt::r8g8b8: p[0] = uint8_t(b); p[1] = uint8_t(g); p[2] = uint8_t(r); break;
    case fmt::r5g6b5: wr16(p, (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3)); break;
    case fmt::x1r5g5b5: case fmt::a1r5g5b5: wr16(p, (a >= 0x80 ? 0x8000u : 0u) | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3)); break;
    case fmt::a4r4g4b4: case fmt::x4r4g4b4: wr16(p, (a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | (b >> 4)); break;
    case fmt::r3g3b2: p[0] = uint8_t((r >> 5) << 5 | (g >> 5) << 2 | (b >> 6)); break;
    case fmt::a8r3g3b2: wr16(p, a << 8 | (r >> 5) << 5 | (g >> 5) << 2 | (b >> 6)); break;
    case fmt::a8: p[0] = uint8_t(a); break;
    case fmt::l8: p[0] = uint8_t(r); break;
    case fmt::a8l8: p[0] = uint8_t(r); p[1] = uint8_t(a); break;
    case fmt::v8u8: p[0] = uint8_t(r); p[1] = uint8_t(g); break;
    default: break;
    }
}

namespace {
void decode_color_block(const uint8_t* b, bool dxt1, Color out[16])
{
    uint32_t c0 = rd16(b), c1 = rd16(b + 2);
    Color pal[4];
    auto unpack = [](uint32_t v, int& r, int& g, int& bl) {
        r = int(expand(v >> 11, 5)); g = int(expand((v >> 5) & 63, 6)); bl = int(expand(v & 31, 5));
    };
    int r0, g0, b0, r1, g1, b1;
    unpack(c0, r0, g0, b0);
    unpack(c1, r1, g1, b1);
    pal[0] = argb(255, r0, g0, b0);
    pal[1] = argb(255, r1, g1, b1);
    // The order of the two raw 16-bit endpoints selects the mode in dxt1: first greater than
    // second means four opaque colours, otherwise three plus a transparent entry. Other DXT
    // formats keep alpha separately and always use four. Red endpoints 255 and 0 give 170 and 85
    // in between.
    if (!dxt1 || c0 > c1) {
        pal[2] = argb(255, (2 * r0 + r1) / 3, (2 * g0 + g1) / 3, (2 * b0 + b1) / 3);
        pal[3] = argb(255, (r0 + 2 * r1) / 3, (g0 + 2 * g1) / 3, (b0 + 2 * b1) / 3);
    } else {
        pal[2] = argb(255, (r0 + r1) / 2, (g0 + g1) / 2, (b0 + b1) / 2);
        pal[3] = 0;  // transparent black
    }
    uint32_t bits = uint32_t(b[4]) | uint32_t(b[5]) << 8 | uint32_t(b[6]) << 16 | uint32_t(b[7]) << 24;
    // Each texel takes a 2-bit palette index, lowest bits first, going row by row from the top
    // left.
    for (int i = 0; i < 16; ++i) out[i] = pal[(bits >> (2 * i)) & 3];
}
}  // namespace

// Writes w * h colours tightly packed, whatever the source pitch is. For compressed input the
// pitch is the byte distance between rows of blocks. Unknown and depth formats return false before
// anything is written.
bool decode_image(uint32_t f, const uint8_t* src, uint32_t pitch, uint32_t w, uint32_t h, uint32_t* out)
{
    FormatInfo info = format_info(f);
    if (!info.known || info.depth) return false;
    if (!info.compressed) {
        for (uint32_t y = 0; y < h; ++y) {
            const uint8_t* row = src + size_t(y) * pitch;
            for (uint32_t x = 0; x < w; ++x) out[size_t(y) * w + x] = decode_pixel(f, row + x * info.bytes_per_pixel);
        }
        return true;
    }
    for (uint32_t by = 0; by < (h + 3) / 4; ++by) {
        for (uint32_t bx = 0; bx < (w + 3) / 4; ++bx) {
            const uint8_t* blk = src + size_t(by) * pitch + bx * info.bytes_per_pixel;
            Color px[16];
            if (f == fmt::dxt1) {
                decode_color_block(blk, true, px);
            } else {
                // In these formats the first 8 bytes of a block hold alpha and the colour part
                // follows. The colour decoder fills in opaque alpha, which is replaced at the end
                // of the block. The dxt2 and dxt4 cases share the paths of dxt3 and dxt5, and
                // colours are not divided by alpha.
                decode_color_block(blk + 8, false, px);
                uint32_t alpha[16];
                if (f == fmt::dxt2 || f == fmt::dxt3) {
                    // Two texels share each byte, the low nibble first.
                    for (int i = 0; i < 16; ++i) alpha[i] = ((blk[i / 2] >> ((i & 1) * 4)) & 15) * 17;
                } else {
                    uint32_t a0 = blk[0], a1 = blk[1];
                    uint32_t pal[8] = {a0, a1};
                    // The endpoint order again selects the mode. If a0 is greater, six values are
                    // interpolated: with 255 and 0, the first is 6 * 255 / 7 = 218. Otherwise
                    // there are four, and the last two entries become exactly 0 and 255.
                    if (a0 > a1) {
                        for (int i = 1; i < 7; ++i) pal[i + 1] = ((7 - i) * a0 + i * a1) / 7;
                    } else {
                        for (int i = 1; i < 5; ++i) pal[i + 1] = ((5 - i) * a0 + i * a1) / 5;
                        pal[6] = 0;
                        pal[7] = 255;
                    }
                    uint64_t bits = 0;
                    // The sixteen 3-bit indices span 48 bits and cross byte borders, so the six
                    // bytes are joined into one integer first.
                    for (int i = 0; i < 6; ++i) bits |= uint64_t(blk[2 + i]) << (8 * i);
                    for (int i = 0; i < 16; ++i) alpha[i] = pal[(bits >> (3 * i)) & 7];
                }
                for (int i = 0; i < 16; ++i) px[i] = (px[i] & 0xFFFFFF) | alpha[i] << 24;
            }
            for (uint32_t y = 0; y < 4; ++y)
                for (uint32_t x = 0; x < 4; ++x) {
                    uint32_t X = bx * 4 + x, Y = by * 4 + y;
                    // Blocks on the right and bottom edges can extend past the image. At width 5,
                    // the second block contributes only its first column; writing the rest would
                    // spill into the next row or past the buffer.
                    if (X < w && Y < h) out[size_t(Y) * w + X] = px[y * 4 + x];
                }
        }
    }
    return true;
}

// Adds up the byte size of a vertex from its flag word. Position, normal and one two-component
// texture set give 12 + 12 + 8 = 32. An unrecognized position type or more than 8 texture sets
// returns 0, and so does an empty flag word.
uint32_t fvf_vertex_size(uint32_t f)
{
    uint32_t size = 0;
    switch (f & fvf::position_mask) {
    case 0: break;
    case fvf::xyz: size = 12; break;
    case fvf::xyzrhw: case fvf::xyzw: size = 16; break;
    case fvf::xyzb1: size = 16; break;
    case fvf::xyzb2: size = 20; break;
    case fvf::xyzb3: size = 24; break;
    case fvf::xyzb4: size = 28; break;
    case fvf::xyzb5: size = 32; break;
    default: return 0;
    }
    if (f & fvf::normal) size += 12;
    if (f & fvf::psize) size += 4;
    if (f & fvf::diffuse) size += 4;
    if (f & fvf::specular) size += 4;
    uint32_t n = (f & fvf::tex_count_mask) >> fvf::tex_count_shift;
    if (n > 8) return 0;
    for (uint32_t i = 0; i < n; ++i) {
        // Each texture set has a 2-bit code from bit 16 upward, and the codes are not in numeric
        // order: 0 means two floats and 3 means one.
        static const uint32_t comps[4] = {2, 3, 4, 1};
        size += 4 * comps[(f >> (16 + 2 * i)) & 3];
    }
    return size;
}

// With row vectors, the product applies a first and then b. The sum goes into a separate matrix,
// so the result may be assigned back to either operand.
Matrix multiply(const Matrix& a, const Matrix& b)
{
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a.m[i][k] * b.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

std::string result_name(Result r)
{
    struct Name { Result code; const char* text; };
    static const Name names[] = {
        {ok, "D3D_OK"},
        {err_wrong_texture_format, "D3DERR_WRONGTEXTUREFORMAT"},
        {err_unsupported_color_op, "D3DERR_UNSUPPORTEDCOLOROPERATION"},
        {err_unsupported_color_arg, "D3DERR_UNSUPPORTEDCOLORARG"},
        {err_unsupported_alpha_op, "D3DERR_UNSUPPORTEDALPHAOPERATION"},
        {err_unsupported_alpha_arg, "D3DERR_UNSUPPORTEDALPHAARG"},
        {err_too_many_operations, "D3DERR_TOOMANYOPERATIONS"},
        {err_conflicting_texture_filter, "D3DERR_CONFLICTINGTEXTUREFILTER"},
        {err_unsupported_factor_value, "D3DERR_UNSUPPORTEDFACTORVALUE"},
        {err_conflicting_render_state, "D3DERR_CONFLICTINGRENDERSTATE"},
        {err_unsupported_texture_filter, "D3DERR_UNSUPPORTEDTEXTUREFILTER"},
        {err_driver_internal, "D3DERR_DRIVERINTERNALERROR"},
        {err_not_found, "D3DERR_NOTFOUND"},
        {err_more_data, "D3DERR_MOREDATA"},
        {err_device_lost, "D3DERR_DEVICELOST"},
        {err_device_not_reset, "D3DERR_DEVICENOTRESET"},
        {err_not_available, "D3DERR_NOTAVAILABLE"},
        {err_out_of_video_memory, "D3DERR_OUTOFVIDEOMEMORY"},
        {err_invalid_device, "D3DERR_INVALIDDEVICE"},
        {err_invalid_call, "D3DERR_INVALIDCALL"},
        {err_driver_invalid_call, "D3DERR_DRIVERINVALIDCALL"},
        {err_was_still_drawing, "D3DERR_WASSTILLDRAWING"},
        {err_out_of_memory, "E_OUTOFMEMORY"},
        {err_fail, "E_FAIL"},
        {err_invalid_arg, "E_INVALIDARG"},
        {err_not_implemented, "E_NOTIMPL"},
    };
    for (const Name& n : names)
        if (n.code == r) return n.text;
    // Codes outside the table are still reported, as eight hex digits; the text needs 11 bytes
    // with its terminator, which fits the buffer.
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(r));
    return buf;
}

}  // namespace gpu
