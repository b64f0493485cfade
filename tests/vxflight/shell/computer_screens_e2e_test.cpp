// The ship's computer screens as the player meets them in instant action,
// under an X server: Alt+L from the forward view opens a computer screen (Commlink,
// since instant action's ship has no asset class), the screen menu in the
// top right corner unrolls and its third entry switches to Tactical, the
// screenshot key photographs the screen, Shift+Esc opens the exit box and
// its "yes" ends the game by itself with status 0.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/support/flight_script.h"
#include "tests/support/png_picture.h"
#include "tests/support/testenv.h"

namespace {

using testenv::Picture;
using testenv::read_png;

// Pixels of one colour in a rectangle of the 640 x 480 front-end area,
// which stands centred in the window.
int pixels_of(const Picture& p, uint32_t rgb, int left, int top, int right, int bottom)
{
    const int ox = (int(p.width) - 640) / 2, oy = (int(p.height) - 480) / 2;
    int n = 0;
    for (int y = top + oy; y <= bottom + oy; ++y)
        for (int x = left + ox; x <= right + ox; ++x)
            if (x >= 0 && y >= 0 && x < int(p.width) && y < int(p.height)) n += p.at(uint32_t(x), uint32_t(y)) == rgb;
    return n;
}

TEST(ComputerScreensProgram, FromFlightThroughTheScreenMenuToTheExitBox)
{
#ifdef NDEBUG
    GTEST_SKIP() << "only a debug build of the game reads the key script";
#endif
    if (!testenv::file_exists("/usr/bin/xvfb-run") || !testenv::file_exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    testenv::TempDir dir("TalvornScreens");
    ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), dir.path()));
    const std::string steps =
        testenv::computer_screen_functions() +
        "key F1\n"
        "computers 000\n"
        // The screen menu's third entry is Tactical.
        "menu_entry 2 000 001\n"
        // Held until frames have taken it, as the box stays open under its
        // own key; Escape goes up before Shift, since a plain Escape would
        // leave the box for flight.
        "xdotool keydown --window $w shift; xdotool keydown --window $w Escape; frame\n"
        "xdotool keyup --window $w Escape; frame; xdotool keyup --window $w shift; frame\n"
        "sshot 002\n"
        "click 220 277\n"
        "i=0\n"
        "while [ $i -lt 200 ] && kill -0 $p 2>/dev/null; do sleep 0.05; i=$((i+1)); done\n"
        "kill -0 $p 2>/dev/null || echo ENDED-BY-ITSELF\n"
        // A game left in a screen is ended outright, so that the test fails
        // with its pictures instead of waiting for its time limit.
        "kill -0 $p 2>/dev/null && kill -KILL $p\n";
    const testenv::ProcessResult r = testenv::run_flight_screen(steps, dir.path());
    ASSERT_FALSE(r.timed_out);
    EXPECT_NE(r.out.find("ENDED-BY-ITSELF"), std::string::npos) << "the exit box's yes ends the game\n" << r.err;
    EXPECT_EQ(r.exit_code, 0) << r.err;

    Picture commlink, tactical, exit_box;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO000.png", commlink)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO001.png", tactical)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO002.png", exit_box)) << r.err;

    // Every screen's title bar and panel frame, in the pictures' colours.
    const uint32_t bar = 0x1C3060u, frame = 0x6A4A10u, title = 0xFFFF00u;
    for (const Picture* p : {&commlink, &tactical}) {
        EXPECT_GT(pixels_of(*p, bar, 8, 20, 200, 40), 2000) << "the title bar";
        EXPECT_GT(pixels_of(*p, frame, 8, 48, 631, 430), 1000) << "the panel frame";
    }
    // The titles differ: the yellow of "COMMLINK" and "TACTICAL" inside the bar.
    const int commlink_title = pixels_of(commlink, title, 8, 20, 200, 40);
    const int tactical_title = pixels_of(tactical, title, 8, 20, 200, 40);
    EXPECT_GT(commlink_title, 20);
    EXPECT_GT(tactical_title, 20);
    int differing = 0;
    for (int y = 20; y <= 40; ++y)
        for (int x = 8; x <= 200; ++x)
            differing += (pixels_of(commlink, title, x, y, x, y) != pixels_of(tactical, title, x, y, x, y));
    EXPECT_GT(differing, 20) << "the screen menu switched screens";
    // The exit box, centred: its amber frame and the yes and no buttons.
    EXPECT_GT(pixels_of(exit_box, 0xD88A01u, 140, 165, 499, 314), 800) << "the exit box's frame";
    EXPECT_GT(pixels_of(exit_box, 0x1C3060u, 190, 265, 249, 288), 800) << "the yes button";
    EXPECT_GT(pixels_of(exit_box, 0x1C3060u, 410, 265, 469, 288), 800) << "the no button";
}

}  // namespace
