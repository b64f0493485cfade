// The computer-screen dispatcher on a small chart: the Logistix stand-in on
// foot, the launches and where they start, the fall-back to "EARTH", the
// dock-site kinds, the shared pictures once per opening, the exit box and
// the remembered return screen.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "frontend/commlink.h"
#include "frontend/dispatcher.h"
#include "frontend/miscon.h"
#include "platform/settings.h"
#include "player_assets/market.h"
#include "player_assets/crew_workers.h"
#include "player_assets/crewmember.h"
#include "player_assets/papi_locations.h"
#include "tests/player_assets/crew_fixture.h"
#include "player_assets/gamedata.h"
#include "player_assets/gamedata_records.h"
#include "player_assets/navigation.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/support/testenv.h"
#include "vxflight/shell/frontlink.h"
#include "vxflight/shell/vxmain.h"

namespace {

using fetest::Frontend;

// The bound action the screens read next, decided by the test from what
// has happened so far.
std::function<int()> next_action_of_test;

class Dispatcher : public Frontend {
protected:
    void SetUp() override
    {
        Frontend::SetUp();
        for (const char* name : {"lx-on.bmp", "tac-on.bmp", "mis-back.bmp", "ros-on.bmp", "com-log.bmp", "con-on.bmp",
                                 "navitron.bmp", "tra-trad.bmp", "srs0.bmp", "srs1.bmp", "srs3.bmp"})
            renderer.files[name] = {640, 480};
        renderer.files["exit.bmp"] = {360, 150};
        renderer.files["srb01.bmp"] = {60, 24};
        renderer.files["srb11.bmp"] = {60, 24};
        fe_host.next_action = [] { return next_action_of_test ? next_action_of_test() : 0; };
        input.keys = {'L'};   // the hot keys are read while a key is down
        saved_return_ = return_screen;
        saved_cwd_ = getcwd(nullptr, 0);
        ASSERT_EQ(chdir(dir_.path().c_str()), 0);   // the settings file is written here

        // The place EARTH of the star system SOL starts its zones from the
        // word "EARTH"; the navigation data goes by the star systems' names.
        parse_navchart_ini(":SOL,TERRAN,EARTHCOM,SOL SECTOR,1,1,1,EARTH,120,240\r\n"
                           ".EARTH      M 1  3  2  1  1 0  C  T 1  9  5  EARTH     512  400\r\n"
                           ",FLEETCOMHQ        8 WP  1  0\r\n"
                           ",LUNA BASE         8 WP  1  0\r\n"
                           ":SIRIUS,MIXED,NEUTRAL,SIRIUS SECTOR,1,0,1,SIRIUS,420,180\r\n"
                           ".SIRIUS     B 0  1  1  0  2 5  V  H 0  2  7  SIRIUS    700  330\r\n"
                           ",SIRIUS OUTPOST    4 GD  3  1\r\n"
                           ",SIRIUS DEPOT   S  4 GD  3  1\r\n"
                           "$\r\n");
        parse_navdata_ini("P,SOL,1001\nP,SIRIUS,1002\nP,SOL,1003\n$\n");
        assets.asset_class = "INTERCEPTOR_MK2";
        assets.dock_location = "FLEETCOMHQ";
        loop_state = 0;
        end_reason.clear();
        settings_set_exit_option(0);
    }
    void TearDown() override
    {
        next_action_of_test = nullptr;
        free_game_data();
        market_table.markets.clear();
        loop_state = 0;
        end_reason.clear();
        settings_set_exit_option(0);
        return_screen = saved_return_;
        EXPECT_EQ(chdir(saved_cwd_), 0);
        free(saved_cwd_);
        Frontend::TearDown();
    }
    // Leaves each screen for flight (the quit key) as soon as it reads keys.
    static void quit_every_screen()
    {
        next_action_of_test = [] { return 15; };
    }
    int loads_of(const std::string& name) const
    {
        return int(std::count(renderer.loaded.begin(), renderer.loaded.end(), name));
    }
    // A screen's picture is loaded plain for its size, then keyed.
    int shows_of(const std::string& name) const { return loads_of(name) / 2; }
    bool live(const std::string& name) const
    {
        for (const auto& [id, t] : renderer.live)
            if (t.name == name) return true;
        return false;
    }

    testenv::TempDir dir_;
    int16_t saved_return_ = 0;
    char* saved_cwd_ = nullptr;
};

TEST_F(Dispatcher, LogistixOnFootOrWithoutAShipOpensCommlink)
{
    struct Case {
        const char* name;
        int group;
        const char* asset_class;
        const char* picture;
        int16_t shown;
    };
    const Case cases[] = {
        {"on the ship", 0, "INTERCEPTOR_MK2", "lx-on.bmp", SCREEN_LOGISTIX},
        // The Commlink's log page hands back the screen it was opened from.
        {"on foot", 4, "INTERCEPTOR_MK2", "com-log.bmp", SCREEN_FLIGHT},
        {"class None", 0, "None", "com-log.bmp", SCREEN_FLIGHT},
        {"class NONE in a fighter", 1, "NONE", "com-log.bmp", SCREEN_FLIGHT},
        // The instant-action ship keeps no class text: it is not "None".
        {"class text empty", 0, "", "lx-on.bmp", SCREEN_LOGISTIX},
    };
    quit_every_screen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        renderer.loaded.clear();
        assets.current_craft_kind = c.group;
        assets.asset_class = c.asset_class;
        active_screen = SCREEN_FLIGHT;
        return_screen = SCREEN_FLIGHT;
        EXPECT_EQ(open_computer_screen(SCREEN_LOGISTIX), 0);
        EXPECT_EQ(shows_of(c.picture), 1);
        EXPECT_EQ(return_screen, c.shown) << "the screen shown last";
        EXPECT_EQ(active_screen, SCREEN_FLIGHT);
        EXPECT_EQ(computer_screens_nesting, 0);
        EXPECT_EQ(input.sounds.front(), "fe06.wav");
    }
}

TEST_F(Dispatcher, LaunchesResolveTheirSystemDockAndStartRegion)
{
    struct Case {
        const char* name;
        int id;
        const char* argument;
        const char* dock;
        int16_t status;
        const char* system;          // the current chart system
        const char* dock_after;
        const char* region_after;    // "-": left as it was
        int market;                  // -1: none selected
        int exit_option;
        int dock_site;
    };
    const Case cases[] = {
        {"home launch, docked nowhere", 1, "", "", 0, "EARTH", "FLEETCOMHQ", "EARTHZ", -1, 1, DOCK_HEADQUARTERS},
        {"home launch, docked at Sirius", 1, "", "SIRIUS OUTPOST", 0, "EARTH", "SIRIUS OUTPOST", "EARTHZ", 2, 1,
         DOCK_PRIMARY_BASE},
        {"secondary launch to another base", 4, "sirius depot", "FLEETCOMHQ", 0, "SIRIUS", "FLEETCOMHQ", "SIRIUS", 0,
         2, DOCK_HEADQUARTERS},
        {"secondary launch, docked nowhere", 4, "SIRIUS", "", 0, "SIRIUS", "SIRIUS DEPOT", "SIRIUS", -1, 2,
         DOCK_SECONDARY_BASE},
        {"station launch naming a system", 5, "Sirius", "", 0, "SIRIUS", "SIRIUS OUTPOST", "SIRIUSZ", -1, 1,
         DOCK_PRIMARY_BASE},
        {"station launch without argument", 5, "", "LUNA BASE", 0, "EARTH", "LUNA BASE", "-", -1, 1,
         DOCK_PRIMARY_BASE},
        {"launch of an ended career", 4, "SIRIUS", "LUNA BASE", 2, "EARTH", "LUNA BASE", "EARTH", 1, 2,
         DOCK_PRIMARY_BASE},
        {"an argument naming nothing", 4, "NOWHERE", "LUNA BASE", 0, "", "LUNA BASE", "-", 1, 2, DOCK_PRIMARY_BASE},
    };
    quit_every_screen();
    market_table.Generate();   // one market per chart base
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        assets.dock_location = c.dock;
        assets.status = c.status;
        assets.start_region = "-";
        assets.market = -1;
        assets.current_destination.clear();
        end_reason = c.argument;
        settings_set_exit_option(0);
        active_screen = SCREEN_LOGISTIX;
        return_screen = SCREEN_LOGISTIX;   // not from flight: no Logistix before the launch
        EXPECT_EQ(run_computer_screens(c.id), SCREEN_FLIGHT);
        EXPECT_EQ(active_screen, SCREEN_FLIGHT);
        EXPECT_EQ(return_screen, c.id);
        const std::string system = current_chart_system >= 0 ? navigation_chart()[current_chart_system].name : "";
        EXPECT_EQ(system, c.system);
        EXPECT_EQ(assets.dock_location, c.dock_after);
        EXPECT_EQ(assets.start_region, c.region_after);
        EXPECT_EQ(assets.market, c.market);
        EXPECT_EQ(settings_exit_option(), c.exit_option);
        EXPECT_EQ(get_dock_site(), c.dock_site);
        EXPECT_TRUE(end_reason.empty()) << "the argument is used up";
    }
    // The home launch notes the system as the destination and takes the
    // last navigation-data record of its region.
    assets.dock_location.clear();
    assets.status = 0;
    active_screen = SCREEN_LAUNCH_HOME;
    resolve_location();
    EXPECT_EQ(assets.current_destination, "EARTH");
    EXPECT_EQ(current_navdata_record, 2);
    EXPECT_STREQ(location_text(), "EARTH");
}

TEST_F(Dispatcher, ALaunchFromFlightReadiesTheCrewThroughANestedLogistix)
{
    TestCrew engineer, idle_engineer, intruder, prisoner;
    SystemEngineer team;
    papi_build_ship_locations(&assets);
    team.Create(40);
    engineer.Assign(12);
    idle_engineer.Assign(30);
    assets.crew[17] = &engineer;
    assets.crew[36] = &idle_engineer;   // beyond a quota of 0: left alone
    assets.crew[200] = &intruder;
    assets.crew[160] = &prisoner;
    team.Assign(40);
    team.Kill();   // a team lost in flight comes back
    assets.repair_teams[3] = &team;
    quit_every_screen();
    active_screen = SCREEN_FLIGHT;
    return_screen = SCREEN_FLIGHT;
    EXPECT_EQ(open_computer_screen(SCREEN_LAUNCH_PRIMARY), 0);
    EXPECT_EQ(shows_of("lx-on.bmp"), 1) << "Logistix runs as a nested level";
    EXPECT_EQ(loads_of("thebox.bmp"), 1) << "the nested level loads no shared picture";
    EXPECT_FALSE(live("thebox.bmp"));
    EXPECT_EQ(active_screen, SCREEN_FLIGHT);
    EXPECT_EQ(team.GetAssignment(), PAPI_NO_ASSIGNMENT);
    EXPECT_TRUE(team.IsActive()) << "created afresh";
    EXPECT_EQ(team.GetHealth(), 100);
    EXPECT_EQ(team.GetSlot(), 20) << "as the engineer of slot 17 + 3";
    ASSERT_NE(team.GetLocation(), nullptr);
    EXPECT_EQ(team.GetLocation()->GetId(), team.RestLocation(0)) << "in its first rest place";
    team.PlaceAt(nullptr);
    assets.repair_teams[3] = nullptr;
    EXPECT_EQ(idle_engineer.GetAssignment(), 30);
    EXPECT_FALSE(intruder.IsActive());
    EXPECT_EQ(prisoner.GetFlags(), CREW_VACANT);
    for (int slot : {17, 36, 160, 200}) assets.crew[slot] = nullptr;
}

TEST_F(Dispatcher, TheLocationTextIsTheDestinationCutToTen)
{
    struct Case {
        const char* destination;
        const char* shown;
    };
    const Case cases[] = {{"", "EARTH"}, {"SIRIUS", "SIRIUS"}, {"ALPHA CENTA", "ALPHA CENT"}};
    active_screen = SCREEN_TRADCOM;
    for (const Case& c : cases) {
        papi_set_destination(&assets, c.destination);
        resolve_location();
        EXPECT_STREQ(location_text(), c.shown) << c.destination;
    }
    // A long argument only counts up to the candidate's 19 characters.
    active_screen = SCREEN_COMMLINK;
    end_reason = "TSIRIUS OUTPOST AND THEN SOME";
    resolve_location();
    EXPECT_EQ(commlink_code, "TSIRIUS OUTPOST AND");
    EXPECT_EQ(current_chart_system, -1) << "no system of that name";
    end_reason = "tsirius";
    resolve_location();
    EXPECT_EQ(commlink_code, "TSIRIUS");
    EXPECT_EQ(current_chart_system, 1);
    // Without a chart everything resolves to no system.
    navigation_chart().clear();
    resolve_location();
    EXPECT_EQ(current_chart_system, -1);
    EXPECT_EQ(current_navdata_record, -1);
}

TEST_F(Dispatcher, DockSiteKinds)
{
    struct Case {
        const char* dock;
        int kind;
    };
    const Case cases[] = {
        {"", DOCK_NONE},
        {"FleetComHQ", DOCK_HEADQUARTERS},
        {"LUNA BASE", DOCK_PRIMARY_BASE},
        {"SIRIUS OUTPOST", DOCK_PRIMARY_BASE},
        {"SIRIUS DEPOT", DOCK_SECONDARY_BASE},
        {"luna base", DOCK_NONE},
        {"SIRIUS", DOCK_NONE},
    };
    for (const Case& c : cases) {
        assets.dock_location = c.dock;
        EXPECT_EQ(dock_site_kind(), c.kind) << c.dock;
    }
    papi = nullptr;
    EXPECT_EQ(dock_site_kind(), DOCK_HEADQUARTERS) << "no player asset object";
    papi = &assets;
    set_dock_site(DOCK_SECONDARY_BASE);
    EXPECT_EQ(get_dock_site(), DOCK_SECONDARY_BASE);
    EXPECT_EQ(savegame_stamp(), 368746u);
}

TEST_F(Dispatcher, EveryOpeningLoadsTheSharedPicturesOnceAndFreesThem)
{
    quit_every_screen();
    for (int opening = 1; opening <= 2; ++opening) {
        active_screen = SCREEN_FLIGHT;
        open_computer_screen(SCREEN_TACTICAL);
        EXPECT_EQ(loads_of("thebox.bmp"), opening);
        EXPECT_EQ(loads_of("imenu11.bmp"), opening);
        EXPECT_EQ(shows_of("tac-on.bmp"), opening);
        EXPECT_FALSE(live("thebox.bmp"));
        EXPECT_FALSE(live("ar51.bmp"));
        EXPECT_FALSE(live("menu-br.bmp"));
        EXPECT_FALSE(live("locbak.bmp"));
        EXPECT_EQ(pass_callback, flash_text_tick);
    }
    // Tactical selects the player's craft: a fighter by its index.
    assets.current_craft_kind = 1;
    assets.current_craft_number = 3;
    select_current_craft();
    EXPECT_EQ(selected_kind, 1);
    EXPECT_EQ(selected_craft, 3);
    assets.current_craft_kind = 0;
    select_current_craft();
    EXPECT_EQ(selected_craft, -1);
}

// The exit box over Commlink: "no" goes back to Commlink, "yes" ends the
// program after the game loop.
TEST_F(Dispatcher, TheExitBoxAnswers)
{
    struct Case {
        const char* name;
        fetest::MouseState click;   // on a button of the box at (165, 140)
        int32_t state;
        int commlinks;
        int16_t active;
    };
    const Case cases[] = {
        {"no", {420, 270, 1}, 0, 2, SCREEN_FLIGHT},
        {"yes", {200, 270, 1}, 1, 1, SCREEN_EXIT_BOX},
        // The exit key still held while the box shows leaves it open.
        {"yes, the key held", {200, 270, 1}, 1, 1, SCREEN_EXIT_BOX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        renderer.loaded.clear();
        loop_state = 0;
        input.mouse = c.click;
        // The exit key on Commlink; nothing while the box is open; then back
        // to flight.
        const bool held = std::strstr(c.name, "held") != nullptr;
        next_action_of_test = [this, held] {
            if (held) return loads_of("exit.bmp") < 3 ? 11 : 15;
            if (loads_of("exit.bmp") == 0) return 11;
            return live("exit.bmp") ? 0 : 15;
        };
        active_screen = SCREEN_FLIGHT;
        open_computer_screen(SCREEN_COMMLINK);
        EXPECT_EQ(loop_state, c.state);
        EXPECT_EQ(shows_of("com-log.bmp"), c.commlinks);
        EXPECT_EQ(active_screen, c.active);
        EXPECT_FALSE(live("exit.bmp"));
        EXPECT_FALSE(live("srb01.bmp"));
        EXPECT_EQ(screen_menu_lock(0), 0);
    }
}

// The profile pages' back path (the back button, or any id the hot keys
// give) ends the game for the main menu; no profile loads, so none is left
// and Miscon does not open.
TEST_F(Dispatcher, TheProfilePagesBackPathEndsTheGameForTheMainMenu)
{
    for (const int page : {SCREEN_NEW_GAME_PAGE, SCREEN_RESTORE_PAGE}) {
        SCOPED_TRACE(page);
        papi = nullptr;
        loop_state = 0;
        add_area_hotspot(300, 300, 310, 310, 0, 50, nullptr);
        input.mouse = {305, 305, 1};
        active_screen = SCREEN_FLIGHT;
        run_computer_screens(page);
        EXPECT_EQ(loop_state, 2);
        EXPECT_EQ(papi, nullptr);
        EXPECT_EQ(shows_of(page == SCREEN_NEW_GAME_PAGE ? "srs3.bmp" : "srs0.bmp"), 1);
        EXPECT_EQ(shows_of("mis-back.bmp"), 0);
    }
    loop_state = 0;
}

}  // namespace
