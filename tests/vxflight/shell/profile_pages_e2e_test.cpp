// A new career from the main menu, under an X server, in a fresh copy of
// the demo data: P opens the new-game page, a click on a free profile the
// career form, a typed name and OK the scenario screen, whose scenario is
// accepted; the screen menu's flight entry launches from the station. The
// key script's screen request then opens the restore page, whose back button
// goes to the main menu, and Q ends the game with status 0, the profile
// saved in "save/player0.sgd". Started again, P continues the profile: its
// world save is loaded; the restore page then restores profile 0. A third
// start saves the flight into slot 0 through Alt+G and the save page; a
// fourth restores that slot from the restore page.
#include <gtest/gtest.h>

#include <string>

#include "platform/digest.h"

#include "tests/support/flight_script.h"
#include "tests/support/testenv.h"

namespace {

using testenv::main_menu_script;

// The end of a run's script at the main menu: Q, then whether the game
// ended by itself ("ENDED-BY-ITSELF"), else it is killed.
const char* const QUIT_AT_THE_MENU =
    "xdotool key --window $w q\n"
    "i=0\n"
    "while [ $i -lt 200 ] && kill -0 $p 2>/dev/null; do sleep 0.05; i=$((i+1)); done\n"
    "kill -0 $p 2>/dev/null || echo ENDED-BY-ITSELF\n"
    "kill -0 $p 2>/dev/null && kill -KILL $p\n"
    "wait $p\n";

// Runs a script against the game in a fresh X server from the folder, with
// the key script given.
testenv::ProcessResult run_game(const std::string& script, const std::string& folder, const std::string& keys)
{
    return testenv::run_process(
        {"/usr/bin/xvfb-run", "-a", "-s", "-screen 0 800x600x24", "/bin/sh", "-c", script, testenv::game_exe()}, folder,
        {"SDL_VIDEODRIVER=x11", "TALVORN_NONINTERACTIVE=1", "TALVORN_TEST_KEYS=" + keys}, 280);
}

TEST(ProfilePagesProgram, PlayStartsACareerAndTheRestorePageGoesBackToTheMenu)
{
#ifdef NDEBUG
    GTEST_SKIP() << "only a debug build of the game reads the key script";
#endif
    if (!testenv::file_exists("/usr/bin/xvfb-run") || !testenv::file_exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    testenv::TempDir dir("TalvornProfiles");
    ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), dir.path()));
    const std::string script =
        main_menu_script("Initializing frontend with 27", 2) +
        // Profile row 0, then the form's name entry, a name and OK.
        "click 100 85; sleep 2\n"
        "click 150 88\n"
        "xdotool type --window $w --delay 150 ADA; sleep 1\n"
        "click 400 395; sleep 3\n"
        // The scenario, its accept button, then the screen menu's first entry.
        "click 170 86; sleep 1\n"
        "click 90 440; sleep 2\n"
        "at 596 35; sleep 2\n"
        "at 540 52; sleep 0.5\n"
        "click 540 70\n"
        "at 320 300\n"
        "i=0\n"
        "while [ $i -lt 2400 ]; do grep -q 'Initializing frontend with 26' zkdebug.log 2>/dev/null && break; "
        "sleep 0.05; i=$((i+1)); done\n"
        "sleep 2\n"
        "click 205 435; sleep 4\n"
        + std::string(QUIT_AT_THE_MENU);
    const testenv::ProcessResult r = run_game(script, dir.path(), "25,S26@300");
    ASSERT_FALSE(r.timed_out);
    EXPECT_NE(r.out.find("ENDED-BY-ITSELF"), std::string::npos) << "Q at the main menu ends the game\n" << r.err;
    EXPECT_EQ(r.exit_code, 0) << r.err;

    std::string log;
    ASSERT_TRUE(testenv::read_file(dir / "zkdebug.log", log));
    const size_t page = log.find("Initializing frontend with 27");
    const size_t changed = log.find("PLAYER CHANGED TO 0");
    const size_t launch = log.find("Launch from station : 'FLEETCOMHQ'");
    const size_t restore = log.find("Initializing frontend with 26");
    ASSERT_NE(page, std::string::npos) << log;
    ASSERT_NE(changed, std::string::npos) << "a career in profile 0\n" << log;
    ASSERT_NE(launch, std::string::npos) << log;
    ASSERT_NE(restore, std::string::npos) << log;
    EXPECT_LT(page, changed);
    EXPECT_LT(changed, launch);
    EXPECT_LT(launch, restore);

    // The profile's saved game, sealed, with the world save beside it.
    std::string saved;
    ASSERT_TRUE(testenv::read_file(dir / "save/player0.sgd", saved));
    EXPECT_GT(DigestVerifyBuffer(saved.data(), int(saved.size())), 0);
    ASSERT_TRUE(testenv::file_exists(dir / "save/player.sav"));

    // Started again: P continues in flight from the saved world; the restore
    // page, row 0, restore and "yes" restore the profile.
    const std::string again =
        main_menu_script("Initializing frontend with 26", 2) +
        // The page lists the profiles before it takes clicks: row, restore
        // and "yes" again until the event log tells the restore.
        "n=0\n"
        "while [ $n -lt 15 ]; do click 100 85; click 160 442; sleep 0.5; click 395 240; sleep 3; "
        "grep -aq 'Restore Profile' save/player.log 2>/dev/null && break; n=$((n+1)); done\n"
        "sleep 2\n"
        "kill -KILL $p\n"
        "wait $p\n";
    const testenv::ProcessResult r2 = run_game(again, dir.path(), "25,S26@60");
    ASSERT_FALSE(r2.timed_out);
    ASSERT_TRUE(testenv::read_file(dir / "zkdebug.log", log));
    const size_t attempt = log.find("Attempting to load");
    const size_t loaded = log.find("Loaded ");
    const size_t second_restore = log.find("Initializing frontend with 26");
    ASSERT_NE(attempt, std::string::npos) << log;
    ASSERT_NE(loaded, std::string::npos) << "the saved world loads\n" << log;
    EXPECT_NE(log.find("player.sav", loaded), std::string::npos);
    ASSERT_NE(second_restore, std::string::npos) << log;
    EXPECT_LT(attempt, loaded);
    EXPECT_LT(loaded, second_restore);
    std::string events, papi_log;
    ASSERT_TRUE(testenv::read_file(dir / "save/player.log", events));
    EXPECT_NE(events.find("Restore Profile... 0"), std::string::npos) << events;
    testenv::read_file(dir / "vxpapidebug.log", papi_log);
    EXPECT_EQ(papi_log.find("not loaded"), std::string::npos) << papi_log;
    EXPECT_EQ(papi_log.find("authenticity"), std::string::npos) << papi_log;

    // A third start: P continues in flight, Alt+G opens the save page, slot 0
    // takes the description "DEMO SAVE" and OK writes "save/player0.sg0";
    // the page leaves for the main menu, where Q ends the game.
    const std::string prelude = main_menu_script("Loaded ", 3);
    const std::string save =
        prelude +
        // Flight polls the keyboard: the keys are held for a while, and
        // pressed again until the page opens (the first frames may miss them).
        "n=0\n"
        "while [ $n -lt 20 ]; do "
        "xdotool keydown --window $w alt; sleep 0.3; xdotool keydown --window $w g; sleep 0.5; "
        "xdotool keyup --window $w g; sleep 0.2; xdotool keyup --window $w alt; sleep 2; "
        "grep -q 'Initializing frontend with 25' zkdebug.log 2>/dev/null && break; n=$((n+1)); done\n"
        "sleep 3\n"
        // Slot 0, then the dialog's entry takes the typed description and OK
        // saves (a loaded machine opens the dialog slowly).
        "click 430 85; sleep 3\n"
        "xdotool type --window $w --delay 200 'DEMO SAVE'; sleep 2\n"
        "click 289 274; sleep 4\n"
        + std::string(QUIT_AT_THE_MENU);
    const testenv::ProcessResult r3 = run_game(save, dir.path(), "25");
    ASSERT_FALSE(r3.timed_out);
    EXPECT_NE(r3.out.find("ENDED-BY-ITSELF"), std::string::npos) << "the save page leaves for the main menu\n" << r3.err;
    EXPECT_EQ(r3.exit_code, 0) << r3.err;
    ASSERT_TRUE(testenv::read_file(dir / "zkdebug.log", log));
    EXPECT_NE(log.find("Initializing frontend with 25"), std::string::npos) << "Alt+G opens the save page\n" << log;
    std::string slot;
    ASSERT_TRUE(testenv::read_file(dir / "save/player0.sg0", slot)) << log;
    const int content = DigestVerifyBuffer(slot.data(), int(slot.size()));
    ASSERT_GT(content, 0);
    EXPECT_NE(slot.find("DEMO SAVE", size_t(content)), std::string::npos);

    // A fourth start: in flight the restore page (screen request) restores
    // slot 0 of profile 0: the slot's world save becomes the game's.
    const std::string restore_slot =
        prelude +
        "n=0\n"
        "while [ $n -lt 15 ]; do click 100 85; sleep 0.5; click 430 85; click 160 442; sleep 0.5; click 395 240; "
        "sleep 3; grep -aq 'Restore Profile' save/player.log 2>/dev/null && break; n=$((n+1)); done\n"
        "sleep 2\n"
        "kill -KILL $p\n"
        "wait $p\n";
    const testenv::ProcessResult r4 = run_game(restore_slot, dir.path(), "25,S26@60");
    ASSERT_FALSE(r4.timed_out);
    ASSERT_TRUE(testenv::read_file(dir / "save/player.log", events));
    EXPECT_NE(events.find("Restore Profile... 0"), std::string::npos) << events;
    std::string world_after;
    ASSERT_TRUE(testenv::read_file(dir / "save/player.sav", world_after));
    EXPECT_NE(slot.find(world_after), std::string::npos) << "the world save is the slot's";
    papi_log.clear();
    testenv::read_file(dir / "vxpapidebug.log", papi_log);
    EXPECT_EQ(papi_log.find("not restored"), std::string::npos) << papi_log;
}

}  // namespace
