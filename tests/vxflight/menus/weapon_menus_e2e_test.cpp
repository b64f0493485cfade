// The mine menu as the player meets it in instant action under an X server
// (800 x 600): Mine Control opens the mine cells on the system strip, a
// mine cell asks "Launch Mine?" and Confirm lays the mine behind the ship,
// which the debug log reports; the menu is gone from the next picture.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/flight_script.h"
#include "tests/support/png_picture.h"
#include "tests/support/testenv.h"

namespace {

using testenv::Picture;
using testenv::read_png;
using testenv::menu_frame_pixels;

// The log lines reporting a mine made ("... Crab Mine created").
int mines_made(const std::string& log)
{
    int n = 0;
    for (size_t at = 0; (at = log.find(" Mine created\n", at)) != std::string::npos; ++at) ++n;
    return n;
}

TEST(WeaponMenusProgram, AMineCellAsksThenConfirmLaysTheMine)
{
#ifdef NDEBUG
    GTEST_SKIP() << "only a debug build of the game reads the key script";
#endif
    if (!testenv::file_exists("/usr/bin/xvfb-run") || !testenv::file_exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    testenv::TempDir dir("TalvornMineMenu");
    ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), dir.path()));
    // Mine Control (design 28, 280), the first mine cell (65, 281); the menu
    // opens at the cell, 64 pixels up, Confirm's row centre lies at y 336.
    const std::string steps =
        testenv::cockpit_click_functions() +
        "key F1\n"
        "click 35 350; away\n"
        "click 82 352\n"
        "shot 000\n"
        "click 110 336; away\n"
        "shot 001\n";
    const testenv::ProcessResult r = testenv::run_flight_screen(steps, dir.path());
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.err;

    Picture asking, laid;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO000.PNG", asking)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO001.PNG", laid)) << r.err;
    EXPECT_GT(menu_frame_pixels(asking, 80, 288, 200, 422), 100) << "Launch Mine? beside the cell";
    EXPECT_LT(menu_frame_pixels(laid, 80, 288, 200, 422), 20) << "Confirm closed it";
    std::string log;
    ASSERT_TRUE(testenv::read_file(dir / "zkdebug.log", log));
    EXPECT_EQ(mines_made(log), 1) << "one mine behind the ship";
}

}  // namespace
