// The target display as the player sees it: instant action under an X
// server at 800 x 600, the forward view (F1), the debug wing key, the
// next-target key and the video link key. The right display then shows the
// target's model inside its inner rectangle, the target's label at the top
// in its contact colour and the measures line under it in the HUD colour.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/support/design_pixels.h"
#include "tests/support/flight_script.h"
#include "tests/support/png_picture.h"
#include "tests/support/testenv.h"

namespace {

using testenv::design_pixels_where;
using testenv::Picture;
using testenv::read_png;

int channel(uint32_t c, int shift) { return int(c >> shift & 255); }

TEST(TargetDisplayProgram, TheVideoLinkShowsTheTargetsModelLabelAndMeasures)
{
#ifdef NDEBUG
    GTEST_SKIP() << "only a debug build of the game reads the key script";
#endif
    if (!testenv::file_exists("/usr/bin/xvfb-run") || !testenv::file_exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    testenv::TempDir dir("TalvornTargetDisplay");
    ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), dir.path()));
    const testenv::ProcessResult r = testenv::run_flight_screen(
        // Each key is held until a frame has taken it, and let go until a
        // frame has seen that, so the second shot shows what the keys did.
        "key F1\n"
        "shot 000\n"
        "key shift+alt+g\n"
        "key period\n"
        "key i\n"
        "shot 001\n",
        dir.path());
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.err;

    Picture before, shown;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO000.PNG", before)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO001.PNG", shown)) << r.err;

    // The model: light grey pixels in the middle of the inner rectangle,
    // brighter than anything of the world that shows through the display's
    // half-transparent background.
    const auto model = [](uint32_t c) { return channel(c, 16) > 150 && channel(c, 8) > 150 && channel(c, 0) > 150; };
    EXPECT_GT(design_pixels_where(shown, 470, 370, 610, 462, model), 300) << "the target's model";
    EXPECT_LT(design_pixels_where(before, 470, 370, 610, 462, model), 40) << "no picture without a target";
    // The label across the top in the contact colour of the demo's friendly
    // station (a darker green), the measures line under it in the HUD colour.
    const auto contact = [](uint32_t c) { return channel(c, 8) > 120 && channel(c, 8) < 190 && channel(c, 16) < 60; };
    const auto hud = [](uint32_t c) { return channel(c, 8) > 200 && channel(c, 16) < 120 && channel(c, 0) < 120; };
    EXPECT_GT(design_pixels_where(shown, 450, 344, 630, 356, contact), 100) << "the label at the top";
    EXPECT_GT(design_pixels_where(shown, 470, 357, 610, 367, hud), 100) << "the measures line";
}

}  // namespace
