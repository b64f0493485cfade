// The craft tactical step: its set-up overrides (engine-off fighters on a
// planet, disabled objects), pursuit without speed matching when the goal
// is behind, the dust-off countdown, patrol path renewal; and a seeded fight
// of two hostile wings through the region update, whose state changes are
// all ones the tactical states make, each craft searching, pursuing,
// breaking off and pursuing again, the same on every run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tests/vxflight/ai/dyn_ai_stand_ins.h"
#include "tests/vxflight/dynamics/launch_fixture.h"
#include "tests/vxflight/world/slot_keeper.h"
#include "vxflight/dynamics/capture.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/dyn_update.h"
#include "vxflight/people/people.h"
#include "vxflight/dynamics/regupdate.h"

namespace {

using namespace launch_world;

class Tactics : public World {
protected:
    dyn_ai_test::StandIns stand_ins;
    int8_t saved_engage[KIND_COUNT][KIND_COUNT];

    void SetUp() override
    {
        World::SetUp();
        std::memcpy(saved_engage, kind_engage_table, sizeof saved_engage);
        kind_engage_table[22][22] = 1;
        fighter_flight_values(object_def_table[FIGHTER]);
    }
    void TearDown() override
    {
        std::memcpy(kind_engage_table, saved_engage, sizeof saved_engage);
        World::TearDown();
    }
    dynamic* fighter(region& r, vec3d p)
    {
        dynamic* f = make(r, FIGHTER, p);
        f->integrity[0] = 100;
        f->order = ORDER_SAD;
        f->speed = 0.0f;
        return f;
    }
    // The tactical step works through globals as well as the object. Each call starts with the
    // position copied in and the goal and fire flags at 0, so what a test reads afterwards was set
    // by that one step. craft_ai is not run, so no decision step interferes.
    static void step(dynamic* obj, int ms = 100)
    {
        working_position = obj->position;
        working_goal_set = 0;
        tactical_fire_request = 0;
        craft_tactical_step(obj, ms);
    }
};

TEST_F(Tactics, SetUpOverridesActOnTheStateWithoutStoringIt)
{
    // A disabled object halts whatever its state; the stored state stays.
    dynamic* f = fighter(space, {0, 0, 0});
    dynamic* t = fighter(space, {5000, 0, 0});
    f->target = t;
    f->tactical = TACTICAL_PURSUE;
    f->velocity = {100, 0, 0};
    // With dead set the step brakes and holds fire although PURSUE is stored. Once the flag is
    // cleared the next step fires straight away, which shows that nothing has to restore the
    // state.
    f->dead = 1;
    step(f);
    EXPECT_EQ(f->tactical, TACTICAL_PURSUE);
    EXPECT_EQ(tactical_fire_request, 0);
    EXPECT_LT(f->velocity.x, 100.0);   // braked as in HALT
    f->dead = 0;
    step(f);
    EXPECT_EQ(tactical_fire_request, 1);

    // A player fighter standing on a planet with its engine off drifts.
    dynamic* p = fighter(surface, {0, 0, 0});
    p->slot_index = SLOT_FIRST_FIGHTER;
    craft_slots[SLOT_FIRST_FIGHTER].engines_running = 0;
    for (uint8_t s : {TACTICAL_PURSUE, TACTICAL_TARGET_SEARCH, TACTICAL_HALT, TACTICAL_BREAK}) {
        p->tactical = s;
        // The velocity is set again for each state, so an exact 10 afterwards means the step
        // neither braked nor sped up the craft, not even in HALT, which slows a craft otherwise.
        p->velocity = {10, 0, 0};
        step(p);
        EXPECT_EQ(p->tactical, s);
        EXPECT_EQ(working_goal_set, 0) << int(s);
        EXPECT_DOUBLE_EQ(p->velocity.x, 10.0) << int(s);
    }
    p->slot_index = SLOT_NONE;
}

TEST_F(Tactics, NoSpeedMatchingWhenTheGoalIsBehind)
{
    dynamic* f = fighter(space, {0, 0, 0});
    dynamic* ahead = fighter(space, {2000, 0, 0});
    dynamic* behind = fighter(space, {-2000, 0, 0});
    f->velocity = {300, 0, 0};
    ahead->velocity = {200, 0, 0};
    behind->velocity = {200, 0, 0};
    f->tactical = TACTICAL_PURSUE;
    f->target = ahead;
    f->speed = 0.0f;
    step(f);
    EXPECT_EQ(f->tactical, TACTICAL_PURSUE);
    // Matching: 200 x 1.15 wanted against 300 flown, over 0.1 s.
    EXPECT_NEAR(f->speed, (230.0f - 300.0f) * 0.1f, 1e-3);
    f->target = behind;
    // 55 is a marker: matching would give (230 - 300) x 0.1 = -7 as in the first half, so an exact
    // 55 shows that the speed was left alone.
    f->speed = 55.0f;
    step(f);
    EXPECT_EQ(f->tactical, TACTICAL_PURSUE);
    // Neither matching nor the speed step touch the speed.
    EXPECT_EQ(f->speed, 55.0f);
}

// The controlled craft flown by its autopilot shows the speed it flies
// while it matches its target's speed; other craft leave the readout alone.
TEST_F(Tactics, TheControlledCraftsSpeedReadoutFollowsItsMatchedSpeed)
{
    // The slot goes back as it was: set up here it takes the launch world's
    // fighter group, which the world's teardown frees.
    SlotKeeper slots;
    craft_slot& me = *slots.take(SLOT_FIRST_FIGHTER);
    // A plain object from fighter() will not do here, since the test sets autopilot and throttle
    // on a craft_slot. The slot is initialised by hand and therefore has to be freed by hand at
    // the end.
    dynamic_init(&me, &space, FIGHTER, nullptr, 0);
    me.slot_index = SLOT_FIRST_FIGHTER;
    me.integrity[0] = 100;
    me.order = ORDER_SAD;
    me.autopilot = 2;
    dynamic* ahead = fighter(space, {2000, 0, 0});
    ahead->velocity = {200, 0, 0};
    // The readout becomes 300 only when the craft is both controlled and on autopilot. The other
    // two rows each remove one of these conditions and must leave the marker 7 in the throttle,
    // while the speed is matched in all three.
    const struct {
        bool controlled;
        uint8_t autopilot;
        int32_t readout;
    } cases[] = {{true, 2, 300}, {false, 2, 7}, {true, 0, 7}};   // flown by hand: the player's throttle
    for (const auto& c : cases) {
        me.autopilot = c.autopilot;
        me.position = me.prev_position = {0, 0, 0};
        me.velocity = {300, 0, 0};
        me.tactical = TACTICAL_PURSUE;
        me.target = ahead;
        me.throttle = 7;
        player_object = c.controlled ? &me : nullptr;
        step(&me);
        EXPECT_NEAR(me.speed, (230.0f - 300.0f) * 0.1f, 1e-3) << "matched";
        EXPECT_EQ(me.throttle, c.readout) << c.controlled;
    }
    player_object = nullptr;
    me.target = nullptr;
    // The free comes while def and region_ptr are still set. They are cleared afterwards, before
    // SlotKeeper goes out of scope, so the slot no longer refers to the launch world.
    dynamic_free(&me, 1);   // the guns and lists the set-up gave the slot
    me.def = nullptr;
    me.region_ptr = nullptr;
}

TEST_F(Tactics, CloseInThePursuerBreaksOffAndComesBack)
{
    dynamic* f = fighter(space, {0, 0, 0});
    // The target sits at 300, inside the break-off distance of 4 + 500 x 60 / 90, about 337.
    dynamic* t = fighter(space, {300, 0, 0});
    f->velocity = {500, 0, 0};   // breaks off within 4 + 500 x 60 / 90
    f->tactical = TACTICAL_PURSUE;
    f->target = t;
    t->script_id = 2050;
    f->last_waypoint_signal = -1;
    step(f);
    EXPECT_EQ(f->tactical, TACTICAL_BREAK);
    // The timer reads the full 750 after a step of 100 ms, so the step that enters BREAK does not
    // count it down.
    EXPECT_EQ(f->jink_timer, 750);
    EXPECT_EQ(f->last_waypoint_signal, 2050) << "the script hears the reach of its target";
    vec3d d;
    vec3d_sub(&d, &f->hold_point, &t->position);
    EXPECT_GT(vec3d_length(&d), 4.0f * (f->radius + 100.0f + t->radius) * 0.9f);
    // Still jinking: it holds; once the jink is over and it is far: pursuit.
    step(f);
    EXPECT_EQ(f->tactical, TACTICAL_BREAK);
    f->jink_timer = 0;
    f->position = {-100000, 0, 0};
    step(f);
    EXPECT_EQ(f->tactical, TACTICAL_PURSUE);
}

TEST_F(Tactics, DustOffCountdown)
{
    dynamic* f = fighter(space, {0, 0, 0});
    f->tactical = TACTICAL_HALT;
    ai_dustoff_timer(f) = 65000;
    std::vector<std::string> said;
    int count = people_said_count();
    // At 100 ms a step, 65000 ms takes 650 steps, and the call for 60 seconds is due after about
    // 50 of them. The limit of 700 ends the loop if the timer never reaches 0, and the last check
    // then fails.
    for (int i = 0; i < 700 && ai_dustoff_timer(f) != 0; ++i) {
        step(f, 100);
        if (people_said_count() != count) {
            count = people_said_count();
            std::string text = people_last_text();
            said.push_back(text.substr(text.find(", ") + 2));
        }
    }
    // The exact list also rules out a line for the starting 65 seconds, a repeated line and one at
    // zero.
    const std::vector<std::string> expected = {
        "DUST-OFF IN 60 SECONDS", "DUST-OFF IN 50 SECONDS", "DUST-OFF IN 40 SECONDS",
        "DUST-OFF IN 30 SECONDS", "DUST-OFF IN 20 SECONDS", "DUST-OFF IN 10 SECONDS",
        "DUST-OFF IN 5...", "DUST-OFF IN 4...", "DUST-OFF IN 3...", "DUST-OFF IN 2...", "DUST-OFF IN 1...",
    };
    EXPECT_EQ(said, expected);
    EXPECT_EQ(ai_dustoff_timer(f), 0);
}

TEST_F(Tactics, APatrolPathEndsInAFreshPathFromTheSameFirstPoint)
{
    dynamic* v = fighter(surface, {1000, 2000, 0});
    v->tactical = TACTICAL_TARGET_SEARCH;
    vec3d p;
    dynamic_make_patrol_path(v, &p);
    ASSERT_NE(v->patrol_path, nullptr);
    const vec3d first = path_point_position(v->patrol_path, 0);
    const int count = v->patrol_count;
    // Each pass puts the craft on the point it is heading for, so one step counts as an arrival.
    // With a count of 5, four passes visit points 1 to 4, and the arrival at the last one must
    // replace the path and set the index back to 1.
    for (int i = 1; i < count; ++i) {
        v->position = path_point_position(v->patrol_path, v->patrol_index);
        step(v);
    }
    ASSERT_NE(v->patrol_path, nullptr);
    EXPECT_EQ(v->patrol_index, 1);
    const vec3d again = path_point_position(v->patrol_path, 0);
    EXPECT_EQ(again.x, first.x);
    EXPECT_EQ(again.y, first.y);
    // In space no path is made.
    dynamic* s = fighter(space, {0, 0, 0});
    dynamic_make_patrol_path(s, &p);
    EXPECT_EQ(s->patrol_path, nullptr);
    EXPECT_EQ(p.x, 0.0);
}

// --- two wings ---------------------------------------------------------------------------

using Transition = std::tuple<int, int, int, int>;   // frame, craft, from, to

// The states are compared once per frame, so two changes within one frame appear as a single move
// from the first state to the last. The states vector is updated in place and must hold one entry
// per craft, in the same order.
void record_snapshot(const std::vector<dynamic*>& craft, std::vector<uint8_t>& states, int frame,
                     std::vector<Transition>& out)
{
    for (size_t i = 0; i < craft.size(); ++i) {
        if (craft[i]->tactical != states[i])
            out.emplace_back(frame, static_cast<int>(i), states[i], craft[i]->tactical);
        states[i] = craft[i]->tactical;
    }
}

class TwoWings : public Tactics {
protected:
    std::vector<dynamic*> craft;
    int max_shots = 0;

    void build()
    {
        craft.clear();
        for (int w = 0; w < 2; ++w) {
            for (int i = 0; i < 3; ++i) {
                const double x = w == 0 ? 0.0 : 20000.0;
                dynamic* f = fighter(space, {x, 600.0 * i, 100.0 * w});
                f->tactical = TACTICAL_TARGET_SEARCH;
                // Each craft gets its own timer: 100, 200 and 300 in wing 0, then 400, 500 and 600
                // in wing 1. With frames of 100 ms this spreads their first reactions over
                // different frames.
                f->reaction_timer = 100 * (1 + i + 3 * w);
                // Hull and shields this large keep gunfire from destroying a craft during the run,
                // which matters because the snapshots go on reading the same six pointers.
                f->hull = f->hull_max = 1 << 28;
                f->shields = f->shields_max = 1 << 28;
                if (w == 1)
                    orientation_from_direction(&f->orientation.rotation, vec3d{-1.0, 0.0, 0.0});
                craft.push_back(f);
            }
        }
        for (int a = 0; a < 3; ++a)
            for (int b = 3; b < 6; ++b) {
                alliance_link(craft[a], craft[b], true);
                alliance_link(craft[b], craft[a], true);
            }
    }

    std::vector<Transition> run(int frames)
    {
        // The seed is set before build, so any draw made while the craft are created is repeated
        // as well.
        crt_srand(7);
        build();
        std::vector<uint8_t> states;
        for (dynamic* c : craft)
            states.push_back(c->tactical);
        std::vector<Transition> seen;
        for (int frame = 0; frame < frames; ++frame) {
            region_update_objects(100, &space, 0);
            record_snapshot(craft, states, frame, seen);
            // Shots come and go, so the peak over the run is kept and not the count at the end.
            max_shots = std::max(max_shots, shot_count(space));
        }
        return seen;
    }
};

TEST_F(TwoWings, EveryTransitionIsATacticalOneAndTheRunRepeats)
{
    const std::set<std::pair<int, int>> listed = {
        {TACTICAL_BREAK, TACTICAL_PURSUE},
        {TACTICAL_COLLIDE, TACTICAL_TARGET_SEARCH}, {TACTICAL_COLLIDE, TACTICAL_WAYFOLLOW},
        {TACTICAL_COLLIDE, TACTICAL_PURSUE},
        {TACTICAL_ESCORT, TACTICAL_TARGET_SEARCH},
        {TACTICAL_PURSUE, TACTICAL_COLLIDE}, {TACTICAL_PURSUE, TACTICAL_LEAVE_PLANET},
        {TACTICAL_PURSUE, TACTICAL_WAYFOLLOW}, {TACTICAL_PURSUE, TACTICAL_TARGET_SEARCH},
        {TACTICAL_PURSUE, TACTICAL_BREAK},
        {TACTICAL_TARGET_SEARCH, TACTICAL_WAYFOLLOW}, {TACTICAL_TARGET_SEARCH, TACTICAL_PURSUE},
        {TACTICAL_TARGET_SEARCH, TACTICAL_LAND},
        {TACTICAL_HALT, TACTICAL_WAYFOLLOW},
    };
    const int frames = 3000;
    const std::vector<Transition> first = run(frames);
    ASSERT_FALSE(first.empty());
    EXPECT_GT(max_shots, 0);   // the pursuers fire
    for (const Transition& t : first)
        EXPECT_TRUE(listed.count({std::get<2>(t), std::get<3>(t)}))
            << "frame " << std::get<0>(t) << " craft " << std::get<1>(t) << ": " << std::get<2>(t) << " -> "
            << std::get<3>(t);
    for (int i = 0; i < 6; ++i) {
        // The moves of one craft are unrolled into the chain of states it went through. SEARCH to
        // PURSUE, PURSUE to BREAK and BREAK to PURSUE give four entries: entries 0 and 1 satisfy
        // searched, entries 1 to 3 satisfy broke_and_back.
        std::vector<int> path;
        for (const Transition& t : first)
            if (std::get<1>(t) == i) {
                if (path.empty())
                    path.push_back(std::get<2>(t));
                path.push_back(std::get<3>(t));
            }
        bool searched = false, broke_and_back = false;
        for (size_t k = 1; k < path.size(); ++k) {
            searched |= path[k - 1] == TACTICAL_TARGET_SEARCH && path[k] == TACTICAL_PURSUE;
            if (k >= 2)
                broke_and_back |= path[k - 2] == TACTICAL_PURSUE && path[k - 1] == TACTICAL_BREAK &&
                                  path[k] == TACTICAL_PURSUE;
        }
        EXPECT_TRUE(searched) << "craft " << i;
        EXPECT_TRUE(broke_and_back) << "craft " << i;
    }
    // The same seed gives the same fight.
    reset_space();
    const std::vector<Transition> second = run(frames);
    // The tuples hold frame and craft too, so equality demands the same change by the same craft
    // at the same moment.
    EXPECT_EQ(first, second);
}

}  // namespace
