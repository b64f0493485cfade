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

#include "tests/support/screen_pixels.h"

namespace {

using testenv::Picture;
using testenv::read_png;
using testenv::screen_differing;
using testenv::screen_light;

int green_text(const Picture& p, int left, int top, int right, int bottom)
{
    return testenv::screen_pixels(p, left, top, right, bottom, [](uint32_t c) {
        return (c >> 8 & 0xFF) > 160 && (c >> 16 & 0xFF) < 140 && (c & 0xFF) < 140;
    });
}

TEST(LaunchControlProgram, FighterStatusPilotSeatMissionAndAutoArm)
{
    if (!testenv::can_play_computers()) GTEST_SKIP() << "a debug build with xvfb-run and xdotool is needed";
    testenv::TempDir dir("TalvornLaunch");
    ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), dir.path()));
    // The launch tab at (108-163, 429-459). The status block's values end
    // at x 240, one line every 14 pixels from y 50 (state, engineers,
    // mission, auto-arm, pilot, copilot); the step-up and pick buttons stand
    // at x 245. The pilots' rows begin at y 100 (x 350-610). Instant action
    // seats the first pilot in fighter 1: he is unseated first, then picked
    // again from his row, where the pointer rests for the portrait.
    // Each click lets the button go once a pass has taken it (the mission
    // step and the auto-arm toggle fire once); each picture follows frames
    // drawn with the pointer at rest away from the buttons.
    const std::string steps =
        "open_screen t 000\n"
        "click 135 440\n"
        "rest 320 300\n"
        "sshot 001\n"
        "click 252 112\n"
        "rest 320 300\n"
        "sshot 002\n"
        "click 480 105\n"
        "sshot 003\n"
        "rest 320 300\n"
        "click 252 84\n"
        "rest 320 300\n"
        "sshot 004\n"
        "click 252 98\n"
        "rest 320 300\n"
        "sshot 005\n";
    const testenv::ProcessResult r = testenv::play_computer_steps(steps, dir);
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
    EXPECT_GT(screen_light(shown, 190, 50, 240, 63), 20) << "the state name";
    EXPECT_EQ(screen_light(shown, 130, 50, 185, 63), 0) << "a short state name";
    EXPECT_GT(green_text(shown, 25, 145, 240, 200), 200) << "the systems";
    EXPECT_GT(green_text(shown, 200, 145, 240, 200), 40) << "their conditions";
    EXPECT_GT(green_text(shown, 25, 365, 240, 392), 100) << "the average condition and the reactor charge";
    EXPECT_GT(screen_light(shown, 350, 70, 610, 82), 20) << "the combat pilots' table";
    // Unseated, the pilot line changes (VACANT) and the copilot's stays;
    // picked from the table, the pilot takes the seat again, the status
    // block names him as before, and his portrait shows under the table.
    EXPECT_GT(screen_differing(shown, unseated, 100, 106, 240, 119), 30) << "the pilot seat emptied";
    EXPECT_LT(screen_differing(shown, unseated, 100, 120, 240, 133), 5) << "the copilot seat stays";
    EXPECT_GT(screen_differing(unseated, seated, 100, 106, 240, 119), 30) << "the pilot seated";
    EXPECT_LT(screen_differing(shown, seated, 100, 106, 240, 119), 5) << "the status block names him";
    EXPECT_GT(screen_differing(unseated, seated, 427, 280, 547, 400), 1000) << "the hovered pilot's portrait";
    // The mission step and the auto-arm toggle each change their own line.
    EXPECT_GT(screen_differing(seated, stepped, 120, 78, 240, 91), 20) << "the mission line";
    EXPECT_LT(screen_differing(seated, stepped, 200, 92, 240, 105), 5);
    EXPECT_GT(screen_differing(stepped, armed, 200, 92, 240, 105), 10) << "the arming line";
    EXPECT_LT(screen_differing(stepped, armed, 120, 78, 240, 91), 5);
}

}  // namespace
