// The flight screen as a player sees it: instant action under an X server,
// the screenshot key (Ctrl+G) pressed twice a second apart. Both pictures are
// written at the window's size, the sky is not one flat colour (sky box and
// stars), and the two differ where the ship flies off under the launch camera.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "tests/support/flight_script.h"
#include "tests/support/png_picture.h"
#include "tests/support/testenv.h"

namespace {

using testenv::Picture;
using testenv::read_png;

TEST(FlightScreenProgram, TwoScreenshotsASecondApartShowTheSkyAndMovingCraft)
{
#ifdef NDEBUG
    GTEST_SKIP() << "only a debug build of the game reads the key script";
#endif
    if (!testenv::file_exists("/usr/bin/xvfb-run") || !testenv::file_exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    testenv::TempDir dir("TalvornShots");
    ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), dir.path()));
    // Instant action (the I key), the launch, then two screenshots while the
    // launch camera still turns after the ship (some 15 seconds after the
    // launch the ship is far off and the frames are still).
    const std::string steps =
        "shot 000\n"
        "sleep 1\n"
        "shot 001\n";
    const testenv::ProcessResult r = testenv::run_flight_screen(steps, dir.path());
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.err;

    Picture a, b;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO000.PNG", a)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO001.PNG", b)) << r.err;
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    ASSERT_GT(a.width, 0u);

    // The launch camera stays where the ship left and turns to hold it in the
    // middle of the picture as it flies off: in a grid of cells, some differ
    // between the two pictures, among them cells in the middle, where the ship
    // is.
    const uint32_t cells_x = 16, cells_y = 12;
    int changed = 0, changed_middle = 0;
    for (uint32_t cy = 0; cy < cells_y; ++cy)
        for (uint32_t cx = 0; cx < cells_x; ++cx) {
            const uint32_t x0 = cx * a.width / cells_x, x1 = (cx + 1) * a.width / cells_x;
            const uint32_t y0 = cy * a.height / cells_y, y1 = (cy + 1) * a.height / cells_y;
            uint64_t sum = 0;
            for (uint32_t y = y0; y < y1; ++y)
                for (uint32_t x = x0; x < x1; ++x)
                    for (int c = 0; c < 3; ++c) {
                        const size_t at = (size_t(y) * a.width + x) * 3 + c;
                        sum += uint64_t(std::abs(int(a.rgb[at]) - int(b.rgb[at])));
                    }
            const double mean = double(sum) / (double(x1 - x0) * (y1 - y0) * 3);
            // A still frame gives the same pixels twice; a star moved by a
            // pixel in a cell is already well above this.
            if (mean <= 0.1)
                continue;
            ++changed;
            if (cx >= cells_x / 4 && cx < cells_x * 3 / 4 && cy >= cells_y / 4 && cy < cells_y * 3 / 4)
                ++changed_middle;
        }
    EXPECT_GE(changed, 4) << "the two pictures a second apart are the same";
    EXPECT_GE(changed_middle, 1) << "nothing changed in the middle, where the ship is";

    // The top rows (sky above the ship) hold many colours, not a flat fill.
    std::set<uint32_t> colours;
    for (uint32_t y = 0; y < a.height / 4; ++y)
        for (uint32_t x = 0; x < a.width; ++x) {
            const uint8_t* p = &a.rgb[(size_t(y) * a.width + x) * 3];
            colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        }
    EXPECT_GT(colours.size(), 16u) << "the sky is not one flat colour";
}

}  // namespace
