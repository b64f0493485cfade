// The radar scope as the player sees it: instant action under an X server
// at 800 x 600 with the debug log at level 2, the forward view (F1), the
// debug wing key (Shift+Alt+G) and the next-target key (.). The wing's dots
// stand inside the scope's circle in contact colours; the target's label
// then tops the scope, and its box and label stand in the view. Fleet
// command, off from the start at the commander's first rank, is never
// announced.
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

using testenv::design_pixels_where;
using testenv::Picture;
using testenv::read_png;

int channel(uint32_t c, int shift) { return int(c >> shift & 255); }

// The scope's circle in window pixels: the design rectangle x 220-419,
// y 344-477 less 4 and 2 pixels a side, its radius less 2 for the command
// ship and 1 more after the grid.
struct Scope {
    double cx, cy, r;
};

Scope scope_of(const Picture& p)
{
    const auto h = [&](int x) { return double(x) * p.width / 640; };
    const auto v = [&](int y) { return double(y) * p.height / 480; };
    const double left = h(220) + 4, right = h(419) - 4, top = v(344) + 2, bottom = v(477) - 2;
    const double cy = double(int(top + bottom) / 2);
    return {double(int(left + right) / 2), cy, cy - int(top) - 2 + 1};
}

// A dot's colour: bright and saturated, unlike the scope's dim grid, its
// dark blue background and the world behind it.
bool contact_colour(uint32_t c)
{
    const int r = channel(c, 16), g = channel(c, 8), b = channel(c, 0);
    const int hi = std::max(r, std::max(g, b)), lo = std::min(r, std::min(g, b));
    return hi > 150 && hi - lo > 90;
}

// Contact-coloured pixels of the scope inside the circle (less a margin for
// the lamps' column and the text rows) and outside it in the rectangle's
// corners.
struct Dots {
    int inside = 0, outside = 0;
};

Dots dots_of(const Picture& p)
{
    const Scope s = scope_of(p);
    Dots d;
    const uint32_t y0 = uint32_t(s.cy - s.r) - 1, y1 = uint32_t(s.cy + s.r) + 1;
    for (uint32_t y = y0; y <= y1 && y < p.height; ++y)
        for (uint32_t x = uint32_t(s.cx - s.r) - 1; x <= uint32_t(s.cx + s.r) + 1 && x < p.width; ++x) {
            if (!contact_colour(p.at(x, y))) continue;
            const double dx = x - s.cx, dy = y - s.cy, d2 = dx * dx + dy * dy;
            if (d2 <= (s.r + 2) * (s.r + 2)) ++d.inside;
            else if (d2 > (s.r + 4) * (s.r + 4)) ++d.outside;
        }
    return d;
}

bool hud_colour(uint32_t c) { return testenv::colour_near(c, 0x54FC54u, 40); }   // palette 10

using testenv::count_of;

TEST(RadarProgram, TheWingsDotsTheTargetsLabelsAndNoFleetCommandAnnouncement)
{
#ifdef NDEBUG
    GTEST_SKIP() << "only a debug build of the game reads the key script";
#endif
    if (!testenv::file_exists("/usr/bin/xvfb-run") || !testenv::file_exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    testenv::TempDir dir("TalvornRadar");
    ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), dir.path()));
    // Each key is held until a frame has taken it with its modifiers, so
    // the shots after it show what the key did however slow the frames are.
    const std::string steps =
        "key F1\n"
        "shot 000\n"
        "key shift+alt+g\n"
        "shot 001\n"
        "shot 002\n"
        "key period\n"
        "shot 003\n"
        "shot 004\n";
    const testenv::ProcessResult r = testenv::run_flight_screen(steps, dir.path());
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.err;

    std::vector<Picture> shots;
    for (int i = 0; i <= 4; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "SHOTS/PHOTO%03d.PNG", i);
        Picture p;
        ASSERT_TRUE(read_png(dir / name, p)) << name << r.err;
        shots.push_back(p);
    }

    // The wing's dots: more contact-coloured pixels inside the circle than
    // before (a dot is 3 x 3 pixels at this size), none outside it.
    const Dots before = dots_of(shots[0]), after = dots_of(shots[2]);
    EXPECT_GE(after.inside, before.inside + 9) << "the wing's dots inside the scope's circle";
    EXPECT_EQ(after.outside, 0) << "no dot outside the circle";

    // The target's label across the scope's top row in the HUD colour, where
    // nothing stood without a target.
    const int label_before = design_pixels_where(shots[2], 224, 346, 415, 356, hud_colour);
    const int label = design_pixels_where(shots[4], 224, 346, 415, 356, hud_colour);
    EXPECT_GT(label, label_before + 20) << "the target's label tops the scope";
    // Its box and label in the view: HUD-coloured pixels of the view above
    // the displays that were not there before the key.
    const int view_before = design_pixels_where(shots[2], 60, 20, 580, 330, hud_colour);
    const int view = design_pixels_where(shots[4], 60, 20, 580, 330, hud_colour);
    EXPECT_GT(view, view_before + 200) << "the target's box and label in the view";

    // Fleet command is announced only when it changes. The instant-action
    // commander starts at rank 0, so it stays off from the first frame and
    // nothing is said; the debug log keeps every announcement.
    std::string log;
    ASSERT_TRUE(testenv::read_file(dir / "zkdebug.log", log));
    EXPECT_NE(log.find("Launch from station"), std::string::npos);
    EXPECT_EQ(count_of(log, "fleet command: "), 0u) << "no change, no announcement";
}

}  // namespace
