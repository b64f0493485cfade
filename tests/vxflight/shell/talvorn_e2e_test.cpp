// The game as a program: started in a folder of its own with an old fatal
// error log, it opens its window, takes a close request and ends with 0.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/testenv.h"

namespace {

// The game's folder: the demo data (or a minimal archive set-up while the
// demo data has none) and the log of an earlier crash.
void prepare(const testenv::TempDir& dir)
{
    if (testenv::file_exists(testenv::data_dir() + "/zksetup.ini")) {
        ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), dir.path()));
    }
    if (!testenv::file_exists(dir / "zksetup.ini")) {
        ASSERT_TRUE(testenv::write_file(dir / "zksetup.ini", "[RESOURCE]\n"));
    }
    ASSERT_TRUE(testenv::write_file(dir / "zkFatalError.log", "Game terminated due to FATAL error:\nold\n"));
}

void expect_clean_end(const testenv::ProcessResult& r, const testenv::TempDir& dir)
{
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_FALSE(testenv::file_exists(dir / "zkFatalError.log"));
    EXPECT_TRUE(testenv::file_exists(dir / "zkdebug.log"));
}

// Under the offscreen driver: SIGTERM, which SDL turns into its quit event,
// is sent once the game has SDL's handler for it (so the game has started
// its window system and the request cannot kill it outright).
TEST(TalvornProgram, OffscreenCloseRequestEndsWithZero)
{
    testenv::TempDir dir("Talvorn");
    prepare(dir);
    const std::string script =
        "\"$0\" -n -w1 -d1 & p=$!\n"
        "i=0\n"
        "while [ $i -lt 1200 ]; do\n"
        "  m=$(awk '/^SigCgt:/{print $2}' /proc/$p/status 2>/dev/null)\n"
        "  [ -z \"$m\" ] && break\n"
        "  [ $(( 0x$m & 0x4000 )) -ne 0 ] && break\n"
        "  sleep 0.05; i=$((i+1))\n"
        "done\n"
        "kill -TERM $p\n"
        "wait $p\n";
    const testenv::ProcessResult r = testenv::run_process(
        {"/bin/sh", "-c", script, testenv::game_exe()}, dir.path(),
        {"SDL_VIDEODRIVER=offscreen", "TALVORN_NONINTERACTIVE=1"}, 120);
    expect_clean_end(r, dir);
}

// Under an X server: the window appears with its title, then the close request.
TEST(TalvornProgram, XvfbCloseRequestEndsWithZero)
{
    if (!testenv::file_exists("/usr/bin/xvfb-run") || !testenv::file_exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    testenv::TempDir dir("Talvorn");
    prepare(dir);
    const std::string script =
        "\"$0\" -n -w1 -d1 & p=$!\n"
        "xdotool search --sync --name 'TALVORN - SHORES OF EMBER \\(Version 1.00.11DEMO of Jan 12 2006\\)' "
        ">/dev/null\n"
        "kill -TERM $p\n"
        "wait $p\n";
    const testenv::ProcessResult r = testenv::run_process(
        {"/usr/bin/xvfb-run", "-a", "/bin/sh", "-c", script, testenv::game_exe()}, dir.path(),
        {"SDL_VIDEODRIVER=x11", "TALVORN_NONINTERACTIVE=1"}, 120);
    expect_clean_end(r, dir);
}

// A new player's way in: the window focused, the I key of the main menu
// (held as a hand holds it, and pressed again while the window has not yet
// taken it) opens the scenario screen; the instant-action scenario and its
// accept button are clicked (the debug build's click script), and the
// flight screen follows.
TEST(TalvornProgram, XvfbTheIKeyOfTheMainMenuReachesTheFlightScreen)
{
#ifdef NDEBUG
    GTEST_SKIP() << "only a debug build of the game reads the click script";
#endif
    if (!testenv::file_exists("/usr/bin/xvfb-run") || !testenv::file_exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    testenv::TempDir dir("Talvorn");
    prepare(dir);
    const std::string script =
        "\"$0\" -n -w1 -d2 & p=$!\n"
        "w=$(xdotool search --sync --name 'TALVORN' | head -n 1)\n"
        "xdotool windowactivate --sync $w 2>/dev/null; xdotool windowfocus --sync $w\n"
        "j=0\n"
        "while [ $j -lt 60 ] && ! grep -q 'Launch from station' zkdebug.log 2>/dev/null; do\n"
        "  xdotool keydown --window $w i; sleep 0.1; xdotool keyup --window $w i\n"
        "  i=0\n"
        "  while [ $i -lt 20 ] && ! grep -q 'Launch from station' zkdebug.log 2>/dev/null; do sleep 0.1; i=$((i+1)); done\n"
        "  j=$((j+1))\n"
        "done\n"
        "grep -q 'Launch from station' zkdebug.log && echo REACHED-FLIGHT\n"
        "kill -TERM $p\n"
        "wait $p\n";
    const testenv::ProcessResult r = testenv::run_process(
        {"/usr/bin/xvfb-run", "-a", "/bin/sh", "-c", script, testenv::game_exe()}, dir.path(),
        {"SDL_VIDEODRIVER=x11", "TALVORN_NONINTERACTIVE=1", "TALVORN_TEST_CLICKS=170,86;90,440"}, 240);
    EXPECT_NE(r.out.find("REACHED-FLIGHT"), std::string::npos) << r.err;
    expect_clean_end(r, dir);
}

}  // namespace
