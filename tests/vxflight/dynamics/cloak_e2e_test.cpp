// The cloak as the player sees it: instant action under an X server, the
// ship taken off the launch autopilot and stopped, the outside view (F9).
// Ctrl+C fades the ship out; the second Ctrl+C fades it back in, after
// which the ship is drawn plainly again where it stood.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/support/design_pixels.h"
#include "tests/support/flight_script.h"
#include "tests/support/png_picture.h"
#include "tests/support/testenv.h"

namespace {

using testenv::Picture;
using testenv::read_png;

// Pixels about the middle of the view, where the ship sits in the outside
// view, whose colour differs by more than 30 in a channel between the two
// pictures.
int centre_changes(const Picture& a, const Picture& b)
{
    if (a.width != b.width || a.height != b.height) return -1;
    int n = 0;
    for (uint32_t y = a.height * 45 / 100; y < a.height * 57 / 100; ++y)
        for (uint32_t x = a.width * 44 / 100; x < a.width * 56 / 100; ++x)
            n += !testenv::colour_near(a.at(x, y), b.at(x, y), 30);
    return n;
}

TEST(CloakProgram, TheShipFadesOutAndComesBackInTheOutsideView)
{
#ifdef NDEBUG
    GTEST_SKIP() << "only a debug build of the game reads the key script";
#endif
    if (!testenv::file_exists("/usr/bin/xvfb-run") || !testenv::file_exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    testenv::TempDir dir("TalvornCloak");
    ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), dir.path()));
    // Off the autopilot (Ctrl+A), throttle 0, outside view; two shots of the
    // ship at rest, the cloak and its shot, the cloak dropped and two more
    // shots. Each key is held until a frame has taken it; the sleeps are the
    // game's own time passing: the ship coming to rest, the cloak's 3 s fade
    // and its 1.5 s return (waited well past, as slow frames on a loaded
    // machine stretch the fades) and the second between the shots at rest.
    const std::string steps =
        "key ctrl+a\n"
        "key 0\n"
        "key F9\n"
        "sleep 6\n"
        "shot 000\n"
        "sleep 1; shot 001\n"
        "key ctrl+c\n"
        "sleep 8; shot 002\n"
        "key ctrl+c\n"
        "sleep 9; shot 003\n"
        "sleep 1; shot 004\n";
    const testenv::ProcessResult r = testenv::run_flight_screen(steps, dir.path());
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.err;

    Picture shots[5];
    for (int i = 0; i < 5; ++i) {
        const std::string name = "SHOTS/PHOTO00" + std::to_string(i) + ".PNG";
        ASSERT_TRUE(read_png(dir / name, shots[i])) << name << r.err;
    }
    // Back at rest after the cloak the middle of the view barely changes
    // from one second to the next (the station turns slowly behind the
    // ship). Cloaked, the station shows where the ship stood; before the
    // cloak the ship's hull is nearly as dark as the station, so the count
    // of the hiding is the weaker one. On a loaded machine the slow frames
    // leave more change at rest (near 1,700 pixels seen), while the ship's
    // return still changes well over twice that.
    const int still = centre_changes(shots[3], shots[4]);
    const int hidden = centre_changes(shots[1], shots[2]);
    const int shown = centre_changes(shots[2], shots[3]);
    EXPECT_GT(hidden, 400) << "the cloak hides the ship";
    EXPECT_GT(shown, 2 * still + 400) << "the ship is drawn again (" << still << " at rest)";
    EXPECT_GT(centre_changes(shots[2], shots[4]), 2 * still + 400) << "and stays";
}

} // namespace
