// The flight side of the ship's computers with a stand-in screen loop: what
// each screen id opens and returns, the window size around the screens, the
// sound and controller restarts, a change of profile, the profile save, the
// destination text, the jettisoned cargo pod and the restored route.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/win/files.h"
#include "platform/settings.h"
#include "player_assets/papi.h"
#include "player_assets/papi_util.h"
#include "tests/support/testenv.h"
#include "tests/vxflight/shell/vxmain_fixture.h"
#include "tests/vxflight/world/world_fixture.h"
#include "vxflight/ai/cargo.h"
#include "vxflight/dynamics/dyn_launch.h"
#include "vxflight/hud/info.h"
#include "vxflight/shell/frontlink.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/camera.h"

namespace {

// What the stand-in services saw and what the stand-in screens do.
struct Record {
    std::vector<int> opened;          // screens opened
    int width_open = 0, height_open = 0;
    int16_t leave_screen = SCREEN_FLIGHT;   // the active screen the screens leave
    int32_t leave_state = 0;          // the loop state they leave
    const char* change_setting = nullptr;   // a setting the player changes there
    int sound_restarts = 0, controller_setups = 0;
    std::vector<int> launched_kinds;
    dynamic* pod = nullptr;
    std::vector<std::string> plotted;
    region* plotted_from = nullptr;
};
Record g_rec;

// The player's change in the screens: one more on an int, the other value
// of a bool.
void change(const char* name)
{
    settings& s = game_settings();
    if (s.SettingGetType(name) == SETTING_BOOL) s.SettingSetBool(name, !s.SettingGetBool(name));
    else s.SettingSetInt(name, s.SettingGetInt(name) + 1);
}

int stand_in_screens(int screen)
{
    g_rec.opened.push_back(screen);
    g_rec.width_open = screen_width;
    g_rec.height_open = screen_height;
    if (g_rec.change_setting) change(g_rec.change_setting);
    active_screen = g_rec.leave_screen;
    if (g_rec.leave_state) loop_state = g_rec.leave_state;
    return 0;
}

// Settings a test changes, put back afterwards.
const char* const KEPT_SETTINGS[] = {"Resolution", "SoundFX", "Music", "SoundFXVolume", "MusicVolume",
                                     "Controller", "Throttle", "FullScreenAA", "ExitOption", "PlayerProfile"};

class FrontLink : public WorldFixture {
protected:
    PlayerAssets assets_;
    PlayerAssets* kept_papi_ = nullptr;
    FrontLinkHooks kept_hooks_;
    std::vector<std::string> kept_settings_;

    void SetUp() override
    {
        WorldFixture::SetUp();
        g_rec = Record{};
        kept_hooks_ = frontlink_hooks;
        frontlink_hooks.open_screen = stand_in_screens;
        frontlink_hooks.sound_restart = [] { ++g_rec.sound_restarts; };
        frontlink_hooks.controller_setup = [] { ++g_rec.controller_setups; };
        frontlink_hooks.launch_pod = [](region*, int kind, dynamic*) {
            g_rec.launched_kinds.push_back(kind);
            return g_rec.pod;
        };
        frontlink_hooks.plot_route = [](region* from, const char* system) {
            g_rec.plotted_from = from;
            g_rec.plotted.push_back(system);
        };
        kept_papi_ = papi;
        papi = &assets_;
        settings& s = game_settings();
        for (const char* name : KEPT_SETTINGS) {
            const char* v = s.SettingGetType(name) == SETTING_STRING ? s.SettingGetString(name) : nullptr;
            kept_settings_.push_back(v ? v : "");
        }
        kept_ints_.clear();
        for (const char* name : KEPT_SETTINGS) kept_ints_.push_back({s.SettingGetInt(name), s.SettingGetBool(name)});
        s.SettingSetString("Resolution", "800x600");
        settings_set_exit_option(0);
        window_mode = 0;
        game_running = 1;
        screen_width = 800;
        screen_height = 600;
        opt_frontend_640 = 0;
        active_screen = SCREEN_FLIGHT;
        return_screen = SCREEN_FLIGHT;
        last_screen = SCREEN_FLIGHT;
        loop_state = 0;
        world_profile = 0;
        route_pending = 0;
        frontend_returning = 0;
        view_state = 0;
        end_reason.clear();
        craft_slots[SLOT_COMMAND_CRAFT].region_ptr = nullptr;
    }

    void TearDown() override
    {
        settings& s = game_settings();
        for (size_t i = 0; i < std::size(KEPT_SETTINGS); ++i) {
            const char* name = KEPT_SETTINGS[i];
            switch (s.SettingGetType(name)) {
            case SETTING_STRING: s.SettingSetString(name, kept_settings_[i].c_str()); break;
            case SETTING_BOOL: s.SettingSetBool(name, kept_ints_[i].second); break;
            default: s.SettingSetInt(name, kept_ints_[i].first);
            }
        }
        frontlink_hooks = kept_hooks_;
        papi = kept_papi_;
        game_running = 0;
        screen_width = screen_height = 0;
        active_screen = SCREEN_FLIGHT;
        loop_state = 0;
        world_profile = -1;
        craft_slots[SLOT_COMMAND_CRAFT].region_ptr = nullptr;
        if (DebugLog) std::fclose(DebugLog);
        DebugLog = nullptr;
        WorldFixture::TearDown();
    }

    // Opens a debug log in memory; the lines written so far.
    static void open_debug_log() { DebugLog = std::tmpfile(); }
    static std::string debug_text()
    {
        if (!DebugLog) return "";
        std::fflush(DebugLog);
        std::rewind(DebugLog);
        std::string text;
        char buf[256];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, DebugLog)) > 0) text.append(buf, n);
        return text;
    }

private:
    std::vector<std::pair<int32_t, bool>> kept_ints_;
};

// What each screen id opens, and where the loop goes from what the screens
// leave behind.
TEST_F(FrontLink, ScreenIdsAndTheStatesTheyReturn)
{
    struct Case {
        const char* what;
        int16_t screen;           // the active screen on entry
        int16_t leave_screen;     // what the screens leave
        int32_t leave_state;
        int opened;               // the screen opened, -1 none
        int result;
        int16_t active_after;
    };
    const Case cases[] = {
        {"flight keeps the state", SCREEN_FLIGHT, SCREEN_FLIGHT, 0, -1, 0, SCREEN_FLIGHT},
        {"Commlink back to flight", 17, SCREEN_FLIGHT, 0, 17, 0, SCREEN_FLIGHT},
        {"the Roster left for the main menu", 11, 98, 0, 11, 2, 11},
        {"the Roster left for good", 11, 99, 0, 11, 1, 11},
        {"the exit box's yes ends the program", 17, 98, 1, 17, 1, 17},
        {"a save page ending the game", 25, SCREEN_FLIGHT, 2, 25, 2, SCREEN_FLIGHT},
        {"the options back to flight", 7, SCREEN_FLIGHT, 0, 7, 0, SCREEN_FLIGHT},
        {"an unknown id ends the program", 50, SCREEN_FLIGHT, 0, -1, 1, 50},
        {"98 asked from flight counts as unknown", 98, SCREEN_FLIGHT, 0, -1, 1, 98},
    };
    for (const Case& c : cases) {
        g_rec = Record{};
        g_rec.leave_screen = c.leave_screen;
        g_rec.leave_state = c.leave_state;
        active_screen = c.screen;
        last_screen = SCREEN_FLIGHT;
        loop_state = 0;
        EXPECT_EQ(run_frontend(), c.result) << c.what;
        EXPECT_EQ(g_rec.opened, c.opened < 0 ? std::vector<int>{} : std::vector<int>{c.opened}) << c.what;
        EXPECT_EQ(active_screen, c.active_after) << c.what;
        if (active_screen == SCREEN_FLIGHT) {
            EXPECT_EQ(last_screen, SCREEN_FLIGHT) << c.what;
            EXPECT_EQ(frontend_returning, 0) << c.what << ": flight resumed";
        }
    }
}

TEST_F(FrontLink, AScreenChangeIsLoggedAndPrepared)
{
    open_debug_log();
    screen_prepared = 0;
    g_rec.leave_screen = 98;
    active_screen = 17;
    EXPECT_EQ(run_frontend(), 2);
    EXPECT_EQ(screen_prepared, 1);
    EXPECT_EQ(frontend_returning, 1) << "flight has not resumed";
    EXPECT_EQ(last_screen, 17);
    EXPECT_NE(debug_text().find("Initializing frontend with 17\n"), std::string::npos);
    screen_prepared = 0;
    g_rec.leave_screen = SCREEN_FLIGHT;
    EXPECT_EQ(run_frontend(), 0);
    EXPECT_EQ(screen_prepared, 0) << "the same screen again is not prepared again";
    const std::string log = debug_text();
    EXPECT_NE(log.find("Active Screen is 20\n"), std::string::npos);
    EXPECT_NE(log.find("Return Screen is 20\n"), std::string::npos);
}

// The window around the screens: 640 x 480 with "-ffe", then the size
// "Resolution" asks for.
TEST_F(FrontLink, TheWindowSizeAroundTheScreens)
{
    struct Case {
        const char* what;
        int ffe;
        const char* resolution;
        int width, height;            // before
        int open_width, open_height;  // while the screens are open
        int after_width, after_height;
    };
    const Case cases[] = {
        {"-ffe: the Roster at 640 x 480", 1, "1024x768", 1024, 768, 640, 480, 1024, 768},
        {"without -ffe the size stays", 0, "1024x768", 1024, 768, 1024, 768, 1024, 768},
        {"a new resolution chosen in the screens", 0, "1280x1024", 1024, 768, 1024, 768, 1280, 1024},
        {"a resolution without 'x' has height 480", 0, "800", 1024, 768, 1024, 768, 800, 480},
    };
    for (const Case& c : cases) {
        g_rec = Record{};
        opt_frontend_640 = c.ffe;
        game_settings().SettingSetString("Resolution", c.resolution);
        screen_width = c.width;
        screen_height = c.height;
        active_screen = 11;
        run_frontend();
        EXPECT_EQ(g_rec.width_open, c.open_width) << c.what;
        EXPECT_EQ(g_rec.height_open, c.open_height) << c.what;
        EXPECT_EQ(screen_width, c.after_width) << c.what;
        EXPECT_EQ(screen_height, c.after_height) << c.what;
    }
}

// The sound restarts when one of its four settings changed in the screens
// or the options; the controller is set up again after its settings.
TEST_F(FrontLink, SoundAndControllerRestartOnlyAfterTheirSettings)
{
    struct Case {
        const char* setting;
        int sound_restarts, controller_setups;
    };
    const Case cases[] = {
        {nullptr, 0, 0},        {"MusicVolume", 1, 0}, {"SoundFXVolume", 1, 0}, {"SoundFX", 1, 0},
        {"Music", 1, 0},        {"Controller", 0, 1},  {"Throttle", 0, 1},
    };
    for (const Case& c : cases) {
        const std::string what = c.setting ? c.setting : "nothing";
        g_rec = Record{};
        g_rec.change_setting = c.setting;
        active_screen = 17;
        run_frontend();
        EXPECT_EQ(g_rec.sound_restarts, c.sound_restarts) << what << " in the computers";
        EXPECT_EQ(g_rec.controller_setups, c.controller_setups) << what << " in the computers";

        g_rec = Record{};
        g_rec.change_setting = c.setting;
        apply_options(0);
        EXPECT_EQ(g_rec.opened, std::vector<int>{7});
        EXPECT_EQ(g_rec.sound_restarts, c.sound_restarts) << what << " in the options";
        EXPECT_EQ(options_caller, 0);
    }
}

TEST_F(FrontLink, TheOptionsResizeOnlyForResolutionOrAntiAliasing)
{
    struct Case {
        const char* what;
        const char* setting;    // changed in the options
        const char* resolution;
        int after_width, after_height;
    };
    const Case cases[] = {
        {"nothing changed", nullptr, "800x600", 800, 600},
        {"the sound changed", "MusicVolume", "800x600", 800, 600},
        {"a new resolution", nullptr, "1024x768", 1024, 768},
    };
    for (const Case& c : cases) {
        g_rec = Record{};
        g_rec.change_setting = c.setting;
        game_settings().SettingSetString("Resolution", c.resolution);
        screen_width = 800;
        screen_height = 600;
        // A full-screen resize is seen by the screen size; set it off so
        // that any WindowResize call moves it.
        display_width = display_height = 0;
        apply_options(1);
        EXPECT_EQ(screen_width, c.after_width) << c.what;
        EXPECT_EQ(screen_height, c.after_height) << c.what;
        EXPECT_EQ(display_width, c.after_width == 800 ? 0 : c.after_width) << c.what << ": resized or not";
        EXPECT_EQ(options_caller, 1);
    }
    // Anti-aliasing alone makes the window again at its size: a framed
    // window is placed afresh (its back buffer centred again).
    window_mode = 2;
    game_settings().SettingSetString("Resolution", "800x600");
    for (const char* setting : {(const char*)nullptr, "FullScreenAA"}) {
        g_rec = Record{};
        g_rec.change_setting = setting;
        screen_width = 800;
        screen_height = 600;
        virtual_backbuffer_x = -5;
        apply_options(1);
        EXPECT_EQ(virtual_backbuffer_x, setting ? 80 : -5) << (setting ? "anti-aliasing changed" : "nothing changed");
    }
    virtual_backbuffer_x = 0;
}

// A profile changed in the front end has the main loop build the new
// world; the world in memory is the old profile's and is not saved over the
// one just restored.
TEST_F(FrontLink, AProfileChangeDropsTheWorldWithoutSavingIt)
{
    open_debug_log();
    game_settings().SettingSetInt("PlayerProfile", 3);
    settings_set_exit_option(EXIT_OPTION_PROFILE_CHANGED | 1);
    active_screen = 11;
    EXPECT_EQ(run_frontend(), 0);
    EXPECT_EQ(settings_exit_option(), 1) << "only the profile bit is cleared";
    EXPECT_EQ(world_profile, -1);
    EXPECT_NE(debug_text().find("PLAYER CHANGED TO 3\n"), std::string::npos);

    g_rec = Record{};
    world_profile = 0;
    active_screen = 11;
    run_frontend();
    EXPECT_EQ(world_profile, 0);
}

TEST_F(FrontLink, SavingTheProfile)
{
    testenv::TempDir dir("FrontLinkSave");
    const std::string cwd = files_current_folder();
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    store_working_dir();
    std::filesystem::create_directories(dir / "save");
    ASSERT_TRUE(testenv::write_file(dir / "save/player.log", ""));
    open_debug_log();
    game_settings().SettingSetInt("PlayerProfile", 0);

    // No saving without an object, in instant action or while an
    // instant-action game runs.
    struct Refusal {
        const char* what;
        bool object;
        int16_t mode;
        int32_t instant;
    };
    for (const Refusal& r : {Refusal{"no object", false, 0, 0}, Refusal{"instant action", true, 2, 0},
                             Refusal{"an instant-action game runs", true, 0, 1}}) {
        papi = r.object ? &assets_ : nullptr;
        assets_.game_mode = r.mode;
        assets_.instant_action_entered = r.instant;
        return_screen = SCREEN_FLIGHT;
        active_screen = 17;
        save_profile(0);
        EXPECT_EQ(debug_text(), "") << r.what;
        EXPECT_EQ(return_screen, SCREEN_FLIGHT) << r.what;
    }

    papi = &assets_;
    assets_.game_mode = GAME_MODE_ROAM;
    assets_.instant_action_entered = 0;
    save_profile(0);
    EXPECT_EQ(return_screen, 17) << "the screen to come back to";
    const std::string log = debug_text();
    EXPECT_NE(log.find("Player profile 0 saved status(0) \n"), std::string::npos);
    EXPECT_NE(log.find("Writing zkconfig.ini with index 0\n"), std::string::npos);
    std::string events;
    ASSERT_TRUE(testenv::read_file(dir / "save/player.log", events));
    EXPECT_NE(events.find("Save Game Profile 0"), std::string::npos);

    // A save the system refuses (a folder stands where the profile's file
    // goes) is said with the system's reason, and the status line says it
    // was not saved; the game goes on.
    std::filesystem::remove(dir / "save/player0.sgd");
    std::filesystem::create_directories(dir / "save/player0.sgd/in");
    testing::internal::CaptureStderr();
    save_profile(0);
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string after = debug_text().substr(log.size());
    EXPECT_NE(said.find("Cannot save "), std::string::npos) << said;
    EXPECT_NE(said.find("/save/player0.sgd: Is a directory"), std::string::npos) << said;
    EXPECT_NE(after.find("Cannot save "), std::string::npos) << after;
    EXPECT_NE(after.find("Player profile 0 not saved status(0) \n"), std::string::npos) << after;
    EXPECT_EQ(after.find("Player profile 0 saved"), std::string::npos) << after;

    game_folder_clear();
    ASSERT_EQ(chdir(cwd.c_str()), 0);
}

// The destination follows the player's region: open space drops the key's
// last letter, a surface keeps its whole key.
TEST_F(FrontLink, TheDestinationTextOfThePlayersRegion)
{
    dynamic* player = add(space, DEF_CRAFT);
    player_object = player;
    struct Case {
        const char* what;
        region* where;
        const char* key;
        const char* destination;
    };
    const Case cases[] = {
        {"open space", &space, "EARTHZ", "EARTH"},
        {"a surface", &surface, "MARSBASE", "MARSBASE"},
        {"one letter of space", &space, "Z", ""},
        {"a long key is cut to the field", &space, "ABCDEFGHIJKLMNOPQRSTUVWZ", "ABCDEFGHIJK"},
    };
    for (const Case& c : cases) {
        assets_.current_destination = "OLD";
        c.where->key = c.key;
        player->region_ptr = c.where;
        papi_note_location();
        EXPECT_EQ(assets_.current_destination, c.destination) << c.what;
    }
    assets_.current_destination = "OLD";
    space.key = "";
    player->region_ptr = &space;
    papi_note_location();
    EXPECT_EQ(assets_.current_destination, "OLD") << "no key name";
    player->region_ptr = nullptr;
    papi_note_location();
    EXPECT_EQ(assets_.current_destination, "OLD") << "no region";
    player_object = nullptr;
    papi_note_location();
    EXPECT_EQ(assets_.current_destination, "OLD") << "no player";
    space.key = "SPACE";
    surface.key = "SURFACE";
}

// A seed whose first draw has the given parity.
unsigned seed_with_first_draw(int parity)
{
    for (unsigned seed = 1;; ++seed) {
        crt_srand(seed);
        if ((crt_rand() & 1) == parity) return seed;
    }
}

TEST_F(FrontLink, TheJettisonedCargoLeavesInAPod)
{
    craft_slots[SLOT_COMMAND_CRAFT].region_ptr = &space;
    int16_t table[PAPI_ITEM_KINDS] = {};
    table[25] = 4;
    table[300] = 2;
    table[445] = 1;   // people never leave in a pod
    table[461] = 3;
    assets_.jettison_table = table;
    assets_.game_minutes = 3 * 1440 + 9 * 60 + 5;

    for (int parity : {1, 0}) {
        g_rec = Record{};
        dynamic* pod = add(space, DEF_CRAFT);
        g_rec.pod = pod;
        pod->life_ms = 5000;
        assets_.jettison_request = 1;
        crt_srand(seed_with_first_draw(parity));
        cargo_pod_drop();
        EXPECT_EQ(g_rec.launched_kinds, std::vector<int>{parity ? LAUNCH_CARGO1 : LAUNCH_CARGO2});
        EXPECT_EQ(assets_.jettison_request, 0);
        EXPECT_EQ(pod->life_ms, 0);
        char time[64];
        info_format_game_time(time, sizeof time);
        ASSERT_NE(pod->call_sign, nullptr);
        EXPECT_EQ(std::string(pod->call_sign), "CP" + std::string(time + 11));
        // The pod's cargo: the goods, no people.
        cargo_scratch_clear();
        cargo_load_scratch(pod);
        EXPECT_EQ(cargo_scratch[25], 4);
        EXPECT_EQ(cargo_scratch[300], 2);
        EXPECT_EQ(cargo_scratch[445], 0);
        EXPECT_EQ(cargo_scratch[461], 0);
        cargo_scratch_clear();
    }

    // No request, an empty table or no command craft in the world: no pod;
    // the request is cleared all the same.
    g_rec = Record{};
    cargo_pod_drop();
    std::memset(table, 0, sizeof table);
    assets_.jettison_request = 1;
    cargo_pod_drop();
    EXPECT_EQ(assets_.jettison_request, 0);
    table[25] = 1;
    craft_slots[SLOT_COMMAND_CRAFT].region_ptr = nullptr;
    assets_.jettison_request = 1;
    cargo_pod_drop();
    EXPECT_EQ(assets_.jettison_request, 0);
    EXPECT_TRUE(g_rec.launched_kinds.empty());

    // Without a table of its own the asset object takes the global one.
    assets_.jettison_table = nullptr;
    cargo_pod_drop();
    EXPECT_EQ(assets_.jettison_table, papi_jettison_table);
    papi = nullptr;
    cargo_pod_drop();   // nothing without an asset object
}

TEST_F(FrontLink, TheChosenRouteIsRestoredInFlight)
{
    dynamic* player = add(space, DEF_CRAFT);
    dynamic* other = add(space, DEF_CRAFT);
    player_object = player;
    player->escorted = player->wing_leader = player->order_object = other;
    dynamic_set_target(player, other);

    // Nothing without a pending route or without a saved target.
    assets_.navpoint = "SIRIUS";
    route_restore();
    EXPECT_TRUE(g_rec.plotted.empty()) << "no route pending";
    route_pending = 1;
    assets_.navpoint.clear();
    route_restore();
    EXPECT_TRUE(g_rec.plotted.empty()) << "no saved target";
    EXPECT_EQ(route_pending, 1);

    assets_.navpoint = "SIRIUS";
    route_restore();
    EXPECT_EQ(g_rec.plotted, std::vector<std::string>{"SIRIUS"});
    EXPECT_EQ(g_rec.plotted_from, &space);
    EXPECT_EQ(route_pending, 0);
    EXPECT_EQ(player->target, nullptr);
    EXPECT_EQ(player->escorted, nullptr);
    EXPECT_EQ(player->wing_leader, nullptr);
    EXPECT_EQ(player->order_object, nullptr);
    route_restore();
    EXPECT_EQ(g_rec.plotted.size(), 1u) << "taken once";
    player_object = nullptr;
}

// The screens set the pending route on the Navitron; it waits for flight.
TEST_F(FrontLink, ARouteChosenInTheScreensIsTakenOnTheWayBack)
{
    dynamic* player = add(space, DEF_CRAFT);
    player_object = player;
    assets_.navpoint = "SIRIUS";
    route_pending = 1;
    frontlink_hooks.open_screen = [](int) {
        EXPECT_EQ(route_pending, 0) << "cleared before the screens open";
        route_pending = 1;
        active_screen = SCREEN_FLIGHT;
        return 0;
    };
    active_screen = 8;
    EXPECT_EQ(run_frontend(), 0);
    EXPECT_EQ(g_rec.plotted, std::vector<std::string>{"SIRIUS"});
    player_object = nullptr;
}


// The frames of the open screens go to the virtual back buffer; the
// computers get a scene of their own only when none is open.
class BufferRenderer : public RecordingRenderer {
public:
    bool in_scene = false;
    bool BeginRenderToTexture(int id) override
    {
        calls.push_back("BeginRenderToTexture " + std::to_string(id));
        return true;
    }
    bool IsInScene() override { return in_scene; }
    gpu::Result Clear(int flags) override
    {
        calls.push_back("Clear " + std::to_string(flags));
        return 0;
    }
    void LoadWorldIdentity() override { calls.push_back("LoadWorldIdentity"); }
};

BufferRenderer* g_buffer_renderer = nullptr;

TEST_F(FrontLink, TheScreensDrawIntoTheVirtualBackBuffer)
{
    BufferRenderer r;
    g_buffer_renderer = &r;
    g_renderer = &r;
    const int kept_texture = virtual_backbuffer_texture;
    virtual_backbuffer_texture = 5;
    frontlink_hooks.open_screen = [](int screen) {
        g_buffer_renderer->calls.push_back("screen " + std::to_string(screen) + " in buffer " +
                                           std::to_string(virtual_backbuffer_in_use));
        active_screen = SCREEN_FLIGHT;
        return 0;
    };
    const auto drawing = [&r] {
        std::vector<std::string> kept;
        for (const std::string& c : r.calls)
            if (c.rfind("Begin", 0) == 0 || c.rfind("End", 0) == 0 || c.rfind("Clear", 0) == 0 ||
                c.rfind("screen", 0) == 0 || c == "LoadWorldIdentity")
                kept.push_back(c);
        return kept;
    };
    const std::string clear = "Clear " + std::to_string(CLEAR_COLOUR | CLEAR_DEPTH | CLEAR_STENCIL);

    active_screen = 17;
    run_frontend();
    EXPECT_EQ(drawing(), (std::vector<std::string>{"BeginRenderToTexture 5", clear, "BeginScene", "screen 17 in buffer 1",
                                                  "EndScene", "EndRenderToTexture"}));
    EXPECT_EQ(virtual_backbuffer_in_use, 0);

    r.calls.clear();
    r.in_scene = true;
    active_screen = 17;
    run_frontend();
    EXPECT_EQ(drawing(), (std::vector<std::string>{"BeginRenderToTexture 5", clear, "screen 17 in buffer 1",
                                                  "EndRenderToTexture"}))
        << "a scene already open is used";

    r.calls.clear();
    r.in_scene = false;
    apply_options(1);
    EXPECT_EQ(drawing(), (std::vector<std::string>{"BeginRenderToTexture 5", "LoadWorldIdentity", clear,
                                                  "screen 7 in buffer 1", "EndRenderToTexture"}))
        << "the options with a reset world matrix and no scene of their own";

    g_renderer = nullptr;
    g_buffer_renderer = nullptr;
    virtual_backbuffer_texture = kept_texture;
}

}  // namespace
