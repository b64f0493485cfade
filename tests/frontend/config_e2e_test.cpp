// The Config screen as the player meets it, under an X server, in a fresh
// copy of the demo data. From the main menu O opens it: left without apply
// it leaves zkconfig.ini as it was; opened again, two presses of the sound
// volume's right arrow, a click on the FIRE MISSILE label and the J key,
// then apply and leave write both to the file and go back to the menu.
// Instant action follows: Config opened from the computers' screen menu
// shows the stored volume (as its reset tab does after two more steps) and
// a captured key shows on the controls page. The main menu has no player
// asset object yet, so only the computers take photographs.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/flight_script.h"
#include "tests/support/png_picture.h"
#include "tests/support/testenv.h"

namespace {

using testenv::Picture;
using testenv::read_png;

// The value of "key=" in the settings file's text, "(none)" without it.
std::string file_value(const std::string& text, const std::string& key)
{
    const size_t at = text.find("\n" + key + "=");
    if (at == std::string::npos) return "(none)";
    const size_t start = at + key.size() + 2;
    return text.substr(start, text.find_first_of("\r\n", start) - start);
}

// Pixels that differ between two pictures in a rectangle of the 640 x 480
// front-end area, which stands centred in the window.
int differing(const Picture& a, const Picture& b, int left, int top, int right, int bottom)
{
    const int ox = (int(a.width) - 640) / 2, oy = (int(a.height) - 480) / 2;
    int n = 0;
    for (int y = top + oy; y <= bottom + oy; ++y)
        for (int x = left + ox; x <= right + ox; ++x)
            if (x >= 0 && y >= 0 && x < int(a.width) && y < int(a.height) && x < int(b.width) && y < int(b.height))
                n += a.at(uint32_t(x), uint32_t(y)) != b.at(uint32_t(x), uint32_t(y));
    return n;
}

// Points of the screen: the tabs' row, the sound volume's right arrow and
// value, the FIRE MISSILE label and its binding text.
constexpr int VOLUME_TOP = 116, VOLUME_LEFT = 236, BINDING_TOP = 188, BINDING_LEFT = 340;

TEST(ConfigProgram, FromTheMainMenuApplyWritesTheFileAndTheComputersShowIt)
{
#ifdef NDEBUG
    GTEST_SKIP() << "only a debug build of the game writes the debug log the script waits on";
#endif
    if (!testenv::file_exists("/usr/bin/xvfb-run") || !testenv::file_exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    testenv::TempDir dir("TalvornConfigScreen");
    ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), dir.path()));
    // Each click lets the button go once a pass of the screen has taken it,
    // so that an arrow steps once; each step waits for what it brings: a
    // picture, a log line, a changed file or frames drawn.
    const std::string script =
        testenv::main_menu_script("Loaded player 0") +
        // O at the main menu, then Config's page awaited on screen.
        "options() { rest 320 300; note; key o; new_page; }\n"
        "options; cp zkconfig.ini before.ini\n"
        "click 224 120\n"
        "click 440 440; rest 320 300\n"
        "cp zkconfig.ini unapplied.ini\n"
        "options\n"
        "click 224 120\n"
        "click 224 120\n"
        "click 90 440\n"
        "click 325 195\n"
        "key j\n"
        "click 260 440\n"
        "click 440 440\n"
        "i=0; while [ $i -lt 100 ] && cmp -s zkconfig.ini before.ini; do sleep 0.1; i=$((i+1)); done\n"
        "cp zkconfig.ini applied.ini\n"
        // Instant action: the scenario and its accept button, then flight.
        "key i\n"
        "wait_log 'Initializing frontend with 10' 60; rest 320 300\n"
        "click 170 86\n"
        "click 90 440\n"
        "wait_log 'Launch view over' 60\n"
        "at 400 271\n"
        "key F1\n"
        "computers 000\n"
        // The screen menu's eighth entry is Config.
        "menu_entry 7 000 001\n"
        // Two steps on, then reset shows the stored values again; the
        // controls page before and after a capture of K.
        "click 224 120\n"
        "click 224 120\n"
        "rest 320 300; sshot 002\n"
        "click 350 440\n"
        "rest 320 300; sshot 003\n"
        "click 90 440\n"
        "rest 320 300; sshot 004\n"
        "click 325 195\n"
        "key k\n"
        "rest 320 300; sshot 005\n"
        "click 440 440; rest 320 300\n"
        "kill -TERM $p\n"
        "i=0; while [ $i -lt 200 ] && kill -0 $p 2>/dev/null; do sleep 0.05; i=$((i+1)); done\n"
        "kill -0 $p 2>/dev/null && kill -KILL $p\n"
        "wait $p\n";
    const testenv::ProcessResult r =
        testenv::run_flight_xvfb(script, dir.path(), {"SDL_VIDEODRIVER=x11", "TALVORN_NONINTERACTIVE=1"});
    ASSERT_FALSE(r.timed_out);

    std::string before, unapplied, applied;
    ASSERT_TRUE(testenv::read_file(dir / "before.ini", before)) << r.err;
    ASSERT_TRUE(testenv::read_file(dir / "unapplied.ini", unapplied)) << r.err;
    ASSERT_TRUE(testenv::read_file(dir / "applied.ini", applied)) << r.err;
    EXPECT_EQ(unapplied, before) << "leaving without apply";
    const std::string volume = file_value(before, "SoundFXVolume");
    ASSERT_NE(volume, "(none)");
    EXPECT_EQ(file_value(applied, "SoundFXVolume"), std::to_string((std::stoi(volume) + 2) % 11));
    EXPECT_EQ(file_value(applied, "FireMissile"), "J");
    std::string log;
    ASSERT_TRUE(testenv::read_file(dir / "zkdebug.log", log));
    EXPECT_NE(log.find("Initializing frontend with 10"), std::string::npos) << "leave went back to the menu\n" << log;

    Picture computers, from_menu, stepped, reset, controls, captured;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO000.png", computers)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO001.png", from_menu)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO002.png", stepped)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO003.png", reset)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO004.png", controls)) << r.err;
    ASSERT_TRUE(read_png(dir / "SHOTS/PHOTO005.png", captured)) << r.err;
    EXPECT_GT(differing(computers, from_menu, 8, 20, 200, 40), 20) << "the screen menu switched to Config";
    const int volume_right = VOLUME_LEFT + 24, volume_bottom = VOLUME_TOP + 15;
    EXPECT_GT(differing(from_menu, stepped, VOLUME_LEFT, VOLUME_TOP, volume_right, volume_bottom), 5)
        << "two steps on";
    EXPECT_EQ(differing(from_menu, reset, VOLUME_LEFT, VOLUME_TOP, volume_right, volume_bottom), 0)
        << "Config opened from the computers showed the stored volume, as reset does";
    EXPECT_GT(differing(controls, captured, BINDING_LEFT, BINDING_TOP, BINDING_LEFT + 60, BINDING_TOP + 15), 5)
        << "the new binding text";
    std::string after;
    ASSERT_TRUE(testenv::read_file(dir / "zkconfig.ini", after));
    EXPECT_EQ(file_value(after, "FireMissile"), "J") << "K was not applied";
}

}  // namespace
