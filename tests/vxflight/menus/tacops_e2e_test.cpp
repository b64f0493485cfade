// The tactical map as the player meets it in instant action under an X
// server: Alt+S opens the map over the space background with its grid, a
// still click zooms in, Enter hides the objects, numpad 8 tilts the view and
// Alt+S brings the flight view back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/support/flight_script.h"
#include "tests/support/png_picture.h"
#include "tests/support/testenv.h"

namespace {

using testenv::Picture;
using testenv::read_png;

// Pixels whose colour differs between two pictures of one size.
int differing_pixels(const Picture& a, const Picture& b)
{
    int n = 0;
    for (size_t i = 0; i + 2 < a.rgb.size() && i + 2 < b.rgb.size(); i += 3)
        n += a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2];
    return n;
}

// Pixels near a colour (each channel within 8).
int grid_pixels(const Picture& p, uint32_t rgb)
{
    int n = 0;
    for (uint32_t y = 0; y < p.height; ++y)
        for (uint32_t x = 0; x < p.width; ++x) {
            const uint32_t c = p.at(x, y);
            bool near = true;
            for (int s = 0; s < 24; s += 8) near = near && std::abs(int(c >> s & 255) - int(rgb >> s & 255)) <= 8;
            n += near;
        }
    return n;
}

TEST(TacticalMapProgram, AltSOpensTheMapWithItsGridAndBringsTheFlightViewBack)
{
#ifdef NDEBUG
    GTEST_SKIP() << "only a debug build of the game reads the key script";
#endif
    if (!testenv::file_exists("/usr/bin/xvfb-run") || !testenv::file_exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    testenv::TempDir dir("TalvornTacops");
    ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), dir.path()));
    // A still click beside the centre zooms in there (the pointer rests
    // while the button is down and up: a move in between would pan); numpad
    // 8 held tilts the view.
    const std::string steps = testenv::cockpit_click_functions() +
        "key alt+s\n"
        "wait_log 'Tactical map on screen'; frame\n"
        // The grid grows from the centre over the map's first 0.8 s.
        "sleep 1\n"
        "shot 000\n"
        "still_click 520 360\n"
        "shot 001\n"
        "key Return\n"
        "shot 002\n"
        // The tilt goes on as long as the key is held.
        "xdotool keydown --window $w KP_8; frame; sleep 0.6; xdotool keyup --window $w KP_8; frame\n"
        "shot 003\n"
        "key alt+s\n"
        "shot 004\n";
    const testenv::ProcessResult r = testenv::run_flight_screen(steps, dir.path());
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.err;

    Picture map, zoomed, hidden, tilted, flight;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO000.PNG", map)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO001.PNG", zoomed)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO002.PNG", hidden)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO003.PNG", tilted)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO004.PNG", flight)) << r.err;
    // The settled grid colour: palette entry 106 of the constant palette.
    const uint32_t grid = 0x203048u;
    const int area = int(map.width * map.height);
    EXPECT_GT(grid_pixels(map, grid), 500) << "the grid lines";
    EXPECT_GT(differing_pixels(map, zoomed), area / 50) << "the click zoomed in";
    EXPECT_GT(grid_pixels(hidden, grid), 500) << "the grid stays with the objects hidden";
    EXPECT_GT(differing_pixels(hidden, tilted), area / 50) << "numpad 8 tilted the view";
    EXPECT_LT(grid_pixels(flight, grid), grid_pixels(map, grid) / 4) << "the flight view has no grid";
    EXPECT_GT(differing_pixels(map, flight), area / 20) << "the view changed back";
}

}  // namespace
