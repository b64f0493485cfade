// Arrivals: the holding point an attacker turns away to (distance, random
// side, the ground on a planet), and what leaving, towing and jumping
// objects do when they reach the object they were sent to.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "player_assets/papi.h"
#include "tests/vxflight/ai/dyn_ai_stand_ins.h"
#include "tests/vxflight/dynamics/launch_fixture.h"
#include "vxflight/ai/cargo.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/probes.h"
#include "vxflight/world/region.h"
#include "vxflight/world/waypoint.h"
#include "vxflight/view/g2d.h"
#include "vxflight/shell/mainloop.h"

namespace {

using namespace launch_world;

class Arrival : public World {
protected:
    dyn_ai_test::StandIns stand_ins;
};

TEST_F(Arrival, HoldingPointFourToSevenReachesFromTheNavigationPoint)
{
    dynamic* f = make(space, FIGHTER, {0, 0, 0});
    dynamic* t = make(space, STATION, {1000, 0, 0});
    f->target = t;
    working_vector_b = t->position;
    const float reach = f->radius + 100.0f + t->radius;
    for (int i = 0; i < 50; ++i) {
        const int before = dyn_ai_test::draws;
        dynamic_pick_holding_point(f);
        EXPECT_EQ(dyn_ai_test::draws, before + 2);
        vec3d d;
        vec3d_sub(&d, &f->hold_point, &t->position);
        // D ahead and D aside: |d| = D x sqrt(2), D = 4..7 reaches.
        const double k = vec3d_length(&d) / (reach * std::sqrt(2.0));
        EXPECT_GT(k, 3.99);
        EXPECT_LT(k, 7.01);
        EXPECT_NEAR(d.x, std::round(k) * reach, 1.0);   // ahead along the nose
    }
}

// A person that follows someone keeps the point its follow mode walks to;
// the random draws are made all the same.
TEST_F(Arrival, APersonWithAFollowModeKeepsItsHoldingPoint)
{
    dynamic* t = make(space, STATION, {1000, 0, 0});
    working_vector_b = t->position;
    for (int mode : {0, 1, 2}) {
        dynamic* p = make(space, MARINE, {0, 0, 0});
        ai_set_follow_mode(p, mode);
        p->hold_point = {3, 4, 5};
        const int before = dyn_ai_test::draws;
        dynamic_pick_holding_point(p);
        EXPECT_EQ(dyn_ai_test::draws, before + 2) << mode;
        EXPECT_EQ(p->hold_point.x == 3.0 && p->hold_point.y == 4.0, mode != 0) << mode;
    }
    // Only persons keep it.
    dynamic* f = make(space, FIGHTER, {0, 0, 0});
    ai_set_follow_mode(f, 1);
    f->hold_point = {3, 4, 5};
    dynamic_pick_holding_point(f);
    EXPECT_NE(f->hold_point.x, 3.0);
}

TEST_F(Arrival, OnAPlanetTheHoldingPointKeepsToTheGround)
{
    dynamic* v = make(surface, FIGHTER, {0, 0, 500});
    working_vector_b = {0, 0, 500};
    dynamic_pick_holding_point(v);
    EXPECT_EQ(v->hold_point.z, 0.0);   // a vehicle: at the ground
    object_def_table[FIGHTER].flags |= 0x8;
    working_vector_b = {0, 0, -5000};
    dynamic_pick_holding_point(v);
    EXPECT_GE(v->hold_point.z, 45.72);   // an aircraft: above it
}

TEST_F(Arrival, LeavingTowingAndJumpingArrivals)
{
    // A leaving object with no region to go to flees, or vanishes when it
    // has a target.
    dynamic* a = make(space, FIGHTER);
    dynamic* site = make(space, STATION, {100, 0, 0});
    a->order = ORDER_LEAVE;
    a->order_region = -1;
    a->target = site;
    // Seen from the controlled craft's region, the leave flashes white.
    dynamic* watcher = make(space, FIGHTER, {-500, 0, 0});
    dynamic* saved_player = player_object;
    player_object = watcher;
    screen_flash_level = 0;
    dynamic_on_reach(a, site);
    player_object = saved_player;
    EXPECT_NE(a->presence, PRESENCE_IN_WORLD);
    EXPECT_GT(screen_flash_level, 0);
    screen_flash_level = 0;

    // A tug reaching something other than its destination stops towing.
    dynamic* tug = make(space, FIGHTER);
    dynamic* home = make(space, STATION, {5000, 0, 0});
    tug->order = ORDER_TOW;
    tug->tow_destination = home;
    tug->tactical = TACTICAL_COLLIDE;
    dynamic_on_reach(tug, site);
    EXPECT_EQ(tug->order, ORDER_NONE);
    EXPECT_EQ(tug->tactical, TACTICAL_WAYFOLLOW);
    EXPECT_EQ(tug->target, nullptr);

    // The navigation object reached: no longer headed for.
    dynamic* j = make(space, FIGHTER);
    j->order = ORDER_SAD;
    j->next_nav = site;
    dynamic_on_reach(j, site);
    EXPECT_NE(j->next_nav, site);

    // Nothing happens for an object that is gone.
    dynamic* gone = make(space, STATION, {9000, 0, 0});
    gone->presence = PRESENCE_REMOVED;
    tug->order = ORDER_TOW;
    dynamic_on_reach(tug, gone);
    EXPECT_EQ(tug->order, ORDER_TOW);
    dynamic_on_reach(tug, nullptr);
}

}  // namespace

namespace {

using namespace launch_world;

TEST_F(Arrival, LeavingIntoTheNavigationRegionWithoutARouteLinkKeepsItsPlace)
{
    region table[3] = {};
    region* saved_table = region_table;
    const int saved_count = region_count;
    region_table = table;
    region_count = 3;
    region_clear(&table[2]);
    table[2].index = 2;
    table[2].key = "NEXT";
    table[2].scene = &scenes[0];
    table[2].loaded = 1;
    dynamic* a = make(space, FIGHTER, {1234, 5678, 9});
    dynamic* gate = make(space, STATION, {1300, 5678, 9});
    space.display = "SPACE";
    a->order = ORDER_LEAVE;
    a->order_region = 2;
    a->tactical = TACTICAL_COLLIDE;
    dynamic_on_reach(a, gate);
    EXPECT_EQ(a->region_ptr, &table[2]);
    EXPECT_EQ(a->position.x, 1234.0);
    EXPECT_EQ(a->position.y, 5678.0);
    EXPECT_EQ(a->order_region, -1);
    EXPECT_EQ(a->tactical, TACTICAL_TARGET_SEARCH);
    region_unload(&table[2]);
    table[2].scene = nullptr;
    region_table = saved_table;
    region_count = saved_count;
}

}  // namespace

namespace {

using namespace launch_world;

TEST_F(Arrival, ARecoveredObjectVanishesStaysOrLeavesPlayByTheOrderParameter)
{
    struct Case {
        int param;
        uint8_t presence;
    } cases[] = {{0, PRESENCE_REMOVED}, {1, PRESENCE_IN_WORLD}, {2, PRESENCE_OUTSIDE}};
    for (const Case& c : cases) {
        dynamic* tug = make(space, FIGHTER);
        dynamic* pod = make(space, FIGHTER, {50, 0, 0});   // a derelict without cargo
        tug->order = ORDER_RECOVER;
        tug->tactical = TACTICAL_COLLIDE;
        tug->target = pod;
        dynamic_set_order_param16(tug, c.param);
        dynamic_on_reach(tug, pod);
        EXPECT_EQ(pod->presence, c.presence) << c.param;
        EXPECT_EQ(tug->order, ORDER_NONE) << c.param;
        EXPECT_EQ(tug->tactical, TACTICAL_WAYFOLLOW) << c.param;
        EXPECT_EQ(tug->target, nullptr) << c.param;
    }
    // A cargo pod is taken with its cargo whatever the parameter: it vanishes.
    for (int param : {0, 1, 2}) {
        dynamic* tug = make(space, FIGHTER);
        dynamic* pod = make(space, CARGO1, {50, 0, 0});
        tug->order = ORDER_RECOVER;
        tug->target = pod;
        dynamic_set_order_param16(tug, param);
        dynamic_on_reach(tug, pod);
        EXPECT_EQ(pod->presence, PRESENCE_REMOVED) << param;
    }
}

}  // namespace

namespace {

using namespace launch_world;

TEST_F(Arrival, ACargoSweeperTakesThePodsCargoWithoutItsCrewKinds)
{
    dynamic* sweeper = make(space, FIGHTER);
    dynamic* pod = make(space, CARGO1, {50, 0, 0});
    cargo_scratch_clear();
    cargo_scratch[12] = 3;
    cargo_scratch[450] = 2;
    cargo_store_scratch(pod);
    sweeper->order = ORDER_SWEEP;
    dynamic_set_order_param16(sweeper, 4);
    sweeper->target = pod;
    dynamic_on_reach(sweeper, pod);
    EXPECT_EQ(pod->presence, PRESENCE_REMOVED);
    cargo_scratch_clear();
    cargo_load_scratch(sweeper);
    EXPECT_EQ(cargo_scratch[12], 3);
    EXPECT_EQ(cargo_scratch[450], 0);
    cargo_scratch_clear();
    EXPECT_EQ(sweeper->order, ORDER_SWEEP);   // it sweeps on
}

// A planet site in the space region leading down to the surface region.
class PlanetEntry : public Arrival {
protected:
    region* down[1] = {&surface};
    region_site site;
    dynamic* planet = nullptr;

    void SetUp() override
    {
        Arrival::SetUp();
        fighter_flight_values(object_def_table[FIGHTER]);
        object_def_table[FIGHTER].ceiling = 3048.0f;
        site.type = 1;
        site.links = down;
        site.link_count = 1;
        space.sites = &site;
        space.site_count = 1;
        space.first_site_id = 900;
        planet = make(space, STATION, {0, 0, 0});
        planet->def_index = 900;   // the object standing for site 0
        planet->radius = 10000.0f;
    }
    void TearDown() override
    {
        planet->def_index = STATION;
        space.sites = nullptr;
        space.site_count = 0;
        site.links = nullptr;
        Arrival::TearDown();
    }
    std::string log_text()
    {
        std::fflush(log);
        std::rewind(log);
        std::string text;
        char buf[512];
        while (std::fgets(buf, sizeof buf, log)) text += buf;
        return text;
    }
};

TEST_F(PlanetEntry, ACraftNearTheSiteEntersAtItsCeilingHeadingDown)
{
    dynamic* f = make(space, FIGHTER, {60000, 0, 0});
    f->order = ORDER_ENTER_ATMOSPHERE;
    // Too far: 60,000 less both radii is 45,000 or more.
    EXPECT_EQ(dynamic_planet_entry(f, planet, 60000.0, nullptr), 0);
    EXPECT_EQ(f->region_ptr, &space);
    EXPECT_EQ(dynamic_planet_entry(f, planet, 50000.0, nullptr), 1);
    EXPECT_EQ(f->region_ptr, &surface);
    EXPECT_EQ(f->order, ORDER_SAD);
    EXPECT_GE(f->position.x, 1066.8);
    EXPECT_LT(f->position.x, 1066.8 + 304);
    EXPECT_GE(f->position.y, 1066.8);
    EXPECT_LT(f->position.y, 1066.8 + 304);
    EXPECT_NEAR(f->position.z, 3048.0, 1e-3);
    EXPECT_NEAR(vec3d_length(&f->velocity), 250.0, 1e-3);
    EXPECT_LT(f->velocity.z, 0.0);   // toward 0.99 of the ceiling over the middle
    EXPECT_LT(f->velocity.x, 0.0);
    const std::string text = log_text();
    EXPECT_NE(text.find(" entered planet at:"), std::string::npos) << text;
    EXPECT_NE(text.find(" on planet at:"), std::string::npos) << text;
}

TEST_F(PlanetEntry, ALeavingObjectVanishesAndARouteWaypointThereIsTheEntry)
{
    dynamic* leaver = make(space, FIGHTER, {30000, 0, 0});
    leaver->order = ORDER_LEAVE;
    EXPECT_EQ(dynamic_planet_entry(leaver, planet, 30000.0, nullptr), 1);
    EXPECT_EQ(leaver->presence, PRESENCE_REMOVED);

    waypoint_init_all();
    waypoint_set& w = waypoint_table[5];
    w.kind[0] = WAYPOINT_POINT;
    w.points[0] = {50000, -20000, 0};
    w.regions[0] = &surface;
    w.ground[0] = 1;
    dynamic* f = make(space, FIGHTER, {30000, 0, 0});
    EXPECT_EQ(dynamic_planet_entry(f, planet, 30000.0, &w), 1);
    waypoint_init_all();
    EXPECT_GE(f->position.x, 51066.8);
    EXPECT_LT(f->position.x, 51066.8 + 304);
    EXPECT_GE(f->position.y, -20000 + 1066.8);
    EXPECT_LT(f->position.y, -20000 + 1066.8 + 304);
}

// A craft following its route to a surface region under the planet flies to
// the site that stands for it and goes down there.
TEST_F(PlanetEntry, ARouteIntoTheAtmosphereFliesToTheSiteAndEntersThere)
{
    waypoint_init_all();
    constexpr int SET = 17;   // the set of a shuttle slot
    waypoint_set& w = waypoint_table[SET];
    w.kind[0] = WAYPOINT_POINT;
    w.points[0] = {50000, -20000, 0};
    w.regions[0] = &surface;
    w.ground[0] = 1;
    site.object = planet;
    surface.entrance = &site;
    dynamic* f = make(space, FIGHTER, {200000, 0, 0});
    f->slot_index = SET;
    f->integrity[0] = 100;
    f->order = ORDER_ENTER_ATMOSPHERE;
    f->tactical = TACTICAL_WAYFOLLOW;
    working_position = f->position;
    craft_tactical_step(f, 100);
    EXPECT_EQ(f->target, planet) << "the site of the waypoint's region";
    EXPECT_EQ(f->region_ptr, &space) << "still far off";
    EXPECT_NEAR(steer_point.x, 0.0, 1e-6);
    f->position = {30000, 0, 0};
    working_position = f->position;
    craft_tactical_step(f, 100);
    EXPECT_EQ(f->region_ptr, &surface);
    EXPECT_EQ(f->order, ORDER_SAD);
    EXPECT_GE(f->position.x, 51066.8) << "at the route's waypoint";
    f->slot_index = SLOT_NONE;
    surface.entrance = nullptr;
    site.object = nullptr;
    waypoint_init_all();
}

}  // namespace

namespace {

using namespace launch_world;

TEST_F(Arrival, OrderZeroDocksWithAnActiveObjectAndJumpsThroughAnyOther)
{
    dynamic* home = make(space, STATION, {100, 0, 0});
    dynamic* f = make(space, FIGHTER);
    f->order = ORDER_DOCK;
    f->target = home;
    f->dock_time = -1;
    dynamic_on_reach(f, home);
    EXPECT_EQ(f->presence, PRESENCE_OUTSIDE);
    EXPECT_NE(log_text().find("attempting dock with"), std::string::npos);

    // A gate object (no full dynamic) is jumped through instead.
    object_header gate{};
    gate.presence = PRESENCE_IN_WORLD;
    gate.region_ptr = &space;
    dynamic* g = make(space, FIGHTER);
    g->order = ORDER_DOCK;
    g->next_nav = static_cast<dynamic*>(&gate);
    g->target = static_cast<dynamic*>(&gate);
    g->dock_time = -1;
    dynamic_on_reach(g, static_cast<dynamic*>(&gate));
    EXPECT_EQ(g->presence, PRESENCE_IN_WORLD);
    EXPECT_EQ(g->next_nav, nullptr);
}

TEST_F(Arrival, ACapturingCraftBoardsTheDerelictItWasSentToAndHeadsHome)
{
    dynamic* base = make(space, STATION, {5000, 0, 0});
    dynamic* prize = make(space, CARRIER, {100, 0, 0});
    prize->caste = 3;
    prize->damage_flags |= 1;   // derelict
    dynamic* c = make(space, FIGHTER);
    c->caste = 1;
    c->owner = base;
    c->order = ORDER_CAPTURE;
    c->order_object = prize;
    c->home_station = prize;
    dynamic_on_reach(c, prize);
    EXPECT_EQ(prize->caste, 1);   // taken over for the capturer's side
    EXPECT_EQ(c->presence, PRESENCE_OUTSIDE);
    EXPECT_EQ(c->hold_timer, 900000);
    EXPECT_EQ(c->order, ORDER_DOCK);   // sent home
    EXPECT_EQ(c->target, base);

    // Not a derelict (or its capture time still running): it docks as any
    // arrival does.
    const struct {
        bool derelict;
        int32_t timer;
    } others[] = {{false, 0}, {true, 5000}};
    for (const auto& o : others) {
        dynamic* p = make(space, CARRIER, {100, 0, 0});
        p->caste = 3;
        if (o.derelict) p->damage_flags |= 1;
        p->damage_timer = o.timer;
        dynamic* d = make(space, FIGHTER);
        d->caste = 1;
        d->order = ORDER_CAPTURE;
        d->order_object = p;
        d->home_station = p;
        dynamic_on_reach(d, p);
        EXPECT_EQ(p->caste, 3);
        EXPECT_EQ(d->presence, PRESENCE_REMOVED);   // docked with no docking time
    }
}

TEST_F(Arrival, ATugAtItsDestinationDeliversByItsParameterThenFollowsItsFlag)
{
    // kind: the order parameter; flag: the order flag.
    const auto tug_with = [&](int param, int flag, dynamic* dest, dynamic*& towed) {
        dynamic* tug = make(space, FIGHTER);
        towed = make(space, CARRIER, {30, 0, 0});
        towed->dock_time = -1;
        tug->order = ORDER_TOW;
        tug->tow_destination = dest;
        tug->tractor_target = towed;
        towed->tractor_holder = tug;
        dynamic_set_order_param16(tug, param);
        dynamic_set_order_param_byte2(tug, flag);
        return tug;
    };
    dynamic* dest = make(space, STATION, {500, 0, 0});
    dynamic* towed = nullptr;
    // Parameter 1 lets go; 2 keeps it in the beam; 0 hands it over.
    dynamic* t1 = tug_with(1, 1, dest, towed);
    dynamic_on_reach(t1, dest);
    EXPECT_EQ(t1->tractor_target, nullptr);
    EXPECT_EQ(towed->tractor_holder, nullptr);
    EXPECT_EQ(towed->presence, PRESENCE_IN_WORLD);
    EXPECT_EQ(t1->tactical, TACTICAL_HALT);   // flag 1: halt
    EXPECT_EQ(t1->tow_destination, nullptr);
    EXPECT_EQ(t1->order_param, 0);
    dynamic* t2 = tug_with(2, 1, dest, towed);
    dynamic_on_reach(t2, dest);
    EXPECT_EQ(t2->tractor_target, towed);
    EXPECT_EQ(towed->tractor_holder, t2);
    // Handed over, a prize the player may deliver scores its capture (a
    // carrier of caste 0 for a player of caste 7: 2,000 and 75,000 credits).
    PlayerAssets* saved_papi = papi;
    papi = new PlayerAssets;
    dynamic controlled;
    controlled.caste = 7;
    player_object = &controlled;
    dynamic* t0 = tug_with(0, 1, dest, towed);
    dynamic_on_reach(t0, dest);
    EXPECT_EQ(t0->tractor_target, nullptr);
    EXPECT_EQ(towed->presence, PRESENCE_OUTSIDE);   // docked with the destination
    EXPECT_EQ(papi->score, 2000);
    EXPECT_EQ(papi->money, 75000u);
    delete papi;
    papi = saved_papi;
    player_object = nullptr;

    // The order flags: 2 docks, 3 guards the destination, 4 asks and halts,
    // any other goes home.
    dynamic* t = tug_with(1, 2, dest, towed);
    t->dock_time = -1;
    dynamic_on_reach(t, dest);
    EXPECT_EQ(t->presence, PRESENCE_OUTSIDE);
    t = tug_with(1, 3, dest, towed);
    dynamic_on_reach(t, dest);
    EXPECT_EQ(t->target, dest);
    EXPECT_EQ(t->escorted, dest);
    EXPECT_EQ(t->wing_leader, dest);
    t = tug_with(1, 4, dest, towed);
    dynamic_on_reach(t, dest);
    EXPECT_EQ(t->tactical, TACTICAL_HALT);
    dynamic* base = make(space, STATION, {-900, 0, 0});
    t = tug_with(1, 0, dest, towed);
    t->owner = base;
    dynamic_on_reach(t, dest);
    EXPECT_EQ(t->order, ORDER_DOCK);
    EXPECT_EQ(t->target, base);
}

TEST_F(Arrival, AShuttleTowingAStrangerHomeStopsAtTheCommandCraft)
{
    const craft_slot saved[2] = {craft_slots[SLOT_COMMAND_CRAFT], craft_slots[SLOT_FIRST_SHUTTLE]};
    craft_slot* ship = &craft_slots[SLOT_COMMAND_CRAFT];
    craft_slot* shuttle = &craft_slots[SLOT_FIRST_SHUTTLE];
    for (craft_slot* s : {ship, shuttle}) {
        s->flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
        s->def = &object_def_table[FIGHTER];
        s->def_index = FIGHTER;
        s->region_ptr = &space;
        s->presence = PRESENCE_IN_WORLD;
        s->crew_index = -1;
    }
    ship->slot_index = SLOT_COMMAND_CRAFT;
    shuttle->slot_index = SLOT_FIRST_SHUTTLE;
    dynamic* hulk = make(space, CARRIER, {30, 0, 0});
    shuttle->order = ORDER_TOW;
    shuttle->tow_destination = ship;
    shuttle->tractor_target = hulk;
    hulk->tractor_holder = shuttle;
    shuttle->order_param = 0;
    dynamic_on_reach(shuttle, ship);
    EXPECT_EQ(shuttle->tow_destination, ship);   // the call stopped
    EXPECT_EQ(shuttle->tractor_target, hulk);
    EXPECT_EQ(hulk->presence, PRESENCE_IN_WORLD);
    EXPECT_EQ(shuttle->order, ORDER_ESCORT);
    hulk->tractor_holder = nullptr;
    craft_slots[SLOT_COMMAND_CRAFT] = saved[0];
    craft_slots[SLOT_FIRST_SHUTTLE] = saved[1];
}

}  // namespace
