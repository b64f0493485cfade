// Manoeuvre steering: one manoeuvre_steer call per mode from set
// orientations and steer points, with the turn it makes and the next mode.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "tests/vxflight/world/world_fixture.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_nav.h"

namespace {

constexpr float kFrame = 0.05f;

class Steering : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        // A flying craft that yaws faster than it rolls, and a ground
        // vehicle (no flight flag).
        for (int i : {DEF_CRAFT, DEF_FLYER}) {
            defs[i].flags = OBJDEF_PROPULSION | OBJDEF_MOVER;
            defs[i].yaw_rate = 60.0f;
            defs[i].pitch_rate = 60.0f;
            defs[i].roll_rate = 30.0f;
        }
        defs[DEF_CRAFT].flags |= OBJDEF_FREE_FLYING;
        defs[DEF_FLYER].kind = 18;
    }

    dynamic* craft() { return craft(space); }
    dynamic* craft(region& r, int def = DEF_CRAFT)
    {
        dynamic* d = add(r, def);
        d->integrity[0] = 100;
        d->manoeuvre = MANOEUVRE_FOLLOW;
        d->tactical = TACTICAL_PURSUE;
        return d;
    }

    // Steers d for one frame toward a point given in degrees off its nose:
    // yaw to the left and pitch upward, 1000 away.
    void steer_at(dynamic* d, double left_deg, double up_deg, float seconds = kFrame)
    {
        const double a = left_deg * M_PI / 180.0, b = up_deg * M_PI / 180.0;
        working_position = d->position;
        steer_point = {1000.0 * std::cos(b) * std::cos(a), 1000.0 * std::cos(b) * std::sin(a),
                       1000.0 * std::sin(b)};
        manoeuvre_steer(d, seconds);
    }

    static vec3d column(const dynamic* d, int i)
    {
        vec3d c;
        mat3f_column(&d->orientation.rotation, &c, i);
        return c;
    }

    static bool unchanged(const dynamic* d)
    {
        static const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        return std::memcmp(d->orientation.rotation.m, identity, sizeof identity) == 0;
    }
};

TEST_F(Steering, FollowChoosesTheAlignmentModeByWhereTheGoalLies)
{
    struct Case {
        const char* name;
        double left, up;
        float roll_rate;
        uint8_t tactical;
        uint8_t next;
    } cases[] = {
        {"dead ahead", 0, 0, 30, TACTICAL_PURSUE, MANOEUVRE_FOLLOW},
        {"dead behind", 180, 0, 30, TACTICAL_PURSUE, MANOEUVRE_YAW_ALIGN},
        {"behind, rolls slower than it yaws", 150, 0, 30, TACTICAL_PURSUE, MANOEUVRE_YAW_ALIGN},
        {"behind, rolls faster than it yaws", 150, 0, 90, TACTICAL_PURSUE, MANOEUVRE_ROLL_ALIGN},
        {"behind, rolls faster, landing", 150, 0, 90, TACTICAL_LAND, MANOEUVRE_YAW_ALIGN},
        // A of 60 degrees: 886 >= 640.
        {"far to the side", 60, 0, 30, TACTICAL_PURSUE, MANOEUVRE_YAW_ALIGN},
        {"far to the side, rolls faster", 60, 0, 90, TACTICAL_PURSUE, MANOEUVRE_ROLL_ALIGN},
        // Local z of sin 60 = 0.87 above 0.6 in space.
        {"far above", 0, 60, 30, TACTICAL_PURSUE, MANOEUVRE_PITCH_ALIGN},
        // A of 38 degrees: 630 < 640, fine steering.
        {"close to the nose", 38, 0, 30, TACTICAL_PURSUE, MANOEUVRE_FOLLOW},
    };
    for (const Case& c : cases) {
        defs[DEF_CRAFT].roll_rate = c.roll_rate;
        dynamic* d = craft();
        d->tactical = c.tactical;
        steer_at(d, c.left, c.up);
        EXPECT_EQ(d->manoeuvre, c.next) << c.name;
    }
}

TEST_F(Steering, FollowDeadAheadOnlyMatchesTheRoll)
{
    dynamic* d = craft();
    steer_at(d, 0, 0);
    EXPECT_TRUE(unchanged(d));
    // Rolled 20 degrees, still dead ahead: rolled back toward the horizon.
    dynamic* r = craft();
    xform3d_rotate_x(&r->orientation, static_cast<uint32_t>(20.0 * 11930464.0));
    const double lz = column(r, 1).z;
    steer_at(r, 0, 0);
    EXPECT_EQ(r->manoeuvre, MANOEUVRE_FOLLOW);
    EXPECT_GT(column(r, 1).z, lz);
    EXPECT_NE(ai_roll_step(r), 0.0f);
}

TEST_F(Steering, FineSteeringPitchesAndYawsTowardTheGoal)
{
    dynamic* d = craft();
    steer_at(d, 10, 5);
    EXPECT_EQ(d->manoeuvre, MANOEUVRE_FOLLOW);
    const vec3d f = column(d, 0);
    EXPECT_GT(f.y, 0.0);   // toward the left
    EXPECT_GT(f.z, 0.0);   // and up
    // Fine steps: cap 15, divisor 4. Yaw measure sin 10 x 1024 = 177:
    // 177 x 0.05 / 4 = 2.2 degrees, under the rate limit of 3.
    EXPECT_NEAR(std::fabs(ai_yaw_step(d)), 177.0 * 0.05 / 4.0 * 11930464.0 * 0.25, 0.02 * 11930464.0);
}

TEST_F(Steering, AVehicleOnlyYawsWithItsThreshold)
{
    struct Case {
        const char* name;
        float yaw_rate;
        double left;
        bool turns;
    } cases[] = {
        // Measure sin 1 x 1024 = 17: above 8 (fast yaw), not above 20.
        {"fast yaw, small angle", 30, 1.0, true},
        {"slow yaw, small angle", 20, 1.0, false},
        {"slow yaw, larger angle", 20, 5.0, true},
    };
    for (const Case& c : cases) {
        defs[DEF_FLYER].yaw_rate = c.yaw_rate;
        dynamic* d = craft(surface, DEF_FLYER);
        steer_at(d, c.left, 0);
        EXPECT_EQ(d->manoeuvre, MANOEUVRE_FOLLOW) << c.name;
        EXPECT_EQ(column(d, 0).y > 0.0, c.turns) << c.name;
        EXPECT_NEAR(column(d, 0).z, 0.0, 1e-6) << c.name;   // never pitches
    }
    // Behind: a full turn demand toward the side the goal is on.
    dynamic* d = craft(surface, DEF_FLYER);
    steer_at(d, -170, 0);
    EXPECT_LT(column(d, 0).y, 0.0);
    EXPECT_EQ(d->manoeuvre, MANOEUVRE_FOLLOW);
}

TEST_F(Steering, YawAlignTurnsBrakesAndEnds)
{
    struct Case {
        const char* name;
        bool planet;
        double left;
        float yaw_rate;
        uint8_t next;
        double brake;
    } cases[] = {
        {"in space", false, 60, 60, MANOEUVRE_YAW_ALIGN, 0.15},
        {"on a planet", true, 60, 60, MANOEUVRE_YAW_ALIGN, 0.35},
        // Measure sin 0.8 x 1024 = 14: above 10 with a fast yaw ...
        {"nearly there, fast yaw", false, 0.8, 60, MANOEUVRE_YAW_ALIGN, 0.15},
        // ... but within the wider 20 of a slow one.
        {"nearly there, slow yaw", false, 0.8, 20, MANOEUVRE_FOLLOW, 0.0},
    };
    for (const Case& c : cases) {
        defs[DEF_CRAFT].yaw_rate = c.yaw_rate;
        dynamic* d = craft(c.planet ? surface : space);
        d->manoeuvre = MANOEUVRE_YAW_ALIGN;
        d->velocity = {100, 0, 0};
        steer_at(d, c.left, 0);
        EXPECT_EQ(d->manoeuvre, c.next) << c.name;
        EXPECT_NEAR(d->velocity.x, 100.0 * (1.0 - kFrame * c.brake), 1e-3) << c.name;
        EXPECT_EQ(column(d, 0).y > 0.0, c.brake != 0.0) << c.name;
    }
}

TEST_F(Steering, YawAlignBehindHandsOverToPitchAlignForAFlyer)
{
    dynamic* d = craft();
    d->manoeuvre = MANOEUVRE_YAW_ALIGN;
    steer_at(d, 160, 30);   // behind and well above
    EXPECT_EQ(d->manoeuvre, MANOEUVRE_PITCH_ALIGN);
    // Landing keeps yawing.
    dynamic* l = craft();
    l->manoeuvre = MANOEUVRE_YAW_ALIGN;
    l->tactical = TACTICAL_LAND;
    steer_at(l, 160, 30);
    EXPECT_EQ(l->manoeuvre, MANOEUVRE_YAW_ALIGN);
}

TEST_F(Steering, PitchAlignPitchesUntilTheGoalIsInLine)
{
    dynamic* d = craft();
    d->manoeuvre = MANOEUVRE_PITCH_ALIGN;
    steer_at(d, 0, 45);
    EXPECT_EQ(d->manoeuvre, MANOEUVRE_PITCH_ALIGN);
    EXPECT_GT(column(d, 0).z, 0.0);
    // Measure sin 0.5 x 1024 = 8, at most 16: done.
    dynamic* e = craft();
    e->manoeuvre = MANOEUVRE_PITCH_ALIGN;
    steer_at(e, 0, 0.5);
    EXPECT_EQ(e->manoeuvre, MANOEUVRE_FOLLOW);
    EXPECT_TRUE(unchanged(e));
    // A vehicle may not pitch-align.
    dynamic* v = craft(surface, DEF_FLYER);
    v->manoeuvre = MANOEUVRE_PITCH_ALIGN;
    steer_at(v, 0, 45);
    EXPECT_EQ(v->manoeuvre, MANOEUVRE_YAW_ALIGN);
}

TEST_F(Steering, RollAlignRollsTheGoalIntoThePitchPlane)
{
    dynamic* d = craft();
    d->manoeuvre = MANOEUVRE_ROLL_ALIGN;
    steer_at(d, 45, 45);   // up and to the left: roll left
    EXPECT_EQ(d->manoeuvre, MANOEUVRE_ROLL_ALIGN);
    EXPECT_LT(column(d, 1).z, 0.0);   // the left wing dips
    // Straight up is already in the pitch plane: on to PITCH ALIGN.
    dynamic* e = craft();
    e->manoeuvre = MANOEUVRE_ROLL_ALIGN;
    steer_at(e, 0, 60);
    EXPECT_EQ(e->manoeuvre, MANOEUVRE_PITCH_ALIGN);
    // Kinds 19 and 20 (on a planet, unless leaving it) only yaw.
    defs[DEF_CRAFT].kind = 19;
    dynamic* k = craft();
    k->manoeuvre = MANOEUVRE_ROLL_ALIGN;
    steer_at(k, 45, 45);
    EXPECT_EQ(k->manoeuvre, MANOEUVRE_YAW_ALIGN);
    defs[DEF_CRAFT].kind = 20;
    dynamic* s = craft(surface);
    s->manoeuvre = MANOEUVRE_ROLL_ALIGN;
    steer_at(s, 45, 45);
    EXPECT_EQ(s->manoeuvre, MANOEUVRE_YAW_ALIGN);
    dynamic* leaving = craft(surface);
    leaving->manoeuvre = MANOEUVRE_ROLL_ALIGN;
    leaving->tactical = TACTICAL_LEAVE_PLANET;
    steer_at(leaving, 45, 45);
    EXPECT_EQ(leaving->manoeuvre, MANOEUVRE_ROLL_ALIGN);
}

TEST_F(Steering, AvoidanceTurnsTowardItsDirection)
{
    dynamic* d = craft();
    d->manoeuvre = MANOEUVRE_AVOID_COLLISION_TURN;
    ai_avoid_direction(d) = {0, 1, 0};
    steer_at(d, 0, 0);
    EXPECT_EQ(d->manoeuvre, MANOEUVRE_AVOID_COLLISION_TURN);
    EXPECT_GT(column(d, 0).y, 0.0);
    // Facing the direction: the turn ends.
    dynamic* e = craft();
    e->manoeuvre = MANOEUVRE_AVOID_COLLISION_TURN;
    ai_avoid_direction(e) = {1, 0, 0};
    steer_at(e, 90, 0);
    EXPECT_EQ(e->manoeuvre, MANOEUVRE_AVOID_COLLISION);
    EXPECT_TRUE(unchanged(e));
}

TEST_F(Steering, AvoidFollowWalksItsPathAndEndsInFollow)
{
    // An empty path: FOLLOW at once, no waypoint steered for.
    dynamic* empty = craft();
    empty->manoeuvre = MANOEUVRE_AVOID_FOLLOW;
    steer_at(empty, 0, 0);
    EXPECT_EQ(empty->manoeuvre, MANOEUVRE_FOLLOW);
    EXPECT_NEAR(steer_point.x, 1000.0, 1e-9);

    dynamic* d = craft();
    d->manoeuvre = MANOEUVRE_AVOID_FOLLOW;
    const vec3d points[2] = {{5, 0, 0}, {0, 300, 0}};
    d->avoid_path = std::calloc(2, PATH_POINT_SIZE);
    for (int i = 0; i < 2; ++i)
        std::memcpy(static_cast<char*>(d->avoid_path) + i * PATH_POINT_SIZE, &points[i], sizeof(vec3d));
    d->avoid_count = 2;
    // The first point is within 5 radii: on to the second.
    steer_at(d, 0, 0);
    EXPECT_EQ(d->avoid_index, 1);
    EXPECT_EQ(steer_point.y, 300.0);
    EXPECT_EQ(d->manoeuvre, MANOEUVRE_AVOID_FOLLOW);
    // Far from the second: it stays the steer point.
    steer_at(d, 0, 0);
    EXPECT_EQ(steer_point.y, 300.0);
    // Reached: FOLLOW.
    d->position = {0, 299, 0};
    steer_at(d, 0, 0);
    EXPECT_EQ(d->manoeuvre, MANOEUVRE_FOLLOW);
    dynamic_clear_avoid_path(d);
}

TEST_F(Steering, FixedOrbitCirclesItsCentreAndHaltsWithoutOne)
{
    dynamic* centre = add(space, DEF_STATION, {0, 0, 0});
    dynamic* d = craft();
    d->manoeuvre = MANOEUVRE_FIXED_ORBIT;
    d->orbit_body = centre;
    ai_orbit_radius(d) = 1000;
    d->position = {1100, 0, 0};
    d->speed = 50.0f;
    working_position = d->position;
    steer_point = d->position;
    manoeuvre_steer(d, 0.5f);
    // The radius error closes with a time constant of a second: 100 x 0.5
    // inward; then 50 x 0.5 along F = up x inward (world -y).
    EXPECT_NEAR(working_position.x, 1050.0, 1e-6);
    EXPECT_NEAR(working_position.y, -25.0, 1e-6);
    EXPECT_NEAR(d->velocity.x, -100.0, 1e-4);
    EXPECT_NEAR(d->velocity.y, -50.0, 1e-4);
    EXPECT_NEAR(column(d, 2).x, -1.0, 1e-6);   // up faces the centre

    d->orbit_body = nullptr;
    manoeuvre_steer(d, 0.5f);
    EXPECT_EQ(d->manoeuvre, MANOEUVRE_NONE);
    EXPECT_EQ(d->order, ORDER_HOLD);
    EXPECT_EQ(d->tactical, TACTICAL_HALT);
}

TEST_F(Steering, NavalSeaStateAndOutsideObjectsAreNeverTurned)
{
    struct Case {
        const char* name;
        int kind;
        uint8_t mode;
        uint8_t presence;
    } cases[] = {
        {"naval kind 17", 17, MANOEUVRE_YAW_ALIGN, PRESENCE_IN_WORLD},
        {"naval kind 32", 32, MANOEUVRE_YAW_ALIGN, PRESENCE_IN_WORLD},
        {"beached", 22, MANOEUVRE_BEACHED, PRESENCE_IN_WORLD},
        {"sinking", 22, MANOEUVRE_SINKING_LISTED, PRESENCE_IN_WORLD},
        {"floating", 22, MANOEUVRE_FLOATING, PRESENCE_IN_WORLD},
        {"outside the world", 22, MANOEUVRE_YAW_ALIGN, PRESENCE_OUTSIDE},
    };
    for (const Case& c : cases) {
        defs[DEF_CRAFT].kind = static_cast<int16_t>(c.kind);
        dynamic* d = craft();
        d->manoeuvre = c.mode;
        d->presence = c.presence;
        steer_at(d, 90, 0);
        EXPECT_TRUE(unchanged(d)) << c.name;
        EXPECT_EQ(d->manoeuvre, c.mode) << c.name;
    }
}

}  // namespace
