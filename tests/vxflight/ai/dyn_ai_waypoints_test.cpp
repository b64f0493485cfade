// Waypoint commands: the wait at each command on a planet, WAIT asking for
// orders once a game minute, LAND and HALT stopping the object, the route
// stepping and repeating within a frame, and the end of a route for the
// controlled object, a computer craft and a crew person.

#include <gtest/gtest.h>

#include <string>

#include "tests/vxflight/ai/dyn_ai_stand_ins.h"
#include "tests/vxflight/dynamics/launch_fixture.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/people/people.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/waypoint.h"

namespace {

using namespace launch_world;

class WaypointCommands : public World {
protected:
    dyn_ai_test::StandIns stand_ins;
    waypoint_set w{};
    dynamic* saved_player = nullptr;
    int32_t saved_minute = 0;

    void SetUp() override
    {
        World::SetUp();
        people_clear();
        saved_player = player_object;
        saved_minute = game_minute;
        player_object = nullptr;
        w.executing = -1;
        w.wait_timer = 0;
    }
    void TearDown() override
    {
        player_object = saved_player;
        game_minute = saved_minute;
        World::TearDown();
    }
    void route(std::initializer_list<int> codes, region* where)
    {
        int i = 0;
        for (int c : codes) {
            w.kind[i] = WAYPOINT_POINT;
            w.action[i] = uint8_t(c);
            w.regions[i] = where;
            w.points[i] = {1000.0 * i, 0.0, 0.0};
            ++i;
        }
    }
};

TEST_F(WaypointCommands, WaitTimesOnAPlanetAndNoneInSpace)
{
    const struct {
        int code, surface_ms;
    } cases[] = {{201, 0},     {202, 10000},  {206, 0},      {211, 0},      {212, 10000},
                 {214, 10000}, {216, 300000}, {180, 300000}, {199, 300000}, {224, 300000},
                 {230, 300000}, {231, 0},     {237, 0},      {245, 10000},  {250, 0}};
    for (const auto& c : cases) {
        route({c.code}, &surface);
        EXPECT_EQ(waypoint_current_command(&w), c.code);
        EXPECT_EQ(waypoint_wait_time(&w), c.surface_ms) << c.code;
        route({c.code}, &space);
        EXPECT_EQ(waypoint_wait_time(&w), 0) << c.code;
    }
    EXPECT_EQ(waypoint_wait_time(nullptr), 0);
}

TEST_F(WaypointCommands, WaitAsksForOrdersOncePerGameMinute)
{
    dynamic* shuttle = &craft_slots[17];
    shuttle->slot_index = 17;
    route({WAYPOINT_WAIT}, &surface);
    game_minute = 100;
    const int before = people_said_count();
    EXPECT_EQ(waypoint_run_command(shuttle, &w), 0);
    EXPECT_EQ(people_said_count(), before + 1);
    EXPECT_EQ(std::string(people_last_text()).rfind("SC1 ", 0), 0u) << people_last_text();
    EXPECT_EQ(waypoint_run_command(shuttle, &w), 0);
    game_minute = 101;   // the time word is 101: not yet below it
    EXPECT_EQ(waypoint_run_command(shuttle, &w), 0);
    EXPECT_EQ(people_said_count(), before + 1);
    game_minute = 102;
    EXPECT_EQ(waypoint_run_command(shuttle, &w), 0);
    EXPECT_EQ(people_said_count(), before + 2);
}

TEST_F(WaypointCommands, LandAndHaltStopTheObjectAtTheWaypoint)
{
    dynamic* f = make(space, FIGHTER);
    for (int code : {int(WAYPOINT_LAND), 237}) {
        route({code}, &surface);
        f->speed = 300.0f;
        f->velocity = {100.0, 40.0, 0.0};
        f->tactical = TACTICAL_WAYFOLLOW;
        EXPECT_EQ(waypoint_run_command(f, &w), 0);
        EXPECT_EQ(f->speed, 0.0f);
        EXPECT_DOUBLE_EQ(f->velocity.x, 50.0);
        EXPECT_EQ(f->tactical, code == 237 ? TACTICAL_HALT : TACTICAL_WAYFOLLOW);
    }
    route({201}, &surface);
    EXPECT_EQ(waypoint_run_command(f, &w), 1);
    route({214}, &surface);
    EXPECT_EQ(waypoint_run_command(f, &w), 2);   // a delivery
}

TEST_F(WaypointCommands, ProceedRepeatCyclesAndStopsWithinOneFrame)
{
    dynamic* f = make(space, FIGHTER);
    route({WAYPOINT_PROCEED, WAYPOINT_REPEAT}, &space);
    waypoint_set* set = &w;
    const int entry = w.executing;   // -1: flying waypoint 0
    EXPECT_EQ(dynamic_next_waypoint(f, set, entry), 2);   // on to waypoint 1
    EXPECT_EQ(w.executing, 0);
    EXPECT_EQ(dynamic_next_waypoint(f, set, entry), 1);   // REPEAT came round to the start
    EXPECT_EQ(w.executing, -1);
    // An object waypoint makes its object the target.
    dynamic* station = make(space, STATION, {0, 5000, 0});
    w.kind[1] = WAYPOINT_OBJECT;
    w.targets[1] = station;
    EXPECT_EQ(dynamic_next_waypoint(f, set, entry), 2);
    EXPECT_EQ(f->target, station);
}

TEST_F(WaypointCommands, TheEndOfTheRoute)
{
    route({WAYPOINT_PROCEED}, &space);
    waypoint_set* set = &w;
    // The controlled shuttle leaves the autopilot.
    craft_slot& shuttle = craft_slots[17];
    shuttle.slot_index = 17;
    shuttle.autopilot = 2;
    player_object = &shuttle;
    EXPECT_EQ(dynamic_next_waypoint(&shuttle, set, -1), 0);
    EXPECT_STREQ(people_last_text(), "SYS_NO_WAYPOINTS_AP");
    EXPECT_EQ(shuttle.autopilot, 0);
    // The controlled command ship without its commander on the bridge halts.
    craft_slot& ship = craft_slots[SLOT_COMMAND_CRAFT];
    ship.slot_index = SLOT_COMMAND_CRAFT;
    ship.autopilot = 2;
    player_object = &ship;
    EXPECT_EQ(dynamic_next_waypoint(&ship, set, -1), 0);
    EXPECT_STREQ(people_last_text(), "SYS_NO_WAYPOINTS");
    EXPECT_EQ(ship.autopilot, 2);
    player_object = nullptr;
    // A player fighter flying by itself goes home and says so.
    craft_slot& fighter = craft_slots[3];
    fighter.owner = make(space, STATION, {-5000, 0, 0});
    fighter.order = ORDER_HOLD;
    // Flying, as a fighter of the world (a slot in its bay does not return).
    const dynamic* model_fighter = make(space, FIGHTER, {5000, 0, 0});
    fighter.def = model_fighter->def;
    fighter.def_index = model_fighter->def_index;
    fighter.flags |= OBJFLAG_DYNAMIC;
    fighter.region_ptr = &space;
    fighter.launch_state = LAUNCH_IN_WORLD;
    EXPECT_EQ(dynamic_next_waypoint(&fighter, set, -1), 1);
    EXPECT_EQ(fighter.order, ORDER_DOCK);
    ASSERT_FALSE(dyn_ai_test::said.empty());
    EXPECT_EQ(dyn_ai_test::said.back(), "3 PILOT_RTB1");
    // A crew person toggles its evacuation mark.
    dynamic* marine = make(space, MARINE);
    marine->crew_index = 4;
    EXPECT_EQ(dynamic_next_waypoint(marine, set, -1), 1);
    EXPECT_TRUE(marine->flags & OBJFLAG_EVACUATE);
    EXPECT_EQ(dynamic_next_waypoint(marine, set, -1), 1);
    EXPECT_FALSE(marine->flags & OBJFLAG_EVACUATE);
}

}  // namespace
