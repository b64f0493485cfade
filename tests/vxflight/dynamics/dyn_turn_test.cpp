// Turning primitives: the axis rotation, the rate-limited turn step and the
// roll levelling.

#include <gtest/gtest.h>

#include <cmath>

#include "vxflight/world/angles.h"
#include "vxflight/dynamics/dyn_turn.h"
#include "vxflight/world/dynamic.h"

namespace {

class Turning : public ::testing::Test {
protected:
    // The sine table is global, so filling it once before the first test is enough for the whole
    // suite.
    static void SetUpTestSuite() { sine_table_init(); }
};

// Column 0 is the object's forward axis and column 2 its up axis.
vec3d column(const dynamic& d, int i)
{
    vec3d c;
    mat3f_column(&d.orientation.rotation, &c, i);
    return c;
}

TEST_F(Turning, QuarterTurnAboutZ)
{
    xform3d x;
    // Angles here use the full 32 bits for one turn, so 0x40000000 is 90 degrees. The matrix is
    // stored by rows: its first column, (0, 1, 0), is where the x axis ends up.
    orientation_rotate_axis(&x, 0.0, 0.0, 1.0, 0x40000000u);
    const float want[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(x.rotation.m[i], want[i], 1e-6) << i;
    EXPECT_EQ(x.rotated, 1);
}

TEST_F(Turning, ZeroAngleOrTinyAxisGivesIdentity)
{
    struct Case {
        double x, y, z;
        uint32_t angle;
    } cases[] = {
        {0.0, 0.0, 1.0, 0u},
        {4e-7, -4e-7, 1e-7, 0x20000000u},
    };
    for (const Case& c : cases) {
        xform3d x;
        // The matrix and the flag start out dirty, so the test fails if the function merely
        // returns early without writing the identity.
        x.rotation.m[1] = 5.0f;
        x.rotated = 1;
        orientation_rotate_axis(&x, c.x, c.y, c.z, c.angle);
        const float id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(x.rotation.m[i], id[i]);
        EXPECT_EQ(x.rotated, 0);
    }
}

// The step is the rate times |r|, cut to an integer and then capped. A target at right angles to
// the reference has |r| = 1, so a rate of 300 gives 300 and a rate of 0.5 gives 0.
TEST_F(Turning, StepTable)
{
    struct Case {
        const char* what;
        vec3d target, reference;
        float rate;
        int cap;
        uint8_t force;
        int want;
    } cases[] = {
        // r = 0: a step of 16, capped by the request.
        {"target along the reference", {1, 0, 0}, {1, 0, 0}, 1000.0f, 100, 0, 16},
        {"r = 0, small cap", {1, 0, 0}, {1, 0, 0}, 1000.0f, 5, 0, 5},
        {"cap of 0 never turns", {0, 1, 0}, {1, 0, 0}, 1000.0f, 0, 0, 0},
        {"rate times |r|", {0, 1, 0}, {1, 0, 0}, 300.0f, 8192, 0, 300},
        {"rate times |r| capped", {0, 1, 0}, {1, 0, 0}, 300.0f, 200, 0, 200},
        {"tiny product truncates to 0", {0, 1, 0}, {1, 0, 0}, 0.5f, 8192, 0, 0},
        // Behind the object and not forced: a negative rate gives 16.
        {"far side, negative product", {-1, 0.5, 0}, {1, 0, 0}, -10.0f, 8192, 0, 16},
    };
    for (const Case& c : cases) {
        dynamic d;
        turn_request req;
        req.mode = 1;
        req.target = c.target;
        req.reference = c.reference;
        req.rate = c.rate;
        req.cap = c.cap;
        req.force = c.force;
        // A step of 0 must leave the matrix exactly as it was, so the comparison below allows no
        // tolerance.
        const mat3f before = d.orientation.rotation;
        EXPECT_EQ(dynamic_turn_toward(&d, req), c.want) << c.what;
        if (c.want == 0) {
            for (int i = 0; i < 9; ++i)
                EXPECT_EQ(d.orientation.rotation.m[i], before.m[i]) << c.what;
        }
    }
}

TEST_F(Turning, TurnsForwardAxisTowardTarget)
{
    dynamic d;
    turn_request req;
    req.mode = 1;
    vec3d_set(&req.target, 0.0, 1.0, 0.0);
    req.reference = column(d, 0);
    req.rate = 100000.0f;
    // Steps count 65,536 to a turn, unlike the 32-bit angles of orientation_rotate_axis. The rate
    // asks for 100,000, so the cap decides and the axis lands on the target.
    req.cap = 0x4000;   // a quarter turn
    EXPECT_EQ(dynamic_turn_toward(&d, req), 0x4000);
    const vec3d f = column(d, 0);
    EXPECT_NEAR(f.x, 0.0, 1e-5);
    EXPECT_NEAR(f.y, 1.0, 1e-5);
    EXPECT_NEAR(f.z, 0.0, 1e-5);
}

TEST_F(Turning, TurnsAGivenVectorInsteadOfTheObject)
{
    dynamic d;
    vec3d v;
    vec3d_set(&v, 1.0, 0.0, 0.0);
    turn_request req;
    req.mode = 1;
    vec3d_set(&req.target, 0.0, 1.0, 0.0);
    req.reference = v;
    req.rate = 100000.0f;
    req.cap = 0x2000;   // 45 degrees
    // With a vector given, that vector is turned in place and the object's matrix must stay the
    // identity.
    req.vector = &v;
    EXPECT_EQ(dynamic_turn_toward(&d, req), 0x2000);
    EXPECT_NEAR(v.x, std::sqrt(0.5), 1e-4);
    EXPECT_NEAR(v.y, std::sqrt(0.5), 1e-4);
    EXPECT_EQ(d.orientation.rotation.m[0], 1.0f);
}

TEST_F(Turning, RollLevellingRates)
{
    // 50 ms: a rate of 1,000 per unit of |r|. Up tilted 90 degrees: |r| = 1.
    dynamic d;
    orientation_rotate_axis(&d.orientation, 1.0, 0.0, 0.0, 0x40000000u);
    // The rate is 20 per millisecond: 50 ms gives 1,000, while 500 ms would give 10,000 and meets
    // the cap of 8,192.
    EXPECT_EQ(dynamic_level_roll(&d, 50), 1000);
    // A long frame is capped at 8,192 per call.
    dynamic e;
    orientation_rotate_axis(&e.orientation, 1.0, 0.0, 0.0, 0x40000000u);
    EXPECT_EQ(dynamic_level_roll(&e, 500), 8192);
    const vec3d up = column(e, 2);
    // A step of 8,192 is 45 degrees, so the up axis, which began at z = 0, reaches z = sin 45
    // degrees, about 0.707.
    EXPECT_NEAR(up.z, std::sin(M_PI / 4.0), 1e-3);   // a quarter of the way back
    // An upright object: r = 0, the fixed step of 16.
    dynamic f;
    EXPECT_EQ(dynamic_level_roll(&f, 50), 16);
}

} // namespace
