// The world built from the demo universe in the test process: a new
// scenario loads every region and puts the command ship into "EARTHZ" at a
// site; a second restart builds the same world; the teardown leaves nothing
// loaded; the first game minute ends after 30,000 ms; a saved game skips the
// scenario.
#include <gtest/gtest.h>

#include <cmath>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <SDL.h>

#include "host/win/clock.h"
#include "host/win/keys.h"
#include "platform/resource.h"
#include "player_assets/crewmember.h"
#include "player_assets/gamedata_records.h"
#include "player_assets/papi.h"
#include "tests/support/kept_globals.h"
#include "tests/support/testenv.h"
#include "tests/vxflight/world/demo_archive.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/hud/hud.h"
#include "vxflight/people/people.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/weather.h"
#include "vxflight/world/class.h"
#include "vxflight/world/connect.h"
#include "vxflight/shell/control.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/event.h"
#include "vxflight/world/group.h"
#include "vxflight/dynamics/fpstation.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/shell/keymap.h"
#include "vxflight/scripts/loadsave.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "vxflight/dynamics/regupdate.h"
#include "vxflight/world/restart.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"

namespace {

class DemoWorld : public demo_archive::World {
protected:
    static bool has(const std::vector<std::string>& lines, const std::string& line)
    {
        for (const std::string& l : lines)
            if (l == line) return true;
        return false;
    }
};

TEST_F(DemoWorld, NewScenarioPutsTheCommandShipIntoEarthzAtASite)
{
    restart();
    for (int i = 0; i < region_count; ++i) EXPECT_EQ(region_table[i].loaded, 1) << region_table[i].key;
    ASSERT_EQ(player_object, &craft_slots[SLOT_COMMAND_CRAFT]);
    craft_slot& cc = craft_slots[SLOT_COMMAND_CRAFT];
    ASSERT_NE(cc.region_ptr, nullptr);
    EXPECT_STREQ(cc.region_ptr->key, "EARTHZ");
    EXPECT_TRUE(region_holds(cc.region_ptr, &cc));
    EXPECT_STREQ(objdef_model_file(cc.def_index), "icmk2.3d");
    EXPECT_EQ(cc.slot_index, 0);
    EXPECT_EQ(cc.launch_state, LAUNCH_IN_WORLD);
    EXPECT_EQ(cc.flags & 3u, 3u);
    EXPECT_EQ(cc.shields, 0);
    EXPECT_STREQ(cc.call_sign, "COMMAND CRAFT");
    EXPECT_STREQ(cc.pilot_name, "John Doe");
    EXPECT_EQ(view_state, 31);
    EXPECT_EQ(settings_exit_option() & 3, 1) << "a launch in open space is due";
    EXPECT_EQ(minute_ms, 30000);
    EXPECT_EQ(game_minute, papi->game_minutes);
    EXPECT_EQ(event_clock_ms, 0);
    EXPECT_EQ(cc.race, 1);
    EXPECT_EQ(cc.caste, 0) << "the military career is the world's military caste";

    // Beside the start station, the mission's "FLEETCOMHQ": four station radii
    // out and four to the side, in the station's plane, and on that line far
    // enough out that the ship's run during the launch view (facing the
    // station) ends short of its hull. Its start instruction has placed the
    // station at its site, so "out" is no longer the x axis.
    const dynamic* hq = nullptr;
    for (object_header* h = cc.region_ptr->objects; h; h = h->next)
        if (h != &cc && (h->flags & OBJFLAG_DYNAMIC) && static_cast<dynamic*>(h)->script_id == 2048)
            hq = static_cast<dynamic*>(h);
    ASSERT_NE(hq, nullptr);
    EXPECT_STREQ(hq->call_sign, "FLEETCOMHQ");
    const double dx = cc.position.x - hq->position.x, dy = cc.position.y - hq->position.y;
    const double apart = std::sqrt(dx * dx + dy * dy);
    EXPECT_GE(apart, 8.0 * std::sqrt(2.0) * hq->radius - 1e-3 * hq->radius);
    EXPECT_LT(apart, 8.0 * std::sqrt(2.0) * hq->radius + cc.speed * 5.5 + cc.radius);
    vec3d nose;
    mat3f_column(&cc.orientation.rotation, &nose, 0);
    EXPECT_NEAR((nose.x * -dx + nose.y * -dy) / apart, 1.0, 1e-4) << "it faces the station";
    EXPECT_NEAR(cc.position.z - hq->position.z, 0.0, 1e-3 * hq->radius);

    const std::vector<std::string> lines = log_lines();
    const std::vector<std::string> order = {"Entering restart() @ 'EARTHZ'", "Freeing heap", "Flushing regions",
                                            "alliance_init()", "Initialise waypoints", "Loading start region",
                                            "Adding AG events", "Reset planets", "Initialise palette",
                                            "Leaving restart()"};
    size_t at = 0;
    for (const std::string& want : order) {
        while (at < lines.size() && lines[at] != want) ++at;
        EXPECT_LT(at, lines.size()) << "missing or out of order: " << want;
    }
}

// A game left while its craft's wreck sequence runs: the next game starts
// out of it, so the keys and the crew's messages reach the new craft and the
// old sequence's end (the lost fighter) does not run in the new world.
TEST_F(DemoWorld, ARestartEndsTheCameraSequenceOfTheGameLeft)
{
    restart();
    craft_slot& fc = craft_slots[SLOT_FIRST_FIGHTER];
    player_object = &fc;
    player_craft_wrecked();
    ASSERT_EQ(camera_sequence_state, 3);
    player_object = &craft_slots[SLOT_COMMAND_CRAFT];

    restart();
    EXPECT_EQ(camera_sequence_state, 0);
    EXPECT_EQ(camera_sequence_timer_ms, 0);
    EXPECT_TRUE(player_self_destruct(false)) << "the new game's keys reach the ship";
}

// A new game after one that docked at a station and whose mission set a
// storm starts undocked in calm weather, as in a fresh program; a saved game
// goes on docked where it was left.
TEST_F(DemoWorld, ANewGameTakesNeitherTheLastGamesWeatherNorItsStation)
{
    testenv::KeptGlobals kept;
    kept.keep(weather_condition_index);
    weather_condition_index = 5;
    std::strcpy(dock_station_name, "SIRIUS OUTPOST");
    restart();
    EXPECT_EQ(weather_condition_index, 0);
    EXPECT_STREQ(dock_station_name, "");
    // Nor does its launch record the old station as the career's base.
    restart_launch_from_station();
    EXPECT_STRNE(papi->launch_base.c_str(), "SIRIUS OUTPOST");

    weather_condition_index = 5;
    std::strcpy(dock_station_name, "SIRIUS OUTPOST");
    ASSERT_EQ(transit_state, 2) << "the launch is watched from outside";
    restart_hooks.load_game = [] { return 1; };
    restart();
    EXPECT_STREQ(dock_station_name, "SIRIUS OUTPOST");
    EXPECT_EQ(weather_condition_index, 5);
    // The old world's launch watch ends with it: a loaded game has no launch.
    EXPECT_EQ(transit_state, 0);
    EXPECT_EQ(transit_timer_ms, 0);
}

TEST_F(DemoWorld, ASecondRestartBuildsTheSameWorld)
{
    restart();
    craft_slot& cc = craft_slots[SLOT_COMMAND_CRAFT];
    const vec3d first = cc.position;
    const vec3d first_axis{cc.orientation.rotation[0], cc.orientation.rotation[3], cc.orientation.rotation[6]};
    const int objects = cc.region_ptr->object_count;
    restart_launch_from_station();
    const vec3d launched = cc.position;

    restart();
    EXPECT_EQ(cc.position.x, first.x);
    EXPECT_EQ(cc.position.y, first.y);
    EXPECT_EQ(cc.position.z, first.z);
    EXPECT_EQ(cc.orientation.rotation[0], first_axis.x);
    EXPECT_EQ(cc.orientation.rotation[3], first_axis.y);
    EXPECT_EQ(cc.region_ptr->object_count, objects);
    int linked = 0;
    for (object_header* h = cc.region_ptr->objects; h; h = h->next) linked += h == &cc;
    EXPECT_EQ(linked, 1) << "the slot is on the list once";
    restart_launch_from_station();
    EXPECT_EQ(cc.position.x, launched.x);
    EXPECT_EQ(cc.position.y, launched.y);
}

TEST_F(DemoWorld, FlushLeavesNothingLoaded)
{
    restart();
    dynamic missile;
    hud_tracked_missile = &missile;
    // The radar's choice of the ship and of a fighter, an object of the world.
    craft_slot& cc = craft_slots[SLOT_COMMAND_CRAFT];
    dynamic* chosen = nullptr;
    for (object_header* h = cc.region_ptr->objects; h && !chosen; h = h->next)
        if (h != &cc && (h->flags & OBJFLAG_DYNAMIC)) chosen = static_cast<dynamic*>(h);
    ASSERT_NE(chosen, nullptr);
    for (craft_slot* s : {&cc, &craft_slots[SLOT_FIRST_FIGHTER]}) s->target = s->selected_target = chosen;
    restart_flush();
    EXPECT_EQ(hud_tracked_missile, nullptr) << "no missile is tracked into the next game";
    EXPECT_EQ(loaded_regions, nullptr);
    for (int i = 0; i < region_count; ++i) {
        EXPECT_EQ(region_table[i].loaded, 0);
        EXPECT_EQ(region_table[i].scene, nullptr);
        EXPECT_EQ(region_table[i].objects, nullptr);
    }
    for (const craft_slot& s : craft_slots) {
        EXPECT_EQ(s.region_ptr, nullptr);
        EXPECT_EQ(s.launch_state, LAUNCH_ABOARD);
        EXPECT_EQ(s.call_sign, nullptr);
        EXPECT_EQ(s.target, nullptr) << "no slot keeps a freed object as its target";
        EXPECT_EQ(s.selected_target, nullptr);
    }
    // What stays in the group cache is the archive's model groups, kept for
    // the next world as a fresh read makes them: nothing a world worked out.
    for (const model_group* g = group_cache_head; g; g = g->older) {
        EXPECT_TRUE(g->carried) << (g->name ? g->name : "");
        EXPECT_NE(g->model, nullptr);
        EXPECT_EQ(g->bounds, nullptr);
        EXPECT_EQ(g->vectors, nullptr);
        EXPECT_EQ(g->scene_data, nullptr);
    }
    EXPECT_EQ(event_queue_head(EVENT_QUEUE_MINUTE), nullptr);
    EXPECT_EQ(event_queue_head(EVENT_QUEUE_MS), nullptr);
    EXPECT_EQ(camera_mode, 1);
}

uint32_t g_now = 1;
uint32_t test_clock()
{
    return g_now;
}

TEST_F(DemoWorld, FirstGameMinuteEndsAfter30000Ms)
{
    restart();
    const int32_t start = game_minute;
    const MainLoopHooks saved = main_loop_hooks;
    main_loop_hooks.event_fire_due = [](int, int32_t) {};
    mm_clock_inject(test_clock);
    last_clock = clock_ms();
    int32_t elapsed = 0;
    while (game_minute == start && elapsed < 40000) {
        game_step_ms = 1 << 30;   // no game-time step in between
        g_now += 100;
        main_loop_advance_time();
        elapsed += 100;
    }
    mm_clock_inject(nullptr);
    main_loop_hooks = saved;
    game_step_ms = GAME_STEP_MS;
    EXPECT_EQ(game_minute, start + 1);
    EXPECT_EQ(elapsed, 30100) << "the minute passes once more than 30,000 ms have gone";
}

TEST_F(DemoWorld, SavedGameSkipsTheScenarioButResetsPlanetsAndPalette)
{
    restart_hooks.load_game = [] { return 1; };
    restart();
    EXPECT_EQ(loaded_regions, nullptr) << "no region script was loaded";
    EXPECT_EQ(player_object, nullptr) << "no start slot was chosen";
    EXPECT_EQ(settings_exit_option() & 3, 0);
    const std::vector<std::string> lines = log_lines();
    EXPECT_FALSE(has(lines, "Loading start region"));
    EXPECT_FALSE(has(lines, "Adding AG events"));
    EXPECT_TRUE(has(lines, "Freeing heap"));
    EXPECT_TRUE(has(lines, "Reset planets"));
    EXPECT_TRUE(has(lines, "Initialise palette"));
    EXPECT_EQ(minute_ms, 30000);
}

// A start class names the definition (its first blank read as '_'); a
// person's definition puts the player on foot.
TEST_F(DemoWorld, StartClassChoosesTheDefinitionAndTheSlot)
{
    papi->asset_class = "INTERCEPTOR MK2";
    EXPECT_STREQ(objdef_model_file(restart_start_definition()), "icmk2.3d");

    papi->asset_class = "MARINE SFORCE";
    restart();
    ASSERT_EQ(player_object, &craft_slots[SLOT_ON_FOOT]);
    craft_slot& me = craft_slots[SLOT_ON_FOOT];
    EXPECT_STREQ(objdef_model_file(me.def_index), "MARINE_SFORCE.3D");
    EXPECT_EQ(me.crew_index, 0);
    EXPECT_EQ(me.launch_state, LAUNCH_IN_WORLD);
    EXPECT_FLOAT_EQ(me.speed, 0.0f) << "a person stands";
    EXPECT_EQ(view_state, 31);
    EXPECT_EQ(craft_slots[SLOT_COMMAND_CRAFT].launch_state, LAUNCH_ABOARD);
    restart_launch_from_station();
    EXPECT_EQ(view_state, 24) << "on foot";
    EXPECT_EQ(papi->current_craft_kind, 4);
}

// A start region named without a start station or object (the trade
// outpost's system): the command ship starts beside the region's station,
// clear of every object of the region, before and after its launch.
TEST_F(DemoWorld, AStartWithoutAStationNameLeavesTheShipClearOfEveryObject)
{
    papi->scenario_file = "IA0001";
    papi->start_region = "SIRIUSZ";
    papi->launch_base.clear();
    papi->launch_zone.clear();
    papi->start_object.clear();
    restart();
    craft_slot& cc = craft_slots[SLOT_COMMAND_CRAFT];
    ASSERT_EQ(player_object, &cc);
    ASSERT_NE(cc.region_ptr, nullptr);
    EXPECT_STREQ(cc.region_ptr->key, "SIRIUSZ");
    for (int launch = 0; launch < 2; ++launch) {
        if (launch) restart_launch_from_station();
        int objects = 0;
        for (const object_header* h = cc.region_ptr->objects; h; h = h->next) {
            if (h == &cc) continue;
            ++objects;
            vec3d apart;
            vec3d_sub(&apart, &cc.position, &h->position);
            const dynamic* d = (h->flags & OBJFLAG_DYNAMIC) ? static_cast<const dynamic*>(h) : nullptr;
            EXPECT_GT(vec3d_length(&apart), double(cc.radius) + h->radius)
                << (d && d->call_sign ? d->call_sign : "?") << " radius " << h->radius << ", ship radius "
                << cc.radius << (launch ? " after the launch" : "");
        }
        EXPECT_GT(objects, 0) << "the outpost";
    }
    // The launch is watched from outside while the ship runs on at its
    // start speed, facing the station: it stays clear all that while.
    ASSERT_EQ(transit_state, 2);
    const int watch_ms = transit_timer_ms;
    frame_ms = 50;
    const int hull = cc.hull;
    for (int t = 0; t < watch_ms; t += frame_ms) region_update_objects(frame_ms, cc.region_ptr, 1);
    for (const std::string& line : log_lines()) EXPECT_EQ(line.find("collided"), std::string::npos) << line;
    EXPECT_EQ(cc.hull, hull);
}

using DemoWorldDeathTest = DemoWorld;

// A start region missing from the region table is reported and ends the
// program.
TEST_F(DemoWorldDeathTest, UnknownStartRegionEndsTheProgram)
{
    papi->start_region = "NOWHERE";
    EXPECT_EXIT(restart(), ::testing::ExitedWithCode(1), "");
    std::string text;
    testenv::read_file(dir_ / "zkFatalError.log", text);
    EXPECT_NE(text.find("NULL region in region_load"), std::string::npos) << text;
}

}  // namespace

namespace {

// The controls fly the demo command ship: W gives thrust and the ship gains
// speed along its nose through the object update; Up pitches its nose down.
TEST_F(DemoWorld, TheCommandShipFliesOnItsControls)
{
    restart();
    craft_slot& cc = craft_slots[SLOT_COMMAND_CRAFT];
    ASSERT_EQ(player_object, &cc);
    // The mission's objects wait at the origin for their start instructions,
    // and the ship beside them; fly from a site, clear of them and of the
    // planet, as the start placement does without a station.
    {
        vec3d point, aim;
        dynamic_place_at_site(&cc, cc.region_ptr, -1, &point, &aim);
        dynamic_place_facing(&cc, &point, &aim);
    }
    papi->values[3] = 10;   // engine power for the command craft
    papi->items[71] = 100;  // fuel
    cc.reactor_running = 1;
    cc.engines_running = 1;
    cc.fuel = 1000000000;
    cc.lift_mode = 0;
    craft_throttle_set(&cc, 8);  // full speed asked
    ASSERT_GT(cc.throttle, 0);
    vec3d nose;
    mat3f_column(&cc.orientation.rotation, &nose, 0);
    // The ship comes out of the start placement with a drift of its own:
    // the thrust shows as the speed it gains along its nose and the way it
    // makes beyond that drift in two seconds.
    const vec3d start = cc.position;
    const double drift = vec3d_dot(&cc.velocity, &nose);
    region* r = cc.region_ptr;
    frame_ms = 50;
    for (int frame = 0; frame < 40; ++frame) {
        player_flight_step(&cc, frame_ms);
        region_update_objects(frame_ms, r, 1);
    }
    vec3d moved;
    vec3d_sub(&moved, &cc.position, &start);
    const double beyond = vec3d_dot(&moved, &nose) - drift * 2.0;
    EXPECT_GT(beyond, 100.0) << "the ship made " << beyond << " m along its nose beyond its drift";
    EXPECT_GT(vec3d_dot(&cc.velocity, &nose) - drift, 100.0) << "speed gained along the nose";
    // The nose goes down while Up is held (a negative pitch input).
    key_state_note(SDL_SCANCODE_UP, true);
    mat3f_column(&cc.orientation.rotation, &nose, 0);
    const double z_before = nose.z;
    for (int frame = 0; frame < 10; ++frame) {
        player_flight_step(&cc, frame_ms);
        region_update_objects(frame_ms, r, 1);
    }
    key_state_note(SDL_SCANCODE_UP, false);
    mat3f_column(&cc.orientation.rotation, &nose, 0);
    EXPECT_LT(nose.z, z_before);
}

// The new game of the demo ship seats its crew and stocks the ship: the
// commander ON STATION on the bridge (so the main loop leaves the controls
// to the player), Scorpion and Nightwing in fighter 1, each officer at its
// post, the clock at 4 April 3035 21:00, the launch slots and the hold.
TEST_F(DemoWorld, TheNewGameSeatsTheCrewAndStocksTheShip)
{
    restart();
    ASSERT_EQ(player_object, &craft_slots[SLOT_COMMAND_CRAFT]);
    CrewMember* commander = papi_crew_slot(papi, 0);
    ASSERT_NE(commander, nullptr);
    ASSERT_NE(commander->GetLocation(), nullptr);
    EXPECT_EQ(commander->GetLocation()->GetId(), CREW_AT_BRIDGE);
    EXPECT_EQ(commander->GetAssignment(), CREW_ON_STATION);
    EXPECT_TRUE(commander->IsActive());
    EXPECT_EQ(papi_pilot_aboard_fighter(papi, 0), 0);
    EXPECT_EQ(papi_copilot_aboard_fighter(papi, 0), 1);
    EXPECT_STREQ(papi_station_occupant(papi, 0)->Name(), "SCORPION");
    EXPECT_STREQ(papi_station_occupant(papi, 1)->Name(), "NIGHTWING");
    EXPECT_EQ(papi_pilot_aboard_fighter(papi, 1), PAPI_CREW_NONE);
    const int posts[9] = {3, 30, 3, 3, 3, 6, 17, 18, 3};
    for (int slot = 0; slot <= 8; ++slot) {
        const CrewMember* m = papi_crew_slot(papi, slot);
        ASSERT_NE(m, nullptr) << slot;
        EXPECT_EQ(m->GetLocationId(), posts[slot]) << slot;
        EXPECT_EQ(m->GetAssignment(), CREW_ON_STATION) << slot;
    }
    EXPECT_EQ(papi_game_minutes(papi), 18544140);
    EXPECT_EQ(papi_aux_slot_item(papi, 0), 287);
    EXPECT_EQ(papi_aux_slot_item(papi, 9), 288);
    EXPECT_EQ(papi->values[24], 269);
    EXPECT_EQ(papi->values[24 + 19], 272);
    EXPECT_EQ(papi->probe_states[0], CRAFT_READY);
    EXPECT_EQ(papi->probe_states[9], CRAFT_OFFLINE);
    for (int kind : {25, 26, 71, 269}) EXPECT_EQ(papi_item_count(papi, kind), ItemRecord::DefaultInventory(kind)) << kind;

    // A game pass finds the commander on the bridge: no report of the
    // commander away from it.
    EXPECT_TRUE(main_loop_pass());
    EXPECT_EQ(std::strstr(people_last_text(), "MAINLOOP_CMDR_OFFSTATION"), nullptr) << people_last_text();
    EXPECT_EQ(commander->GetLocationId(), CREW_AT_BRIDGE);
}

}  // namespace

namespace {

struct DemoObject {
    const char* region;
    int id;
    const char* name;   // null: none
    const char* model;
    int race, caste;
    int shield_percent;
    bool roam_only = false;   // only in the commander's roam scenario
};

// The objects of the demo missions, region by region in list order: the
// Terran fleet military (0), the freighter commercial (15), the raiders
// insurgents (7).
const DemoObject demo_objects[] = {
    {"EARTHZ", 2048, "FLEETCOMHQ", "station_hq.3d", 1, 0, 100},
    {"EARTHZ", 2049, "BLUE 1", "demo_fighter.3d", 1, 0, 100},
    {"EARTHZ", 2050, "BLUE 2", "demo_fighter.3d", 1, 0, 100},
    {"EARTHZ", 2051, "HAULER", "freighter.3d", 1, 15, 80},
    {"EARTHZ", 2052, "RAIDER 1", "raider_fighter.3d", 10, 7, 100},
    {"EARTHZ", 2053, "RAIDER 2", "raider_fighter.3d", 10, 7, 100},
    {"EARTHZ", 2054, nullptr, "MINE_CRAB.3D", 10, 7, 100},
    {"EARTHZ", 2055, nullptr, "MINE_CRAB.3D", 10, 7, 100},
    {"EARTHZ", 2056, nullptr, "MINE_CRAB.3D", 10, 7, 100},
    {"EARTHZ", 2057, nullptr, "MINE_CRAB.3D", 10, 7, 100},
    {"EARTHZ", 2058, nullptr, "MINE_CRAB.3D", 10, 7, 100},
    {"EARTHZ", 2080, "BLUE LEADER", "demo_fighter.3d", 1, 0, 100, true},
    {"VEGAZ", 2060, "RAIDER NEST", "raider_base.3d", 10, 7, 100},
    {"VEGAZ", 2061, "RAIDER 3", "raider_fighter.3d", 10, 7, 100},
    {"VEGAZ", 2062, "RAIDER 4", "raider_fighter.3d", 10, 7, 100},
    {"VEGAZ", 2063, "RAIDER 5", "raider_fighter.3d", 10, 7, 100},
    {"VEGAZ", 2064, nullptr, "MINE_CRAB.3D", 10, 7, 100},
    {"SIRIUSZ", 2070, "SIRIUS OUTPOST", "station_trade.3d", 1, 0, 100},
};

// The mission objects of a region (those with a script id), in list order.
std::vector<dynamic*> mission_objects_of(const char* key)
{
    std::vector<dynamic*> out;
    region* r = region_find(key);
    for (object_header* h = r ? r->objects : nullptr; h; h = h->next)
        if ((h->flags & OBJFLAG_DYNAMIC) && static_cast<dynamic*>(h)->script_id) out.push_back(static_cast<dynamic*>(h));
    return out;
}

void expect_demo_objects(bool roam = false)
{
    for (const char* key : {"EARTHZ", "VEGAZ", "SIRIUSZ"}) {
        const std::vector<dynamic*> made = mission_objects_of(key);
        size_t k = 0;
        for (const DemoObject& o : demo_objects) {
            if (std::strcmp(o.region, key) != 0 || (o.roam_only && !roam)) continue;
            ASSERT_LT(k, made.size()) << key << " lacks " << o.id;
            const dynamic* d = made[k++];
            EXPECT_EQ(d->script_id, o.id);
            EXPECT_EQ(d->fixed_id, 0);
            if (o.name) EXPECT_STREQ(d->call_sign, o.name) << o.id;
            else EXPECT_EQ(d->call_sign, nullptr) << o.id;
            EXPECT_STREQ(objdef_model_file(d->def_index), o.model) << o.id;
            EXPECT_EQ(d->race, o.race) << o.id;
            EXPECT_EQ(d->caste, o.caste) << o.id;
            EXPECT_EQ(d->shields, d->shields_max * o.shield_percent / 100) << o.id;
            EXPECT_EQ(d->hull, d->hull_max) << o.id;
            EXPECT_GT(d->hull, 0) << o.id;
            ASSERT_NE(d->script, nullptr);
            EXPECT_EQ(static_cast<const uint8_t*>(d->script)[d->script_value_707], 0xDD);
        }
        EXPECT_EQ(k, made.size()) << key << " holds more mission objects";
    }
    EXPECT_TRUE(mission_objects_of("nulspace").empty());
    EXPECT_TRUE(mission_objects_of("EARTH").empty());
}

// Instant action's mission fills the three star systems with the demo
// universe's objects; a second restart makes each of them once again.
TEST_F(DemoWorld, InstantActionFillsTheRegionsFromItsMission)
{
    papi->scenario_file = "IA0001";
    restart();
    expect_demo_objects();
    const region* earthz = region_find("EARTHZ");
    // The mission's objects and the command ship: the station launches no
    // wing at the start (BLUE 1 and 2 of the mission are its defenders).
    int launched = 0;
    for (const object_header* h = earthz->objects; h; h = h->next)
        if ((h->flags & OBJFLAG_DYNAMIC) && static_cast<const dynamic*>(h)->script_id == 0 &&
            static_cast<const dynamic*>(h)->slot_index < 0)
            ++launched;
    EXPECT_EQ(launched, 0);
    EXPECT_EQ(earthz->object_count, int16_t(mission_objects_of("EARTHZ").size() + 1 + launched))
        << "and the command ship";
    EXPECT_STREQ(script_string(1), "Fleet Command is under attack!");
    EXPECT_STREQ(script_string(9), "Instant action");
    // The mission's timed user event waits on the minute queue.
    bool cyclic = false;
    for (game_event* e = event_queue_head(EVENT_QUEUE_MINUTE); e; e = e->next)
        cyclic |= e->type == EVENT_CYCLIC && e->number == 1 && e->parameter == 10;
    EXPECT_TRUE(cyclic);
    restart();
    expect_demo_objects();
    EXPECT_STREQ(script_string(9), "Instant action");
    papi->scenario_file = "cmdr_R0000";
    restart();
    expect_demo_objects(true);
    EXPECT_STREQ(script_string(9), "Roam");
}

// The second roam scenario adds two objects to Earth's surface, each
// placed in zone ALPHA: a patrol cutter that floats and still manoeuvres
// afloat, and a supply platform for the persons on foot.
TEST_F(DemoWorld, TheSecondRoamPutsACutterAndASupplyPlatformOnEarth)
{
    papi->scenario_file = "cmdr_R0001";
    restart();
    region* earth = region_find("EARTH");
    ASSERT_NE(earth, nullptr);
    EXPECT_EQ(earth - region_table, 4) << "the region number the zone starts give";
    const std::vector<dynamic*> made = mission_objects_of("EARTH");
    ASSERT_EQ(made.size(), 2u);
    const dynamic* cutter = made[0];
    EXPECT_STREQ(cutter->call_sign, "COASTGUARD 1");
    EXPECT_STREQ(objdef_model_file(cutter->def_index), "naval_cutter.3d");
    EXPECT_TRUE(dynamic_is_naval(cutter));
    ASSERT_NE(cutter->def, nullptr);
    EXPECT_TRUE(cutter->def->flags & OBJDEF_FLOAT_MOBILE);
    const dynamic* platform = made[1];
    EXPECT_STREQ(platform->call_sign, "SUPPLY PLATFORM");
    EXPECT_TRUE(dynamic_is_supply_platform(platform));
    EXPECT_FALSE(dynamic_is_naval(platform));
}

// On foot a pilot or marine career's class is the one named like its body
// model (the texts a career change writes); each is a person of that model.
TEST_F(DemoWorld, EveryCareerBodyNamesAPersonClassOfItsModel)
{
    for (const char* model : {"officer_mcmdr.3d", "officer_fcmdr.3d", "pilot_male.3d", "pilot_female.3d",
                              "marine_infantry.3d", "marine_eforce.3d", "marine_aforce.3d", "marine_rforce.3d",
                              "marine_ecorps.3d", "marine_mcorps.3d", "marine_sforce.3d"}) {
        const object_class* cls = object_class_find(model);
        ASSERT_NE(cls, nullptr) << model;
        ASSERT_GT(cls->def_index, 0) << model;
        EXPECT_STRCASEEQ(objdef_model_file(cls->def_index), model);
        const object_def* def = objdef_at(cls->def_index);
        ASSERT_NE(def, nullptr) << model;
        EXPECT_EQ(def->kind, OBJKIND_PERSON) << model;
    }
}

}  // namespace
