// Image files decoded to known pixels, broken files refused, the filters,
// the colour key, format conversion and PNG saving.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstring>

#include "host/gpu/d3dx_image.h"
#include "host/gpu/formats.h"
#include "image_fixtures.h"
#include "tests/support/testenv.h"

using namespace gpu;
using fixtures::Bytes;
using testenv::TempDir;
using testenv::read_file;

namespace {

// Copies the red byte into all three colour channels and forces alpha to 0xFF, so 0x80123456 gives
// 0xFF121212.
uint32_t grey_of_red(uint32_t c) { uint32_t r = (c >> 16) & 0xFF; return 0xFF000000u | r << 16 | r << 8 | r; }

// The failure is recorded with EXPECT because gtest's ASSERT macros cannot be used in a function
// that returns a value. After a failed decode the caller goes on with whatever img holds at that
// point.
PixelImage decode_ok(const Bytes& b, ImageInfo* info = nullptr)
{
    PixelImage img;
    std::string err;
    EXPECT_TRUE(decode_image_from_memory(b.data(), b.size(), &img, info, &err)) << err;
    return img;
}

// The sizes are asserted first because the index y * w + x relies on them. An ASSERT here leaves
// only this helper, not the test that called it. The expected colour comes through a plain
// function pointer, so only lambdas without captures can be passed.
void expect_pattern(const PixelImage& img, uint32_t w, uint32_t h, uint32_t (*expect)(uint32_t, uint32_t),
                    const char* what)
{
    ASSERT_EQ(img.width, w) << what;
    ASSERT_EQ(img.height, h) << what;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            ASSERT_EQ(img.pixels[y * w + x], expect(x, y)) << what << " at " << x << "," << y;
}

// Encodes in two passes through libpng's simplified API: the call with a null buffer only reports
// the size needed, and the second call fills a buffer of that size. The zero row stride tells
// libpng that the rows are tightly packed, so pixels must hold width x height x channels bytes.
Bytes png_of(uint32_t w, uint32_t h, uint32_t format, const std::vector<uint8_t>& pixels)
{
    png_image img;
    // The simplified API requires a zeroed png_image with its version set before first use; stray
    // values in its other fields would be taken as state.
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = w, img.height = h, img.format = format;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&img, nullptr, &size, 0, pixels.data(), 0, nullptr);
    Bytes out(size);
    png_image_write_to_memory(&img, out.data(), &size, 0, pixels.data(), 0, nullptr);
    // The second call stores the number of bytes it wrote in size, so the buffer is cut to the
    // real file length.
    out.resize(size);
    return out;
}

}  // namespace

// Each case pairs a depth and row order with a function that gives the expected pixel. Width 5
// matters because BMP rows are padded to four bytes: 15 bytes become 16 at 24 bits, and 10 become
// 12 at 16 bits. A decoder that skipped no padding would shift every row after the first.
TEST(ImageDecode, BmpEveryDepthAndRowOrder)
{
    struct Case { uint32_t bits; bool top_down; uint32_t (*expect)(uint32_t, uint32_t); uint32_t format; };
    // The 8-bit case must decode to grey pixels yet report fmt::unknown, so info.format alone does
    // not say whether a file could be read. The 32-bit cases use the same form of the pattern as
    // the RGBA PNG test although the reported format is x8r8g8b8.
    const Case cases[] = {
        {8, false, [](uint32_t x, uint32_t y) { return grey_of_red(fixtures::pattern(x, y)); }, fmt::unknown},
        {16, true, [](uint32_t x, uint32_t y) { return fixtures::quant555(fixtures::pattern(x, y)); }, fmt::x1r5g5b5},
        {24, false, [](uint32_t x, uint32_t y) { return fixtures::pattern(x, y, false); }, fmt::r8g8b8},
        {24, true, [](uint32_t x, uint32_t y) { return fixtures::pattern(x, y, false); }, fmt::r8g8b8},
        {32, false, [](uint32_t x, uint32_t y) { return fixtures::pattern(x, y, true); }, fmt::x8r8g8b8},
        {32, true, [](uint32_t x, uint32_t y) { return fixtures::pattern(x, y, true); }, fmt::x8r8g8b8},
    };
    for (const Case& c : cases) {
        std::string what = "bmp " + std::to_string(c.bits) + (c.top_down ? " top-down" : " bottom-up");
        ImageInfo info;
        PixelImage img = decode_ok(fixtures::bmp(5, 3, c.bits, c.top_down, fixtures::pattern), &info);
        expect_pattern(img, 5, 3, c.expect, what.c_str());
        EXPECT_EQ(info.file_format, imgfile::bmp);
        EXPECT_EQ(info.format, c.format) << what;
    }
}

TEST(ImageDecode, TgaEveryDepthRleAndOrigin)
{
    struct Case { uint32_t bits; bool rle, top_down; uint32_t (*expect)(uint32_t, uint32_t); };
    auto full = [](uint32_t x, uint32_t y) { return fixtures::pattern(x, y, true); };
    auto opaque = [](uint32_t x, uint32_t y) { return fixtures::pattern(x, y, false); };
    // 5-bit channels of a TGA widen as v x 255 / 31.
    auto q555 = [](uint32_t x, uint32_t y) {
        uint32_t c = fixtures::pattern(x, y), out = 0xFF000000u;
        // The extra shift of 3 drops the low bits of each channel. A channel of 0x80 leaves 16,
        // and 16 * 255 / 31 truncates to 131, where the bit repetition in the DDS test's q565
        // would give 132, so the two expectations cannot be swapped.
        for (int s = 0; s < 24; s += 8) out |= (((c >> (s + 3)) & 31) * 255 / 31) << s;
        return out;
    };
    auto grey = [](uint32_t x, uint32_t y) { return grey_of_red(fixtures::pattern(x, y)); };
    // Only 32 bits is tried with all four mixes of run-length coding and row order; the other
    // depths take two mixes each.
    const Case cases[] = {
        {32, false, false, full}, {32, true, false, full}, {32, false, true, full}, {32, true, true, full},
        {24, false, false, opaque}, {24, true, true, opaque}, {16, false, false, q555}, {16, true, false, q555},
        {8, false, true, grey}, {8, true, false, grey},
    };
    for (const Case& c : cases) {
        std::string what = "tga " + std::to_string(c.bits) + (c.rle ? " rle" : "") + (c.top_down ? " top-down" : "");
        ImageInfo info;
        PixelImage img = decode_ok(fixtures::tga(7, 5, c.bits, c.rle, c.top_down, fixtures::pattern), &info);
        expect_pattern(img, 7, 5, c.expect, what.c_str());
        EXPECT_EQ(info.file_format, imgfile::tga);
    }
    // Runs longer than one pixel really are runs in the RLE file.
    auto stripes = [](uint32_t x, uint32_t y, bool) -> uint32_t { return x < 5 ? 0xFF102030u : 0x80405060u + y; };
    // Each row is five equal pixels followed by four equal ones. The bound is the 18-byte header
    // plus 72 bytes of raw pixels, so the file has to stay under 90 bytes, which it can do only if
    // runs were merged.
    Bytes rle = fixtures::tga(9, 2, 32, true, true, stripes);
    EXPECT_LT(rle.size(), 18u + 9 * 2 * 4);
    PixelImage img = decode_ok(rle);
    EXPECT_EQ(img.pixels[0], 0xFF102030u);
    // The last pixel of the second row: 0x80405060 plus y = 1. It comes out right only if every
    // earlier run was expanded to its full length.
    EXPECT_EQ(img.pixels[9 + 8], 0x80405061u);
}

TEST(ImageDecode, PngColourTypes)
{
    const uint32_t w = 3, h = 2;
    std::vector<uint8_t> rgba, rgb, grey;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            uint32_t c = fixtures::pattern(x, y);
            // PNG_FORMAT_RGBA means bytes in the order red, green, blue, alpha in memory, while a
            // pixel here is one 0xAARRGGBB word. The channels are therefore taken out by shifts,
            // not by copying the word.
            uint8_t r = uint8_t(c >> 16), g = uint8_t(c >> 8), b = uint8_t(c), a = uint8_t(c >> 24);
            rgba.insert(rgba.end(), {r, g, b, a});
            rgb.insert(rgb.end(), {r, g, b});
            grey.push_back(r);
        }
    ImageInfo info;
    PixelImage img = decode_ok(png_of(w, h, PNG_FORMAT_RGBA, rgba), &info);
    expect_pattern(img, w, h, [](uint32_t x, uint32_t y) { return fixtures::pattern(x, y, true); }, "png rgba");
    EXPECT_EQ(info.format, fmt::a8r8g8b8);
    EXPECT_EQ(info.file_format, imgfile::png);
    // The same info is passed again, so the later format check also shows that the a8r8g8b8 left
    // by the first decode was replaced.
    img = decode_ok(png_of(w, h, PNG_FORMAT_RGB, rgb), &info);
    expect_pattern(img, w, h, [](uint32_t x, uint32_t y) { return fixtures::pattern(x, y, false); }, "png rgb");
    EXPECT_EQ(info.format, fmt::x8r8g8b8);
    img = decode_ok(png_of(w, h, PNG_FORMAT_GRAY, grey));
    expect_pattern(img, w, h, [](uint32_t x, uint32_t y) { return grey_of_red(fixtures::pattern(x, y)); }, "png grey");
}

TEST(ImageDecode, DdsUncompressedFormats)
{
    // The masks stand in the order red, green, blue, alpha. The first two cases differ only in the
    // alpha mask, so the decoder has to tell a8r8g8b8 from x8r8g8b8 by the mask and not by the bit
    // count.
    struct Case { uint32_t bits; uint32_t masks[4]; uint32_t format; uint32_t (*expect)(uint32_t, uint32_t); };
    auto full = [](uint32_t x, uint32_t y) { return fixtures::pattern(x, y, true); };
    auto opaque = [](uint32_t x, uint32_t y) { return fixtures::pattern(x, y, false); };
    auto q565 = [](uint32_t x, uint32_t y) {
        uint32_t c = fixtures::pattern(x, y);
        // The shifts keep the top 5, 6 and 5 bits of the channels: 19 is 16 + 3, 10 is 8 + 2.
        uint32_t r = (c >> 19) & 31, g = (c >> 10) & 63, b = (c >> 3) & 31;
        // Repeating the top bits in the freed low bits lets full intensity reach 255. A channel of
        // 0x80 becomes 132 from five bits (16 << 3 | 16 >> 2) and 130 from six (32 << 2 | 32 >>
        // 4).
        return 0xFF000000u | (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
    };
    const Case cases[] = {
        {32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, fmt::a8r8g8b8, full},
        {32, {0xFF0000, 0xFF00, 0xFF, 0}, fmt::x8r8g8b8, opaque},
        {24, {0xFF0000, 0xFF00, 0xFF, 0}, fmt::r8g8b8, opaque},
        {16, {0xF800, 0x7E0, 0x1F, 0}, fmt::r5g6b5, q565},
    };
    for (const Case& c : cases) {
        fixtures::DdsSpec s;
        s.width = 5, s.height = 3, s.bits = c.bits;
        std::copy(c.masks, c.masks + 4, s.masks);
        Bytes b = fixtures::dds_header(s);
        // Pixels are appended with no padding between rows. The pattern is given its alpha only
        // when the case has an alpha mask, which keeps the file in step with the opaque
        // expectations.
        for (uint32_t y = 0; y < 3; ++y)
            for (uint32_t x = 0; x < 5; ++x) fixtures::dds_pixel(b, c.bits, fixtures::pattern(x, y, c.masks[3] != 0));
        ImageInfo info;
        PixelImage img = decode_ok(b, &info);
        expect_pattern(img, 5, 3, c.expect, ("dds " + std::to_string(c.bits)).c_str());
        EXPECT_EQ(info.format, c.format);
        EXPECT_EQ(info.file_format, imgfile::dds);
        EXPECT_EQ(info.resource_type, rtype::texture);
    }
}

TEST(ImageDecode, DdsDxtBlocksWithKnownColours)
{
    // Red and blue end points; each row of the block uses indices 0, 1, 2, 3.
    const uint32_t row = 0b11100100, indices = row | row << 8 | row << 16 | row << 24;
    // Colours 2 and 3 lie at one and two thirds of the way from red to blue: 255 * 2 / 3 is 170
    // (0xAA) and 255 / 3 is 85 (0x55).
    const uint32_t four[4] = {0xFFFF0000u, 0xFF0000FFu, 0xFFAA0055u, 0xFF5500AAu};
    // Allows each channel to be off by one, since decoders may round the interpolated colours
    // differently. Values that need no interpolation are mostly checked with EXPECT_EQ instead.
    auto near = [](uint32_t a, uint32_t b) {
        for (int s = 0; s < 32; s += 8)
            if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > 1) return false;
        return true;
    };
    {  // DXT1 in four-colour mode, an odd 5 x 3 image of two blocks
        fixtures::DdsSpec s;
        s.width = 5, s.height = 3, s.fourcc = fmt::dxt1;
        Bytes b = fixtures::dds_header(s);
        fixtures::dxt1_block(b, 0xF800, 0x001F, indices);
        // Only the first column of this block is inside the 5-pixel width; the rest must be
        // clipped. Its first end point is the smaller one, which selects three-colour mode, but
        // index 0 means colour 0 in both modes.
        fixtures::dxt1_block(b, 0x001F, 0xF800, 0);  // second block: all blue (its colour 0)
        ImageInfo info;
        PixelImage img = decode_ok(b, &info);
        EXPECT_EQ(info.format, fmt::dxt1);
        ASSERT_EQ(img.width, 5u);
        for (uint32_t y = 0; y < 3; ++y) {
            for (uint32_t x = 0; x < 4; ++x) EXPECT_PRED2(near, img.pixels[y * 5 + x], four[x]) << x << "," << y;
            EXPECT_EQ(img.pixels[y * 5 + 4], 0xFF0000FFu);
        }
    }
    {  // DXT1 three-colour mode: index 3 is transparent black
        fixtures::DdsSpec s;
        s.fourcc = fmt::dxt1;
        Bytes b = fixtures::dds_header(s);
        // The mode follows from the order of the end points: 0x001F is less than 0xF800, so index
        // 2 is the plain average of the two and index 3 has zero alpha. Half of 255 may round to
        // 0x7F or 0x80, hence the tolerance below.
        fixtures::dxt1_block(b, 0x001F, 0xF800, indices);
        PixelImage img = decode_ok(b);
        EXPECT_EQ(img.pixels[3], 0x00000000u);
        EXPECT_PRED2(near, img.pixels[2], 0xFF7F0080u);
    }
    {  // DXT3: explicit 4-bit alpha, x * 4 + y in each pixel
        fixtures::DdsSpec s;
        s.fourcc = fmt::dxt3;
        Bytes b = fixtures::dds_header(s);
        // Each byte holds the alphas of two pixels, the left one in the low half: i = 2 gives
        // 0x32. The eight alpha bytes must come before the colour block.
        for (uint32_t i = 0; i < 16; i += 2) b.push_back(uint8_t(i | (i + 1) << 4));
        fixtures::dxt1_block(b, 0xF800, 0x001F, 0);
        PixelImage img = decode_ok(b);
        // A 4-bit alpha v widens to v * 17, so 5 becomes 0x55 and 15 becomes 255.
        for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(img.pixels[i], (i * 17) << 24 | 0xFF0000u) << i;
    }
    {  // DXT5: interpolated alpha 255 .. 0 with indices 0, 1, 2, 7 across the row
        fixtures::DdsSpec s;
        s.fourcc = fmt::dxt5;
        Bytes b = fixtures::dds_header(s);
        // The first alpha being larger than the second selects the mode with six interpolated
        // values; in the other order, indices 6 and 7 would mean fixed 0 and 255.
        b.push_back(255), b.push_back(0);
        uint64_t bits = 0;
        const uint32_t idx[4] = {0, 1, 2, 7};
        // Sixteen 3-bit indices fill 48 bits, first pixel lowest, and the loop below writes them
        // as six little-endian bytes.
        for (uint32_t i = 0; i < 16; ++i) bits |= uint64_t(idx[i % 4]) << (3 * i);
        for (int i = 0; i < 6; ++i) b.push_back(uint8_t(bits >> (8 * i)));
        fixtures::dxt1_block(b, 0x07E0, 0x07E0, 0);
        PixelImage img = decode_ok(b);
        // Index 2 weighs the end points 6 to 1 and index 7 weighs them 1 to 6. With 255 and 0 that
        // gives 1533 / 7 = 219 and 258 / 7 = 36.
        const uint32_t alpha[4] = {255, 0, (6 * 255 + 3) / 7, (1 * 255 + 3) / 7};
        for (uint32_t x = 0; x < 4; ++x) EXPECT_PRED2(near, img.pixels[x], alpha[x] << 24 | 0x00FF00u) << x;
    }
}

TEST(ImageDecode, DdsCubeFacesInOrderAndVolumeSlices)
{
    const uint32_t face_colour[6] = {0xFFFF0000u, 0xFF00FFFFu, 0xFF00FF00u, 0xFFFF00FFu, 0xFF0000FFu, 0xFFFFFF00u};
    fixtures::DdsSpec s;
    s.cube = true, s.mips = 2;
    Bytes b = fixtures::dds_header(s);
    // A DDS cube stores the whole mip chain of one face before the next face. Each face here takes
    // 64 bytes plus 16 for its small level, and the filler colour would show up in a later face if
    // the decoder did not step over it.
    for (uint32_t f = 0; f < 6; ++f) {
        for (int i = 0; i < 16; ++i) fixtures::put32(b, face_colour[f]);
        fixtures::put32(b, 0xFF123456u), fixtures::put32(b, 0xFF123456u), fixtures::put32(b, 0xFF123456u),
            fixtures::put32(b, 0xFF123456u);  // the 2 x 2 level, skipped
    }
    ImageInfo info;
    PixelImage img = decode_ok(b, &info);
    EXPECT_EQ(info.resource_type, rtype::cube_texture);
    EXPECT_EQ(info.mip_levels, 2u);
    ASSERT_EQ(img.faces, 6u);
    for (uint32_t f = 0; f < 6; ++f) EXPECT_EQ(img.slice(f, 0)[5], face_colour[f]) << "face " << f;

    fixtures::DdsSpec v;
    v.width = 3, v.height = 2, v.depth = 3, v.bits = 16, v.masks[0] = 0xF800, v.masks[1] = 0x7E0, v.masks[2] = 0x1F,
    v.masks[3] = 0;
    Bytes vb = fixtures::dds_header(v);
    // These colours have zeros in the bits that 5-6-5 drops, so they are stored without loss; 0xF8
    // becomes 31 and 0xFC becomes 63, and both widen to 255.
    const uint32_t slice_colour[3] = {0xFFF80000u, 0xFF00FC00u, 0xFF0000F8u};
    for (uint32_t z = 0; z < 3; ++z)
        for (int i = 0; i < 6; ++i) fixtures::dds_pixel(vb, 16, slice_colour[z]);
    img = decode_ok(vb, &info);
    EXPECT_EQ(info.resource_type, rtype::volume_texture);
    EXPECT_EQ(info.format, fmt::r5g6b5);
    ASSERT_EQ(img.depth, 3u);
    const uint32_t widened[3] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    // Index 4 in a slice 3 pixels wide is x = 1, y = 1. Each slice has its own colour, so a wrong
    // slice stride is noticed.
    for (uint32_t z = 0; z < 3; ++z) EXPECT_EQ(img.slice(0, z)[4], widened[z]) << "slice " << z;
}

TEST(ImageDecode, BrokenAndTruncatedFilesFailCleanly)
{
    std::vector<Bytes> good = {
        fixtures::bmp(6, 4, 24, false, fixtures::pattern),
        fixtures::tga(6, 4, 32, true, false, fixtures::pattern),
    };
    std::vector<uint8_t> rgba(6 * 4 * 4, 0x7F);
    good.push_back(png_of(6, 4, PNG_FORMAT_RGBA, rgba));
    fixtures::DdsSpec s;
    s.fourcc = fmt::dxt5, s.width = 8, s.height = 8;
    Bytes d = fixtures::dds_header(s);
    // An 8 x 8 DXT5 image is four blocks of 16 bytes. The size has to be exact, because a file one
    // byte shorter is expected to fail below.
    d.resize(d.size() + 4 * 16, 0x33);
    good.push_back(d);
    fixtures::DdsSpec cube;
    cube.cube = true;
    Bytes c = fixtures::dds_header(cube);
    c.resize(c.size() + 6 * 64, 0x44);
    good.push_back(c);
    for (size_t g = 0; g < good.size(); ++g) {
        // Null outputs are allowed, so a call can be used just to check a file. The whole file
        // must pass first, or the cuts below would prove nothing.
        ASSERT_TRUE(decode_image_from_memory(good[g].data(), good[g].size(), nullptr, nullptr, nullptr)) << g;
        // Every truncation either fails with a message or (for formats that
        // pad a short file) yields an image of the header's size.
        for (size_t n = 0; n < good[g].size(); n += (n < 160 ? 1 : 7)) {
            // The copy has exactly n bytes, so a read past the cut leaves the buffer and a memory
            // checker can catch it.
            Bytes cut(good[g].begin(), good[g].begin() + long(n));
            PixelImage img;
            std::string err;
            if (decode_image_from_memory(cut.data(), cut.size(), &img, nullptr, &err))
                EXPECT_EQ(img.pixels.size(), size_t(img.width) * img.height * img.depth * img.faces);
            else
                EXPECT_FALSE(err.empty());
        }
    }
    // Headers that lie about sizes.
    Bytes huge = fixtures::dds_header(fixtures::DdsSpec{});
    // The four bytes form 0x7FFFFFFF in little-endian order, a dimension large enough to overflow
    // a byte count worked out in 32 bits.
    huge[16] = 0xFF, huge[17] = 0xFF, huge[18] = 0xFF, huge[19] = 0x7F;  // height
    std::string err;
    EXPECT_FALSE(decode_image_from_memory(huge.data(), huge.size(), nullptr, nullptr, &err));
    Bytes dds_short = d;
    dds_short.resize(dds_short.size() - 1);
    EXPECT_FALSE(decode_image_from_memory(dds_short.data(), dds_short.size(), nullptr, nullptr, &err));
    // The word is part of what callers can rely on for a short DDS file; TGA and BMP files use
    // another wording, checked in the next test.
    EXPECT_NE(err.find("truncated"), std::string::npos);
    Bytes nothing = {1, 2, 3};
    EXPECT_FALSE(decode_image_from_memory(nothing.data(), nothing.size(), nullptr, nullptr, &err));
    EXPECT_FALSE(decode_image_from_memory(nullptr, 0, nullptr, nullptr, &err));
}

// A TGA or BMP file cut short is refused with the reason, never shown as a
// picture whose missing part is black (its size can still be probed); one
// cut only in a trailer (the TGA footer) still reads.
TEST(ImageDecode, CutPicturesAreRefusedWithTheReason)
{
    struct Case {
        const char* what;
        Bytes whole;
        size_t keep;   // bytes kept of the whole file; 0 for half of it
        bool reads;
    };
    const Bytes tga32 = fixtures::tga(16, 8, 32, false, false, fixtures::pattern);
    Bytes footed = tga32;
    const char footer[] = "\0\0\0\0\0\0\0\0TRUEVISION-XFILE.";
    // The two zero offsets, the signature and the string's own closing zero make up the 26-byte
    // TGA footer. The range runs to sizeof because the text starts with zeros and a C string copy
    // would stop at once.
    footed.insert(footed.end(), footer, footer + sizeof footer);
    const Case cases[] = {
        {"plain 32-bit TGA", tga32, 0, false},
        {"plain 24-bit TGA, last byte", fixtures::tga(16, 8, 24, false, true, fixtures::pattern), 1, false},
        {"grey TGA", fixtures::tga(16, 8, 8, false, false, fixtures::pattern), 0, false},
        {"run-length TGA", fixtures::tga(16, 8, 32, true, false, fixtures::pattern), 0, false},
        {"24-bit BMP", fixtures::bmp(16, 8, 24, false, fixtures::pattern), 0, false},
        {"top-down 32-bit BMP, last byte", fixtures::bmp(16, 8, 32, true, fixtures::pattern), 1, false},
        {"TGA without its footer", footed, sizeof footer, true},
    };
    for (const Case& c : cases) {
        // A keep of 0 takes half the file, 1 drops only the last byte, and sizeof footer drops
        // exactly the footer, leaving all pixels in place.
        const size_t n = c.keep == 0 ? c.whole.size() / 2 : c.whole.size() - c.keep;
        const Bytes cut(c.whole.begin(), c.whole.begin() + long(n));
        ASSERT_TRUE(decode_image_from_memory(c.whole.data(), c.whole.size(), nullptr, nullptr, nullptr)) << c.what;
        PixelImage img;
        ImageInfo info;
        std::string err;
        EXPECT_EQ(decode_image_from_memory(cut.data(), cut.size(), &img, nullptr, &err), c.reads) << c.what;
        // Even the half files still contain the full header, so probing must succeed where
        // decoding refuses.
        EXPECT_TRUE(image_info_from_memory(cut.data(), cut.size(), &info, nullptr)) << c.what;   // the header holds
        if (!c.reads) {
            EXPECT_NE(err.find("file ends early: "), std::string::npos) << c.what << ": " << err;
        }
    }
}

// The probe has to work from the header fields alone: the second call gets 60 bytes, far fewer
// than the 11 rows of 37 pixels need.
TEST(ImageInfo, ProbesSizeWithoutDecoding)
{
    Bytes b = fixtures::bmp(37, 11, 24, false, fixtures::pattern);
    ImageInfo info;
    ASSERT_TRUE(image_info_from_memory(b.data(), b.size(), &info, nullptr));
    EXPECT_EQ(info.width, 37u);
    EXPECT_EQ(info.height, 11u);
    b.resize(60);  // the header alone
    EXPECT_TRUE(image_info_from_memory(b.data(), b.size(), &info, nullptr));
}

TEST(ImageFilters, MipLevelsScalingAndColourKey)
{
    PixelImage img;
    img.resize(4, 2);
    const uint32_t src[8] = {0xFF000000u, 0xFF040404u, 0x00FF0000u, 0xFFFF0000u,
                             0xFF080808u, 0xFF0C0C0Cu, 0xFF00FF00u, 0x0000FF00u};
    std::copy(src, src + 8, img.pixels.begin());
    // Each result pixel is the mean of a 2 x 2 square, taken per channel: 0, 4, 8 and 12 average
    // to 6. Alpha does not weight the colours, so the two transparent pixels on the right count in
    // full, and 127.5 is rounded up to 0x80.
    PixelImage m = next_mip_level(img);
    ASSERT_EQ(m.width, 2u);
    ASSERT_EQ(m.height, 1u);
    EXPECT_EQ(m.pixels[0], 0xFF060606u);
    EXPECT_EQ(m.pixels[1], 0x80808000u);  // (0+255+255+0)/4 alpha, (255+255)/4 red, (255+255)/4 green
    EXPECT_EQ(full_mip_count(4, 2), 3u);
    // Halving rounds down and stops at 1: 5 x 3, 2 x 1, 1 x 1. With a depth of 32 the depth
    // decides the count: 32, 16, 8, 4, 2, 1 makes six levels.
    EXPECT_EQ(full_mip_count(5, 3), 3u);
    EXPECT_EQ(full_mip_count(1, 1), 1u);
    EXPECT_EQ(full_mip_count(8, 8, 32), 6u);

    PixelImage p = scale_image(img, 8, 4, filter::point);
    EXPECT_EQ(p.pixels[0], src[0]);
    EXPECT_EQ(p.pixels[1], src[0]);
    EXPECT_EQ(p.pixels[8 * 3 + 7], src[7]);
    PixelImage box = scale_image(img, 1, 1, filter::box);
    uint32_t a = (0xFF * 5 + 0 * 2 + 0xFF * 0 + 2) / 8;
    (void)a;
    // Six of the eight source pixels have full alpha, so the mean with rounding is 1534 / 8 = 191.
    EXPECT_EQ(box.pixels[0] >> 24, uint32_t((255 * 6 + 4) / 8));

    PixelImage volume;
    volume.resize(2, 2, 2);
    // One slice has blue 0 and the other 0xFE, so 0x7F results only if the level averages across
    // depth as well as across width and height.
    for (uint32_t i = 0; i < 4; ++i) volume.pixels[i] = 0xFF000000u, volume.pixels[4 + i] = 0xFF0000FEu;
    PixelImage vm = next_mip_level(volume);
    EXPECT_EQ(vm.width, 1u);
    EXPECT_EQ(vm.depth, 1u);
    EXPECT_EQ(vm.pixels[0], 0xFF00007Fu);

    PixelImage k;
    k.resize(3, 1);
    k.pixels = {0xFF000000u, 0xFF000001u, 0x00000000u};
    // The key is compared with all 32 bits, alpha included: a difference of one in blue keeps the
    // pixel. A match becomes 0, which is transparent black.
    apply_color_key(k, 0xFF000000u);
    EXPECT_EQ(k.pixels, (std::vector<Color>{0, 0xFF000001u, 0}));
}

// A flat image is scaled a row at a time; a volume's slices go through the
// whole-slice path. The two give the same pixels: a flat image and each
// slice of a volume made of two copies of it, for every filter, up and
// down, by whole and uneven ratios.
TEST(ImageFilters, FlatScalingIsTheSameAsEachSliceOfAVolume)
{
    uint32_t seed = 12345;
    // A fixed seed and unsigned arithmetic that wraps at 32 bits give the same pixels on every
    // run. The state carries on from one size to the next, so the images differ.
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    // The sizes cover growing on both axes, an exact half, growing one axis while shrinking the
    // other, a single pixel, and an axis left unchanged.
    struct Size {
        uint32_t w, h, to_w, to_h;
    } sizes[] = {{64, 48, 80, 60}, {64, 48, 32, 24}, {37, 11, 100, 7}, {5, 3, 1, 1}, {16, 16, 16, 9}, {3, 40, 7, 13}};
    for (const Size& z : sizes) {
        PixelImage flat, volume;
        flat.resize(z.w, z.h);
        for (Color& c : flat.pixels) c = next();
        volume.resize(z.w, z.h, 2);
        // Both slices hold the same picture, so mixing between slices could not explain a
        // difference from the flat result.
        std::copy(flat.pixels.begin(), flat.pixels.end(), volume.slice(0, 0));
        std::copy(flat.pixels.begin(), flat.pixels.end(), volume.slice(0, 1));
        for (uint32_t kind : {filter::point, filter::linear, filter::triangle, filter::box}) {
            const PixelImage a = scale_image(flat, z.to_w, z.to_h, kind), b = scale_image(volume, z.to_w, z.to_h, kind);
            ASSERT_EQ(b.depth, 2u);
            for (uint32_t slice = 0; slice < 2; ++slice)
                EXPECT_TRUE(std::equal(a.pixels.begin(), a.pixels.end(), b.slice(0, slice)))
                    << z.w << "x" << z.h << " to " << z.to_w << "x" << z.to_h << " filter " << kind << " slice " << slice;
        }
    }
}

TEST(ImageEncode, DeviceFormatsRoundTrip)
{
    std::vector<Color> px;
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 5; ++x) px.push_back(fixtures::pattern(x, y));
    // Narrow formats lose bits, so the result is compared with one pixel sent through encode_pixel
    // and decode_pixel, not with the source. This shows that the image and pixel functions agree.
    for (uint32_t f : {fmt::a8r8g8b8, fmt::x8r8g8b8, fmt::r8g8b8, fmt::r5g6b5, fmt::a1r5g5b5, fmt::a4r4g4b4}) {
        uint32_t pitch = format_pitch(f, 5);
        std::vector<uint8_t> bytes(format_image_size(f, 5, 3));
        ASSERT_TRUE(encode_image(px.data(), 5, 3, f, bytes.data(), pitch));
        std::vector<Color> back(15);
        ASSERT_TRUE(decode_image(f, bytes.data(), pitch, 5, 3, back.data()));
        for (size_t i = 0; i < 15; ++i) {
            std::vector<uint8_t> one(4);
            encode_pixel(f, px[i], one.data());
            EXPECT_EQ(back[i], decode_pixel(f, one.data())) << f << " pixel " << i;
        }
    }
    // 32-bit rows get each pixel's bytes as encode_pixel writes them, into a
    // wider pitch whose padding stays as it was.
    for (uint32_t f : {fmt::a8r8g8b8, fmt::x8r8g8b8}) {
        // Five 32-bit pixels use 20 of the 24 bytes in a row. The 0xEE fill reveals any write into
        // the last four.
        std::vector<uint8_t> bytes(3 * 24, 0xEE);
        ASSERT_TRUE(encode_image(px.data(), 5, 3, f, bytes.data(), 24));
        for (size_t y = 0; y < 3; ++y) {
            for (size_t x = 0; x < 5; ++x) {
                uint8_t one[4];
                encode_pixel(f, px[y * 5 + x], one);
                EXPECT_EQ(std::memcmp(bytes.data() + y * 24 + x * 4, one, 4), 0) << f << " pixel " << x << "," << y;
            }
            for (size_t b = 20; b < 24; ++b) EXPECT_EQ(bytes[y * 24 + b], 0xEE) << f << " row " << y;
        }
    }
    // A DXT1 block of two exact colours comes back exact.
    std::vector<Color> two(16);
    // Pure red and pure blue can be stored exactly as 5-6-5 end points, so no interpolation or
    // rounding is needed. For DXT1 the pitch of 8 is one row of blocks, not one row of pixels.
    for (int i = 0; i < 16; ++i) two[i] = i % 2 ? 0xFFFF0000u : 0xFF0000FFu;
    std::vector<uint8_t> block(8);
    ASSERT_TRUE(encode_image(two.data(), 4, 4, fmt::dxt1, block.data(), 8));
    std::vector<Color> back(16);
    ASSERT_TRUE(decode_image(fmt::dxt1, block.data(), 8, 4, 4, back.data()));
    EXPECT_EQ(back, two);
}

TEST(PngSave, WritesFilesThatReadBack)
{
    TempDir dir("gpu-png");
    std::vector<Color> px;
    for (uint32_t y = 0; y < 7; ++y)
        for (uint32_t x = 0; x < 9; ++x) px.push_back(fixtures::pattern(x, y));
    std::string err;
    std::string path = dir / "shots/PHOTO000.png";
    // With the flag false, alpha is left out and the picture reads back opaque. The later save
    // with true goes to the same path, so it also has to replace the existing file.
    ASSERT_TRUE(save_png(path.c_str(), px.data(), 9, 7, false, &err)) << err;
    std::string bytes;
    ASSERT_TRUE(read_file(path, bytes));
    PixelImage img;
    ASSERT_TRUE(decode_image_from_memory(bytes.data(), bytes.size(), &img, nullptr, &err)) << err;
    expect_pattern(img, 9, 7, [](uint32_t x, uint32_t y) { return fixtures::pattern(x, y, false); }, "saved png");
    ASSERT_TRUE(save_png(path.c_str(), px.data(), 9, 7, true, &err)) << err;
    ASSERT_TRUE(read_file(path, bytes));
    ASSERT_TRUE(decode_image_from_memory(bytes.data(), bytes.size(), &img, nullptr, &err));
    expect_pattern(img, 9, 7, [](uint32_t x, uint32_t y) { return fixtures::pattern(x, y, true); }, "saved png alpha");
    // An image of 0 x 0 pixels must be refused.
    EXPECT_FALSE(save_png((dir / "missing\0").c_str(), px.data(), 0, 0, false, &err));
}

// Damage may still leave a readable file, so either outcome is accepted: success with a pixel
// count that fits the sizes, or failure with a message. A stray read itself shows only as a crash
// or under a memory checker.
TEST(ImageDecode, DamagedBytesNeverReadOutside)
{
    std::vector<Bytes> files = {
        fixtures::bmp(5, 3, 8, false, fixtures::pattern),  fixtures::bmp(5, 3, 16, true, fixtures::pattern),
        fixtures::bmp(5, 3, 32, false, fixtures::pattern), fixtures::tga(7, 3, 16, true, false, fixtures::pattern),
        fixtures::tga(7, 3, 32, true, true, fixtures::pattern), fixtures::tga(7, 3, 8, false, false, fixtures::pattern),
    };
    std::vector<uint8_t> rgba(4 * 3 * 4, 0x5A);
    files.push_back(png_of(4, 3, PNG_FORMAT_RGBA, rgba));
    for (uint32_t fourcc : {0u, fmt::dxt1, fmt::dxt5}) {
        fixtures::DdsSpec s;
        s.width = 8, s.height = 4, s.fourcc = fourcc, s.mips = 2;
        Bytes d = fixtures::dds_header(s);
        // The data is sized for 32-bit pixels at both levels, 128 + 32 bytes; the DXT variants
        // need less and carry the rest as surplus.
        d.resize(d.size() + 8 * 4 * 4 + 4 * 2 * 4, 0x6B);
        files.push_back(d);
    }
    for (size_t f = 0; f < files.size(); ++f) {
        for (size_t i = 0; i < files[f].size(); ++i) {
            // Zero and 0xFF push size and count fields to their extremes, while flipping the top
            // bit always differs from the original byte.
            for (uint8_t v : {uint8_t(0x00), uint8_t(0xFF), uint8_t(files[f][i] ^ 0x80)}) {
                Bytes b = files[f];
                b[i] = v;
                PixelImage img;
                ImageInfo info;
                std::string err;
                if (decode_image_from_memory(b.data(), b.size(), &img, &info, &err))
                    ASSERT_EQ(img.pixels.size(), size_t(img.width) * img.height * img.depth * img.faces) << f << " " << i;
                else
                    ASSERT_FALSE(err.empty()) << f << " " << i;
            }
        }
    }
}
