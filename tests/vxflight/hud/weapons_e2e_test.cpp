// The weapons elements as the player sees them: instant action under an X
// server at 800 x 600 with the debug log, a wing made by the debug key, the
// next target and the missile key. The lock indicator's state word stands
// left of (180, 315), the weapon's two lines end at (460, 315) and
// (460, 300), the range ring lies about the HUD centre; once the ship has
// pitched away from the target the pointer runs from the box rectangle's
// edge to the plus at (320, 148).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/design_pixels.h"
#include "tests/support/flight_script.h"
#include "tests/support/png_picture.h"
#include "tests/support/testenv.h"

namespace {

using testenv::Picture;
using testenv::read_png;

// Pixels of a colour in a rectangle of design units, within 40 a channel.
int pixels_of(const Picture& p, uint32_t rgb, int left, int top, int right, int bottom)
{
    return testenv::design_pixels_of(p, rgb, left, top, right, bottom, 40);
}

TEST(WeaponsProgram, LockIndicatorRingAndThePointerToATargetOffTheView)
{
#ifdef NDEBUG
    GTEST_SKIP() << "only a debug build of the game reads the key script";
#endif
    if (!testenv::file_exists("/usr/bin/xvfb-run") || !testenv::file_exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    testenv::TempDir dir("TalvornWeapons");
    ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), dir.path()));
    const testenv::ProcessResult r = testenv::run_flight_screen(
        "key F1\n"
        "key 1\n"
        "key alt+shift+g\n"
        "key period\n"
        // The launch's autopilot flies the ship to its exit point and goes
        // off there; the 1 above may have stopped the ship short of it, where
        // the autopilot would hold the heading against the climb.
        "autopilot_off\n"
        // Armed, the missile's lock is given a second to close on the target;
        // four shots, as a closed lock's word blinks.
        "key BackSpace; sleep 1\n"
        "shot 000; shot 001; shot 002; shot 003\n"
        // The climb is held in steps, with shots after each, so that a slow
        // frame rate on a loaded machine (frames past half a second lose
        // game time) still takes the target off the view.
        "for n in 0 1 2 3 4 5 6 7; do\n"
        "  xdotool keydown --window $w Up; sleep 1; xdotool keyup --window $w Up; sleep 0.3\n"
        "  shot $(printf %03d $((n * 2 + 4))); shot $(printf %03d $((n * 2 + 5)))\n"
        "done\n",
        dir.path());
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.err;

    std::vector<Picture> shots;
    for (int i = 0; i <= 19; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "SHOTS/PHOTO%03d.PNG", i);
        Picture p;
        ASSERT_TRUE(read_png(dir / name, p)) << name << r.err;
        shots.push_back(p);
    }
    const Picture& armed = shots[0];
    const std::vector<Picture> away(shots.begin() + 4, shots.end());
    const uint32_t hud = 0x54FC54u, red = 0xFC0000u;   // palette 10, the HUD colour; palette 4 (also the lock's)
    // The lock state word: SCAN or TRACK in the HUD colour, or LOCK on the
    // lit frames of its blink in the lock colour.
    int lock_word = 0;
    for (int i = 0; i < 4; ++i)
        lock_word = std::max(lock_word, pixels_of(shots[i], hud, 180, 303, 240, 315) +
                                            pixels_of(shots[i], red, 180, 303, 240, 315));
    EXPECT_GT(lock_word, 5) << "the lock state word";
    EXPECT_GT(pixels_of(armed, hud, 400, 303, 460, 315), 5) << "the weapon's first line";
    EXPECT_GT(pixels_of(armed, hud, 430, 288, 460, 300) + pixels_of(armed, red, 430, 288, 460, 300), 5)
        << "its three letters (red while the weapon does not suit the target)";
    // The ring: radius 20 to 40 design units about (320, 220); its top and
    // bottom arcs.
    EXPECT_GT(pixels_of(armed, hud, 300, 176, 340, 200) + pixels_of(armed, red, 300, 176, 340, 200) +
                  pixels_of(armed, hud, 300, 240, 340, 264) + pixels_of(armed, red, 300, 240, 340, 264),
              4)
        << "the range ring";
    // The target (the station ahead at first) off the view after the climb,
    // in front or, on the fast-blink frames only, behind: the plus at the
    // pointer's inner end (320, 148) in the HUD colour, the pointer in the
    // station's marker colour.
    // The ship flies from its launch (its commander is on the bridge), so
    // the first shot may already show the target a little off the axis.
    const uint32_t marker = 0x109810u;
    int armed_word = 0, plus = 0, pointer = 0;
    std::string seen;   // word, plus and pointer pixels of each shot, for a failure's message
    for (const Picture& p : away) {
        const int w = pixels_of(p, hud, 180, 303, 240, 315);
        const int pl = pixels_of(p, hud, 316, 146, 324, 150);
        const int po = pixels_of(p, marker, 310, 138, 330, 158);
        armed_word = std::max(armed_word, w);
        plus = std::max(plus, pl);
        pointer = std::max(pointer, po);
        seen += " " + std::to_string(w) + "/" + std::to_string(pl) + "/" + std::to_string(po);
    }
    EXPECT_GT(armed_word, 5) << "still armed;" << seen;
    EXPECT_GT(plus, 3) << "the plus;" << seen;
    EXPECT_GT(pointer, 2) << "the pointer ends at the plus;" << seen;
}

}  // namespace
