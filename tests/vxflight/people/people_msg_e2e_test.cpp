// The message box as a player sees it: in instant action under an X server,
// Alt+Q asks "MAINLOOP_QUIT?" and the question stands in the top strip with
// the ship computer's face (its lit ring) in the first face square.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/flight_script.h"
#include "tests/support/png_picture.h"
#include "tests/support/testenv.h"

namespace {

using testenv::Picture;
using testenv::read_png;

// Pixels of the computer face's amber ring in the first face square (x 1-59,
// y 40-98 of 640 x 480).
int ring_pixels(const Picture& p)
{
    const uint32_t x0 = p.width * 1 / 640, x1 = p.width * 59 / 640;
    const uint32_t y0 = p.height * 40 / 480, y1 = p.height * 98 / 480;
    int n = 0;
    for (uint32_t y = y0; y < y1; ++y)
        for (uint32_t x = x0; x < x1; ++x) {
            const size_t at = (size_t(y) * p.width + x) * 3;
            const int r = p.rgb[at], g = p.rgb[at + 1], b = p.rgb[at + 2];
            n += r > 180 && g > 90 && g < 240 && b < 150 && r > b + 80;
        }
    return n;
}

TEST(MessageBoxProgram, TheQuitQuestionShowsWithTheComputersFace)
{
#ifdef NDEBUG
    GTEST_SKIP() << "only a debug build of the game reads the key script";
#endif
    if (!testenv::file_exists("/usr/bin/xvfb-run") || !testenv::file_exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    testenv::TempDir dir("TalvornMessageBox");
    ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), dir.path()));
    // Alt+Q is held until a frame has taken it; the question then stands
    // for two seconds more unanswered.
    const std::string steps =
        "shot 000\n"
        "key alt+q\n"
        "shot 001\n"
        "sleep 2\n"
        "shot 002\n";
    const testenv::ProcessResult r = testenv::run_flight_screen(steps, dir.path());
    ASSERT_FALSE(r.timed_out);

    Picture before, asked, held;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO000.PNG", before)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO001.PNG", asked)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO002.PNG", held)) << r.err;
    EXPECT_LT(ring_pixels(before), 20) << "no face before the question";
    EXPECT_GT(ring_pixels(asked), 100) << "the computer's face with the question";
    EXPECT_GT(ring_pixels(held), 100) << "the question is held until answered";
}

}  // namespace
