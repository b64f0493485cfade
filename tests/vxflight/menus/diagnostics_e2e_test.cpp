// The diagnostic menus and the tactical map's filter as a player meets them
// in instant action under an X server (800 x 600). With the cheat option:
// Diagnostics Menu, Create, the CRAFT classes and Demo Fighter put a new
// fighter halted beside the ship as its target (the target display shows
// it), then Set Race (Empirian) and Set Caste (Hazard) follow, and the last
// choice closes every menu; with FC-1 launched, Switch To and FC1 hand the
// player the fighter (its cockpit strip replaces the ship's). On the map:
// Tacops Options, Gridlines, and the grid is gone once the menu is closed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/support/flight_script.h"
#include "tests/support/png_picture.h"
#include "tests/support/testenv.h"

namespace {

using testenv::menu_frame_pixels;
using testenv::Picture;
using testenv::read_png;

TEST(DiagnosticsProgram, CreateAFighterBesideTheShipThenItsRaceAndCaste)
{
#ifdef NDEBUG
    GTEST_SKIP() << "only a debug build of the game reads the key script";
#endif
    if (!testenv::file_exists("/usr/bin/xvfb-run") || !testenv::file_exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    testenv::TempDir dir("TalvornDiagMenu");
    ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), dir.path()));
    // Diagnostics Menu (design 611, 262); each menu opens left of the
    // click: Create, CRAFT, DEMO FIGHTER, EMPIRIAN, HAZARD.
    const std::string steps =
        testenv::cockpit_click_functions() +
        "key F1\n"
        "shot 000\n"
        "click 764 328\n"
        "click 640 117\n"
        "click 610 245\n"
        "click 610 301\n"
        "click 595 184\n"
        "shot 001\n"
        "click 590 353; away\n"
        "shot 002\n";
    const testenv::ProcessResult r = testenv::run_flight_screen_with_cheats(steps, dir.path());
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.err;

    Picture before, castes, done;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO000.PNG", before)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO001.PNG", castes)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO002.PNG", done)) << r.err;
    EXPECT_GT(menu_frame_pixels(castes, 555, 0, 632, 365), 800) << "Set Caste after Set Race";
    EXPECT_GT(menu_frame_pixels(castes, 630, 340, 730, 432), 300) << "the chain's strips below it";
    EXPECT_LT(menu_frame_pixels(done, 555, 0, 730, 420), 20) << "the caste closed every menu";
    // The target display (right bottom) showed NO TARGET; now the fighter.
    EXPECT_GT(testenv::differing(before, done, 552, 432, 795, 595), 2000) << "the new object is the ship's target";
}

TEST(DiagnosticsProgram, SwitchToFc1HandsThePlayerTheLaunchedFighter)
{
#ifdef NDEBUG
    GTEST_SKIP() << "only a debug build of the game reads the key script";
#endif
    if (!testenv::file_exists("/usr/bin/xvfb-run") || !testenv::file_exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    testenv::TempDir dir("TalvornDiagSwitch");
    ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), dir.path()));
    // Fighter Control, the FC-1 cell, Launch and the patrol loadout put FC-1
    // out; then Diagnostics Menu, Switch To and its FC1 row.
    const std::string steps =
        testenv::cockpit_click_functions() +
        "key F1\n"
        "launch_fc1\n"
        "shot 000\n"
        "click 764 328\n"
        "click 640 149\n"
        "click 590 57; away\n"
        "shot 001\n";
    const testenv::ProcessResult r = testenv::run_flight_screen_with_cheats(steps, dir.path());
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.err;

    Picture ship, fighter;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO000.PNG", ship)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO001.PNG", fighter)) << r.err;
    std::string log;
    ASSERT_TRUE(testenv::read_file(dir / "zkdebug.log", log));
    ASSERT_NE(log.find("FC-1 has entered"), std::string::npos) << "FC-1 was launched";
    // The ship's reactor, shield and hull panels at the strip's top are not
    // on the fighter's strip.
    EXPECT_GT(testenv::differing(ship, fighter, 0, 140, 68, 265), 1500) << "the fighter's cockpit";
    EXPECT_LT(menu_frame_pixels(fighter, 540, 0, 799, 599), 20) << "the choice closed the menus";
}

// Pixels near a colour (each channel within 8) left of a column.
int colour_pixels(const Picture& p, uint32_t rgb, uint32_t right)
{
    int n = 0;
    for (uint32_t y = 0; y < p.height; ++y)
        for (uint32_t x = 0; x <= right && x < p.width; ++x) {
            const uint32_t c = p.at(x, y);
            bool near = true;
            for (int s = 0; s < 24; s += 8) near = near && std::abs(int(c >> s & 255) - int(rgb >> s & 255)) <= 8;
            n += near;
        }
    return n;
}

TEST(TacticalFilterProgram, GridlinesRemovesTheMapsGrid)
{
#ifdef NDEBUG
    GTEST_SKIP() << "only a debug build of the game reads the key script";
#endif
    if (!testenv::file_exists("/usr/bin/xvfb-run") || !testenv::file_exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    testenv::TempDir dir("TalvornTacFilter");
    ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), dir.path()));
    // Alt+S opens the map; the bar's OPTIONS button (design 611, 266) opens
    // the filter beside the control column; Gridlines is its 24th toggle; a
    // click on the map outside the menu closes it and does nothing else.
    const std::string steps =
        testenv::cockpit_click_functions() +
        "key alt+s\n"
        "wait_log 'Tactical map on screen'; frame\n"
        "shot 000\n"
        "click 764 332\n"
        "click 640 472\n"
        "click 300 520; away\n"
        "shot 001\n";
    const testenv::ProcessResult r = testenv::run_flight_screen(steps, dir.path());
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.err;

    Picture grid, none;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO000.PNG", grid)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO001.PNG", none)) << r.err;
    // The settled grid colour: palette entry 106 of the constant palette.
    const uint32_t line = 0x203048u;
    EXPECT_GT(colour_pixels(grid, line, 480), 500) << "the grid lines";
    EXPECT_LT(colour_pixels(none, line, 480), colour_pixels(grid, line, 480) / 4) << "Gridlines took the grid away";
    // The bar's control column stays at the right edge (from x 729).
    EXPECT_LT(menu_frame_pixels(none, 480, 0, 720, 599), 20) << "the menu is closed";
}

}  // namespace
