// The game as a program in a damaged installation: cut or missing archives,
// models, textures, pictures, sounds, music, fonts and clips, a damaged
// texture database, no sound device, a read-only data folder, a debug log on
// a full disk, and settings files the game may not or should not write.
// Each is said once on stderr (and in the debug log when there is one), the
// game goes on and ends normally, and no file of the installation changes.
// The cases that need no key script run the release game when it is built
// and no older than this build's.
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

using testenv::count_of;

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

// The middle third of a file overwritten with bytes of a fixed pseudo-random
// sequence.
void scramble_middle(const std::string& path)
{
    std::string bytes;
    ASSERT_TRUE(testenv::read_file(path, bytes));
    uint32_t state = 157;
    for (size_t i = bytes.size() / 3; i < bytes.size() * 2 / 3; ++i) {
        state = state * 1103515245u + 12345u;
        bytes[i] = char(state >> 16);
    }
    ASSERT_TRUE(testenv::write_file(path, bytes));
}

// A settings file of well-formed lines, larger than a settings file may be.
void oversized_settings(const std::string& dir)
{
    std::string text = "[config]\nResolution=640x480\n";
    for (int k = 0; text.size() < (3u << 19); ++k) text += "Key" + std::to_string(k) + "=" + std::string(40, 'v') + "\n";
    ASSERT_TRUE(testenv::write_file(dir + "/zkconfig.ini", text));
}

struct Case {
    const char* name;
    std::function<void(const std::string& dir)> damage;
    std::vector<std::string> args;
    // The key script (only a debug build reads it); empty when the game is
    // closed after `close_after` alone, which the release game can be.
    const char* keys;
    // A line of the debug log after which the game is asked to close;
    // null when the keys end the game.
    const char* close_after;
    // The beginnings of the lines the damage is said in, each once; "%D"
    // stands for the installation's folder.
    std::vector<std::string> said;
    bool read_only_folder = false;
    std::vector<std::string> env = {};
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
        // Without keys the release game serves as well, and is the one a
        // player runs.
        const std::string game = *c.keys ? testenv::game_exe() : testenv::player_game().exe;
        std::vector<std::string> argv = testenv::unprivileged_prefix();
        for (const std::string& a : {std::string("/bin/sh"), std::string("-c"), script, game})
            argv.push_back(a);
        std::vector<std::string> env = {"SDL_VIDEODRIVER=offscreen", "TALVORN_NONINTERACTIVE=1",
                                        std::string("TALVORN_TEST_KEYS=") + c.keys,
                                        // Instant action is accepted on the Miscon screen.
                                        "TALVORN_TEST_CLICKS=170,86;90,440"};
        env.insert(env.end(), c.env.begin(), c.env.end());
        return testenv::run_process(argv, dir_.path(), env, 180);
    }

    testenv::TempDir dir_{"TalvornDamaged"};
};

std::string expand(std::string text, const std::string& dir)
{
    for (size_t at = text.find("%D"); at != std::string::npos; at = text.find("%D", at + dir.size()))
        text.replace(at, 2, dir);
    return text;
}

TEST_F(DamagedInstallation, EachDamageIsSaidOnceAndNothingCrashesOrChanges)
{
    const auto cut = [](const char* file) { return [file](const std::string& d) { cut_in_half(d + "/" + file); }; };
    const std::vector<std::string> no_device = {"ALSOFT_DRIVERS=pulse", "PULSE_SERVER=unix:/nonexistent/talvorn"};
    const Case cases[] = {
        {"cut resource zip", cut_model_zip, {"-n", "-w1"}, "1", nullptr,
         {"Resource zip %D/res/reslib4.zip skipped: no end of central directory"}},
        {"cut resource zip, debug log", cut_model_zip, {"-n", "-w1", "-d1"}, "1", nullptr,
         {"Resource zip %D/res/reslib4.zip skipped: no end of central directory"}},
        {"cut ship model", cut("res/reslib4/icmk2.3d"), {"-n", "-w1", "-d1"}, "23", "cannot be read",
         {"Model icmk2.3d cannot be read: the file ends early"}},
        {"read-only data folder", [](const std::string&) {}, {"-n", "-w1", "-d1"}, "1", nullptr,
         {"Cannot save %D/zkconfig.ini: Permission denied", "Cannot open the debug log %D/zkdebug.log: Permission denied"},
         true},
        {"unwritable settings file", read_only_settings, {"-n", "-w1", "-d1"}, "23", "Cannot save",
         {"Cannot save %D/zkconfig.ini: Permission denied"}},
        {"damaged texture database", [](const std::string& d) { scramble_middle(d + "/res/reslib4/TextureDB.ini"); },
         {"-n", "-w1", "-d1"}, "", "TextureDB.ini is damaged", {"TextureDB.ini is damaged: "}},
        {"cut menu picture", cut("res/reslib4/mmenu.tga"), {"-n", "-w1", "-d1"}, "", "Texture mmenu.tga",
         {"Texture mmenu.tga cannot be read: TGA file ends early"}},
        {"missing ship texture", [](const std::string& d) { fs::remove(d + "/res/reslib4/paint_8c96a0.tga"); },
         {"-n", "-w1", "-d1"}, "23", "paint_8c96a0.tga is missing",
         {"Texture paint_8c96a0.tga is missing from the archives"}},
        {"cut alarm sound", cut("res/reslib5a/KLAXXON.WAV"), {"-n", "-w1", "-d1"}, "23", "KLAXXON.WAV is damaged",
         {"Sound KLAXXON.WAV is damaged: the file ends before the length its header gives"}},
        {"cut main theme", cut("soundfx/music/MAIN_THEME.MP3"), {"-n", "-w1", "-d1"}, "", "MAIN_THEME.MP3 is damaged",
         {"Music %D/soundfx/music/MAIN_THEME.MP3 is damaged: the file ends before the length its header gives"}},
        {"no sound device", [](const std::string&) {}, {"-n", "-w1", "-d1"}, "", "No sound device",
         {"No sound device could be opened: the game runs without sound"}, false, no_device},
        {"debug log on a full disk", [](const std::string& d) { fs::create_symlink("/dev/full", d + "/zkdebug.log"); },
         {"-n", "-w1", "-d1"}, "1", nullptr, {"Cannot write the debug log %D/zkdebug.log: No space left on device"}},
        {"oversized settings file", oversized_settings, {"-n", "-w1", "-d1"}, "", "Settings file",
         {"Settings file %D/zkconfig.ini is 1572"}},
        {"cut font", cut("fonts/DejaVuSans-Bold.ttf"), {"-n", "-w1", "-d1"}, "", "Font file",
         {"Font file fonts/DejaVuSans-Bold.ttf is damaged: its tables run past its "}},
        // The logo plays without a debug log.
        {"cut logo clip", cut("gfx/avi/znlogo.avi"), {"-w1"}, "1", nullptr,
         {"Clip %D/gfx/avi/znlogo.avi cannot be played: the clip ends after "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chmod(dir_.path().c_str(), 0755);
        fs::remove_all(dir_.path());
        ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), dir_.path()));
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

        // Each notice names the file (by its full path, or by its name in
        // the archives) and what is wrong with it, once; in the debug log
        // as well when the game has one to write.
        const bool logs = fs::is_regular_file(dir_ / "zkdebug.log");
        EXPECT_EQ(logs, !c.read_only_folder && c.args.back() == "-d1" &&
                            !fs::is_symlink(dir_ / "zkdebug.log"));
        std::string log;
        if (logs) testenv::read_file(dir_ / "zkdebug.log", log);
        for (const std::string& text : c.said) {
            const std::string line = "\n" + expand(text, dir_.path());
            EXPECT_EQ(count_of("\n" + r.err, line), 1u) << line << "\n" << r.err;
            if (logs) {
                EXPECT_EQ(count_of("\n" + log, line), 1u) << line << "\n" << log;
            }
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
