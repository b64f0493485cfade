// World vectors (three doubles), fixed-point helpers and the fast square-root table.
//
// Every vector function writes its result through the first argument and
// returns it, so calls nest. Scale factors are 32-bit floats; their precision
// is part of the result, so they are taken as floats and widened only where
// the arithmetic widens them.
#pragma once

#include <cmath>
#include <cstdint>

// A position (metres) or velocity (metres per second) in game space, z up.
struct vec3d {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};
static_assert(sizeof(vec3d) == 24, "vec3d is three packed doubles");

inline vec3d* vec3d_zero(vec3d* v)
{
    v->x = 0.0;
    v->y = 0.0;
    v->z = 0.0;
    return v;
}

inline vec3d* vec3d_set(vec3d* v, const double& x, const double& y, const double& z)
{
    v->x = x;
    v->y = y;
    v->z = z;
    return v;
}

inline vec3d* vec3d_add(vec3d* r, const vec3d* a, const vec3d* b)
{
    r->x = a->x + b->x;
    r->y = a->y + b->y;
    r->z = a->z + b->z;
    return r;
}

inline vec3d* vec3d_sub(vec3d* r, const vec3d* a, const vec3d* b)
{
    r->x = a->x - b->x;
    r->y = a->y - b->y;
    r->z = a->z - b->z;
    return r;
}

inline vec3d* vec3d_scale(vec3d* r, const vec3d* v, const float& s)
{
    const double k = s;
    r->x = v->x * k;
    r->y = v->y * k;
    r->z = v->z * k;
    return r;
}

inline vec3d* vec3d_div(vec3d* r, const vec3d* v, const float& s)
{
    const double k = s;
    r->x = v->x / k;
    r->y = v->y / k;
    r->z = v->z / k;
    return r;
}

inline vec3d* vec3d_add_to(vec3d* v, const vec3d* a)
{
    v->x += a->x;
    v->y += a->y;
    v->z += a->z;
    return v;
}

inline vec3d* vec3d_scale_by(vec3d* v, const float& s)
{
    const double k = s;
    v->x *= k;
    v->y *= k;
    v->z *= k;
    return v;
}

// Length computed in double, rounded to a float.
inline float vec3d_length(const vec3d* v)
{
    return static_cast<float>(std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z));
}

// Dot product computed in double, rounded to a float.
inline float vec3d_dot(const vec3d* a, const vec3d* b)
{
    return static_cast<float>(a->x * b->x + a->y * b->y + a->z * b->z);
}

// True when the two vectors point into opposite half-spaces.
inline bool vec3d_opposed(const vec3d* a, const vec3d* b)
{
    return vec3d_dot(a, b) < 0.0f;
}

// r may be a or b.
inline vec3d* vec3d_cross(vec3d* r, const vec3d* a, const vec3d* b)
{
    const double x = a->y * b->z - a->z * b->y;
    const double y = a->z * b->x - a->x * b->z;
    const double z = a->x * b->y - a->y * b->x;
    r->x = x;
    r->y = y;
    r->z = z;
    return r;
}

// Unit vector along v through a float reciprocal of the float length; a
// vector too short for single precision gives (0, 0, 0). The squared length
// is rounded to a float before the root, so a length below about 1e-19 m
// (squared length under the float range) counts as zero.
inline vec3d* vec3d_normalize(vec3d* r, const vec3d* v)
{
    if (v->x == 0.0 && v->y == 0.0 && v->z == 0.0)
        return vec3d_zero(r);
    const float squared = static_cast<float>(v->x * v->x + v->y * v->y + v->z * v->z);
    const float len = std::sqrt(squared);
    if (len == 0.0f)
        return vec3d_zero(r);
    const float k = 1.0f / len;
    return vec3d_scale(r, v, k);
}

// Box test first (three comparisons), the sphere only when the box passes.
// The radius is widened to double; its square is the float product.
inline bool vec3d_within(const vec3d* v, float r)
{
    const double rd = r;
    if (!(std::fabs(v->x) < rd && std::fabs(v->y) < rd && std::fabs(v->z) < rd))
        return false;
    const float r2 = r * r;
    return v->x * v->x + v->y * v->y + v->z * v->z < static_cast<double>(r2);
}

inline bool vec3d_within_inclusive(const vec3d* v, float r)
{
    const double rd = r;
    if (!(std::fabs(v->x) <= rd && std::fabs(v->y) <= rd && std::fabs(v->z) <= rd))
        return false;
    const float r2 = r * r;
    return v->x * v->x + v->y * v->y + v->z * v->z <= static_cast<double>(r2);
}

// Exactly the negation of vec3d_within_inclusive.
inline bool vec3d_beyond(const vec3d* v, float r)
{
    return !vec3d_within_inclusive(v, r);
}

// a·b/c over a 64-bit product. The quotient is formed only when it is known
// to fit in 31 bits; otherwise the result saturates to 0x7FFFFFFF or
// 0x80000001 by the sign of the product alone. The test is conservative:
// c = 1 always saturates and c = 0 never divides.
inline int32_t mul_div(int32_t a, int32_t b, int32_t c)
{
    const int64_t p = static_cast<int64_t>(a) * static_cast<int64_t>(b);
    const int32_t h = static_cast<int32_t>(p >> 32);
    // 32-bit arithmetic: only (-2^31)·(-2^31) wraps, and then saturates negative.
    const int32_t t = static_cast<int32_t>(2u * static_cast<uint32_t>(h) + 1u);
    bool fits;
    if (c >= 0)
        fits = (t >= 0 ? t : -t) < c;
    else
        fits = t >= 0 ? -t > c : t > c;
    if (fits)
        return static_cast<int32_t>(p / c);
    return t >= 0 ? 0x7FFFFFFF : -0x7FFFFFFF;
}

// Product of two 2.30 values.
inline int32_t fixed_mul(int32_t a, int32_t b)
{
    return mul_div(a, b, 0x40000000);
}

// a/b as a 2.30 value.
inline int32_t fixed_div(int32_t a, int32_t b)
{
    return mul_div(a, 0x40000000, b);
}

// Truncation toward zero to a signed 32-bit integer. A value outside the
// range (or NaN) gives 0x80000000, as the processor's truncating conversion does.
inline int32_t truncate_to_int32(double v)
{
    if (!(v > -2147483649.0 && v < 2147483648.0))
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

// x·a/b in single precision, truncated toward zero.
inline int32_t float_mul_div(float x, float a, float b)
{
    const float q = x * a / b;
    return truncate_to_int32(q);
}

// Square root truncated toward zero.
inline int32_t float_sqrt(float x)
{
    return truncate_to_int32(std::sqrt(static_cast<double>(x)));
}

// Fast square-root table: entry i < 128 holds the top seven mantissa bits of
// sqrt(1 + i/128), entry 128 + i those of sqrt(2 + i/64).
extern uint16_t sqrt_table[256];

// Builds the fast square-root table; main calls it before anything else runs.
void sqrt_table_init();
