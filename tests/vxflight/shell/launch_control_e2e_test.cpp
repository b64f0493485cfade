// The Tactical launch-control page as the player meets it in instant
// action, under an X server (Alt+T, then the launch tab): fighter 1 shows
// its state, its systems in green with their average and the reactor
// charge; a pilot picked from the combat pilots' table takes the pilot seat
// and the status block names him; the mission step changes the mission
// line and the auto-arm button switches the arming line. Each change is
// read back from the cells of the screenshots.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/flight_script.h"
#include "tests/support/png_picture.h"
#include "tests/support/testenv.h"

namespace {

using testenv::Picture;
using testenv::read_png;

// Pixels of a rectangle of the front-end area (centred in the window) that
// pass a test of their colour.
template <class Test>
int count_pixels(const Picture& p, int left, int top, int right, int bottom, Test test)
{
    const int ox = (int(p.width) - 640) / 2, oy = (int(p.height) - 480) / 2;
    int n = 0;
    for (int y = top + oy; y <= bottom + oy; ++y)
        for (int x = left + ox; x <= right + ox; ++x)
            if (x >= 0 && y >= 0 && x < int(p.width) && y < int(p.height)) n += test(p.at(uint32_t(x), uint32_t(y)));
    return n;
}

int grey_text(const Picture& p, int left, int top, int right, int bottom)
{
    return count_pixels(p, left, top, right, bottom, [](uint32_t c) {
        const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
        return r > 120 && g > 120 && b > 120;
    });
}

int green_text(const Picture& p, int left, int top, int right, int bottom)
{
    return count_pixels(p, left, top, right, bottom, [](uint32_t c) {
        return (c >> 8 & 0xFF) > 160 && (c >> 16 & 0xFF) < 140 && (c & 0xFF) < 140;
    });
}

int differing(const Picture& a, const Picture& b, int left, int top, int right, int bottom)
{
    const int ox = (int(a.width) - 640) / 2, oy = (int(a.height) - 480) / 2;
    int n = 0;
    for (int y = top + oy; y <= bottom + oy; ++y)
        for (int x = left + ox; x <= right + ox; ++x) n += a.at(uint32_t(x), uint32_t(y)) != b.at(uint32_t(x), uint32_t(y));
    return n;
}

// `open_screen KEY NNN` presses Alt+KEY from the forward view until
// photograph NNN is taken; `tap X Y` presses the button shorter than the
// screens' first auto-repeat (160 ms), so a toggle fires once.
std::string screen_functions()
{
    return testenv::computer_screen_functions() +
           "tap() { at $1 $2; sleep 0.4; xdotool mousedown --window $w 1; sleep 0.12; xdotool mouseup --window $w 1; "
           "sleep 0.8; }\n"
           "open_screen() {\n"
           "  k=0\n"
           "  while [ $k -lt 10 ] && [ ! -f SHOTS/PHOTO$2.png ]; do\n"
           "    xdotool keydown --window $w alt+$1; sleep 0.3; xdotool keyup --window $w alt+$1; sleep 1\n"
           "    sshot $2; k=$((k+1))\n"
           "  done\n"
           "}\n"
           "xdotool key --window $w F1; sleep 0.5\n";
}

bool can_play()
{
#ifdef NDEBUG
    return false;   // only a debug build of the game reads the key script
#else
    return testenv::file_exists("/usr/bin/xvfb-run") && testenv::file_exists("/usr/bin/xdotool");
#endif
}

TEST(LaunchControlProgram, FighterStatusPilotSeatMissionAndAutoArm)
{
    if (!can_play()) GTEST_SKIP() << "a debug build with xvfb-run and xdotool is needed";
    testenv::TempDir dir("TalvornLaunch");
    ASSERT_TRUE(testenv::copy_tree(testenv::data_dir(), dir.path()));
    // The launch tab at (108-163, 429-459). The status block's values end
    // at x 240, one line every 14 pixels from y 50 (state, engineers,
    // mission, auto-arm, pilot, copilot); the step-up and pick buttons stand
    // at x 245. The pilots' rows begin at y 100 (x 350-610). Instant action
    // seats the first pilot in fighter 1: he is unseated first, then picked
    // again from his row, where the pointer rests for the portrait.
    const std::string steps =
        "open_screen t 000\n"
        "click 135 440\n"
        "at 320 300; sleep 2\n"
        "sshot 001\n"
        "click 252 112\n"
        "at 320 300; sleep 1.5\n"
        "sshot 002\n"
        "click 480 105\n"
        "sleep 1.5\n"
        "sshot 003\n"
        "at 320 300; sleep 1\n"
        "tap 252 84\n"
        "at 320 300; sleep 1.5\n"
        "sshot 004\n"
        "tap 252 98\n"
        "at 320 300; sleep 1.5\n"
        "sshot 005\n";
    const testenv::ProcessResult r =
        testenv::run_process({"/usr/bin/xvfb-run", "-a", "-s", "-screen 0 800x600x24", "/bin/sh", "-c",
                              testenv::flight_screen_script(screen_functions() + steps + "kill -KILL $p\n"),
                              testenv::game_exe()},
                             dir.path(),
                             {"SDL_VIDEODRIVER=x11", "TALVORN_NONINTERACTIVE=1", "TALVORN_TEST_KEYS=23",
                              "TALVORN_TEST_CLICKS=170,86;90,440"},
                             280);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
    Picture shown, unseated, seated, stepped, armed;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO001.png", shown)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO002.png", unseated)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO003.png", seated)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO004.png", stepped)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO005.png", armed)) << r.err;

    // Fighter 1: a short state name (READY) right-aligned on x 240, its
    // intact systems in green from y 145 and the two green lines below.
    EXPECT_GT(grey_text(shown, 190, 50, 240, 63), 20) << "the state name";
    EXPECT_EQ(grey_text(shown, 130, 50, 185, 63), 0) << "a short state name";
    EXPECT_GT(green_text(shown, 25, 145, 240, 200), 200) << "the systems";
    EXPECT_GT(green_text(shown, 200, 145, 240, 200), 40) << "their conditions";
    EXPECT_GT(green_text(shown, 25, 365, 240, 392), 100) << "the average condition and the reactor charge";
    EXPECT_GT(grey_text(shown, 350, 70, 610, 82), 20) << "the combat pilots' table";
    // Unseated, the pilot line changes (VACANT) and the copilot's stays;
    // picked from the table, the pilot takes the seat again, the status
    // block names him as before, and his portrait shows under the table.
    EXPECT_GT(differing(shown, unseated, 100, 106, 240, 119), 30) << "the pilot seat emptied";
    EXPECT_LT(differing(shown, unseated, 100, 120, 240, 133), 5) << "the copilot seat stays";
    EXPECT_GT(differing(unseated, seated, 100, 106, 240, 119), 30) << "the pilot seated";
    EXPECT_LT(differing(shown, seated, 100, 106, 240, 119), 5) << "the status block names him";
    EXPECT_GT(differing(unseated, seated, 427, 280, 547, 400), 1000) << "the hovered pilot's portrait";
    // The mission step and the auto-arm toggle each change their own line.
    EXPECT_GT(differing(seated, stepped, 120, 78, 240, 91), 20) << "the mission line";
    EXPECT_LT(differing(seated, stepped, 200, 92, 240, 105), 5);
    EXPECT_GT(differing(stepped, armed, 200, 92, 240, 105), 10) << "the arming line";
    EXPECT_LT(differing(stepped, armed, 120, 78, 240, 91), 5);
}

}  // namespace
