// The view captions as a player sees them: instant action under an X
// server; a screenshot of the forward view (F1, out of the launch camera),
// one after the rear-view key (F4) and one after the external-view key (F9). The rear view's caption stands
// at the foot of the screen in white (palette 15); the external view adds
// the view target's region and heading lines below its mode caption.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/flight_script.h"
#include "tests/support/png_picture.h"
#include "tests/support/testenv.h"

namespace {

using testenv::Picture;
using testenv::read_png;

// Pixels of the caption text colour (palette 15: 63 x 4 in each channel) in
// a band of rows from the left edge, as the caption lines are drawn.
int caption_pixels(const Picture& p, int line_top_480)
{
    const uint32_t top = uint32_t(line_top_480) * p.height / 480, bottom = top + 11 * p.height / 480;
    int n = 0;
    for (uint32_t y = top; y <= bottom && y < p.height; ++y)
        for (uint32_t x = 0; x < p.width / 3; ++x) n += p.at(x, y) == 0xFCFCFCu;
    return n;
}

TEST(CaptionProgram, RearAndExternalViewsNameThemselves)
{
#ifdef NDEBUG
    GTEST_SKIP() << "only a debug build of the game reads the key script";
#endif
    if (!testenv::file_exists("/usr/bin/xvfb-run") || !testenv::file_exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    testenv::TempDir dir("TalvornCaptions");
    ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), dir.path()));
    const std::string steps =
        "key F1\n"
        "shot 000\n"
        "key F4\n"
        "shot 001\n"
        "key F9\n"
        "shot 002\n";
    const testenv::ProcessResult r = testenv::run_flight_screen(steps, dir.path());
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.err;

    Picture forward, rear, external;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO000.PNG", forward)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO001.PNG", rear)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO002.PNG", external)) << r.err;

    EXPECT_LT(caption_pixels(forward, 444), 10) << "the forward view has no caption";
    EXPECT_GT(caption_pixels(rear, 444), 40) << "the rear view's caption";
    EXPECT_GT(caption_pixels(external, 444), 40) << "the external view's mode caption";
    EXPECT_GT(caption_pixels(external, 456), 40) << "the view target's region line";
    EXPECT_GT(caption_pixels(external, 468), 40) << "the view target's heading line";
    EXPECT_LT(caption_pixels(rear, 456), 10) << "no view target in the rear view";
}

}  // namespace
