// The planet EARTH as a player meets it, under an X server. A start at zone
// ALPHA's outpost (the debug build's start on a surface, at noon) saves a
// screenshot of the external view: blue sky above, ground below the
// horizon, and the bunker standing on the landing pad beside the ship. The
// flight down: in instant action the autopilot is switched off (Ctrl+A), the
// left display becomes the active one (N), so that `.` steps through the
// region's sites, the second being EARTH (.), Shift+9 asks for the planetfall and Y answers it: the ship jumps to the
// planet, makes its approach and comes down in the surface region, at its
// ceiling over the map's centre with the outpost ahead, clear of the ground,
// and Ctrl+E, once the cockpit is back, sets its landing point on the
// outpost's pad.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/flight_script.h"
#include "tests/support/png_picture.h"
#include "tests/support/testenv.h"

namespace {

using testenv::Picture;
using testenv::read_png;

struct Rgb {
    int r, g, b;
};

Rgb rgb_at(const Picture& p, uint32_t x, uint32_t y)
{
    const uint32_t c = p.at(x, y);
    return {int(c >> 16), int((c >> 8) & 0xFF), int(c & 0xFF)};
}

// Share (0..1) of the pixels of a rectangle (every second one) that pass.
template <class Test>
double share(const Picture& p, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, Test test)
{
    int n = 0, hit = 0;
    for (uint32_t y = y0; y < y1 && y < p.height; y += 2)
        for (uint32_t x = x0; x < x1 && x < p.width; x += 2, ++n) hit += test(rgb_at(p, x, y)) ? 1 : 0;
    return n ? double(hit) / n : 0.0;
}

bool day_sky(Rgb c) { return c.b > c.r + 20 && c.b > 120; }

bool program_tools_present()
{
    return testenv::file_exists("/usr/bin/xvfb-run") && testenv::file_exists("/usr/bin/xdotool");
}

TEST(SurfaceProgram, AStartAtTheOutpostShowsSkyGroundAndTheBunker)
{
#ifdef NDEBUG
    GTEST_SKIP() << "only a debug build of the game reads the key script";
#endif
    if (!program_tools_present()) GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    testenv::TempDir dir("TalvornSurface");
    ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), dir.path()));
    // F9: the external camera behind the ship on its pad, the bunker to the
    // right of it on the same pad.
    const std::string steps =
        "key F9\n"
        "shot 000\n";
    const testenv::ProcessResult r =
        testenv::run_flight_screen(steps, dir.path(), "", "23", {"TALVORN_TEST_START=EARTH,ALPHA,SCENE_OUTPOST,720"});
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::string log;
    ASSERT_TRUE(testenv::read_file(dir / "zkdebug.log", log));
    EXPECT_NE(log.find("Entering restart() @ 'EARTH'"), std::string::npos);

    Picture a;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO000.PNG", a)) << r.err;
    ASSERT_GT(a.width, 0u);
    const uint32_t w = a.width, h = a.height;
    // The sky above (below the debug lines at the top): blue daylight.
    EXPECT_GT(share(a, w / 8, h / 8, w * 7 / 8, h / 4, day_sky), 0.7) << "no blue sky above";
    // Below the horizon, left of the ship: ground and its trees, neither
    // blue nor as bright as the sky.
    EXPECT_GT(share(a, w / 8, h * 6 / 10, w / 2, h * 9 / 10,
                    [](Rgb c) { return c.b <= c.r + 10 && c.r + c.g + c.b < 450; }),
              0.9)
        << "no ground below the horizon";
    // The bunker: on the pad right of the ship, a block of its light warm
    // concrete well above the dark pad around it. The ship's hull is a deck
    // persons stand on, so the camera's ground check may lift the view over
    // it: the band reaches from just below the horizon to the pad's far side.
    std::vector<int> reds;
    for (uint32_t y = h * 47 / 100; y < h * 57 / 100; ++y)
        for (uint32_t x = w / 2 + 60; x < w * 7 / 8; ++x) reds.push_back(rgb_at(a, x, y).r);
    ASSERT_FALSE(reds.empty());
    std::nth_element(reds.begin(), reds.begin() + reds.size() / 2, reds.end());
    const int pad = reds[reds.size() / 2];
    int bunker = 0;
    for (uint32_t y = h * 47 / 100; y < h * 57 / 100; ++y)
        for (uint32_t x = w / 2 + 60; x < w * 7 / 8; ++x) {
            const Rgb c = rgb_at(a, x, y);
            bunker += c.r >= pad + 25 && c.r >= c.b + 8 && c.g >= c.b;
        }
    EXPECT_GE(bunker, 100) << "no bunker on the pad (pad level " << pad << ")";
}

TEST(SurfaceProgram, APlanetfallFromInstantActionComesDownOnEarth)
{
#ifdef NDEBUG
    GTEST_SKIP() << "only a debug build of the game reads the key script";
#endif
    if (!program_tools_present()) GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    testenv::TempDir dir("TalvornPlanetfall");
    ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), dir.path()));
    // Y is pressed until the jump to the planet has ended (the question
    // reaches the screen after the messages before it); then the script
    // waits for the craft to come down and for the approach's camera to hand
    // back the cockpit. Ctrl+E asks the ship to land 5 km ahead (a second
    // press would call the landing off, so it is pressed again only when the
    // first was not taken; it is held until frames have taken it, since one
    // lost on a slow frame leaves the ship kilometres on before the next). A picture of the cockpit view follows every two
    // seconds or so until the ship stands on the ground, then one of the
    // forward view and one of the rear view (F4) there (the game numbers its
    // pictures in order; the forward one's number goes to "touchdown.txt").
    const std::string steps =
        "key ctrl+a\n"
        "key n\n"
        "key period\n"
        "key period\n"
        "key shift+9\n"
        "k=0\n"
        "while [ $k -lt 60 ] && ! grep -q 'leaving hyperspace' zkdebug.log; do key y; k=$((k+1)); done\n"
        "wait_log 'on planet at' 120\n"
        "n=$(grep -n 'on planet at' zkdebug.log | head -n 1 | cut -d: -f1)\n"
        "i=0; while [ $i -lt 600 ] && ! tail -n +${n:-1} zkdebug.log | grep -q 'Camera sequence over'; do sleep 0.1; i=$((i+1)); done\n"
        "k=0\n"
        "while [ $k -lt 10 ] && ! grep -q 'landing at' zkdebug.log; do key ctrl+e; wait_log 'landing at' 10; k=$((k+1)); done\n"
        "k=0\n"
        // A picture of the descent every two seconds of it.
        "while [ $k -lt 40 ] && ! grep -q 'touched down at' zkdebug.log; do shot $(printf %03d $k); sleep 2; k=$((k+1)); done\n"
        "wait_log 'touched down at' 30; frame\n"
        "shot $(printf %03d $k); echo $k > touchdown.txt\n"
        "key F4\n"
        "shot $(printf %03d $((k+1)))\n";
    const testenv::ProcessResult r = testenv::run_flight_screen(steps, dir.path(), "", "23", {"TALVORN_TEST_START=,,,720"});
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::string log;
    ASSERT_TRUE(testenv::read_file(dir / "zkdebug.log", log));
    EXPECT_NE(log.find("leaving hyperspace"), std::string::npos) << "the jump to the planet";
    EXPECT_NE(log.find("interceptor mk2 entered planet at"), std::string::npos) << "the planetfall";
    const size_t on = log.find("interceptor mk2 on planet at:");
    ASSERT_NE(on, std::string::npos);
    // It comes in at its ceiling over the map's centre, where zone ALPHA's
    // outpost (game -3,000, -3,200) lies ahead on its way down, and nothing
    // on the way hits the ground.
    double x = 0, y = 0, z = 0;
    ASSERT_EQ(std::sscanf(log.c_str() + on, "interceptor mk2 on planet at:%lf,%lf,%lf", &x, &y, &z), 3);
    EXPECT_NEAR(z, 4572.0, 1.0) << "the command ship's ceiling";
    EXPECT_LT(std::hypot(x + 3000.0, y + 3200.0), 8000.0) << x << ", " << y << ": far from the outpost";
    const size_t landing = log.find("interceptor mk2 landing at:", on);
    ASSERT_NE(landing, std::string::npos) << "Ctrl+E was not taken";
    const std::string way_down = log.substr(on, landing - on);
    EXPECT_EQ(way_down.find("Ground collision"), std::string::npos) << way_down;
    EXPECT_EQ(way_down.find("COMPUTER DAMAGED"), std::string::npos) << way_down;
    EXPECT_EQ(way_down.find("HULL DAMAGED"), std::string::npos) << way_down;
    // Asked as soon as the cockpit is back, the landing point 5 km ahead is
    // by the outpost, on the ground of its plateau (the way in from the
    // map's centre varies a little with the point of entry).
    ASSERT_EQ(std::sscanf(log.c_str() + landing, "interceptor mk2 landing at:%lf,%lf,%lf", &x, &y, &z), 3);
    EXPECT_LT(std::hypot(x + 3000.0, y + 3200.0), 1000.0) << x << ", " << y << ": not by the outpost";
    EXPECT_GT(z, 3000.0) << "not on the plateau";
    EXPECT_LT(z, 3300.0) << "not on the plateau";

    // Over the planet at noon the sky is blue, not the black of space: the
    // ship glides down nose first; standing on the plateau it looks out over
    // the ground to the day sky, ahead or, where the outpost's buildings
    // stand before it, behind.
    std::string touchdown_text;
    ASSERT_TRUE(testenv::read_file(dir / "touchdown.txt", touchdown_text)) << "the script ran to its end";
    const int last = std::atoi(touchdown_text.c_str());
    ASSERT_GE(last, 5) << "pictures of the way down";
    ASSERT_NE(log.find("interceptor mk2 touched down at:", landing), std::string::npos) << "no touchdown";
    int pictures = 0;
    double sky_at_touchdown = 0;
    for (int n = 0; n <= last + 1; ++n) {
        Picture a;
        char name[32];
        std::snprintf(name, sizeof name, "SHOTS/PHOTO%03d.PNG", n);
        if (!read_png(dir / name, a) || a.width == 0) continue;
        ++pictures;
        if (n >= last)
            sky_at_touchdown =
                std::max(sky_at_touchdown, share(a, a.width / 8, a.height / 8, a.width * 7 / 8, a.height / 4, day_sky));
    }
    EXPECT_EQ(pictures, last + 2) << r.err;
    EXPECT_GT(sky_at_touchdown, 0.5) << "no day sky over the planet";
}

}  // namespace
