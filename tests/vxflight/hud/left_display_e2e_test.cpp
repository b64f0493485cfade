// The left bottom display as the player sees it: instant action under an X
// server at 800 x 600, the command ship's forward view (F1), then the left
// display key (N) four times. The first press makes the display the active
// one on its region map ("R 0" in palette 111, the zoom "x1" in white), each
// further press steps it: the waypoint page without a route or waypoints
// (the two red lines), the location page (in the HUD colour), the probe
// link page (in white).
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

TEST(LeftDisplayProgram, TheKeyMakesTheDisplayActiveAndStepsItsPages)
{
#ifdef NDEBUG
    GTEST_SKIP() << "only a debug build of the game reads the key script";
#endif
    if (!testenv::file_exists("/usr/bin/xvfb-run") || !testenv::file_exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    testenv::TempDir dir("TalvornLeftDisplay");
    ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), dir.path()));
    const std::string steps =
        "key F1\n"
        "for n in 0 1 2 3; do\n"
        "  key n\n"
        "  shot $(printf %03d $n)\n"
        "done\n";
    const testenv::ProcessResult r = testenv::run_flight_screen(steps, dir.path());
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::vector<Picture> shots;
    for (int i = 0; i <= 3; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "SHOTS/PHOTO%03d.PNG", i);
        Picture p;
        ASSERT_TRUE(read_png(dir / name, p)) << name << r.err;
        shots.push_back(p);
    }
    // The display's inner rectangle in design units.
    constexpr int L = 4, T = 346, R = 195, B = 475;
    const uint32_t grey = 0x405890u, white = 0xFCFCFCu, red = 0xA80000u, hud = 0x54FC54u;
    // The left display is the active one: its frame bright, the centre's dim.
    const uint32_t bright = 0xFFA92Au, dim = 0xA06A1Au;
    EXPECT_GT(pixels_of(shots[0], bright, 0, 340, 196, 479, 16), 300) << "the left display's frame is bright";
    EXPECT_GT(pixels_of(shots[0], dim, 200, 340, 440, 479, 16), 300) << "the centre display's frame is dim";
    // The region map in space: "R 0" top left, "C 0" top right, "x1" bottom left.
    EXPECT_GT(pixels_of(shots[0], grey, L, T + 8, L + 30, T + 22), 10) << "R 0";
    EXPECT_GT(pixels_of(shots[0], grey, R - 30, T + 8, R, T + 22), 10) << "C 0";
    EXPECT_GT(pixels_of(shots[0], white, L, B - 14, L + 20, B), 10) << "x1";
    // The waypoints: no route and no waypoint set, two lines in red.
    EXPECT_GT(pixels_of(shots[1], red, L, T, R, B), 300) << "the two no-waypoint lines";
    EXPECT_LT(pixels_of(shots[0], red, L, T, R, B), 20);
    // The location page in the HUD colour, the probe page in white.
    EXPECT_GT(pixels_of(shots[2], hud, L, T, R, B), 800) << "the location page";
    EXPECT_LT(pixels_of(shots[2], red, L, T, R, B), 20);
    EXPECT_GT(pixels_of(shots[3], white, L, T, R, B), 800) << "the probe page";
    EXPECT_LT(pixels_of(shots[3], hud, L, T, R, B), 100);
}

}  // namespace
