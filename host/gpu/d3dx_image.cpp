/*
 * Turns image files held in memory into 32-bit ARGB pixels, resizes those pixels, and writes them
 * back as surface formats or PNG. Both reading entry points go through decode_any, which picks a
 * decoder by the file's first bytes; a null pixel target there means a probe that fills in the
 * ImageInfo alone. Scaling and mip building share resample, which works out weighted source taps
 * for each axis and sums them as floats. Failures come back as false, with a text in the caller's
 * error string if one was given. There is no state kept between calls.
 */
#include "host/gpu/d3dx_image.h"

#include <png.h>
#include <stb/stb_dxt.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "host/gpu/d3dx_pcx.h"
#include "host/gpu/formats.h"
#include "host/win/files.h"

namespace gpu {

namespace {

// Images larger than this in any dimension, or holding more pixels in all,
// are refused before anything is allocated.
constexpr uint32_t max_extent = 16384;
// This is 67108864 pixels: 8192 x 8192 just passes, while 16384 x 8192 is refused although each
// side is within max_extent. Faces and slices count towards it too.
constexpr uint64_t max_pixels = uint64_t(1) << 26;

// Returns false so that a caller can report and leave in one statement. A null error is allowed
// and drops the text.
bool fail(std::string* error, const std::string& text)
{
    if (error) *error = text;
    return false;
}

// Built byte by byte, so p needs no alignment and the host's byte order does not matter. The
// caller must have checked that four bytes are there.
uint32_t rd32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t rd16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// In these four tests the length is checked first, so a file shorter than its signature is turned
// down without reading past its end.
bool is_png(const uint8_t* d, size_t n) { return n >= 8 && std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0; }
bool is_dds(const uint8_t* d, size_t n) { return n >= 4 && std::memcmp(d, "DDS ", 4) == 0; }
bool is_bmp(const uint8_t* d, size_t n) { return n >= 2 && d[0] == 'B' && d[1] == 'M'; }
bool is_jpg(const uint8_t* d, size_t n) { return n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF; }

// The product is taken in 64 bits and, with every extent already capped at 2^14 and at most six
// faces, cannot overflow. Refusing zero here is what lets the resampler divide by a size and take
// size - 1.
bool size_ok(uint32_t w, uint32_t h, uint32_t d, uint32_t faces)
{
    return w && h && d && w <= max_extent && h <= max_extent && d <= max_extent &&
           uint64_t(w) * h * d * faces <= max_pixels;
}

// ---- DDS -------------------------------------------------------------------

namespace dds {
// The pixels start after the four signature bytes and the 124-byte header.
constexpr uint32_t header_size = 124, data_offset = 128;
constexpr uint32_t flag_mipmap_count = 0x20000, flag_depth = 0x800000;
constexpr uint32_t pf_alpha_pixels = 0x1, pf_alpha = 0x2, pf_fourcc = 0x4, pf_rgb = 0x40, pf_luminance = 0x20000;
constexpr uint32_t caps2_cube = 0x200, caps2_volume = 0x200000;
// Listed in the order in which the faces follow each other in the file, so the index here is also
// the face number.
constexpr uint32_t caps2_faces[6] = {0x400, 0x800, 0x1000, 0x2000, 0x4000, 0x8000};
}  // namespace dds

// What dds_layout learns from the header. fourcc is set for compressed files, while bits and masks
// are set for the others; compressed tells which half counts. face_bytes is the step from one face
// to the next.
struct DdsLayout {
    ImageInfo info;
    uint32_t faces = 1;         // faces present in the file
    bool face_present[6] = {true, false, false, false, false, false};
    bool compressed = false;
    uint32_t fourcc = 0;
    uint32_t bits = 0;          // bits a pixel, uncompressed
    uint32_t masks[4] = {};     // r, g, b, a
    bool luminance = false, alpha_only = false;
    uint64_t face_bytes = 0;    // one face with all its levels
    uint64_t level0_bytes = 0;  // level 0 with all its slices
    uint32_t row_bytes = 0, rows = 0;
};

// Size of one mip level of one face, with all its slices. Each side halves per level but stays at
// least 1; depth shrinks along only for a volume texture.
uint64_t dds_level_bytes(const DdsLayout& l, uint32_t level)
{
    uint32_t w = std::max(1u, l.info.width >> level), h = std::max(1u, l.info.height >> level);
    uint32_t d = l.info.resource_type == rtype::volume_texture ? std::max(1u, l.info.depth >> level) : 1;
    uint64_t slice;
    // Blocks cover 4 x 4 pixels and those at the edges are stored whole: a 5 x 5 DXT1 level takes
    // 2 x 2 blocks of 8 bytes, 32 bytes in all.
    if (l.compressed) slice = uint64_t((w + 3) / 4) * ((h + 3) / 4) * (l.fourcc == fmt::dxt1 ? 8 : 16);
    else slice = uint64_t((uint64_t(w) * l.bits + 7) / 8) * h;
    return slice * d;
}

// Names the format whose bit count and four masks match exactly. An unknown result is no error:
// decode_dds reads uncompressed pixels by the masks, so such a file still decodes.
uint32_t format_from_masks(uint32_t bits, const uint32_t m[4], bool lum, bool alpha_only)
{
    struct Known { uint32_t bits, r, g, b, a, format; };
    static const Known known[] = {
        {32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, fmt::a8r8g8b8}, {32, 0xFF0000, 0xFF00, 0xFF, 0, fmt::x8r8g8b8},
        {32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, fmt::a8b8g8r8}, {32, 0xFF, 0xFF00, 0xFF0000, 0, fmt::x8b8g8r8},
        {24, 0xFF0000, 0xFF00, 0xFF, 0, fmt::r8g8b8},           {16, 0xF800, 0x7E0, 0x1F, 0, fmt::r5g6b5},
        {16, 0x7C00, 0x3E0, 0x1F, 0x8000, fmt::a1r5g5b5},       {16, 0x7C00, 0x3E0, 0x1F, 0, fmt::x1r5g5b5},
        {16, 0xF00, 0xF0, 0xF, 0xF000, fmt::a4r4g4b4},          {16, 0xF00, 0xF0, 0xF, 0, fmt::x4r4g4b4},
        {8, 0xE0, 0x1C, 0x3, 0, fmt::r3g3b2},
    };
    if (alpha_only) return bits == 8 ? fmt::a8 : fmt::unknown;
    // Luminance is named in two cases only: 8 bits without alpha and 16 bits with it.
    if (lum) return bits == 8 && !m[3] ? fmt::l8 : bits == 16 && m[3] ? fmt::a8l8 : fmt::unknown;
    for (const Known& k : known)
        if (k.bits == bits && k.r == m[0] && k.g == m[1] && k.b == m[2] && k.a == m[3]) return k.format;
    return fmt::unknown;
}

// Reads and checks the header alone. It does not know whether the pixels that should follow are
// there, so a caller must compare the sizes it computes with the file's length before touching
// them.
bool dds_layout(const uint8_t* d, size_t n, DdsLayout& l, std::string* error)
{
    if (n < dds::data_offset) return fail(error, "DDS file shorter than its header");
    // From here on offsets count from the header's size field, past the four signature bytes.
    const uint8_t* h = d + 4;
    if (rd32(h) != dds::header_size) return fail(error, "DDS header has a wrong size");
    uint32_t flags = rd32(h + 4);
    l.info.file_format = imgfile::dds;
    l.info.height = rd32(h + 8);
    l.info.width = rd32(h + 12);
    uint32_t depth = rd32(h + 20);
    uint32_t mips = rd32(h + 24);
    // The pixel format block begins with its own size, so its flags are at 4, its fourcc at 8, its
    // bit count at 12 and its masks from 16.
    const uint8_t* pf = h + 72;
    uint32_t pf_flags = rd32(pf + 4);
    uint32_t caps2 = rd32(h + 108);
    if (caps2 & dds::caps2_cube) {
        l.info.resource_type = rtype::cube_texture;
        // The default of one face belongs to flat images; the count restarts from the cube flags.
        l.faces = 0;
        for (int f = 0; f < 6; ++f) {
            l.face_present[f] = (caps2 & dds::caps2_faces[f]) != 0;
            l.faces += l.face_present[f];
        }
        // With all six present, face number times face_bytes gives a face's place directly. A
        // missing face would shift the ones after it.
        if (l.faces != 6) return fail(error, "DDS cube map without all six faces");
        if (l.info.width != l.info.height) return fail(error, "DDS cube map with faces that are not square");
    } else if ((caps2 & dds::caps2_volume) && (flags & dds::flag_depth) && depth > 0) {
        l.info.resource_type = rtype::volume_texture;
        l.info.depth = depth;
    }
    // Must come before the mip count and level sizes are worked out, since those rely on sides
    // that are nonzero and bounded.
    if (!size_ok(l.info.width, l.info.height, l.info.depth, l.faces)) return fail(error, "DDS image size out of range");
    uint32_t full = full_mip_count(l.info.width, l.info.height, l.info.depth);
    // A count of 0, or one without its flag, means a single level. Larger claims are cut to the
    // full chain: a 256 x 64 image that claims 20 levels gets 9.
    l.info.mip_levels = (flags & dds::flag_mipmap_count) && mips ? std::min(mips, full) : 1;

    if (pf_flags & dds::pf_fourcc) {
        l.fourcc = rd32(pf + 8);
        if (l.fourcc != fmt::dxt1 && l.fourcc != fmt::dxt2 && l.fourcc != fmt::dxt3 && l.fourcc != fmt::dxt4 &&
            l.fourcc != fmt::dxt5)
            return fail(error, "DDS pixel format not supported (only DXT1-5 of the compressed ones)");
        l.compressed = true;
        l.info.format = l.fourcc;
    } else if (pf_flags & (dds::pf_rgb | dds::pf_luminance | dds::pf_alpha)) {
        l.bits = rd32(pf + 12);
        for (int i = 0; i < 4; ++i) l.masks[i] = rd32(pf + 16 + 4 * i);
        // Without an alpha flag the alpha mask may hold anything, so it is cleared; the decoder
        // then reads the pixels as opaque.
        if (!(pf_flags & (dds::pf_alpha_pixels | dds::pf_alpha))) l.masks[3] = 0;
        l.luminance = (pf_flags & dds::pf_luminance) != 0;
        l.alpha_only = (pf_flags & (dds::pf_rgb | dds::pf_luminance)) == 0;
        if (l.bits != 8 && l.bits != 16 && l.bits != 24 && l.bits != 32)
            return fail(error, "DDS pixel size not supported");
        l.info.format = format_from_masks(l.bits, l.masks, l.luminance, l.alpha_only);
    } else {
        return fail(error, "DDS pixel format not supported");
    }
    l.level0_bytes = dds_level_bytes(l, 0);
    l.face_bytes = 0;
    for (uint32_t i = 0; i < l.info.mip_levels; ++i) l.face_bytes += dds_level_bytes(l, i);
    return true;
}

// Widens a masked channel to 8 bits; an empty mask gives `none`.
inline uint32_t channel(uint32_t v, uint32_t mask, uint32_t none)
{
    // Also guards the search below, which looks for the lowest set bit and would not find one in
    // an empty mask.
    if (!mask) return none;
    uint32_t shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    uint32_t width = 0;
    while (width + shift < 32 && ((mask >> (shift + width)) & 1)) ++width;
    uint32_t x = (v & mask) >> shift;
    // Wide channels keep their top 8 bits; a 10-bit value loses its lowest two.
    if (width >= 8) return (x >> (width - 8)) & 0xFF;
    // Narrow channels are widened by repeating their top bits.
    uint32_t out = 0, bits = 0;
    while (bits < 8) out = out << width | x, bits += width;
    // Example for 5 bits: 16 is 10000, repeated to 1000010000 (528, 10 bits), and dropping the 2
    // extra bits gives 132. Repeating rather than shifting makes full scale 31 come out as 255.
    return (out >> (bits - 8)) & 0xFF;
}

// One masked channel of an uncompressed DDS image, decoded as channel()
// does, with the mask's shift and width found once for the whole image and
// narrow contiguous channels looked up.
struct ChannelDecoder {
    // The table is used for widths of up to 7 bits, hence 128 entries.
    uint32_t mask, none, shift = 0, width = 0;
    bool table = false;
    uint8_t narrow[128] = {};

    ChannelDecoder(uint32_t m, uint32_t none_value) : mask(m), none(none_value)
    {
        if (!mask) return;
        while (!((mask >> shift) & 1)) ++shift;
        while (width + shift < 32 && ((mask >> (shift + width)) & 1)) ++width;
        // The second test asks that the mask be one unbroken run of bits. With a gap, the shifted
        // value could exceed the table, so such narrow masks go through channel() for each pixel
        // instead.
        table = width < 8 && (mask >> shift) == (1u << width) - 1;
        if (table)
            for (uint32_t x = 0; x < (1u << width); ++x) narrow[x] = uint8_t(channel(x << shift, mask, none));
    }
    uint32_t operator()(uint32_t v) const
    {
        if (!mask) return none;
        if (table) return narrow[(v & mask) >> shift];
        if (width >= 8) return (((v & mask) >> shift) >> (width - 8)) & 0xFF;
        return channel(v, mask, none);
    }
};

// Decodes level 0 of every face and slice; smaller levels are stepped over. info is filled before
// the length check, so a probe without out succeeds on the header alone.
bool decode_dds(const uint8_t* d, size_t n, PixelImage* out, ImageInfo* info, std::string* error)
{
    DdsLayout l;
    if (!dds_layout(d, n, l, error)) return false;
    if (info) *info = l.info;
    if (!out) return true;
    // Each face but the last must be there with all its levels, because the next one starts after
    // them. For the last face level 0 is enough, as nothing beyond it is read.
    uint64_t need = dds::data_offset + l.face_bytes * (l.faces - 1) + l.level0_bytes;
    if (need > n) return fail(error, "DDS file truncated");
    uint32_t w = l.info.width, h = l.info.height, depth = l.info.depth;
    out->resize(w, h, depth, l.faces);
    for (uint32_t f = 0; f < l.faces; ++f) {
        const uint8_t* src = d + dds::data_offset + l.face_bytes * f;
        for (uint32_t z = 0; z < depth; ++z) {
            Color* dst = out->slice(f, z);
            if (l.compressed) {
                uint32_t pitch = ((w + 3) / 4) * (l.fourcc == fmt::dxt1 ? 8 : 16);
                // Slices of level 0 lie one after another, so slice z starts z whole slices in.
                const uint8_t* s = src + uint64_t(pitch) * ((h + 3) / 4) * z;
                if (!decode_image(l.fourcc, s, pitch, w, h, dst)) return fail(error, "DDS blocks not decodable");
            } else {
                // Rows are packed to the byte with no padding: 3 pixels of 24 bits take 9 bytes.
                // dds_level_bytes counts the same way, and the two must agree for the length check
                // to hold.
                uint32_t bpp = l.bits / 8, pitch = (w * l.bits + 7) / 8;
                const uint8_t* s = src + uint64_t(pitch) * h * z;
                // A colour channel without a mask reads as 0, alpha without one as 0xFF.
                const ChannelDecoder rc(l.masks[0], 0), gc(l.masks[1], 0), bc(l.masks[2], 0), ac(l.masks[3], 0xFF);
                // 32-bit (A|X)8R8G8B8, the usual layout, is the pixel word itself.
                const bool argb = bpp == 4 && !l.alpha_only && !l.luminance && l.masks[0] == 0x00FF0000u &&
                                  l.masks[1] == 0x0000FF00u && l.masks[2] == 0x000000FFu &&
                                  (l.masks[3] == 0xFF000000u || l.masks[3] == 0);
                // Without an alpha mask the top byte is unused and may hold anything, so it is
                // forced to 0xFF.
                const uint32_t opaque = l.masks[3] ? 0u : 0xFF000000u;
                for (uint32_t y = 0; y < h; ++y) {
                    const uint8_t* row = s + uint64_t(pitch) * y;
                    Color* line = dst + size_t(y) * w;
                    if (argb) {
                        for (uint32_t x = 0; x < w; ++x) {
                            const uint8_t* p = row + size_t(x) * 4;
                            line[x] = (uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24) | opaque;
                        }
                        continue;
                    }
                    for (uint32_t x = 0; x < w; ++x) {
                        uint32_t v = 0;
                        // Gathers the pixel lowest byte first, so the masks apply to v whatever
                        // the pixel's size.
                        for (uint32_t b = 0; b < bpp; ++b) v |= uint32_t(row[x * bpp + b]) << (8 * b);
                        uint32_t r, g, bl, a = ac(v);
                        // Alpha-only pixels become black with the file's alpha; luminance is kept
                        // in the red mask and spread over all three colours.
                        if (l.alpha_only) r = g = bl = 0;
                        else if (l.luminance) r = g = bl = rc(v);
                        else r = rc(v), g = gc(v), bl = bc(v);
                        line[x] = a << 24 | r << 16 | g << 8 | bl;
                    }
                }
            }
        }
    }
    return true;
}

// ---- PNG (libpng) --------------------------------------------------------------

bool decode_png(const uint8_t* d, size_t n, PixelImage* out, ImageInfo* info, std::string* error)
{
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, d, n))
        return fail(error, std::string("PNG file not readable: ") + img.message);
    ImageInfo i;
    i.file_format = imgfile::png;
    i.width = img.width;
    i.height = img.height;
    // Has to be read before img.format is overwritten below: up to then it describes the file,
    // afterwards the layout asked of libpng.
    i.format = (img.format & PNG_FORMAT_FLAG_ALPHA) ? fmt::a8r8g8b8 : fmt::x8r8g8b8;
    if (info) *info = i;
    if (!size_ok(img.width, img.height, 1, 1)) {
        png_image_free(&img);
        return fail(error, "PNG image size out of range");
    }
    if (!out) {
        png_image_free(&img);
        return true;
    }
    img.format = PNG_FORMAT_BGRA;  // little-endian ARGB words
    out->resize(img.width, img.height);
    // The stride is positive, so the top row comes first, as the other decoders store it.
    if (!png_image_finish_read(&img, nullptr, out->pixels.data(), int32_t(img.width * 4), nullptr)) {
        std::string m = img.message;
        png_image_free(&img);
        return fail(error, "PNG file broken: " + m);
    }
    return true;
}

// ---- TGA, BMP and the rest (stb_image) -----------------------------------------------

uint32_t stb_source_format(const uint8_t* d, size_t n, uint32_t kind)
{
    if (kind == imgfile::tga && n >= 18) {
        // Bit 3 marks run-length packing. Clearing it turns types 9, 10 and 11 into 1, 2 and 3, so
        // packed and plain files report alike.
        uint32_t type = d[2] & ~8u, bits = d[16];
        if (type == 3) return fmt::l8;
        if (type == 1) return fmt::unknown;  // palette
        return bits == 32 ? fmt::a8r8g8b8 : bits == 24 ? fmt::r8g8b8 : bits == 16 || bits == 15 ? fmt::x1r5g5b5 : fmt::unknown;
    }
    if (kind == imgfile::bmp && n >= 30) {
        uint32_t bits = rd16(d + 28);
        return bits == 32 ? fmt::x8r8g8b8 : bits == 24 ? fmt::r8g8b8 : bits == 16 ? fmt::x1r5g5b5 : fmt::unknown;
    }
    // Reached by JPEG, and by files too short for the fields read above.
    return fmt::x8r8g8b8;
}

// Whether a TGA or BMP file holds all the pixels its header gives: stb_image
// fills a cut file's missing pixels with black, which would show half a
// picture as if nothing were wrong. The empty text when it does (or when its
// kind is not checked here), else what is missing.
std::string pixels_missing(const uint8_t* d, size_t n, uint32_t kind, uint32_t w, uint32_t h)
{
    auto short_by = [](size_t start, size_t n, uint64_t needed) -> std::string {
        // Tested first because the subtraction is unsigned and would wrap to a huge count for a
        // start past the end.
        const uint64_t held = n > start ? n - start : 0;
        if (held >= needed) return "";
        return "it holds " + std::to_string(held) + " of the " + std::to_string(needed) + " bytes of its pixels";
    };
    if (kind == imgfile::tga) {
        const uint32_t type = d[2];
        // Rounded up to whole bytes, so a 15-bit pixel takes 2.
        const size_t pixel = (d[16] + 7u) / 8u;
        // The pixels follow the 18-byte header, an optional text of d[0] bytes and, when present,
        // the palette: 256 entries of 24 bits add 768 bytes.
        size_t start = 18u + d[0];
        if (d[1] == 1) start += size_t(rd16(d + 5)) * ((d[7] + 7u) / 8u);
        const uint64_t pixels = uint64_t(w) * h;
        if (pixel == 0) return "";
        if (type == 1 || type == 2 || type == 3) return short_by(start, n, pixels * pixel);
        if (type != 9 && type != 10 && type != 11) return "";
        // Run-length packets: a header byte, then one pixel repeated or up
        // to 128 pixels as they are.
        size_t pos = start;
        // Walks the packets without unpacking them. With 3-byte pixels, header 0x83 is 4 bytes
        // long and repeats one pixel 4 times, while 0x03 is 13 bytes long and holds 4 pixels. A
        // packet cut by the end of the file does not count.
        uint64_t filled = 0;
        while (filled < pixels && pos < n) {
            const uint32_t c = d[pos];
            const size_t length = 1 + (c & 128u ? 1 : (c & 127u) + 1u) * pixel;
            if (length > n - pos) break;
            pos += length;
            filled += (c & 127u) + 1u;
        }
        // A last packet may reach past the final pixel, so more than enough is accepted.
        if (filled >= pixels) return "";
        return "its packets end after " + std::to_string(filled) + " of its " + std::to_string(pixels) + " pixels";
    }
    if (kind == imgfile::bmp && n >= 34) {
        const uint32_t compression = rd32(d + 30), bits = rd16(d + 28);
        if (compression != 0 && compression != 3) return "";   // run-length rows: stb checks them
        // BMP rows are padded to 4 bytes: 5 pixels of 24 bits are 15 bytes and take 16.
        const uint64_t stride = (uint64_t(w) * bits + 31) / 32 * 4;
        return short_by(rd32(d + 10), n, stride * h);
    }
    return "";
}

bool decode_stb(const uint8_t* d, size_t n, uint32_t kind, PixelImage* out, ImageInfo* info, std::string* error)
{
    const char* name = kind == imgfile::bmp ? "BMP" : kind == imgfile::jpg ? "JPEG" : "TGA";
    // stb_image takes the length as an int, so a larger size would not survive the casts below.
    if (n > size_t(INT32_MAX)) return fail(error, std::string(name) + " file too large");
    int w = 0, h = 0, comp = 0;
    if (!stbi_info_from_memory(d, int(n), &w, &h, &comp))
        return fail(error, std::string(name) + " file not readable: " + stbi_failure_reason());
    if (h < 0 && h != INT32_MIN) h = -h;  // a top-down BMP's height, as the probe gives it
    if (w <= 0 || h <= 0 || !size_ok(uint32_t(w), uint32_t(h), 1, 1))
        return fail(error, std::string(name) + " image size out of range");
    // Run-length packets hold at most 128 pixels: a header claiming far more
    // pixels than the file can hold is refused before the image is allocated.
    if (kind != imgfile::jpg && uint64_t(w) * uint64_t(h) > uint64_t(n) * 128)
        return fail(error, std::string(name) + " file too short for its image size");
    ImageInfo i;
    i.file_format = kind;
    i.width = uint32_t(w);
    i.height = uint32_t(h);
    i.format = stb_source_format(d, n, kind);
    if (i.format == fmt::r8g8b8 && (comp == 4 || comp == 2)) i.format = fmt::a8r8g8b8;
    if (info) *info = i;
    // The header alone gives the size; the pixels must all be there.
    if (!out) return true;
    const std::string missing = pixels_missing(d, n, kind, uint32_t(w), uint32_t(h));
    if (!missing.empty()) return fail(error, std::string(name) + " file ends early: " + missing);
    // Asks for four channels whatever the file holds, so the loop below can rely on R, G, B, A
    // bytes; stb_image sets alpha to 255 where the file has none.
    unsigned char* rgba = stbi_load_from_memory(d, int(n), &w, &h, &comp, 4);
    if (!rgba) return fail(error, std::string(name) + " file broken: " + stbi_failure_reason());
    out->resize(uint32_t(w), uint32_t(h));
    for (size_t p = 0; p < out->pixels.size(); ++p) {
        const unsigned char* s = rgba + p * 4;
        out->pixels[p] = uint32_t(s[3]) << 24 | uint32_t(s[0]) << 16 | uint32_t(s[1]) << 8 | s[2];
    }
    stbi_image_free(rgba);
    return true;
}

// Files with a signature are tried first and TGA last, because its loose header test could
// otherwise claim another kind of file. With a null out the decoders stop once info is known.
bool decode_any(const void* data, size_t size, PixelImage* out, ImageInfo* info, std::string* error)
{
    const uint8_t* d = static_cast<const uint8_t*>(data);
    if (!d || size == 0) return fail(error, "empty image file");
    if (is_dds(d, size)) return decode_dds(d, size, out, info, error);
    if (is_png(d, size)) return decode_png(d, size, out, info, error);
    if (is_bmp(d, size)) return decode_stb(d, size, imgfile::bmp, out, info, error);
    if (is_jpg(d, size)) return decode_stb(d, size, imgfile::jpg, out, info, error);
    if (is_pcx(d, size)) return decode_pcx(d, size, out, info, error);
    // TGA files have no signature: a header that holds together is tried.
    if (size >= 18 && (d[1] == 0 || d[1] == 1) && (d[2] == 1 || d[2] == 2 || d[2] == 3 || d[2] == 9 || d[2] == 10 || d[2] == 11))
        return decode_stb(d, size, imgfile::tga, out, info, error);
    return fail(error, "not an image file this layer reads (PNG, TGA, BMP, DDS, PCX)");
}

// ---- resampling ------------------------------------------------------------------

struct Tap { uint32_t index; float weight; };

// Source taps of each destination index along one axis.
std::vector<std::vector<Tap>> axis_taps(uint32_t src, uint32_t dst, uint32_t kind)
{
    // The weights of one destination index add up to 1 (but for rounding), so flat areas keep
    // their value. Taps are listed with the lowest index first, which resample_plane depends on.
    std::vector<std::vector<Tap>> taps(dst);
    double scale = double(src) / dst;
    for (uint32_t i = 0; i < dst; ++i) {
        auto& t = taps[i];
        if (kind == filter::none || kind == filter::point || src == dst) {
            // Takes the source pixel under the destination pixel's centre: from 4 pixels to 2,
            // index 0 reads pixel 1 and index 1 reads pixel 3.
            uint32_t s = std::min(src - 1, uint32_t((i + 0.5) * scale));
            t.push_back({s, 1.0f});
        } else if (kind == filter::linear || scale < 1.0) {
            // Enlarging comes here for the area kinds too. From 2 pixels to 4, index 1 has its
            // centre at 0.25, giving pixel 0 a weight of 0.75 and pixel 1 a weight of 0.25.
            double c = (i + 0.5) * scale - 0.5;
            double f = std::floor(c);
            double frac = c - f;
            // At the borders both taps may land on the same pixel. Index 0 of that example is at
            // -0.25, so weights 0.25 and 0.75 both go to pixel 0 and still add up to 1.
            int64_t a = std::clamp<int64_t>(int64_t(f), 0, src - 1), b = std::clamp<int64_t>(int64_t(f) + 1, 0, src - 1);
            t.push_back({uint32_t(a), float(1.0 - frac)});
            t.push_back({uint32_t(b), float(frac)});
        } else {
            // The area [lo, hi) of the source this pixel covers.
            double lo = i * scale, hi = (i + 1) * scale;
            // From 3 pixels to 2 the scale is 1.5: index 0 covers [0, 1.5) and takes pixel 0 by
            // 2/3 and pixel 1 by 1/3.
            for (uint32_t s = uint32_t(lo); s < src && s < hi; ++s) {
                double cover = std::min(hi, double(s + 1)) - std::max(lo, double(s));
                // Skips slivers that come from rounding in lo and hi rather than from real cover.
                if (cover > 1e-9) t.push_back({s, float(cover / scale)});
            }
        }
    }
    return taps;
}

using AxisTaps = std::vector<std::vector<Tap>>;

// The filtered channels of one source row across the destination's width.
void filter_row(const Color* s, const AxisTaps& tx, float* row)
{
    // Channels go into the row as A, R, G, B, four floats a pixel; rounded() packs them in the
    // same order.
    for (size_t x = 0; x < tx.size(); ++x) {
        float c[4] = {};
        for (const Tap& t : tx[x]) {
            Color p = s[t.index];
            for (int k = 0; k < 4; ++k) c[k] += t.weight * float((p >> (24 - 8 * k)) & 0xFF);
        }
        std::copy(c, c + 4, row + x * 4);
    }
}

Color rounded(const float* c)
{
    Color out = 0;
    for (int k = 0; k < 4; ++k) {
        // Adding a half before the cut to an integer rounds to nearest, so 127.5 becomes 128. The
        // clamp keeps 255.5 from spilling into the next channel.
        float v = std::clamp(c[k] + 0.5f, 0.0f, 255.0f);
        out |= uint32_t(v) << (24 - 8 * k);
    }
    return out;
}

// One slice of a flat image (one depth tap of weight zw): each source row is
// filtered across once, when the first destination row needs it, and given
// up once the rows below no longer reach it (the taps only move down). The
// sums and their order are the whole-image path's, a row at a time.
void resample_plane(const Color* s, uint32_t src_width, uint32_t src_height, const AxisTaps& tx, const AxisTaps& ty,
                    float zw, Color* dst)
{
    const size_t w = tx.size();
    // An empty entry in rows means not filtered yet. Buffers given up wait in spare for reuse, so
    // memory grows with the rows needed at once and not with the image's height.
    std::vector<std::vector<float>> rows(src_height), spare;
    std::vector<float> acc(w * 4);
    for (size_t y = 0; y < ty.size(); ++y) {
        std::fill(acc.begin(), acc.end(), 0.0f);
        for (const Tap& t : ty[y]) {
            std::vector<float>& row = rows[t.index];
            if (row.empty()) {
                if (!spare.empty()) {
                    row.swap(spare.back());
                    spare.pop_back();
                }
                row.resize(w * 4);
                filter_row(s + size_t(t.index) * src_width, tx, row.data());
            }
            for (size_t i = 0; i < w * 4; ++i) acc[i] += zw * t.weight * row[i];
        }
        for (size_t x = 0; x < w; ++x) dst[y * w + x] = rounded(&acc[x * 4]);
        // The lowest source row the next destination row needs. After the last row it is 0, so
        // nothing more is given up.
        const uint32_t next = y + 1 < ty.size() && !ty[y + 1].empty() ? ty[y + 1].front().index : 0;
        for (const Tap& t : ty[y])
            if (t.index < next && !rows[t.index].empty()) {
                // Swapping with a new empty vector also marks the row as not held. Two taps can
                // name the same row at a border, which is why emptiness is tested first.
                spare.emplace_back();
                spare.back().swap(rows[t.index]);
            }
    }
}

// Resamples every face to w x h x d; channels are filtered as floats and
// rounded once.
PixelImage resample(const PixelImage& src, uint32_t w, uint32_t h, uint32_t d, uint32_t kind)
{
    // All target sizes must be at least 1; the callers raise them to that.
    PixelImage out;
    out.resize(w, h, d, src.faces);
    auto tx = axis_taps(src.width, w, kind), ty = axis_taps(src.height, h, kind), tz = axis_taps(src.depth, d, kind);
    // With one slice on both sides, tz holds a single tap of weight 1, so the rows can be handled
    // without buffers for the whole slice.
    if (src.depth == 1 && d == 1) {
        for (uint32_t f = 0; f < src.faces; ++f) resample_plane(src.slice(f, 0), src.width, src.height, tx, ty, tz[0][0].weight, out.slice(f, 0));
        return out;
    }
    // The volume path holds one source slice filtered across in row, and sums all depth and height
    // taps of one destination slice in acc.
    std::vector<float> row(size_t(w) * src.height * 4);
    std::vector<float> acc(size_t(w) * h * 4);
    for (uint32_t f = 0; f < src.faces; ++f) {
        for (uint32_t z = 0; z < d; ++z) {
            std::fill(acc.begin(), acc.end(), 0.0f);
            for (const Tap& zt : tz[z]) {
                const Color* s = src.slice(f, zt.index);
                for (uint32_t y = 0; y < src.height; ++y) filter_row(s + size_t(y) * src.width, tx, &row[size_t(y) * w * 4]);
                for (uint32_t y = 0; y < h; ++y)
                    for (uint32_t x = 0; x < w; ++x)
                        for (const Tap& t : ty[y])
                            for (int k = 0; k < 4; ++k)
                                acc[(size_t(y) * w + x) * 4 + k] += zt.weight * t.weight * row[(size_t(t.index) * w + x) * 4 + k];
            }
            Color* dst = out.slice(f, z);
            for (size_t p = 0; p < size_t(w) * h; ++p) dst[p] = rounded(&acc[p * 4]);
        }
    }
    return out;
}

}  // namespace

bool image_info_from_memory(const void* data, size_t size, ImageInfo* info, std::string* error)
{
    // A local copy, so the caller's info stays untouched when the file is refused.
    ImageInfo i;
    if (!decode_any(data, size, nullptr, &i, error)) return false;
    if (info) *info = i;
    return true;
}

bool decode_image_from_memory(const void* data, size_t size, PixelImage* out, ImageInfo* info, std::string* error)
{
    // Decoders may fail after they have sized or partly filled their target. Working on a
    // temporary leaves the caller's image as it was.
    PixelImage tmp;
    ImageInfo i;
    if (!decode_any(data, size, &tmp, &i, error)) return false;
    if (out) *out = std::move(tmp);
    if (info) *info = i;
    return true;
}

bool dds_level_data(const void* data, size_t size, uint32_t face, uint32_t level, const uint8_t** bits,
                    size_t* bytes)
{
    // Hands out a pointer into data, not a copy, so it is valid only as long as the caller keeps
    // data. bits and bytes are required, and are written only on success.
    const uint8_t* d = static_cast<const uint8_t*>(data);
    DdsLayout l;
    if (!d || !is_dds(d, size) || !dds_layout(d, size, l, nullptr)) return false;
    if (face >= l.faces || level >= l.info.mip_levels) return false;
    uint64_t off = dds::data_offset + l.face_bytes * face;
    // For a 256 x 256 DXT1 file, level 1 starts at 128 + 32768 = 32896 and is 8192 bytes long.
    for (uint32_t i = 0; i < level; ++i) off += dds_level_bytes(l, i);
    uint64_t n = dds_level_bytes(l, level);
    // Only the end of the wanted level is checked, so a cut file still yields the levels that are
    // whole.
    if (off + n > size) return false;
    *bits = d + off;
    *bytes = size_t(n);
    return true;
}

void apply_color_key(PixelImage& img, Color key)
{
    // A key of 0 means no key. The comparison includes alpha, so opaque black has to be given as
    // 0xFF000000; matching pixels become transparent black.
    if (!key) return;
    for (Color& c : img.pixels)
        if (c == key) c = 0;
}

PixelImage scale_image(const PixelImage& src, uint32_t width, uint32_t height, uint32_t filter_code)
{
    // axis_taps tells only none, point and linear apart; the other kinds average the covered area
    // when shrinking.
    uint32_t kind = filter_code == filter::default_ ? filter::triangle : filter_code & filter::mask;
    // An unchanged size gives back a plain copy, whatever the filter. Depth is never scaled here.
    if (width == src.width && height == src.height) return src;
    return resample(src, std::max(1u, width), std::max(1u, height), src.depth, kind);
}

PixelImage next_mip_level(const PixelImage& src)
{
    // Odd sides round down, yet no pixel is lost: going from 5 to 2, index 0 takes pixels 0, 1 and
    // 2 by 0.4, 0.4 and 0.2.
    return resample(src, std::max(1u, src.width / 2), std::max(1u, src.height / 2), std::max(1u, src.depth / 2),
                    filter::box);
}

uint32_t full_mip_count(uint32_t width, uint32_t height, uint32_t depth)
{
    // Counts the halvings of the longest side down to 1, plus the first level: both 256 and 300
    // give 9. Sizes of 0 count as 1.
    uint32_t m = std::max({width, height, depth, 1u}), n = 1;
    while (m > 1) m >>= 1, ++n;
    return n;
}

// pitch is the number of bytes between pixel rows or, for compressed formats, between rows of
// blocks. dst must have room for all of them; nothing here checks it.
bool encode_image(const Color* argb, uint32_t w, uint32_t h, uint32_t format, uint8_t* dst, uint32_t pitch)
{
    FormatInfo fi = format_info(format);
    if (!fi.known || fi.depth) return false;
    if (!fi.compressed) {
        if ((format == fmt::a8r8g8b8 || format == fmt::x8r8g8b8) && std::endian::native == std::endian::little) {
            // The pixels' own bytes (B, G, R, A), as encode_pixel writes them.
            for (uint32_t y = 0; y < h; ++y)
                std::memcpy(dst + size_t(y) * pitch, argb + size_t(y) * w, size_t(w) * 4);
            return true;
        }
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
                encode_pixel(format, argb[size_t(y) * w + x], dst + size_t(y) * pitch + size_t(x) * fi.bytes_per_pixel);
        return true;
    }
    for (uint32_t by = 0; by < (h + 3) / 4; ++by)
        for (uint32_t bx = 0; bx < (w + 3) / 4; ++bx) {
            unsigned char rgba[64];
            uint8_t alpha4[8] = {};
            for (uint32_t i = 0; i < 16; ++i) {
                // Blocks over the right or lower edge repeat the last column or row: with a width
                // of 5, the second block reads column 4 four times.
                uint32_t x = std::min(w - 1, bx * 4 + i % 4), y = std::min(h - 1, by * 4 + i / 4);
                Color c = argb[size_t(y) * w + x];
                rgba[i * 4 + 0] = uint8_t(c >> 16), rgba[i * 4 + 1] = uint8_t(c >> 8), rgba[i * 4 + 2] = uint8_t(c);
                rgba[i * 4 + 3] = uint8_t(c >> 24);
                // Keeps the top four bits of alpha, two pixels to a byte with the even one in the
                // low half: alphas 0x80 and 0xFF give 0xF8.
                alpha4[i / 2] |= uint8_t(((c >> 28) & 0xF) << ((i & 1) * 4));
            }
            // For compressed formats bytes_per_pixel is used as the size of one block.
            uint8_t* b = dst + size_t(by) * pitch + size_t(bx) * fi.bytes_per_pixel;
            if (format == fmt::dxt1) {
                stb_compress_dxt_block(b, rgba, 0, STB_DXT_HIGHQUAL);
            } else if (format == fmt::dxt2 || format == fmt::dxt3) {
                // The block's first 8 bytes are the explicit alpha, the colours follow.
                std::memcpy(b, alpha4, 8);
                stb_compress_dxt_block(b + 8, rgba, 0, STB_DXT_HIGHQUAL);
            } else {
                // With its alpha argument set, stb writes an 8-byte alpha block and then the 8
                // bytes of colour.
                stb_compress_dxt_block(b, rgba, 1, STB_DXT_HIGHQUAL);
            }
        }
    return true;
}

bool encode_png(const Color* argb, uint32_t w, uint32_t h, bool alpha, std::vector<uint8_t>* out, std::string* error)
{
    if (!w || !h || !argb) return fail(error, "no pixels to write");
    std::vector<uint8_t> rows(size_t(w) * h * 4);
    for (size_t p = 0; p < size_t(w) * h; ++p) {
        Color c = argb[p];
        rows[p * 4 + 0] = uint8_t(c >> 16), rows[p * 4 + 1] = uint8_t(c >> 8), rows[p * 4 + 2] = uint8_t(c);
        rows[p * 4 + 3] = alpha ? uint8_t(c >> 24) : 0xFF;
    }
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = w;
    img.height = h;
    // Taking the alpha flag away leaves three-byte RGB, which is why the pixels are repacked
    // below.
    img.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGBA & ~PNG_FORMAT_FLAG_ALPHA;
    std::vector<uint8_t> rgb;
    const void* src = rows.data();
    int32_t stride = int32_t(w * 4);
    if (!alpha) {
        rgb.resize(size_t(w) * h * 3);
        for (size_t p = 0; p < size_t(w) * h; ++p) std::memcpy(&rgb[p * 3], &rows[p * 4], 3);
        src = rgb.data();
        stride = int32_t(w * 3);
    }
    png_alloc_size_t size = 0;
    // With no buffer given, libpng only works out the size. The second call does the writing into
    // memory of that size.
    if (!png_image_write_to_memory(&img, nullptr, &size, 0, src, stride, nullptr))
        return fail(error, std::string("PNG encoding failed: ") + img.message);
    out->resize(size);
    if (!png_image_write_to_memory(&img, out->data(), &size, 0, src, stride, nullptr))
        return fail(error, std::string("PNG encoding failed: ") + img.message);
    // The second call sets size to the bytes it really wrote, so the vector is trimmed to match.
    out->resize(size);
    return true;
}

bool save_png(const char* path, const Color* argb, uint32_t w, uint32_t h, bool alpha, std::string* error)
{
    // The whole PNG is made in memory first, so a failed encoding never reaches the file at path.
    std::vector<uint8_t> bytes;
    if (!encode_png(argb, w, h, alpha, &bytes, error)) return false;
    if (!files_write_atomic(path, bytes.data(), bytes.size())) return fail(error, std::string("cannot write ") + path + ": " + files_write_error());
    return true;
}

}  // namespace gpu
