// The matrix helpers against matrices computed by hand from their definitions.
#include <gtest/gtest.h>

#include <cmath>

#include "host/gpu/d3dx_math.h"

using namespace gpu;

namespace {

// Fills row by row: the seventh value goes to [1][2]. The list must not exceed 16 values, as
// nothing checks the index.
Matrix rows(std::initializer_list<float> v)
{
    Matrix m;
    int i = 0;
    for (float f : v) m.m[i / 4][i % 4] = f, ++i;
    return m;
}

// The tolerance is absolute, not relative to the size of the entries.
void expect_near(const Matrix& a, const Matrix& b, const char* what, float tol = 1e-5f)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(a.m[i][j], b.m[i][j], tol) << what << " [" << i << "][" << j << "]";
}

}  // namespace

TEST(MatrixHelpers, ProductsAndTranspose)
{
    Matrix a = rows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    // The translation sits in the last row because vectors are rows multiplied from the left. The
    // first row of the product is 1*2 + 4*1 = 6, 2*3 + 4*2 = 14, 3*4 + 4*3 = 24, and 4.
    Matrix b = rows({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1});
    Matrix r;
    matrix_multiply(&r, a, b);
    // Row i of a times b: columns scaled by 2, 3, 4 plus w times (1, 2, 3).
    expect_near(r, rows({6, 14, 24, 4, 18, 34, 52, 8, 30, 54, 80, 12, 42, 74, 108, 16}), "a x b");
    Matrix t;
    matrix_transpose(&t, a);
    expect_near(t, rows({1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16}), "transpose");
    // Output and input are the same matrix here, so the function must not overwrite entries it
    // still has to read.
    matrix_transpose(&t, t);  // in place
    expect_near(t, a, "transpose twice");
    matrix_multiply_transpose(&t, a, b);
    Matrix rt;
    matrix_transpose(&rt, r);
    expect_near(t, rt, "multiply transpose");
}

TEST(MatrixHelpers, ProjectionsMapNearAndFar)
{
    const float pi = 3.14159265358979f;
    Matrix p;
    matrix_perspective_fov_lh(&p, pi / 2, 2.0f, 1.0f, 101.0f);
    // cot(45 degrees) = 1, x scale 1 / aspect, z' = z * 101/100 - 101/100.
    expect_near(p, rows({0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.01f, 1, 0, 0, -1.01f, 0}), "perspective fov lh");
    Vec3 near_pt{0, 0, 1}, far_pt{0, 0, 101};
    // The transform divides by w, which this matrix sets to z. The near point gives (1.01 - 1.01)
    // / 1 = 0 and the far one (102.01 - 1.01) / 101 = 1.
    EXPECT_NEAR(vec3_transform_coord(near_pt, p).z, 0.0f, 1e-6f);
    EXPECT_NEAR(vec3_transform_coord(far_pt, p).z, 1.0f, 1e-6f);

    matrix_ortho_rh(&p, 200, 100, 1, 11);
    expect_near(p, rows({0.01f, 0, 0, 0, 0, 0.02f, 0, 0, 0, 0, -0.1f, 0, 0, 0, -0.1f, 1}), "ortho rh");
    // Right-handed views look along -z, so depths 1 and 11 are at negative z: 0.1 - 0.1 = 0 and
    // 1.1 - 0.1 = 1.
    EXPECT_NEAR(vec3_transform_coord(Vec3{0, 0, -1}, p).z, 0.0f, 1e-6f);
    EXPECT_NEAR(vec3_transform_coord(Vec3{0, 0, -11}, p).z, 1.0f, 1e-6f);

    matrix_ortho_lh(&p, 200, 100, 1, 11);
    expect_near(p, rows({0.01f, 0, 0, 0, 0, 0.02f, 0, 0, 0, 0, 0.1f, 0, 0, 0, -0.1f, 1}), "ortho lh");
    matrix_perspective_lh(&p, 2, 1, 1, 3);
    expect_near(p, rows({1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1.5f, 1, 0, 0, -1.5f, 0}), "perspective lh");
    // Bottom 480 and top 0 make y grow downwards as in pixel coordinates, so y = 480 maps to -1.
    matrix_ortho_off_center_lh(&p, 0, 640, 480, 0, 0, 1);
    EXPECT_NEAR(vec3_transform_coord(Vec3{0, 0, 0}, p).x, -1.0f, 1e-6f);
    EXPECT_NEAR(vec3_transform_coord(Vec3{640, 480, 0}, p).y, -1.0f, 1e-6f);
}

TEST(MatrixHelpers, RotationsFollowTheLeftHandedLayout)
{
    const float a = 0.5f, c = std::cos(a), s = std::sin(a);
    Matrix m;
    matrix_rotation_y(&m, a);
    expect_near(m, rows({c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1}), "rotation y");
    matrix_rotation_z(&m, a);
    expect_near(m, rows({c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}), "rotation z");
    matrix_rotation_x(&m, a);
    expect_near(m, rows({1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1}), "rotation x");
    // A quarter turn about y takes +z to +x (clockwise seen from above in a left-handed frame).
    matrix_rotation_y(&m, 3.14159265f / 2);
    // A row vector along z picks out the third row, (s, 0, c), which is (1, 0, 0) at a quarter
    // turn.
    Vec3 p = vec3_transform_coord(Vec3{0, 0, 1}, m);
    EXPECT_NEAR(p.x, 1.0f, 1e-6f);
    EXPECT_NEAR(p.z, 0.0f, 1e-6f);
    Matrix q;
    // The axis has length 2 on purpose: it must be normalised, or the result would not match the
    // plain y rotation.
    matrix_rotation_axis(&q, Vec3{0, 2, 0}, 0.5f);
    matrix_rotation_y(&m, 0.5f);
    expect_near(q, m, "axis y");
    matrix_rotation_yaw_pitch_roll(&q, 0.5f, 0, 0);
    expect_near(q, m, "yaw alone");
}

TEST(MatrixHelpers, DecomposeInverseAndLookAt)
{
    Matrix s, r, t, m;
    matrix_scaling(&s, 2, 3, 4);
    matrix_rotation_z(&r, 0.7f);
    matrix_translation(&t, 5, -6, 7);
    // Scale, then rotation, then translation is the order that decomposition undoes. Rotating
    // before an uneven scale would give a shear that these three parts cannot express.
    m = multiply(multiply(s, r), t);
    Vec3 scale, trans;
    Quat q;
    ASSERT_TRUE(matrix_decompose(&scale, &q, &trans, m));
    EXPECT_NEAR(scale.x, 2, 1e-5f);
    EXPECT_NEAR(scale.y, 3, 1e-5f);
    EXPECT_NEAR(scale.z, 4, 1e-5f);
    EXPECT_FLOAT_EQ(trans.x, 5);
    EXPECT_FLOAT_EQ(trans.y, -6);
    EXPECT_FLOAT_EQ(trans.z, 7);
    // Rotation of 0.7 about z: (0, 0, sin 0.35, cos 0.35).
    EXPECT_NEAR(q.x, 0, 1e-6f);
    EXPECT_NEAR(q.y, 0, 1e-6f);
    // The quaternion holds half the angle. Its negative is the same rotation, so these checks also
    // fix the sign.
    EXPECT_NEAR(q.z, std::sin(0.35f), 1e-6f);
    EXPECT_NEAR(q.w, std::cos(0.35f), 1e-6f);
    Matrix back;
    matrix_rotation_quaternion(&back, q);
    expect_near(back, r, "quaternion back to matrix");
    Matrix zero;
    matrix_scaling(&zero, 0, 1, 1);
    // A zero scale on one axis leaves no direction to recover the rotation from, so failure is
    // expected.
    EXPECT_FALSE(matrix_decompose(&scale, &q, &trans, zero));

    Matrix inv;
    float det = 0;
    ASSERT_NE(matrix_inverse(&inv, &det, m), nullptr);
    // The determinant is the product of the scales, 2 * 3 * 4; rotation and translation do not
    // change it. A singular matrix is reported by a null return.
    EXPECT_NEAR(det, 24.0f, 1e-4f);
    expect_near(multiply(m, inv), Matrix{}, "m x inverse");
    EXPECT_EQ(matrix_inverse(&inv, &det, zero), nullptr);

    Matrix view;
    // The eye looks straight along +z, so the view axes match the world's and only the shift by 10
    // remains.
    matrix_look_at_lh(&view, Vec3{0, 0, -10}, Vec3{0, 0, 0}, Vec3{0, 1, 0});
    expect_near(view, rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 10, 1}), "look at");
}
