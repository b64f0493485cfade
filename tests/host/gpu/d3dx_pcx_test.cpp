// PCX files made by a small encoder here: every supported layout decodes to
// its pixels, and cut, lying or unsupported headers are refused.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/gpu/d3dx_image.h"
#include "host/gpu/d3dx_pcx.h"

using namespace gpu;

namespace {

using Bytes = std::vector<uint8_t>;

struct PcxSpec {
    uint32_t width, height, bits, planes;
    bool rle = true;
};

// Bytes per plane line: the least even count holding the width.
uint32_t line_bytes(const PcxSpec& s) { return ((s.width * s.bits + 7) / 8 + 1) & ~1u; }

Bytes header(const PcxSpec& s)
{
    Bytes h(128, 0);
    h[0] = 0x0A, h[1] = 5, h[2] = s.rle ? 1 : 0, h[3] = uint8_t(s.bits);
    const uint16_t x1 = uint16_t(s.width - 1), y1 = uint16_t(s.height - 1);
    h[8] = uint8_t(x1), h[9] = uint8_t(x1 >> 8), h[10] = uint8_t(y1), h[11] = uint8_t(y1 >> 8);
    for (int c = 0; c < 16; ++c) h[16 + c * 3] = uint8_t(c * 16), h[17 + c * 3] = uint8_t(255 - c), h[18 + c * 3] = 7;
    h[65] = uint8_t(s.planes);
    const uint32_t lb = line_bytes(s);
    h[66] = uint8_t(lb), h[67] = uint8_t(lb >> 8);
    return h;
}

// Run-length codes one plane line as encoders do: runs of equal bytes, and any
// byte with both top bits set as a run of one.
void encode_line(const uint8_t* line, uint32_t n, bool rle, Bytes& out)
{
    for (uint32_t i = 0; i < n;) {
        uint32_t run = 1;
        while (rle && i + run < n && run < 63 && line[i + run] == line[i]) ++run;
        if (rle && (run > 1 || (line[i] & 0xC0) == 0xC0)) out.push_back(uint8_t(0xC0 | run));
        out.push_back(line[i]);
        i += run;
    }
}

// A file whose plane bytes come from `byte(x_byte, y, plane)`.
template <class F>
Bytes pcx(const PcxSpec& s, F byte, bool palette = false)
{
    Bytes f = header(s);
    const uint32_t lb = line_bytes(s);
    std::vector<uint8_t> line(lb);
    for (uint32_t y = 0; y < s.height; ++y)
        for (uint32_t p = 0; p < s.planes; ++p) {
            for (uint32_t x = 0; x < lb; ++x) line[x] = byte(x, y, p);
            encode_line(line.data(), lb, s.rle, f);
        }
    if (palette) {
        f.push_back(12);
        for (int c = 0; c < 256; ++c) f.push_back(uint8_t(c)), f.push_back(uint8_t(255 - c)), f.push_back(uint8_t(c / 2));
    }
    return f;
}

Color argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

PixelImage decode(const Bytes& f)
{
    PixelImage img;
    ImageInfo info;
    std::string err;
    EXPECT_TRUE(decode_image_from_memory(f.data(), f.size(), &img, &info, &err)) << err;
    EXPECT_EQ(info.file_format, imgfile::pcx);
    return img;
}

}  // namespace

TEST(PcxDecode, EveryLayoutGivesItsPixels)
{
    // 8-bit with the 256-colour palette, runs and literal high bytes.
    {
        const PcxSpec s{7, 3, 8, 1};
        auto index = [](uint32_t x, uint32_t y) { return uint8_t(x < 4 ? 200 : x * 30 + y); };
        Bytes f = pcx(s, [&](uint32_t x, uint32_t y, uint32_t) { return index(x, y); }, true);
        PixelImage img = decode(f);
        ASSERT_EQ(img.width, 7u);
        ASSERT_EQ(img.height, 3u);
        for (uint32_t y = 0; y < 3; ++y)
            for (uint32_t x = 0; x < 7; ++x) {
                const uint32_t c = index(x, y);
                EXPECT_EQ(img.pixels[y * 7 + x], argb(255, c, 255 - c, c / 2)) << x << "," << y;
            }
    }
    // 24-bit and 32-bit in planes, coded and plain.
    for (uint32_t planes : {3u, 4u})
        for (bool rle : {true, false}) {
            const PcxSpec s{5, 4, 8, planes, rle};
            auto v = [](uint32_t x, uint32_t y, uint32_t p) { return uint8_t(p * 60 + x * 10 + y); };
            PixelImage img = decode(pcx(s, v));
            ASSERT_EQ(img.width, 5u);
            for (uint32_t y = 0; y < 4; ++y)
                for (uint32_t x = 0; x < 5; ++x)
                    EXPECT_EQ(img.pixels[y * 5 + x], argb(planes == 4 ? v(x, y, 3) : 255, v(x, y, 0), v(x, y, 1), v(x, y, 2)))
                        << planes << " planes, rle " << rle << " at " << x << "," << y;
        }
    // 16 colours from the header palette: four 1-bit planes and one 4-bit plane.
    {
        const PcxSpec s{9, 2, 1, 4};
        // Pixel x of row y has colour (x + y) % 16: bit p of that in plane p.
        auto bits = [](uint32_t xb, uint32_t y, uint32_t p) {
            uint8_t b = 0;
            for (uint32_t i = 0; i < 8; ++i)
                if ((((xb * 8 + i) + y) % 16 >> p) & 1) b |= uint8_t(0x80 >> i);
            return b;
        };
        PixelImage img = decode(pcx(s, bits));
        for (uint32_t y = 0; y < 2; ++y)
            for (uint32_t x = 0; x < 9; ++x) {
                const uint32_t c = (x + y) % 16;
                EXPECT_EQ(img.pixels[y * 9 + x], argb(255, c * 16, 255 - c, 7)) << x << "," << y;
            }
        const PcxSpec s4{3, 1, 4, 1};
        PixelImage img4 = decode(pcx(s4, [](uint32_t xb, uint32_t, uint32_t) { return uint8_t(xb == 0 ? 0x2A : 0xF0); }));
        EXPECT_EQ(img4.pixels[0], argb(255, 2 * 16, 253, 7));
        EXPECT_EQ(img4.pixels[1], argb(255, 10 * 16, 245, 7));
        EXPECT_EQ(img4.pixels[2], argb(255, 15 * 16, 240, 7));
    }
    // Monochrome: black and white whatever the header palette says.
    {
        const PcxSpec s{4, 1, 1, 1};
        PixelImage img = decode(pcx(s, [](uint32_t, uint32_t, uint32_t) { return uint8_t(0xA0); }));
        EXPECT_EQ(img.pixels[0], argb(255, 255, 255, 255));
        EXPECT_EQ(img.pixels[1], argb(255, 0, 0, 0));
        EXPECT_EQ(img.pixels[2], argb(255, 255, 255, 255));
    }
}

TEST(PcxDecode, BrokenFilesAreRefused)
{
    const PcxSpec s{6, 5, 8, 3};
    const Bytes good = pcx(s, [](uint32_t x, uint32_t y, uint32_t p) { return uint8_t(x * y + p); });
    struct Case { const char* what; Bytes bytes; const char* message; };
    std::vector<Case> cases;
    cases.push_back({"header cut", Bytes(good.begin(), good.begin() + 100), nullptr});
    cases.push_back({"data cut", Bytes(good.begin(), good.end() - 3), "PCX data cut short"});
    {
        Bytes b = good;
        b[66] = 1, b[67] = 0;  // lines of 1 byte for 6 pixels
        cases.push_back({"short scan line", b, "PCX scan line shorter than the image width"});
    }
    {
        Bytes b = good;
        b[3] = 2;  // 2-bit planes
        cases.push_back({"unsupported layout", b, "PCX pixel layout not supported"});
    }
    {
        Bytes b = good;
        b[4] = 9;  // x0 past x1
        cases.push_back({"negative size", b, "PCX image has a negative size"});
    }
    {
        // 16384 x 16384 claims far more than a small file can code.
        Bytes b = good;
        b[8] = 0xFF, b[9] = 0x3F, b[10] = 0xFF, b[11] = 0x3F, b[66] = 0x00, b[67] = 0x40;
        cases.push_back({"size out of range", b, "PCX image size out of range"});
    }
    {
        Bytes b = good;
        b[8] = 0xFF, b[9] = 0x0F, b[10] = 0xFF, b[11] = 0x0F, b[66] = 0x00, b[67] = 0x10;
        cases.push_back({"more than the file can hold", b, "PCX data cut short"});
    }
    {
        const PcxSpec p{4, 2, 8, 1};
        Bytes b = pcx(p, [](uint32_t, uint32_t, uint32_t) { return uint8_t(1); }, true);
        b[b.size() - 769] = 0;
        cases.push_back({"palette marker missing", b, "PCX file has no 256-colour palette"});
        cases.push_back({"no palette at all", pcx(p, [](uint32_t, uint32_t, uint32_t) { return uint8_t(1); }),
                         "PCX file has no 256-colour palette"});
    }
    for (const Case& c : cases) {
        PixelImage img;
        std::string err;
        EXPECT_FALSE(decode_image_from_memory(c.bytes.data(), c.bytes.size(), &img, nullptr, &err)) << c.what;
        if (c.message) {
            EXPECT_EQ(err, c.message) << c.what;
        }
    }
}

TEST(PcxDecode, TgaWithTenByteIdentificationStaysTga)
{
    // A colour-mapped TGA whose identification field is 10 bytes long starts
    // with 0x0A like a PCX file; its second byte (0 or 1) keeps it a TGA.
    Bytes tga(18 + 10 + 3 + 1, 0);
    tga[0] = 10, tga[1] = 1, tga[2] = 1, tga[5] = 1, tga[7] = 24;
    tga[12] = 1, tga[14] = 1, tga[16] = 8;
    tga[28] = 0x30, tga[29] = 0x20, tga[30] = 0x10;  // palette entry 0: B G R
    tga[31] = 0;
    EXPECT_FALSE(is_pcx(tga.data(), tga.size()));
}
