// The TGA and BMP readers on pictures made by the writers: pixel values of
// each layout, row order, run-length rows read in any order, 8-bit BMPs, and
// files that are short, too wide or lie about their sizes.

#include "engine/graphics/tga_bmp.h"
#include "engine/graphics/tga_bmp_writer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <string>

namespace {

// A picture with different colours on every row and column, some runs of
// equal pixels and some alpha.
ImagePixels test_picture(int w, int h)
{
    ImagePixels p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t a = (x + y) % 3 == 0 ? 0x80 : 0xFF;
            // In a picture 16 wide, the pixel at (1, 2) has alpha 0x80 because 1 + 2 divides by 3,
            // red 37 + 2 = 0x27, green 106 = 0x6A and blue 0x40: 0x80276A40.
            const uint32_t r = (x * 37 + y) & 255, g = (y * 53) & 255, b = x < w / 2 ? 0x40 : (x * y) & 255;
            p.at(x, y) = a << 24 | r << 16 | g << 8 | b;
        }
    return p;
}

// Reads a whole picture into top-down order. Each row is stored at its own index, so the result
// doesn't depend on whether the rows are asked for from the top or from the bottom.
std::vector<uint32_t> read_tga_8888(const std::vector<uint8_t>& file, bool bottom_first = false)
{
    TgaReader reader;
    EXPECT_TRUE(reader.Open(file.data(), file.size())) << reader.Error();
    // The filler makes a pixel that ReadRow failed to write stand out in the comparison.
    std::vector<uint32_t> out(static_cast<size_t>(reader.Width()) * reader.Height(), 0xDEADBEEF);
    for (int i = 0; i < reader.Height(); ++i) {
        const int row = bottom_first ? reader.Height() - 1 - i : i;
        EXPECT_TRUE(reader.ReadRow(&out[static_cast<size_t>(row) * reader.Width()], row, IMAGE_FORMAT_8888))
            << "row " << row << ": " << reader.Error();
    }
    return out;
}

// Puts two bytes together low byte first, whatever the byte order of the machine: 0x21, 0x84 give
// 0x8421.
uint16_t read16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// One pixel of a one-pixel TGA in a layout.
uint32_t one_pixel(const std::vector<uint8_t>& file, int format)
{
    TgaReader reader;
    EXPECT_TRUE(reader.Open(file.data(), file.size())) << reader.Error();
    // Four bytes hold a pixel of the widest layout; the 16-bit layouts fill the first two.
    uint8_t out[4] = {};
    EXPECT_TRUE(reader.ReadRow(out, 0, format)) << reader.Error();
    // The bytes lie in the order blue, green, red, alpha. Alpha is cast before the shift because
    // 255 << 24 does not fit a signed int.
    if (format == IMAGE_FORMAT_8888)
        return static_cast<uint32_t>(out[0] | out[1] << 8 | out[2] << 16) | static_cast<uint32_t>(out[3]) << 24;
    return read16(out);
}

// Builds a TGA from its 18-byte header and the given bytes, without image id or colour map.
// Nothing checks that the bytes agree with the size or depth, which lets the tests make
// inconsistent files.
std::vector<uint8_t> raw_tga(uint8_t type, uint8_t depth, uint8_t descriptor, const std::vector<uint8_t>& pixels,
                             int w = 1, int h = 1)
{
    std::vector<uint8_t> f(18 + pixels.size(), 0);
    f[2] = type;
    // Width and height are 16-bit values, low byte first: 1025 is stored as 0x01, 0x04.
    f[12] = static_cast<uint8_t>(w), f[13] = static_cast<uint8_t>(w >> 8);
    f[14] = static_cast<uint8_t>(h), f[15] = static_cast<uint8_t>(h >> 8);
    f[16] = depth;
    // The low four bits give the number of attribute (alpha) bits per pixel, and 0x20 says that
    // the top row comes first.
    f[17] = descriptor;
    std::copy(pixels.begin(), pixels.end(), f.begin() + 18);
    return f;
}

}  // namespace

TEST(TgaReader, PixelValuesInEachLayout)
{
    // The file stores blue, green, red. In 565 they become 0x30 >> 3 = 6, 0x20 >> 2 = 8 and 0x10
    // >> 3 = 2, packed as 0x3102. In 1555 green has five bits too, 0x20 >> 3 = 4, and with the
    // alpha bit the value is 0x9882.
    const auto px = raw_tga(2, 24, 0, {0x10, 0x20, 0x30});
    EXPECT_EQ(one_pixel(px, IMAGE_FORMAT_8888), 0xFF302010u);
    EXPECT_EQ(one_pixel(px, IMAGE_FORMAT_565), 0x3102u);
    EXPECT_EQ(one_pixel(px, IMAGE_FORMAT_1555), 0x9882u);

    // Black is transparent in 1555 only; so is anything below one 5-bit step.
    const auto black = raw_tga(2, 24, 0, {0, 0, 0});
    EXPECT_EQ(one_pixel(black, IMAGE_FORMAT_1555), 0u);
    EXPECT_EQ(one_pixel(black, IMAGE_FORMAT_8888), 0xFF000000u);
    // Blue 7 loses its three low bits and becomes 0, so the packed pixel is black and gets no
    // alpha bit.
    EXPECT_EQ(one_pixel(raw_tga(2, 24, 0, {7, 0, 0}), IMAGE_FORMAT_1555), 0u);

    // A 32-bit pixel keeps its alpha; alpha below 128 drops the 1555 alpha bit.
    const auto half = raw_tga(2, 32, 8, {0x10, 0x20, 0x30, 0x7F});
    EXPECT_EQ(one_pixel(half, IMAGE_FORMAT_8888), 0x7F302010u);
    // 0x7F is 127, one below the limit. The colour bits stay as in 0x9882 above; the top bit alone
    // is gone.
    EXPECT_EQ(one_pixel(half, IMAGE_FORMAT_1555), 0x1882u);

    // 16-bit: with one attribute bit the alpha bit counts, without it is opaque.
    const uint8_t lo = 0x1F, hi = 0x7C;   // red 31, green 0, blue 31, alpha bit clear
    // The two bytes form 0x7C1F. Each full 5-bit channel widens to 255, and the clear top bit
    // gives alpha 0.
    EXPECT_EQ(one_pixel(raw_tga(2, 16, 1, {lo, hi}), IMAGE_FORMAT_8888), 0x00FF00FFu);
    EXPECT_EQ(one_pixel(raw_tga(2, 16, 1, {lo, static_cast<uint8_t>(hi | 0x80)}), IMAGE_FORMAT_8888), 0xFFFF00FFu);
    EXPECT_EQ(one_pixel(raw_tga(2, 16, 0, {lo, hi}), IMAGE_FORMAT_8888), 0xFFFF00FFu);
    // Four attribute bits are not a depth the readers know.
    const auto four = raw_tga(2, 16, 4, {lo, hi});
    TgaReader reader;
    // Open accepts the file; the unknown combination of depth and attribute bits shows when a row
    // is read.
    ASSERT_TRUE(reader.Open(four.data(), four.size()));
    uint8_t out[4];
    EXPECT_FALSE(reader.ReadRow(out, 0, IMAGE_FORMAT_8888));

    // Grey without a colour map: the ramp gives the stored value back.
    EXPECT_EQ(one_pixel(raw_tga(3, 8, 0, {128}), IMAGE_FORMAT_8888), 0xFF808080u);
    EXPECT_EQ(one_pixel(raw_tga(3, 8, 0, {255}), IMAGE_FORMAT_8888), 0xFFFFFFFFu);
}

TEST(TgaReader, TopDownAndBottomUpGiveTheSamePicture)
{
    // The odd sizes make a wrong row length or a swapped row show up.
    const ImagePixels pic = test_picture(37, 11);
    for (int depth : {24, 32}) {
        for (bool rle : {false, true}) {
            TgaWriteOptions o;
            o.depth = depth;
            o.run_length = rle;
            o.top_down = false;
            const auto up = read_tga_8888(tga_encode(pic, o));
            o.top_down = true;
            const auto down = read_tga_8888(tga_encode(pic, o));
            // Comparing the two readings is not enough, since both could be wrong in the same way,
            // so the loop below also checks them against the source picture.
            EXPECT_EQ(up, down) << depth << " " << rle;
            for (size_t i = 0; i < pic.argb.size(); ++i) {
                // A 24-bit file can't hold alpha, so its pixels come back opaque.
                const uint32_t want = depth == 24 ? pic.argb[i] | 0xFF000000u : pic.argb[i];
                ASSERT_EQ(up[i], want) << "pixel " << i << " depth " << depth << " rle " << rle;
            }
        }
    }
}

TEST(TgaReader, RunLengthRowsReadFromTheLastRowUpward)
{
    const ImagePixels pic = test_picture(200, 40);   // rows longer than one 128-pixel packet
    // With a scan-line table the file itself says where each row starts. Without one the reader
    // has to find the start by going through the packets of the rows before it.
    for (bool table : {false, true}) {
        TgaWriteOptions o;
        o.depth = 32;
        o.run_length = true;
        o.footer = table;
        o.scan_line_table = table;
        // The id lies between header and pixels and moves the first packet by four bytes, so a
        // reader that ignores its length would start in the wrong place.
        o.id = "demo";
        const auto file = tga_encode(pic, o);
        EXPECT_EQ(read_tga_8888(file, true), pic.argb) << "scan-line table " << table;
        EXPECT_EQ(read_tga_8888(file, false), pic.argb);
        // Rows picked at random after the table is partly known.
        TgaReader reader;
        // A fresh reader knows nothing of the rows read above. The order then jumps back and
        // forth, so row starts that are already known and ones still to be found are mixed.
        ASSERT_TRUE(reader.Open(file.data(), file.size()));
        std::vector<uint32_t> row(200);
        for (int r : {17, 3, 39, 0, 22, 21}) {
            ASSERT_TRUE(reader.ReadRow(row.data(), r, IMAGE_FORMAT_8888));
            // 200 pixels of 4 bytes are 800 bytes.
            EXPECT_EQ(0, std::memcmp(row.data(), &pic.argb[static_cast<size_t>(r) * 200], 800)) << r;
        }
    }
}

TEST(TgaReader, PacketRunningPastTheRowIsCutThere)
{
    // Width 2, height 2, top-down: one run packet of 3 pixels, then a raw one.
    const auto file = raw_tga(10, 24, 0x20, {0x82, 1, 2, 3, 0x01, 9, 8, 7, 6, 5, 4}, 2, 2);
    // 0x82 is a run of 2 + 1 = 3 pixels of colour 1, 2, 3 and 0x01 is a raw packet of two pixels.
    // Row 0 takes two pixels of the run and the third is dropped.
    TgaReader reader;
    ASSERT_TRUE(reader.Open(file.data(), file.size()));
    uint32_t row[2];
    ASSERT_TRUE(reader.ReadRow(row, 0, IMAGE_FORMAT_8888));
    EXPECT_EQ(row[0], 0xFF030201u);
    EXPECT_EQ(row[1], 0xFF030201u);
    ASSERT_TRUE(reader.ReadRow(row, 1, IMAGE_FORMAT_8888));   // starts after the whole run packet
    // Row 1 begins with the raw pixel 9, 8, 7. Had the left-over run pixel been carried on, this
    // would be 0xFF030201.
    EXPECT_EQ(row[0], 0xFF070809u);
}

TEST(TgaReader, RefusedFiles)
{
    const ImagePixels pic = test_picture(16, 8);
    TgaWriteOptions rle;
    rle.run_length = true;
    const auto good = tga_encode(pic);
    const auto good_rle = tga_encode(pic, rle);

    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        bool opens;   // false: Open refuses; true: Open accepts and some row fails
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, false});
    // One byte short of the 18-byte header.
    cases.push_back({"short header", std::vector<uint8_t>(good.begin(), good.begin() + 17), false});
    auto cut = good;
    // For plain pixels the needed size follows from the header, so Open can refuse at once.
    // Run-length data, below, shows its end only while a row is decoded, so there the row fails
    // instead.
    cut.resize(cut.size() - 5);
    cases.push_back({"plain pixels cut short", cut, false});
    auto cut_rle = good_rle;
    cut_rle.resize(cut_rle.size() - 3);
    cases.push_back({"run-length packets cut short", cut_rle, true});
    auto tall = good_rle;
    tall[14] = 0xFF, tall[15] = 0xFF;   // 65,535 rows in a few hundred bytes
    cases.push_back({"more run-length rows than the file can hold", tall, false});
    // All the pixels of the 1025 columns are present, so the width is the one reason left to
    // refuse the file.
    auto wide = raw_tga(2, 32, 8, std::vector<uint8_t>(1025 * 4, 0), 1025, 1);
    cases.push_back({"wider than the row buffers", wide, false});
    auto id = good;
    // The header announces 255 bytes of id, but just 100 bytes follow it.
    id[0] = 255;
    id.resize(18 + 100);
    cases.push_back({"image id past the end", id, false});
    auto map = good;
    // A colour map of 65,535 entries of 32 bits would take 262,140 bytes, far more than the file
    // has.
    map[1] = 1, map[5] = 0xFF, map[6] = 0xFF, map[7] = 32;
    cases.push_back({"colour map past the end", map, false});
    auto map_type = good;
    map_type[1] = 3;
    cases.push_back({"unknown colour-map type", map_type, false});
    // The five bytes are enough for one 3-byte map entry and one index, so Open finds nothing cut
    // short; the row fails because of the kind of image.
    auto mapped = raw_tga(1, 8, 0, {0, 0, 0, 0, 0});
    mapped[1] = 1, mapped[5] = 1, mapped[7] = 24;
    cases.push_back({"colour-mapped image", mapped, true});
    auto deep = raw_tga(2, 64, 0, std::vector<uint8_t>(600 * 8, 0), 600, 1);
    cases.push_back({"64-bit pixels", deep, true});
    auto type = good;
    type[2] = 32;
    cases.push_back({"unknown image type", type, true});
    auto zero = raw_tga(2, 32, 8, {}, 0, 4);
    cases.push_back({"zero width", zero, true});
    // A footer whose extension area lies past the end of the file.
    TgaWriteOptions footer;
    footer.footer = true;
    auto ext = tga_encode(pic, footer);
    // The footer is the last 26 bytes of the file and begins with the 4-byte offset of the
    // extension area, set here to 0x7FFFFFF0.
    const size_t at = ext.size() - 26;
    ext[at] = 0xF0, ext[at + 1] = 0xFF, ext[at + 2] = 0xFF, ext[at + 3] = 0x7F;
    cases.push_back({"extension area outside the file", ext, false});
    // A scan-line table that points outside the file.
    TgaWriteOptions table = rle;
    table.footer = table.scan_line_table = true;
    auto lying = tga_encode(pic, table);
    // The file is small enough for the low two bytes of the offset to be the whole value. The
    // offset of the scan-line table stands 490 bytes into the extension area.
    const size_t extension = lying[lying.size() - 26] | lying[lying.size() - 25] << 8;
    lying[extension + 490] = 0xFF, lying[extension + 491] = 0xFF, lying[extension + 492] = 0xFF;
    cases.push_back({"scan-line table outside the file", lying, true});
    auto rows_out = tga_encode(pic, table);
    const size_t table_at = rows_out[extension + 490] | rows_out[extension + 491] << 8;
    // Table entries have 4 bytes, so 4 * 5 + 3 is the high byte of row 5. Open doesn't look at the
    // entries; reading that row does.
    rows_out[table_at + 4 * 5 + 3] = 0x40;   // row 5 starts far past the end
    cases.push_back({"scan-line entry outside the file", rows_out, true});

    for (const Case& c : cases) {
        TgaReader reader;
        const bool opened = reader.Open(c.file.empty() ? nullptr : c.file.data(), c.file.size());
        EXPECT_EQ(opened, c.opens) << c.what << ": " << reader.Error();
        // A refused file must leave a reason in Error(), and the reader must then refuse rows
        // instead of working on a half-read header.
        if (!opened) {
            EXPECT_STRNE(reader.Error(), "") << c.what;
            uint32_t row[16];
            EXPECT_FALSE(reader.ReadRow(row, 0, IMAGE_FORMAT_8888)) << c.what;
            continue;
        }
        // The extra element gives the zero-width picture a buffer with a real address too.
        std::vector<uint32_t> row(static_cast<size_t>(reader.Width()) + 1);
        bool all = true;
        // ReadRow stands before the && so that the remaining rows are still read after one has
        // failed; this checks that a failure doesn't upset the reader.
        for (int r = reader.Height() - 1; r >= 0; --r)
            all = reader.ReadRow(row.data(), r, IMAGE_FORMAT_8888) && all;
        EXPECT_FALSE(all) << c.what;
    }

    // Format 0 has no meaning for a TGA, and rows outside the picture are none.
    TgaReader reader;
    ASSERT_TRUE(reader.Open(good.data(), good.size()));
    uint32_t row[16];
    EXPECT_FALSE(reader.ReadRow(row, 0, IMAGE_FORMAT_INDEX8));
    EXPECT_FALSE(reader.ReadRow(row, 8, IMAGE_FORMAT_8888));
    EXPECT_FALSE(reader.ReadRow(row, -1, IMAGE_FORMAT_8888));
    // The last row still reads after three refused requests: a bad format or row number does no
    // lasting harm to an open reader.
    EXPECT_TRUE(reader.ReadRow(row, 7, IMAGE_FORMAT_8888));
}

TEST(BmpReader, EightBitPaletteAndRows)
{
    const int w = 5, h = 3;   // rows padded to 8 bytes
    // The indices are given top row first for both file orders, and row 0 of the reader is the top
    // row in both.
    std::vector<uint8_t> idx = {0, 1, 2, 3, 4, 4, 3, 2, 1, 0, 1, 1, 2, 2, 3};
    std::vector<uint32_t> pal = {0x00FFFFFF, 0x00000000, 0x00102030, 0x00FF0000, 0x000000FF};
    for (bool top_down : {false, true}) {
        auto file = bmp_encode_8(w, h, idx, pal, top_down);
        BmpReader reader;
        ASSERT_TRUE(reader.Open(file.data(), file.size())) << reader.Error();
        EXPECT_EQ(reader.Width(), 5);
        EXPECT_EQ(reader.Height(), 3);
        uint8_t raw[5];
        uint32_t argb[5];
        for (int r = 0; r < h; ++r) {
            // The index layout hands out the stored bytes, without the padding and without the
            // changes made to black entries below.
            ASSERT_TRUE(reader.ReadRow(raw, r, IMAGE_FORMAT_INDEX8));
            EXPECT_EQ(0, std::memcmp(raw, &idx[static_cast<size_t>(r) * w], w)) << r;
        }
        ASSERT_TRUE(reader.ReadRow(argb, 0, IMAGE_FORMAT_8888));
        EXPECT_EQ(argb[0], 0xFF000000u);   // index 0 is black whatever its entry says
        EXPECT_EQ(argb[1], 0xFF010101u);   // other black entries are lifted to (1, 1, 1)
        EXPECT_EQ(argb[2], 0xFF102030u);
        EXPECT_EQ(argb[3], 0xFFFF0000u);
        EXPECT_EQ(argb[4], 0xFF0000FFu);
        uint16_t p1555[5];
        ASSERT_TRUE(reader.ReadRow(p1555, 0, IMAGE_FORMAT_1555));
        EXPECT_EQ(p1555[0], 0u);                   // transparent
        // Red 0xFF becomes 31 in the five bits above green and blue, with the alpha bit set.
        EXPECT_EQ(p1555[3], 0x8000u | 31u << 10);  // red
    }
}

TEST(BmpReader, PixelsStartAfterAFullPaletteWhateverTheHeaderSays)
{
    auto file = bmp_encode_8(4, 1, {7, 7, 7, 7}, {0, 0, 0, 0, 0, 0, 0, 0x00ABCDEF});
    file[10] = 54 + 64;   // a data offset that claims a 16-entry palette
    BmpReader reader;
    // The pixels are taken from 54 + 256 * 4 = 1078 on, so the changed offset field neither stops
    // the file from opening nor moves the row.
    ASSERT_TRUE(reader.Open(file.data(), file.size()));
    uint8_t raw[4];
    ASSERT_TRUE(reader.ReadRow(raw, 0, IMAGE_FORMAT_INDEX8));
    EXPECT_EQ(raw[0], 7);
}

TEST(BmpReader, TwentyFourBitMatchesThePicture)
{
    const ImagePixels pic = test_picture(7, 4);   // 21 bytes a row, padded to 24
    for (bool top_down : {false, true}) {
        auto file = bmp_encode_24(pic, top_down);
        BmpReader reader;
        ASSERT_TRUE(reader.Open(file.data(), file.size()));
        for (int r = 0; r < 4; ++r) {
            uint32_t row[7];
            ASSERT_TRUE(reader.ReadRow(row, r, IMAGE_FORMAT_8888));
            for (int x = 0; x < 7; ++x)
                EXPECT_EQ(row[x], pic.at(x, r) | 0xFF000000u) << r << "," << x;
            uint16_t rgb[7];
            ASSERT_TRUE(reader.ReadRow(rgb, r, IMAGE_FORMAT_565));
            // The last pixel of the row ends at byte 21, right before the three padding bytes, so
            // a wrong row step would show here.
            const uint32_t p = pic.at(6, r);
            // Each channel is cut, not rounded: the top five bits of red, six of green and five of
            // blue.
            EXPECT_EQ(rgb[6], ((p >> 19) & 31) << 11 | ((p >> 10) & 63) << 5 | ((p >> 3) & 31));
        }
        uint32_t row[7];
        // With four rows, 4 is the first number outside the picture. The next request fails for
        // its layout, which is not one the reader knows.
        EXPECT_FALSE(reader.ReadRow(row, 4, IMAGE_FORMAT_8888));
        EXPECT_FALSE(reader.ReadRow(row, 0, 4444));
    }
}

TEST(BmpReader, RefusedFiles)
{
    const auto good = bmp_encode_24(test_picture(8, 8));
    // Copies the good file and overwrites bytes from one offset on, so that each case differs from
    // a readable file in a single respect.
    auto with = [&](size_t at, std::vector<uint8_t> bytes) {
        auto f = good;
        for (size_t i = 0; i < bytes.size(); ++i)
            f[at + i] = bytes[i];
        return f;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
    };
    auto cut = good;
    cut.resize(good.size() - 1);
    auto eight = bmp_encode_8(4, 4, std::vector<uint8_t>(16, 1), {});
    // A full palette ends at 54 + 1024 = 1078, so at 600 bytes the file stops inside it.
    auto no_palette = eight;
    no_palette.resize(600);
    // Multi-byte fields are low byte first: the width F8 FF FF FF is -8, and the height 00 00 00
    // 80 is the lowest 32-bit number, which has no positive counterpart. With no columns a row
    // takes no bytes, so a check of the file size alone would accept any height.
    const Case cases[] = {
        {"empty", {}},
        {"short headers", std::vector<uint8_t>(good.begin(), good.begin() + 53)},
        {"not BM", with(0, {'B', 'A'})},
        {"4-bit", with(28, {4, 0})},
        {"run-length", with(30, {1})},
        {"two planes", with(26, {2, 0})},
        {"negative width", with(18, {0xF8, 0xFF, 0xFF, 0xFF})},
        {"no columns, very tall", with(18, {0, 0, 0, 0, 0, 1, 0, 0x18})},
        {"wider than the row buffers", with(18, {0x01, 0x04, 0, 0})},
        {"taller than the file", with(22, {0, 0, 1, 0})},
        {"impossible height", with(22, {0, 0, 0, 0x80})},
        {"last row cut short", cut},
        {"palette cut short", no_palette},
    };
    for (const Case& c : cases) {
        BmpReader reader;
        EXPECT_FALSE(reader.Open(c.file.empty() ? nullptr : c.file.data(), c.file.size())) << c.what;
        EXPECT_STRNE(reader.Error(), "") << c.what;
        uint32_t row[8];
        EXPECT_FALSE(reader.ReadRow(row, 0, IMAGE_FORMAT_8888)) << c.what;
    }
}

TEST(ImageReader, PackAndConvertTables)
{
    // 5-bit channels are widened by repeating their top bits.
    ImageReader r;
    const uint8_t v[2] = {0x21, 0x84};   // 0x8421: red 1, green 1, blue 1, alpha bit set
    uint8_t out[4];
    // A channel of 1 becomes 1 << 3 | 1 >> 2 = 8, while 31 becomes 255, so full brightness stays
    // full. The set alpha bit gives 255. A depth of 12, further down, has no conversion and fails.
    ASSERT_TRUE(r.ConvertRow(v, out, 15, 1));
    EXPECT_EQ(out[0], 8);
    EXPECT_EQ(out[1], 8);
    EXPECT_EQ(out[2], 8);
    EXPECT_EQ(out[3], 255);
    EXPECT_FALSE(r.ConvertRow(v, out, 12, 1));
    const uint8_t white[4] = {255, 255, 255, 255};
    uint8_t packed[4];
    // 255 cut to 5, 6 and 5 bits fills all 16 bits. Layout 0, tried last, has no packed form.
    ASSERT_TRUE(ImageReader::PackRow(IMAGE_FORMAT_565, white, packed, 1));
    EXPECT_EQ(read16(packed), 0xFFFF);
    EXPECT_FALSE(ImageReader::PackRow(0, white, packed, 1));
}

#include "tests/support/testenv.h"

TEST(ImageReader, DemoPicturesReadWhole)
{
    struct Picture {
        const char* name;
        int width, height;
    } pictures[] = {
        {"icons0.tga", 256, 256}, {"icons1.tga", 256, 256}, {"icons2.tga", 256, 256},
        {"icons3.tga", 256, 256}, {"mask01.tga", 128, 128}, {"trail.tga", 64, 16},
        {"flare4.bmp", 64, 64},   {"fphudmap.bmp", 128, 128}, {"caret.bmp", 252, 57},
        {"m310ico.tga", 128, 64}, {"sabreico.tga", 128, 64}, {"wristlaserico.tga", 128, 64},
        {"grenadeico.tga", 48, 48}, {"jetpackico.tga", 48, 48}, {"backpackico.tga", 48, 48},
    };
    for (const Picture& p : pictures) {
        std::string bytes;
        ASSERT_TRUE(testenv::read_file(testenv::data_dir() + "/res/reslib3/" + p.name, bytes)) << p.name;
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
        std::vector<uint32_t> row(static_cast<size_t>(p.width));
        // The extension decides which of the two readers opens the file; the other one stays
        // unopened.
        const bool tga = std::strstr(p.name, ".tga") != nullptr;
        TgaReader t;
        BmpReader b;
        ASSERT_TRUE(tga ? t.Open(data, bytes.size()) : b.Open(data, bytes.size())) << p.name;
        EXPECT_EQ(tga ? t.Width() : b.Width(), p.width) << p.name;
        EXPECT_EQ(tga ? t.Height() : b.Height(), p.height) << p.name;
        // Reading from the last row up makes the reader find rows out of file order. BMP rows are
        // asked for in 1555, which takes half of the 32-bit row buffer.
        for (int r = p.height - 1; r >= 0; --r)
            ASSERT_TRUE(tga ? t.ReadRow(row.data(), r, IMAGE_FORMAT_8888) : b.ReadRow(row.data(), r, IMAGE_FORMAT_1555))
                << p.name << " row " << r;
    }
    // The sheets' first cell has its ring where the sheet says.
    std::string bytes;
    ASSERT_TRUE(testenv::read_file(testenv::data_dir() + "/res/reslib3/icons2.tga", bytes));
    TgaReader t;
    ASSERT_TRUE(t.Open(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    uint32_t row[256];
    // Row 16 crosses the middle of the ring: its centre is at x 16, and 16 - 11 = 5 is the edge
    // pixel checked below.
    ASSERT_TRUE(t.ReadRow(row, 16, IMAGE_FORMAT_8888));
    EXPECT_EQ(row[5] >> 24, 0xFFu);   // the ring's left edge, 11 pixels left of the centre
    EXPECT_EQ(row[0], 0u);            // clear around it
}

TEST(ImageReader, DamagedFilesNeverReadOutsideTheirBytes)
{
    // Valid small files with bytes changed at random and ends cut off; each
    // copy sits in a buffer of exactly its size, so that any read past the
    // end is caught by the address sanitizer.
    const ImagePixels pic = test_picture(9, 6);
    TgaWriteOptions rle, table, grey, sixteen;
    rle.run_length = true;
    table.run_length = table.footer = table.scan_line_table = true;
    grey.depth = 8;
    sixteen.depth = 16;
    // The order matters: the first five seeds are TGA files and the last two BMP, and the loop
    // picks the reader by that position.
    const std::vector<std::vector<uint8_t>> seeds = {
        tga_encode(pic), tga_encode(pic, rle), tga_encode(pic, table), tga_encode(pic, grey),
        tga_encode(pic, sixteen), bmp_encode_24(pic), bmp_encode_8(9, 6, std::vector<uint8_t>(54, 3), {0, 0xFF})};
    // A fixed start value gives the same damage in each run, so a failure can be repeated.
    uint32_t state = 12345;
    auto next = [&state](uint32_t n) {
        state = state * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short periods, so the lowest eight are
        // dropped. n must not be 0; the callers pass constants or the size of a file that is not
        // empty.
        return (state >> 8) % n;
    };
    int opened = 0;
    for (size_t s = 0; s < seeds.size(); ++s) {
        for (int round = 0; round < 1500; ++round) {
            std::vector<uint8_t> f = seeds[s];
            const int changes = 1 + static_cast<int>(next(4));
            for (int c = 0; c < changes; ++c) {
                // Mostly the headers, sometimes anywhere.
                const size_t at = next(3) ? next(static_cast<uint32_t>(std::min<size_t>(f.size(), 64))) : next(static_cast<uint32_t>(f.size()));
                f[at] = static_cast<uint8_t>(next(4) == 0 ? 0xFF : next(256));
            }
            if (next(4) == 0)
                f.resize(next(static_cast<uint32_t>(f.size())));
            // A shortened vector keeps its old memory, where a read past the end could go
            // unnoticed, hence the separate buffer. An empty file gets one byte so that there is
            // something to point at.
            auto exact = std::make_unique<uint8_t[]>(f.size() + (f.empty() ? 1 : 0));
            std::memcpy(exact.get(), f.data(), f.size());
            const bool tga = s < 5;
            TgaReader t;
            BmpReader b;
            if (!(tga ? t.Open(exact.get(), f.size()) : b.Open(exact.get(), f.size())))
                continue;
            ++opened;
            const int w = tga ? t.Width() : b.Width(), h = tga ? t.Height() : b.Height();
            // The row buffer is sized from the width the damaged header claims, so an accepted
            // width has to be within the limit.
            ASSERT_LE(w, IMAGE_MAX_WIDTH);
            std::vector<uint32_t> row(static_cast<size_t>(w) + 1);
            // At most the last 64 rows are read, because a damaged header can claim a great many.
            // The results are ignored: a row may fail, but it must not read or write out of
            // bounds.
            for (int r = h - 1; r >= 0 && r >= h - 64; --r)
                for (int format : {IMAGE_FORMAT_8888, IMAGE_FORMAT_1555, IMAGE_FORMAT_INDEX8})
                    tga ? t.ReadRow(row.data(), r, format) : b.ReadRow(row.data(), r, format);
        }
    }
    // Of the 7 * 1500 = 10,500 damaged files more than 1000 must open; otherwise the loop would
    // test little beyond Open.
    EXPECT_GT(opened, 1000);   // the damage left many files readable enough to try their rows
}
