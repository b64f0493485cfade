// The speed step of a piloted craft: its speed goal between cruise and top
// speed, the cases that leave the speed alone, the scaling near the ground
// and the hyperspace jump test, on the armed world of the launch tests.

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/vxflight/ai/dyn_ai_stand_ins.h"
#include "tests/vxflight/dynamics/launch_fixture.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_speed.h"
#include "vxflight/menus/menu.h"

namespace {

using namespace launch_world;

class Speed : public World {
protected:
    dynamic* craft = nullptr;
    dynamic* target = nullptr;
    dyn_ai_test::StandIns stand_ins;

    void SetUp() override
    {
        World::SetUp();
        object_def& d = object_def_table[FIGHTER];
        d.flags |= OBJDEF_PROPULSION;
        d.acc = 1.0f;
        d.vmax = 600;
        d.vcrs = 400;
        d.close_distance = 0.0f;
        d.jump_time_base = 5000;
        craft = make(space, FIGHTER);
        target = make(space, STATION, {1000, 0, 0});
        craft->integrity[0] = 100;
        craft->manoeuvre = MANOEUVRE_FOLLOW;
        aim_at({1000, 0, 0}, 1000.0f);
    }

    void aim_at(vec3d goal, float range)
    {
        working_position = craft->position;
        working_vector_a = goal;
        craft->target_range = range;
    }
};

TEST_F(Speed, GoalBetweenCruiseAndTopByRange)
{
    struct Case {
        const char* name;
        float range;
        float acc;
        float start;
        float expected;
    } cases[] = {
        {"far: top speed", 1000.0f, 1.0f, 0.0f, 600.0f},
        {"half way: cruise plus half", 300.0f, 1.0f, 0.0f, 500.0f},
        {"response scales the change", 1000.0f, 0.5f, 0.0f, 300.0f},
        {"from a speed already flown", 1000.0f, 1.0f, 200.0f, 400.0f},
    };
    for (const Case& c : cases) {
        object_def_table[FIGHTER].acc = c.acc;
        aim_at({1000, 0, 0}, c.range);
        craft->speed = c.start;
        craft->object_flags = 0x10;
        dynamic_hyperspace(craft, target, 100);
        EXPECT_FLOAT_EQ(craft->speed, c.expected) << c.name;
        EXPECT_EQ(craft->object_flags & 0x10, 0) << c.name;
    }
}

// The movement step leaves the length of the velocity in the speed value.
// A craft whose velocity points backwards (an escort that overshot its place
// and turned round toward it) counts that speed as negative: the step
// brakes the backward motion instead of driving it on.
TEST_F(Speed, FlyingBackwardsTheSpeedCountsAsNegative)
{
    struct Case {
        const char* name;
        vec3d velocity;
        float speed;
        float expected;
    } cases[] = {
        {"forwards above the goal", {700, 0, 0}, 700.0f, 600.0f - 700.0f},
        {"backwards above the goal", {-700, 0, 0}, 700.0f, 600.0f + 700.0f},
        {"backwards and slow", {-50, 0, 0}, 50.0f, 600.0f + 50.0f},
        {"sideways", {0, 300, 0}, 300.0f, 600.0f - 300.0f},
    };
    for (const Case& c : cases) {
        aim_at({1000, 0, 0}, 1000.0f);
        craft->velocity = c.velocity;
        craft->speed = c.speed;
        dynamic_hyperspace(craft, target, 100);
        EXPECT_FLOAT_EQ(craft->speed, c.expected) << c.name;
    }
}

// Frame after frame of the movement and the speed step, a craft backing
// away from its goal at twice its top speed slows, turns its motion to the
// nose and settles at its goal speed; it never speeds up on the way.
TEST_F(Speed, ACraftBackingAwayIsBroughtRoundToItsGoalSpeed)
{
    object_def& d = object_def_table[FIGHTER];
    d.flags |= OBJDEF_MOVER | OBJDEF_FREE_FLYING;
    d.acc = 0.65f;
    craft->presence = PRESENCE_IN_WORLD;
    craft->velocity = {-1200, 0, 0};
    craft->speed = 0.0f;   // no step yet: the movement only carries the craft on
    float fastest = 0.0f;
    for (int frame = 0; frame < 200; ++frame) {
        working_position = craft->position;
        surface_move(craft, 50);
        craft->position = working_position;
        fastest = std::max(fastest, float(vec3d_length(&craft->velocity)));
        working_vector_a = {craft->position.x + 100000.0, craft->position.y, craft->position.z};
        craft->target_range = 100000.0f;
        dynamic_hyperspace(craft, target, 50);
    }
    EXPECT_LE(fastest, 1200.0f);
    EXPECT_NEAR(craft->velocity.x, 600.0, 1.0) << "at the top speed, along the nose";
}

TEST_F(Speed, CasesThatLeaveTheSpeedAlone)
{
    struct Case {
        const char* name;
        uint8_t manoeuvre;
        vec3d goal;
        float range;
        int paused;
    } cases[] = {
        {"goal straight behind", MANOEUVRE_FOLLOW, {-1000, 0, 0}, 1000.0f, 0},
        {"closer than 4", MANOEUVRE_FOLLOW, {3, 0, 0}, 3.0f, 0},
        {"paused", MANOEUVRE_FOLLOW, {1000, 0, 0}, 1000.0f, 1},
        {"yaw align", MANOEUVRE_YAW_ALIGN, {1000, 0, 0}, 1000.0f, 0},
    };
    for (const Case& c : cases) {
        craft->manoeuvre = c.manoeuvre;
        pause_count = c.paused;
        aim_at(c.goal, c.range);
        craft->speed = 123.0f;
        dynamic_hyperspace(craft, target, 100);
        EXPECT_FLOAT_EQ(craft->speed, 123.0f) << c.name;
    }
    pause_count = 0;
}

TEST_F(Speed, EnginesBelowAQuarterOrAnAvoidanceTurnAimForRest)
{
    craft->integrity[0] = 24;
    craft->speed = 100.0f;
    dynamic_hyperspace(craft, target, 100);
    // f = 24 x 100 x 1 x 0.0001 = 0.24; goal 0.
    EXPECT_FLOAT_EQ(craft->speed, -100.0f * 0.24f);
    craft->integrity[0] = 100;
    craft->manoeuvre = MANOEUVRE_AVOID_COLLISION_TURN;
    craft->speed = 50.0f;
    dynamic_hyperspace(craft, target, 100);
    EXPECT_FLOAT_EQ(craft->speed, -50.0f);
}

TEST_F(Speed, AMovingTargetRaisesTheCruiseSpeed)
{
    target->velocity = {250, 0, 0};   // cruise 1.2 x 250 = 300
    object_def_table[FIGHTER].vcrs = 100;
    aim_at({1000, 0, 0}, 0.0f);       // no range: k = 0, the goal is the cruise
    craft->speed = 0.0f;
    dynamic_hyperspace(craft, target, 100);
    EXPECT_FLOAT_EQ(craft->speed, 300.0f);
    // A target all but at rest (a halted base's last drift) leaves the
    // cruise speed as it is: the goal close by is still 100, not 1.2 x its
    // drift.
    for (const float drift : {10.0f, 0.001f}) {
        target->velocity = {drift, 0, 0};
        craft->speed = 0.0f;
        dynamic_hyperspace(craft, target, 100);
        EXPECT_FLOAT_EQ(craft->speed, 100.0f) << drift;
    }
}

TEST_F(Speed, LowOverTheGroundTopAndCruiseScaleDown)
{
    object_def& d = object_def_table[FIGHTER];
    d.vmax = 2000;
    d.vcrs = 1000;
    dynamic* low = make(surface, FIGHTER, {0, 0, 750});
    dynamic* goal = make(surface, STATION, {500, 0, 750});
    low->integrity[0] = 100;
    low->manoeuvre = MANOEUVRE_FOLLOW;
    low->position.z = 750.0;
    low->speed = 0.0f;
    working_position = low->position;
    working_vector_a = goal->position;
    low->target_range = 500.0f;
    dynamic_hyperspace(low, goal, 100);
    // Halved: top 1000, cruise 500, k = 500 / 1000.
    EXPECT_FLOAT_EQ(low->speed, 750.0f);
    low->position.z = 3000.0;
    low->speed = 0.0f;
    dynamic_hyperspace(low, goal, 100);
    EXPECT_FLOAT_EQ(low->speed, 1250.0f);   // top 2000, cruise 1000, k = 0.25
}

TEST_F(Speed, JumpsAreConsideredFarAwayAndRefusedForASecond)
{
    craft->radius = 100.0f;
    target->radius = 50.0f;   // 50 x 600 + 320,000
    struct Case {
        const char* name;
        float range;
        int engines;
        int32_t recharge_before;
        int32_t recharge_after;
    } cases[] = {
        {"just inside 350,000", 350000.0f, 100, 0, 0},
        {"just beyond", 350001.0f, 100, 0, 1000},
        {"engines at 74", 400000.0f, 74, 0, 0},
        {"engines at 75", 400000.0f, 75, 0, 1000},
        {"still recharging", 400000.0f, 100, 400, 400},
    };
    for (const Case& c : cases) {
        craft->integrity[0] = static_cast<uint8_t>(c.engines);
        craft->jump_recharge = c.recharge_before;
        aim_at({1000, 0, 0}, c.range);
        craft->speed = 0.0f;
        dynamic_hyperspace(craft, target, 100);
        EXPECT_EQ(craft->jump_recharge, c.recharge_after) << c.name;
        EXPECT_EQ(craft->anomaly, nullptr) << c.name;
        EXPECT_GT(craft->speed, 0.0f) << c.name;   // a refused jump still flies
    }
    EXPECT_TRUE(dyn_ai_test::said.empty());
    // Without a drive or as a small kind, no jump is considered.
    craft->integrity[0] = 100;
    craft->jump_recharge = 0;
    object_def_table[FIGHTER].jump_time_base = 0;
    dynamic_hyperspace(craft, target, 100);
    EXPECT_EQ(craft->jump_recharge, 0);
}

}  // namespace
