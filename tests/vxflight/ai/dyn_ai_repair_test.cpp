// Object tests, repair and re-arming, tugs, leaving a region, fleeing, the
// order groups and the state rules of the craft AI.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/win/crand.h"
#include "tests/vxflight/ai/dyn_ai_stand_ins.h"
#include "tests/vxflight/world/world_fixture.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/world/dynamic.h"

namespace {

class CraftServices : public WorldFixture {
protected:
    // Holds the memory that a region's sites pointer refers to. A further give_sites() call
    // refills it, so one list is in use at a time.
    std::vector<region_site> sites;
    dyn_ai_test::StandIns stand_ins;

    void SetUp() override
    {
        WorldFixture::SetUp();
        // The tug tests depend on this split: flyers can be towed and serve as wrecks, craft
        // cannot and serve as tugs.
        defs[DEF_CRAFT].flags = OBJDEF_MOVER;
        defs[DEF_FLYER].flags = OBJDEF_TOWABLE;
        // A fixed seed gives each test the same random picks on every run.
        crt_srand(7);
    }

    void TearDown() override
    {
        // The sites belong to this fixture and the surface record to a test, not to the world, so
        // both are detached before the base clears up.
        for (region* r : {&space, &surface}) {
            r->sites = nullptr;
            r->site_count = 0;
            for (object_header* h = r->objects; h; h = h->next)
                h->surface = nullptr;
        }
        WorldFixture::TearDown();
    }

    // The region's sites, each of a type and standing for an object.
    void give_sites(region& r, std::vector<std::pair<int, dynamic*>> list)
    {
        // Value-initialised entries leave the fields not set below at zero, with nothing over from
        // an earlier list.
        sites.assign(list.size(), region_site{});
        for (size_t i = 0; i < list.size(); ++i) {
            sites[i].type = static_cast<int16_t>(list[i].first);
            sites[i].object = list[i].second;
        }
        r.sites = sites.data();
        r.site_count = static_cast<int16_t>(sites.size());
    }
};

TEST_F(CraftServices, ImmobileByManoeuvreAndDefinition)
{
    // A manoeuvre that stops a craft can be excused by its own definition flag: FLOATING is
    // immobile with flags 0 and mobile with OBJDEF_FLOAT_MOBILE. BEACHED has no such excuse and
    // stays immobile with both flags set, and a disabled craft is immobile even while following.
    struct Case {
        const char* name;
        uint8_t mode;
        uint32_t flags;
        bool disabled;
        bool immobile;
    } cases[] = {
        {"following", MANOEUVRE_FOLLOW, 0, false, false},
        {"disabled", MANOEUVRE_FOLLOW, 0, true, true},
        {"first sinking stage", MANOEUVRE_SINKING, 0, false, false},
        {"second sinking stage", MANOEUVRE_SINKING_LISTED, 0, false, true},
        {"floating", MANOEUVRE_FLOATING, 0, false, true},
        {"floating, may float", MANOEUVRE_FLOATING, OBJDEF_FLOAT_MOBILE, false, false},
        {"on the seabed", MANOEUVRE_ON_SEABED, 0, false, true},
        {"on the seabed, may rest there", MANOEUVRE_ON_SEABED, OBJDEF_SEABED_MOBILE, false, false},
        {"beached", MANOEUVRE_BEACHED, OBJDEF_FLOAT_MOBILE | OBJDEF_SEABED_MOBILE, false, true},
        {"listing", MANOEUVRE_LISTING, 0, false, false},
    };
    for (const Case& c : cases) {
        defs[DEF_CRAFT].flags = c.flags;
        dynamic* d = add(space, DEF_CRAFT);
        d->manoeuvre = c.mode;
        d->dead = c.disabled ? 1 : 0;
        EXPECT_EQ(dynamic_is_immobile(d), c.immobile) << c.name;
    }
}

TEST_F(CraftServices, OneLineObjectTests)
{
    dynamic* d = add(space, DEF_FLYER);
    EXPECT_TRUE(dynamic_is_towable(d));
    // The definition still has the towable flag; the fixed orbit alone rules the object out.
    d->manoeuvre = MANOEUVRE_FIXED_ORBIT;
    EXPECT_FALSE(dynamic_is_towable(d));
    EXPECT_FALSE(dynamic_is_towable(add(space, DEF_CRAFT)));
    // Only the fully engaged state counts. The two transitions do not, and neither does
    // CLOAK_ON_LOADED despite its name.
    for (int state : {CLOAK_OFF, CLOAK_ENGAGING, CLOAK_ON, CLOAK_DISENGAGING, CLOAK_ON_LOADED}) {
        d->cloak_state = state;
        EXPECT_EQ(dynamic_is_cloaked(d), state == CLOAK_ON) << state;
    }
    EXPECT_FALSE(dynamic_has_script_id(d));
    d->script_id = 12;
    EXPECT_TRUE(dynamic_has_script_id(d));
    for (int kind : {5, 7, 8, 9, 19, 20, 21, 22, 23, 34, 37}) {
        defs[DEF_CRAFT].kind = static_cast<int16_t>(kind);
        EXPECT_TRUE(object_def_can_retreat(&defs[DEF_CRAFT])) << kind;
    }
    for (int kind : {4, 6, 18, 24, 26, 38}) {
        defs[DEF_CRAFT].kind = static_cast<int16_t>(kind);
        EXPECT_FALSE(object_def_can_retreat(&defs[DEF_CRAFT])) << kind;
    }
    // Kind 24 was refused in the loop above. With OBJDEF_FREE_FLYING it is accepted, so the flag
    // is enough without a fitting kind.
    defs[DEF_CRAFT].kind = 24;
    defs[DEF_CRAFT].flags = OBJDEF_FREE_FLYING;
    EXPECT_TRUE(object_def_can_retreat(&defs[DEF_CRAFT]));
    EXPECT_FALSE(object_def_can_retreat(nullptr));
}

TEST_F(CraftServices, OrderGroups)
{
    dynamic* d = add(space, DEF_CRAFT);
    // Each order number from 0 to 29 is put to all three groups, so an order that slips into a
    // group fails here just as one that drops out does.
    for (int order = 0; order <= 29; ++order) {
        d->order = static_cast<uint8_t>(order);
        const bool area = order == ORDER_PATROL || order == ORDER_LAY || order == ORDER_SAR || order == ORDER_SWEEP;
        // The hunting group contains the area group: a patrol must answer true to both, ORDER_CAP
        // to hunting alone.
        const bool hunting = area || order == ORDER_SAD || order == ORDER_SEAD || order == ORDER_CAP;
        // Order 0 belongs to the go-to group, and the GET orders are taken as one unbroken range
        // of constants.
        const bool go_to = order == 0 || order == ORDER_RECOVER || order == ORDER_JUMP ||
                           (order >= ORDER_GET_DRONE && order <= ORDER_GET_OC) || order == ORDER_LEAVE ||
                           order == ORDER_TOW;
        EXPECT_EQ(dynamic_on_area_order(d), area) << order;
        EXPECT_EQ(dynamic_on_hunting_order(d), hunting) << order;
        EXPECT_EQ(dynamic_on_goto_order(d), go_to) << order;
    }
}

TEST_F(CraftServices, OrdersWithoutTheirObjectFallBackToSearchAndDestroy)
{
    dynamic* other = add(space, DEF_CRAFT);
    struct Case {
        const char* name;
        uint8_t order, tactical;
        // The two links are separate: the escort that lost its leader still has an order object,
        // and falls back all the same.
        bool object, leader;
        bool changes;
    } cases[] = {
        {"strike, object gone", ORDER_STRIKE, TACTICAL_PURSUE, false, false, true},
        {"strike, object there", ORDER_STRIKE, TACTICAL_PURSUE, true, false, false},
        {"capture, object gone", ORDER_CAPTURE, TACTICAL_PURSUE, false, false, true},
        {"escort, leader gone", ORDER_ESCORT, TACTICAL_ESCORT, true, false, true},
        {"escort, leader there", ORDER_ESCORT, TACTICAL_ESCORT, false, true, false},
        {"no orders, searching", ORDER_NONE, TACTICAL_TARGET_SEARCH, false, false, true},
        {"no orders, holding", ORDER_NONE, TACTICAL_HALT, false, false, false},
        {"bailing out, searching", ORDER_BAIL_OUT, TACTICAL_TARGET_SEARCH, false, false, true},
        {"hold", ORDER_HOLD, TACTICAL_HALT, false, false, false},
    };
    for (const Case& c : cases) {
        dynamic* d = add(space, DEF_CRAFT);
        d->order = c.order;
        d->tactical = c.tactical;
        ai_order_target(d) = c.object ? other : nullptr;
        ai_leader(d) = c.leader ? other : nullptr;
        // Both halves are non-zero so that the reset is visible: the parameter goes from 3 to -1
        // and the flag byte from 5 to 0.
        d->order_param = 0x00050003;   // flag byte 5, parameter 3
        EXPECT_EQ(dynamic_order_fallback(d), c.changes) << c.name;
        EXPECT_EQ(d->order, c.changes ? static_cast<uint8_t>(ORDER_SAD) : c.order) << c.name;
        // The reset is checked for strike, capture and escort; for the two orders without an
        // object or leader just the new order is checked.
        if (c.changes && c.order != ORDER_NONE && c.order != ORDER_BAIL_OUT) {
            EXPECT_EQ(ai_order_param(d), -1) << c.name;
            EXPECT_EQ(ai_order_flag_low(d), 0) << c.name;
        }
    }
}

TEST_F(CraftServices, TheTacticalStateActedOn)
{
    dynamic* gate = add(space, DEF_STATION);
    struct Case {
        const char* name;
        uint8_t order, tactical, manoeuvre;
        bool disabled, nav;
        // The returned state can differ from the one kept in the object. A disabled craft returns
        // HALT while PURSUE stays stored; a docking craft has COLLIDE returned and stored. The
        // third value is the manoeuvre afterwards: heading for a gate turns NONE into FOLLOW.
        uint8_t acted, stored, mode;
    } cases[] = {
        {"docking flies to its station", ORDER_DOCK, TACTICAL_PURSUE, MANOEUVRE_FOLLOW, false, false,
         TACTICAL_COLLIDE, TACTICAL_COLLIDE, MANOEUVRE_FOLLOW},
        {"leaving a planet keeps climbing", ORDER_DOCK, TACTICAL_LEAVE_PLANET, MANOEUVRE_FOLLOW, false, false,
         TACTICAL_LEAVE_PLANET, TACTICAL_LEAVE_PLANET, MANOEUVRE_FOLLOW},
        {"disabled halts, stored state kept", ORDER_STRIKE, TACTICAL_PURSUE, MANOEUVRE_FOLLOW, true, false,
         TACTICAL_HALT, TACTICAL_PURSUE, MANOEUVRE_FOLLOW},
        {"heading for a gate", ORDER_SAD, TACTICAL_PURSUE, MANOEUVRE_NONE, false, true, TACTICAL_COLLIDE,
         TACTICAL_PURSUE, MANOEUVRE_FOLLOW},
        {"halted stays halted", ORDER_HOLD, TACTICAL_HALT, MANOEUVRE_NONE, false, true, TACTICAL_HALT,
         TACTICAL_HALT, MANOEUVRE_NONE},
        {"landing keeps no manoeuvre", ORDER_HOLD, TACTICAL_LAND, MANOEUVRE_NONE, false, false, TACTICAL_LAND,
         TACTICAL_LAND, MANOEUVRE_NONE},
    };
    for (const Case& c : cases) {
        dynamic* d = add(space, DEF_CRAFT);
        d->order = c.order;
        d->tactical = c.tactical;
        d->manoeuvre = c.manoeuvre;
        d->dead = c.disabled ? 1 : 0;
        d->next_nav = c.nav ? gate : nullptr;
        d->order_region = -1;
        EXPECT_EQ(dynamic_tactical_state_rules(d), c.acted) << c.name;
        EXPECT_EQ(d->tactical, c.stored) << c.name;
        EXPECT_EQ(d->manoeuvre, c.mode) << c.name;
        d->next_nav = nullptr;
    }
}

TEST_F(CraftServices, FullRepairOfAnAbandonedWreck)
{
    dynamic* d = add(space, DEF_CRAFT);
    d->shields_max = 300;
    d->hull_max = 500;
    d->hull = 20;
    // Bit 0 is the abandoned mark. The repair clears that bit alone, so 0x03 becomes 0x02.
    d->damage_flags = 0x03;   // abandoned, and bit 1 kept
    d->condition = 12;
    d->lowest_condition = 4;
    // The parts start at 0, 10, 20 and 30, so a part with nothing left is restored to 100 like the
    // others.
    for (int i = 0; i < 4; ++i)
        d->integrity[i] = static_cast<uint8_t>(10 * i);
    dynamic_repair_full(d);
    EXPECT_EQ(d->shields, 300);
    EXPECT_EQ(d->hull, 500);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(d->integrity[i], 100);
    EXPECT_FALSE(ai_derelict(d));   // no longer abandoned, so no longer capturable
    EXPECT_EQ(d->damage_flags, 0x02);
    EXPECT_EQ(d->condition, 100);
    EXPECT_EQ(d->lowest_condition, 100);
    // A null object must be accepted; returning without a crash is the whole check.
    dynamic_repair_full(nullptr);
}

TEST_F(CraftServices, ReturnedBaySlotsAreFreed)
{
    dynamic* d = add(space, DEF_CARRIER);
    bay_slot slots[4] = {};
    // Only state 4 is freed. Slot 0 goes to state 0 and its timer from 100 to 0, while slot 1
    // keeps state 3 and its 101.
    const int states[4] = {4, 3, 1, 4};
    for (int i = 0; i < 4; ++i) {
        slots[i].state = static_cast<int16_t>(states[i]);
        slots[i].ready_timer = 100 + i;
    }
    d->bays = slots;
    d->bay_count = 4;
    dynamic_reset_bay_slots(d);
    EXPECT_EQ(slots[0].state, 0);
    EXPECT_EQ(slots[0].ready_timer, 0);
    EXPECT_EQ(slots[1].state, 3);
    EXPECT_EQ(slots[1].ready_timer, 101);
    EXPECT_EQ(slots[2].state, 1);
    EXPECT_EQ(slots[3].state, 0);
    // The slots are a local array, so the object must let go of them before the test returns.
    d->bays = nullptr;
    d->bay_count = 0;
}

TEST_F(CraftServices, ATugTowsTheLastFreeWreckToAStation)
{
    dynamic* tug = add(space, DEF_CRAFT);
    dynamic* wreck1 = add(space, DEF_FLYER);
    dynamic* wreck2 = add(space, DEF_FLYER);
    dynamic* station = add(space, DEF_STATION);
    // An object counts as a wreck either by the abandoned bit or by being disabled; each of the
    // two has one of these marks.
    wreck1->damage_flags = 1;   // abandoned
    wreck2->dead = 1;           // disabled
    tug_pick_job(tug);
    EXPECT_EQ(tug->order, ORDER_TOW);
    EXPECT_EQ(tug->tractor_target, wreck2);
    EXPECT_EQ(tug->tow_destination, station);
    EXPECT_EQ(wreck2->order, ORDER_HOLD);   // stopped
    EXPECT_EQ(wreck2->tactical, TACTICAL_HALT);

    // A second tug leaves the wreck the first one has and takes the other.
    dynamic* tug2 = add(space, DEF_CRAFT);
    tug_pick_job(tug2);
    EXPECT_EQ(tug2->tractor_target, wreck1);
}

TEST_F(CraftServices, ATugWithNoStationAnywhereStopsTheWreckAndGoesHome)
{
    dynamic* base = add(space, DEF_CARRIER);
    dynamic* tug = add(space, DEF_CRAFT);
    tug->owner = base;
    dynamic* wreck = add(space, DEF_FLYER);
    wreck->damage_flags = 1;
    // A patrol order makes the stop visible, since the wreck has to end on ORDER_HOLD.
    wreck->order = ORDER_PATROL;
    tug_pick_job(tug);
    EXPECT_EQ(wreck->order, ORDER_HOLD);
    // The carrier does not pass for a station. The tug takes no wreck in tow and docks with its
    // owner, which becomes its target.
    EXPECT_EQ(tug->order, ORDER_DOCK);
    EXPECT_EQ(tug->target, base);
    EXPECT_EQ(tug->tractor_target, nullptr);
}

TEST_F(CraftServices, LeavingPicksAnEntranceOfTheRegion)
{
    dynamic* planet = add(space, DEF_STATION);
    dynamic* gate = add(space, DEF_STATION);
    give_sites(space, {{4, gate}, {2, planet}, {5, gate}});
    dynamic* d = add(space, DEF_CRAFT);
    dynamic_leave_region(d);
    // One draw is enough, though two of the three sites are no entrances.
    EXPECT_EQ(dyn_ai_test::draws, 1);
    EXPECT_EQ(d->order, ORDER_LEAVE);
    EXPECT_EQ(d->tactical, TACTICAL_COLLIDE);
    EXPECT_EQ(d->manoeuvre, MANOEUVRE_FOLLOW);
    EXPECT_EQ(d->target, planet);   // the only entrance
    EXPECT_EQ(ai_order_target(d), planet);
}

TEST_F(CraftServices, LeavingWithoutAnEntranceFleesThroughARouteLink)
{
    dynamic* gate = add(space, DEF_STATION);
    give_sites(space, {{4, gate}});
    dynamic* d = add(space, DEF_CRAFT);
    // Slot 2 is tied to the fleeing craft by its target and slot 5 by its next_nav, so either
    // could speak. The recorded text begins with the slot number, which shows that the lower one
    // did.
    craft_slots[2].launch_state = LAUNCH_IN_WORLD;
    craft_slots[2].target = d;
    craft_slots[5].launch_state = LAUNCH_IN_WORLD;
    craft_slots[5].next_nav = d;
    dynamic_leave_region(d);
    // Ten misses for an entrance, then the route link at the first try.
    EXPECT_EQ(dyn_ai_test::draws, 11);
    EXPECT_EQ(d->order, ORDER_LEAVE);
    EXPECT_EQ(d->target, gate);
    // Only the first matching pilot reports the flight.
    ASSERT_EQ(dyn_ai_test::said.size(), 1u);
    EXPECT_EQ(dyn_ai_test::said[0], "2 PILOT_TARGET_FLEE");
}

TEST_F(CraftServices, WhoMayNotLeave)
{
    // An entrance is there, so a refusal cannot come from the lack of one. The zero draws checked
    // below show that the object is turned down before any site is picked.
    give_sites(space, {{1, nullptr}});
    dynamic* station = add(space, DEF_STATION);   // kind 26 may not retreat
    dynamic_leave_region(station);
    EXPECT_EQ(station->order, ORDER_HOLD);
    dynamic* stuck = add(space, DEF_CRAFT);
    stuck->dead = 1;
    dynamic_leave_region(stuck);
    EXPECT_EQ(stuck->order, ORDER_HOLD);
    dynamic* orbiting = add(space, DEF_CRAFT);
    orbiting->manoeuvre = MANOEUVRE_FIXED_ORBIT;
    dynamic_leave_region(orbiting);
    EXPECT_EQ(orbiting->order, ORDER_HOLD);
    EXPECT_EQ(dyn_ai_test::draws, 0);

    // On a planet surface with a surface record: it holds and hunts.
    static tio_record record;
    dynamic* placed = add(surface, DEF_CRAFT);
    placed->surface = &record;
    dynamic_leave_region(placed);
    EXPECT_EQ(placed->order, ORDER_SAD);
    EXPECT_EQ(placed->tactical, TACTICAL_HALT);
}

TEST_F(CraftServices, FleeingGoesHomeWhenItHasOne)
{
    dynamic* home = add(space, DEF_CARRIER);
    give_sites(space, {{1, nullptr}});
    dynamic* d = add(space, DEF_CRAFT);
    // The owner takes precedence over the entrance: the craft docks at home and no draw is made.
    d->owner = home;
    dynamic_flee(d, 26);
    EXPECT_EQ(d->order, ORDER_DOCK);
    EXPECT_EQ(d->target, home);
    EXPECT_EQ(dyn_ai_test::draws, 0);

    // On a planet surface no site is picked: it leaves with no target.
    dynamic* p = add(surface, DEF_CRAFT);
    // Set beforehand so that the null target shows the old one being cleared.
    p->target = home;
    dynamic_flee(p, 26);
    EXPECT_EQ(p->order, ORDER_LEAVE);
    EXPECT_EQ(p->target, nullptr);
    EXPECT_EQ(dyn_ai_test::draws, 0);

    // Without the break-off flag nothing happens.
    defs[DEF_FLYER].flags = 0;
    // Kind 22 is one that may retreat, so the missing flag alone keeps this object on its order.
    defs[DEF_FLYER].kind = 22;
    dynamic* q = add(space, DEF_FLYER);
    dynamic_flee(q, 26);
    EXPECT_EQ(q->order, ORDER_HOLD);
}

TEST_F(CraftServices, ASeededWorldRepeatsDrawForDraw)
{
    std::vector<dynamic*> entrances;
    for (int i = 0; i < 3; ++i)
        entrances.push_back(add(space, DEF_STATION));
    give_sites(space, {{1, entrances[0]}, {4, nullptr}, {2, entrances[1]}, {3, entrances[2]}, {5, nullptr}});
    std::vector<int> picks[2];
    int draws[2] = {};
    // The craft of the first run are still in the region during the second, so the picks may
    // depend on the seed and the sites but not on how many objects are about.
    for (int run = 0; run < 2; ++run) {
        crt_srand(1234);
        // The counter keeps adding up across calls, so it is zeroed to give each run its own
        // total.
        dyn_ai_test::draws = 0;
        for (int k = 0; k < 12; ++k) {
            dynamic* d = add(space, DEF_CRAFT);
            dynamic_leave_region(d);
            // Stays -1 if the target is none of the three entrances, so an unexpected target is
            // recorded as well.
            int index = -1;
            for (int i = 0; i < 3; ++i)
                if (d->target == entrances[i])
                    index = i;
            picks[run].push_back(index);
            dynamic* p = add(space, DEF_CRAFT);
            dynamic* site = region_pick_site(p, true, false);
            // Each round adds two values, the entrance index and whether the site pick returned
            // null, so a run's list has 24 entries and the comparison covers both kinds of pick in
            // order.
            picks[run].push_back(site == nullptr ? 1 : 0);
        }
        draws[run] = dyn_ai_test::draws;
    }
    EXPECT_EQ(picks[0], picks[1]);
    EXPECT_EQ(draws[0], draws[1]);
    EXPECT_GE(draws[0], 24);   // one per leave, at least one per site pick
    // Every entrance is reached by some leaving object.
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(std::find(picks[0].begin(), picks[0].end(), i), picks[0].end()) << i;
}

}  // namespace
