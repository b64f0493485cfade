// The craft orders menus as the player meets them in instant action under an
// X server (800 x 600, the cheat option on), front cockpit view: Fighter
// Control shows the fighter cells; FC-1 offers Launch; Launch and the patrol
// loadout close the menus and FC-1 comes out; FC-1 then offers Orders, and
// Halt closes the chain. The Hyperion device lists the quadrants, then a
// quadrant's systems and a system's locales; Craft Status/Control, Systems
// and Tacops open the tactical map; Systems and Quit go back to the main
// menu, where Q ends the game.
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

// Pixels near the tactical map's grid colour.
int grid_pixels(const Picture& p)
{
    int n = 0;
    for (uint32_t y = 0; y < p.height; ++y)
        for (uint32_t x = 0; x < p.width; ++x) {
            const uint32_t c = p.at(x, y);
            const int r = int(c >> 16 & 255), g = int(c >> 8 & 255), b = int(c & 255);
            n += r >= 0x18 && r <= 0x28 && g >= 0x28 && g <= 0x38 && b >= 0x40 && b <= 0x50;
        }
    return n;
}

TEST(CraftOrdersProgram, FighterLaunchOrdersDestinationsAndTheSystemsMenu)
{
#ifdef NDEBUG
    GTEST_SKIP() << "only a debug build of the game reads the key script";
#endif
    if (!testenv::file_exists("/usr/bin/xvfb-run") || !testenv::file_exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    testenv::TempDir dir("TalvornCraftOrders");
    ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), dir.path()));
    // Design points times 1.25: Fighter Control (611, 298), the FC-1 cell
    // (576, 299), Craft Status/Control (611, 316), the Hyperion device
    // (28, 316); the menu rows where the menus open beside them. Each click
    // is held until a frame has taken it; the launch, the tactical map and
    // the way back to the main menu are waited for in the debug log, and Q
    // is pressed again until the game has ended.
    const std::string steps =
        testenv::cockpit_click_functions() +
        "key F1\n"
        "click 764 372; away\n"
        "shot 000\n"
        "click 720 374; away\n"
        "shot 001\n"
        "click 650 355; away\n"
        "shot 002\n"
        "click 570 323; away\n"
        "wait_log 'FC-1 has entered'\n"
        "shot 003\n"
        "click 720 374; away\n"
        "shot 004\n"
        "click 650 340; click 570 340; away\n"
        "shot 005\n"
        "click 35 395; away\n"
        "shot 006\n"
        "click 110 363; click 200 395; away\n"
        "shot 007\n"
        "key Escape\n"
        "click 764 395; click 660 395; click 610 235; away\n"
        "wait_log 'Tactical map on screen'; frame\n"
        "shot 008\n"
        "key alt+s\n"
        "click 764 395; click 660 395; click 610 395\n"
        "wait_log 'Loaded player' 120 1\n"
        "k=0\n"
        "while [ $k -lt 10 ] && kill -0 $p 2>/dev/null; do\n"
        "  xdotool key --window $w q\n"
        "  i=0; while [ $i -lt 100 ] && kill -0 $p 2>/dev/null; do sleep 0.05; i=$((i+1)); done\n"
        "  k=$((k+1))\n"
        "done\n"
        "kill -0 $p 2>/dev/null || echo ENDED-BY-ITSELF\n";
    const testenv::ProcessResult r = testenv::run_flight_screen_with_cheats(steps, dir.path());
    ASSERT_FALSE(r.timed_out);
    EXPECT_NE(r.out.find("ENDED-BY-ITSELF"), std::string::npos) << "Quit went back to the main menu\n" << r.err;

    Picture cells, fighter, loadouts, launched, flying, halted, quadrants, locales, map;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO000.PNG", cells)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO001.PNG", fighter)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO002.PNG", loadouts)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO003.PNG", launched)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO004.PNG", flying)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO005.PNG", halted)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO006.PNG", quadrants)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO007.PNG", locales)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO008.PNG", map)) << r.err;

    // The fighter's menu beside its cell, then the loadouts to its left.
    EXPECT_LT(menu_frame_pixels(cells, 500, 180, 710, 385), 20) << "no menu yet";
    EXPECT_GT(menu_frame_pixels(fighter, 600, 310, 710, 385), 200) << "FC-1 (...) with Launch";
    EXPECT_GT(menu_frame_pixels(loadouts, 497, 185, 642, 385), 600) << "Missile Loadout";
    EXPECT_LT(menu_frame_pixels(launched, 497, 185, 710, 385), 20) << "the loadout closed the menus";
    // Out now, the fighter's menu has one row more (Orders and Target).
    EXPECT_GT(menu_frame_pixels(flying, 600, 295, 710, 385), menu_frame_pixels(fighter, 600, 295, 710, 385))
        << "FC-1 (...) with Orders and Target";
    EXPECT_LT(menu_frame_pixels(halted, 497, 50, 710, 385), 20) << "Halt closed the chain";
    EXPECT_GT(menu_frame_pixels(quadrants, 72, 300, 152, 405), 300) << "the quadrants beside the device";
    EXPECT_GT(menu_frame_pixels(locales, 162, 325, 240, 385), 150) << "a quadrant's systems, then the locales";
    EXPECT_GT(grid_pixels(map), 500) << "Tacops opened the tactical map";

    std::string log;
    ASSERT_TRUE(testenv::read_file(dir / "zkdebug.log", log));
    EXPECT_NE(log.find("FC-1 has entered EARTH SYSTEM"), std::string::npos) << "the launch";
}

}  // namespace
