// The per-object update: its end conditions and what they cut short, spin,
// a guided weapon at a cloaked target, the friendly-fire score, towing, the
// terrain look-ahead slices, the vanish countdown and the work-point bins.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "tests/vxflight/world/world_fixture.h"
#include "vxflight/world/alliance.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_update.h"

namespace {

class ObjectUpdate : public WorldFixture {};

TEST_F(ObjectUpdate, EndConditionsKillWithTheirReasons)
{
    struct Case {
        const char* name;
        int slot;            // -1 NPC
        vec3d position;
        int32_t life;
        const char* reason;  // null: lives on
    } cases[] = {
        {"NPC beyond the range limit", -1, {53687091201.0, 0.0, 0.0}, 0, "Range Limit"},
        {"NPC at the limit", -1, {0.0, -RANGE_LIMIT, 0.0}, 0, nullptr},
        {"player craft beyond the limit", 3, {53687091201.0, 0.0, 0.0}, 0, nullptr},
        {"life runs out", -1, {}, 50, "Self-Detonation"},
        {"life reaches exactly 0", -1, {}, 100, "Self-Detonation"},
        {"life left", -1, {}, 101, nullptr},
    };
    for (const Case& c : cases) {
        dynamic_last_kill_reason = nullptr;
        dynamic* d = add(space, DEF_CRAFT, c.position);
        d->slot_index = static_cast<int16_t>(c.slot);
        d->life_ms = c.life;
        defs[DEF_CRAFT].life_ms = 4321;
        dynamic_update(d, 100);
        if (c.reason) {
            EXPECT_STREQ(dynamic_last_kill_reason, c.reason) << c.name;
            // Out of play: dead for the purge, or exploding.
            EXPECT_TRUE(d->life_ms < 0 || d->presence != PRESENCE_IN_WORLD) << c.name;
        } else {
            EXPECT_EQ(dynamic_last_kill_reason, nullptr) << c.name;
        }
        d->slot_index = -1;
    }
}

TEST_F(ObjectUpdate, StrandedAfter900000MsWithoutOrders)
{
    dynamic* d = add(space, DEF_CRAFT);
    d->order = 0;
    dynamic_update(d, 100);
    EXPECT_EQ(dynamic_stranded_timer(d), STRANDED_MS);
    for (int i = 0; i < 8999; ++i)
        dynamic_update(d, 100);
    EXPECT_EQ(dynamic_last_kill_reason, nullptr);
    EXPECT_EQ(dynamic_stranded_timer(d), 100);
    // The countdown ending exactly at 0 ends it too (it does not restart).
    dynamic_update(d, 100);
    EXPECT_STREQ(dynamic_last_kill_reason, "Stranded");
    EXPECT_EQ(dynamic_stranded_timer(d), 0);

    // Any order clears the timer; a script id or a craft slot keeps it off.
    dynamic* e = add(space, DEF_CRAFT);
    e->order = 0;
    dynamic_update(e, 100);
    dynamic_update(e, 100);
    EXPECT_EQ(dynamic_stranded_timer(e), STRANDED_MS - 100);
    e->order = ORDER_PATROL;
    dynamic_update(e, 100);
    EXPECT_EQ(dynamic_stranded_timer(e), 0);
    dynamic* scripted = add(space, DEF_CRAFT);
    scripted->order = 0;
    scripted->script_id = 7;
    dynamic_update(scripted, 100);
    EXPECT_EQ(dynamic_stranded_timer(scripted), 0);
}

TEST_F(ObjectUpdate, AnEndingTimerCutsTheRestOfTheUpdateShort)
{
    // Spinning objects in space turn once per frame unless an end condition
    // returned first.
    defs[DEF_CRAFT].spin[2] = 0x1000;
    dynamic* sos = add(space, DEF_CRAFT);
    sos->sos_timer = 100;
    dynamic* held = add(space, DEF_CRAFT);
    held->hold_timer = 500;
    dynamic* wreck = add(space, DEF_CRAFT);
    wreck->hold_timer = INT32_MIN;
    dynamic* plain = add(space, DEF_CRAFT);
    for (dynamic* d : {sos, held, wreck, plain})
        dynamic_update(d, 100);
    EXPECT_EQ(sos->presence, PRESENCE_REMOVED);
    EXPECT_EQ(sos->orientation.rotation[0], 1.0f);
    EXPECT_EQ(held->hold_timer, 400);
    EXPECT_EQ(held->orientation.rotation[0], 1.0f);
    EXPECT_EQ(wreck->hold_timer, INT32_MIN);
    EXPECT_EQ(wreck->orientation.rotation[0], 1.0f);
    EXPECT_LT(plain->orientation.rotation[0], 1.0f);
    // The wait ends: back in the world, and it spins again.
    held->presence = PRESENCE_REMOVED;
    for (int i = 0; i < 4; ++i)
        dynamic_update(held, 100);
    EXPECT_EQ(held->hold_timer, 0);
    EXPECT_EQ(held->presence, PRESENCE_IN_WORLD);
    EXPECT_LT(held->orientation.rotation[0], 1.0f);
}

TEST_F(ObjectUpdate, AWeaponAtACloakedTargetIsDecoyed)
{
    dynamic* target = add(space, DEF_CRAFT, {1000.0, 0.0, 0.0});
    struct Case {
        int32_t cloak;
        bool decoyed;
    } cases[] = {{CLOAK_OFF, false}, {CLOAK_ON, true}, {CLOAK_ENGAGING, false}};
    for (const Case& c : cases) {
        target->cloak_state = c.cloak;
        dynamic* m = add(space, DEF_MISSILE);
        m->life_ms = 5000;
        m->target = target;
        m->velocity = {100.0, 0.0, 0.0};
        dynamic_update(m, 100);
        // Both fly on by their velocity; a decoyed weapon thrusts unguided
        // toward its top speed, a guided one measures its range to the goal.
        EXPECT_NEAR(m->position.x, 10.0, 1e-6) << c.cloak;
        if (c.decoyed) {
            EXPECT_FLOAT_EQ(m->speed, 15.0f) << c.cloak;
            EXPECT_EQ(m->target_range, 0.0f) << c.cloak;
        } else {
            EXPECT_NEAR(m->target_range, 990.0f, 1e-3) << c.cloak;
        }
        m->target = nullptr;
    }
}

TEST_F(ObjectUpdate, SteadyFriendlyFireTurnsHostileASingleHitDoesNot)
{
    dynamic* victim = add(space, DEF_CRAFT);
    dynamic* steady = add(space, DEF_CRAFT);
    dynamic* once = add(space, DEF_CRAFT);
    relation_node* to_steady = alliance_link(victim, steady, false);
    relation_node* to_once = alliance_link(victim, once, false);
    ASSERT_NE(to_steady, nullptr);
    ASSERT_NE(to_once, nullptr);
    to_once->damage = 100;
    for (int scan = 0; scan < 3; ++scan) {
        victim->reaction_timer = 0;
        victim->reaction_timer_set = 1000;
        to_steady->damage = 100;
        dynamic_update(victim, 10);
        if (scan < 2) {   // scanned until it turned hostile
            EXPECT_EQ(to_steady->damage, 0) << scan;
        }
        EXPECT_GE(victim->reaction_timer, 4000);
        EXPECT_LT(victim->reaction_timer, 10000);
    }
    // 100 per second: 75, then (75 + 100) x 0.75 = 131 > 100.
    EXPECT_TRUE(to_steady->hostile);
    EXPECT_FALSE(to_once->hostile);
    EXPECT_LT(to_once->friendly_fire, 100);
}

TEST_F(ObjectUpdate, ATowedObjectIsUpdatedByItsTowerOnly)
{
    defs[DEF_CRAFT].flags |= 0x200000;   // towable
    dynamic* tower = add(space, DEF_CRAFT);
    dynamic* towed = add(space, DEF_CRAFT, {500.0, 0.0, 0.0});
    towed->life_ms = 10000;
    tower->tractor_target = towed;
    dynamic_update(tower, 100);   // within 1,000: the lock is made
    EXPECT_EQ(towed->tractor_holder, tower);
    EXPECT_EQ(towed->life_ms, 10000);
    dynamic_update(tower, 100);   // locked: the tower updates what it tows
    EXPECT_EQ(towed->life_ms, 9900);
    EXPECT_TRUE(towed->object_flags & 0x10);
    // Too far for a lock.
    dynamic* far = add(space, DEF_CRAFT, {1500.0, 0.0, 0.0});
    dynamic* other = add(space, DEF_CRAFT);
    other->tractor_target = far;
    dynamic_update(other, 100);
    EXPECT_EQ(far->tractor_holder, nullptr);
}

// The look-ahead's kept deficit relaxes by value x slice / 500 + 1 in
// every slice, so the slicing of a frame shows in what is left of it.
TEST_F(ObjectUpdate, LookAheadRunsInSlicesOf50)
{
    struct Case {
        int ms;
        float left;   // of a kept deficit of -500, high above the ground
    } cases[] = {
        {120, -387.0f},   // 50: -449, 50: -404, 20: -387
        {100, -404.0f},
        {50, -449.0f},
        {30, -469.0f},
    };
    for (const Case& c : cases) {
        dynamic* d = add(surface, DEF_FLYER, {0.0, 0.0, 500.0});
        d->lookahead_work = -500.0f;
        dynamic_update(d, c.ms);
        EXPECT_EQ(d->lookahead_work, c.left) << c.ms;
    }
    // Not in space, not with a running take-off timer, not without the flag.
    dynamic* in_space = add(space, DEF_FLYER);
    dynamic* taking_off = add(surface, DEF_FLYER);
    taking_off->takeoff_timer = 4000;
    dynamic* plain = add(surface, DEF_CRAFT);
    for (dynamic* d : {in_space, taking_off, plain}) {
        d->lookahead_work = -500.0f;
        dynamic_update(d, 120);
        EXPECT_EQ(d->lookahead_work, -500.0f);
    }
}

TEST_F(ObjectUpdate, VanishCountdownStopsAtOne)
{
    dynamic* d = add(space, DEF_CRAFT);
    struct Case {
        int32_t before, after;
    } cases[] = {{500, 400}, {100, 1}, {50, 1}, {0, 0}, {INT32_MIN, INT32_MIN}};
    for (const Case& c : cases) {
        d->hold_timer = c.before;
        dynamic_vanish_countdown(d, 100);
        EXPECT_EQ(d->hold_timer, c.after) << c.before;
    }
}

TEST_F(ObjectUpdate, WorkPointsAreWeightedAndSpreadOverThePeriod)
{
    craft_slot& s = craft_slots[2];
    for (work_bin& b : s.work_bins) b = work_bin{};
    s.work_bins[0].weight = 128;
    s.work_bins[1].weight = 256;
    s.work_bins[1].period = 1000;
    frame_ms = 100;
    craft_add_work(&s, 0, 10);   // 10 x 256 / 128
    craft_add_work(&s, 1, 10);   // 10, spread: (10 x 100 + 999) / 1000
    craft_add_work(&s, 0, 0);    // nothing below 1 point
    craft_add_work(&s, 2, 10);   // weight 0: nothing
    EXPECT_EQ(s.work_bins[0].demand, 20);
    EXPECT_EQ(s.work_bins[1].demand, 1);
    EXPECT_EQ(s.work_bins[2].demand, 0);
    s.work_bins[3].grant = 77;
    EXPECT_EQ(craft_work_bin(&s, 3), 77);
    for (work_bin& b : s.work_bins) b = work_bin{};
}

}  // namespace

namespace {

TEST_F(ObjectUpdate, ShieldsRegainOnTheirKindsClockAndLowConditionDecloaks)
{
    for (int32_t& c : cycle_ms)
        c = 0;
    dynamic* station = add(space, DEF_STATION);
    dynamic* carrier = add(space, DEF_CARRIER);
    dynamic* empty = add(space, DEF_STATION);
    for (dynamic* d : {station, carrier}) {
        d->shields = 5;
        d->shields_max = 10;
    }
    empty->shields_max = 10;   // at 0: not regained by the clock
    cycle_ms[0] = 501;         // the station clock (500 ms) ticks
    for (dynamic* d : {station, carrier, empty})
        dynamic_update(d, 10);
    EXPECT_EQ(station->shields, 6);
    EXPECT_EQ(carrier->shields, 5);
    EXPECT_EQ(empty->shields, 0);
    cycle_ms[0] = 0;
    cycle_ms[1] = 251;         // the carrier clock (250 ms)
    for (dynamic* d : {station, carrier})
        dynamic_update(d, 10);
    EXPECT_EQ(station->shields, 6);
    EXPECT_EQ(carrier->shields, 6);
    cycle_ms[1] = 0;

    // A cloak-capable object below 45 drops its cloak.
    dynamic* cloaked = add(space, DEF_CRAFT);
    cloaked->effect_flags_946 = 1;
    cloaked->cloak_state = CLOAK_ON;
    cloaked->condition = 44;
    dynamic_update(cloaked, 10);
    EXPECT_EQ(cloaked->cloak_state, CLOAK_OFF);
    // The response counter runs by 1 + ms / 4 and wraps past 255.
    cloaked->response_counter = 250;
    dynamic_update(cloaked, 20);
    EXPECT_EQ(cloaked->response_counter, 0);
    cloaked->response_counter = 1;
    dynamic_update(cloaked, 20);
    EXPECT_EQ(cloaked->response_counter, 7);
}

}  // namespace

namespace {

TEST_F(ObjectUpdate, APersonCaughtInATractorDiesAsSuicidalCrew)
{
    dynamic* tower = add(space, DEF_CRAFT);
    defs[DEF_PERSON].flags |= 0x200000;   // towable
    dynamic* person = add(space, DEF_PERSON, {100.0, 0.0, 0.0});
    person->order = ORDER_HOLD;
    tower->tractor_target = person;
    dynamic_update(tower, 10);
    EXPECT_STREQ(dynamic_last_kill_reason, "Suicidal Crew");
    EXPECT_EQ(tower->tractor_target, nullptr);
    EXPECT_EQ(person->tractor_holder, nullptr);
}

TEST_F(ObjectUpdate, SpritesAgeByTheFrameTimeAndSpentOnesAreFreed)
{
    dynamic* d = add(space, DEF_CRAFT);
    const int32_t lives[3] = {50, 150, 100};
    animated_sprite** link = &d->sprites;
    for (int32_t life : lives) {
        auto* s = static_cast<animated_sprite*>(calloc(1, sizeof(animated_sprite)));
        s->time_left_ms = life;
        *link = s;
        link = &s->next;
    }
    frame_ms = 100;
    dynamic_age_sprites(d);
    ASSERT_NE(d->sprites, nullptr);
    EXPECT_EQ(d->sprites->time_left_ms, 50);
    EXPECT_EQ(d->sprites->next, nullptr);
}

}  // namespace

// Later steps of the update: the pilot's report of a missed shot, the
// designation countdown, tumble, the repair clock, the jetpack reserve, the
// steering override, gas damage, towing and its purposes.
#include "host/win/crand.h"
#include "player_assets/papi.h"
#include "player_assets/papi_damage.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/people/people.h"
#include "vxflight/planet/planets.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/hud/radar.h"

namespace {

struct PilotLog {
    static inline std::vector<std::pair<int, std::string>> said;
    static int record(int slot, const char* text)
    {
        said.emplace_back(slot, text ? text : "");
        return 1;
    }
};

class LaterSteps : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        crt_srand(1);
        PilotLog::said.clear();
        dyn_update_pilot_say = PilotLog::record;
        for (int32_t& c : cycle_ms)
            c = 0;
    }
    void TearDown() override
    {
        dyn_update_pilot_say = craft_report;
        dyn_update_tactical_hook = nullptr;
        planet_gas_atmosphere = 0;
        for (int32_t& c : cycle_ms)
            c = 0;
        WorldFixture::TearDown();
    }
};

TEST_F(LaterSteps, AMissileThatRunsOutSelfDetonatesAndItsPilotReportsTheMiss)
{
    dynamic* shooter = add(space, DEF_CRAFT);
    struct Case {
        int def;
        dynamic* owner;
        bool report;
    } cases[] = {
        {DEF_MISSILE, shooter, true},    // a missile with a shooter
        {DEF_MISSILE, nullptr, false},   // no shooter: nobody reports
        {DEF_CRAFT, shooter, false},     // not a missile
    };
    for (const Case& c : cases) {
        PilotLog::said.clear();
        dynamic_last_kill_reason = nullptr;
        dynamic* m = add(space, c.def);
        m->owner = c.owner;
        m->life_ms = 40;
        dynamic_update(m, 100);
        EXPECT_STREQ(dynamic_last_kill_reason, "Self-Detonation") << c.def;
        ASSERT_EQ(PilotLog::said.size(), c.report ? 1u : 0u) << c.def;
        if (c.report) {
            EXPECT_EQ(PilotLog::said[0].first, shooter->slot_index);
            EXPECT_EQ(PilotLog::said[0].second, msg_lookup("PILOT_MISSED"));
        }
    }
}

TEST_F(LaterSteps, TheDesignationRunsOutAndDropsTheRadarSelection)
{
    dynamic* d = add(space, DEF_CRAFT);
    d->designation_timer = 150;
    radar_contact_count = 5;
    dynamic_update(d, 100);
    EXPECT_EQ(d->designation_timer, 50);
    EXPECT_EQ(radar_contact_count, 5);
    dynamic_update(d, 100);
    EXPECT_EQ(d->designation_timer, 0);
    EXPECT_EQ(radar_contact_count, -1);
    // The float countdown runs only from 0 up; -200 means not running.
    d->value_775 = -200.0f;
    dynamic_update(d, 100);
    EXPECT_EQ(d->value_775, -200.0f);
    d->value_775 = 1.0f;
    dynamic_update(d, 250);
    EXPECT_FLOAT_EQ(d->value_775, 0.75f);
}

TEST_F(LaterSteps, ATumbleTurnsAboutItsAxisAndDiesAway)
{
    dynamic* d = add(space, DEF_CRAFT);
    d->motion_work = {0.0, 0.0, 1.0};
    shot_set_spin_rate(d, 0x4000);   // a quarter turn per second at first
    dynamic_update(d, 1000);
    // The first second turns by the whole rate; it is then spent.
    EXPECT_EQ(shot_spin_rate(d), 0);
    EXPECT_NEAR(d->orientation.rotation[0], 0.0f, 1e-3);   // the nose turned 90 degrees
    shot_set_spin_rate(d, 100);
    dynamic_update(d, 100);                                // loses 10
    EXPECT_EQ(shot_spin_rate(d), 90);
    shot_set_spin_rate(d, 17);
    dynamic_update(d, 100);                                // 17 - 1 = 16: still turning
    EXPECT_EQ(shot_spin_rate(d), 16);
    dynamic_update(d, 100);                                // 16 - 1 = 15: inside 16, stops
    EXPECT_EQ(shot_spin_rate(d), 0);
}

TEST_F(LaterSteps, DamagedStationsRepairOnTheRepairClock)
{
    dynamic* station = add(space, DEF_STATION);
    for (uint8_t& i : station->integrity)
        i = 50;
    station->condition = 50;
    station->lowest_condition = 50;
    dynamic_update(station, 100);   // the clock has not ticked
    int sum = 0;
    for (uint8_t i : station->integrity)
        sum += i;
    EXPECT_EQ(sum, 200);
    cycle_ms[7] = 2501;
    dynamic_update(station, 100);
    sum = 0;
    for (uint8_t i : station->integrity)
        sum += i;
    EXPECT_EQ(sum, 201);
    // A craft (kind 22) does not repair itself.
    dynamic* craft = add(space, DEF_CRAFT);
    craft->integrity[0] = 40;
    craft->condition = 60;
    dynamic_update(craft, 100);
    EXPECT_EQ(craft->integrity[0], 40);
    // A station at 0 shields with a maximum regains a shield point one time
    // in five instead; over many ticks both happen.
    station->shields_max = 10;
    int shield_ticks = 0, system_ticks = 0;
    for (int i = 0; i < 200; ++i) {
        station->shields = 0;
        for (uint8_t& s : station->integrity)
            s = 50;
        station->condition = 50;
        dynamic_update(station, 10);
        shield_ticks += station->shields == 1;
        int total = 0;
        for (uint8_t s : station->integrity)
            total += s;
        system_ticks += total == 201;
    }
    EXPECT_EQ(shield_ticks + system_ticks, 200);
    EXPECT_GT(shield_ticks, 20);
    EXPECT_LT(shield_ticks, 70);
}

TEST_F(LaterSteps, TheJetpackReserveDrainsWhileOnAndRefillsWhileOff)
{
    dynamic* p = add(space, DEF_PERSON);
    struct Case {
        region* where;
        int32_t on;
        bool boost;
        int32_t before, after;
    } cases[] = {
        {&space, 1, false, 1000, 1000 - 99},          // 300 x 0.3333
        {&space, 1, true, 1000, 1000 - 499},          // 300 x 5 x 0.3333
        {&surface, 1, false, 1000, 700},
        {&surface, 1, true, 1000, 0},                 // clamped at 0
        {&space, 0, false, 1000, 1600},               // 2 x ms
        {&surface, 0, false, 1000, 1150},             // 0.5 x ms
        {&space, 0, false, 59900, 60000},             // capped
    };
    for (const Case& c : cases) {
        p->region_ptr = c.where;
        dynamic_jetpack_on(p) = c.on;
        dynamic_jetpack_reserve(p) = c.before;
        dynamic_jetpack_step(p, 300, c.boost);
        EXPECT_EQ(dynamic_jetpack_reserve(p), c.after) << c.on << c.boost << c.before;
    }
    p->region_ptr = &space;
}

TEST_F(LaterSteps, TheSteeringOverrideSteersThePlayerForItsGoalPoint)
{
    craft_slot& slot = craft_slots[2];
    dynamic* craft = &slot;
    craft->flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
    craft->def = &defs[DEF_CRAFT];
    craft->presence = PRESENCE_IN_WORLD;
    craft->region_ptr = &space;
    craft->slot_index = 2;
    craft->condition = 100;   // not a wreck
    craft->position = craft->snapshot = {0.0, 0.0, 0.0};
    craft->reaction_timer = 0;
    player_object = craft;
    craft_slot_set_goal_point(&slot, {300.0, 400.0, 0.0});
    craft_slot_steer_override(&slot) = 1;
    dynamic_update(craft, 100);
    EXPECT_FLOAT_EQ(craft->target_range, 500.0f);
    EXPECT_EQ(craft->reaction_timer, 0) << "the threat scan waits while overridden";
    craft_slot_steer_override(&slot) = 0;
    craft_slot_set_goal_point(&slot, {});
    craft->target_range = 0.0f;
    craft->flags = 0;
    craft->def = nullptr;
    craft->region_ptr = nullptr;
    craft->slot_index = 0;
    player_object = nullptr;
}

int fake_clock_ms = 0;
int fake_clock() { return fake_clock_ms; }

TEST_F(LaterSteps, GasHitsCraftOfKinds21To24AtMostOncePerSecond)
{
    dyn_update_clock = fake_clock;
    planet_gas_atmosphere = 1;
    fake_clock_ms = 100000;
    dynamic* craft = add(surface, DEF_FLYER, {0.0, 0.0, 500.0});
    dynamic* station = add(surface, DEF_STATION, {0.0, 0.0, 500.0});
    const int before = dynamic_gas_hits;
    dynamic_update(craft, 100);
    dynamic_update(station, 100);   // kind 26: no gas damage
    EXPECT_EQ(dynamic_gas_hits - before, 1);
    fake_clock_ms += 500;
    dynamic_update(craft, 100);
    EXPECT_EQ(dynamic_gas_hits - before, 1);
    fake_clock_ms += 500;
    dynamic_update(craft, 100);
    EXPECT_EQ(dynamic_gas_hits - before, 2);
    // In space there is no atmosphere.
    dynamic* in_space = add(space, DEF_CRAFT);
    fake_clock_ms += 5000;
    dynamic_update(in_space, 100);
    EXPECT_EQ(dynamic_gas_hits - before, 2);
    dyn_update_clock = clock_ms;
}

TEST_F(LaterSteps, ALockedTowByPurposeAndItsRelease)
{
    defs[DEF_CRAFT].flags |= 0x200000;   // towable
    struct Case {
        int16_t purpose;
        bool target_is_goal;
        bool halted;
    } cases[] = {{1, false, true}, {3, true, false}, {5, true, false}};
    for (const Case& c : cases) {
        dynamic* goal = add(space, DEF_STATION, {5000.0, 0.0, 0.0});
        dynamic* tug = add(space, DEF_CRAFT);
        dynamic* wreck = add(space, DEF_CRAFT, {100.0, 0.0, 0.0});
        tug->order = ORDER_TOW;
        tug->tractor_target = wreck;
        tug->tow_destination = goal;
        tug->order_param = c.purpose;
        dynamic_update(tug, 100);
        ASSERT_EQ(wreck->tractor_holder, tug) << c.purpose;
        EXPECT_EQ(tug->target == goal, c.target_is_goal) << c.purpose;
        EXPECT_EQ(tug->tactical == TACTICAL_HALT, c.halted) << c.purpose;
        if (c.purpose == 3) {
            EXPECT_EQ(tug->escorted, goal);
        }
        if (c.purpose == 5) {
            EXPECT_EQ(tug->tactical, TACTICAL_COLLIDE);
        }
        // Locked: the tow time runs and the wreck is updated by the tug.
        dynamic_update(tug, 100);
        EXPECT_EQ(dynamic_tow_time(tug), 100);
        EXPECT_TRUE(wreck->object_flags & 0x10);
        // The tow ends: the time is cleared.
        wreck->tractor_holder = nullptr;
        tug->tractor_target = nullptr;
        dynamic_update(tug, 100);
        EXPECT_EQ(dynamic_tow_time(tug), 0);
    }
}

TEST_F(LaterSteps, AStolenCraftThatGetsAwayDiesAsSuicidalCrew)
{
    defs[DEF_CRAFT].flags |= 0x200000;
    dynamic* tug = add(space, DEF_CRAFT);
    craft_slot& slot = craft_slots[5];
    dynamic* stolen = &slot;
    stolen->flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
    stolen->def = &defs[DEF_CRAFT];
    stolen->presence = PRESENCE_IN_WORLD;
    stolen->region_ptr = &space;
    stolen->slot_index = 5;
    stolen->position = {50.0, 0.0, 0.0};
    slot.launch_state = LAUNCH_STOLEN_FLYING;
    struct Case {
        int16_t condition;
        bool escapes;
    } cases[] = {{90, true}, {20, false}};
    for (const Case& c : cases) {
        dynamic_last_kill_reason = nullptr;
        stolen->condition = c.condition;
        stolen->tractor_holder = nullptr;
        tug->tractor_target = stolen;
        dynamic_update(tug, 10);
        if (c.escapes) {
            EXPECT_STREQ(dynamic_last_kill_reason, "Suicidal Crew");
            EXPECT_EQ(tug->tractor_target, nullptr);
        } else {
            EXPECT_EQ(stolen->tractor_holder, tug);
        }
    }

    // The command craft as the tower: the escaping crew damage its ship
    // system 29 by crt_rand() % 50 on the way out.
    craft_slot& ship = craft_slots[0];
    dynamic* cc = &ship;
    cc->flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
    cc->def = &defs[DEF_CRAFT];
    cc->presence = PRESENCE_IN_WORLD;
    cc->region_ptr = &space;
    cc->slot_index = 0;
    cc->condition = 100;   // not a wreck: a wreck lets go of what it tows
    cc->order = ORDER_HOLD;
    cc->reaction_timer = 100000;
    papi_damage_reset();
    stolen->condition = 90;
    stolen->tractor_holder = nullptr;
    stolen->presence = PRESENCE_IN_WORLD;
    stolen->life_ms = 0;
    stolen->dead = 0;
    slot.launch_state = LAUNCH_STOLEN_FLYING;   // the kill above recorded it lost
    cc->tractor_target = stolen;
    crt_srand(7);
    const int expected = 100 - crt_rand() % 50;   // above condition 74 the escape draws nothing
    crt_srand(7);
    PlayerAssets* saved_papi = papi;
    PlayerAssets assets;   // the tractor's record
    papi = &assets;
    dynamic_update(cc, 10);
    EXPECT_EQ(papi_system_integrity(0, 0, 29), expected);
    papi = saved_papi;
    cc->flags = 0;
    cc->def = nullptr;
    cc->region_ptr = nullptr;
    cc->tractor_target = nullptr;
    papi_damage_reset();

    stolen->flags = 0;
    stolen->def = nullptr;
    stolen->region_ptr = nullptr;
    stolen->slot_index = 0;
    stolen->tractor_holder = nullptr;
    stolen->life_ms = 0;
    slot.launch_state = 0;
}

TEST_F(LaterSteps, AnImmobileTowedObjectInSpaceIsFreedOfItsImmobility)
{
    defs[DEF_CRAFT].flags |= 0x200000;
    dynamic* tug = add(space, DEF_CRAFT);
    dynamic* hulk = add(space, DEF_CRAFT, {100.0, 0.0, 0.0});
    tug->tractor_target = hulk;
    hulk->tractor_holder = tug;
    hulk->manoeuvre = MANOEUVRE_BEACHED;
    hulk->damage_flags = 3;
    hulk->listing_timer = 500;
    dynamic_update(tug, 100);
    EXPECT_EQ(hulk->manoeuvre, MANOEUVRE_NONE);
    EXPECT_EQ(hulk->damage_flags, 2);
    EXPECT_EQ(hulk->listing_timer, 0);
}

TEST_F(LaterSteps, TheBallisticTurnAccumulatesInTheSpinAngles)
{
    defs[DEF_GRENADE].spin[1] = 100;
    dynamic* g = add(space, DEF_GRENADE);
    dynamic_update(g, 100);
    dynamic_update(g, 100);
    EXPECT_EQ(g->spin[1], 200);   // 100 x 0.1 x 10 each frame
    EXPECT_EQ(g->spin[0], 0);
    EXPECT_EQ(dynamic_contact_clock(g), 200);
}

}  // namespace

namespace {

class MoreSteps : public LaterSteps {};

TEST_F(MoreSteps, AFadeInWaitsForTheTowChainToLeaveItsJump)
{
    dynamic* tower = add(space, DEF_CRAFT);
    dynamic* d = add(space, DEF_CRAFT);
    d->object_flags = 0x20;
    d->tractor_holder = tower;
    tower->anomaly = reinterpret_cast<anomaly_node*>(tower);   // any non-null: in a jump
    dynamic_update(d, 100);
    EXPECT_TRUE(d->object_flags & 0x20);
    EXPECT_EQ(d->fade_timer, 0);
    tower->anomaly = nullptr;
    d->tractor_holder = nullptr;
    dynamic_update(d, 100);
    EXPECT_FALSE(d->object_flags & 0x20);
    EXPECT_EQ(d->fade_timer, 5000 - 100) << "set, then counted down in the same update";
}

TEST_F(MoreSteps, ATowOnAPlanetLetsGoOfWhatSankAfter10000Ms)
{
    defs[DEF_CRAFT].flags |= 0x200000;
    // The tow pulls the towed object halfway to the tow point each frame: with
    // the tug low as well it stays below the ground.
    dynamic* tug = add(surface, DEF_CRAFT, {0.0, 0.0, -20.0});
    dynamic* sunk = add(surface, DEF_CRAFT, {50.0, 0.0, -5.0});
    tug->tractor_target = sunk;
    sunk->tractor_holder = tug;
    dynamic_tow_time(tug) = 9000;
    dynamic_update(tug, 100);
    EXPECT_EQ(sunk->tractor_holder, tug) << "not before 10,000 ms of tow";
    dynamic_tow_time(tug) = 10000;
    dynamic_update(tug, 100);
    EXPECT_EQ(sunk->tractor_holder, nullptr);
    EXPECT_EQ(tug->tractor_target, nullptr);
}

}  // namespace

namespace {

TEST_F(MoreSteps, AWreckSinksFastAtFirstThenRisesSlowlyToItsRebuild)
{
    defs[DEF_STATION].kind = 25;   // leaves a wreck
    defs[DEF_STATION].rebuild_minutes = 1;
    dynamic* w = add(surface, DEF_STATION, {0.0, 0.0, 0.0});
    static tio_record record;   // placed at ground height 0
    w->surface = &record;
    w->bounds_state = 2;
    w->bounds_min = {0.0, 0.0, -5.0};
    w->bounds_max = {0.0, 0.0, 5.0};
    struct Case {
        int32_t before;   // hold timer before a 100-ms update
        double z;
    } cases[] = {
        {59100, -(1000.0 * 1000.0) * 10.0 * 0.75 / 9000000.0},   // in the last 3 s of the wait
        {57100, -(3000.0 * 3000.0) * 10.0 * 0.75 / 9000000.0},   // at its edge
        {30100, -30000.0 * 10.0 * 0.75 / 57000.0},               // rising
    };
    for (const Case& c : cases) {
        w->hold_timer = c.before;
        dynamic_update(w, 100);
        EXPECT_EQ(w->hold_timer, c.before - 100);
        EXPECT_NEAR(w->orientation.position.z, c.z, 1e-9) << c.before;
    }
    // The wait runs out: back in the world.
    w->hold_timer = 50;
    w->presence = PRESENCE_OUTSIDE;
    dynamic_update(w, 100);
    EXPECT_EQ(w->hold_timer, 0);
    EXPECT_EQ(w->presence, PRESENCE_IN_WORLD);
    EXPECT_TRUE(w->object_flags & 0x04) << "its entry signalled once";
    w->surface = nullptr;
}

}  // namespace

namespace {

TEST_F(MoreSteps, APersonsPendingActionFiresWhenItsCountdownRunsOut)
{
    dynamic* p = add(space, DEF_PERSON);
    struct Case {
        int32_t code;
        int32_t action_after;   // the next step of the group, or 0 when it ends
        bool waiting;           // the next step's wait runs
    } cases[] = {{18, 0, false}, {15, 0, false}, {3, 0, false}, {1, 2, true}};
    for (const Case& c : cases) {
        dynamic_person_action(p) = c.code;
        dynamic_person_action_timer(p) = 50;
        p->person_counters[2] = -1;
        p->route_step = 4;
        p->dock_position = 2;
        dynamic_update(p, 100);
        EXPECT_EQ(dynamic_person_action_timer(p) != 0, c.waiting) << c.code;
        EXPECT_EQ(dynamic_person_action(p), c.action_after) << c.code;
        if (c.code == 18) {
            EXPECT_EQ(p->route_step, 0);
            EXPECT_EQ(p->dock_position, -1);
        }
    }
    // Not yet run out: nothing fires.
    dynamic_person_action(p) = 18;
    dynamic_person_action_timer(p) = 500;
    p->route_step = 4;
    dynamic_update(p, 100);
    EXPECT_EQ(dynamic_person_action_timer(p), 400);
    EXPECT_EQ(p->route_step, 4);
}

}  // namespace

// Flight-path trails, laid only for what the player sees.
#include "platform/settings.h"
#include "vxflight/view/camera.h"

namespace {

TEST_F(MoreSteps, TrailsAreLaidBehindSeenObjectsEveryTwoRadii)
{
    game_settings().SettingSetBool("FlightPathTrails", true);
    craft_slot& slot = craft_slots[4];
    dynamic* me = &slot;
    me->region_ptr = &space;
    me->slot_index = 4;
    player_object = me;
    const int32_t saved_view = view_state;
    view_state = 31;   // the external view sees the whole region

    dynamic* d = add(space, DEF_CRAFT);
    d->radar_index = 0;
    d->radius = 10.0f;
    d->velocity = {50.0, 0.0, 0.0};   // faster than its radius
    working_position = {100.0, 0.0, 0.0};
    dynamic_emit_trail(d);
    EXPECT_EQ(region_timed_entry_count(&space), 1);
    ASSERT_NE(d->last_trail, nullptr);
    const object_header* e = static_cast<const object_header*>(d->last_trail);
    EXPECT_EQ(e->position.x, 80.0);   // two radii behind the nose
    EXPECT_EQ(e->radius, 10.0f);
    EXPECT_EQ(e->orientation.rotation[0], 10.0f);   // the nose, radius long
    EXPECT_EQ(e->orientation.rotation[4], 10.0f);   // the left side
    EXPECT_EQ(e->orientation.rotation[5], -10.0f);  // the right side
    // Within two radii of the last entry: none; beyond: a new one.
    working_position = {115.0, 0.0, 0.0};
    dynamic_emit_trail(d);
    EXPECT_EQ(region_timed_entry_count(&space), 1);
    working_position = {121.0, 0.0, 0.0};
    dynamic_emit_trail(d);
    EXPECT_EQ(region_timed_entry_count(&space), 2);
    // Not while cloaked, towed, without a radar contact, too slow, or in a
    // cockpit view when it is not the tracked object.
    const int before = region_timed_entry_count(&space);
    working_position = {500.0, 0.0, 0.0};
    d->cloak_state = CLOAK_ON;
    dynamic_emit_trail(d);
    d->cloak_state = CLOAK_OFF;
    d->radar_index = -1;
    dynamic_emit_trail(d);
    d->radar_index = 0;
    d->velocity = {5.0, 0.0, 0.0};
    dynamic_emit_trail(d);
    d->velocity = {50.0, 0.0, 0.0};
    view_state = 0;
    dynamic_emit_trail(d);
    EXPECT_EQ(region_timed_entry_count(&space), before);
    slot.selected_target = d;
    const uint8_t saved_toggle = slot.display_toggles[0];
    slot.display_toggles[0] = 1;
    dynamic_emit_trail(d);
    EXPECT_EQ(region_timed_entry_count(&space), before + 1);

    slot.selected_target = nullptr;
    slot.display_toggles[0] = saved_toggle;
    me->region_ptr = nullptr;
    me->slot_index = 0;
    player_object = nullptr;
    view_state = saved_view;
    game_settings().SettingSetBool("FlightPathTrails", false);
}

}  // namespace
