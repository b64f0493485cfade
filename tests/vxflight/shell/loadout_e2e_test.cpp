// The Tactical loadout page as the player meets it in instant action, under
// an X server (Alt+T, then the loadout tab): the strip slides from the top
// level to the command craft and its weapons, which list the launch-slot
// kinds with their stock and loaded counts; unloading and loading one change
// both counts and the gauges; the mines section lists the three mine kinds;
// back at the top the section is cleared, and fighter 1 opens on its weapons
// with its own counts and its ten-slot gauge. Each step is read back from
// the cells of the screenshots, a count read as a cell of known value.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/screen_pixels.h"

namespace {

using testenv::Picture;
using testenv::read_png;
using testenv::screen_differing;
using testenv::screen_light;

// The strip's tab labels are yellow.
int yellow(const Picture& p, int left, int top, int right, int bottom)
{
    return testenv::screen_pixels(p, left, top, right, bottom, [](uint32_t c) {
        return (c >> 16 & 0xFF) > 160 && (c >> 8 & 0xFF) > 160 && (c & 0xFF) < 100;
    });
}

// Whether the light text of two cells, of one screenshot or two, is the
// same: a count read as the count of a known cell.
bool same_text(const Picture& a, int ax, int ay, const Picture& b, int bx, int by, int width, int height)
{
    const auto light = [](const Picture& p, int x, int y) {
        const uint32_t c = p.at(uint32_t(x + (int(p.width) - 640) / 2), uint32_t(y + (int(p.height) - 480) / 2));
        return (c >> 16 & 0xFF) > 120 && (c >> 8 & 0xFF) > 120 && (c & 0xFF) > 120;
    };
    int lit = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (light(a, ax + x, ay + y) != light(b, bx + x, by + y)) return false;
            lit += light(a, ax + x, ay + y);
        }
    return lit > 0;
}

// A row's stock and loaded cells (15 apart from y 100).
constexpr int STOCK_CELL = 23, STOCK_WIDTH = 38, LOADED_CELL = 300, LOADED_WIDTH = 42, CELL_HEIGHT = 16;
int cell_top(int row) { return 98 + 15 * row; }

TEST(LoadoutProgram, CommandCraftWeaponsLoadOneMinesAndAFightersWeapons)
{
    if (!testenv::can_play_computers()) GTEST_SKIP() << "a debug build with xvfb-run and xdotool is needed";
    testenv::TempDir dir("TalvornLoadout");
    ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), dir.path()));
    // The loadout tab at (164-219, 429-459). The strip stands at (78, 23),
    // 275 x 24: the top level's five areas 55 wide (the command craft from
    // x 133, fighters from 188); the command craft's row back (102-117),
    // weapons (118-187), mines (188-257), probes (258-327); a kind's craft
    // strip from x 94, 40 a button. The list's rows start at y 100, 15
    // apart (kind 269, row 12, at y 280; its load button at x 343); the
    // gauges' values end at x 597 (bay 1 at y 185, the slots at y 350).
    const std::string steps =
        "open_screen t 000\n"
        "click 190 440\n"
        "rest 600 100\n"
        "sshot 001\n"
        "click 162 35\n"
        "rest 600 100\n"
        "sshot 002\n"
        "click 155 35\n"
        "rest 600 100\n"
        "sshot 003\n"
        "click 367 286\n"
        "rest 600 100\n"
        "sshot 004\n"
        "click 350 286\n"
        "rest 600 100\n"
        "sshot 005\n"
        "click 225 35\n"
        "rest 600 100\n"
        "sshot 006\n"
        "click 112 30\n"
        "rest 600 100\n"
        "click 218 35\n"
        "rest 600 100\n"
        "sshot 007\n"
        "click 110 33\n"
        "rest 600 100\n"
        "sshot 008\n";
    const testenv::ProcessResult r = testenv::play_computer_steps(steps, dir);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
    Picture top, craft, weapons, unloaded, loaded, mines, fighters, fighter;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO001.png", top)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO002.png", craft)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO003.png", weapons)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO004.png", unloaded)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO005.png", loaded)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO006.png", mines)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO007.png", fighters)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO008.png", fighter)) << r.err;

    // The top level's labels over the whole strip; the command craft's row
    // is narrower, centred, with nothing at the strip's ends.
    EXPECT_GT(yellow(top, 80, 23, 130, 46), 20) << "the transporter's area";
    EXPECT_GT(yellow(top, 305, 23, 355, 46), 20) << "the other craft's area";
    EXPECT_GT(yellow(craft, 125, 23, 185, 46), 20) << "the weapons tab";
    EXPECT_EQ(yellow(craft, 80, 23, 100, 46), 0) << "left of the back tab";
    EXPECT_EQ(yellow(craft, 335, 23, 355, 46), 0) << "right of the probes tab";

    // The weapons: the header, the kinds in stock in grey (269 at y 280),
    // the first kind (257, none held, none loaded) dim.
    EXPECT_GT(screen_light(weapons, 23, 75, 340, 88), 30) << "the header";
    EXPECT_GT(screen_light(weapons, 110, 280, 250, 292), 20) << "kind 269's name";
    EXPECT_GT(screen_light(weapons, 23, 280, 60, 292), 3) << "its stock";
    EXPECT_EQ(screen_light(weapons, 23, 100, 340, 112), 0) << "kind 257 is dim";
    EXPECT_GT(screen_light(weapons, 444, 350, 597, 362), 30) << "the slot gauge's line";

    // Instant action fills all twenty launch slots: one 269 unloaded into
    // the hold, then loaded again. Each changes the stock and the loaded
    // count of its row only, and moves the bay's free space and the free
    // slots; loading brings back the picture of before the unload.
    for (const Picture* after : {&unloaded, &loaded}) {
        const Picture& before = after == &unloaded ? weapons : unloaded;
        EXPECT_GT(screen_differing(before, *after, 23, 280, 60, 292), 3) << "the stock";
        EXPECT_GT(screen_differing(before, *after, 300, 280, 340, 292), 3) << "the loaded count";
        EXPECT_LT(screen_differing(before, *after, 23, 100, 340, 275), 5) << "the rows above";
        EXPECT_GT(screen_differing(before, *after, 537, 185, 597, 198), 3) << "the weapon bay's free space";
        EXPECT_GT(screen_differing(before, *after, 537, 350, 597, 362), 3) << "the free slots";
    }
    // Read from the cells: kind 269 (row 12) and kind 272 (row 15) both
    // have five loaded, 272 and 275 (row 18) six in stock; the unload makes
    // 269's loaded count differ from 272's and its stock from its own of
    // before, and the load makes both read as before.
    const auto loaded_as = [](const Picture& p, int row, const Picture& q, int other) {
        return same_text(p, LOADED_CELL, cell_top(row), q, LOADED_CELL, cell_top(other), LOADED_WIDTH, CELL_HEIGHT);
    };
    const auto stock_as = [](const Picture& p, int row, const Picture& q, int other) {
        return same_text(p, STOCK_CELL, cell_top(row), q, STOCK_CELL, cell_top(other), STOCK_WIDTH, CELL_HEIGHT);
    };
    EXPECT_TRUE(loaded_as(weapons, 12, weapons, 15)) << "269 loaded as 272";
    EXPECT_TRUE(stock_as(weapons, 15, weapons, 18)) << "272 in stock as 275";
    EXPECT_FALSE(stock_as(weapons, 12, weapons, 15)) << "269's stock is not 272's";
    EXPECT_FALSE(loaded_as(unloaded, 12, unloaded, 15)) << "one fewer loaded";
    EXPECT_FALSE(stock_as(unloaded, 12, weapons, 12)) << "one more in stock";
    EXPECT_TRUE(loaded_as(loaded, 12, loaded, 15)) << "loaded + 1: five again";
    EXPECT_TRUE(stock_as(loaded, 12, weapons, 12)) << "stock - 1: as before";
    EXPECT_LT(screen_differing(weapons, loaded, 23, 100, 340, 400), 5) << "the counts as they were";
    EXPECT_LT(screen_differing(weapons, loaded, 444, 185, 597, 375), 5) << "the gauges as they were";

    // The mines: three rows, nothing below them.
    for (int row = 0; row < 3; ++row)
        EXPECT_GT(screen_light(mines, 110, 100 + 15 * row, 250, 112 + 15 * row), 20) << "mine kind " << row;
    EXPECT_EQ(screen_light(mines, 23, 146, 340, 400), 0) << "only the mine kinds";
    EXPECT_GT(screen_differing(loaded, mines, 444, 350, 597, 362), 20) << "the mine slots' line";
    // Crab and leech have five loaded and six in stock, read from the
    // weapons' cells of those counts.
    for (int row = 0; row < 2; ++row) {
        EXPECT_TRUE(loaded_as(mines, row, weapons, 12)) << "mine kind " << row << " loaded";
        EXPECT_TRUE(stock_as(mines, row, weapons, 15)) << "mine kind " << row << " in stock";
    }

    // Back at the top and on to the fighters: the section area is cleared
    // and the strip shows the craft buttons; fighter 1 opens on its weapons.
    EXPECT_EQ(screen_light(fighters, 23, 75, 600, 400), 0) << "the section cleared";
    EXPECT_GT(screen_differing(mines, fighters, 94, 23, 174, 42), 200) << "the craft buttons";
    EXPECT_GT(screen_light(fighter, 110, 100, 250, 400), 100) << "the fighter's weapons";
    EXPECT_GT(screen_light(fighter, 444, 350, 597, 362), 30) << "its slot gauge's line";
    EXPECT_GT(screen_differing(mines, fighter, 444, 350, 597, 362), 20) << "FC1 WEAPON SLOTS, not the mines'";
    // The fighter's own counts: two each of 269, 272 and 275 loaded, not
    // the command craft's five; its stock column the ship's; no free slot
    // of its ten, the value read as the full command craft's.
    EXPECT_TRUE(loaded_as(fighter, 12, fighter, 15)) << "269 loaded as 272";
    EXPECT_TRUE(loaded_as(fighter, 15, fighter, 18)) << "272 loaded as 275";
    EXPECT_FALSE(loaded_as(fighter, 12, weapons, 12)) << "not the command craft's count";
    EXPECT_TRUE(stock_as(fighter, 12, weapons, 12)) << "the ship's stock";
    EXPECT_LT(screen_differing(weapons, fighter, 575, 350, 597, 362), 3) << "no free slot";
}

}  // namespace
