// The in-game main loop with an injected clock and recording services: the
// frame time and its clamp, time compression, the game minute and the event
// clocks, the 12-second step, the time-skip keys, the klaxon, the cloak
// exposure warning, pause and the close request.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphics/displaydevice.h"
#include "frontend/fehost.h"
#include "host/win/clock.h"
#include "player_assets/crewmember.h"
#include "tests/player_assets/crew_fixture.h"
#include "player_assets/gamedata.h"
#include "player_assets/papi.h"
#include "player_assets/papi_damage.h"
#include "tests/player_assets/asset_fixture.h"
#include "vxflight/menus/menu.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/event.h"
#include "tests/support/testenv.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/people/people.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"

namespace {

uint32_t g_now = 1000;
uint32_t fake_clock() { return g_now; }

struct Record {
    std::vector<std::pair<int, int32_t>> fired;   // queue, now
    int steps = 0;
    std::vector<std::string> voices;
    std::vector<int> vanish;
    std::set<int> held;
    int key_passes = 0;
    bool hostile = false;
};
Record g_rec;

class MainLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_rec = Record{};
        saved_hooks_ = main_loop_hooks;
        main_loop_hooks.event_fire_due = [](int q, int32_t now) { g_rec.fired.emplace_back(q, now); };
        main_loop_hooks.vxf_elapse_time = [] { ++g_rec.steps; };
        main_loop_hooks.sound_queue_voice = [](const char* wav, int) { g_rec.voices.push_back(wav); };
        main_loop_hooks.dynamic_vanish_countdown = [](dynamic*, int ms) { g_rec.vanish.push_back(ms); };
        main_loop_hooks.key_held = [](int scan) { return g_rec.held.count(scan) != 0; };
        main_loop_hooks.key_handler = [] { ++g_rec.key_passes; };
        main_loop_hooks.hostile_in_command_region = [] { return g_rec.hostile; };
        kept_renderer_ = g_renderer;
        g_renderer = nullptr;
        kept_papi_ = papi;
        papi = nullptr;
        g_now = 1000;
        mm_clock_inject(fake_clock);
        clock_ms_reset();
        main_loop_enter();
        time_compression = 0;
        minute_ms = GAME_MINUTE_MS;
        game_minute = 0;
        event_clock_ms = 0;
        game_step_ms = GAME_STEP_MS;
        klaxon_ms = 0;
        klaxon_repeats = 0;
        pause_count = 0;
        opt_cheats = 0;
        camera_sequence_state = 0;
        close_requested = 0;
    }
    void TearDown() override
    {
        main_loop_hooks = saved_hooks_;
        mm_clock_inject(nullptr);
        clock_ms_reset();
        g_renderer = kept_renderer_;
        papi = kept_papi_;
        player_object = nullptr;
        world_profile = -1;
        active_screen = return_screen = SCREEN_FLIGHT;
        craft_slots[0].launch_state = 0;
        craft_slots[0].cloak_state = 0;
        craft_slots[0].cloak_exposure = 0;
        craft_slots[0].main_loop_result = 0;
        pause_count = 0;
        opt_cheats = 0;
        close_requested = 0;
        loop_state = 0;
        time_compression = 0;   // a slowed clock would hold a later test's game minute
    }

    // One measurement after `ms` of the clock.
    void frame(int ms)
    {
        g_now += static_cast<uint32_t>(ms);
        main_loop_advance_time();
    }

    MainLoopHooks saved_hooks_{};
    D3DDisplayDevice* kept_renderer_ = nullptr;
    PlayerAssets* kept_papi_ = nullptr;
};

TEST_F(MainLoop, FrameTimeIsClampedAndCompressed)
{
    EXPECT_EQ(frame_ms, 100) << "the first pass uses 100 ms";
    struct Case {
        int8_t compression;
        int pass_ms;
        int32_t expected;
    };
    const Case cases[] = {
        {0, 2, 5}, {0, 3000, 500}, {0, 100, 100}, {2, 100, 400}, {-1, 100, 50}, {3, 100, 500}, {-3, 30, 5},
    };
    for (const Case& c : cases) {
        time_compression = c.compression;
        const int32_t clock_before = event_clock_ms;
        const int32_t minute_before = minute_ms;
        frame(c.pass_ms);
        EXPECT_EQ(frame_ms, c.expected) << int(c.compression) << " " << c.pass_ms;
        EXPECT_EQ(event_clock_ms - clock_before, c.expected);
        EXPECT_EQ(minute_before - minute_ms, c.expected);
    }
    // The klaxon's clock runs on raw time, not compressed.
    EXPECT_EQ(klaxon_ms, 2 + 3000 + 100 + 100 + 100 + 100 + 30);
}

TEST_F(MainLoop, MinuteQueueFiresOnceAcrossALongFrame)
{
    minute_ms = 10;
    game_minute = 7;
    frame(500);
    EXPECT_EQ(game_minute, 8);
    EXPECT_EQ(minute_ms, 59510);
    ASSERT_EQ(g_rec.fired.size(), 2u);
    EXPECT_EQ(g_rec.fired[0], std::make_pair(int(EVENT_QUEUE_MINUTE), 8));
    EXPECT_EQ(g_rec.fired[1], std::make_pair(int(EVENT_QUEUE_MS), event_clock_ms));
}

TEST_F(MainLoop, TwelveSecondStepRunsOncePer12000Ms)
{
    for (int i = 0; i < 24; ++i) {
        const int before = g_rec.steps;
        frame(500);
        EXPECT_LE(g_rec.steps - before, 1);
    }
    EXPECT_EQ(g_rec.steps, 0) << "24 x 500 ms is 12,000: the step is due below 0";
    frame(500);
    EXPECT_EQ(g_rec.steps, 1);
    EXPECT_EQ(game_step_ms, 11500);
    for (int i = 0; i < 24; ++i) frame(3000);   // clamped to 500 each
    EXPECT_EQ(g_rec.steps, 2);
}

TEST_F(MainLoop, BlinkValuesFollowTheMinute)
{
    minute_ms = 1000 + 120;   // after a 100-ms frame: 1020, 1020 % 750 = 270
    frame(100);
    EXPECT_EQ(blink_750, 0);
    EXPECT_EQ(blink_bit, 1 << 10);
    minute_ms = 750 + 700;    // 1350 % 750 = 600: not above 600
    frame(100);
    EXPECT_EQ(blink_750, 0);
    minute_ms = 750 + 701;
    frame(100);
    EXPECT_EQ(blink_750, 1);
}

TEST_F(MainLoop, TimeSkipKeys)
{
    opt_cheats = 1;
    g_rec.held = {20, 42, 29, 56};   // T, left Shift, left Ctrl, left Alt
    main_loop_time_skip();
    EXPECT_EQ(game_minute, 50);
    EXPECT_EQ(g_rec.steps, 0);

    g_rec.held = {20, 42};
    main_loop_time_skip();
    EXPECT_EQ(g_rec.steps, 5);
    EXPECT_EQ(minute_ms, GAME_MINUTE_MS - 5 * GAME_STEP_MS);
    EXPECT_EQ(game_minute, 50);

    g_rec.held = {20, 42, 29};
    main_loop_time_skip();
    EXPECT_EQ(g_rec.steps, 55);

    g_rec.held = {20};
    main_loop_time_skip();
    EXPECT_EQ(g_rec.steps, 55);
    opt_cheats = 0;
    g_rec.held = {20, 42};
    main_loop_time_skip();
    EXPECT_EQ(g_rec.steps, 55) << "only with the cheats switch";
}

TEST_F(MainLoop, ThreeKlaxonsPerArrivalOfAHostile)
{
    craft_slots[0].launch_state = LAUNCH_IN_WORLD;
    auto passes = [](int n) {
        for (int i = 0; i < n; ++i) {
            klaxon_ms += 100;
            main_loop_klaxon();
        }
    };
    auto klaxons = [] {
        int n = 0;
        for (const std::string& v : g_rec.voices) n += v == "KLAXXON.WAV";
        return n;
    };
    passes(50);
    EXPECT_EQ(klaxons(), 0);
    g_rec.hostile = true;
    passes(300);
    EXPECT_EQ(klaxons(), 3) << "none more while it stays";
    g_rec.hostile = false;
    passes(30);
    EXPECT_EQ(klaxons(), 3);
    g_rec.hostile = true;
    passes(300);
    EXPECT_EQ(klaxons(), 6) << "after it has gone for one check and come back";
}

TEST_F(MainLoop, CloakExposureWarnsOnceCrossing300000)
{
    craft_slot& cc = craft_slots[0];
    cc.launch_state = LAUNCH_IN_WORLD;
    cc.cloak_state = 2;
    cc.anomaly = nullptr;
    cc.cloak_exposure = 299990;
    PlayerAssets assets;
    assets.asset_class_cache = &asset_fixture::fixed_power_class();
    assets.values[13] = 50;   // the cloak's power
    assets.items[58] = 5;
    papi = &assets;
    frame_ms = 20;
    main_loop_consumption();
    EXPECT_EQ(cc.cloak_exposure, 300010u);
    main_loop_consumption();
    EXPECT_EQ(g_rec.voices, std::vector<std::string>{"VXV15.WAV"});
    cc.cloak_exposure = 479990;
    main_loop_consumption();
    EXPECT_EQ(cc.cloak_exposure, 480000u) << "clamped";
    cc.cloak_state = 0;
    assets.ship_systems[20].integrity = 100;
    main_loop_consumption();
    EXPECT_EQ(cc.cloak_exposure, 480000u - (2 * 20 * 100 / 300 + 1));
}

// A world to fly in for a whole pass: the command craft launched and
// controlled, on the flight screen.
class MainLoopPass : public MainLoop {
protected:
    void SetUp() override
    {
        MainLoop::SetUp();
        papi = &assets_;
        assets_.asset_class_cache = &asset_fixture::fixed_power_class();
        world_profile = 0;
        player_object = &craft_slots[0];
        craft_slots[0].launch_state = LAUNCH_IN_WORLD;
        craft_slots[0].kind_flags[KIND_FLAG_COMMAND_CRAFT] = 1;
        craft_slots[0].tactical = 0;
        craft_slots[0].cloak_state = 2;
        craft_slots[0].cloak_supply = 5000;
        assets_.values[13] = 50;
        assets_.career = 3;
        active_screen = return_screen = SCREEN_FLIGHT;
    }
    PlayerAssets assets_;
};

TEST_F(MainLoopPass, NothingAdvancesWhilePaused)
{
    pause_count = 1;
    minute_ms = 10;
    for (int i = 0; i < 5; ++i) {
        g_now += 500;
        EXPECT_TRUE(main_loop_pass());
    }
    EXPECT_EQ(game_minute, 0);
    EXPECT_TRUE(g_rec.fired.empty());
    EXPECT_EQ(craft_slots[0].cloak_supply, 5000);
    EXPECT_EQ(g_rec.key_passes, 5) << "keys are still read";

    // The first pass after the pause measures the whole pause, clamped.
    pause_count = 0;
    g_now += 500;
    EXPECT_TRUE(main_loop_pass());
    EXPECT_EQ(frame_ms, 500);
    EXPECT_EQ(game_minute, 1);
    EXPECT_EQ(craft_slots[0].cloak_supply, 4500);
    EXPECT_EQ(loop_state, 0);
    delete frame_scope_slot;
    frame_scope_slot = nullptr;
}

// The messages of the player asset manager go to the crew line and the
// debug log, and are dropped.
TEST_F(MainLoopPass, TheWorldStandsStillUnderAnOpenMenu)
{
    minute_ms = 10;
    PopupMenu* root = new PopupMenu(1);
    menu_build_from_text(nullptr, root, "Priority List|-|Remove One@|Remove all@", 100, 300, 1, 0);
    new PopupMenu(1);   // a submenu: still one pause
    EXPECT_EQ(pause_count, 1);
    for (int i = 0; i < 3; ++i) {
        g_now += 500;
        EXPECT_TRUE(main_loop_pass());
    }
    EXPECT_EQ(game_minute, 0);
    EXPECT_EQ(craft_slots[0].cloak_supply, 5000);
    EXPECT_EQ(g_rec.key_passes, 3) << "keys are still read";
    menu_close_all();
    EXPECT_EQ(pause_count, 0);
    g_now += 500;
    EXPECT_TRUE(main_loop_pass());
    EXPECT_EQ(game_minute, 1);
    EXPECT_EQ(craft_slots[0].cloak_supply, 4500) << "the world goes on after the close";
}

TEST_F(MainLoopPass, TheCrewPortraitTimerCountsDownToZero)
{
    g_now += 500;
    EXPECT_TRUE(main_loop_pass());
    crew_portrait_timer = 1200;
    for (int32_t left : {700, 200, 0, 0}) {
        g_now += 500;
        EXPECT_TRUE(main_loop_pass());
        ASSERT_EQ(frame_ms, 500);
        EXPECT_EQ(crew_portrait_timer, left);
    }
}

TEST_F(MainLoopPass, PlayerAssetMessagesAreLoggedAndDropped)
{
    testenv::TempDir dir("Messages");
    FILE* kept = DebugLog;
    DebugLog = std::fopen((dir / "log.txt").c_str(), "w");
    ASSERT_NE(DebugLog, nullptr);
    assets_.messages.Append(new MessageRecord(12, 3, "Hull breach", "VXV01.WAV", nullptr));
    assets_.messages.Append(new MessageRecord(13, 0, "Docked", nullptr, "BEEP01.WAV"));
    const int said = people_said_count();
    EXPECT_TRUE(main_loop_pass());
    std::fclose(DebugLog);
    DebugLog = kept;
    EXPECT_EQ(assets_.messages.Count(), 0);
    EXPECT_EQ(people_said_count() - said, 2);
    std::string text;
    ASSERT_TRUE(testenv::read_file(dir / "log.txt", text));
    EXPECT_EQ(text, "msg:3:Hull breach:VXV01.WAV::\nmsg:0:Docked::BEEP01.WAV:\n");
    delete frame_scope_slot;
    frame_scope_slot = nullptr;
}

// A message added from the message table reaches the crew line with its
// text and voice, and the debug log.
TEST_F(MainLoopPass, AnAddedMessageIsSpokenWithItsTableTextAndVoice)
{
    std::string table;
    for (int i = 0; i < 164; ++i) table += "PAPI_MSG.WAV \"Report " + std::to_string(i) + "\"\n";
    table += "VXC164.WAV \"Fighter bay doors open\"\n";
    parse_soundfx_ini(table);
    testenv::TempDir dir("AddedMessage");
    FILE* kept = DebugLog;
    DebugLog = std::fopen((dir / "log.txt").c_str(), "w");
    ASSERT_NE(DebugLog, nullptr);
    papi_add_message(&assets_, 2, 164);
    const int said = people_said_count();
    EXPECT_TRUE(main_loop_pass());
    std::fclose(DebugLog);
    DebugLog = kept;
    parse_soundfx_ini("");
    EXPECT_EQ(assets_.messages.Count(), 0);
    ASSERT_EQ(people_said_count() - said, 1);
    EXPECT_STREQ(people_last_text(), "FIGHTER BAY DOORS OPEN");
    EXPECT_STREQ(people_last_voice(), "VXC164");
    std::string text;
    ASSERT_TRUE(testenv::read_file(dir / "log.txt", text));
    EXPECT_EQ(text, "msg:2:FIGHTER BAY DOORS OPEN:VXC164::\n");
    delete frame_scope_slot;
    frame_scope_slot = nullptr;
}

// A hit on the hull reaches the crew line once as the chief engineer's
// report and turns the ship YELLOW.
TEST_F(MainLoopPass, AHullHitIsReportedOnceByTheChiefEngineer)
{
    std::string table;
    for (int i = 0; i < 407; ++i) table += "PAPI_MSG.WAV \"Report " + std::to_string(i) + "\"\n";
    table += "PAPI_MSG.WAV \"Engineering: hull damaged.\"\n";
    parse_soundfx_ini(table);
    TestCrew chief;
    chief.Assign(CREW_ON_STATION);
    assets_.crew[1] = &chief;
    testenv::TempDir dir("HullHit");
    FILE* kept = DebugLog;
    DebugLog = std::fopen((dir / "log.txt").c_str(), "w");
    ASSERT_NE(DebugLog, nullptr);
    papi_damage_system(63, 70);
    EXPECT_TRUE(main_loop_pass());
    papi_damage_system(63, 1);
    EXPECT_TRUE(main_loop_pass());
    std::fclose(DebugLog);
    DebugLog = kept;
    parse_soundfx_ini("");
    assets_.crew[1] = nullptr;
    EXPECT_EQ(assets_.ship_systems[63].integrity, 29);
    EXPECT_EQ(assets_.ship_condition, SHIP_CONDITION_YELLOW);
    std::string text;
    ASSERT_TRUE(testenv::read_file(dir / "log.txt", text));
    EXPECT_EQ(text, "msg:1:ENGINEERING: HULL DAMAGED.:PAPI_MSG::\n");
    delete frame_scope_slot;
    frame_scope_slot = nullptr;
}

// A pass that finds the surplus negative re-balances: with the reactor
// stopped every consumer is switched off; passes with power to spare leave
// the levels alone.
TEST_F(MainLoopPass, AShortageOfPowerIsRebalancedByTheNextPass)
{
    assets_.values[3] = 5;
    assets_.reactor_setting = 0;
    ASSERT_LT(papi_power_surplus(&assets_), 0);
    EXPECT_TRUE(main_loop_pass());
    EXPECT_EQ(papi_power_demand(&assets_), 0);
    EXPECT_EQ(papi_power_surplus(&assets_), 0);
    assets_.reactor_setting = 100;
    assets_.values[3] = 5;
    EXPECT_TRUE(main_loop_pass());
    EXPECT_EQ(assets_.values[3], 5);
    EXPECT_EQ(papi_power_surplus(&assets_), 95);
    delete frame_scope_slot;
    frame_scope_slot = nullptr;
}

// Reactor fuel: refilled from item 71, used by the reactor's power; a zero
// consumption divisor uses nothing rather than dividing by zero.
TEST_F(MainLoop, ReactorFuelUseAndRefill)
{
    craft_slot& cc = craft_slots[0];
    cc.launch_state = LAUNCH_IN_WORLD;
    cc.reactor_running = 1;
    cc.tractor_target = nullptr;
    PlayerAssets assets;
    assets.asset_class_cache = &asset_fixture::fixed_power_class();
    assets.values[3] = 6;    // p = 12
    assets.items[71] = 1;
    papi = &assets;
    frame_ms = 100;
    cc.fuel = 1000;
    cc.consumption_divisor[0] = 0;
    cc.consumption_divisor[1] = 0;
    main_loop_consumption();
    EXPECT_EQ(cc.fuel, 1000);
    cc.consumption_divisor[0] = 10;
    cc.consumption_divisor[1] = 40;
    main_loop_consumption();
    EXPECT_EQ(cc.fuel, 1000 - (12 * 100 / 10 + 12 * 100 / 40));
    cc.fuel = -1;
    main_loop_consumption();
    EXPECT_EQ(cc.fuel, 9999);
    EXPECT_EQ(assets.items[71], 0);
    cc.fuel = -1;
    main_loop_consumption();
    EXPECT_EQ(cc.fuel, 0);
    EXPECT_EQ(cc.reactor_running, 0);
    cc.consumption_divisor[0] = cc.consumption_divisor[1] = 0;
}

// The commander away from the bridge is reported once; the tow's arrival
// twice (a statement and a prompt), after which the tow is forgotten.
TEST_F(MainLoopPass, CommanderOffTheBridgeAndTowArrival)
{
    ShipLocation sickbay(12);
    TestCrew commander;
    commander.location = &sickbay;
    assets_.crew[0] = &commander;
    assets_.tow_state = 1;
    assets_.tow_due_minute = -1;
    craft_slots[0].autopilot = 0;
    const int said = people_said_count();
    EXPECT_TRUE(main_loop_pass());
    EXPECT_EQ(people_said_count() - said, 3);
    EXPECT_EQ(assets_.tow_state, 0);
    EXPECT_EQ(craft_slots[0].autopilot & 1, 1);
    EXPECT_TRUE(main_loop_pass());
    EXPECT_EQ(people_said_count() - said, 3) << "said once while he stays away";

    // Killed while the command craft flies: reason "K".
    commander.SetHealth(0);
    EXPECT_TRUE(main_loop_pass());
    EXPECT_EQ(end_reason, "K");
    EXPECT_EQ(assets_.status, 2);
    EXPECT_EQ(active_screen, SCREEN_CAREER);
    assets_.crew[0] = nullptr;
    craft_slots[0].autopilot = 0;
    delete frame_scope_slot;
    frame_scope_slot = nullptr;
}

// A close request during a game ends the loop with state 1: the world and
// the profile are then saved as for a normal quit.
TEST_F(MainLoopPass, CloseRequestEndsTheGameWithQuit)
{
    close_requested = 1;
    EXPECT_FALSE(main_loop_pass());
    EXPECT_EQ(loop_state, 1);
    EXPECT_EQ(close_requested, 0);
    delete frame_scope_slot;
    frame_scope_slot = nullptr;
}

// A career end moves the game to the career screen, and back in flight
// with the career ended the game goes to the main menu.
TEST_F(MainLoopPass, CareerEndsWhenTheCommanderCraftIsLost)
{
    craft_slots[0].launch_state = 0;
    assets_.career = 0;
    EXPECT_TRUE(main_loop_pass());
    EXPECT_EQ(active_screen, SCREEN_CAREER);
    EXPECT_EQ(return_screen, SCREEN_CAREER) << "the profile is saved to come back to the career screen";
    EXPECT_EQ(end_reason, "D");
    EXPECT_EQ(assets_.status, 4);
    // The next pass runs the computers: the Commlink's killed-in-action memo
    // for the career screen, whose end sends the game to the main menu.
    const FrontendHost kept_host = fe_host;
    fe_host.key_down = [](int vk) { return vk == 'L'; };
    fe_host.next_action = [] { return 15; };   // the quit key: back to flight
    fe_host.sleep_ms = [](uint32_t) {};
    fe_host.present = [] {};
    fe_host.play = [](const char*, float) {};
    EXPECT_FALSE(main_loop_pass());
    fe_host = kept_host;
    EXPECT_EQ(assets_.status, 2) << "killed in action";
    EXPECT_EQ(loop_state, 2);
    delete frame_scope_slot;
    frame_scope_slot = nullptr;
}

// A commander whose asset is a single craft (a fighter career's class) has
// no command craft in the world; the career goes on.
TEST_F(MainLoopPass, ACommanderOfASingleCraftKeepsTheCareer)
{
    craft_slots[0].launch_state = 0;
    craft_slot& fighter = craft_slots[SLOT_FIRST_FIGHTER];
    const int8_t fighter_launch = fighter.launch_state;
    dynamic* const kept_player = player_object;
    fighter.launch_state = LAUNCH_IN_WORLD;
    player_object = &fighter;
    assets_.career = 0;
    assets_.command_ship = 0;
    const int16_t status = assets_.status;
    main_loop_pass();
    EXPECT_NE(active_screen, SCREEN_CAREER);
    EXPECT_EQ(assets_.status, status);
    assets_.command_ship = 1;
    player_object = kept_player;
    fighter.launch_state = fighter_launch;
    delete frame_scope_slot;
    frame_scope_slot = nullptr;
}

}  // namespace
