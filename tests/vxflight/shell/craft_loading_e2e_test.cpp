// The loadout page's crew and cargo sections of shuttle 1 as the player
// meets them in instant action, under an X server (Alt+T, the loadout tab,
// the shuttles, shuttle 1): two marines board and their duty column reads
// the shuttle's "SC 1"; one deployment kit is loaded and the craft's count,
// the ship's stock and the gauges move; the carried rover is unloaded and
// loaded again through its chooser; unload all empties the craft. Each step
// is read back from the cells of the screenshots.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/screen_pixels.h"
#include "tests/support/testenv.h"

namespace {

using testenv::Picture;
using testenv::read_png;
using testenv::screen_differing;

// Pixels with any bright channel (the crew rows' list colours).
int bright(const Picture& p, int left, int top, int right, int bottom)
{
    return testenv::screen_pixels(p, left, top, right, bottom, [](uint32_t c) {
        return (c >> 16 & 0xFF) > 120 || (c >> 8 & 0xFF) > 120 || (c & 0xFF) > 120;
    });
}

// Yellow pixels (the strip's and the title's labels).
int yellow(const Picture& p, int left, int top, int right, int bottom)
{
    return testenv::screen_pixels(p, left, top, right, bottom, [](uint32_t c) {
        return (c >> 16 & 0xFF) > 160 && (c >> 8 & 0xFF) > 160 && (c & 0xFF) < 100;
    });
}

// Pixels of a band whose brightness differs from the pixel `down` rows
// lower (the texts of two rows, apart from the grid behind them).
int rows_differing(const Picture& p, int left, int top, int right, int bottom, int down)
{
    int n = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            n += (bright(p, x, y, x, y) > 0) != (bright(p, x, y + down, x, y + down) > 0);
    return n;
}

// The leftmost column of a band with a bright pixel (a right-aligned text's
// start), right + 1 when there is none.
int text_left(const Picture& p, int left, int top, int right, int bottom)
{
    for (int x = left; x <= right; ++x)
        if (bright(p, x, top, x, bottom) > 0) return x;
    return right + 1;
}

TEST(CraftLoadingProgram, ShuttleCrewCargoCarriedCraftAndUnloadAll)
{
    if (!testenv::can_play_computers()) GTEST_SKIP() << "a debug build with xvfb-run and xdotool is needed";
    testenv::TempDir dir("TalvornCraftLoading");
    ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), dir.path()));
    // The loadout tab at (164-219, 429-459). The strip stands at x 78,
    // y 23: the top row's fifths are 55 wide (shuttles 243-297); the
    // shuttles' row puts the craft strip after the 16-wide back tab (shuttle
    // 1 at 94-133); a shuttle's row is centred: back 102-117, cargo 118-187,
    // crew 188-257. Left of the strip the shuttles' icon ends at x 72 with
    // shuttle 1's button (33-72) over its right part. The crew rows begin at y 100, 15 apart, their board
    // buttons at x 405; the category button at (450, 70) opens the category
    // list on hover (rows of 21 from tab 1: the marines sixth). The cargo
    // rows begin at y 125 (kind 6, the deployment kits, at y 215) with the
    // load button at x 343; the carried craft's button at (550, 99) opens its
    // list on hover (none, then the rover, rows of 21); unload all at
    // (167, 387).
    const std::string steps =
        "open_screen t 000\n"
        "click 192 444\n"
        "rest 320 300\n"
        "click 274 35\n"
        "rest 320 300\n"
        "click 113 35\n"
        "rest 320 300\n"
        "click 225 35\n"
        "rest 320 300\n"
        "sshot 001\n"
        "rest 470 78\n"
        "click 470 185\n"
        "rest 320 300\n"
        "sshot 002\n"
        "click 410 102\n"
        "click 410 117\n"
        "rest 320 300\n"
        "sshot 003\n"
        "click 155 35\n"
        "rest 320 300\n"
        "sshot 004\n"
        "click 350 219\n"
        "rest 320 300\n"
        "sshot 005\n"
        "rest 560 105\n"
        "click 560 105\n"
        "rest 320 300\n"
        "sshot 006\n"
        "rest 560 105\n"
        "click 560 130\n"
        "rest 320 300\n"
        "sshot 007\n"
        "click 200 396\n"
        "rest 320 300\n"
        "sshot 008\n";
    const testenv::ProcessResult r = testenv::play_computer_steps(steps, dir);
    ASSERT_FALSE(r.timed_out) << r.err;
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
    Picture officers, marines, boarded, cargo, loaded, unloaded_rover, rover, emptied;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO001.png", officers)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO002.png", marines)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO003.png", boarded)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO004.png", cargo)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO005.png", loaded)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO006.png", unloaded_rover)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO007.png", rover)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO008.png", emptied)) << r.err;

    // Left of the strip: the shuttles' icon inside its place (from x 18),
    // its letter beside the chosen craft's button; nothing further left.
    // Right of the title the screen-menu corner (572-620, 20-50) with its
    // MENU label, not covered by the title.
    EXPECT_GT(yellow(officers, 19, 26, 32, 42), 10) << "the kind's letter beside the button";
    EXPECT_GT(yellow(officers, 36, 26, 70, 42), 10) << "the craft's number";
    EXPECT_EQ(bright(officers, 9, 23, 17, 46), 0) << "nothing left of the icon place";
    EXPECT_GT(yellow(officers, 576, 24, 618, 46), 10) << "the menu corner's label";

    // The crew section: the officers' rows, then the marines' in their place.
    EXPECT_GT(bright(officers, 43, 100, 400, 230), 100) << "the officers' rows";
    EXPECT_GT(screen_differing(officers, marines, 43, 100, 400, 400), 200) << "the marines listed";
    // Two marines boarded: their duty texts (right-aligned on x 400) change,
    // the third row's stays. Both now read the shuttle's own short text, the
    // same pixels in both rows and narrower than the third's ON STATION.
    EXPECT_GT(screen_differing(marines, boarded, 300, 100, 400, 113), 10) << "the first marine's duty";
    EXPECT_GT(screen_differing(marines, boarded, 300, 115, 400, 128), 10) << "the second marine's duty";
    EXPECT_LT(screen_differing(marines, boarded, 300, 130, 400, 143), 5) << "the third marine stays";
    EXPECT_EQ(rows_differing(boarded, 300, 100, 400, 113, 15), 0) << "one text in both rows";
    EXPECT_GT(text_left(boarded, 230, 100, 400, 113), text_left(boarded, 230, 130, 400, 143) + 20)
        << "SC 1, shorter than ON STATION";
    // One deployment kit loaded: the craft's count (right on x 340), the
    // ship's stock (right on x 79) and the gauges move.
    EXPECT_GT(screen_differing(cargo, loaded, 280, 215, 340, 229), 5) << "the craft's count";
    EXPECT_GT(screen_differing(cargo, loaded, 29, 215, 79, 229), 5) << "the ship's stock";
    EXPECT_GT(text_left(loaded, 29, 215, 79, 229), text_left(cargo, 29, 215, 79, 229)) << "10 in stock, then 9";
    EXPECT_GT(screen_differing(cargo, loaded, 444, 350, 597, 375), 5) << "the hold's free space";
    EXPECT_GT(screen_differing(cargo, loaded, 444, 185, 597, 300), 5) << "a ship bay's free space";
    // The rover unloaded (the none entry) and loaded again.
    EXPECT_GT(screen_differing(loaded, unloaded_rover, 550, 99, 600, 118), 50) << "the none entry";
    EXPECT_LT(screen_differing(loaded, unloaded_rover, 550, 121, 639, 138), 5) << "the closed list leaves the grid";
    EXPECT_GT(screen_differing(unloaded_rover, rover, 550, 99, 600, 118), 50) << "the rover carried again";
    EXPECT_LT(screen_differing(loaded, rover, 550, 99, 600, 118), 5);
    // Unload all: the kit goes back; the row reads as before the load.
    EXPECT_LT(screen_differing(cargo, emptied, 29, 215, 340, 229), 5) << "the row as before";
    if (HasFailure()) ADD_FAILURE() << "the script's output:\n" << r.err;
}

}  // namespace
