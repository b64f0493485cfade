// The shuttle's crew list as the player meets it from the command ship in
// instant action under an X server (800 x 600): Shuttle Control shows the
// shuttle cells, SC-1's cell opens its menu, and its Crew item opens the
// crew list beside it. From the command ship the list cannot be edited: no
// "Transfer To" row and no tick boxes (nobody is aboard SC-1 in instant
// action, so the list holds its title only).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "tests/support/flight_script.h"
#include "tests/support/png_picture.h"
#include "tests/support/testenv.h"

namespace {

using testenv::Picture;
using testenv::read_png;

constexpr uint32_t AMBER = 0xFFC000u;

// The box of the amber menu outlines in `now` that `before` lacks, left of
// a column.
struct Box {
    int left = 10000, top = 10000, right = -1, bottom = -1;
    bool empty() const { return right < left; }
};
Box new_outlines(const Picture& before, const Picture& now, uint32_t right = 10000)
{
    Box b;
    for (uint32_t y = 0; y < now.height; ++y)
        for (uint32_t x = 0; x < now.width && x < right; ++x)
            if (now.at(x, y) == AMBER && before.at(x, y) != AMBER) {
                b.left = std::min(b.left, int(x));
                b.right = std::max(b.right, int(x));
                b.top = std::min(b.top, int(y));
                b.bottom = std::max(b.bottom, int(y));
            }
    return b;
}

// Light pixels (text and tick-box lines) inside a rectangle.
int light(const Picture& p, int left, int top, int right, int bottom)
{
    int n = 0;
    for (int y = std::max(0, top); y <= bottom && y < int(p.height); ++y)
        for (int x = std::max(0, left); x <= right && x < int(p.width); ++x) {
            const uint32_t c = p.at(uint32_t(x), uint32_t(y));
            if (c == AMBER) continue;
            n += int(c >> 16 & 255) > 110 || int(c >> 8 & 255) > 110 || int(c & 255) > 110;
        }
    return n;
}

TEST(CrewMenusProgram, FromTheCommandShipSC1sCrewListHasNoTicksAndNoTransfer)
{
#ifdef NDEBUG
    GTEST_SKIP() << "only a debug build of the game reads the key script";
#endif
    if (!testenv::file_exists("/usr/bin/xvfb-run") || !testenv::file_exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    testenv::TempDir dir("TalvornCrewMenus");
    ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), dir.path()));
    // Design points times 1.25: Shuttle Control (611, 280), the SC-1 cell
    // (576, 280); the shuttle's menu opens above and left of the cell, its
    // last row (Crew) level with the cell. Each step is pressed again
    // until its picture differs from the one before.
    const std::string steps =
        testenv::cockpit_click_functions() +
        "step() {\n"
        "  n=0\n"
        "  while [ $n -lt 4 ]; do\n"
        "    click $1 $2; away; rm -f SHOTS/PHOTO$4.PNG; shot $4\n"
        "    cmp -s SHOTS/PHOTO$3.PNG SHOTS/PHOTO$4.PNG || break\n"
        "    n=$((n+1))\n"
        "  done\n"
        "}\n"
        "key F1\n"
        "shot 000\n"
        "step 764 350 000 001\n"
        "step 720 350 001 002\n"
        "step 650 347 002 003\n";
    const testenv::ProcessResult r = testenv::run_flight_screen(steps, dir.path());
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;

    Picture start, cells, shuttle, crew;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO000.PNG", start)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO001.PNG", cells)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO002.PNG", shuttle)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO003.PNG", crew)) << r.err;

    const Box menu = new_outlines(cells, shuttle);
    ASSERT_FALSE(menu.empty()) << "SC-1's menu";
    EXPECT_LT(menu.right, 760);
    // The crew list left of the menu's strip (the strip's own outline is
    // new too), against the picture without menus.
    const Box list = new_outlines(cells, crew, uint32_t((menu.left + menu.right) / 2));
    ASSERT_FALSE(list.empty()) << "the crew list";
    EXPECT_LT(list.left, menu.left) << "the list opens left of the shuttle's menu";
    // Its title ("SC-1 CREW"), then the separator. In instant action nobody
    // is aboard SC-1; from the command ship the list offers no "Transfer To"
    // row either, and no row holds a tick box: nothing below the title.
    EXPECT_GT(light(crew, list.left + 3, list.top + 2, list.right - 3, list.top + 15), 30) << "the title";
    EXPECT_LT(light(crew, list.left + 3, list.top + 18, list.right - 3, list.bottom - 3), 8)
        << "no Transfer To row and no tick boxes";
    EXPECT_LT(list.bottom - list.top, 44) << "a title and a separator only";
}

}  // namespace
