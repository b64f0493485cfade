// Instant action from the main menu in the game as a program: the world is
// built from the demo data, the main loop launches the command ship from
// the station, and a close request ends the game with the world torn down,
// status 0 and (under the sanitizers) no leak.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/testenv.h"

namespace {

using testenv::lines_of;

// The index of the first line at or after `from` that begins with `head`;
// the line count when there is none.
size_t find_line(const std::vector<std::string>& lines, const std::string& head, size_t from = 0)
{
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i].rfind(head, 0) == 0) return i;
    return lines.size();
}

TEST(RestartProgram, InstantActionBuildsTheWorldAndQuittingTearsItDown)
{
#ifdef NDEBUG
    GTEST_SKIP() << "only a debug build of the game reads the key script";
#endif
    testenv::TempDir dir("TalvornRestart");
    ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), dir.path()));
    // Instant action (the I key), its scenario clicked and accepted on the
    // Miscon screen; the close request follows the launch.
    const std::string script =
        "\"$0\" -n -w1 -d2 & p=$!\n"
        "i=0\n"
        "while [ $i -lt 2400 ]; do\n"
        "  grep -q 'Launch from station' zkdebug.log 2>/dev/null && break\n"
        "  sleep 0.05; i=$((i+1))\n"
        "done\n"
        "sleep 0.5\n"
        "kill -TERM $p\n"
        "wait $p\n";
    const testenv::ProcessResult r = testenv::run_process(
        {"/bin/sh", "-c", script, testenv::game_exe()}, dir.path(),
        {"SDL_VIDEODRIVER=offscreen", "TALVORN_NONINTERACTIVE=1", "TALVORN_TEST_KEYS=23",
         "TALVORN_TEST_CLICKS=170,86;90,440"},
        180);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_FALSE(testenv::file_exists(dir / "zkFatalError.log"));
    EXPECT_FALSE(testenv::file_exists(dir / "save/player.sav")) << "instant action is not saved";

    std::string text;
    ASSERT_TRUE(testenv::read_file(dir / "zkdebug.log", text));
    const std::vector<std::string> lines = lines_of(text);
    size_t at = 0;
    for (const char* want : {"Entering restart() @ 'EARTHZ'", "Freeing heap",
                             "alliance_init()", "Loading start region", "Adding AG events", "Leaving restart()",
                             "Launch from station : 'FLEETCOMHQ'", "Flushing regions", "-- Game shutting down --"}) {
        const size_t found = find_line(lines, want, at);
        EXPECT_LT(found, lines.size()) << "missing or out of order: " << want << "\n" << text;
        if (found < lines.size()) at = found;
    }

    // The instant-action start stored the player record in the settings.
    std::string config;
    ASSERT_TRUE(testenv::read_file(dir / "zkconfig.ini", config));
    const std::vector<std::string> settings = lines_of(config);
    const size_t section = find_line(settings, "[player]");
    ASSERT_LT(section, settings.size()) << config;
    size_t key = section;
    for (const char* want : {"Name=John Doe", "Sex=MALE", "Age=25", "Race=TERRAN", "Rank=COMMANDER",
                             "Status=ACTIVE", "Caste=MILITARY", "Career=COMMANDER", "AssetModel=icmk2.3d",
                             "AssetName=interceptor mk2", "PrimaryLaunchBase=FLEETCOMHQ",
                             "Assignment=INSTANT ACTION", "StartRegion=EARTHZ"}) {
        const size_t found = find_line(settings, want, key);
        EXPECT_LT(found, find_line(settings, "[player_gear]")) << "missing or out of order: " << want << "\n" << config;
        if (found < settings.size()) key = found;
    }
}

// The game as a program started over a damaged profile (its save cut in
// half) and the new file a killed save left: the profile is said on stderr
// with its file and reason and kept under its damaged name, the leftover
// goes, and the game goes on to its menu.
TEST(RestartProgram, ADamagedProfileIsSaidAndKeptAtTheStart)
{
    testenv::TempDir dir("TalvornDamaged");
    ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), dir.path()));
    ASSERT_TRUE(testenv::write_file(dir / "save/player0.sgd", std::string(4000, 'd')));
    ASSERT_TRUE(testenv::write_file(dir / "save/.player.sav.new-Ab12Cd", "half"));
    const std::string script =
        "\"$0\" -n -w1 -d2 & p=$!\n"
        "i=0\n"
        "while [ $i -lt 2400 ]; do\n"
        "  grep -q 'Loaded player 0' zkdebug.log 2>/dev/null && break\n"
        "  sleep 0.05; i=$((i+1))\n"
        "done\n"
        "sleep 0.3\n"
        "kill -TERM $p\n"
        "wait $p\n";
    const testenv::ProcessResult r = testenv::run_process({"/bin/sh", "-c", script, testenv::game_exe()}, dir.path(),
                                                          {"SDL_VIDEODRIVER=offscreen", "TALVORN_NONINTERACTIVE=1"}, 180);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("Damaged saved game Cannot load the saved game " + dir.path() +
                         "/save/player0.sgd: its seal does not match its content (the file is cut or changed). "
                         "It is kept as " + dir.path() + "/save/player0.sgd.damaged."),
              std::string::npos)
        << r.err;
    std::string kept;
    ASSERT_TRUE(testenv::read_file(dir / "save/player0.sgd.damaged", kept));
    EXPECT_EQ(kept, std::string(4000, 'd'));
    EXPECT_FALSE(testenv::file_exists(dir / "save/player0.sgd"));
    EXPECT_FALSE(testenv::file_exists(dir / "save/.player.sav.new-Ab12Cd")) << "the killed save's new file goes";
    std::string log;
    ASSERT_TRUE(testenv::read_file(dir / "zkdebug.log", log));
    EXPECT_NE(log.find("Cannot load the saved game "), std::string::npos);
}

}  // namespace
