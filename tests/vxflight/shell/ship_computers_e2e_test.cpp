// The Tactical crew page and the Logistix power page as the player meets
// them in instant action, under an X server. Tactical (Alt+T): the crew tab
// shows the officers' table, the category picker switches to the pilots and
// a pilot's row shows its portrait, a system engineer's pick button opens the
// assignment list and a choice changes the row's assignment cell. Logistix
// (the screen menu): the pointer frames one tab at a time, tab 3 shows the power page
// with its gauges, the decrease zone steps a consumer down to OFF in red, and
// a click on a consumer's increase zone then raises its level and the surplus.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/screen_pixels.h"

namespace {

using testenv::Picture;
using testenv::read_png;

using testenv::can_play_computers;
using testenv::play_computer_steps;
using testenv::screen_pixels;

int exact(const Picture& p, uint32_t rgb, int left, int top, int right, int bottom)
{
    return screen_pixels(p, left, top, right, bottom, [rgb](uint32_t c) { return c == rgb; });
}

int light(const Picture& p, int left, int top, int right, int bottom)
{
    return testenv::screen_light(p, left, top, right, bottom);
}

int reddish(const Picture& p, int left, int top, int right, int bottom)
{
    return screen_pixels(p, left, top, right, bottom, [](uint32_t c) {
        const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
        return r > 120 && g < 60 && b < 60;
    });
}

int differing(const Picture& a, const Picture& b, int left, int top, int right, int bottom)
{
    return testenv::screen_differing(a, b, left, top, right, bottom);
}

TEST(TacticalProgram, CrewTablePilotPortraitAndAnAssignmentChoice)
{
    if (!can_play_computers()) GTEST_SKIP() << "a debug build with xvfb-run and xdotool is needed";
    testenv::TempDir dir("TalvornTactical");
    ASSERT_TRUE(testenv::copy_tree(testenv::data_dir(), dir.path()));
    // The crew tab, then the category picker at (183, 26): its rows are the
    // tabs 1-8, 21 pixels apart (pilots the second, system engineers the
    // third). The first engineer's pick button stands at (538, 111).
    const std::string steps =
        "open_screen t 000\n"
        "click 80 440\n"
        "at 320 420; sleep 1.5\n"
        "sshot 001\n"
        "at 240 36; sleep 2; at 240 57; sleep 1; press\n"
        "at 100 137; sleep 2\n"
        "sshot 002\n"
        "at 240 36; sleep 2; at 240 78; sleep 1; press\n"
        "at 320 420; sleep 1.5\n"
        "sshot 003\n"
        // The list opens beside the button; its second entry is chosen.
        "at 545 115; sleep 0.5; press\n"
        "at 520 149; sleep 1; press\n"
        "at 320 420; sleep 1.5\n"
        "sshot 004\n";
    const testenv::ProcessResult r = play_computer_steps(steps, dir);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
    Picture officers, pilots, engineers, chosen;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO001.png", officers)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO002.png", pilots)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO003.png", engineers)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO004.png", chosen)) << r.err;
    // Nine officers' titles (x 38..157) and their life cells (green).
    EXPECT_GT(light(officers, 38, 132, 157, 311), 400) << "the officers' titles";
    const auto green = [](uint32_t c) { return (c >> 8 & 0xFF) > 160 && (c >> 16 & 0xFF) < 140; };
    EXPECT_GT(screen_pixels(officers, 158, 132, 212, 311, green), 200) << "the life factors";
    // The pilots: two rows only, and the hovered pilot's portrait at (466, 310).
    EXPECT_GT(light(pilots, 38, 132, 157, 171), 60);
    EXPECT_LT(light(pilots, 38, 176, 157, 311), 10) << "no third pilot";
    EXPECT_GT(exact(pilots, 0x4A3A1Au, 466, 310, 585, 429), 2000) << "the pilot's portrait";
    EXPECT_LT(exact(officers, 0x4A3A1Au, 466, 310, 585, 429), 100) << "no portrait without a hovered row";
    // The engineer's assignment cell (right-aligned on x 533) changed.
    EXPECT_GT(differing(engineers, chosen, 403, 111, 533, 124), 30) << "the chosen assignment is shown";
    EXPECT_LT(differing(engineers, chosen, 403, 126, 533, 139), 5) << "the second engineer kept his";
}

TEST(LogistixProgram, PowerPageRaisesALevelAndStepsOneToOff)
{
    if (!can_play_computers()) GTEST_SKIP() << "a debug build with xvfb-run and xdotool is needed";
    testenv::TempDir dir("TalvornPower");
    ASSERT_TRUE(testenv::copy_tree(testenv::data_dir(), dir.path()));
    // Consumer i's row stands at y 17 i + 74: its level ends at x 612, its
    // decrease zone spans x 495..535, its increase zone x 555 on; the
    // surplus row at y 234 ends at x 280.
    const std::string steps =
        "open_screen t 000\n"
        "menu_entry 1 000 001\n"
        "rm -f SHOTS/PHOTO001.png\n"
        "at 80 440; sleep 1.5\n"
        "sshot 001\n"
        "at 135 440; sleep 1.5\n"
        "sshot 002\n"
        "click 190 440\n"
        "at 320 420; sleep 3\n"
        "sshot 003\n"
        "click 515 162; click 515 162; click 515 162; click 515 162\n"
        "at 320 420; sleep 1\n"
        "sshot 004\n"
        "click 620 77\n"
        "at 320 420; sleep 1\n"
        "sshot 005\n";
    const testenv::ProcessResult r = play_computer_steps(steps, dir);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
    Picture tab1, tab2, power, off, raised;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO001.png", tab1)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO002.png", tab2)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO003.png", power)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO004.png", off)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO005.png", raised)) << r.err;
    // One tab framed at a time: moving on changes both tabs' cells.
    EXPECT_GT(differing(tab1, tab2, 53, 428, 106, 458), 100) << "the first tab's frame is erased";
    EXPECT_GT(differing(tab1, tab2, 109, 428, 162, 458), 100) << "the second tab is framed";
    // The gauges filled: the fill's green beside every row of consumers.
    EXPECT_GT(exact(power, 0x00AA00u, 519, 76, 570, 400), 200) << "the gauges";
    // Communication (5, its minimum 2) stepped down four times: OFF in red,
    // and the surplus it frees.
    EXPECT_EQ(reddish(power, 560, 159, 612, 173), 0);
    EXPECT_GT(reddish(off, 560, 159, 612, 173), 10) << "OFF in red";
    EXPECT_GT(differing(power, off, 240, 234, 280, 248), 10) << "the surplus grew";
    // Then the solar reactor raised by one: its level and the surplus change.
    EXPECT_GT(differing(off, raised, 560, 74, 612, 88), 10) << "the solar reactor's level";
    EXPECT_GT(differing(off, raised, 240, 234, 280, 248), 10) << "the surplus";
    EXPECT_LT(differing(off, raised, 560, 91, 612, 105), 5) << "the next consumer kept its level";
}

}  // namespace
