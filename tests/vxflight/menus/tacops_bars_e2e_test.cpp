// The tactical map's command bar as the player meets it in instant action
// under an X server (800 x 600, design units times 1.25): Alt+S opens the
// map with only "MENU"; a click on it expands the bar; "VIDEO" opens the
// target panel; "HOLD" holds the world until a second click lets it go;
// "FIGHTERS" in the right column shows the fighter grid beside it; resting
// the pointer on the symbols shows the tracking list.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/flight_script.h"
#include "tests/support/png_picture.h"
#include "tests/support/testenv.h"

namespace {

using testenv::differing;
using testenv::differing_box;
using testenv::Picture;
using testenv::read_png;

TEST(TacopsBarProgram, MenuExpandsTheBarVideoShowsThePanelHoldHoldsTheWorld)
{
#ifdef NDEBUG
    GTEST_SKIP() << "only a debug build of the game reads the key script";
#endif
    if (!testenv::file_exists("/usr/bin/xvfb-run") || !testenv::file_exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    testenv::TempDir dir("TalvornTacopsBar");
    ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), dir.path()));
    // The pointer rests away from the symbols in the map's centre (over them
    // the tracking list would open) and from the bars between the clicks.
    // Each click is held until a frame has taken it (`click`), and each
    // picture follows frames drawn with the pointer back at its rest.
    const std::string steps = testenv::cockpit_click_functions() +
        "press() { click $1 $2; to 300 150; }\n"
        "key alt+s\n"
        "wait_log 'Tactical map on screen'\n"
        "to 300 150\n"
        "shot 000\n"
        "press 39 590\n"    // MENU
        "shot 001\n"
        "press 39 572\n"    // VIDEO
        "shot 002\n"
        "press 39 537\n"    // HOLD
        "shot 003\n"
        // A second of the world on hold: the map must not move in it.
        "sleep 1\n"
        "shot 004\n"
        "press 39 537\n"    // HOLD again
        "shot 005\n"
        "press 764 415\n"   // FIGHTERS
        "shot 006\n"
        "to 398 300\n"   // on the symbols in the centre
        "shot 007\n";
    const testenv::ProcessResult r = testenv::run_flight_screen(steps, dir.path());
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.err;

    Picture p[8];
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(read_png(dir / ("SHOTS/PHOTO00" + std::to_string(i) + ".PNG"), p[i])) << i << r.err;
    // The bar's column above "MENU" and its bottom row right of it.
    const int expanded = differing(p[0], p[1], 0, 420, 80, 599) + differing(p[0], p[1], 80, 580, 330, 599);
    EXPECT_GT(expanded, 300) << differing_box(p[0], p[1], 0, 420, 330, 599);
    // The panel, right of the expanded column (design 63-257, 340-463).
    EXPECT_GT(differing(p[1], p[2], 90, 430, 310, 570), 5000) << "the target panel";
    EXPECT_GT(differing(p[2], p[3], 2, 530, 74, 545), 10) << "the HOLD label lights";
    // Held: the map between the message strip and the bars, left of the
    // information block, stays as it is.
    EXPECT_LT(differing(p[3], p[4], 340, 20, 700, 400), 50) << differing_box(p[3], p[4], 340, 20, 700, 400);
    EXPECT_GT(differing(p[4], p[5], 2, 530, 74, 545), 10) << "the HOLD label goes dark again";
    // The fighter cells left of the column's row (design x 552-580, y 328-336).
    EXPECT_GT(differing(p[5], p[6], 690, 408, 726, 422), 20) << differing_box(p[5], p[6], 680, 400, 730, 430);
    // Resting on the symbols opens the tracking list right of the pointer
    // (the symbols' own labels change little from shot to shot).
    EXPECT_GT(differing(p[6], p[7], 402, 280, 799, 420), 2000) << differing_box(p[6], p[7], 402, 280, 799, 420);
}

}  // namespace
