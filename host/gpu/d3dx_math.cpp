/*
 * Builds and applies 4 x 4 float matrices for row vectors: a point multiplies from the left, so
 * row 3 carries the translation and the left factor of a product acts first. Most builders lay out
 * their sixteen elements through one helper, write them to `out` and return `out`, so calls can be
 * nested. Inverse and determinant share one cofactor expansion. Axis rotation goes through a
 * quaternion, and decomposition turns its cleaned rotation rows back into one. No state is kept
 * between calls, and angles are in radians.
 */
#include "host/gpu/d3dx_math.h"

#include <cmath>

namespace gpu {

namespace {
Vec3 sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(const Vec3& a, const Vec3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// The test for a positive length keeps a zero vector from being divided by zero; it comes back as
// a default Vec3 instead. A NaN length fails the test too and takes the same path.
Vec3 normalise(const Vec3& v)
{
    float l = std::sqrt(dot(v, v));
    return l > 0 ? Vec3{v.x / l, v.y / l, v.z / l} : Vec3{};
}
// Arguments read as the matrix is written on paper, row by row: argument x lands in row x / 4,
// column x % 4, so the 15th (x = 14) goes to m[3][2], the z translation.
Matrix rows(float a, float b, float c, float d, float e, float f, float g, float h, float i, float j, float k, float l,
            float m, float n, float o, float p)
{
    Matrix r;
    float v[16] = {a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p};
    for (int x = 0; x < 16; ++x) r.m[x / 4][x % 4] = v[x];
    return r;
}
}  // namespace

Matrix* matrix_identity(Matrix* out) { *out = Matrix{}; return out; }

Matrix* matrix_multiply(Matrix* out, const Matrix& a, const Matrix& b) { *out = multiply(a, b); return out; }

Matrix* matrix_transpose(Matrix* out, const Matrix& m)
{
    // Built in a local so that `out` may be the same matrix as `m`; writing in place would
    // overwrite elements still to be read.
    Matrix t;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) t.m[i][j] = m.m[j][i];
    *out = t;
    return out;
}

Matrix* matrix_multiply_transpose(Matrix* out, const Matrix& a, const Matrix& b)
{
    return matrix_transpose(out, multiply(a, b));
}

namespace {
// Cofactor expansion; `inv` holds the adjugate, the result is the determinant.
float adjugate(const Matrix& mat, float inv[16])
{
    // Flat copy with index row * 4 + column. Because the input is copied first, matrix_inverse can
    // later write over the matrix it was given.
    float m[16];
    for (int i = 0; i < 16; ++i) m[i] = mat.m[i / 4][i % 4];
    // The results are filled a column at a time (0, 4, 8, 12, then 1, 5, 9, 13 and so on). They
    // are not yet divided by the determinant: for a diagonal of 2, 4, 5, 1 this element is 4 * 5 *
    // 1 = 20, and the determinant is 40, giving 0.5 in the inverse.
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] + m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] + m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] - m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] + m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // Row 0 of the input times column 0 of the adjugate gives the determinant, so the first four
    // cofactors are reused here.
    return m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
}
}  // namespace

float matrix_determinant(const Matrix& m)
{
    float inv[16];
    return adjugate(m, inv);
}

// `determinant` may be null. It is written before the singularity test, so a caller gets the value
// even when the inverse fails; in that case the result is null and `out` keeps its old contents.
Matrix* matrix_inverse(Matrix* out, float* determinant, const Matrix& m)
{
    float inv[16];
    float det = adjugate(m, inv);
    if (determinant) *determinant = det;
    // Only an exact zero, an infinity or a NaN is refused. A nearly singular matrix passes and
    // yields very large elements.
    if (det == 0.0f || !std::isfinite(det)) return nullptr;
    for (int i = 0; i < 16; ++i) out->m[i / 4][i % 4] = inv[i] / det;
    return out;
}

Matrix* matrix_translation(Matrix* out, float x, float y, float z)
{
    *out = rows(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
    return out;
}

Matrix* matrix_scaling(Matrix* out, float x, float y, float z)
{
    *out = rows(x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1);
    return out;
}

// With row vectors, a quarter turn makes row 1 equal (0, 0, 1), so +y turns to +z.
Matrix* matrix_rotation_x(Matrix* out, float a)
{
    float c = std::cos(a), s = std::sin(a);
    *out = rows(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
    return out;
}

// The sine signs sit the other way round from the x and z versions: a quarter turn takes +z to +x
// and +x to -z.
Matrix* matrix_rotation_y(Matrix* out, float a)
{
    float c = std::cos(a), s = std::sin(a);
    *out = rows(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
    return out;
}

Matrix* matrix_rotation_z(Matrix* out, float a)
{
    float c = std::cos(a), s = std::sin(a);
    *out = rows(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return out;
}

// Expects a unit quaternion, since nothing is normalised here; another length would mix scaling or
// distortion into the result. For q = (0, 0, 0.7071, 0.7071), row 0 becomes (0, 1, 0), the same
// quarter turn that matrix_rotation_z builds.
Matrix* matrix_rotation_quaternion(Matrix* out, const Quat& q)
{
    float x = q.x, y = q.y, z = q.z, w = q.w;
    *out = rows(1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0,  //
                2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0,  //
                2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), 0,  //
                0, 0, 0, 1);
    return out;
}

Matrix* matrix_rotation_axis(Matrix* out, const Vec3& axis, float angle)
{
    // The axis may have any non-zero length; the quaternion formula needs it at unit length, with
    // the sine and cosine of half the angle.
    Vec3 n = normalise(axis);
    float s = std::sin(angle / 2);
    return matrix_rotation_quaternion(out, Quat{n.x * s, n.y * s, n.z * s, std::cos(angle / 2)});
}

Matrix* matrix_rotation_yaw_pitch_roll(Matrix* out, float yaw, float pitch, float roll)
{
    // Roll about z first, then pitch about x, then yaw about y.
    Matrix z, x, y;
    matrix_rotation_z(&z, roll);
    matrix_rotation_x(&x, pitch);
    matrix_rotation_y(&y, yaw);
    *out = multiply(multiply(z, x), y);
    return out;
}

// Reads only the upper 3 x 3 part, which must be a pure rotation without scale or mirroring. Each
// branch divides by four times one quaternion component, picked to be well away from zero: w when
// the trace is positive, otherwise the one belonging to the largest diagonal element.
Quat* quaternion_rotation_matrix(Quat* out, const Matrix& mat)
{
    const auto& m = mat.m;
    float trace = m[0][0] + m[1][1] + m[2][2];
    Quat q;
    if (trace > 0) {
        // For a rotation the trace is 4w² - 1, so s is 4w. The identity has trace 3, giving s = 4
        // and w = 0.25 * 4 = 1.
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m[1][2] - m[2][1]) / s, (m[2][0] - m[0][2]) / s, (m[0][1] - m[1][0]) / s, 0.25f * s};
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        float s = std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]) * 2;
        q = {0.25f * s, (m[0][1] + m[1][0]) / s, (m[2][0] + m[0][2]) / s, (m[1][2] - m[2][1]) / s};
    } else if (m[1][1] > m[2][2]) {
        float s = std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]) * 2;
        q = {(m[0][1] + m[1][0]) / s, 0.25f * s, (m[1][2] + m[2][1]) / s, (m[2][0] - m[0][2]) / s};
    } else {
        // A half turn about z has the diagonal -1, -1, 1 and trace -1, so it ends up here: s = 2 *
        // sqrt(4) = 4, giving z = 1 and w = 0, where dividing by w would have failed.
        float s = std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]) * 2;
        q = {(m[2][0] + m[0][2]) / s, (m[1][2] + m[2][1]) / s, 0.25f * s, (m[0][1] - m[1][0]) / s};
    }
    *out = q;
    return out;
}

// Depth maps zn to 0 and zf to 1 after the division by w, which receives the view-space z. With zn
// = 1 and zf = 5 the terms are 1.25 and -1.25: z = 5 gives 6.25 - 1.25 = 5, over w = 5, which is
// 1. `aspect` is width over height, and zn and zf must differ.
Matrix* matrix_perspective_fov_lh(Matrix* out, float fov_y, float aspect, float zn, float zf)
{
    float ys = 1.0f / std::tan(fov_y / 2), xs = ys / aspect;
    *out = rows(xs, 0, 0, 0, 0, ys, 0, 0, 0, 0, zf / (zf - zn), 1, 0, 0, -zn * zf / (zf - zn), 0);
    return out;
}

// The view looks down -z, so w receives -z and the depth terms change sign to match: z = -zn still
// maps to 0 and z = -zf to 1.
Matrix* matrix_perspective_fov_rh(Matrix* out, float fov_y, float aspect, float zn, float zf)
{
    float ys = 1.0f / std::tan(fov_y / 2), xs = ys / aspect;
    *out = rows(xs, 0, 0, 0, 0, ys, 0, 0, 0, 0, zf / (zn - zf), -1, 0, 0, zn * zf / (zn - zf), 0);
    return out;
}

// `w` and `h` are the size of the view rectangle at the near plane: at z = zn, x = w / 2 projects
// to exactly 1.
Matrix* matrix_perspective_lh(Matrix* out, float w, float h, float zn, float zf)
{
    *out = rows(2 * zn / w, 0, 0, 0, 0, 2 * zn / h, 0, 0, 0, 0, zf / (zf - zn), 1, 0, 0, zn * zf / (zn - zf), 0);
    return out;
}

// w stays 1, so depth is linear: (z - zn) / (zf - zn).
Matrix* matrix_ortho_lh(Matrix* out, float w, float h, float zn, float zf)
{
    *out = rows(2 / w, 0, 0, 0, 0, 2 / h, 0, 0, 0, 0, 1 / (zf - zn), 0, 0, 0, zn / (zn - zf), 1);
    return out;
}

Matrix* matrix_ortho_rh(Matrix* out, float w, float h, float zn, float zf)
{
    *out = rows(2 / w, 0, 0, 0, 0, 2 / h, 0, 0, 0, 0, 1 / (zn - zf), 0, 0, 0, zn / (zn - zf), 1);
    return out;
}

// The edges l and r map to -1 and 1, b and t likewise. For l = 0, r = 640, b = 480, t = 0, x = 0
// gives -1 and y = 0 gives 1, so passing b greater than t makes y run downwards.
Matrix* matrix_ortho_off_center_lh(Matrix* out, float l, float r, float b, float t, float zn, float zf)
{
    *out = rows(2 / (r - l), 0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, 1 / (zf - zn), 0, (l + r) / (l - r), (t + b) / (b - t),
                zn / (zn - zf), 1);
    return out;
}

Matrix* matrix_look_at_lh(Matrix* out, const Vec3& eye, const Vec3& at, const Vec3& up)
{
    // View axes: z points from the eye to the target, x is perpendicular to `up` and z. `up` must
    // not be parallel to the view direction, or the cross product vanishes and no x axis results.
    // y needs no normalising, being the cross product of two perpendicular unit vectors.
    Vec3 z = normalise(sub(at, eye));
    Vec3 x = normalise(cross(up, z));
    Vec3 y = cross(z, x);
    *out = rows(x.x, y.x, z.x, 0, x.y, y.y, z.y, 0, x.z, y.z, z.z, 0, -dot(x, eye), -dot(y, eye), -dot(z, eye), 1);
    return out;
}

// Treats the matrix as scale, then rotation, then translation, so each row's length is one scale
// factor. Shear is not detected. Scale and translation are written even when the result is false;
// `rotation` is then left untouched.
bool matrix_decompose(Vec3* scale, Quat* rotation, Vec3* translation, const Matrix& m)
{
    Vec3 r[3];
    for (int i = 0; i < 3; ++i) r[i] = {m.m[i][0], m.m[i][1], m.m[i][2]};
    Vec3 s{std::sqrt(dot(r[0], r[0])), std::sqrt(dot(r[1], r[1])), std::sqrt(dot(r[2], r[2]))};
    // A mirrored matrix keeps a proper rotation with the x scale negated.
    if (dot(cross(r[0], r[1]), r[2]) < 0) s.x = -s.x;
    *translation = {m.m[3][0], m.m[3][1], m.m[3][2]};
    *scale = s;
    // A zero scale leaves a row with no direction, and the divisions below would have nothing to
    // recover a rotation from.
    if (s.x == 0 || s.y == 0 || s.z == 0) return false;
    Matrix rot;
    float k[3] = {s.x, s.y, s.z};
    // Dividing by the signed scale also removes mirroring. A diagonal of 2, -3, 4 gives the scale
    // (-2, 3, 4) and the rotation diagonal -1, -1, 1, a half turn about z.
    for (int i = 0; i < 3; ++i) {
        rot.m[i][0] = m.m[i][0] / k[i];
        rot.m[i][1] = m.m[i][1] / k[i];
        rot.m[i][2] = m.m[i][2] / k[i];
    }
    quaternion_rotation_matrix(rotation, rot);
    return true;
}

// The point is taken as (x, y, z, 1), so row 3 is added whole; w is returned undivided.
Vec4 vec3_transform(const Vec3& p, const Matrix& m)
{
    Vec4 r;
    r.x = p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0];
    r.y = p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1];
    r.z = p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2];
    r.w = p.x * m.m[0][3] + p.y * m.m[1][3] + p.z * m.m[2][3] + m.m[3][3];
    return r;
}

Vec3 vec3_transform_coord(const Vec3& p, const Matrix& m)
{
    Vec4 r = vec3_transform(p, m);
    // A point whose w is 0 has no finite projection; it is returned undivided rather than as
    // infinities.
    float w = r.w != 0 ? r.w : 1.0f;
    return {r.x / w, r.y / w, r.z / w};
}

// Row 3 is left out, so translation has no effect. The matrix is used as given, without an inverse
// transpose, and the result is not renormalised.
Vec3 vec3_transform_normal(const Vec3& n, const Matrix& m)
{
    return {n.x * m.m[0][0] + n.y * m.m[1][0] + n.z * m.m[2][0], n.x * m.m[0][1] + n.y * m.m[1][1] + n.z * m.m[2][1],
            n.x * m.m[0][2] + n.y * m.m[1][2] + n.z * m.m[2][2]};
}

}  // namespace gpu
