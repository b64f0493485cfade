// The game as a program in a damaged installation: a cut resource zip, a cut
// ship model, a read-only data folder and a settings file the game may not
// write. Each is said once on stderr (and in the debug log when there is
// one), the game does not crash, and no file of the installation changes.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/testenv.h"

namespace {

namespace fs = std::filesystem;

using Snapshot = std::map<std::string, std::string>;

// Every file of a tree by its path in the tree.
Snapshot snapshot(const std::string& root)
{
    Snapshot s;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        std::string bytes;
        testenv::read_file(e.path().string(), bytes);
        s[fs::relative(e.path(), root).string()] = bytes;
    }
    return s;
}

size_t count_of(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

void cut_in_half(const std::string& path)
{
    std::string bytes;
    ASSERT_TRUE(testenv::read_file(path, bytes)) << path;
    ASSERT_TRUE(testenv::write_file(path, bytes.substr(0, bytes.size() / 2)));
}

// The archive of models, textures and shaders as one zip, cut in half.
void cut_model_zip(const std::string& dir)
{
    const testenv::ProcessResult packed = testenv::run_process(
        {testenv::tools_dir() + "/respack", dir + "/res/reslib4.zip", dir + "/res/reslib4"}, dir);
    ASSERT_EQ(packed.exit_code, 0) << packed.err;
    fs::remove_all(dir + "/res/reslib4");
    std::string setup;
    ASSERT_TRUE(testenv::read_file(dir + "/zksetup.ini", setup));
    const std::string folder = "directory = res\\reslib4\\ /s";
    const size_t at = setup.find(folder);
    ASSERT_NE(at, std::string::npos) << setup;
    setup.replace(at, folder.size(), "directory = res\\reslib4.zip");
    ASSERT_TRUE(testenv::write_file(dir + "/zksetup.ini", setup));
    cut_in_half(dir + "/res/reslib4.zip");
}

// A settings file of a game left after a launch (its exit option set, so the
// main loop writes it), which the game may not write.
void read_only_settings(const std::string& dir)
{
    ASSERT_TRUE(testenv::write_file(dir + "/zkconfig.ini", "[reserved]\nExitOption=1\n"));
    ASSERT_TRUE(testenv::hand_over_tree(dir));
    ASSERT_EQ(chmod((dir + "/zkconfig.ini").c_str(), 0444), 0);
}

struct Case {
    const char* name;
    std::function<void(const std::string& dir)> damage;
    std::vector<std::string> args;
    const char* keys;
    // A line of the debug log after which the game is asked to close;
    // null when the keys end the game.
    const char* close_after;
    std::string said;  // the notice, after the folder's path
    bool read_only_folder;
};

class DamagedInstallation : public ::testing::Test {
protected:
    void SetUp() override
    {
#ifdef NDEBUG
        GTEST_SKIP() << "only a debug build of the game reads the key script";
#endif
    }

    void TearDown() override { chmod(dir_.path().c_str(), 0755); }

    testenv::ProcessResult run(const Case& c)
    {
        std::string script = "\"$0\"";
        for (const std::string& a : c.args) script += " " + a;
        if (c.close_after) {
            script += " & p=$!\ni=0\nwhile [ $i -lt 2400 ]; do\n"
                      "  grep -q '" + std::string(c.close_after) + "' zkdebug.log 2>/dev/null && break\n"
                      "  kill -0 $p 2>/dev/null || break\n"
                      "  sleep 0.05; i=$((i+1))\ndone\nsleep 0.3\nkill -TERM $p 2>/dev/null\nwait $p\n";
        }
        std::vector<std::string> argv = testenv::unprivileged_prefix();
        for (const std::string& a : {std::string("/bin/sh"), std::string("-c"), script, testenv::game_exe()})
            argv.push_back(a);
        return testenv::run_process(argv, dir_.path(),
                                    {"SDL_VIDEODRIVER=offscreen", "TALVORN_NONINTERACTIVE=1",
                                     std::string("TALVORN_TEST_KEYS=") + c.keys,
                                     // Instant action is accepted on the Miscon screen.
                                     "TALVORN_TEST_CLICKS=170,86;90,440"},
                                    180);
    }

    testenv::TempDir dir_{"TalvornDamaged"};
};

TEST_F(DamagedInstallation, EachDamageIsSaidOnceAndNothingCrashesOrChanges)
{
    const Case cases[] = {
        {"cut resource zip", cut_model_zip, {"-n", "-w1"}, "1", nullptr,
         "/res/reslib4.zip skipped: no end of central directory", false},
        {"cut resource zip, debug log", cut_model_zip, {"-n", "-w1", "-d1"}, "1", nullptr,
         "/res/reslib4.zip skipped: no end of central directory", false},
        {"cut ship model", [](const std::string& d) { cut_in_half(d + "/res/reslib4/icmk2.3d"); },
         {"-n", "-w1", "-d1"}, "23", "cannot be read",
         "Model icmk2.3d cannot be read: the file ends early",
         false},
        {"read-only data folder", [](const std::string&) {}, {"-n", "-w1", "-d1"}, "1", nullptr,
         "/zkconfig.ini: Permission denied", true},
        {"unwritable settings file", read_only_settings, {"-n", "-w1", "-d1"}, "23", "Cannot save",
         "/zkconfig.ini: Permission denied", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chmod(dir_.path().c_str(), 0755);
        fs::remove_all(dir_.path());
        ASSERT_TRUE(testenv::copy_tree(testenv::data_dir(), dir_.path()));
        // A fresh installation: no settings of an earlier game (other tests
        // may have left one in the demo data).
        for (const char* written : {"zkconfig.ini", "zkdebug.log", "zk_alliance.log"})
            fs::remove(dir_ / written);
        c.damage(dir_.path());
        if (c.read_only_folder) {
            ASSERT_EQ(chmod(dir_.path().c_str(), 0555), 0);
        } else {
            ASSERT_TRUE(testenv::hand_over_tree(dir_.path()));
        }
        const Snapshot before = snapshot(dir_.path());

        const testenv::ProcessResult r = run(c);
        ASSERT_FALSE(r.timed_out);
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
        EXPECT_FALSE(testenv::file_exists(dir_ / "zkFatalError.log"));

        // The notice names the file (by its full path, or the model by its
        // name) and the reason, once.
        const std::string said = c.said[0] == '/' ? dir_.path() + c.said : c.said;
        const bool saves = said.find("zkconfig.ini") != std::string::npos;
        const std::string line = (saves ? "Cannot save " : said[0] == '/' ? "Resource zip " : "") + said + "\n";
        EXPECT_EQ(count_of(r.err, line), 1u) << r.err;
        // A read-only folder has no room for the debug log.
        const bool logs = !c.read_only_folder && c.args.back() == "-d1";
        std::string log;
        EXPECT_EQ(testenv::read_file(dir_ / "zkdebug.log", log), logs);
        if (logs) {
            EXPECT_EQ(count_of(log, line), 1u) << log;
        }

        const Snapshot after = snapshot(dir_.path());
        for (const auto& [path, bytes] : before) {
            const auto it = after.find(path);
            ASSERT_NE(it, after.end()) << path;
            EXPECT_TRUE(it->second == bytes) << path << " changed";
        }
        for (const auto& [path, bytes] : after) {
            EXPECT_EQ(path.find(".new-"), std::string::npos) << path << " left behind";
            if (c.read_only_folder) {
                EXPECT_TRUE(before.count(path)) << path << " made in a read-only folder";
            }
        }
    }
}

}  // namespace
