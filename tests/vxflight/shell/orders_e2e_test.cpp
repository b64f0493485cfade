// The orders menu and the quit question as a player meets them: in instant
// action under an X server, with the cheats on, Alt+Shift+H makes and selects
// a stranger, Esc opens the orders menu over the view until Esc closes it,
// and Alt+Q then Y goes back to the main menu with the game still running.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/flight_script.h"
#include "tests/support/png_picture.h"
#include "tests/support/testenv.h"

namespace {

using testenv::Picture;
using testenv::read_png;

// Amber pixels (the menus' frame and text) in the middle of the view, where
// the menu stands centred.
int amber_pixels(const Picture& p)
{
    int n = 0;
    for (uint32_t y = p.height * 3 / 10; y < p.height * 7 / 10; ++y)
        for (uint32_t x = p.width * 35 / 100; x < p.width * 65 / 100; ++x) {
            const uint32_t c = p.at(x, y);
            const int r = c >> 16, g = (c >> 8) & 0xFF, b = c & 0xFF;
            n += r > 180 && g > 90 && g < 240 && b < 150 && r > b + 80;
        }
    return n;
}

TEST(OrdersProgram, TheOrdersMenuOpensAndClosesAndYesToQuitReturnsToTheMainMenu)
{
#ifdef NDEBUG
    GTEST_SKIP() << "only a debug build of the game reads the key script";
#endif
    if (!testenv::file_exists("/usr/bin/xvfb-run") || !testenv::file_exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    testenv::TempDir dir("TalvornOrders");
    ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), dir.path()));
    // Keys are held a moment (flight polls the keyboard). The pictures follow
    // the keys in the key queue, so each shows what its key left. Y is
    // pressed until the world is flushed: the question reaches the screen
    // after a few frames, and Y without a question only picks a target.
    const std::string steps =
        "hold() { xdotool keydown --window $w $1; sleep 0.3; xdotool keyup --window $w $1; sleep 0.5; }\n"
        "sleep 2\n"
        "hold alt+shift+h\n"
        "shot 000\n"
        "hold Escape\n"
        "shot 001\n"
        "hold Escape\n"
        "shot 002\n"
        "hold alt+q\n"
        "n=$(grep -c 'Flushing regions' zkdebug.log)\n"
        "k=0\n"
        "while [ $k -lt 120 ]; do\n"
        "  if [ $(grep -c 'Flushing regions' zkdebug.log) -gt $n ]; then touch RETURNED; break; fi\n"
        "  hold y\n"
        "  k=$((k+1))\n"
        "done\n"
        "sleep 1\n"
        "kill -0 $p && touch RUNNING\n";
    const testenv::ProcessResult r = testenv::run_flight_screen_with_cheats(steps, dir.path());
    ASSERT_FALSE(r.timed_out);

    Picture before, open, closed;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO000.PNG", before)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO001.PNG", open)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO002.PNG", closed)) << r.err;
    EXPECT_LT(amber_pixels(before), 200) << "no menu before Esc";
    EXPECT_GT(amber_pixels(open), 1500) << "the orders menu over the view";
    EXPECT_LT(amber_pixels(closed), 200) << "Esc closed it";
    EXPECT_TRUE(testenv::file_exists(dir / "RETURNED")) << "Y ended the flight";
    EXPECT_TRUE(testenv::file_exists(dir / "RUNNING")) << "the game went on at the main menu";
}

}  // namespace
