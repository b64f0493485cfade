// World vectors, saturating fixed point, float truncations and the
// square-root table.
#include "engine/math/vecmath.h"

#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

namespace {

vec3d v3(double x, double y, double z)
{
    vec3d v;
    return *vec3d_set(&v, x, y, z);
}

TEST(Vec3d, DefaultAndConstructors)
{
    vec3d v;
    EXPECT_EQ(v.x, 0.0);
    EXPECT_EQ(v.y, 0.0);
    EXPECT_EQ(v.z, 0.0);
    vec3d w = v3(1, 2, 3);
    EXPECT_EQ(vec3d_zero(&w), &w);
    EXPECT_EQ(w.z, 0.0);
}

TEST(Vec3d, ArithmeticReturnsAndNests)
{
    vec3d a = v3(1, 2, 3), b = v3(10, 20, 30), r, s;
    EXPECT_EQ(vec3d_add(&r, &a, &b), &r);
    EXPECT_EQ(r.y, 22.0);
    vec3d_sub(&r, &b, &a);
    EXPECT_EQ(r.z, 27.0);
    // Nesting: (a + b) scaled by a float.
    const float half = 0.5f;
    vec3d_scale(&s, vec3d_add(&r, &a, &b), half);
    EXPECT_EQ(s.x, 5.5);
    const float three = 3.0f;
    vec3d_div(&r, &b, three);
    EXPECT_EQ(r.x, 10.0 / 3.0);
    vec3d_add_to(&a, &b);
    EXPECT_EQ(a.x, 11.0);
    vec3d_scale_by(&a, half);
    EXPECT_EQ(a.x, 5.5);
}

TEST(Vec3d, ScaleFactorKeepsSinglePrecision)
{
    // 0.1 as a float is not 0.1 as a double: the factor is a float.
    vec3d v = v3(1, 1, 1), r;
    const float tenth = 0.1f;
    vec3d_scale(&r, &v, tenth);
    EXPECT_EQ(r.x, static_cast<double>(0.1f));
    EXPECT_NE(r.x, 0.1);
}

TEST(Vec3d, LengthAndDotRoundToFloat)
{
    vec3d a = v3(1, 1, 0), b = v3(1, 1e-10, 0);
    EXPECT_EQ(vec3d_length(&a), static_cast<float>(std::sqrt(2.0)));
    EXPECT_EQ(vec3d_dot(&a, &b), 1.0f);
    // A dot product below float range rounds to zero: not opposed.
    vec3d tiny = v3(-1e-30, 0, 0), tiny2 = v3(1e-30, 0, 0);
    EXPECT_FALSE(vec3d_opposed(&tiny, &tiny2));
    vec3d c = v3(-1, 0, 0);
    EXPECT_TRUE(vec3d_opposed(&a, &c));
    EXPECT_FALSE(vec3d_opposed(&a, &b));
}

TEST(Vec3d, Cross)
{
    vec3d x = v3(1, 0, 0), y = v3(0, 1, 0), r;
    vec3d_cross(&r, &x, &y);
    EXPECT_EQ(r.x, 0.0);
    EXPECT_EQ(r.y, 0.0);
    EXPECT_EQ(r.z, 1.0);
    // The result may be an operand.
    vec3d_cross(&x, &x, &y);
    EXPECT_EQ(x.z, 1.0);
    EXPECT_EQ(x.x, 0.0);
}

TEST(Vec3d, Normalize)
{
    vec3d r = v3(9, 9, 9);
    vec3d zero;
    vec3d_normalize(&r, &zero);
    EXPECT_EQ(r.x, 0.0);
    EXPECT_EQ(r.y, 0.0);
    EXPECT_EQ(r.z, 0.0);

    // Too short for single precision.
    r = v3(9, 9, 9);
    vec3d tiny = v3(1e-30, 0, 0);
    vec3d_normalize(&r, &tiny);
    EXPECT_EQ(r.x, 0.0);

    // Short but within single precision once squared: still a unit vector.
    vec3d short_v = v3(0, 1e-15, 0);
    vec3d_normalize(&r, &short_v);
    EXPECT_NEAR(r.y, 1.0, 1e-6);

    // The factor is 1.0f / 5.0f as a float.
    vec3d v = v3(3, 0, 4);
    vec3d_normalize(&r, &v);
    const float k = 1.0f / 5.0f;
    EXPECT_EQ(r.x, 3.0 * static_cast<double>(k));
    EXPECT_EQ(r.y, 0.0);
    EXPECT_EQ(r.z, 4.0 * static_cast<double>(k));
    EXPECT_NEAR(r.x, 0.6, 1e-7);
}

TEST(Vec3d, RangeTests)
{
    struct Case {
        vec3d v;
        float r;
        bool within, inclusive;
    };
    const Case cases[] = {
        {v3(1, 1, 1), 2.0f, true, true},
        {v3(2, 0, 0), 2.0f, false, true},
        {v3(0, -2, 0), 2.0f, false, true},
        {v3(1.9, 1.9, 0), 2.0f, false, false}, // the box passes, the sphere fails
        {v3(3, 0, 0), 2.0f, false, false},
        {v3(0, 0, 0), 0.0f, false, true},
        {v3(-1, 0.5, -0.5), 1.5f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v.x << "," << c.v.y << "," << c.v.z << " r " << c.r);
        EXPECT_EQ(vec3d_within(&c.v, c.r), c.within);
        EXPECT_EQ(vec3d_within_inclusive(&c.v, c.r), c.inclusive);
        EXPECT_EQ(vec3d_beyond(&c.v, c.r), !c.inclusive);
    }
}

TEST(Vec3d, RangeTestRadiusIsAFloat)
{
    // 0.1f is a little above 0.1: a point at 0.1 is inside.
    vec3d v = v3(0.1, 0, 0);
    EXPECT_TRUE(vec3d_within(&v, 0.1f));
    vec3d w = v3(static_cast<double>(0.1f), 0, 0);
    EXPECT_FALSE(vec3d_within(&w, 0.1f));
}

TEST(MulDiv, Table)
{
    struct Case {
        int32_t a, b, c, expected;
    };
    const Case cases[] = {
        {0x40000000, 0x40000000, 0x40000000, 0x40000000},
        {7, 3, 2, 10},
        {-7, 3, 2, -10},
        {7, 3, -2, -10},
        {-7, 3, -2, 10},
        {0x7FFFFFFF, 4, 2, 0x7FFFFFFF},
        {-0x7FFFFFFF, 4, 2, -0x7FFFFFFF}, // 0x80000001
        {0x7FFFFFFF, 4, -2, 0x7FFFFFFF},  // the sign follows the product
        {5, 3, 1, 0x7FFFFFFF},             // c = 1 always saturates
        {-5, 3, 1, -0x7FFFFFFF},
        {5, 3, 0, 0x7FFFFFFF},             // c = 0 never divides
        {-5, 3, 0, -0x7FFFFFFF},
        {0, 3, 0, 0x7FFFFFFF},
        {0, 0, 5, 0},
        {32, 6588386, 6588387, 31},
        {1000, 1000, 3, 333333},
        {INT32_MIN, 1, -1, -0x7FFFFFFF},
        {INT32_MIN, INT32_MIN, 0x7FFFFFFF, -0x7FFFFFFF}, // 2h + 1 wraps in 32 bits
        {-65536, 65536, 2, INT32_MIN},                    // just fits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " * " << c.b << " / " << c.c);
        EXPECT_EQ(mul_div(c.a, c.b, c.c), c.expected);
    }
}

TEST(MulDiv, FixedPointForms)
{
    EXPECT_EQ(fixed_mul(0x20000000, 0x20000000), 0x10000000);
    EXPECT_EQ(fixed_div(0x10000000, 0x40000000), 0x10000000);
    EXPECT_EQ(fixed_div(0x10000000, 0x20000000), 0x20000000);
    EXPECT_EQ(fixed_div(1, 0), 0x7FFFFFFF);
}

TEST(FloatTruncations, Table)
{
    EXPECT_EQ(float_mul_div(320, 1024, 640), 512);
    EXPECT_EQ(float_mul_div(-1, 3, 2), -1); // truncation, not flooring
    EXPECT_EQ(float_mul_div(639, 800, 640), 798);
    EXPECT_EQ(float_sqrt(99.0f), 9);
    EXPECT_EQ(float_sqrt(100.0f), 10);
    EXPECT_EQ(float_sqrt(0.0f), 0);
    // Out of range and NaN give the processor's integer indefinite value.
    EXPECT_EQ(float_mul_div(1e30f, 1e5f, 1.0f), INT32_MIN);
    EXPECT_EQ(float_mul_div(0.0f, 0.0f, 0.0f), INT32_MIN);
    EXPECT_EQ(float_sqrt(-4.0f), INT32_MIN);
    EXPECT_EQ(truncate_to_int32(2147483647.9), 2147483647);
    EXPECT_EQ(truncate_to_int32(-2147483648.9), INT32_MIN);
    EXPECT_EQ(truncate_to_int32(-2.7), -2);
}

// The lookup the 2-D drawing code does with the table.
float table_sqrt(float f)
{
    if (!(f >= 1.1920929e-7f))
        return 0.0f;
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    const int32_t e = static_cast<int32_t>((bits >> 23) & 0xFF) - 127;
    const uint32_t m = (bits >> 16) & 0x7F;
    const uint32_t index = (e & 1) ? m + 128 : m;
    const uint32_t out = (static_cast<uint32_t>((e >> 1) + 127) << 23) | (static_cast<uint32_t>(sqrt_table[index]) << 16);
    float r;
    std::memcpy(&r, &out, sizeof r);
    return r;
}

TEST(SqrtTable, Entries)
{
    sqrt_table_init();
    EXPECT_EQ(sqrt_table[0], 0);   // sqrt(1) = 1.0
    EXPECT_EQ(sqrt_table[128], 53); // sqrt(2) = 1.4142..., 0b0110101
    EXPECT_EQ(sqrt_table[64], 28);   // sqrt(1.5) = 1.2247..., 0.2247 * 128 = 28.8
    EXPECT_EQ(sqrt_table[255], 127); // sqrt(3.984375) = 1.99609...
}

TEST(SqrtTable, FastRoot)
{
    sqrt_table_init();
    EXPECT_EQ(table_sqrt(4.0f), 2.0f);
    EXPECT_EQ(table_sqrt(2.0f), 1.4140625f);
    EXPECT_EQ(table_sqrt(1.0f), 1.0f);
    EXPECT_EQ(table_sqrt(16.0f), 4.0f);
    EXPECT_EQ(table_sqrt(0.25f), 0.5f);
    EXPECT_EQ(table_sqrt(1e-8f), 0.0f);
    // Seven mantissa bits: within 1/128 of the true root everywhere.
    for (float f = 0.001f; f < 1e6f; f *= 1.37f)
        EXPECT_NEAR(table_sqrt(f), std::sqrt(f), std::sqrt(f) / 64.0f) << f;
}

} // namespace
