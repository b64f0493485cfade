// Bay launches and defenders against a target, carrier recovery, breaking
// off and the wing hand-over, on the armed world of the launch tests (a
// carrier whose class lists six fighters in its bays).

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/vxflight/ai/dyn_ai_stand_ins.h"
#include "tests/vxflight/dynamics/launch_fixture.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/people/people.h"
#include "vxflight/dynamics/probes.h"

namespace {

using namespace launch_world;

class BayLaunch : public World {
protected:
    dynamic* carrier = nullptr;
    dynamic* enemy = nullptr;
    dyn_ai_test::StandIns stand_ins;

    void SetUp() override
    {
        World::SetUp();
        carrier = make(space, CARRIER);
        enemy = make(space, STATION, {5000, 0, 0});
        probe_report_text[0] = '\0';
    }

    int launched_count() const
    {
        int n = 0;
        for (int i = 0; i < carrier->bay_count; ++i)
            n += carrier->bays[i].state == 1 ? 1 : 0;
        return n;
    }
};

TEST_F(BayLaunch, TwoUnitsPerTargetTheSecondEscortingTheFirst)
{
    ASSERT_EQ(carrier->bay_count, 6);
    dynamic* first = launch_from_bay(carrier, enemy, 0, 0, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(carrier->bays[0].state, 1);
    EXPECT_EQ(carrier->bays[0].object, first);
    EXPECT_EQ(first->order, ORDER_STRIKE);
    EXPECT_EQ(first->target, enemy);
    EXPECT_EQ(ai_order_target(first), enemy);
    EXPECT_TRUE(alliance_is_hostile(first, enemy, false));
    EXPECT_NE(log_text().find(" craft 0 launched\n"), std::string::npos);
    EXPECT_NE(std::strstr(probe_report_text, "DYN_AI_LAUNCH AT "), nullptr) << probe_report_text;

    // The second launch at the same target escorts the first and returns it.
    EXPECT_EQ(launch_from_bay(carrier, enemy, 0, 0, 1), first);
    dynamic* second = carrier->bays[1].object;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->order, ORDER_ESCORT);
    EXPECT_EQ(ai_leader(second), first);
    EXPECT_EQ(ai_order_target(second), enemy);

    // A third is refused while two strike the target.
    EXPECT_EQ(launch_from_bay(carrier, enemy, 0, 0, 1), nullptr);
    EXPECT_EQ(launched_count(), 2);
    EXPECT_EQ(dyn_ai_test::draws, 0);
}

TEST_F(BayLaunch, BlockedOrDamagedBaysAndWeaponTargetsLaunchNothing)
{
    dynamic* missile = make(space, MISSILE, {100, 0, 0});
    struct Case {
        const char* name;
        uint8_t block;
        uint8_t third_system;
        dynamic* target;
    } cases[] = {
        {"launches blocked", 1, 100, enemy},
        {"third subsystem below 15", 0, 14, enemy},
        {"a weapon as the target", 0, 100, missile},
    };
    for (const Case& c : cases) {
        carrier->system_control[SYSCTL_LAUNCHING] = c.block;
        carrier->integrity[2] = c.third_system;
        EXPECT_EQ(launch_from_bay(carrier, c.target, 0, 0, 3), nullptr) << c.name;
        EXPECT_EQ(launched_count(), 0) << c.name;
    }
    carrier->system_control[SYSCTL_LAUNCHING] = 0;
    carrier->integrity[2] = 15;
    EXPECT_NE(launch_from_bay(carrier, enemy, 0, 0, 1), nullptr);
    EXPECT_EQ(probe_report_text[0] != '\0', true);
}

TEST_F(BayLaunch, KindAndDefinitionFilters)
{
    EXPECT_EQ(launch_from_bay(carrier, nullptr, OBJKIND_SHUTTLE, 0, 1), nullptr);
    EXPECT_EQ(launch_from_bay(carrier, nullptr, 0, MISSILE, 1), nullptr);
    EXPECT_EQ(launched_count(), 0);
    // No target: hunting units, all of them up to the count.
    dynamic* r = launch_from_bay(carrier, nullptr, OBJKIND_FIGHTER, FIGHTER, 3);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->order, ORDER_SAD);
    EXPECT_EQ(launched_count(), 3);
    EXPECT_EQ(carrier->bays[2].object->order, ORDER_ESCORT);
    EXPECT_EQ(std::strstr(probe_report_text, " AT "), nullptr);
}

TEST_F(BayLaunch, AnIdleUnitIsSentInsteadOfANewLaunch)
{
    dynamic* idle = launch_from_bay(carrier, nullptr, 0, 0, 1);
    ASSERT_NE(idle, nullptr);
    ai_order_target(idle) = nullptr;
    EXPECT_EQ(launch_from_bay(carrier, enemy, 0, 0, 1), nullptr);
    EXPECT_EQ(ai_order_target(idle), enemy);
    EXPECT_EQ(launched_count(), 1);
}

TEST_F(BayLaunch, ReturnedSlotsAreFreedOnceTheirTimeHasCome)
{
    carrier->bays[0].state = 4;
    carrier->bays[0].ready_timer = game_minute - 1;
    carrier->bays[1].state = 3;
    carrier->bays[1].ready_timer = game_minute + 5;
    for (int i = 2; i < 6; ++i)
        carrier->bays[i].state = 1;   // out, with no object
    EXPECT_NE(launch_from_bay(carrier, enemy, 0, 0, 2), nullptr);
    EXPECT_EQ(carrier->bays[0].state, 1);   // freed and launched again
    EXPECT_EQ(carrier->bays[1].state, 3);   // still waiting
}

TEST_F(BayLaunch, DefendersCountUnitsAlreadyOutAndSendIdleOnes)
{
    dynamic* idle = launch_from_bay(carrier, nullptr, 0, 0, 1);
    ASSERT_NE(idle, nullptr);
    ai_order_target(idle) = nullptr;
    EXPECT_EQ(launch_defenders(carrier, enemy, 0, 0, 0, 2, 0, 0, 0, 0), 0);
    EXPECT_EQ(launched_count(), 2);
    EXPECT_EQ(idle->order, ORDER_STRIKE);
    EXPECT_EQ(ai_order_target(idle), enemy);
    dynamic* second = carrier->bays[1].object;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(ai_order_target(second), enemy);

    // Both now strike the target: asking for two again launches nothing.
    EXPECT_EQ(launch_defenders(carrier, enemy, 0, 0, 0, 2, 0, 0, 0, 0), 0);
    EXPECT_EQ(launched_count(), 2);
    EXPECT_EQ(dyn_ai_test::draws, 0);
}

TEST_F(BayLaunch, DefendersWaitWhileTheCarrierIsCloakedAgainstItsWill)
{
    ai_cloak_flags(carrier) = 0x2;
    launch_defenders(carrier, enemy, 0, 0, 0, 2, 0, 0, 0, 0);
    EXPECT_EQ(launched_count(), 0);
    ai_cloak_flags(carrier) = 0x4 | 0x2;   // cloaks on its own
    launch_defenders(carrier, enemy, 0, 0, 0, 1, 0, 0, 0, 0);
    EXPECT_EQ(launched_count(), 1);
}

TEST_F(BayLaunch, ACarrierSendsOneShuttlePerDamagedUnit)
{
    // The sixth bay holds a shuttle.
    objdef_at(POD)->kind = OBJKIND_SHUTTLE;
    carrier->bays[5].def_index = POD;
    dynamic* unit = launch_from_bay(carrier, nullptr, OBJKIND_FIGHTER, 0, 1);
    ASSERT_NE(unit, nullptr);
    carrier_recover_units(carrier);
    EXPECT_EQ(launched_count(), 1) << "a working unit is left alone";

    unit->integrity[0] = 9;   // its drive is gone
    carrier_recover_units(carrier);
    dynamic* shuttle = carrier->bays[5].object;
    ASSERT_NE(shuttle, nullptr);
    EXPECT_EQ(shuttle->order, ORDER_TOW);
    EXPECT_EQ(shuttle->tractor_target, unit);
    EXPECT_EQ(shuttle->tow_destination, carrier);
    EXPECT_EQ(unit->order, ORDER_HOLD);
    EXPECT_FALSE(alliance_is_hostile(shuttle, unit, false));

    // The shuttle holds it now: no second one.
    carrier->bays[4].def_index = POD;
    carrier_recover_units(carrier);
    EXPECT_EQ(carrier->bays[4].state, 0);
}

TEST_F(BayLaunch, BreakingOffHandsTheWingOverAndRecallsTheUnit)
{
    dynamic* lead = launch_from_bay(carrier, enemy, 0, 0, 1);
    ASSERT_NE(lead, nullptr);
    launch_from_bay(carrier, enemy, 0, 0, 1);
    dynamic* wingman = carrier->bays[1].object;
    ASSERT_NE(wingman, nullptr);
    ASSERT_EQ(ai_leader(wingman), lead);
    lead->owner = carrier;
    objdef_at(FIGHTER)->flags |= OBJDEF_MOVER;
    craft_slots[3].launch_state = LAUNCH_IN_WORLD;
    craft_slots[3].target = lead;
    craft_slots[7].launch_state = LAUNCH_IN_WORLD;
    craft_slots[7].next_nav = lead;
    craft_slots[9].launch_state = LAUNCH_ABOARD;
    craft_slots[9].target = lead;
    dynamic_break_off(lead);
    EXPECT_EQ(lead->order, ORDER_DOCK);   // home to its carrier
    EXPECT_EQ(lead->target, carrier);
    EXPECT_EQ(carrier->bays[0].state, 2);   // recalled
    // The wingman took over the attack.
    EXPECT_EQ(wingman->order, ORDER_STRIKE);
    EXPECT_EQ(wingman->target, enemy);
    EXPECT_EQ(ai_order_target(wingman), enemy);
    // Every flying pilot on it reports the break.
    ASSERT_EQ(dyn_ai_test::said.size(), 2u);
    EXPECT_EQ(dyn_ai_test::said[0], "3 PILOT_TARGET_BREAK");
    EXPECT_EQ(dyn_ai_test::said[1], "7 PILOT_TARGET_BREAK");
}

TEST_F(BayLaunch, OnlyObjectsThatMayBreakOffDoSo)
{
    dynamic* lead = launch_from_bay(carrier, enemy, 0, 0, 1);
    ASSERT_NE(lead, nullptr);
    lead->owner = carrier;
    lead->order_param = 77;
    dynamic_break_off(lead);   // the fighter definition lacks flag 0x20
    EXPECT_EQ(lead->order, ORDER_STRIKE);
    EXPECT_EQ(lead->order_param, 77);
}

TEST_F(BayLaunch, WingBreakOffFindsItsMembersInEveryLoadedRegion)
{
    // Flying on planets: the member on the surface can climb out to its carrier.
    objdef_at(FIGHTER)->flags |= OBJDEF_MOVER | OBJDEF_FREE_FLYING;
    dynamic* a = make(space, FIGHTER);
    dynamic* b = make(surface, FIGHTER);
    dynamic* c = make(space, FIGHTER);
    a->launcher_script_id = b->launcher_script_id = 42;
    c->launcher_script_id = 41;
    for (dynamic* d : {a, b, c}) {
        d->owner = carrier;
        d->order = ORDER_STRIKE;
    }
    space.next_loaded = &surface;
    surface.next_loaded = nullptr;
    loaded_regions = &space;
    wing_break_off(42);
    loaded_regions = nullptr;
    space.next_loaded = nullptr;
    EXPECT_EQ(a->order, ORDER_DOCK);
    EXPECT_EQ(b->order, ORDER_DOCK);
    EXPECT_EQ(c->order, ORDER_STRIKE);
}

}  // namespace

namespace {

TEST_F(BayLaunch, TheLastFollowerOfAtLeastTheBestKindAndAtMostItsConditionLeads)
{
    dynamic* lead = make(space, FIGHTER);
    dynamic* enemy2 = make(space, FIGHTER, {900, 0, 0});
    lead->order = ORDER_STRIKE;
    lead->target = enemy2;
    ai_order_target(lead) = enemy2;
    struct Member {
        int def;
        int condition;
        int slot;
        int script;
    } members[] = {
        {FIGHTER, 80, -1, 0},   // first: best so far
        {FIGHTER, 60, -1, 0},   // same kind, lower condition: best
        {STATION, 70, -1, 0},   // higher kind but in better condition: no
        {STATION, 50, -1, 0},   // higher kind, lower condition: best
        {FIGHTER, 10, -1, 0},   // lower kind: no
        {STATION, 0, 5, 0},     // the player's side: not for an NPC leader
        {STATION, 0, -1, 9},    // scripted: not for an NPC leader
    };
    std::vector<dynamic*> made;
    for (const Member& m : members) {
        dynamic* d = make(space, m.def);
        d->condition = static_cast<int16_t>(m.condition);
        d->slot_index = static_cast<int16_t>(m.slot);
        d->script_id = static_cast<uint16_t>(m.script);
        ai_leader(d) = lead;
        made.push_back(d);
    }
    dynamic* striker = make(space, FIGHTER);
    ai_order_target(striker) = lead;
    wing_promote_follower(lead);
    dynamic* best = made[3];
    EXPECT_EQ(best->order, ORDER_STRIKE);
    EXPECT_EQ(best->target, enemy2);
    EXPECT_EQ(ai_order_target(best), enemy2);
    EXPECT_EQ(ai_leader(best), nullptr);   // the lead's own leader
    for (size_t i = 0; i < made.size(); ++i) {
        if (made[i] != best) {
            EXPECT_EQ(ai_leader(made[i]), best) << i;
        }
    }
    EXPECT_EQ(ai_order_target(striker), best);

    // A leader of the player's side may hand over to any follower.
    dynamic* own = make(space, FIGHTER);
    own->slot_index = 2;
    for (dynamic* d : made)
        ai_leader(d) = own;
    wing_promote_follower(own);
    EXPECT_EQ(ai_leader(made[0]), made[6]);   // the last of the highest kind at the lowest condition
    for (dynamic* d : made)
        d->slot_index = -1;
    own->slot_index = -1;
}

TEST_F(BayLaunch, PersonsForAPlanetTargetDrawTheirKindOncePerLaunch)
{
    // The carrier's bays hold no persons: each kind stops at its first
    // refusal. In space persons are kind 7 with no draw; against a target
    // on a planet surface kind 8 or 9 is drawn for the attempt.
    launch_defenders(carrier, enemy, 3, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(dyn_ai_test::draws, 0);
    dynamic* below = make(surface, STATION);
    launch_defenders(carrier, below, 3, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(dyn_ai_test::draws, 1);
    EXPECT_EQ(launched_count(), 0);
}

}  // namespace
