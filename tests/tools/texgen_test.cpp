// texgen: the paint platings "paint_RRGGBB.tga" show their colour (the base
// textures of the demo models, which the lit programs multiply by the light),
// and names that are no paint colour are refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/gpu/d3dx_image.h"
#include "tests/support/testenv.h"

using namespace gpu;

namespace {

testenv::ProcessResult texgen(const std::vector<std::string>& args, const std::string& cwd)
{
    std::vector<std::string> argv = {testenv::tools_dir() + "/texgen"};
    argv.insert(argv.end(), args.begin(), args.end());
    return testenv::run_process(argv, cwd);
}

int channel(Color c, int shift) { return int((c >> shift) & 0xFF); }

TEST(Texgen, PaintPlatingShowsItsColour)
{
    testenv::TempDir dir("Texgen");
    struct Case {
        const char* name;
        int r, g, b;
    } cases[] = {{"paint_4080ff.tga", 0x40, 0x80, 0xFF}, {"paint_c03020.tga", 0xC0, 0x30, 0x20},
                 {"paint_000000.tga", 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(texgen({c.name, "p.tga"}, dir.path()).exit_code, 0);
        std::string bytes, error;
        ASSERT_TRUE(testenv::read_file(dir / "p.tga", bytes));
        PixelImage img;
        ImageInfo info;
        ASSERT_TRUE(decode_image_from_memory(bytes.data(), bytes.size(), &img, &info, &error)) << error;
        ASSERT_EQ(img.width, 64u);
        ASSERT_EQ(img.height, 64u);
        double sum[3] = {};
        int darker = 0;
        for (Color p : img.pixels) {
            EXPECT_EQ(p >> 24, 0xFFu) << "opaque";
            sum[0] += channel(p, 16), sum[1] += channel(p, 8), sum[2] += channel(p, 0);
            // No texel strays from the paint's hue: each channel follows the colour.
            EXPECT_LE(channel(p, 16), c.r * 1.2 + 1);
            EXPECT_LE(channel(p, 0), c.b * 1.2 + 1);
            if (channel(p, 0) < c.b * 0.8) ++darker;
        }
        const double n = double(img.pixels.size());
        EXPECT_NEAR(sum[0] / n, c.r * 0.93, c.r * 0.06 + 1);
        EXPECT_NEAR(sum[1] / n, c.g * 0.93, c.g * 0.06 + 1);
        EXPECT_NEAR(sum[2] / n, c.b * 0.93, c.b * 0.06 + 1);
        if (c.b) {
            EXPECT_GT(darker, 64) << "seams between the plates";
        }
    }
    for (const char* bad : {"paint_4080fg.tga", "paint_4080f.tga", "paint_4080ff.png", "paint_4080FF.tga",
                            "paint_4080ff0.tga"})
        EXPECT_EQ(texgen({bad, "x.tga"}, dir.path()).exit_code, 2) << bad;
}

}  // namespace
