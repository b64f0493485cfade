// Binary angles, the quarter-wave sine table, the 3x3 orientation matrix and
// the orientation-plus-position record of every object.
//
// Angles are 32-bit binary angles (0x40000000 = 90 degrees) on input; the
// inverse sine and cosine return 16-bit binary angles (0x4000 = 90 degrees).
// Sines and cosines come back in 2.30 fixed point (0x40000000 = 1.0).
#pragma once

#include <cstdint>

#include "engine/math/vecmath.h"

// sin(i·π/1024) in 1.31 fixed point for i = 0..511; entry 512 is 0x7FFFFFFF.
extern int32_t sine_table[513];

// Fills sine_table; run once during start-up, before the craft slots are built.
void sine_table_init();

// Cosine and sine of a 32-bit binary angle in 2.30 fixed point. Table entries
// are taken at or below the angle, without interpolation; within one table
// step of zero a linear form is used.
inline void angle_sin_cos(int32_t* cos_out, int32_t* sin_out, uint32_t angle)
{
    const int32_t* t = sine_table;
    if (angle == 0) {
        *cos_out = 0x40000000;
        *sin_out = 0;
    } else if (angle <= 0x200000u) {
        const int32_t a = static_cast<int32_t>(angle);
        *sin_out = mul_div(0x3243EE, a, 0x200000);
        *cos_out = 0x40000000 - mul_div(0x13BD, a, 0x200000);
    } else if (angle >= 0xFFE00000u) {
        const int32_t n = static_cast<int32_t>(0u - angle);
        *sin_out = -mul_div(0x3243EE, n, 0x200000);
        *cos_out = 0x40000000 - mul_div(0x13BD, n, 0x200000);
    } else if (angle >= 0xC0000000u) {
        *cos_out = t[(angle + 0x40000000u) >> 21] >> 1;
        *sin_out = -(t[(0xFFFFFFFFu - angle) >> 21] >> 1);
    } else if (angle >= 0x80000000u) {
        *cos_out = -(t[(0xC0000000u - angle) >> 21] >> 1);
        *sin_out = -(t[(angle - 0x80000000u) >> 21] >> 1);
    } else if (angle > 0x40000000u) {
        *cos_out = -(t[(angle - 0x40000000u) >> 21] >> 1);
        *sin_out = t[(0x80000000u - angle) >> 21] >> 1;
    } else {
        *cos_out = t[(0x40000000u - angle) >> 21] >> 1;
        *sin_out = t[angle >> 21] >> 1;
    }
}

// 16-bit binary angle in -0x4000..0x4000 whose sine is s (1.31 fixed point),
// interpolated linearly between the table entries that bracket |s|.
int32_t angle_asin(int32_t s);

// 16-bit binary angle in 0..0x4000 whose cosine is |c| (the sign is ignored).
int32_t angle_acos(int32_t c);

// Integer turn measure 0..2048 from unit direction a to unit direction b: the
// sine of the angle scaled so that 1024 is a right angle, folded past it; side
// is -1 or +1 about ref, 0 when a and b are parallel or opposite.
// Inline: the steering and the fire control ask it several times for every
// craft in every frame.
inline int32_t vec3d_turn_measure(int32_t* side, const vec3d* a, const vec3d* b, const vec3d* ref)
{
    *side = 0;
    vec3d n;
    vec3d_cross(&n, a, b);
    const float scaled = vec3d_length(&n) * 1073741824.0f;
    const int32_t l = truncate_to_int32(scaled);
    if (l == 0)
        return 0;
    *side = vec3d_dot(&n, ref) < 0.0f ? -1 : 1;
    int32_t m = l >> 20;
    if (vec3d_dot(a, b) < 0.0f)
        m = 2048 - m;
    if (m < 0)
        m = 0;
    return m;
}

// Row-major 3x3 float matrix, element (row r, column c) at m[3r + c]. In an
// orientation the columns are the object's axes in world coordinates:
// column 0 forward, column 2 up, column 1 = up x forward.
struct mat3f {
    float m[9] = {};

    float& operator[](int i) { return m[i]; }
    const float& operator[](int i) const { return m[i]; }
};

// result = column i of m, i = 0..2.
inline vec3d* mat3f_column(const mat3f* m, vec3d* result, int i)
{
    result->x = m->m[i];
    result->y = m->m[3 + i];
    result->z = m->m[6 + i];
    return result;
}

// result = M·v: carries an object-frame vector into the world. result may be v.
inline vec3d* mat3f_transform(vec3d* result, const vec3d* v, const mat3f* m)
{
    const float* a = m->m;
    const double x = a[0] * v->x + a[1] * v->y + a[2] * v->z;
    const double y = a[3] * v->x + a[4] * v->y + a[5] * v->z;
    const double z = a[6] * v->x + a[7] * v->y + a[8] * v->z;
    result->x = x;
    result->y = y;
    result->z = z;
    return result;
}

// result = Mᵀ·v: carries a world vector into the object's frame. result may be v.
inline vec3d* mat3f_transform_transposed(vec3d* result, const vec3d* v, const mat3f* m)
{
    const float* a = m->m;
    const double x = a[0] * v->x + a[3] * v->y + a[6] * v->z;
    const double y = a[1] * v->x + a[4] * v->y + a[7] * v->z;
    const double z = a[2] * v->x + a[5] * v->y + a[8] * v->z;
    result->x = x;
    result->y = y;
    result->z = z;
    return result;
}

// Orientation and position of an object. A default record is the identity
// at the origin, not rotated.
struct xform3d {
    mat3f rotation{{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f}};
    vec3d position;
    uint8_t rotated = 0; // set by every axis rotation with a non-zero angle
};

// Identity rotation at the origin, rotated = 0.
xform3d* xform3d_set_identity(xform3d* x);

// Clears the position, then xform3d_set_identity.
xform3d* xform3d_reset(xform3d* x);

// Turn the rotation about one of the object's own axes; angle 0 changes nothing.
void xform3d_rotate_x(xform3d* x, uint32_t angle);
void xform3d_rotate_y(xform3d* x, uint32_t angle);
void xform3d_rotate_z(xform3d* x, uint32_t angle);

// out = a applied after b. out may be a, but not b. out->rotated is left as it is.
xform3d* xform3d_concat(xform3d* out, const xform3d* a, const xform3d* b);
