// The right bottom display as the player sees it: instant action under an X
// server at 800 x 600, the command ship's forward view (F1), then the right
// display key (V) eight times. The first press makes the display the active
// one on its video link page; each further press steps the page: stores,
// power, crew, support craft, ACM, radar target mask, then past the last
// page to the system board, which shows from the frame after the reset.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/design_pixels.h"
#include "tests/support/flight_script.h"
#include "tests/support/png_picture.h"
#include "tests/support/testenv.h"

namespace {

using testenv::Picture;
using testenv::read_png;

int pixels_of(const Picture& p, uint32_t rgb, int left, int top, int right, int bottom, int tolerance = 8)
{
    return testenv::design_pixels_of(p, rgb, left, top, right, bottom, tolerance);
}

// Pixels of one colour in a rectangle of screen pixels.
int screen_pixels_of(const Picture& p, uint32_t rgb, int left, int top, int right, int bottom, int tolerance = 8)
{
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) n += testenv::colour_near(p.at(uint32_t(x), uint32_t(y)), rgb, tolerance);
    return n;
}

TEST(RightDisplayProgram, TheKeyMakesTheDisplayActiveAndStepsItsPages)
{
#ifdef NDEBUG
    GTEST_SKIP() << "only a debug build of the game reads the key script";
#endif
    if (!testenv::file_exists("/usr/bin/xvfb-run") || !testenv::file_exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    testenv::TempDir dir("TalvornRightDisplay");
    ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), dir.path()));
    const std::string steps =
        "key F1\n"
        "for n in 0 1 2 3 4 5 6 7; do\n"
        "  key v\n"
        "  shot $(printf %03d $n)\n"
        "done\n";
    // Invulnerable (-i): the demo's fighters hit the ship, and a hit on
    // compartment 12 would blank the crew and support pages.
    const testenv::ProcessResult r = testenv::run_flight_screen(steps, dir.path(), " -i");
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::vector<Picture> shots;
    for (int i = 0; i <= 7; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "SHOTS/PHOTO%03d.PNG", i);
        Picture p;
        ASSERT_TRUE(read_png(dir / name, p)) << name << r.err;
        shots.push_back(p);
    }
    // The display's inner rectangle in design units; palette colours as the
    // screen shows them.
    constexpr int L = 444, T = 346, R = 635, B = 475;
    const uint32_t white = 0xFCFCFCu, grey = 0xA8A8A8u, dark = 0x545454u, yellow = 0xFCFC00u, green = 0x00A800u,
                   red = 0xA80000u, lit = 0x405890u, unlit = 0x440000u, icon = 0x7F0000u, absent = 0x3F3F3Fu;
    // The right display is the active one: its frame bright.
    const uint32_t bright = 0xFFA92Au;
    EXPECT_GT(pixels_of(shots[0], bright, 440, 340, 639, 479, 16), 300) << "the right display's frame is bright";

    // Mode 3, power: the header, the names and numbers in the small font,
    // the full bars' green tops.
    EXPECT_GT(pixels_of(shots[2], 0x25F010u, L, T + 14, R, B, 16), 60) << "the bars";
    EXPECT_LT(pixels_of(shots[1], 0x25F010u, L, T + 14, R, B, 16), 10) << "none on the stores page";
    // Mode 4, crew: nine officers on station, the posts in white, the word
    // in yellow.
    EXPECT_GT(pixels_of(shots[3], yellow, L, T, R, B), 9 * 150) << "ON STATION nine times";
    EXPECT_GT(pixels_of(shots[3], white, L, T, R, B), 9 * 100) << "the nine posts";
    // Mode 5, support craft: the red title, the green rows.
    EXPECT_GT(pixels_of(shots[4], red, L, T, R, T + 14), 200) << "FC-1 (DEMO FIGHTER)";
    EXPECT_GT(pixels_of(shots[4], green, L, T + 30, R, B), 1000) << "charge, damage, mission, pilots";
    // Mode 6, ACM: grey labels, the three empty times in dark grey.
    EXPECT_GT(pixels_of(shots[5], grey, L, T, R, B), 1500) << "the labels";
    EXPECT_GT(pixels_of(shots[5], dark, L, T, R, B), 100) << "---:--:--";
    // Mode 7: the ten mask rows lit.
    EXPECT_GT(pixels_of(shots[6], lit, L, T, R, B), 2000) << "ten lit rows";
    EXPECT_LT(pixels_of(shots[6], unlit, L, T, R, B, 4), 20) << "no dark row";
    // Past the last page: one frame of background, then the system board
    // (the shot comes a second later).
    // At 800 x 600 the icons are 30 x 25 pixels, 32 and 27 apart from
    // (580, 461): each of the 22 shows its symbol.
    const Picture& board = shots[7];
    const int rows[4] = {6, 6, 5, 5};
    int shown = 0;
    for (int row = 0; row < 4; ++row)
        for (int k = 0; k < rows[row]; ++k) {
            const int x = 580 + 32 * k, y = 461 + 27 * row;
            shown += screen_pixels_of(board, icon, x, y, x + 30, y + 25) +
                         screen_pixels_of(board, absent, x, y, x + 30, y + 25) >
                     8;
        }
    EXPECT_EQ(shown, 22) << "the 22 icons at their cells";
    EXPECT_GT(screen_pixels_of(board, icon, 554, 432, 794, 594), 22 * 20);
}

}  // namespace
