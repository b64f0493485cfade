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
    "i=0\n"
    "while [ $i -lt 5 ] && kill -0 $p 2>/dev/null; do\n"
    "  key q; j=0; while [ $j -lt 40 ] && kill -0 $p 2>/dev/null; do sleep 0.1; j=$((j+1)); done; i=$((i+1))\n"
    "done\n"
    "kill -0 $p 2>/dev/null || echo ENDED-BY-ITSELF\n"
    "kill -0 $p 2>/dev/null && kill -KILL $p\n"
    "wait $p\n";

// `restores` counts the restores the event log tells; `restored N` waits
// (three seconds at most) until it tells more than N.
const char* const RESTORED =
    "restores() { cat save/player.log 2>/dev/null | grep -ac 'Restore Profile'; }\n"
    "restored() { i=0; while [ $i -lt 30 ] && [ $(restores) -le $1 ]; do sleep 0.1; i=$((i+1)); done; "
    "[ $(restores) -gt $1 ]; }\n";

// Runs a script against the game in a fresh X server from the folder, with
// the key script given.
testenv::ProcessResult run_game(const std::string& script, const std::string& folder, const std::string& keys)
{
    return testenv::run_flight_xvfb(script, folder,
                                    {"SDL_VIDEODRIVER=x11", "TALVORN_NONINTERACTIVE=1", "TALVORN_TEST_KEYS=" + keys});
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
        main_menu_script("Initializing frontend with 27") +
        // Profile row 0, then the form's name entry, a name and OK; each
        // click lets the button go once a pass of the screen has taken it.
        "note; click 100 85; new_page\n"
        "click 150 88\n"
        "xdotool type --window $w --delay 150 ADA; rest 320 300\n"
        "note; click 400 395; new_page\n"
        // The scenario, its accept button, then the screen menu's first entry.
        "click 170 86\n"
        "click 90 440\n"
        "rest 596 35; frame\n"
        "rest 540 52\n"
        "click 540 70\n"
        "at 320 300\n"
        "wait_log 'Initializing frontend with 26' 120; rest 320 300\n"
        "click 205 435; rest 320 300\n"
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
        main_menu_script("Initializing frontend with 26") +
        // The page lists the profiles before it takes clicks: row, restore
        // and "yes" again until the event log tells the restore.
        std::string(RESTORED) +
        "r0=$(restores)\n"
        "n=0\n"
        "while [ $n -lt 15 ]; do click 100 85; click 160 442; rest 320 300; click 395 240; "
        "restored $r0 && break; n=$((n+1)); done\n"
        "rest 320 300\n"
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
    const std::string prelude = main_menu_script("Loaded ");
    const std::string save =
        prelude +
        // Alt+G held until frames have taken it, and pressed again until
        // the page opens (the first frames may miss it).
        "n=0\n"
        "while [ $n -lt 20 ]; do key alt+g; wait_log 'Initializing frontend with 25' 2 && break; n=$((n+1)); done\n"
        "rest 320 300\n"
        // Slot 0, then the dialog's entry takes the typed description and OK
        // saves; the page then leaves for the main menu.
        "click 430 85; rest 320 300\n"
        "xdotool type --window $w --delay 200 'DEMO SAVE'; rest 320 300\n"
        "click 289 274\n"
        "i=0; while [ $i -lt 100 ] && [ ! -f save/player0.sg0 ]; do sleep 0.1; i=$((i+1)); done; rest 320 300\n"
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
        prelude + RESTORED +
        "r0=$(restores); n=0\n"
        "while [ $n -lt 15 ]; do click 100 85; click 430 85; click 160 442; rest 320 300; click 395 240; "
        "restored $r0 && break; n=$((n+1)); done\n"
        "rest 320 300\n"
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
