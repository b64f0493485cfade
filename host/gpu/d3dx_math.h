#pragma once
// Matrix helpers of the extension library, exact to their definitions:
// row-vector matrices (p' = p x M), left-handed unless named otherwise,
// clip z in 0..1. Products are a x b (a applies first), as multiply() in
// defs.h. Angles are radians.

#include "host/gpu/defs.h"

namespace gpu {

struct Vec4 { float x = 0, y = 0, z = 0, w = 0; };
struct Quat { float x = 0, y = 0, z = 0, w = 1; };

Matrix* matrix_identity(Matrix* out);
Matrix* matrix_multiply(Matrix* out, const Matrix& a, const Matrix& b);
Matrix* matrix_multiply_transpose(Matrix* out, const Matrix& a, const Matrix& b);  // transpose(a x b)
Matrix* matrix_transpose(Matrix* out, const Matrix& m);
// The inverse and, when `determinant` is given, the determinant; null
// (and `out` untouched) when the matrix has no inverse.
Matrix* matrix_inverse(Matrix* out, float* determinant, const Matrix& m);
float matrix_determinant(const Matrix& m);

Matrix* matrix_translation(Matrix* out, float x, float y, float z);
Matrix* matrix_scaling(Matrix* out, float x, float y, float z);
Matrix* matrix_rotation_x(Matrix* out, float angle);
Matrix* matrix_rotation_y(Matrix* out, float angle);
Matrix* matrix_rotation_z(Matrix* out, float angle);
Matrix* matrix_rotation_axis(Matrix* out, const Vec3& axis, float angle);
Matrix* matrix_rotation_quaternion(Matrix* out, const Quat& q);
Matrix* matrix_rotation_yaw_pitch_roll(Matrix* out, float yaw, float pitch, float roll);
Quat* quaternion_rotation_matrix(Quat* out, const Matrix& m);

// Projections: z runs 0 (near) .. 1 (far) after the divide.
Matrix* matrix_perspective_fov_lh(Matrix* out, float fov_y, float aspect, float zn, float zf);
Matrix* matrix_perspective_fov_rh(Matrix* out, float fov_y, float aspect, float zn, float zf);
Matrix* matrix_perspective_lh(Matrix* out, float w, float h, float zn, float zf);
Matrix* matrix_ortho_lh(Matrix* out, float w, float h, float zn, float zf);
Matrix* matrix_ortho_rh(Matrix* out, float w, float h, float zn, float zf);
Matrix* matrix_ortho_off_center_lh(Matrix* out, float l, float r, float b, float t, float zn, float zf);
Matrix* matrix_look_at_lh(Matrix* out, const Vec3& eye, const Vec3& at, const Vec3& up);

// Splits a matrix made of scaling, then rotation, then translation. False
// when a scale is zero (the rotation is then undefined).
bool matrix_decompose(Vec3* scale, Quat* rotation, Vec3* translation, const Matrix& m);

// p x M with w = 1, and the same divided by the resulting w.
Vec4 vec3_transform(const Vec3& p, const Matrix& m);
Vec3 vec3_transform_coord(const Vec3& p, const Matrix& m);
Vec3 vec3_transform_normal(const Vec3& n, const Matrix& m);

}  // namespace gpu
