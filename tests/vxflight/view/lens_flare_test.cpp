// The lens flare chain's layout: the size and glare from the sun's offset,
// the rows' centres along the line through the view's centre, their blend
// values and shaded colours.
#include <gtest/gtest.h>

#include "vxflight/view/horizon.h"

namespace {

const FlareSpot* row(const FlareSpot* spots, int n, int step)
{
    for (int i = 0; i < n; ++i)
        if (spots[i].step == step) return &spots[i];
    return nullptr;
}

TEST(LensFlareLayout, SizeGlareAndRowsOfTheEdgeCases)
{
    struct Case {
        const char* what;
        vec3d v;
        int hw;
        int glare;
        int step, x, y, blend;
    } cases[] = {
        // Sun at the centre: size 128, full glare, every row on the centre;
        // row 12 (offset -128) clamps to 1.
        {"centre", {0.0, 0.0, 1.0}, 320, 255, 12, 320, 240, 1},
        {"centre, row 18", {0.0, 0.0, 1.0}, 320, 255, 18, 320, 240, 128},
        // hw 400, 100 pixels right: size 232, glare 16, row 12 at a = 104 on the sun.
        {"100 px", {0.25, 0.0, 1.0}, 400, 16, 12, 420, 240, 104},
        {"100 px, far side", {0.25, 0.0, 1.0}, 400, 16, -13, 320 + 100 * -13 / 12, 240, 234},
        // Up is screen up: y goes the other way.
        {"above", {0.0, 0.25, 1.0}, 400, 16, 18, 320, 240 - 150, 232},
        // size 2 (hw 10, 310 pixels): a = 2 is drawn as 3, additively.
        {"a = 2", {31.0, 0.0, 1.0}, 10, 0, 17, 320 + 310 * 17 / 12, 240, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlareSpot spots[LENS_FLARE_ROWS];
        int glare = -1;
        const int n = lens_flare_layout(&c.v, 320, 240, c.hw, c.hw, c.hw, spots, &glare);
        EXPECT_EQ(n, 14) << "the fourteen rows with a radius";
        EXPECT_EQ(glare, c.glare);
        const FlareSpot* s = row(spots, n, c.step);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->x, c.x);
        EXPECT_EQ(s->y, c.y);
        EXPECT_EQ(s->blend, c.blend);
        EXPECT_EQ(int(s->colour >> 24), c.blend);
    }
}

TEST(LensFlareLayout, RowsTendToWhiteWithTheirBrightnessAndPickTheirPicture)
{
    const vec3d centre{0.0, 0.0, 1.0};
    FlareSpot spots[LENS_FLARE_ROWS];
    int glare = 0;
    const int n = lens_flare_layout(&centre, 100, 100, 320, 320, 320, spots, &glare);
    // Row 18: palette 1 (0, 0, 168) at a = 128, h = 64.
    const FlareSpot* blue = row(spots, n, 18);
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(blue->colour, 0x8020205Fu);
    EXPECT_FALSE(blue->wide);
    EXPECT_EQ(blue->radius, 16);
    // The two rows with a radius B draw "flare4.bmp" at it, with offset B.
    const FlareSpot* wide = row(spots, n, -13);
    ASSERT_NE(wide, nullptr);
    EXPECT_TRUE(wide->wide);
    EXPECT_EQ(wide->radius, 160);
    EXPECT_EQ(wide->blend, 130);
    // Row -3 keeps "flare3.bmp" though its offset B is set.
    const FlareSpot* black = row(spots, n, -3);
    ASSERT_NE(black, nullptr);
    EXPECT_FALSE(black->wide);
    EXPECT_EQ(black->blend, 128);
    // Palette 0 (black) still lightens towards white: (64 x 256 x 128) >> 16.
    EXPECT_EQ(black->colour & 0xFFFFFFu, 0x202020u);
}

TEST(LensFlareLayout, NothingBehindTheEyeOrWhenTheSizeRunsOut)
{
    FlareSpot spots[LENS_FLARE_ROWS];
    int glare = 7;
    const vec3d behind{0.0, 0.0, -1.0};
    EXPECT_EQ(lens_flare_layout(&behind, 320, 240, 320, 320, 320, spots, &glare), 0);
    EXPECT_EQ(glare, 0);
    // 2,000 pixels off with hw 10: size 640 / 2010 = 0.
    const vec3d far_off{200.0, 0.0, 1.0};
    EXPECT_EQ(lens_flare_layout(&far_off, 320, 240, 10, 10, 10, spots, &glare), 0);
}

}  // namespace
