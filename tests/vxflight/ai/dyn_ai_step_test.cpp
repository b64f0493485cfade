// The craft AI's periodic decision step: self-repair by kind, the orders
// that fall back to search-and-destroy, following a leader to another
// region, the controlled craft on autopilot, target choice and the kinds
// that keep their state while they hold.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/vxflight/ai/dyn_ai_stand_ins.h"
#include "tests/vxflight/dynamics/launch_fixture.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/sound/vxsound.h"

namespace {

using namespace launch_world;

// The engage table is a global that outlives a test, so the fixture keeps a full copy of it and
// changes the live one. World is set up first and torn down last, which brackets the changes made
// here.
class CraftAi : public World {
protected:
    dyn_ai_test::StandIns stand_ins;
    int8_t saved_engage[KIND_COUNT][KIND_COUNT];

    void SetUp() override
    {
        World::SetUp();
        std::memcpy(saved_engage, kind_engage_table, sizeof saved_engage);
        // Each kind in the outer list may now engage kinds 22, 24 and 26, 21 cells in all. The
        // tests then depend on these cells and not on what the table held for them.
        for (int a : {14, 17, 22, 24, 26, 32, 33})
            for (int b : {22, 24, 26})
                kind_engage_table[a][b] = 1;
        transit_state = 0;
    }
    void TearDown() override
    {
        std::memcpy(kind_engage_table, saved_engage, sizeof saved_engage);
        World::TearDown();
    }
    static void enemies(dynamic* a, dynamic* b)
    {
        alliance_link(a, b, true);
        alliance_link(b, a, true);
    }
};

TEST_F(CraftAi, StationsMendThemselvesFightersDoNot)
{
    dynamic* station = make(space, STATION, {0, 0, 0});
    dynamic* fighter = make(space, FIGHTER, {9000, 0, 0});
    station->hull_max = 1000;
    station->hull = 900;
    fighter->hull_max = 100;
    fighter->hull = 40;
    // Nineteen steps bring 900 to 995, five points a step. Stopping short of hull_max shows the
    // rate before the cap can hide it.
    for (int i = 0; i < 19; ++i)
        craft_ai(station);
    EXPECT_EQ(station->hull, 995);
    craft_ai(station);
    craft_ai(station);
    EXPECT_EQ(station->hull, 1000);   // capped
    for (int i = 0; i < 20; ++i)
        craft_ai(fighter);
    EXPECT_EQ(fighter->hull, 40);
}

TEST_F(CraftAi, SearchingWithoutOrdersBecomesSadAndFindsATargetAtOnce)
{
    dynamic* fighter = make(space, FIGHTER);
    // The farther station is created and linked first. A search that took the first hostile object
    // in that order would choose it, so the expected near station shows that distance decides.
    dynamic* far = make(space, STATION, {20000, 0, 0});
    dynamic* near = make(space, STATION, {10000, 0, 0});
    enemies(fighter, far);
    enemies(fighter, near);
    fighter->order = ORDER_NONE;
    fighter->tactical = TACTICAL_TARGET_SEARCH;
    craft_ai(fighter);
    EXPECT_EQ(fighter->order, ORDER_SAD);
    EXPECT_EQ(fighter->target, near);
    EXPECT_EQ(fighter->tactical, TACTICAL_PURSUE);

    // Without the search the object without orders does nothing.
    dynamic* idle = make(space, FIGHTER, {0, 500, 0});
    // This craft has a hostile station too and differs from the first in its tactical state, so
    // the empty target comes from the missing search and not from a lack of enemies.
    enemies(idle, near);
    idle->order = ORDER_NONE;
    idle->tactical = TACTICAL_WAYFOLLOW;
    craft_ai(idle);
    EXPECT_EQ(idle->order, ORDER_NONE);
    EXPECT_EQ(idle->target, nullptr);
}

TEST_F(CraftAi, ALeaderInAnotherRegionBecomesTheTarget)
{
    dynamic* fighter = make(space, FIGHTER);
    dynamic* leader = make(surface, FIGHTER, {0, 0, 1000});
    // A hostile station stands in the escort's own region as a temptation. The leader must still
    // win the target field, while the order target stays null.
    dynamic* enemy = make(space, STATION, {5000, 0, 0});
    enemies(fighter, enemy);
    fighter->order = ORDER_ESCORT;
    fighter->tactical = TACTICAL_ESCORT;
    ai_leader(fighter) = leader;
    craft_ai(fighter);
    EXPECT_EQ(fighter->target, leader);
    EXPECT_EQ(fighter->order, ORDER_ESCORT);
    EXPECT_EQ(fighter->tactical, TACTICAL_ESCORT);
    EXPECT_EQ(ai_order_target(fighter), nullptr);
}

TEST_F(CraftAi, AnEscortDefendsItsLeaderAgainstItsAttacker)
{
    dynamic* fighter = make(space, FIGHTER);
    dynamic* leader = make(space, FIGHTER, {100, 0, 0});
    dynamic* bystander = make(space, STATION, {3000, 0, 0});
    dynamic* attacker = make(space, STATION, {50000, 0, 0});
    enemies(fighter, bystander);
    enemies(fighter, attacker);
    // This field is what marks the attacker out: it is 50000 away while the equally hostile
    // bystander is at 3000, so a choice by distance alone would pick the bystander.
    attacker->target = leader;
    fighter->order = ORDER_ESCORT;
    fighter->tactical = TACTICAL_ESCORT;
    ai_leader(fighter) = leader;
    craft_ai(fighter);
    EXPECT_EQ(fighter->target, attacker);
    EXPECT_EQ(ai_order_target(fighter), attacker);
    EXPECT_EQ(fighter->tactical, TACTICAL_PURSUE);
}

TEST_F(CraftAi, TheControlledCraftOnAutopilotRunsOnlyTheFirstSteps)
{
    dynamic* fighter = make(space, FIGHTER);
    dynamic* enemy = make(space, STATION, {5000, 0, 0});
    enemies(fighter, enemy);
    player_object = fighter;
    fighter->order = ORDER_NONE;
    fighter->tactical = TACTICAL_TARGET_SEARCH;
    // The flag is set beforehand so that its clearing can be seen. It must go even though order
    // and target stay as they were, which places the clearing ahead of the point where the step
    // ends for the controlled craft.
    fighter->object_flags = 0x80;
    craft_ai(fighter);
    EXPECT_EQ(fighter->object_flags & 0x80, 0);
    EXPECT_EQ(fighter->order, ORDER_NONE);
    EXPECT_EQ(fighter->target, nullptr);
    // With no controlled craft left, only transit_state can stop the next call. The fighter still
    // searches without orders, a setting that would otherwise turn into ORDER_SAD at once.
    player_object = nullptr;

    // A running transition stops every object after the threat reaction.
    transit_state = 2;
    craft_ai(fighter);
    EXPECT_EQ(fighter->order, ORDER_NONE);
    // TearDown does not reset transit_state, so the test clears it before it ends.
    transit_state = 0;
}

TEST_F(CraftAi, AStrikeObjectTakenInTowTurnsTheStrikeIntoSad)
{
    dynamic* fighter = make(space, FIGHTER);
    dynamic* goal = make(space, STATION, {5000, 0, 0});
    dynamic* tug = make(space, FIGHTER, {6000, 0, 0});
    fighter->order = ORDER_STRIKE;
    fighter->tactical = TACTICAL_PURSUE;
    ai_order_target(fighter) = goal;
    fighter->target = goal;
    goal->tractor_holder = tug;
    craft_ai(fighter);
    EXPECT_EQ(fighter->order, ORDER_SAD);
    // No hostile link was made here, so the check asks only that the old strike object is dropped
    // and leaves open what, if anything, replaces it.
    EXPECT_NE(ai_order_target(fighter), goal);
}

TEST_F(CraftAi, OrderFallbacksAndOrdersThatEndTheStep)
{
    struct Case {
        const char* name;
        uint8_t order;
        bool with_leader;
        uint8_t expected_order;
        bool expect_target;
    } cases[] = {
        {"strike without its object", ORDER_STRIKE, false, ORDER_SAD, true},
        {"capture without its object", ORDER_CAPTURE, false, ORDER_SAD, true},
        {"escort without a leader", ORDER_ESCORT, false, ORDER_SAD, true},
        {"navigate ends the step", ORDER_NAVIGATE, false, ORDER_NAVIGATE, false},
        {"hold ends the step for a fighter", ORDER_HOLD, false, ORDER_HOLD, false},
        {"lay ends the step", ORDER_LAY, false, ORDER_LAY, false},
    };
    // Objects of earlier cases stay in the region, and the stations share one position. Each
    // fighter is linked only to the station made with it, which is what gives the comparison with
    // enemy its meaning.
    for (const Case& c : cases) {
        dynamic* fighter = make(space, FIGHTER);
        dynamic* enemy = make(space, STATION, {5000, 0, 0});
        enemies(fighter, enemy);
        fighter->order = c.order;
        fighter->tactical = TACTICAL_WAYFOLLOW;
        craft_ai(fighter);
        EXPECT_EQ(fighter->order, c.expected_order) << c.name;
        EXPECT_EQ(fighter->target == enemy, c.expect_target) << c.name;
        if (c.order == ORDER_ESCORT) {
            EXPECT_EQ(ai_order_param(fighter), -1) << c.name;
        }
    }
}

TEST_F(CraftAi, KindsThatFightWhileHoldingKeepTheirState)
{
    // Hold ended the step for the ordinary fighter in the table above. SetUp opened the engage row
    // of kind 14, and here the same order still yields a target while HALT is not replaced by
    // PURSUE.
    object_def_table[FIGHTER].kind = 14;
    dynamic* ship = make(space, FIGHTER);
    dynamic* enemy = make(space, STATION, {5000, 0, 0});
    enemies(ship, enemy);
    ship->order = ORDER_HOLD;
    ship->tactical = TACTICAL_HALT;
    craft_ai(ship);
    EXPECT_EQ(ship->target, enemy);
    EXPECT_EQ(ship->tactical, TACTICAL_HALT);
    EXPECT_EQ(ship->order, ORDER_HOLD);
}

TEST_F(CraftAi, UnarmedObjectsChooseNoTarget)
{
    dynamic* pod = make(space, POD);
    dynamic* enemy = make(space, STATION, {5000, 0, 0});
    enemies(pod, enemy);
    pod->order = ORDER_SAD;
    pod->tactical = TACTICAL_WAYFOLLOW;
    craft_ai(pod);
    EXPECT_EQ(pod->target, nullptr);
    EXPECT_EQ(pod->tactical, TACTICAL_WAYFOLLOW);
}

TEST_F(CraftAi, AGoneTargetEndsTheHunt)
{
    dynamic* fighter = make(space, FIGHTER);
    dynamic* gone = make(space, STATION, {5000, 0, 0});
    fighter->order = ORDER_SAD;
    fighter->tactical = TACTICAL_PURSUE;
    fighter->target = gone;
    // The fighter still points at the station when it is marked removed. One step has to clear the
    // pointer, the order and the state together, and with no hostile link there is nothing new to
    // hunt.
    gone->presence = PRESENCE_REMOVED;
    craft_ai(fighter);
    EXPECT_EQ(fighter->order, ORDER_NONE);
    EXPECT_EQ(fighter->tactical, TACTICAL_WAYFOLLOW);
    EXPECT_EQ(fighter->target, nullptr);
}

TEST_F(CraftAi, WalkingStatesCycle)
{
    dynamic* d = make(space, FIGHTER);
    d->order = ORDER_SAD;
    struct Case {
        uint8_t from;
        uint8_t to;
    } cases[] = {
        {TACTICAL_WALK_AHEAD, TACTICAL_WALK_PAUSE},
        {TACTICAL_WALK_TURN_LEFT, TACTICAL_WALK_AHEAD},
        {TACTICAL_WALK_TURN_RIGHT, TACTICAL_WALK_AHEAD},
        {TACTICAL_WALK_REV_BACK, TACTICAL_WALK_AHEAD},
        {TACTICAL_WALK_REV_LEFT, TACTICAL_WALK_AHEAD},
        {TACTICAL_WALK_REV_RIGHT, TACTICAL_WALK_AHEAD},
    };
    for (const Case& c : cases) {
        d->tactical = c.from;
        craft_ai(d);
        EXPECT_EQ(d->tactical, c.to) << int(c.from);
    }
    d->tactical = TACTICAL_WALK_PAUSE;
    // The side to turn to is drawn at random, so the test accepts either and counts the draws
    // instead. An extra draw would shift the later results of a seeded run.
    const int before = dyn_ai_test::draws;
    craft_ai(d);
    EXPECT_EQ(dyn_ai_test::draws, before + 1);
    EXPECT_TRUE(d->tactical == TACTICAL_WALK_TURN_LEFT || d->tactical == TACTICAL_WALK_TURN_RIGHT);
}

std::vector<std::string> voices;
void record_voice(const char* wav, int ttl)
{
    voices.push_back(std::string(wav) + " " + std::to_string(ttl));
}

TEST_F(CraftAi, AHostileTurningOnThePlayersCraftIsAnnouncedOnce)
{
    voices.clear();
    dyn_ai_queue_voice = record_voice;
    dynamic* me = make(space, STATION, {0, 0, 0});
    dynamic* raider = make(space, FIGHTER, {3000, 0, 0});
    enemies(me, raider);
    player_object = me;
    me->slot_index = SLOT_FIRST_FIGHTER;
    raider->order = ORDER_SAD;
    raider->tactical = TACTICAL_TARGET_SEARCH;
    craft_ai(raider);
    EXPECT_EQ(raider->target, me);
    craft_ai(raider);   // already its target: no second warning
    const std::vector<std::string> expected = {"VXV3.WAV 4000"};
    EXPECT_EQ(voices, expected);
    // The player on foot is not warned.
    voices.clear();
    // The second call above stayed silent because the target was already set. Clearing it forces a
    // fresh choice, so the silence now comes from SLOT_ON_FOOT.
    raider->target = nullptr;
    me->slot_index = SLOT_ON_FOOT;
    craft_ai(raider);
    EXPECT_EQ(raider->target, me);
    EXPECT_TRUE(voices.empty());
    me->slot_index = SLOT_NONE;
    player_object = nullptr;
    dyn_ai_queue_voice = sound_queue_voice;
}

}  // namespace
