// The target menus as the player meets them in instant action under an X
// server (800 x 600, the cheat option on), front cockpit view: FC-1 launched
// from its menu, FC-1's Orders, Fly To opens the targets in the region;
// Support Units lists the command craft and FC-1; choosing the command craft
// closes the menus and sends FC-1 toward it (the order in the debug log).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/flight_script.h"
#include "tests/support/png_picture.h"
#include "tests/support/testenv.h"

namespace {

using testenv::Picture;
using testenv::read_png;

using testenv::menu_frame_pixels;

TEST(TargetMenusProgram, FlyToSupportUnitsSendsTheFighterToTheShip)
{
#ifdef NDEBUG
    GTEST_SKIP() << "only a debug build of the game reads the key script";
#endif
    if (!testenv::file_exists("/usr/bin/xvfb-run") || !testenv::file_exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    testenv::TempDir dir("TalvornTargetMenus");
    ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), dir.path()));
    // Fighter Control, the FC-1 cell, Launch, the patrol loadout; once FC-1
    // is out, FC-1, Orders, Fly To, Support Units and the command craft's
    // row. Each click is held until a frame has taken it.
    const std::string steps =
        testenv::cockpit_click_functions() +
        "key F1\n"
        "launch_fc1\n"
        "click 720 374; away\n"
        "click 650 340\n"
        "click 570 147; away\n"
        "shot 000\n"
        "click 590 172\n"
        "shot 001\n"
        "click 400 310; away\n"
        "wait_log 'Menu order 1 for '\n"
        "shot 002\n";
    const testenv::ProcessResult r = testenv::run_flight_screen_with_cheats(steps, dir.path());
    ASSERT_FALSE(r.timed_out);

    Picture targets, support, chosen;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO000.PNG", targets)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO001.PNG", support)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO002.PNG", chosen)) << r.err;
    EXPECT_GT(menu_frame_pixels(targets, 540, 50, 642, 356), 1500) << "Targets In EARTH beside Fly To";
    EXPECT_GT(menu_frame_pixels(support, 195, 284, 612, 335), 800) << "the support units' rows";
    EXPECT_LT(menu_frame_pixels(chosen, 195, 50, 710, 385), 20) << "the choice closed the menus";

    std::string log;
    ASSERT_TRUE(testenv::read_file(dir / "zkdebug.log", log));
    const size_t order = log.find("Menu order 1 for ");
    ASSERT_NE(order, std::string::npos) << "the fly-to order";
    const std::string line = log.substr(order, log.find('\n', order) - order);
    EXPECT_NE(line.find("FC-1"), std::string::npos) << line;
    EXPECT_NE(line.find("interceptor mk2"), std::string::npos) << line << ": toward the command craft";
}

}  // namespace
