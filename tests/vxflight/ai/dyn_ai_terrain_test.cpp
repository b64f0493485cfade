// Terrain look-ahead and altitude hold: the four predicted points against
// the ground, the kept deficit and its decay, pulling up inside the forward
// cone, levelling a halted craft, the player craft's HUD cue, and holding a
// height by the definition's altitude band.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "tests/vxflight/world/world_fixture.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/hud/hud_instruments.h"
#include "vxflight/shell/vxmain.h"

namespace {

// A raised block of ground over x in [from, to), flat 0 elsewhere.
double block_from = 0.0, block_to = 0.0, block_height = 0.0;
double block_ground(double x, double)
{
    return x >= block_from && x < block_to ? block_height : 0.0;
}
double flat_ground(double, double) { return 0.0; }
double sea_floor(double, double) { return -500.0; }
double high_ground(double, double) { return 1000.0; }

// The 16-bit angle of the step that leaves a horizontal nose at this height.
int pitch_step(double fz)
{
    return static_cast<int>(std::lround(std::asin(fz) * 32768.0 / M_PI));
}

class TerrainLookahead : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        defs[DEF_FLYER].flags = OBJDEF_FREE_FLYING | OBJDEF_MOVER;
        defs[DEF_FLYER].vmax = 200;
        hud_steering_cue = 0.0f;
        opt_player_terrain_assist = 0;
    }
    void TearDown() override
    {
        opt_player_terrain_assist = 0;
        if (slot_) release_slot(slot_);
        WorldFixture::TearDown();
    }

    dynamic* flyer(vec3d pos, vec3d velocity)
    {
        dynamic* d = add(surface, DEF_FLYER, pos);
        d->velocity = velocity;
        d->manoeuvre = MANOEUVRE_FOLLOW;
        d->tactical = TACTICAL_PURSUE;
        return d;
    }
    // The player's fighter flown by hand on the surface.
    craft_slot* player(vec3d pos, vec3d velocity)
    {
        slot_ = man_slot(SLOT_FIRST_FIGHTER, KIND_FLAG_FIGHTER);
        slot_->def = &defs[DEF_FLYER];
        slot_->region_ptr = &surface;
        slot_->position = pos;
        slot_->velocity = velocity;
        slot_->orientation.rotation = mat3f{{1, 0, 0, 0, 1, 0, 0, 0, 1}};
        slot_->manoeuvre = MANOEUVRE_FOLLOW;
        ai_hold_altitude(slot_) = -1.0f;
        slot_->autopilot = 0;
        player_object = slot_;
        return slot_;
    }
    craft_slot* slot_ = nullptr;
};

// Each of the four predictions (0.1, 0.6, 1.1, 1.6 s ahead) finds the
// ground; water and the ground off the loaded window count as height 0.
TEST_F(TerrainLookahead, TheWorstOfTheFourPredictionsIsKept)
{
    struct Case {
        const char* name;
        double from, to, height;   // the raised block (points at x = 100, 600, 1100, 1600)
        float deficit;             // z 290, 240, 190, 140 at the four points
    } cases[] = {
        {"clear", 0, 0, 0, 0.0f},
        {"0.1 s", 50, 150, 250, 290.0f - 250.0f - 106.68f},
        {"0.6 s", 550, 650, 180, 240.0f - 180.0f - 106.68f},
        {"1.1 s", 1050, 1150, 100, 190.0f - 100.0f - 106.68f},
        {"1.6 s", 1550, 1650, 60, 140.0f - 60.0f - 106.68f},
        {"beyond 2 s", 2050, 2150, 500, 0.0f},
    };
    TestGround ground(block_ground);
    for (const Case& c : cases) {
        block_from = c.from, block_to = c.to, block_height = c.height;
        dynamic* d = flyer({0, 0, 300}, {1000, 0, -100});
        terrain_lookahead(d, 1);   // 1 ms: the kept value relaxes by exactly 1
        const float kept = c.deficit < 0.0f ? c.deficit + 1.0f : 0.0f;
        EXPECT_NEAR(ai_terrain_deficit(d), kept, 1e-3) << c.name;
    }
}

TEST_F(TerrainLookahead, WaterAndGroundOffTheWindowCountAsHeightZero)
{
    {
        TestGround ground(sea_floor);
        dynamic* d = flyer({0, 0, 100}, {});
        terrain_lookahead(d, 1);
        EXPECT_NEAR(ai_terrain_deficit(d), 100.0f - 106.68f + 1.0f, 1e-3) << "over water";
    }
    {
        TestGround ground(high_ground, 10.0);   // a window of radius 10 round the origin
        dynamic* off = flyer({5000, 0, 200}, {});
        terrain_lookahead(off, 1);
        EXPECT_EQ(ai_terrain_deficit(off), 0.0f) << "off the window";
        dynamic* on = flyer({0, 0, 1050}, {});
        terrain_lookahead(on, 1);
        EXPECT_NEAR(ai_terrain_deficit(on), 1050.0f - 1000.0f - 106.68f + 1.0f, 1e-3) << "on the window";
    }
}

// Inside the forward cone the nose turns up by deficit x ms x 0.1, the
// deficit floored at -400, and the craft follows.
TEST_F(TerrainLookahead, PullUpRateFollowsTheDeficitDownToTheFloor)
{
    TestGround ground(flat_ground);
    double nose[3] = {};
    const float deficits[3] = {-300.0f, -400.0f, -500.0f};
    for (int i = 0; i < 3; ++i) {
        dynamic* d = flyer({0, 0, 5000}, {100, 0, 0});
        d->manoeuvre = MANOEUVRE_YAW_ALIGN;
        ai_terrain_deficit(d) = deficits[i];
        terrain_lookahead(d, 20);
        nose[i] = dynamic_axis(d, 0).z;
        EXPECT_EQ(d->manoeuvre, MANOEUVRE_FOLLOW);
    }
    // 800 units of a 16-bit turn (4.4 degrees) at the floor, 600 at -300.
    EXPECT_NEAR(pitch_step(nose[1]), 800, 2);
    EXPECT_EQ(nose[2], nose[1]) << "500 below pulls up as 400 below";
    EXPECT_LT(nose[0], nose[1]);
    EXPECT_GT(nose[0], 0.0);
    // An avoiding turn keeps its mode.
    dynamic* avoiding = flyer({0, 0, 5000}, {100, 0, 0});
    avoiding->manoeuvre = MANOEUVRE_AVOID_COLLISION_TURN;
    ai_terrain_deficit(avoiding) = -100.0f;
    terrain_lookahead(avoiding, 20);
    EXPECT_EQ(avoiding->manoeuvre, MANOEUVRE_AVOID_COLLISION_TURN);
    EXPECT_GT(dynamic_axis(avoiding, 0).z, 0.0);
}

// Outside the 45-degree cone nothing pulls up; a halted craft is levelled.
TEST_F(TerrainLookahead, SlidingCraftDoNotPullUpAndHaltedOnesAreLevelled)
{
    TestGround ground(flat_ground);
    struct Case {
        const char* name;
        vec3d velocity;
        uint8_t tactical;
    } cases[] = {
        {"sideways", {0, 100, 0}, TACTICAL_PURSUE},
        {"backward", {-100, 0, 0}, TACTICAL_PURSUE},
        {"at the cone's edge", {100, 100.5, 0}, TACTICAL_PURSUE},
        {"still", {0, 0, 0}, TACTICAL_PURSUE},
    };
    for (const Case& c : cases) {
        dynamic* d = flyer({0, 0, 50}, c.velocity);
        const mat3f before = d->orientation.rotation;
        terrain_lookahead(d, 20);
        EXPECT_EQ(std::memcmp(&before, &d->orientation.rotation, sizeof before), 0) << c.name;
        EXPECT_LT(ai_terrain_deficit(d), 0.0f) << c.name;
        EXPECT_EQ(d->manoeuvre, MANOEUVRE_FOLLOW) << c.name;
    }
    // Halted and rolled 30 degrees: the up axis turns back toward world up.
    dynamic* halted = flyer({0, 0, 50}, {0, 100, 0});
    halted->tactical = TACTICAL_HALT;
    xform3d_rotate_x(&halted->orientation, 30u * 11930464u);
    const double before = dynamic_axis(halted, 2).z;
    terrain_lookahead(halted, 20);
    EXPECT_GT(dynamic_axis(halted, 2).z, before);
}

// The kept worst value drives the following calls and decays by
// value x ms / 500 + 1 per call once the ground has fallen away.
TEST_F(TerrainLookahead, TheWorstDeficitPersistsAndDecays)
{
    TestGround ground(block_ground);
    block_from = 0, block_to = 2000, block_height = 300;
    dynamic* d = flyer({0, 0, 100}, {100, 0, 0});
    terrain_lookahead(d, 50);   // 100 - 300 - 106.68
    const float first = 100.0f - 300.0f - 106.68f;
    EXPECT_NEAR(ai_terrain_deficit(d), first + 1 - std::trunc(std::trunc(first) * 50 / 500), 1e-3);
    block_height = 0;           // the ground falls away
    d->position.z = 5000;
    const float kept = ai_terrain_deficit(d);
    const double nose = dynamic_axis(d, 0).z;
    terrain_lookahead(d, 50);
    EXPECT_NEAR(ai_terrain_deficit(d), kept + 1 - std::trunc(std::trunc(kept) * 50 / 500), 1e-3);
    EXPECT_GT(dynamic_axis(d, 0).z, nose) << "the kept value still pulls the nose up";
    for (int i = 0; i < 200 && ai_terrain_deficit(d) != 0.0f; ++i)
        terrain_lookahead(d, 50);
    EXPECT_EQ(ai_terrain_deficit(d), 0.0f);
}

// A hand-flown player craft without "-a" and without an altitude hold only
// moves the HUD cue; either of them, or an autopilot bit, lets the
// look-ahead fly it; nothing at all while it takes off.
TEST_F(TerrainLookahead, TheHandFlownPlayerCraftOnlyMovesTheHudCue)
{
    TestGround ground(flat_ground);
    struct Case {
        const char* name;
        int assist;
        float hold;
        uint8_t autopilot, lift;
        bool turned;
        float cue;
    } cases[] = {
        {"by hand", 0, -1.0f, 0, GROUND_AIRBORNE, false, 56.68f},
        {"with -a", 1, -1.0f, 0, GROUND_AIRBORNE, true, 56.68f},
        {"altitude hold", 0, 150.0f, 0, GROUND_AIRBORNE, true, 56.68f},
        {"autopilot", 0, -1.0f, 2, GROUND_AIRBORNE, true, 0.0f},
        {"autopilot bit 0x1", 0, -1.0f, 1, GROUND_AIRBORNE, true, 0.0f},
        {"taking off", 1, 150.0f, 0, GROUND_TAKING_OFF, false, 0.0f},
    };
    for (const Case& c : cases) {
        hud_steering_cue = 0.0f;
        opt_player_terrain_assist = c.assist;
        craft_slot* s = player({0, 0, 50}, {100, 0, 0});
        ai_hold_altitude(s) = c.hold;
        s->autopilot = c.autopilot;
        s->lift_mode = c.lift;
        terrain_lookahead(s, 1);
        EXPECT_EQ(dynamic_axis(s, 0).z > 1e-6, c.turned) << c.name;
        EXPECT_NEAR(hud_steering_cue, c.cue, 1e-3) << c.name;
    }
}

// Clear ahead, in FOLLOW and faster than 50: the path is corrected toward
// the wanted height and the nose follows it; without a hold height and
// without an altitude band the nose only follows the velocity.
TEST_F(TerrainLookahead, HeightIsHeldByTheBandOrTheHoldAltitude)
{
    TestGround ground(flat_ground);
    struct Case {
        const char* name;
        double z;
        float hold, floor, ceiling, speed;
        int vmax;
        int sense;   // the nose: -1 down, 0 unchanged, +1 up
    } cases[] = {
        {"no band, hold 0", 500, 0.0f, 0, 0, 0, 200, 0},
        {"band, above", 500, 0.0f, 100, 1000, 0, 200, -1},     // wants 110
        {"band, below", 130, 0.0f, 300, 1000, 200, 200, +1},   // wants 1.1 x 900
        {"band without a top speed", 500, 0.0f, 100, 1000, 150, 0, -1},
        {"hold 200, no band", 500, 200.0f, 0, 0, 0, 200, -1},
    };
    for (const Case& c : cases) {
        defs[DEF_FLYER].min_altitude = c.floor;
        defs[DEF_FLYER].ceiling = c.ceiling;
        defs[DEF_FLYER].vmax = c.vmax;
        dynamic* d = flyer({0, 0, c.z}, {100, 0, 0});
        ai_hold_altitude(d) = c.hold;
        d->top_speed = c.speed;
        terrain_lookahead(d, 50);
        const double fz = dynamic_axis(d, 0).z;
        if (c.sense == 0)
            EXPECT_NEAR(fz, 0.0, 1e-6) << c.name;
        else
            EXPECT_GT(fz * c.sense, 1e-4) << c.name;
    }
}

// Slow flight (forward speed 50 or less) only levels the up axis, so slowly
// that a 50-ms slice does not turn it; outside FOLLOW nothing is held.
TEST_F(TerrainLookahead, SlowFlightAndOtherModesHoldNothing)
{
    TestGround ground(flat_ground);
    defs[DEF_FLYER].min_altitude = 100;
    defs[DEF_FLYER].ceiling = 1000;
    for (const uint8_t mode : {MANOEUVRE_FOLLOW, MANOEUVRE_YAW_ALIGN}) {
        dynamic* d = flyer({0, 0, 800}, {mode == MANOEUVRE_FOLLOW ? 50.0 : 100.0, 0, 0});
        d->manoeuvre = mode;
        const mat3f before = d->orientation.rotation;
        terrain_lookahead(d, 50);
        EXPECT_EQ(std::memcmp(&before, &d->orientation.rotation, sizeof before), 0) << int(mode);
    }
}

}  // namespace
