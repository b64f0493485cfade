// The HUD as the player sees it: instant action under an X server at
// 800 x 600, the command ship's forward view (F1) and the same key again,
// which hides the HUD. The active centre display's frame is bright, the
// other two dim; the status icon row sits under the view's centre; the
// system strip's panels stand at the left edge and the game-time line below
// them, in the HUD colour; the heading and speed readouts and the boresight
// stand where the instruments put them; the second key takes all of it away.
// Flown by hand (Ctrl+A takes the ship off the launch autopilot), the heading
// readout follows the turn and the speed readout the throttle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

// Pixels of a rectangle in design units that are of the colour (within 40 a
// channel) in one picture and not in the other: what the HUD drew there
// changed. The stars behind the readouts are not of the HUD colour.
int changed_pixels_of(const Picture& a, const Picture& b, uint32_t rgb, int left, int top, int right, int bottom)
{
    if (a.width != b.width || a.height != b.height) return -1;
    const uint32_t x0 = uint32_t(left) * a.width / 640, x1 = uint32_t(right) * a.width / 640;
    const uint32_t y0 = uint32_t(top) * a.height / 480, y1 = uint32_t(bottom) * a.height / 480;
    int n = 0;
    for (uint32_t y = y0; y <= y1 && y < a.height; ++y)
        for (uint32_t x = x0; x <= x1 && x < a.width; ++x)
            n += testenv::colour_near(a.at(x, y), rgb, 40) != testenv::colour_near(b.at(x, y), rgb, 40);
    return n;
}

TEST(HudProgram, ForwardViewOfTheCommandShipAndTheKeyThatHidesIt)
{
#ifdef NDEBUG
    GTEST_SKIP() << "only a debug build of the game reads the key script";
#endif
    if (!testenv::file_exists("/usr/bin/xvfb-run") || !testenv::file_exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    testenv::TempDir dir("TalvornHud");
    ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), dir.path()));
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

TEST(HudProgram, HeadingAndSpeedReadoutsFollowTheTurnAndTheThrottle)
{
#ifdef NDEBUG
    GTEST_SKIP() << "only a debug build of the game reads the key script";
#endif
    if (!testenv::file_exists("/usr/bin/xvfb-run") || !testenv::file_exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    testenv::TempDir dir("TalvornHudFlight");
    ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), dir.path()));
    // The ship leaves the station on the autopilot. Ctrl+A takes it off: the
    // A is pressed once while Ctrl is held well past it (the key toggles, so
    // it is not repeated), then 9 sets the throttle to the full demand. The
    // turn (E, yaw right) is held in steps with a shot after each, then the
    // ship runs straight with a shot every two seconds, so that a slow frame
    // rate on a loaded machine (the glow pass adds to every frame) still
    // shows the turn and the speed change.
    const std::string steps =
        "xdotool key --window $w F1; sleep 0.5\n"
        "xdotool keydown --window $w ctrl; xdotool key --window $w a; sleep 1.5; xdotool keyup --window $w ctrl\n"
        "sleep 0.3; xdotool key --window $w 9; sleep 0.3\n"
        "shot 000\n"
        "for n in 1 2 3; do\n"
        "  xdotool keydown --window $w e; sleep 1; xdotool keyup --window $w e; sleep 0.2\n"
        "  shot $(printf %03d $n)\n"
        "done\n"
        "for n in 4 5 6 7; do sleep 2; shot $(printf %03d $n); done\n";
    const testenv::ProcessResult r = testenv::run_flight_screen(steps, dir.path());
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.err;

    std::vector<Picture> shots;
    for (int i = 0; i <= 7; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "SHOTS/PHOTO%03d.PNG", i);
        Picture p;
        ASSERT_TRUE(read_png(dir / name, p)) << name << r.err;
        shots.push_back(p);
    }
    const uint32_t hud = 0x54FC54u;   // palette 10, the HUD colour
    // The flight mode word left of the speed readout: the autopilot's filled
    // "A/L" box (over 400 pixels with the debug log open) is gone.
    EXPECT_LT(pixels_of(shots[0], hud, 130, 100, 178, 300, 40), 150) << "the autopilot is off";
    // Both readouts are drawn: the heading centred at (320, 123) in every
    // shot, the speed at (200, 219) in the first and in most of the others
    // (while the turn bleeds the speed below 40 the mode word changes there,
    // and a shot can fall on such a frame).
    int speed_shown = 0;
    for (const Picture& p : shots) {
        EXPECT_GT(pixels_of(p, hud, 300, 116, 340, 132, 40), 5) << "the heading readout";
        speed_shown += pixels_of(p, hud, 184, 210, 224, 228, 40) > 3;
    }
    EXPECT_GT(pixels_of(shots[0], hud, 184, 210, 224, 228, 40), 3) << "the speed readout";
    EXPECT_GE(speed_shown, 5) << "the speed readout in most shots";
    // The heading's digits change with the turn, the speed's with the new
    // demand and the turn; and the speed run straight after the turn differs
    // from the speed in the turn (how far the ship has gathered way again by
    // the last turning shot depends on the frame rate, so each turning shot
    // is compared).
    int heading = 0, speed = 0, straight = 0;
    for (int i = 1; i <= 7; ++i) {
        heading = std::max(heading, changed_pixels_of(shots[0], shots[i], hud, 296, 114, 344, 134));
        speed = std::max(speed, changed_pixels_of(shots[0], shots[i], hud, 184, 210, 224, 228));
    }
    for (int turning = 1; turning <= 3; ++turning)
        for (int i = 4; i <= 7; ++i)
            straight = std::max(straight, changed_pixels_of(shots[turning], shots[i], hud, 184, 210, 224, 228));
    EXPECT_GT(heading, 10) << "the heading readout follows the turn";
    EXPECT_GT(speed, 10) << "the speed readout follows the throttle";
    EXPECT_GT(straight, 10) << "the speed readout changes after the turn";
}

}  // namespace
