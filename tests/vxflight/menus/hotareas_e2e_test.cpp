// The cockpit hot areas as the player meets them in instant action under an
// X server (800 x 600): a click on the top strip opens the Commlink menu in
// the middle of the screen and the world stands still under it (the
// screenshot key leaves menus open; the message box in the top strip goes on
// showing messages); a click outside closes it and the world moves on.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/flight_script.h"
#include "tests/support/png_picture.h"
#include "tests/support/testenv.h"

namespace {

using testenv::Picture;
using testenv::read_png;

using testenv::differing_in;


// The box around the pixels that differ, for the failure messages.
std::string differing_box(const Picture& a, const Picture& b, uint32_t left, uint32_t top, uint32_t right,
                          uint32_t bottom)
{
    uint32_t x0 = right + 1, y0 = bottom + 1, x1 = 0, y1 = 0;
    for (uint32_t y = top; y <= bottom && y < a.height && y < b.height; ++y)
        for (uint32_t x = left; x <= right && x < a.width && x < b.width; ++x)
            if (a.at(x, y) != b.at(x, y)) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    if (x0 > x1) return "none";
    return "(" + std::to_string(x0) + ", " + std::to_string(y0) + ")-(" + std::to_string(x1) + ", " + std::to_string(y1) + ")";
}

TEST(HotAreasProgram, TheCommlinkStripOpensItsMenuAndTheWorldStandsStill)
{
#ifdef NDEBUG
    GTEST_SKIP() << "only a debug build of the game reads the key script";
#endif
    if (!testenv::file_exists("/usr/bin/xvfb-run") || !testenv::file_exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    testenv::TempDir dir("TalvornHotAreas");
    ASSERT_TRUE(testenv::copy_tree(testenv::data_dir(), dir.path()));
    // F1: the forward cockpit view. The top strip is design row 5 (pixel 6); the click outside lands in the
    // view beside the menu.
    const std::string steps =
        "xdotool key --window $w F1; sleep 0.5\n"
        "shot 000\n"
        "xdotool mousemove --window $w 400 6; sleep 0.3\n"
        "xdotool mousedown --window $w 1; sleep 0.2; xdotool mouseup --window $w 1; sleep 0.5\n"
        "xdotool mousemove --window $w 700 300; sleep 0.3\n"
        "shot 001\n"
        "sleep 1\n"
        "shot 002\n"
        "xdotool mousedown --window $w 1; sleep 0.2; xdotool mouseup --window $w 1; sleep 0.5\n"
        "shot 003\n"
        "sleep 1\n"
        "shot 004\n";
    const testenv::ProcessResult r = testenv::run_flight_screen(steps, dir.path());
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.err;

    Picture before, open1, open2, closed1, closed2;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO000.PNG", before)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO001.PNG", open1)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO002.PNG", open2)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO003.PNG", closed1)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO004.PNG", closed2)) << r.err;
    const int menu_shown = differing_in(before, open1, 340, 16, 460, 60);
    // The view between the top strip (the crew message box goes on showing
    // its messages) and the bottom displays: the few rows of the view left
    // below the displays hold animated effects at the screen's edge.
    const int frozen = differing_in(open1, open2, 0, 16, 799, 420);
    const int menu_left = differing_in(closed1, open1, 340, 16, 460, 60);
    const int moving = differing_in(closed1, closed2, 0, 16, 799, 420);
    EXPECT_GT(menu_shown, 500) << "the Commlink menu below the strip, centred";
    EXPECT_LT(frozen, 50) << "the world stands still under the menu; changed "
                          << differing_box(open1, open2, 0, 16, 799, 420);
    EXPECT_GT(menu_left, 500) << "the click outside closed it";
    EXPECT_GT(moving, frozen + 200) << "the world moves again";
}

}  // namespace
