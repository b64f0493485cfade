// Orders that pick where an object goes: return to base by kind and place,
// the hunting orders' target filter, the first order by caste, leaving for a
// region by route; the site walk of mine layers and sweepers; capture.

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "player_assets/papi.h"
#include "tests/vxflight/dynamics/launch_fixture.h"
#include "tests/vxflight/world/route_graph.h"
#include "tests/vxflight/world/slot_keeper.h"
#include "vxflight/dynamics/capture.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/mines.h"
#include "vxflight/dynamics/probes.h"
#include "vxflight/people/people.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/world/waypoint.h"

namespace {

using namespace launch_world;

// Gives objects in a small space and surface their orders, calls single steps of the mine and
// sweep logic, captures a station, and reads back the order, target and link fields. No time
// passes between calls, so a test writes the range to a target itself to say whether a craft has
// arrived. Regions point into the fixture's own site list and craft slots are borrowed from the
// global table, so both are undone after each test, before the world is torn down.
class NavSites : public World {
protected:
    // Backing store for the raw sites pointer of a region. A second bind_sites call overwrites it,
    // so only one region can be bound at a time.
    std::vector<region_site> sites;
    SlotKeeper kept_slots;

    // The region's sites of these types, each with a station standing for it
    // (a station's reference id is its script id, 500 + its place).
    std::vector<dynamic*> bind_sites(region& r, std::vector<int> types)
    {
        std::vector<dynamic*> objects;
        sites.assign(types.size(), region_site{});
        for (size_t i = 0; i < types.size(); ++i) {
            // The stations stand at 10000, 20000, 30000 and so on along x, in the order of the
            // types given.
            dynamic* o = make(r, STATION, {10000.0 * double(i + 1), 0, 0});
            o->script_id = static_cast<uint16_t>(500 + i);
            sites[i].type = static_cast<int16_t>(types[i]);
            sites[i].id = static_cast<int16_t>(i);
            sites[i].object = o;
            objects.push_back(o);
        }
        // The pointer stays valid because the list got its full size above and is not resized
        // afterwards.
        r.sites = sites.data();
        r.site_count = static_cast<int16_t>(sites.size());
        return objects;
    }
    // A craft slot reset for a test; it goes back as it was.
    craft_slot* take_slot(int index) { return kept_slots.take(index); }
    // The regions let go of the site list first, since it belongs to this fixture and not to the
    // world. The slots go back while the world still stands.
    void TearDown() override
    {
        space.sites = surface.sites = nullptr;
        space.site_count = surface.site_count = 0;
        kept_slots.give_back();
        World::TearDown();
    }
    // Counts only objects that are in the world, so one that is still linked but marked removed
    // does not count. The flag test must precede the cast, as the list holds plain headers.
    int count_kind(region& r, int kind)
    {
        int n = 0;
        for (object_header* h = r.objects; h; h = h->next)
            if ((h->flags & OBJFLAG_DYNAMIC) && static_cast<dynamic*>(h)->def->kind == kind &&
                static_cast<dynamic*>(h)->presence == PRESENCE_IN_WORLD)
                ++n;
        return n;
    }
    // The low word read as a signed number, so 0xFFFF comes out as -1, the value for any kind.
    static int16_t param(const dynamic* d) { return static_cast<int16_t>(d->order_param & 0xFFFF); }
};

// --- return to base ------------------------------------------------------------------

TEST_F(NavSites, AFighterSentHomeMakesForItsCarrier)
{
    dynamic* carrier = make(space, CARRIER, {5000, 0, 0});
    dynamic* f = make(space, FIGHTER);
    f->owner = carrier;
    f->wing_leader = carrier;
    f->order = ORDER_SAD;
    dynamic_rtb(f);
    EXPECT_EQ(f->order, ORDER_DOCK);
    EXPECT_EQ(f->target, carrier);
    EXPECT_EQ(f->order_object, carrier);
    EXPECT_EQ(f->home_station, carrier);
    EXPECT_EQ(f->wing_leader, nullptr);
    EXPECT_EQ(f->tactical, TACTICAL_COLLIDE);
}

TEST_F(NavSites, AnOwnerInSpaceIsReachedFromASurfaceOnlyByCraftThatFlyThere)
{
    dynamic* carrier = make(space, CARRIER);
    // The pass without the flag must come first: the flag is set on the definition that both
    // fighters share and stays set for the second.
    for (const bool flies : {false, true}) {
        if (flies) objdef_at(FIGHTER)->flags |= OBJDEF_FREE_FLYING;
        dynamic* f = make(surface, FIGHTER, {0, 0, 300});
        f->owner = carrier;
        f->order = ORDER_SAD;
        // Kept so that the refused case can show that the tactical state was left alone as well.
        const uint8_t tactical = f->tactical;
        dynamic_rtb(f);
        EXPECT_EQ(f->order, flies ? ORDER_DOCK : ORDER_SAD) << flies;
        EXPECT_EQ(f->tactical, flies ? uint8_t(TACTICAL_LEAVE_PLANET) : tactical) << flies;
        if (flies) {
            // The comparison allows only a few units in the last place, so the fraction of the
            // height counts too.
            EXPECT_DOUBLE_EQ(f->home_point.z, 152400.0019);
        }
    }
}

TEST_F(NavSites, ACrewPersonFarFromItsCraftIsMarkedForBeamUp)
{
    dynamic* carrier = make(space, CARRIER);
    dynamic* marine = make(surface, MARINE);
    // The crew index makes this marine one of the crew, and its owner is in another region. It is
    // therefore halted and flagged instead of getting a docking order.
    marine->crew_index = 3;
    marine->owner = carrier;
    marine->order = ORDER_SAD;
    dynamic_rtb(marine);
    EXPECT_NE(marine->flags & OBJFLAG_NAV_HALTED, 0u);
    EXPECT_EQ(marine->order, ORDER_HOLD);
    EXPECT_EQ(marine->tactical, TACTICAL_HALT);
}

TEST_F(NavSites, OnASurfaceTheBaseComesFromTheKindsList)
{
    // Kind 22 tries bases of kind 11 first: the nearest one that is not
    // hostile becomes the owner.
    objdef_at(STATION)->kind = 11;
    // The three bases stand at 9000, 1000 and 4000. The closest is hostile and is passed over, so
    // the one at 4000 wins against the one at 9000.
    dynamic* far = make(surface, STATION, {9000, 0, 0});
    dynamic* hostile = make(surface, STATION, {1000, 0, 0});
    dynamic* near = make(surface, STATION, {4000, 0, 0});
    dynamic* f = make(surface, FIGHTER);
    // The link is made hostile between this base and the fighter alone; the other two bases have
    // none.
    alliance_link(hostile, f, true);
    dynamic_rtb(f);
    EXPECT_EQ(f->owner, near);
    EXPECT_EQ(f->target, near);
    EXPECT_EQ(f->order, ORDER_DOCK);
    (void)far;
}

TEST_F(NavSites, WithoutABaseOnASurfaceAVehicleVanishesAndAPersonDies)
{
    objdef_at(POD)->kind = 18;
    dynamic* vehicle = make(surface, POD);
    dynamic_rtb(vehicle);
    // The vehicle is taken out of the world at once, without a docking order or a target.
    EXPECT_EQ(vehicle->presence, PRESENCE_REMOVED);

    dynamic* marine = make(surface, MARINE);
    dynamic_rtb(marine);
    // The recorded reason shows that the person went through the kill path, unlike the vehicle
    // above.
    EXPECT_STREQ(dynamic_last_kill_reason, "Lack of medkits");
}

TEST_F(NavSites, ADockedOrUnmannedPlayerCraftDoesNotReturn)
{
    craft_slot* s = take_slot(SLOT_FIRST_FIGHTER);
    dynamic_init(s, &space, FIGHTER, nullptr, 0);
    s->slot_index = SLOT_FIRST_FIGHTER;
    s->order = ORDER_SAD;
    // While the craft is aboard the call changes nothing, so the hunting order set above survives.
    s->launch_state = LAUNCH_ABOARD;
    dynamic_rtb(s);
    EXPECT_EQ(s->order, ORDER_SAD);
    // In flight without an owner it halts.
    s->launch_state = LAUNCH_IN_WORLD;
    dynamic_rtb(s);
    EXPECT_EQ(s->order, ORDER_HOLD);
    // With one it docks there and the carrier becomes its dock target.
    dynamic* carrier = make(space, CARRIER);
    s->owner = carrier;
    dynamic_rtb(s);
    EXPECT_EQ(s->order, ORDER_DOCK);
    // The player's own selection follows the order, besides the order's target.
    EXPECT_EQ(s->selected_target, carrier);
    // The slot was set up with dynamic_init and not by make, so the test frees it itself before
    // the fixture puts the old contents back.
    dynamic_free(s, 0);
}

TEST_F(NavSites, ADeployedGroundVehicleIsOnThePlayersSide)
{
    objdef_at(POD)->kind = 18;
    dynamic* rover = make(surface, POD);
    EXPECT_EQ(dynamic_player_vehicle_name(rover), nullptr);
    EXPECT_FALSE(dynamic_is_player_side(rover));
    // Being listed among the command craft's deployed vehicles is what makes the difference: the
    // rover itself is not changed between the two checks.
    craft_slots[SLOT_COMMAND_CRAFT].deployed[5] = rover;
    EXPECT_NE(dynamic_player_vehicle_name(rover), nullptr);
    EXPECT_TRUE(dynamic_is_player_side(rover));
    // The slot table is global and outlives the rover, so the entry must not be left pointing at
    // it.
    craft_slots[SLOT_COMMAND_CRAFT].deployed[5] = nullptr;
}

// --- target filter and first orders ------------------------------------------------

TEST_F(NavSites, TheHuntingOrdersFilterTheirTargets)
{
    dynamic* hunter = make(space, FIGHTER);
    dynamic* cargo = make(space, CARGO1, {1000, 0, 0});      // kind 4
    dynamic* probe = make(space, PROBE, {2000000, 0, 0});    // kind 12, far away
    dynamic* fighter = make(space, FIGHTER, {3000, 0, 0});   // kind 22
    objdef_at(MINE_LEECH)->kind = 10;
    dynamic* mine = make(space, MINE_LEECH, {500, 0, 0});    // kind 10
    // A parameter of -1 stands for any kind. With 22, seek and destroy takes the fighter of kind
    // 22 and refuses the cargo of kind 4. SEAD takes the mine of kind 10 under -1 but not under
    // 11. Docking does not filter at all: it accepts the probe of kind 12 although the parameter
    // is 5.
    const struct {
        uint8_t order;
        int param;
        dynamic* candidate;
        bool fits;
    } cases[] = {
        {ORDER_SAD, -1, cargo, true},        {ORDER_SAD, -1, probe, true},
        {ORDER_SAD, 22, fighter, true},      {ORDER_SAD, 22, cargo, false},
        {ORDER_SAD, 0, fighter, false},      {ORDER_SEAD, -1, fighter, false},
        {ORDER_SEAD, -1, mine, true},        {ORDER_SEAD, 11, mine, false},
        {ORDER_CAP, -1, fighter, false},     {ORDER_CAP, 22, fighter, true},
        {ORDER_CAP, 22, cargo, false},       {ORDER_PATROL, -1, fighter, true},
        {ORDER_SWEEP, 4, probe, false},      {ORDER_DOCK, 5, probe, true},
    };
    for (const auto& c : cases) {
        // The filter reads both the order and its parameter from the hunter, so each case sets the
        // two before asking.
        hunter->order = c.order;
        dynamic_set_order_param16(hunter, c.param);
        EXPECT_EQ(dynamic_target_fits_order(hunter, c.candidate), c.fits)
            << int(c.order) << " " << c.param << " " << c.candidate->def->kind;
    }
    // CAP with any kind: only craft that fly on planets take air targets.
    hunter->order = ORDER_CAP;
    // The table above refused this same fighter for the same order and parameter. The flag goes on
    // the definition that hunter and fighter share, so this check has to come after the table.
    dynamic_set_order_param16(hunter, -1);
    objdef_at(FIGHTER)->flags |= OBJDEF_FREE_FLYING;
    EXPECT_TRUE(dynamic_target_fits_order(hunter, fighter));
    // A patrol on a surface reaches 240,000.
    dynamic* walker = make(surface, FIGHTER);
    // The two candidates stand 1,000 short of the limit and 1,000 beyond it.
    dynamic* near = make(surface, FIGHTER, {239000, 0, 0});
    dynamic* beyond = make(surface, FIGHTER, {241000, 0, 0});
    walker->order = ORDER_PATROL;
    EXPECT_TRUE(dynamic_target_fits_order(walker, near));
    EXPECT_FALSE(dynamic_target_fits_order(walker, beyond));
}

TEST_F(NavSites, TheFirstOrderFollowsTheCaste)
{
    dynamic* carrier = make(space, CARRIER, {5000, 0, 0});
    // The castes are picked at the edges of the bands: 12 still docks and 13 sweeps, 15 sweeps and
    // 16 patrols, 18 patrols and 19 gets nothing. A caste without a first order keeps the order at
    // hold and the call returns false.
    const struct {
        int caste;
        bool given;
        uint8_t order;
        int param;
    } cases[] = {
        {3, true, ORDER_DOCK, -1}, {12, true, ORDER_DOCK, -1}, {13, true, ORDER_SWEEP, 4},
        {15, true, ORDER_SWEEP, 4}, {16, true, ORDER_PATROL, -1}, {18, true, ORDER_PATROL, -1},
        {0, false, ORDER_HOLD, -1}, {19, false, ORDER_HOLD, -1},
    };
    for (const auto& c : cases) {
        dynamic* f = make(space, FIGHTER);
        f->owner = carrier;
        f->caste = static_cast<uint8_t>(c.caste);
        EXPECT_EQ(dynamic_pick_initial_order(f), c.given) << c.caste;
        EXPECT_EQ(f->order, c.order) << c.caste;
        if (c.order == ORDER_SWEEP) {
            EXPECT_EQ(param(f), c.param);
            // A sweep given as a first order gets half the interval that the sweeper test further
            // down expects, 7500 against 15000.
            EXPECT_EQ(f->sweep_interval, 7500);
        }
    }
}

TEST(NavLeave, LeavingNeedsARouteOfGates)
{
    RouteGraph g(3);
    // Only R0 and R1 are joined, so R2 exists in the table but cannot be reached.
    g.join(0, 1);
    g.install();
    dynamic obj;
    obj.flags = OBJFLAG_HEADER | OBJFLAG_DYNAMIC;
    obj.region_ptr = g.at(0);
    obj.order = ORDER_PATROL;
    obj.order_region = -1;
    dynamic_order_leave(&obj, 2);   // no gate leads to R2
    EXPECT_EQ(obj.order, ORDER_PATROL);
    EXPECT_EQ(obj.order_region, -1);
    dynamic_order_leave(&obj, 1);
    EXPECT_EQ(obj.order, ORDER_LEAVE);
    EXPECT_EQ(obj.order_region, 1);
    // Looking up a route takes a reference on the cached entry. The order keeps only the region's
    // index, so the count must be back at zero; an empty cache counts as zero too.
    EXPECT_EQ(route_cache ? route_cache->refs : 0, 0);   // the found route was given back
    obj.region_ptr = nullptr;
}

// --- the player's craft: sites and waypoint routes ----------------------------------

class NavPlayer : public NavSites {
protected:
    // Borrowed from the global slot table, reset for each test and given back by the base fixture.
    craft_slot* s = nullptr;
    // The slot's target list points at this single entry, so a test can see which object was
    // designated.
    target_entry entry;

    // The world must exist before the slot is initialised in its space. The waypoint table is
    // global, so it is cleared here and again at the end.
    void SetUp() override
    {
        NavSites::SetUp();
        s = take_slot(SLOT_FIRST_FIGHTER);
        dynamic_init(s, &space, FIGHTER, nullptr, 0);
        s->slot_index = SLOT_FIRST_FIGHTER;
        s->launch_state = LAUNCH_IN_WORLD;
        s->target_entries = &entry;
        waypoint_init_all();
    }
    // The target list is detached before the slot is freed, because the entry belongs to the
    // fixture. The waypoint table and the surface's entrance may still point at a test's objects,
    // so they are cleared before the base takes the world down.
    void TearDown() override
    {
        dynamic_clear_paths(s);
        s->target_entries = nullptr;
        dynamic_free(s, 0);
        waypoint_init_all();
        surface.parent = nullptr;
        surface.entrance = nullptr;
        NavSites::TearDown();
    }
};

TEST_F(NavPlayer, GoingToAGateDesignatesItAndHandsTheCraftToItsAutopilot)
{
    bind_sites(space, {4, 9});
    region* sirius = &surface;
    // A local array is enough, since the fixture unhooks the sites from the region when the test
    // ends.
    region* links[1] = {sirius};
    sites[0].links = links;
    sites[0].link_count = 1;
    dynamic* gate = static_cast<dynamic*>(sites[0].object);
    // An object is matched to its site by number: the region's first site id plus the site's
    // place, here plus 0.
    gate->def_index = static_cast<uint16_t>(space.first_site_id);   // stands for site 0
    const vec3d p{1, 2, 3};
    // Gives the craft a patrol path, so that the null check below shows the path was dropped.
    dynamic_add_waypoint(s, &p, 5, 1);
    s->order = ORDER_NONE;
    s->home_station = gate;
    dynamic_goto_site(s, gate);
    // The region comes from the gate's first link, not from the region the gate stands in.
    EXPECT_EQ(s->order_region, sirius->index);
    EXPECT_EQ(s->order, ORDER_SAD);
    EXPECT_EQ(s->tactical, TACTICAL_COLLIDE);
    EXPECT_EQ(s->home_station, nullptr);
    EXPECT_EQ(s->patrol_path, nullptr);
    EXPECT_EQ(entry.object, gate);
    EXPECT_EQ(s->autopilot & (SLOT_AUTOPILOT_ON | SLOT_AI_CONTROL), SLOT_AUTOPILOT_ON | SLOT_AI_CONTROL);
    // A site without links, or of another type: nothing.
    s->order_region = -1;
    s->autopilot = 0;
    // Only the count decides: the links pointer is still set, yet the site leads nowhere.
    sites[0].link_count = 0;
    dynamic_goto_site(s, gate);
    EXPECT_EQ(s->order_region, -1);
    EXPECT_EQ(s->autopilot, 0);
    // Attacking hands the craft to its AI alone.
    dynamic* enemy = make(space, FIGHTER, {500, 0, 0});
    dynamic_attack(s, enemy);
    EXPECT_EQ(s->target, enemy);
    // The field was zeroed above, so the exact match shows that the autopilot bit stays off when
    // attacking, unlike when going to a gate.
    EXPECT_EQ(s->autopilot, SLOT_AI_CONTROL);
}

TEST_F(NavPlayer, AWaypointPathEntryHoldsItsPointKindAndFlags)
{
    const vec3d a{1, 2, 3}, b{4, 5, 6};
    dynamic_add_waypoint(s, &a, 7, 1);
    dynamic_add_waypoint(s, &b, -1, 2);
    ASSERT_EQ(s->patrol_count, 2);
    const vec3d q = path_point_position(s->patrol_path, 1);
    EXPECT_EQ(q.x, 4.0);
    EXPECT_EQ(q.z, 6.0);
    const auto* e = static_cast<const uint8_t*>(s->patrol_path);
    int32_t kind = 0;
    // The second entry begins one PATH_POINT_SIZE in. The kind is a signed 32-bit number, so -1
    // comes back unchanged.
    std::memcpy(&kind, e + PATH_POINT_SIZE + 24, sizeof kind);
    EXPECT_EQ(kind, -1);
    EXPECT_EQ(e[28], 1);
    EXPECT_EQ(e[PATH_POINT_SIZE + 28], 2);
}

TEST_F(NavPlayer, FollowingTheRouteHeadsForTheNextWaypointAndItsRegion)
{
    // A craft's waypoints are found under its own slot number.
    waypoint_set& w = waypoint_table[SLOT_FIRST_FIGHTER];
    dynamic* here = make(space, STATION, {1000, 0, 0});
    dynamic* there = make(surface, STATION, {0, 0, 0});
    w.kind[0] = WAYPOINT_OBJECT;
    w.targets[0] = here;
    w.kind[1] = WAYPOINT_OBJECT;
    w.targets[1] = there;
    // Waypoint 0 is the one being executed, so following the route moves on to waypoint 1, the
    // station on the surface.
    w.executing = 0;
    s->escorted = here;
    dynamic_follow_route(s);
    EXPECT_EQ(s->tactical, TACTICAL_WAYFOLLOW);
    EXPECT_EQ(s->target, there);
    EXPECT_EQ(s->escorted, nullptr);
    EXPECT_EQ(s->nav_route, &surface);
    EXPECT_EQ(s->order_region, surface.index);   // a surface elsewhere: travel there
    // The surface of the craft's own system: into the atmosphere, toward the
    // planet's site object.
    region_site entrance;
    dynamic* planet = make(space, STATION, {0, 9000, 0});
    entrance.object = planet;
    // With this parent the surface belongs to the system the craft is in. The same call now orders
    // an entry into the atmosphere instead of a journey to another region, which is why
    // order_region ends at -1.
    surface.parent = &space;
    surface.entrance = &entrance;
    dynamic_follow_route(s);
    EXPECT_EQ(s->order, ORDER_ENTER_ATMOSPHERE);
    EXPECT_EQ(s->target, planet);
    EXPECT_EQ(s->order_region, -1);
    // A stolen craft does not follow the player's route.
    s->launch_state = LAUNCH_STOLEN_FLYING;
    // The earlier calls left the craft following waypoints. Setting it to halt first makes a
    // refusal visible, as the value must stay.
    s->tactical = TACTICAL_HALT;
    dynamic_follow_route(s);
    EXPECT_EQ(s->tactical, TACTICAL_HALT);
}

// --- site walks, mines and sweeps --------------------------------------------------

TEST_F(NavSites, ALayerWalksItsSitesLaysAMineAtEachAndReturnsToBase)
{
    std::vector<dynamic*> at = bind_sites(space, {4, 7, 8});   // type 7 is not walked
    dynamic* carrier = make(space, CARRIER, {-5000, 0, 0});
    dynamic* layer = make(space, FIGHTER);
    layer->owner = carrier;
    layer->order = ORDER_LAY;
    layer->order_region = -1;
    layer->tactical = TACTICAL_HALT;
    std::vector<dynamic*> visited;
    // Two of the three sites can be walked, so two legs use up the path.
    for (int leg = 0; leg < 2; ++leg) {
        // A range this large keeps the layer from counting as arrived. Nothing else updates it
        // here, so the test sets it before each approach and each arrival.
        layer->target_range = 1.0e9f;
        dynamic_mine_step(layer);   // heads for the next site
        ASSERT_EQ(layer->tactical, TACTICAL_COLLIDE);
        visited.push_back(layer->target);
        EXPECT_EQ(layer->order_object, layer->target);
        dynamic_mine_step(layer);   // still far away
        EXPECT_EQ(layer->tactical, TACTICAL_COLLIDE);
        layer->target_range = 10.0f;
        // Counted just before the arrival, so each leg must add exactly one mine.
        const int before = count_kind(space, OBJKIND_MINE);
        dynamic_mine_step(layer);   // arrives and lays
        EXPECT_EQ(layer->tactical, TACTICAL_HALT);
        EXPECT_EQ(layer->target, nullptr);
        // The signal is the script id of the station just visited: 500 for the first site or 502
        // for the third.
        EXPECT_EQ(layer->last_waypoint_signal, visited.back()->script_id);
        EXPECT_EQ(count_kind(space, OBJKIND_MINE), before + 1);
    }
    EXPECT_EQ(layer->site_path_count, 2);
    EXPECT_NE(visited[0], visited[1]);
    // The order of the visits is left open. Together with the check that the two differ, this
    // proves that both walkable sites were reached once each.
    for (dynamic* v : visited) EXPECT_TRUE(v == at[0] || v == at[2]);
    dynamic_mine_step(layer);   // the path is used up: home
    EXPECT_EQ(layer->order, ORDER_DOCK);
    EXPECT_EQ(layer->target, carrier);

    for (object_header* h = space.objects; h; h = h->next) {
        dynamic* m = static_cast<dynamic*>(h);
        if (m->def->kind != OBJKIND_MINE) continue;
        EXPECT_EQ(m->order, ORDER_HOLD);
        // The lifetime varies, so a range is checked. It is a multiple of 60, from 5000 * 60 =
        // 300000 to 29999 * 60 = 1799940.
        EXPECT_GE(m->life_ms, 300000);
        EXPECT_LE(m->life_ms, 1799940);
        EXPECT_EQ(m->life_ms % 60, 0);
    }
}

TEST_F(NavSites, SitesWithoutObjectsAreSkippedAndAScriptedLayerStays)
{
    bind_sites(space, {5});
    sites[0].object = nullptr;   // not loaded yet
    dynamic* layer = make(space, FIGHTER);
    layer->order = ORDER_LAY;
    layer->order_region = -1;
    layer->script_id = 9;
    dynamic_mine_step(layer);
    // The site still takes its place in the path although it has no object to head for.
    EXPECT_EQ(layer->site_path_count, 1);
    EXPECT_EQ(layer->target, nullptr);
    EXPECT_EQ(layer->order, ORDER_LAY);   // scripted: no return to base
    EXPECT_EQ(layer->site_path_index, 0);
}

TEST_F(NavSites, TheMineLayingListSendsTheLayerOnToItsNextRegion)
{
    // Four regions, so that the indices 2 and 3 in the list below name real entries.
    RouteGraph g(4);
    g.install();
    // Without sites there is nothing to walk, so the first step already turns to the list of
    // regions.
    bind_sites(space, {});
    dynamic* layer = make(space, FIGHTER);
    layer->order = ORDER_LAY;
    layer->order_region = -1;
    auto* list = static_cast<int16_t*>(std::malloc(2 * sizeof(int16_t)));
    list[0] = 2;
    list[1] = 3;
    layer->mine_list = list;
    layer->mine_count = 2;
    layer->mine_index = 0;
    dynamic_mine_step(layer);
    // The index moves on before the region is read: from 0 to 1, which gives list[1] = 3.
    EXPECT_EQ(layer->mine_index, 1);
    EXPECT_EQ(layer->order_region, 3);
    // Clears the region order, as if the layer had arrived, so that the next step picks again.
    layer->order_region = -1;
    dynamic_mine_step(layer);
    // Past the last entry the index wraps from 1 to 0, so the regions repeat in a circle.
    EXPECT_EQ(layer->mine_index, 0);
    EXPECT_EQ(layer->order_region, 2);
}

TEST_F(NavSites, ACommandCraftWithEmptyLaunchSlotsLaysNothingButSignals)
{
    std::vector<dynamic*> at = bind_sites(space, {4});
    craft_slot* cc = take_slot(SLOT_COMMAND_CRAFT);
    dynamic_init(cc, &space, FIGHTER, nullptr, 0);
    cc->slot_index = SLOT_COMMAND_CRAFT;
    cc->order = ORDER_LAY;
    cc->order_region = -1;
    cc->tactical = TACTICAL_HALT;
    // The pointer is handed to the keeper before it is cleared, so that the old value can be put
    // back after the test.
    world_kept_.keep(papi);
    papi = nullptr;   // no launch slot holds an item
    dynamic_mine_step(cc);
    ASSERT_EQ(cc->target, at[0]);
    cc->target_range = 0.0f;
    dynamic_mine_step(cc);
    // The signal for reaching the site is given even though no mine was laid there.
    EXPECT_EQ(cc->last_waypoint_signal, at[0]->script_id);
    EXPECT_EQ(count_kind(space, OBJKIND_MINE), 0);
    dynamic_free(cc, 0);
}

TEST_F(NavSites, ASweeperRamsCargoAndPursuesMinesAsAnEnemy)
{
    for (const int kind : {4, 10}) {
        // Clears out the objects of the pass before, which would otherwise compete as targets.
        reset_space();
        dynamic* sweeper = make(space, FIGHTER);
        dynamic* far = make(space, kind == 4 ? CARGO2 : MINE_CRAB, {9000, 0, 0});
        dynamic* near = make(space, kind == 4 ? CARGO1 : MINE_LEECH, {3000, 0, 0});
        // This one is by far the closest, at 100, but another object's tractor holds it. The
        // sweeper must skip it and take the free one at 3000.
        dynamic* held = make(space, kind == 4 ? CARGO1 : MINE_LEECH, {100, 0, 0});
        held->tractor_holder = far;
        dynamic_order_sweep(sweeper, -1, kind);
        dynamic_mine_step(sweeper);
        EXPECT_EQ(sweeper->target, near) << kind;
        EXPECT_EQ(sweeper->order_object, near) << kind;
        EXPECT_EQ(sweeper->tactical, kind == 4 ? TACTICAL_COLLIDE : TACTICAL_PURSUE) << kind;
        // Only the mine gets an alliance entry with the sweeper; cargo is rammed without one.
        EXPECT_EQ(alliance_find(sweeper, near) != nullptr, kind != 4) << kind;
        EXPECT_EQ(sweeper->sweep_interval, 15000) << kind;
        held->tractor_holder = nullptr;
    }
}

// --- capture -----------------------------------------------------------------------

// While it lives, races alone decide who is hostile: every pair of races is
// neutral but the enemies given, every pair of castes leaves it to the races.
class RacesDecide {
public:
    // Both tables are saved before they are overwritten. Their entries are single bytes, so memset
    // can fill them with one value.
    explicit RacesDecide(std::initializer_list<std::pair<int, int>> enemies)
    {
        std::memcpy(races_, race_relation_table, sizeof races_);
        std::memcpy(castes_, caste_relation_table, sizeof castes_);
        std::memset(race_relation_table, 100, sizeof race_relation_table);
        std::memset(caste_relation_table, 1, sizeof caste_relation_table);
        // Written in both directions, because the table is read as [from][to] and either side may
        // ask.
        for (auto [a, b] : enemies) race_relation_table[a][b] = race_relation_table[b][a] = 0;
    }
    // Runs on each way out of the test, also when an ASSERT returns early, so the global tables do
    // not stay changed for later tests.
    ~RacesDecide()
    {
        std::memcpy(race_relation_table, races_, sizeof races_);
        std::memcpy(caste_relation_table, castes_, sizeof castes_);
    }
    // A copy would write the saved tables back a second time when it dies.
    RacesDecide(const RacesDecide&) = delete;
    RacesDecide& operator=(const RacesDecide&) = delete;

private:
    uint8_t races_[RACE_COUNT][RACE_COUNT];
    uint8_t castes_[CASTE_COUNT][CASTE_COUNT];
};

TEST_F(NavSites, ACapturedCarrierCutsItsFightersLooseAndChangesSides)
{
    // Races decide: 1 and 3 are enemies, every other pair neutral.
    RacesDecide races({{1, 3}});
    dynamic* player = make(space, FIGHTER, {0, 0, 0});
    dynamic* station = make(space, CARRIER, {5000, 0, 0});
    station->race = 3;
    player->race = 1;
    player->caste = 2;
    // The test fills bays 0 and 1 below, so it must stop here if the carrier has fewer.
    ASSERT_GE(station->bay_count, 2);
    dynamic* out = make(space, FIGHTER, {6000, 0, 0});
    dynamic* escort = make(space, FIGHTER, {7000, 0, 0});
    out->owner = escort->owner = station;
    out->race = escort->race = 3;
    out->order = ORDER_SAD;
    escort->order = ORDER_ESCORT;
    station->bays[0].object = out;
    station->bays[1].object = escort;
    // A former ally of the station, hostile to the captor, that it led.
    dynamic* ally = make(space, FIGHTER, {8000, 0, 0});
    ally->race = 3;
    ally->wing_leader = station;
    ally->owner = station;
    ally->order = ORDER_ESCORT;
    // An enemy of the station that is not the captor's enemy.
    dynamic* enemy = make(space, FIGHTER, {9000, 0, 0});
    enemy->race = 1;
    alliance_link(enemy, station, true);
    enemy->order_object = station;
    enemy->target = station;
    // Fixes the clock that the bay timers are checked against: with minute 100, the expected 1900
    // lies 1800 minutes ahead.
    game_minute = 100;
    const int said = people_said_count();
    dynamic_capture(station, player);

    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(station->bays[i].state, 4) << i;
        // The bays are closed for a time after the capture, besides losing the craft they held.
        EXPECT_EQ(station->bays[i].ready_timer, 1900) << i;
        EXPECT_EQ(station->bays[i].object, nullptr) << i;
    }
    EXPECT_EQ(out->owner, nullptr);
    EXPECT_EQ(escort->owner, nullptr);
    EXPECT_EQ(escort->order, ORDER_ESCORT);   // an escort does not flee
    EXPECT_EQ(ally->wing_leader, nullptr);
    EXPECT_EQ(ally->order, ORDER_SAD);
    EXPECT_EQ(ally->owner, nullptr);
    EXPECT_EQ(enemy->order_object, nullptr);
    EXPECT_EQ(enemy->target, nullptr);
    // The hostile entry made above is removed, so the enemy does not go on fighting a station that
    // now has its own race.
    EXPECT_EQ(alliance_find(enemy, station), nullptr);
    EXPECT_EQ(station->race, 1);
    EXPECT_EQ(station->caste, 2);
    EXPECT_EQ(station->relations, nullptr);
    EXPECT_EQ(station->damage_timer, 600000);
    EXPECT_EQ(station->lowest_condition, 100);
    // The mask looks at bits 2 to 6 only, and of these just bit 6 may be set. The other bits of
    // the field are left open.
    EXPECT_EQ(station->frame_marks & 0x7C, 0x40);
    EXPECT_EQ(people_said_count(), said + 1);
    // The expected words come from the message table, so the check does not depend on the text
    // itself.
    EXPECT_NE(std::string(people_last_text()).find(msg_lookup("CAPTURED")), std::string::npos);
    EXPECT_NE(std::string(probe_report_text).find(msg_lookup("CAPTURED_BY")), std::string::npos);
    // The clock is global, so it is set back for the tests that follow.
    game_minute = 0;
}

TEST_F(NavSites, WhatOthersKeepOfACapturedObjectFollowsTheirStanceToItAndToTheCaptor)
{
    // The captured station is of race 3, the captor of race 1; an onlooker's
    // race gives its stance to each: race 1 hostile to the station only, race
    // 3 to the captor only, race 2 to both, race 4 to neither.
    RacesDecide races({{1, 3}, {2, 1}, {2, 3}});
    dynamic* captor = make(space, FIGHTER, {0, 0, 0});
    captor->race = 1;
    dynamic* station = make(space, FIGHTER, {5000, 0, 0});
    station->race = 3;
    struct Case {
        int race;
        bool forgets_order;   // an enemy of the station that the captor is not
        bool drops_links;     // a friend of the station hostile to the captor
    };
    const Case cases[] = {{1, true, false}, {3, false, true}, {2, false, false}, {4, false, false}};
    // Kept in the same order as the cases, so that index i names the same onlooker in both.
    std::vector<dynamic*> onlookers;
    for (const Case& c : cases) {
        dynamic* o = make(space, FIGHTER, {6000.0 + 1000.0 * double(onlookers.size()), 0, 0});
        o->race = uint8_t(c.race);
        // Each link starts at the station, so any that is dropped shows up as null.
        o->order_object = o->owner = o->escorted = o->home_station = o->tower = station;
        o->wing_leader = station;
        o->order = ORDER_ESCORT;
        onlookers.push_back(o);
    }
    // Stances must be judged by the station's old race. Capture gives it the captor's race 1,
    // after which an onlooker's stance to the two would look the same.
    dynamic_capture(station, captor);
    for (size_t i = 0; i < onlookers.size(); ++i) {
        const dynamic* o = onlookers[i];
        const Case& c = cases[i];
        const dynamic* kept = c.drops_links ? nullptr : station;
        // Race 1 loses only its order object and race 3 only the other links and the escort order.
        // Races 2 and 4 stand the same way to both sides, so they keep everything.
        EXPECT_EQ(o->order_object, c.forgets_order ? nullptr : station) << "race " << c.race;
        for (const dynamic* link : {o->owner, o->escorted, o->home_station, o->tower, o->wing_leader})
            EXPECT_EQ(link, kept) << "race " << c.race;
        EXPECT_EQ(o->order, c.drops_links ? ORDER_SAD : ORDER_ESCORT) << "race " << c.race;
    }
}

}  // namespace
