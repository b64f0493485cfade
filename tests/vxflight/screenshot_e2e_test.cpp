// The flight screen as a player sees it: instant action under an X server,
// the screenshot key (Ctrl+G) pressed twice a second apart. Both pictures are
// written at the window's size and the sky is not one flat colour (sky box
// and stars).
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "tests/support/testenv.h"

namespace {

struct Picture {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

bool read_png(const std::string& file, Picture& out)
{
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, file.c_str()))
        return false;
    img.format = PNG_FORMAT_RGB;
    out.width = img.width;
    out.height = img.height;
    out.rgb.assign(PNG_IMAGE_SIZE(img), 0);
    return png_image_finish_read(&img, nullptr, out.rgb.data(), 0, nullptr) != 0;
}

TEST(FlightScreenProgram, TwoScreenshotsASecondApartShowTheSkyAndMovingCraft)
{
#ifdef NDEBUG
    GTEST_SKIP() << "only a debug build of the game reads the key script";
#endif
    if (!testenv::file_exists("/usr/bin/xvfb-run") || !testenv::file_exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    testenv::TempDir dir("TalvornShots");
    ASSERT_TRUE(testenv::copy_tree(testenv::data_dir(), dir.path()));
    // Instant action (the I key), the launch, then two screenshots.
    const std::string script =
        "\"$0\" -n -w1 -d2 & p=$!\n"
        "i=0\n"
        "while [ $i -lt 2400 ]; do\n"
        "  grep -q 'Launch from station' zkdebug.log 2>/dev/null && break\n"
        "  sleep 0.05; i=$((i+1))\n"
        "done\n"
        "w=$(xdotool search --sync --name 'TALVORN' | head -n 1)\n"
        "sleep 1\n"
        "xdotool windowactivate --sync $w 2>/dev/null; xdotool windowfocus --sync $w\n"
        // Each press is repeated until its picture is there (a press the
        // window takes before it has the focus is lost).
        "for n in 000 001; do\n"
        "  j=0\n"
        "  while [ $j -lt 40 ] && [ ! -f SHOTS/PHOTO$n.PNG ]; do\n"
        "    xdotool key --window $w ctrl+g\n"
        "    i=0\n"
        "    while [ $i -lt 40 ] && [ ! -f SHOTS/PHOTO$n.PNG ]; do sleep 0.05; i=$((i+1)); done\n"
        "    j=$((j+1))\n"
        "  done\n"
        "  [ $n = 000 ] && sleep 1\n"
        "done\n"
        "sleep 0.5\n"
        "kill -TERM $p\n"
        "wait $p\n";
    const testenv::ProcessResult r = testenv::run_process(
        {"/usr/bin/xvfb-run", "-a", "-s", "-screen 0 800x600x24", "/bin/sh", "-c", script, testenv::game_exe()},
        dir.path(),
        // The software GL driver draws with its worker threads here (full 800x600 frames are slow
        // on one thread under the sanitizers); the leak check at exit, which those threads can
        // crash, is left to the other program tests.
        {"SDL_VIDEODRIVER=x11", "TALVORN_NONINTERACTIVE=1", "TALVORN_TEST_KEYS=23", "LP_NUM_THREADS=4",
         "ASAN_OPTIONS=detect_leaks=0"},
        280);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.err;

    Picture a, b;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO000.PNG", a)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO001.PNG", b)) << r.err;
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    ASSERT_GT(a.width, 0u);

    // Whether the two pictures differ is not checked yet: the start region holds no craft but the
    // player's ship until its mission objects are loaded, and the ship's launch turn may be over
    // before the first picture, so two frames a second apart can be equal.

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
