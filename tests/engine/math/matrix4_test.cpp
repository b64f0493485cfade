// Matrix4: point transform, rotations, products, inverse, LU and axis swaps.
#include "engine/math/matrix4.h"

#include <gtest/gtest.h>

namespace {

// Taking the array by reference to 16 floats lets callers pass a braced list; a list longer than
// 16 does not compile, a shorter one is filled up with zeros.
Matrix4 from(const float (&e)[16])
{
    Matrix4 m;
    for (int i = 0; i < 16; ++i)
        m.m[i] = e[i];
    return m;
}

Matrix4 translation(float x, float y, float z)
{
    Matrix4 m;
    m.SetTranslation(Vector4(x, y, z));
    return m;
}

// Only the three axis elements change; m[15] keeps the identity's 1, so w is not scaled.
Matrix4 scale(float s)
{
    Matrix4 m;
    m.m[0] = m.m[5] = m.m[10] = s;
    return m;
}

Vector4 apply(const Matrix4& m, float x, float y, float z)
{
    Vector4 r;
    m.TransformPoint(r, Vector4(x, y, z));
    return r;
}

// Exact comparison, but -0.0f equals 0.0f, so a zero of either sign passes. EXPECT rather than
// ASSERT lets one failure list every wrong element.
void expect_matrix_eq(const Matrix4& a, const Matrix4& b)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(a.m[i], b.m[i]) << "element " << i;
}

void expect_matrix_near(const Matrix4& a, const Matrix4& b, float tol)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], tol) << "element " << i;
}

// Compares x, y and z only; w needs a check of its own.
void expect_point_near(const Vector4& v, float x, float y, float z)
{
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
}

// A general invertible matrix with a non-affine last column.
const float kGeneral[16] = {2, 1, 0, 0.5f, -1, 3, 2, 0, 0.5f, 0, 4, 1, 3, -2, 1, 2};

TEST(Matrix4, IdentityCopyAndAssign)
{
    Matrix4 m;
    // i % 5 == 0 picks elements 0, 5, 10 and 15, the diagonal.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m.m[i], i % 5 == 0 ? 1.0f : 0.0f);
    const Matrix4 g = from(kGeneral);
    Matrix4 c(g);
    expect_matrix_eq(c, g);
    m = g;
    expect_matrix_eq(m, g);
    expect_matrix_eq(m.SetIdentity(), Matrix4());
}

TEST(Matrix4, RowsTranslationAndColumn)
{
    Matrix4 m = from(kGeneral);
    // Each row setter writes three elements and SetTranslation writes 12 to 14, so kGeneral's last
    // column must survive all four calls.
    m.SetRow0(Vector4(7, 8, 9));
    m.SetRow1(Vector4(4, 5, 6));
    m.SetRow2(Vector4(1, 2, 3));
    m.SetTranslation(Vector4(10, 20, 30));
    EXPECT_EQ(m.m[3], 0.5f); // element 3 of each row untouched
    EXPECT_EQ(m.m[11], 1.0f);
    EXPECT_EQ(m.m[15], 2.0f);
    EXPECT_EQ(m.m[9], 2.0f);
    Vector4 t;
    m.GetTranslation(t);
    EXPECT_EQ(t.y, 20.0f);
    // w is 1 although m[15] holds 2: the matrix's own fourth element is not what comes back.
    EXPECT_EQ(t.w, 1.0f);
    EXPECT_EQ(m.GetRow1().y, 5.0f);
    EXPECT_EQ(m.GetRow2().z, 3.0f);
    EXPECT_EQ(m.GetColumn3().z, 1.0f);
    m.ClearTranslation();
    EXPECT_EQ(m.m[12], 0.0f);
    EXPECT_EQ(m.m[14], 0.0f);
    EXPECT_EQ(m.m[15], 2.0f);
}

TEST(Matrix4, TransformPoint)
{
    Vector4 r = apply(translation(10, 20, 30), 1, 2, 3);
    EXPECT_EQ(r.x, 11.0f);
    EXPECT_EQ(r.y, 22.0f);
    EXPECT_EQ(r.z, 33.0f);
    EXPECT_EQ(r.w, 1.0f);

    // The last column becomes (0, 0, 1, 0), so w = 1 * 0 + 2 * 0 + 3 * 1 + 0 = 3. A divide by w
    // would turn z into 1; it has to stay 3.
    Matrix4 projective;
    projective.m[3] = 0;
    projective.m[7] = 0;
    projective.m[11] = 1;
    projective.m[15] = 0;
    Vector4 p(1, 2, 3);
    p.w = 9; // ignored
    projective.TransformPoint(r, p);
    EXPECT_EQ(r.w, 3.0f); // w = p.z, no division
    EXPECT_EQ(r.z, 3.0f);
}

TEST(Matrix4, RotationsActFirstOrLast)
{
    // Starting from the identity, the side of the product cannot matter, so only the turning sense
    // shows. PostRotateZ turns against RotateZ for the same angle, while PostRotateY agrees with
    // RotateY; swapping one Z form for the other needs the angle negated.
    Matrix4 m;
    m.RotateZ(90);
    expect_point_near(apply(m, 1, 0, 0), 0, 1, 0);
    Matrix4 post;
    post.PostRotateZ(90);
    expect_point_near(apply(post, 1, 0, 0), 0, -1, 0);

    Matrix4 x;
    x.RotateX(90);
    expect_point_near(apply(x, 0, 1, 0), 0, 0, 1);
    Matrix4 y;
    y.RotateY(90);
    expect_point_near(apply(y, 0, 0, 1), 1, 0, 0);
    Matrix4 py;
    py.PostRotateY(90);
    expect_point_near(apply(py, 0, 0, 1), 1, 0, 0);

    // The rotation acts first: the translation stays.
    Matrix4 t = translation(1, 2, 3);
    t.RotateX(30);
    EXPECT_EQ(t.m[12], 1.0f);
    EXPECT_EQ(t.m[13], 2.0f);
    EXPECT_EQ(t.m[14], 3.0f);
    // Acting last, it turns the translation as well.
    Matrix4 u = translation(1, 2, 3);
    // The translation is turned like a point: y = 2 cos 30 - 3 sin 30, about 0.232, and z = 2 sin
    // 30 + 3 cos 30, about 3.598. x lies along the axis and stays exact.
    u.PostRotateX(30);
    EXPECT_EQ(u.m[12], 1.0f);
    EXPECT_NE(u.m[13], 2.0f);
    Vector4 expected;
    Matrix4 rx;
    rx.RotateX(30);
    rx.TransformPoint(expected, Vector4(1, 2, 3));
    EXPECT_FLOAT_EQ(u.m[13], expected.y);
    EXPECT_FLOAT_EQ(u.m[14], expected.z);
}

TEST(Matrix4, RotateAxisAboutXTurnsAgainstRotateX)
{
    // The identity start checks the sense of the turn; the general start also checks that
    // RotateAxis multiplies on the same side as RotateX and carries the fourth elements along.
    for (const Matrix4& start : {Matrix4(), from(kGeneral)}) {
        Matrix4 a = start, b = start;
        a.RotateAxis(Vector4(1, 0, 0), 90);
        b.RotateX(-90);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(a.m[i], b.m[i], 1e-6f) << i;
    }
    Matrix4 z;
    z.RotateAxis(Vector4(0, 0, 1), 30);
    Matrix4 rz;
    rz.RotateZ(-30);
    expect_matrix_near(z, rz, 1e-6f);
}

TEST(Matrix4, MultiplyOrderAndAliasing)
{
    const Matrix4 t = translation(10, 0, 0);
    const Matrix4 s = scale(2);
    Matrix4 r;
    // x = 1 is doubled to 2, then moved to 12; the other order would give (1 + 10) * 2 = 22.
    t.Multiply(r, s); // r = s x t: scale first, then translate
    expect_point_near(apply(r, 1, 0, 0), 12, 0, 0);

    const Matrix4 g = from(kGeneral);
    Matrix4 h;
    h.RotateY(25);
    h.SetTranslation(Vector4(1, -2, 3));
    Matrix4 fresh;
    g.Multiply(fresh, h);
    // The destination may be the object itself or the argument. A product written element by
    // element straight into it would feed changed values into later sums, so both must match the
    // result in a separate matrix exactly.
    Matrix4 into_this = g;
    into_this.Multiply(into_this, h);
    expect_matrix_eq(into_this, fresh);
    Matrix4 into_m = h;
    g.Multiply(into_m, into_m);
    expect_matrix_eq(into_m, fresh);

    // PreMultiply(h) is the in-place form of Multiply(r, h): both give h x g.
    Matrix4 pre = g;
    pre.PreMultiply(h);
    expect_matrix_eq(pre, fresh);
}

TEST(Matrix4, InvertTable)
{
    struct Case {
        const char* name;
        Matrix4 src;
        Matrix4 inverse;
    };
    const Case cases[] = {
        {"translation", translation(1, 2, 3), translation(-1, -2, -3)},
        {"uniform scale", scale(2), scale(0.5f)},
        // X and Y exchanged: needs the pivot exchange; its own inverse.
        {"xy swap", from({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}),
         from({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})},
        {"identity", Matrix4(), Matrix4()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from unrelated values, so an element that Invert failed to write would show. The
        // expected values are exact in binary, which allows the exact comparison.
        Matrix4 out = from(kGeneral);
        EXPECT_TRUE(out.Invert(c.src));
        expect_matrix_eq(out, c.inverse);
    }
}

TEST(Matrix4, InvertGeneralAndInPlace)
{
    const Matrix4 g = from(kGeneral);
    Matrix4 inv;
    ASSERT_TRUE(inv.Invert(g));
    Matrix4 product;
    // Multiply puts its argument on the left, so this is g x inv.
    inv.Multiply(product, g);
    expect_matrix_near(product, Matrix4(), 1e-5f);

    Matrix4 self = g;
    ASSERT_TRUE(self.Invert(self));
    expect_matrix_eq(self, inv);
}

TEST(Matrix4, InvertSingularLeavesDestination)
{
    const Matrix4 singular[] = {
        from({1, 2, 3, 0, 0, 0, 0, 0, 4, 5, 6, 0, 7, 8, 9, 1}), // zero row
        from({1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 0, 0, 0, 1, 1}), // dependent rows
        from({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
    };
    for (const Matrix4& s : singular) {
        // On failure Invert returns false and the destination keeps its old contents, with no
        // partial result in it.
        Matrix4 out = from(kGeneral);
        EXPECT_FALSE(out.Invert(s));
        expect_matrix_eq(out, from(kGeneral));
    }
}

TEST(Matrix4, AxisScalesNormalizeLerp)
{
    Matrix4 m;
    // With the axes turned, lengths and diagonal differ: m[0] becomes 2 cos 40, about 1.53, yet
    // the x scale must be 2. A scale is the length of a whole row.
    m.RotateZ(40);
    m.m[0] *= 2; m.m[1] *= 2; m.m[2] *= 2;
    m.m[4] *= 3; m.m[5] *= 3; m.m[6] *= 3;
    m.m[8] *= 4; m.m[9] *= 4; m.m[10] *= 4;
    Vector4 s;
    m.GetAxisScales(s);
    EXPECT_FLOAT_EQ(s.x, 2.0f);
    EXPECT_FLOAT_EQ(s.y, 3.0f);
    EXPECT_FLOAT_EQ(s.z, 4.0f);
    EXPECT_EQ(s.w, 1.0f);
    m.NormalizeAxes();
    m.GetAxisScales(s);
    EXPECT_FLOAT_EQ(s.x, 1.0f);
    EXPECT_FLOAT_EQ(s.y, 1.0f);
    EXPECT_FLOAT_EQ(s.z, 1.0f);

    Matrix4 l;
    // A quarter of the way from 0 to 4 is 1, and from 0 to 12 is 3; elements equal at both ends
    // stay put.
    l.Lerp(Matrix4(), translation(4, 8, 12), 0.25f);
    EXPECT_EQ(l.m[12], 1.0f);
    EXPECT_EQ(l.m[14], 3.0f);
    EXPECT_EQ(l.m[0], 1.0f);
}

TEST(Matrix4, SetFromDirectionUp)
{
    Matrix4 m;
    m.m[3] = 5; // fourth elements are untouched
    Vector4 direction(0, 0, 2);
    // Row 2 takes the direction, row 1 the up vector, and row 0 is direction x up: (0, 0, 1) x (0,
    // 1, 0) = (-1, 0, 0). Callers that still need the direction's length must keep a copy.
    m.SetFromDirectionUp(direction, Vector4(0, 1, 0), Vector4(7, 8, 9));
    EXPECT_EQ(direction.z, 1.0f); // normalised in the caller's vector
    expect_matrix_eq(m, from({-1, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, 0, 7, 8, 9, 1}));
}

TEST(Matrix4, FromMatrix3Transposes)
{
    Matrix4 m;
    // Only the upper 3x3 is carried over, transposed; the last row and column are reset to the
    // identity's, so the translation (3, -2, 1) is dropped and m[15] goes from 2 to 1.
    m.FromMatrix3(from(kGeneral));
    expect_matrix_eq(m, from({2, -1, 0.5f, 0, 1, 3, 0, 0, 0, 2, 4, 0, 0, 0, 0, 1}));
    Matrix4 self = from(kGeneral);
    // In place, m[1] and m[4] trade values, so neither may be overwritten before the other has
    // been read.
    self.FromMatrix3(self);
    expect_matrix_eq(self, m);
}

TEST(Matrix4, LUDecompose)
{
    Matrix4 zero_row = from(kGeneral);
    zero_row.m[1] = zero_row.m[5] = zero_row.m[9] = zero_row.m[13] = 0; // row 1 in LU's view
    // Filled with 9, which is no row number, so entries left unwritten would show in the checks
    // below.
    int32_t index[4] = {9, 9, 9, 9};
    EXPECT_EQ(Matrix4::LUDecompose(zero_row, index), 0);

    Matrix4 id;
    EXPECT_EQ(Matrix4::LUDecompose(id, index), 1);
    EXPECT_EQ(index[0], 0);
    EXPECT_EQ(index[1], 1);
    EXPECT_EQ(index[2], 2);
    EXPECT_EQ(index[3], 3);
    expect_matrix_eq(id, Matrix4());
}

TEST(Matrix4, LUSolves)
{
    // LU reads element (row i, column j) at m[i + 4j].
    const Matrix4 a = from(kGeneral);
    auto at = [&](int i, int j) { return a.m[i + 4 * j]; };
    const float x[4] = {1, -2, 0.5f, 3};
    float b[4];
    // For row 0 this reads m[0], m[4], m[8] and m[12]: 2 * 1 + -1 * -2 + 0.5 * 0.5 + 3 * 3 =
    // 13.25.
    for (int i = 0; i < 4; ++i)
        b[i] = at(i, 0) * x[0] + at(i, 1) * x[1] + at(i, 2) * x[2] + at(i, 3) * x[3];
    // LUDecompose replaces the matrix with its factors, hence the copy. Back substitution needs
    // those factors together with the index from the same call, and overwrites b with the
    // solution.
    Matrix4 lu = a;
    int32_t index[4];
    ASSERT_EQ(Matrix4::LUDecompose(lu, index), 1);
    Matrix4::LUBackSubstitute(lu, index, b);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(b[i], x[i], 1e-5f) << i;

    // Needs a row exchange: a zero leading element.
    const Matrix4 p = from({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    Matrix4 plu = p;
    ASSERT_EQ(Matrix4::LUDecompose(plu, index), 1);
    // The pivot for column 0 is found in row 1. The same exchange must reach the right-hand side,
    // turning 5, 6 into 6, 5.
    EXPECT_EQ(index[0], 1);
    float c[4] = {5, 6, 7, 8};
    Matrix4::LUBackSubstitute(plu, index, c);
    EXPECT_EQ(c[0], 6.0f);
    EXPECT_EQ(c[1], 5.0f);
    EXPECT_EQ(c[2], 7.0f);
    EXPECT_EQ(c[3], 8.0f);
}

TEST(Matrix4, SwapYZAndFlipAxes)
{
    Matrix4 m;
    for (int i = 0; i < 16; ++i)
        m.m[i] = static_cast<float>(i + 1); // element i holds i + 1
    Matrix4 s = m;
    // Rows 1 and 2 trade places and so do columns 1 and 2, with the signs of y' = z, z' = -y; the
    // last column (4, 8, 12, 16) does not move.
    s.SwapYZ();
    expect_matrix_eq(s, from({1, 3, -2, 4, 9, 11, -10, 8, -5, -7, 6, 12, 13, 15, -14, 16}));

    Matrix4 f = m;
    // Row 0 is negated and rows 1 and 2 are exchanged, three elements each. Each of the two steps
    // reverses handedness, so together they keep it.
    f.FlipAxes();
    expect_matrix_eq(f, from({-1, -2, -3, 4, 9, 10, 11, 8, 5, 6, 7, 12, 13, 14, 15, 16}));

    // SwapYZ is the change of frame y' = z, z' = -y on both sides.
    Matrix4 r;
    r.RotateX(33);
    r.SetTranslation(Vector4(1, 2, 3));
    Matrix4 swapped = r;
    swapped.SwapYZ();
    const Vector4 out = apply(r, 0.5f, -1, 2);
    const Vector4 out_swapped = apply(swapped, 0.5f, 2, 1); // (x, z, -y) of the input
    EXPECT_NEAR(out_swapped.x, out.x, 1e-5f);
    EXPECT_NEAR(out_swapped.y, out.z, 1e-5f);
    EXPECT_NEAR(out_swapped.z, -out.y, 1e-5f);
}

} // namespace
