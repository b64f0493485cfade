// The Tactical crew page and the Logistix power page as the player meets
// them in instant action, under an X server. Tactical (Alt+T): the crew tab
// shows the officers' table, the category picker switches to the pilots and
// a pilot's row shows its portrait, a system engineer's pick button opens the
// assignment list and a choice changes the row's assignment cell. Logistix
// (the screen menu): the pointer frames one tab at a time, tab 3 shows the power page
// with its gauges, the decrease zone steps a consumer down to OFF in red, and
// a click on a consumer's increase zone then raises its level and the surplus.
// Logistix's decks page walks from the kind selector to engineers on a
// damaged system, whose condition has risen after the time skip; its cargo
// page moves an item into the locker.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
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
    ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), dir.path()));
    // The crew tab, then the category picker at (183, 26): its rows are the
    // tabs 1-8, 21 pixels apart (pilots the second, system engineers the
    // third). The first engineer's pick button stands at (538, 111).
    const std::string steps =
        "open_screen t 000\n"
        "click 80 440\n"
        "rest 320 420\n"
        "sshot 001\n"
        "rest 240 36; frame; rest 240 57; press\n"
        "rest 100 137\n"
        "sshot 002\n"
        "rest 240 36; frame; rest 240 78; press\n"
        "rest 320 420\n"
        "sshot 003\n"
        // The list opens beside the button; its second entry is chosen.
        "rest 545 115; press\n"
        "rest 520 149; press\n"
        "rest 320 420\n"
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
    ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), dir.path()));
    // Consumer i's row stands at y 17 i + 74: its level ends at x 612, its
    // decrease zone spans x 495..535, its increase zone x 555 on; the
    // surplus row at y 234 ends at x 280.
    const std::string steps =
        "open_screen t 000\n"
        "menu_entry 1 000 001\n"
        "rm -f SHOTS/PHOTO001.png\n"
        "rest 80 440\n"
        "sshot 001\n"
        "rest 135 440\n"
        "sshot 002\n"
        "click 190 440\n"
        "rest 320 420\n"
        "sshot 003\n"
        "click 515 162; click 515 162; click 515 162; click 515 162\n"
        "rest 320 420\n"
        "sshot 004\n"
        "click 620 77\n"
        "rest 320 420\n"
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

namespace {

// The Logistix cargo page (tab 2) of the command ship: the items of the
// first category with the bay gauges and the locker row; an item's detail;
// the up arrow and the transfer button move one into the locker, so the
// locker's gauge row and the item's count change; the category chooser
// lists another category.
TEST(LogistixProgram, CargoPageMovesAnItemIntoTheLockerAndSwitchesCategory)
{
    if (!can_play_computers()) GTEST_SKIP() << "a debug build with xvfb-run and xdotool is needed";
    testenv::TempDir dir("TalvornCargo");
    ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), dir.path()));
    // The list's rows from y 75, 15 apart (the demo ship holds ten
    // deployment kits, row 6); the detail's up arrow at (569, 297); the
    // locker's gauge row at y 190; the category button at (140, 40), its
    // list 25 pixels a category.
    const std::string steps =
        "open_screen t 000\n"
        "menu_entry 1 000 001\n"
        "click 135 440\n"
        "rest 320 420\n"
        "sshot 002\n"
        "click 100 171\n"
        "rest 320 420\n"
        "sshot 003\n"
        "click 577 304\n"
        "rest 320 420\n"
        "sshot 004\n"
        "click 170 52\n"
        "rest 170 77; press\n"
        "rest 320 420\n"
        "sshot 005\n";
    const testenv::ProcessResult r = play_computer_steps(steps, dir);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
    Picture page, detail, moved, other;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO002.png", page)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO003.png", detail)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO004.png", moved)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO005.png", other)) << r.err;
    // The first category's names and counts, the four bays and the locker
    // row with their gauges' green fill.
    EXPECT_GT(light(page, 44, 75, 297, 390), 300) << "the item rows";
    EXPECT_GT(light(page, 44, 165, 297, 179), 100) << "the deployment kits' row, not dimmed";
    EXPECT_GT(light(page, 340, 85, 450, 200), 400) << "the bay names and the locker row";
    EXPECT_GT(exact(page, 0x00AA00u, 452, 85, 545, 200), 50) << "the gauges";
    // The item's detail below the bays.
    EXPECT_GT(differing(page, detail, 340, 270, 600, 340), 200) << "the detail";
    // One into the locker: its gauge row and the item's count change, the
    // other rows stay.
    EXPECT_GT(differing(detail, moved, 440, 185, 600, 205), 10) << "the locker's row";
    EXPECT_GT(differing(detail, moved, 250, 165, 300, 179), 10) << "the item's count";
    EXPECT_LT(differing(detail, moved, 250, 180, 300, 390), 5) << "the other counts";
    EXPECT_GT(differing(detail, moved, 440, 112, 600, 130), 10) << "the cargo bay it came from";
    EXPECT_LT(differing(detail, moved, 440, 138, 600, 180), 5) << "the weapon bays' rows";
    // Another category lists other names.
    EXPECT_GT(differing(moved, other, 44, 75, 250, 390), 1000) << "the chooser switched the list";
}

// The Logistix decks page (tab 1) of the command ship, its bridge viewer
// (system 0, deck 1's first row) hit for 15 % at the start (the debug
// build's damage script, so that every run finds the same damage and the
// armour-repair units its repair takes still in the cargo): the kind
// selector slides in; the fighters' column brings their strip, fighter 1
// its picture and its system list; the back arrow returns to the selector;
// the decks' column and deck 1 list the deck's systems, the damaged one in
// the damaged colour; its repair detail lists its parts; "repair parts" and
// the crews' up arrow put engineers on it, and back at the selector the
// engineer panel shows the assignment with its end time where it read
// "available". Back in flight the cheat option's time skip (Shift+Ctrl+T,
// 50 game-time steps each frame it is held) is held until the debug log
// counts three game hours of steps; the row then reads 100 %.
TEST(LogistixProgram, DecksPageFromTheKindSelectorToAnEngineerOnADamagedSystem)
{
    if (!can_play_computers()) GTEST_SKIP() << "a debug build with xvfb-run and xdotool is needed";
    testenv::TempDir dir("TalvornDecks");
    ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), dir.path()));
    // The strip at (72, 205): four columns of 42 (decks, fighters, shuttles,
    // other craft), the back arrow left of it; the picture at (50, 40); the
    // system rows from y 75, 17 apart, from x 331; the detail at (45, 250),
    // "repair parts" its second button (y 287); the crews' up arrow at
    // (303, 320); the engineer panel right of x 350. The 12-second refresh
    // may draw the detail over the status panel between "repair parts" and
    // the arrow, so the pair is pressed twice. A quick press of a key can
    // begin and end between two passes of the screen loop and go unseen:
    // Escape is held. Each game-time step writes "after elapse_time" to the
    // debug log; the time skip is held until 900 more are there (a hold that
    // reaches the screen before flight is back does nothing).
    const std::string steps =
        "open_screen t 000\n"
        "menu_entry 1 000 001\n"
        "click 80 440\n"
        "rest 320 420\n"
        "sshot 002\n"
        "click 135 214\n"
        "rest 320 420\n"
        "sshot 003\n"
        "click 92 214\n"
        "rest 320 420\n"
        "sshot 004\n"
        "click 64 214\n"
        "rest 320 420\n"
        "sshot 005\n"
        "click 92 214\n"
        "rest 320 420\n"
        "click 92 214\n"
        "rest 320 420\n"
        "sshot 006\n"
        "click 400 80\n"
        "rest 320 420\n"
        "sshot 007\n"
        "click 170 287; click 305 324; click 170 287; click 305 324\n"
        "rest 320 420\n"
        "sshot 008\n"
        "click 64 214\n"
        "rest 320 420\n"
        "sshot 009\n"
        "steps() { grep -c 'after elapse_time' zkdebug.log; }\n"
        "n=$(steps)\n"
        "key Escape\n"
        "h=0\n"
        "while [ $h -lt 6 ] && [ $(steps) -lt $((n + 900)) ]; do\n"
        "  xdotool keydown --window $w shift+ctrl+t\n"
        "  k=0; while [ $k -lt 200 ] && [ $(steps) -lt $((n + 900)) ]; do sleep 0.05; k=$((k+1)); done\n"
        "  xdotool keyup --window $w shift+ctrl+t; frame; h=$((h+1))\n"
        "done\n"
        "echo $(( $(steps) - n )) > skipped.txt\n"
        "open_screen t 010\n"
        "menu_entry 1 010 011\n"
        "click 80 440\n"
        "rest 320 420\n"
        "click 92 214\n"
        "rest 320 420\n"
        "click 92 214\n"
        "rest 320 420\n"
        "sshot 012\n";
    const testenv::ProcessResult r =
        play_computer_steps(steps, dir, " -opt_cheats_on", {"TALVORN_TEST_DAMAGE=0:15"});
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
    Picture selector, fighters, fighter1, back, deck1, detail, assigned, panel, later;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO002.png", selector)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO003.png", fighters)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO004.png", fighter1)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO005.png", back)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO006.png", deck1)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO007.png", detail)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO008.png", assigned)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO009.png", panel)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO012.png", later)) << r.err;
    // The selector's four columns, then the fighters' strip in their place.
    EXPECT_GT(light(selector, 72, 205, 240, 225), 60) << "the kind selector";
    EXPECT_GT(light(selector, 360, 70, 630, 220), 200) << "the engineer panel";
    EXPECT_GT(differing(selector, fighters, 72, 205, 240, 225), 200) << "the fighters' strip";
    // Fighter 1: its picture and its system list (green condition rows).
    EXPECT_GT(differing(selector, fighter1, 50, 40, 305, 199), 2000) << "fighter 1's picture";
    const auto green = [](uint32_t c) { return (c >> 8 & 0xFF) > 160 && (c >> 16 & 0xFF) < 140; };
    EXPECT_GT(screen_pixels(fighter1, 331, 75, 610, 350, green), 800) << "fighter 1's systems";
    EXPECT_LT(differing(selector, back, 72, 205, 240, 225), 30) << "back at the selector";
    EXPECT_LT(differing(selector, back, 8, 39, 631, 48), 10) << "the frames at the picture's top kept";
    // Deck 1's rows: the bridge viewer damaged (yellow), the rest intact;
    // then its detail with its parts.
    const auto yellow = [](uint32_t c) {
        return (c >> 16 & 0xFF) > 200 && (c >> 8 & 0xFF) > 200 && (c & 0xFF) < 100;
    };
    EXPECT_GT(screen_pixels(deck1, 331, 76, 602, 88, yellow), 100) << "the damaged first row";
    EXPECT_GT(screen_pixels(deck1, 331, 93, 610, 280, green), 600) << "deck 1's intact systems";
    EXPECT_GT(differing(deck1, detail, 45, 250, 320, 420), 300) << "the repair detail";
    // Engineers on it: the panel's first line no longer reads available and
    // shows the end time; the row is drawn in the under-repair colour.
    EXPECT_GT(differing(selector, panel, 360, 95, 630, 125), 100) << "engineer 1's assignment";
    EXPECT_GT(screen_pixels(panel, 370, 115, 470, 130, yellow), 40) << "its end time";
    EXPECT_GT(differing(deck1, assigned, 330, 75, 602, 90), 50) << "the row under repair in its status colour";
    // Three game hours later the condition has risen from 85 % to 100 %:
    // the right-aligned text reaches a third digit, and the row is green.
    std::string skipped;
    ASSERT_TRUE(testenv::read_file(dir / "skipped.txt", skipped)) << r.err;
    EXPECT_GE(std::atoi(skipped.c_str()), 900) << "game-time steps of the time skip";
    const auto bright = [](uint32_t c) { return std::max({c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF}) > 150; };
    EXPECT_LT(screen_pixels(deck1, 565, 76, 571, 88, bright), 2) << "two digits while damaged";
    EXPECT_GT(screen_pixels(later, 565, 76, 571, 88, bright), 4) << "three digits once repaired";
    EXPECT_GT(differing(deck1, later, 560, 75, 602, 89), 10) << "the first row's condition";
    EXPECT_GT(screen_pixels(later, 331, 76, 602, 88, green), 100) << "the repaired row in green";
    EXPECT_LT(screen_pixels(later, 331, 76, 602, 88, yellow), 10) << "no longer in the damaged colour";
}

}  // namespace
