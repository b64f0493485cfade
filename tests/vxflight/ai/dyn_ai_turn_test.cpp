// Turning primitives of the craft AI: the smoothed, rate-limited turn step,
// the ten jink patterns, the forward recovery, the roll levelling of
// persons and the player's auto-level.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/vxflight/world/world_fixture.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/dynamics/dyn_gen.h"

namespace {

class TurnStep : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        defs[DEF_CRAFT].flags = OBJDEF_PROPULSION;
        defs[DEF_CRAFT].yaw_rate = 30.0f;
        defs[DEF_CRAFT].pitch_rate = 40.0f;
        defs[DEF_CRAFT].roll_rate = 90.0f;
    }

    // A craft whose engine and tow percents are engine and 100.
    dynamic* craft(int engine = 100)
    {
        dynamic* d = add(space, DEF_CRAFT);
        d->integrity[0] = static_cast<uint8_t>(engine);
        return d;
    }

    static vec3d column(const dynamic* d, int i)
    {
        vec3d c;
        mat3f_column(&d->orientation.rotation, &c, i);
        return c;
    }
};

TEST_F(TurnStep, ScaledSpeedSmoothsTowardTheClampedStep)
{
    struct Case {
        const char* name;
        int engine;
        int32_t m, side;
        float rate, seconds, cap;
        int32_t divisor;
        double step;   // degrees the step is clamped to
    } cases[] = {
        // 1024 x 0.1 / 2 = 51.2 degrees, capped by the rate: 30 x 0.1 = 3.
        {"limited by the rate", 100, 1024, 1, 30.0f, 0.1f, 75.0f, 2, 3.0},
        {"the sign of the side", 100, 1024, -1, 30.0f, 0.1f, 75.0f, 2, -3.0},
        // 40 x 0.1 / 4 = 1 degree, under the cap of 15 and the limit of 3.
        {"small steps pass", 100, 40, 1, 30.0f, 0.1f, 15.0f, 4, 1.0},
        // A cap below the limit holds: 1024 x 1 / 2 = 512, limit 30, cap 15.
        {"cap below the limit", 100, 1024, 1, 30.0f, 1.0f, 15.0f, 2, 15.0},
        // A cap above the limit is replaced by the limit.
        {"cap above the limit", 100, 1024, 1, 30.0f, 1.0f, 75.0f, 2, 30.0},
        // No cap: the limit.
        {"no cap", 100, 1024, 1, 30.0f, 1.0f, 0.0f, 2, 30.0},
        // Dead engine, no tow: trunc(30) x 2500 / 12500 = 6 per second.
        {"dead engines turn at a fifth", 0, 1024, 1, 30.0f, 1.0f, 75.0f, 2, 6.0},
        // Half an engine: 30 x 7500 / 12500 = 18.
        {"half an engine", 50, 1024, 1, 30.0f, 1.0f, 75.0f, 2, 18.0},
        // The rate is truncated to whole degrees: 0.9 gives no turn.
        {"a rate below one degree", 100, 1024, 1, 0.9f, 1.0f, 75.0f, 2, 0.0},
        {"m of 0", 100, 0, 1, 30.0f, 1.0f, 75.0f, 2, 0.0},
    };
    for (const Case& c : cases) {
        dynamic* d = craft(c.engine);
        float store = 0.0f;
        const float r = dynamic_scaled_speed(d, c.m, c.side, &store, c.rate, c.seconds, c.cap, c.divisor);
        EXPECT_NEAR(r, c.step * 11930464.0 * 0.25, 2.0) << c.name;
        EXPECT_EQ(r, store) << c.name;
    }
}

TEST_F(TurnStep, AStoredStepEasesOutByAQuarterPerCall)
{
    dynamic* d = craft();
    float store = 4000000.0f;
    for (float expect : {3000000.0f, 2250000.0f, 1687500.0f})
        EXPECT_FLOAT_EQ(dynamic_scaled_speed(d, 0, 0, &store, 30.0f, 0.02f, 75.0f, 2), expect);
    // A steady demand converges on the step.
    store = 0.0f;
    for (int i = 0; i < 60; ++i)
        dynamic_scaled_speed(d, 1024, 1, &store, 30.0f, 0.1f, 75.0f, 2);
    EXPECT_NEAR(store, 3.0 * 11930464.0, 10.0);
}

TEST_F(TurnStep, TheTowPercentAlsoSlowsTheTurn)
{
    dynamic* tug = craft();
    dynamic* load = add(space, DEF_CRAFT);
    tug->radius = 10.0f;
    load->radius = 30.0f;   // tug share 25 %
    tug->tractor_target = load;
    float store = 0.0f;
    // 30 x (100 x 25 + 2500) / 12500 = 12.
    dynamic_scaled_speed(tug, 1024, 1, &store, 30.0f, 1.0f, 75.0f, 2);
    EXPECT_NEAR(store, 12.0 * 11930464.0 * 0.25, 2.0);
    tug->tractor_target = nullptr;
}

TEST_F(TurnStep, EachJinkPatternMovesAndTurnsAsItsTableSays)
{
    struct Case {
        int pattern;
        vec3d move;     // world move for a velocity of 50 along x over 0.1 s
        int roll, pitch;
    } cases[] = {
        {1, {-1, 0, 0}, -1, 0}, {2, {1, 0, 0}, 1, 0}, {3, {0, 0, 1}, 0, 1}, {4, {0, 0, -1}, 0, -1},
        {5, {-1, 0, 0}, 0, 0}, {6, {1, 0, 0}, 0, 0}, {7, {0, 0, 1}, 0, 0}, {8, {0, 0, -1}, 0, 0},
        {9, {0, 0, 0}, 1, 0}, {10, {0, 0, 0}, 0, 0}, {0, {0, 0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        dynamic* d = craft();
        d->velocity = {50, 0, 0};
        d->jink_timer = 700;   // as the start of a jink would set it
        ai_jink_pattern(d) = static_cast<uint8_t>(c.pattern);
        working_position = {0, 0, 0};
        dynamic_jink(d, 0.1f);
        // The move follows the turn just made (a degree at most).
        EXPECT_NEAR(working_position.x, c.move.x, 0.02) << c.pattern;
        EXPECT_NEAR(working_position.z, c.move.z, 0.02) << c.pattern;
        const vec3d l = column(d, 1), f = column(d, 0);
        // A roll of side +1 tips the left axis down (up toward left).
        if (c.roll != 0) {
            EXPECT_LT(l.z * c.roll, 0.0) << c.pattern;
        } else {
            EXPECT_NEAR(l.z, 0.0, 1e-7) << c.pattern;
        }
        if (c.pitch != 0) {
            EXPECT_GT(f.z * c.pitch, 0.0) << c.pattern;
        } else {
            EXPECT_NEAR(f.z, 0.0, 1e-7) << c.pattern;
        }
        // Roll and pitch steps use m = 100 with cap 75, divisor 2:
        // 100 x 0.1 / 2 = 5 degrees; the pitch is held to its rate limit of
        // 40 x 0.1 = 4. A quarter of the step is kept.
        const float roll = c.roll != 0 ? 5.0f : 0.0f, pitch = c.pitch != 0 ? 4.0f : 0.0f;
        EXPECT_NEAR(std::fabs(ai_roll_step(d)), roll * 11930464.0 * 0.25, 2.0) << c.pattern;
        EXPECT_NEAR(std::fabs(ai_pitch_step(d)), pitch * 11930464.0 * 0.25, 2.0) << c.pattern;
    }
}

TEST_F(TurnStep, ForwardRecoveryOnlyForObjectsNotMovingForward)
{
    dynamic* moving = craft();
    moving->velocity = {0.001, 5, 0};
    dynamic_recover_forward(moving, 100);
    EXPECT_EQ(moving->velocity.y, 5.0);

    dynamic* stopped = craft();
    // Rolled a quarter turn: it is levelled too.
    xform3d_rotate_x(&stopped->orientation, 0x40000000u);
    dynamic_recover_forward(stopped, 100);
    EXPECT_NEAR(stopped->velocity.x, 1.0, 1e-6);   // F x 100 x 0.01
    EXPECT_GT(column(stopped, 2).z, 0.1);

    dynamic* backward = craft();
    backward->velocity = {-10, 0, 0};
    dynamic_recover_forward(backward, 100);
    // -10 less 30 %, plus 1 forward.
    EXPECT_NEAR(backward->velocity.x, -10.0 * 0.7 + 1.0, 1e-5);
}

TEST_F(TurnStep, RollLevellingOfPersons)
{
    // Upright: world up x F has length 1, beyond 0.9; level roll: m 0.
    dynamic* level = craft();
    dynamic_smooth_yaw(level, 100);
    EXPECT_EQ(ai_roll_step(level), 0.0f);

    // Rolled 30 degrees: the step is m x ms / 5000 degrees, smoothed.
    dynamic* rolled = craft();
    xform3d_rotate_x(&rolled->orientation, static_cast<uint32_t>(30.0 * 11930464.0));
    const vec3d before = column(rolled, 2);
    dynamic_smooth_yaw(rolled, 100);
    EXPECT_NE(ai_roll_step(rolled), 0.0f);
    EXPECT_GT(column(rolled, 2).z, before.z);   // back toward upright

    // Pitched up 60 degrees: |up x F| = 0.5, not beyond 0.9: nothing.
    dynamic* pitched = craft();
    xform3d_rotate_y(&pitched->orientation, static_cast<uint32_t>(60.0 * 11930464.0));
    xform3d_rotate_x(&pitched->orientation, static_cast<uint32_t>(20.0 * 11930464.0));
    dynamic_smooth_yaw(pitched, 100);
    EXPECT_EQ(ai_roll_step(pitched), 0.0f);
}

TEST_F(TurnStep, AutoLevel)
{
    // Exactly level: no pitch, a roll of 0, and an NPC's velocity halves.
    dynamic* level = craft();
    level->velocity = {8, 0, 0};
    const mat3f before = level->orientation.rotation;
    flight_auto_level(level, 50);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(level->orientation.rotation.m[i], before.m[i]);
    EXPECT_EQ(level->velocity.x, 4.0);

    // Nose up 10 degrees: pitched back down.
    dynamic* up = craft();
    xform3d_rotate_y(&up->orientation, static_cast<uint32_t>(10.0 * 11930464.0));
    const double fz = column(up, 0).z;
    flight_auto_level(up, 50);
    EXPECT_LT(column(up, 0).z, fz);

    // A player craft in flight keeps its velocity; on the ground it halves.
    craft_slot& slot = craft_slots[3];
    slot.velocity = {8, 0, 0};
    slot.lift_mode = GROUND_AIRBORNE;
    flight_auto_level(&slot, 50);
    EXPECT_EQ(slot.velocity.x, 8.0);
    slot.lift_mode = GROUND_RESTING;
    flight_auto_level(&slot, 50);
    EXPECT_EQ(slot.velocity.x, 4.0);
    slot.lift_mode = GROUND_AIRBORNE;
    slot.velocity = {};
}

}  // namespace
