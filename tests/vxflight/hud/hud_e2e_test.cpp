// The HUD as the player sees it: instant action under an X server at
// 800 x 600, the command ship's forward view (F1) and the same key again,
// which hides the HUD. The active centre display's frame is bright, the
// other two dim; the status icon row sits under the view's centre; the
// system strip's panels stand at the left edge and the game-time line below
// them, in the HUD colour; the heading and speed readouts and the boresight
// stand where the instruments put them; the second key takes all of it away.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/support/design_pixels.h"
#include "tests/support/flight_script.h"
#include "tests/support/png_picture.h"
#include "tests/support/testenv.h"

namespace {

using testenv::Picture;
using testenv::read_png;

int pixels_of(const Picture& p, uint32_t rgb, int left, int top, int right, int bottom, int tolerance = 0)
{
    return testenv::design_pixels_of(p, rgb, left, top, right, bottom, tolerance);
}

TEST(HudProgram, ForwardViewOfTheCommandShipAndTheKeyThatHidesIt)
{
#ifdef NDEBUG
    GTEST_SKIP() << "only a debug build of the game reads the key script";
#endif
    if (!testenv::file_exists("/usr/bin/xvfb-run") || !testenv::file_exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    testenv::TempDir dir("TalvornHud");
    ASSERT_TRUE(testenv::copy_tree(testenv::data_dir(), dir.path()));
    const std::string steps =
        "xdotool key --window $w F1; sleep 0.5\n"
        "shot 000\n"
        "xdotool key --window $w F1; sleep 0.5\n"
        "shot 001\n";
    const testenv::ProcessResult r = testenv::run_flight_screen(steps, dir.path());
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.err;

    Picture shown, hidden;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO000.PNG", shown)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO001.PNG", hidden)) << r.err;

    const uint32_t bright = 0xFFA92Au, dim = 0xA06A1Au, hud = 0x54FC54u;   // palette 10: the HUD colour
    EXPECT_GT(pixels_of(shown, bright, 200, 340, 440, 479, 16), 300) << "the active centre display's frame";
    EXPECT_LT(pixels_of(shown, bright, 0, 340, 196, 479, 16), 20) << "the left display's frame is not bright";
    EXPECT_GT(pixels_of(shown, dim, 0, 340, 196, 479, 16), 300) << "the left display's frame";
    EXPECT_GT(pixels_of(shown, dim, 444, 340, 639, 479, 16), 300) << "the right display's frame";
    EXPECT_GT(pixels_of(shown, hud, 0, 110, 56, 324), 200) << "the system strip's outlines and captions";
    EXPECT_GT(pixels_of(shown, hud, 0, 326, 200, 338), 10) << "the game-time line";
    int icons = 0;
    for (uint32_t rgb : {0x3F3FFFu, 0x3FFF3Fu, 0xFF3F3Fu, 0xFFFF3Fu, 0xFFFF00u})
        icons += pixels_of(shown, rgb, 222, 327, 418, 337);
    EXPECT_GT(icons, 200) << "the status icon row";

    EXPECT_EQ(pixels_of(hidden, bright, 200, 340, 440, 479, 16), 0) << "the key hides the HUD";
    EXPECT_EQ(pixels_of(hidden, hud, 0, 110, 56, 324), 0);

    // The flight instruments: the heading readout centred at (320, 123), the
    // speed readout at (200, 219) (the ship is under way), and the
    // boresight's dashes about the HUD centre (320, 220), in the HUD colour
    // or, while the gun charges, the warning colour.
    EXPECT_GT(pixels_of(shown, hud, 300, 118, 340, 134, 40), 5) << "the heading readout";
    EXPECT_GT(pixels_of(shown, hud, 180, 212, 220, 226, 40), 3) << "the speed readout";
    const uint32_t warning = 0xFC0000u;
    EXPECT_GT(pixels_of(shown, hud, 316, 217, 324, 223, 40) + pixels_of(shown, warning, 316, 217, 324, 223, 40), 3)
        << "the boresight";
    EXPECT_EQ(pixels_of(hidden, hud, 300, 118, 340, 134, 40), 0) << "hidden with the HUD";
}

}  // namespace
