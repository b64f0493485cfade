// The personnel scanner as a player sees it: in instant action under an X
// server, in the forward view (F1), Alt+P puts the scanner over it (its
// orange rows frames), a drag of the PILOTS header shortens the officers'
// list, the exit button hides it on release, Alt+P shows it again as it
// was and the next key takes it away.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/flight_script.h"
#include "tests/support/png_picture.h"
#include "tests/support/testenv.h"

namespace {

using testenv::Picture;
using testenv::read_png;

// Pixels of the rows frames' orange (255, 192, 0).
int orange_pixels(const Picture& p)
{
    int n = 0;
    for (size_t at = 0; at + 2 < p.rgb.size(); at += 3) {
        const int r = p.rgb[at], g = p.rgb[at + 1], b = p.rgb[at + 2];
        n += r > 235 && g > 170 && g < 215 && b < 40;
    }
    return n;
}

// Pixels of the duties' cyan (85, 255, 255).
int cyan_pixels(const Picture& p)
{
    int n = 0;
    for (size_t at = 0; at + 2 < p.rgb.size(); at += 3) {
        const int r = p.rgb[at], g = p.rgb[at + 1], b = p.rgb[at + 2];
        n += r < 140 && g > 200 && b > 200;
    }
    return n;
}

TEST(PerscanProgram, ShownByAltPResizedByADragHiddenByTheExitButtonAndAKey)
{
#ifdef NDEBUG
    GTEST_SKIP() << "only a debug build of the game reads the key script";
#endif
    if (!testenv::file_exists("/usr/bin/xvfb-run") || !testenv::file_exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    testenv::TempDir dir("TalvornPerscan");
    ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), dir.path()));
    // At 800 x 600 the one-column layout puts the PILOTS header about
    // y 208-222 and the exit button at the bottom left.
    // Each key, press, move and release is held until frames have taken it.
    const std::string steps = testenv::cockpit_click_functions() +
        "key F1\n"
        "shot 000\n"
        "key alt+p\n"
        "shot 001\n"
        "to 300 215; down; to 300 200; to 300 188; up\n"
        "shot 002\n"
        "to 30 592; down\n"
        "shot 003\n"
        "up\n"
        "shot 004\n"
        "key alt+p\n"
        "shot 005\n"
        "key x\n"
        "shot 006\n";
    const testenv::ProcessResult r = testenv::run_flight_screen(steps, dir.path());
    ASSERT_FALSE(r.timed_out);

    Picture shot[7];
    for (int i = 0; i < 7; ++i)
        ASSERT_TRUE(read_png(dir / ("SHOTS/PHOTO00" + std::to_string(i) + ".PNG"), shot[i])) << i << r.err;
    const int none = orange_pixels(shot[0]);
    EXPECT_GT(orange_pixels(shot[1]), none + 300) << "the rows frames";
    // Three officer rows fewer after the drag: fewer duties in cyan.
    const int duties = cyan_pixels(shot[1]), dragged = cyan_pixels(shot[2]);
    EXPECT_LT(dragged, duties - duties / 20) << "the officers' list is shorter";
    EXPECT_GT(dragged, duties / 2);
    EXPECT_GT(orange_pixels(shot[3]), none + 300) << "the exit button is held: still shown";
    EXPECT_LT(orange_pixels(shot[4]), none + 100) << "released: hidden";
    // The same rows again (a re-measured layout has three officer rows more);
    // a blinking or moving part of the view may change a few pixels.
    EXPECT_NEAR(cyan_pixels(shot[5]), dragged, dragged / 100 + 5) << "shown again with the layout it had";
    EXPECT_LT(orange_pixels(shot[6]), none + 100) << "a key hides it";
}

}  // namespace
