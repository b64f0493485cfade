// The game started as a program in a copy of the demo data: the start-up
// lines of the debug log, the ways out of the main menu, and the fatal ends
// of a missing archive or language file.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/testenv.h"

namespace {

// Every line start-up writes to the debug log at level 1, in order. The data
// loaders' own "Loading <file>" lines are left out of the comparison.
const std::vector<std::string> kInitLines = {
    "Resource files loaded ok",
    "assets.ini parsed ok",
    "objclass.dat loaded ok",
    "objdefs.dat loaded ok",
    "classes verified ok",
    "connect.dat loaded ok",
    "randomising",
    "Misc allocations",
    "Setup sin() table",
    "Allocate mtd states",
    "Init new player object",
    "System files loaded ok",
    "Race/Caste alliances loaded ok",
    "WindowResize()",
    "palette_load()",
    "Initialise Commlink",
    "Initialise pte",
    "sound_init()",
    "keyboard_open()",
    "Initialise debris",
    "Initialise stars",
    "Initialise planet",
    "control_open()",
    "init() completed",
};

using testenv::lines_of;

// The log's lines without the loaders' "Loading <file>" lines and the line
// of a machine without a sound device.
std::vector<std::string> step_lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    for (const std::string& line : lines_of(text))
        if (line.rfind("Loading ", 0) != 0 && line.rfind("No sound device", 0) != 0) lines.push_back(line);
    return lines;
}

std::string read(const std::string& path)
{
    std::string bytes;
    testenv::read_file(path, bytes);
    return bytes;
}

class GameProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
#ifdef NDEBUG
        GTEST_SKIP() << "only a debug build of the game reads the key script";
#endif
        ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), dir_.path()));
        // A log another test left in the shared data folder is not this run's.
        std::remove((dir_ / "vxpapidebug.log").c_str());
    }

    testenv::ProcessResult run(const std::vector<std::string>& args, const std::string& keys)
    {
        std::vector<std::string> argv = {testenv::game_exe()};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<std::string> env = {"SDL_VIDEODRIVER=offscreen", "TALVORN_NONINTERACTIVE=1"};
        if (!keys.empty()) env.push_back("TALVORN_TEST_KEYS=" + keys);
        return testenv::run_process(argv, dir_.path(), env, 120);
    }

    // Replaces the archive declarations of "zksetup.ini".
    void write_setup(const std::string& archives)
    {
        ASSERT_TRUE(testenv::write_file(dir_ / "zksetup.ini", "[RESOURCE]\n" + archives));
    }

    std::string log() { return read(dir_ / "zkdebug.log"); }

    testenv::TempDir dir_{"TalvornStart"};
};

constexpr const char* kArchives1And2 =
    "archive = reslib1\ndirectory = res\\reslib1a\\ /s\ninclude = *.*\n"
    "archive = reslib2\ndirectory = res\\reslib2.zip\ninclude = *.*\n";
constexpr const char* kArchive3 = "archive = reslib3\ndirectory = res\\reslib3\\ /s\ninclude = *.*\n";
// Archives 4 and 5 with a damaged zip source, which the archive layer
// reports in the debug log when it tries it.
constexpr const char* kDamagedArchives4And5 =
    "archive = reslib4\ndirectory = res\\damaged.zip\ninclude = *.*\n"
    "archive = reslib5\ndirectory = res\\damaged.zip\ninclude = *.*\n";

TEST_F(GameProgram, StartUpLogsItsStepsInOrderThenQuitsOnEscape)
{
    const testenv::ProcessResult r = run({"-n", "-w1", "-d1"}, "1");
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::vector<std::string> lines = step_lines_of(log());
    ASSERT_GE(lines.size(), kInitLines.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + kInitLines.size()), kInitLines);
    // No profile is stored yet, so the one turn of the outer loop says so;
    // the shutdown tears the (empty) world down.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + kInitLines.size(), lines.end()),
              (std::vector<std::string>{"Loaded player 0, status is 0", "-- Game shutting down --",
                                        "Flushing regions", "Freeing visitor list", "Flushing groups"}));
    EXPECT_FALSE(testenv::file_exists(dir_ / "zkFatalError.log"));
    // The player object loaded the whole demo game data without a complaint.
    EXPECT_EQ(read(dir_ / "vxpapidebug.log"), "");
}

// A changed byte in "assets.ini" fails its digest test: the asset manager's
// debug log says so and start-up goes on with an empty class table.
TEST_F(GameProgram, DamagedAssetsIniIsLoggedAndStartUpGoesOn)
{
    const std::string assets = dir_ / "res/reslib1a/assets.ini";
    std::string bytes = read(assets);
    ASSERT_GT(bytes.size(), 100u);
    const testenv::ProcessResult clean = run({"-n", "-w1", "-d1"}, "1");
    EXPECT_EQ(clean.exit_code, 0) << clean.err;
    EXPECT_EQ(read(dir_ / "vxpapidebug.log").find("ASSETS.INI"), std::string::npos);

    bytes[bytes.size() - 20] ^= 0x01;
    ASSERT_TRUE(testenv::write_file(assets, bytes));
    const testenv::ProcessResult r = run({"-n", "-w1", "-d1"}, "1");
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(read(dir_ / "vxpapidebug.log").find("File ASSETS.INI authenticity verification failed\n"),
              std::string::npos);
    const std::vector<std::string> lines = step_lines_of(log());
    ASSERT_GE(lines.size(), kInitLines.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + kInitLines.size()), kInitLines);
}

// Q, Shift+Q (a coded 116) and Esc with Alt (201) quit as Esc does.
TEST_F(GameProgram, QuitKeysOfTheMainMenu)
{
    for (const char* keys : {"16", "116", "201"}) {
        SCOPED_TRACE(keys);
        const testenv::ProcessResult r = run({"-n", "-w1", "-d1"}, keys);
        ASSERT_FALSE(r.timed_out);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_NE(log().find("-- Game shutting down --\n"), std::string::npos);
    }
}

// Instant action builds a world to fly in: restart_process_test.cpp.

// M starts the multiplayer program from the game folder with an argument
// vector (no shell reads the folder name) and the game quits.
TEST_F(GameProgram, MultiplayerProgramGetsItsArgumentsAndTheGameQuits)
{
    const std::string program = dir_ / "zorkamp";
    ASSERT_TRUE(testenv::write_file(program, "#!/bin/sh\npwd > started.txt\nfor a in \"$@\"; do echo \"$a\" >> started.txt; done\n"));
    ASSERT_EQ(chmod(program.c_str(), 0755), 0);
    for (const auto& [mode, expected] : std::vector<std::pair<std::string, std::string>>{
             {"-w1", "/w1\n/c\n/logchat\n"}, {"-w2", "/w2\n/c\n/logchat\n"}}) {
        SCOPED_TRACE(mode);
        std::remove((dir_ / "started.txt").c_str());
        const testenv::ProcessResult r = run({"-n", mode, "-d1"}, "50");
        ASSERT_FALSE(r.timed_out);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        std::string started;
        for (int i = 0; i < 200 && !testenv::file_exists(dir_ / "started.txt"); ++i) usleep(10000);
        for (int i = 0; i < 200; ++i) {
            started = read(dir_ / "started.txt");
            if (started.find("/logchat") != std::string::npos) break;
            usleep(10000);
        }
        const std::vector<std::string> lines = lines_of(started);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(started.substr(lines[0].size() + 1), expected);
    }
}

TEST_F(GameProgram, MultiplayerProgramMissingStillQuits)
{
    const testenv::ProcessResult r = run({"-n", "-w1", "-d1"}, "50");
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.err.find("Cannot start the multiplayer program"), std::string::npos);
    EXPECT_NE(log().find("-- Game shutting down --"), std::string::npos);
}

TEST_F(GameProgram, MissingThirdArchiveIsFatalAndNoLaterArchiveIsTried)
{
    ASSERT_TRUE(testenv::write_file(dir_ / "res/damaged.zip", "not a zip file at all"));
    write_setup(std::string(kArchives1And2) + kDamagedArchives4And5);
    const testenv::ProcessResult r = run({"-n", "-w1", "-d1"}, "");
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(read(dir_ / "zkFatalError.log"),
              "Game terminated due to FATAL error:\nCannot open the resource archive RESLIB3.RES\n");
    const std::string text = log();
    EXPECT_EQ(text.find("skipped"), std::string::npos) << text;
    EXPECT_EQ(text.find("Resource files loaded ok"), std::string::npos);
    EXPECT_NE(text.find("-- Game shutting down --"), std::string::npos);

    // With the third archive present the damaged fourth is tried (and the
    // log shows it), so the check above can see a try.
    write_setup(std::string(kArchives1And2) + kArchive3 + kDamagedArchives4And5);
    const testenv::ProcessResult r4 = run({"-n", "-w1", "-d1"}, "1");
    EXPECT_EQ(r4.exit_code, 0);
    EXPECT_NE(log().find("skipped"), std::string::npos);
}

// Set 7: "LANG7.LNG" first, then (the set being out of range) archive set
// A with "LANGUAGE.LNG" over it; set 2 reads its own language file and opens
// the C archives with the error in that language.
TEST_F(GameProgram, ResourceSetsChooseLanguageAndArchives)
{
    write_setup("archive = reslib2\ndirectory = res\\reslib2.zip\ninclude = *.*\n");
    testenv::ProcessResult r = run({"-n", "-w1", "-d1", "-L7"}, "");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(read(dir_ / "zkFatalError.log"),
              "Game terminated due to FATAL error:\nCannot open the resource archive RESLIB1A.RES\n");

    // Without the key in "LANGUAGE.LNG" the text left is the one "LANG7.LNG" gave.
    std::string language = read(dir_ / "LANGUAGE.LNG");
    const size_t key = language.find("VXFLIGHT_MFS_ERR1");
    ASSERT_NE(key, std::string::npos);
    language.erase(key, language.find('\n', key) - key);
    ASSERT_TRUE(testenv::write_file(dir_ / "LANGUAGE.LNG", language));
    r = run({"-n", "-w1", "-d1", "-L7"}, "");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(read(dir_ / "zkFatalError.log"), "Game terminated due to FATAL error:\nARCHIVE FAULT: RESLIB1A.RES\n");

    r = run({"-n", "-w1", "-d1", "-L2"}, "");
    EXPECT_EQ(r.exit_code, 255) << "set 2 reads FRENCH.LNG, which the demo data lacks";

    ASSERT_TRUE(testenv::write_file(dir_ / "FRENCH.LNG", "VXFLIGHT_MFS_ERR1 Archive absente :\n"));
    r = run({"-n", "-w1", "-d1", "-L2"}, "");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(read(dir_ / "zkFatalError.log"), "Game terminated due to FATAL error:\nArchive absente : RESLIB1C.RES\n");
}

TEST_F(GameProgram, MissingLanguageFileEndsWith255)
{
    ASSERT_EQ(std::remove((dir_ / "LANGUAGE.LNG").c_str()), 0);
    const testenv::ProcessResult r = run({"-n", "-w1", "-d1"}, "1");
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 255);
    EXPECT_EQ(log().find("Resource files loaded ok"), std::string::npos);
}

}  // namespace

namespace {

// A close request (SDL turns SIGTERM into one) in the main menu quits the
// way Esc does: the orderly shutdown runs and the status is 0. The signal is
// sent once start-up is done, however long a loaded machine takes to get
// there (before the event layer starts, a SIGTERM simply ends the process).
TEST_F(GameProgram, CloseRequestInTheMenuShutsDownInOrder)
{
    const std::string script =
        "\"$0\" -n -w1 -d1 & p=$!\n"
        "t=$(( $(date +%s) + 200 ))\n"
        "until grep -q 'init() completed' zkdebug.log 2>/dev/null; do\n"
        "  kill -0 $p 2>/dev/null && [ $(date +%s) -lt $t ] || { echo 'START-UP NOT DONE'; break; }\n"
        "  sleep 0.05\n"
        "done\n"
        "kill -TERM $p\n"
        "wait $p\n";
    const testenv::ProcessResult r = testenv::run_process(
        {"/bin/sh", "-c", script, testenv::game_exe()}, dir_.path(),
        {"SDL_VIDEODRIVER=offscreen", "TALVORN_NONINTERACTIVE=1"}, 280);
    ASSERT_FALSE(r.timed_out);
    ASSERT_EQ(r.out.find("START-UP NOT DONE"), std::string::npos) << r.err;
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(log().find("init() completed\n"), std::string::npos);
    EXPECT_NE(log().find("-- Game shutting down --\n"), std::string::npos);
}

}  // namespace

namespace {

// Under an X server the keys come from the display through the real window:
// Esc, Q and Shift+Q (a coded 116, Shift held) quit with status 0. A key that
// did not arrive leaves the game running, and it is killed. The exit leak
// check is off here: on a loaded machine the leak checker's thread stop
// crashed now and then on the X client's threads as the game ended; the
// offscreen program tests check the same exit for leaks.
TEST_F(GameProgram, XvfbQuitKeysThroughTheWindow)
{
    if (!testenv::file_exists("/usr/bin/xvfb-run") || !testenv::file_exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    for (const char* key : {"Escape", "q", "shift+q"}) {
        SCOPED_TRACE(key);
        std::remove((dir_ / "zkdebug.log").c_str());
        const std::string script =
            "\"$1\" -n -w1 -d1 & p=$!\n"
            "w=$(xdotool search --sync --name 'TALVORN - SHORES OF EMBER' | head -1)\n"
            "i=0\n"
            "while [ $i -lt 1200 ]; do\n"
            "  grep -q 'init() completed' zkdebug.log 2>/dev/null && break\n"
            "  sleep 0.05; i=$((i+1))\n"
            "done\n"
            "xdotool windowfocus --sync $w 2>/dev/null\n"
            "sleep 0.3\n"
            "xdotool key --clearmodifiers $2\n"
            "( sleep 30; kill -KILL $p 2>/dev/null ) &\n"
            "wait $p\n";
        const testenv::ProcessResult r = testenv::run_process(
            {"/usr/bin/xvfb-run", "-a", "/bin/sh", "-c", script, "sh", testenv::game_exe(), key}, dir_.path(),
            {"SDL_VIDEODRIVER=x11", "TALVORN_NONINTERACTIVE=1", "ASAN_OPTIONS=detect_leaks=0"}, 120);
        ASSERT_FALSE(r.timed_out);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_NE(log().find("-- Game shutting down --\n"), std::string::npos);
    }
}

}  // namespace
