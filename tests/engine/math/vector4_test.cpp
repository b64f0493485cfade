// Vector4 arithmetic and its w convention.
#include "engine/math/matrix4.h"
#include "engine/math/vector4.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

// Comparison is exact, without tolerance, so callers pass inputs whose results a float holds
// exactly. w is checked every time, because it follows rules of its own.
void expect_xyzw(const Vector4& v, float x, float y, float z, float w)
{
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
    EXPECT_EQ(v.w, w);
}

TEST(Vector4, ConstructionAndCopyCarryW)
{
    expect_xyzw(Vector4(), 0, 0, 0, 1);
    expect_xyzw(Vector4(1, 2, 3), 1, 2, 3, 1);
    Vector4 v(1, 2, 3);
    v.w = 5;
    expect_xyzw(Vector4(v), 1, 2, 3, 5); // only copying carries another w
    Vector4 u;
    u = v;
    expect_xyzw(u, 1, 2, 3, 5);
    expect_xyzw(u.Reset(), 0, 0, 0, 1);
}

TEST(Vector4, OperationsReturnWOne)
{
    Vector4 a(1, 0, 0), b(0, 1, 0), r;
    // With 5 in both operands, a result w of 1 cannot come from arithmetic on w: adding would give
    // 10, subtracting 0 and scaling 12.5.
    a.w = 5;
    b.w = 5;
    expect_xyzw(a.Cross(r, b), 0, 0, 1, 1);
    expect_xyzw(a.Add(r, b), 1, 1, 0, 1);
    expect_xyzw(a.Sub(r, b), 1, -1, 0, 1);
    const float s = 2.5f;
    expect_xyzw(a.Scale(r, s), 2.5f, 0, 0, 1);
    expect_xyzw(a.Negated(r), -1, 0, 0, 1);
    expect_xyzw(a.CopyTo(r), 1, 0, 0, 1);
    // In-place forms leave w alone.
    a += b;
    expect_xyzw(a, 1, 1, 0, 5);
    a -= b;
    expect_xyzw(a, 1, 0, 0, 5);
    a *= s;
    expect_xyzw(a, 2.5f, 0, 0, 5);
}

TEST(Vector4, CrossIntoAnOperand)
{
    Vector4 a(1, 0, 0), b(0, 1, 0);
    // The result is also the left operand. z is 1 * 1 - 0 * 0 from the old a.x and a.y; had x been
    // stored first, z would come out 0.
    a.Cross(a, b);
    expect_xyzw(a, 0, 0, 1, 1);
}

TEST(Vector4, LengthDotNormalize)
{
    Vector4 v(3, 0, 4);
    v.w = 100; // ignored
    EXPECT_EQ(v.Length(), 5.0f);
    EXPECT_EQ(v.Dot(Vector4(1, 1, 1)), 7.0f);
    EXPECT_EQ(v.Normalize(), 5.0f);
    // Multiplying by the reciprocal can differ from 3 / 5 in the last bit, so the expected values
    // are formed this way for the exact comparison.
    const float k = 1.0f / 5.0f;
    EXPECT_EQ(v.x, 3.0f * k);
    EXPECT_EQ(v.z, 4.0f * k);
    EXPECT_EQ(v.w, 100.0f);

    Vector4 zero;
    EXPECT_EQ(zero.Normalize(), 0.0f);
    expect_xyzw(zero, 0, 0, 0, 1); // a zero vector stays zero, no NaN
}

TEST(Vector4, TransformsByMatrix)
{
    Matrix4 m;
    m.RotateZ(90);
    m.SetTranslation(Vector4(10, 20, 30));
    Vector4 p(1, 0, 0), r;
    p.w = 7;
    // The turn takes (1, 0, 0) to (0, 1, 0) and the translation makes it (10, 21, 30). x and y
    // need a tolerance because the cosine of 90 degrees is not exactly 0 in floats.
    p.Transformed(r, m);
    EXPECT_NEAR(r.x, 10.0f, 1e-5f);
    EXPECT_NEAR(r.y, 21.0f, 1e-5f);
    EXPECT_EQ(r.z, 30.0f);
    EXPECT_EQ(r.w, 1.0f);
    EXPECT_EQ(p.x, 1.0f); // unchanged
    p.Transform(m);
    EXPECT_NEAR(p.y, 21.0f, 1e-5f);
    EXPECT_EQ(p.w, 7.0f); // in place keeps w
}

TEST(Vector4, LerpMinMaxAndPlainRecord)
{
    Vector4 v;
    v.SetLerp(Vector4(0, 10, -4), Vector4(4, 20, 4), 0.25f);
    expect_xyzw(v, 1, 12.5f, -2, 1);
    Vector4 lo(1, 5, 3);
    lo.MinInPlace(Vector4(2, 4, 3));
    expect_xyzw(lo, 1, 4, 3, 1);
    lo.MaxInPlace(Vector4(0, 6, -1));
    expect_xyzw(lo, 1, 6, 3, 1);

    vec3f f{};
    vec3f_from_vector4(&f, Vector4(7, 8, 9));
    EXPECT_EQ(f.x, 7.0f);
    EXPECT_EQ(f.y, 8.0f);
    EXPECT_EQ(f.z, 9.0f);
}

} // namespace
