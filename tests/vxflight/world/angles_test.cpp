// Sine table, binary-angle sine and cosine, their inverses, the turn measure,
// mat3f and xform3d.
#include "vxflight/world/angles.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

class Angles : public testing::Test {
protected:
    // Runs once, before the first test of the suite. The table is shared global data that the
    // tests read directly and through the angle functions, so it has to be filled before either
    // use.
    static void SetUpTestSuite() { sine_table_init(); }
};

vec3d v3(double x, double y, double z)
{
    vec3d v;
    // The result is copied out through the pointer that vec3d_set returns, before the local v goes
    // out of scope.
    return *vec3d_set(&v, x, y, z);
}

TEST_F(Angles, SineTableEntries)
{
    // The entries cover a quarter turn in 512 steps: entry i is sin(i x 90 / 512 degrees) x 2^31,
    // rounded. Entry 256 is 0.70710678 x 2147483648 = 1518500250.
    EXPECT_EQ(sine_table[0], 0);
    EXPECT_EQ(sine_table[1], 6588387);
    EXPECT_EQ(sine_table[256], 1518500250);
    EXPECT_EQ(sine_table[511], 2147473542);
    EXPECT_EQ(sine_table[512], 0x7FFFFFFF); // 1.0 does not fit in 1.31
    // The last pass compares entry 511 with entry 512, so all 513 entries are covered. Two equal
    // neighbours would give one sine two angles and break the inverse look-ups tested below.
    for (int i = 0; i < 512; ++i)
        ASSERT_LT(sine_table[i], sine_table[i + 1]) << i;
}

TEST_F(Angles, SinCosTable)
{
    const int32_t* t = sine_table;
    struct Case {
        uint32_t angle;
        int32_t cos, sin;
    };
    // A full turn is 2^32 and 1.0 is 0x40000000, half the table's scale, hence the shifts by one.
    // One table step is 0x200000. Up to one step either side of zero the results are not table
    // entries: at 0x200000 the sine is 0x3243EE = 3294190, while t[1] >> 1 is 3294193. From
    // 0x200001 on they are, with the index truncated: the cosine has 0x3FDFFFFF left to the right
    // angle, which is 510 whole steps.
    const Case cases[] = {
        {0, 0x40000000, 0},
        {0x40000000, 0, 0x3FFFFFFF},
        {0x80000000, -0x3FFFFFFF, 0}, // entry 512 halves to 0x3FFFFFFF
        {0xC0000000, 0, -1073736771}, // the sine index reads the entry one below
        {0x20000000, 759250125, 759250125},
        {1, 0x40000000, 1},
        {0x200000, 0x40000000 - 5053, 0x3243EE},
        {0xFFFFFFFF, 0x40000000, -1},
        {0xFFE00000, 0x40000000 - 5053, -0x3243EE},
        {0x200001, t[510] >> 1, t[1] >> 1},
        {0xFFDFFFFF, t[510] >> 1, -(t[1] >> 1)},
        {0x60000000, -(t[256] >> 1), t[256] >> 1},
        {0xA0000000, -(t[256] >> 1), -(t[256] >> 1)},
        {0xE0000000, t[256] >> 1, -(t[255] >> 1)},
        {0x40000001, -(t[0] >> 1), t[511] >> 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.angle);
        // Neither 7 is an expected result, so an output that is left unwritten shows up.
        int32_t cs = 7, sn = 7;
        angle_sin_cos(&cs, &sn, c.angle);
        EXPECT_EQ(cs, c.cos);
        EXPECT_EQ(sn, c.sin);
    }
}

TEST_F(Angles, SinCosFollowsTheCircle)
{
    // Every quadrant within one table step of the true values.
    const double step = 1073741824.0 * 3.14159265358979 / 1024.0;
    for (uint32_t i = 0; i < 4096; ++i) {
        // The stride is half a table step plus one unit, so the samples drift across the step
        // boundaries. The largest, 4095 x 0x100001 = 4293922815, still fits in 32 bits.
        const uint32_t angle = i * 0x100001u;
        const double theta = angle * (2.0 * 3.14159265358979 / 4294967296.0);
        int32_t c, s;
        angle_sin_cos(&c, &s, angle);
        ASSERT_NEAR(c, 1073741824.0 * std::cos(theta), step) << std::hex << angle;
        ASSERT_NEAR(s, 1073741824.0 * std::sin(theta), step) << std::hex << angle;
    }
}

TEST_F(Angles, Asin)
{
    struct Case {
        int32_t s, angle;
    };
    // The argument has the table's scale and the result counts 65536 to the turn, so a right angle
    // is 0x4000 and one table step is 32. Within the first step, 6588386 x 32 / 6588387 = 31.99 is
    // cut to 31. INT32_MIN has no positive counterpart in 32 bits, yet must give the same result
    // as -0x7FFFFFFF.
    const Case cases[] = {
        {0, 0},
        {0x7FFFFFFF, 0x4000},
        {-0x7FFFFFFF, -0x4000},
        {INT32_MIN, -0x4000},
        {1518500250, 0x2000}, // an exact entry gives its own angle
        {6588387, 32},
        {6588386, 31}, // inside the first step the interpolation truncates
        {1, 0},
        {-6588387, -32},
    };
    for (const Case& c : cases)
        EXPECT_EQ(angle_asin(c.s), c.angle) << c.s;
    for (int k = 0; k <= 512; ++k)
        ASSERT_EQ(angle_asin(sine_table[k]), k * 32) << k;
}

TEST_F(Angles, Acos)
{
    EXPECT_EQ(angle_acos(0), 0x4000);
    EXPECT_EQ(angle_acos(0x7FFFFFFF), 0);
    EXPECT_EQ(angle_acos(-0x7FFFFFFF), 0); // the sign is ignored
    EXPECT_EQ(angle_acos(1518500250), 0x2000);
    // Because the sign is dropped, results stay within 0..0x4000, and an obtuse angle comes back
    // as its acute supplement.
    for (int k = 1; k <= 512; ++k) {
        ASSERT_EQ(angle_acos(sine_table[k]), (512 - k) * 32) << k;
        ASSERT_EQ(angle_acos(-sine_table[k]), (512 - k) * 32) << k;
    }
    // The bound stops one stride short of the maximum, so that x += 9999999 cannot overflow a
    // signed int. The equality is exact: both functions must truncate in step.
    for (int32_t x = 1; x < 0x7FFFFFFF - 9999999; x += 9999999)
        ASSERT_EQ(angle_acos(x), 0x4000 - angle_asin(x)) << x;
}

TEST_F(Angles, TurnMeasure)
{
    const vec3d a = v3(1, 0, 0), b = v3(0, 1, 0), up = v3(0, 0, 1), down = v3(0, 0, -1);
    int32_t side = 9;
    // The measure runs from 0 to 2048 with the right angle at 1024. The side is the sign of the
    // turn from a to b as seen along the given up vector, so reversing up flips the side and
    // leaves the measure alone.
    EXPECT_EQ(vec3d_turn_measure(&side, &a, &b, &up), 1024);
    EXPECT_EQ(side, 1);
    EXPECT_EQ(vec3d_turn_measure(&side, &a, &b, &down), 1024);
    EXPECT_EQ(side, -1);

    // Just short of opposite: the sine is about 0.001, so the fold gives roughly 2048 - 1 = 2047.
    vec3d back = v3(-1, 0.001, 0);
    vec3d_normalize(&back, &back);
    const int32_t nearly = vec3d_turn_measure(&side, &a, &back, &up);
    EXPECT_GT(nearly, 2040);
    EXPECT_LT(nearly, 2048);
    EXPECT_EQ(side, 1);

    const vec3d opposite = v3(-1, 0, 0);
    EXPECT_EQ(vec3d_turn_measure(&side, &a, &a, &up), 0);
    EXPECT_EQ(side, 0);
    side = 9;
    // Exactly opposite vectors have no turning plane and give 0 and side 0, the same answer as
    // equal vectors. The 9 above proves that the side is written in this case too.
    EXPECT_EQ(vec3d_turn_measure(&side, &a, &opposite, &up), 0);
    EXPECT_EQ(side, 0);

    // 45 degrees: the sine, 0.7071 x 1024, truncated.
    vec3d diag = v3(1, 1, 0);
    vec3d_normalize(&diag, &diag);
    EXPECT_EQ(vec3d_turn_measure(&side, &a, &diag, &up), 724);
    // 135 degrees: folded past the right angle.
    vec3d diag_back = v3(-1, 1, 0);
    vec3d_normalize(&diag_back, &diag_back);
    // The sine is truncated before the fold: 2048 - 724 = 1324.
    EXPECT_EQ(vec3d_turn_measure(&side, &a, &diag_back, &up), 2048 - 724);
}

mat3f numbered()
{
    // Nine different values, so that a swapped index or a transposed matrix changes the result.
    mat3f m;
    for (int i = 0; i < 9; ++i)
        m[i] = static_cast<float>(i + 1);
    return m;
}

TEST_F(Angles, Mat3fVectorOperations)
{
    const mat3f m = numbered(); // rows (1 2 3) (4 5 6) (7 8 9)
    vec3d r;
    mat3f_column(&m, &r, 1);
    EXPECT_EQ(r.x, 2.0);
    EXPECT_EQ(r.y, 5.0);
    EXPECT_EQ(r.z, 8.0);

    // The powers of ten make each result spell the elements used: row 1 2 3 gives 1 + 20 + 300 =
    // 321, and column 1 4 7 gives 1 + 40 + 700 = 741.
    vec3d v = v3(1, 10, 100);
    mat3f_transform(&r, &v, &m);
    EXPECT_EQ(r.x, 321.0);
    EXPECT_EQ(r.y, 654.0);
    EXPECT_EQ(r.z, 987.0);
    mat3f_transform_transposed(&r, &v, &m);
    EXPECT_EQ(r.x, 741.0);
    EXPECT_EQ(r.y, 852.0);
    EXPECT_EQ(r.z, 963.0);

    // In place, and the elements are floats multiplied in double.
    mat3f f;
    f[0] = 0.1f;
    f[4] = 1.0f;
    f[8] = 1.0f;
    vec3d w = v3(3, 0, 0);
    mat3f_transform(&w, &w, &f);
    // 3 x 0.1f needs 26 significant bits, more than a float holds, so a product rounded to float
    // would fail this exact comparison.
    EXPECT_EQ(w.x, static_cast<double>(0.1f) * 3.0);
}

TEST_F(Angles, XformIdentityAndReset)
{
    xform3d x;
    EXPECT_EQ(x.rotation[0], 1.0f);
    EXPECT_EQ(x.rotation[4], 1.0f);
    EXPECT_EQ(x.rotation[8], 1.0f);
    EXPECT_EQ(x.rotation[1], 0.0f);
    EXPECT_EQ(x.rotated, 0);

    x.rotation = numbered();
    x.position = v3(1, 2, 3);
    x.rotated = 1;
    EXPECT_EQ(xform3d_set_identity(&x), &x);
    EXPECT_EQ(x.rotation[5], 0.0f);
    EXPECT_EQ(x.rotation[8], 1.0f);
    EXPECT_EQ(x.position.y, 0.0);
    EXPECT_EQ(x.rotated, 0);

    x.position = v3(1, 2, 3);
    x.rotation[3] = 5.0f;
    EXPECT_EQ(xform3d_reset(&x), &x);
    EXPECT_EQ(x.position.z, 0.0);
    EXPECT_EQ(x.rotation[3], 0.0f);
}

void expect_rows(const xform3d& x, const float (&rows)[9])
{
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(x.rotation[i], rows[i]) << "element " << i;
}

TEST_F(Angles, XformAxisRotations)
{
    xform3d x;
    x.position = v3(5, 6, 7);
    xform3d_rotate_z(&x, 0x40000000);
    // Exact 1 and -1 are possible although the table's sine of a right angle is 0x3FFFFFFF: the
    // shortfall of 2^-30 disappears when the value is rounded to float.
    expect_rows(x, {0, 1, 0, -1, 0, 0, 0, 0, 1});
    EXPECT_EQ(x.rotated, 1);
    EXPECT_EQ(x.position.x, 5.0); // the position is not touched

    // Rotations accumulate on the matrix, so each axis has to start from the identity again.
    xform3d_set_identity(&x);
    xform3d_rotate_x(&x, 0x40000000);
    expect_rows(x, {1, 0, 0, 0, 0, 1, 0, -1, 0});

    xform3d_set_identity(&x);
    xform3d_rotate_y(&x, 0x40000000);
    expect_rows(x, {0, 0, -1, 0, 1, 0, 1, 0, 0});

    // Angle 0 leaves the record and its rotated byte untouched.
    x.rotation = numbered();
    x.rotated = 0;
    xform3d_rotate_x(&x, 0);
    xform3d_rotate_y(&x, 0);
    xform3d_rotate_z(&x, 0);
    const mat3f n = numbered();
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(x.rotation[i], n[i]);
    EXPECT_EQ(x.rotated, 0);

    // Turning about the object's own up axis: column 0 becomes c·col0 − s·col1.
    xform3d_set_identity(&x);
    xform3d_rotate_x(&x, 0x40000000); // column 1 now world -z, column 2 world +y
    xform3d_rotate_z(&x, 0x40000000);
    vec3d forward;
    mat3f_column(&x.rotation, &forward, 0);
    EXPECT_NEAR(forward.x, 0.0, 1e-6);
    EXPECT_NEAR(forward.y, 0.0, 1e-6);
    EXPECT_NEAR(forward.z, 1.0, 1e-6); // -column 1
}

TEST_F(Angles, XformConcat)
{
    xform3d a, b, out;
    a.position = v3(1, 2, 3);
    b.position = v3(10, 20, 30);
    // Both rotations are still the identity here, so the positions simply add.
    xform3d_concat(&out, &a, &b);
    EXPECT_EQ(out.position.x, 11.0);
    EXPECT_EQ(out.position.y, 22.0);
    EXPECT_EQ(out.position.z, 33.0);

    // out = a after b, on a point.
    xform3d_rotate_z(&a, 0x15555555);
    xform3d_rotate_x(&a, 0x0A000000);
    xform3d_rotate_y(&b, 0x30000000);
    xform3d_concat(&out, &a, &b);
    const vec3d p = v3(0.5, -2, 4);
    vec3d via_b, expected, got;
    // The expected point is worked out in two stages, through b and then a. The combined transform
    // must therefore use a.rotation x b.rotation, and carry b's position through a's rotation
    // before adding a's. Float elements explain the 1e-4 tolerance.
    mat3f_transform(&via_b, &p, &b.rotation);
    vec3d_add_to(&via_b, &b.position);
    mat3f_transform(&expected, &via_b, &a.rotation);
    vec3d_add_to(&expected, &a.position);
    mat3f_transform(&got, &p, &out.rotation);
    vec3d_add_to(&got, &out.position);
    EXPECT_NEAR(got.x, expected.x, 1e-4);
    EXPECT_NEAR(got.y, expected.y, 1e-4);
    EXPECT_NEAR(got.z, expected.z, 1e-4);

    // out may be a.
    xform3d in_place = a;
    // An element of a that is overwritten before its last use would make this differ from the
    // result with a separate output.
    xform3d_concat(&in_place, &in_place, &b);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(in_place.rotation[i], out.rotation[i]) << i;
    EXPECT_EQ(in_place.position.x, out.position.x);
    EXPECT_EQ(in_place.position.y, out.position.y);
    EXPECT_EQ(in_place.position.z, out.position.z);
}

} // namespace
