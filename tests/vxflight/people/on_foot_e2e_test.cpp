// The player on foot as a player meets it: instant action under an X
// server; Alt+E leaves the command ship in space and the commander's
// character is made anew from the space gear profile (the debug log lists
// its inventory, the jetpack among it); then F and W, held for a while, fly
// the person on its jetpack until the game ends cleanly.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/flight_script.h"
#include "tests/support/testenv.h"

namespace {

TEST(OnFootProgram, AltELeavesTheShipWithTheSpaceGear)
{
#ifdef NDEBUG
    GTEST_SKIP() << "only a debug build of the game reads the key script";
#endif
    if (!testenv::file_exists("/usr/bin/xvfb-run") || !testenv::file_exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    testenv::TempDir dir("TalvornOnFoot");
    ASSERT_TRUE(testenv::copy_tree(testenv::data_dir(), dir.path()));
    // Alt+E, then wait for the new character's inventory in the log.
    const std::string steps =
        "xdotool keydown --window $w alt+e; sleep 0.3; xdotool keyup --window $w alt+e\n"
        "i=0\n"
        "while [ $i -lt 400 ]; do\n"
        "  grep -q 'Inventory for person id:  0' zkdebug.log 2>/dev/null && break\n"
        "  sleep 0.05; i=$((i+1))\n"
        "done\n"
        "xdotool keydown --window $w f; sleep 1; xdotool keyup --window $w f\n"
        "xdotool keydown --window $w w; sleep 1; xdotool keyup --window $w w\n";
    const testenv::ProcessResult r = testenv::run_flight_screen(steps, dir.path());
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.err;

    std::string log;
    ASSERT_TRUE(testenv::read_file(dir / "zkdebug.log", log));
    const size_t at = log.find("--------- Inventory for person id:  0 --");
    ASSERT_NE(at, std::string::npos) << "the commander's character is made on leaving\n"
                                      << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    const size_t end = log.find("-----------------------------------------", at + 10);
    ASSERT_NE(end, std::string::npos);
    const std::string listed = log.substr(at, end - at);
    EXPECT_NE(listed.find("    1:JETPACK\n"), std::string::npos) << "the space profile's jetpack\n" << listed;
}

}  // namespace
