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
using testenv::differing;
using testenv::differing_box;

TEST(HotAreasProgram, TheCommlinkStripOpensItsMenuAndTheWorldStandsStill)
{
#ifdef NDEBUG
    GTEST_SKIP() << "only a debug build of the game reads the key script";
#endif
    if (!testenv::file_exists("/usr/bin/xvfb-run") || !testenv::file_exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    testenv::TempDir dir("TalvornHotAreas");
    ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), dir.path()));
    // F1: the forward cockpit view. The top strip is design row 5 (pixel 6); the click outside lands in the
    // view beside the menu. The pictures a second apart show the world still under the menu and moving
    // again once it is closed.
    const std::string steps =
        testenv::cockpit_click_functions() +
        "key F1\n"
        "shot 000\n"
        "click 400 6\n"
        "xdotool mousemove --window $w 700 300\n"
        "shot 001\n"
        "sleep 1\n"
        "shot 002\n"
        "click 700 300\n"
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
    const int menu_shown = differing(before, open1, 340, 16, 460, 60);
    // The view between the top strip (the crew message box goes on showing
    // its messages) and the bottom displays: the few rows of the view left
    // below the displays hold animated effects at the screen's edge.
    const int frozen = differing(open1, open2, 0, 16, 799, 420);
    const int menu_left = differing(closed1, open1, 340, 16, 460, 60);
    const int moving = differing(closed1, closed2, 0, 16, 799, 420);
    EXPECT_GT(menu_shown, 500) << "the Commlink menu below the strip, centred";
    EXPECT_LT(frozen, 50) << "the world stands still under the menu; changed "
                          << differing_box(open1, open2, 0, 16, 799, 420);
    EXPECT_GT(menu_left, 500) << "the click outside closed it";
    EXPECT_GT(moving, frozen + 200) << "the world moves again";
}

}  // namespace
