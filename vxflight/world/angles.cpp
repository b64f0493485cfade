// Sine table, inverse sine and cosine and the xform3d operations (the turn
// measure is inline in the header).
#include "vxflight/world/angles.h"

#include <cmath>

int32_t sine_table[513];

void sine_table_init()
{
    const double step = 3.14159265358979323846 / 1024.0;
    for (int i = 0; i < 512; ++i)
        sine_table[i] = static_cast<int32_t>(std::sin(i * step) * 2147483648.0 + 0.5);
    // 1.0 does not fit in 1.31.
    sine_table[512] = 0x7FFFFFFF;
}

namespace {

// Magnitude of a 1.31 value; -2^31 is taken as -0x7FFFFFFF.
int32_t magnitude(int32_t v)
{
    if (v == INT32_MIN)
        return 0x7FFFFFFF;
    return v < 0 ? -v : v;
}

// k in 0..511 with T[k] < x <= T[k+1], for 0 < x.
int table_bracket(int32_t x)
{
    int k = 0;
    for (int step = 256; step >= 1; step >>= 1) {
        if (sine_table[k + step] < x)
            k += step;
    }
    return k;
}

} // namespace

int32_t angle_asin(int32_t s)
{
    const bool negative = s < 0;
    const int32_t x = magnitude(s);
    if (x == 0)
        return 0;
    const int k = table_bracket(x);
    const int32_t r = k * 32 + mul_div(32, x - sine_table[k], sine_table[k + 1] - sine_table[k]);
    return negative ? -r : r;
}

int32_t angle_acos(int32_t c)
{
    const int32_t x = magnitude(c);
    if (x == 0)
        return 0x4000;
    const int k = table_bracket(x);
    return (512 - k) * 32 - mul_div(32, x - sine_table[k], sine_table[k + 1] - sine_table[k]);
}

xform3d* xform3d_set_identity(xform3d* x)
{
    float* r = x->rotation.m;
    r[0] = 1.0f; r[1] = 0.0f; r[2] = 0.0f;
    r[3] = 0.0f; r[4] = 1.0f; r[5] = 0.0f;
    r[6] = 0.0f; r[7] = 0.0f; r[8] = 1.0f;
    vec3d_zero(&x->position);
    x->rotated = 0;
    return x;
}

xform3d* xform3d_reset(xform3d* x)
{
    vec3d_zero(&x->position);
    return xform3d_set_identity(x);
}

namespace {

// Cosine and sine of the angle as floats (2.30 fixed point scaled to 1.0).
void float_sin_cos(uint32_t angle, float* c, float* s)
{
    int32_t ci, si;
    angle_sin_cos(&ci, &si, angle);
    *c = static_cast<float>(ci) / 1073741824.0f;
    *s = static_cast<float>(si) / 1073741824.0f;
}

} // namespace

void xform3d_rotate_x(xform3d* x, uint32_t angle)
{
    if (angle == 0)
        return;
    float c, s;
    float_sin_cos(angle, &c, &s);
    for (int row = 0; row < 3; ++row) {
        float* r = &x->rotation.m[3 * row];
        const float ry = r[1], rz = r[2];
        r[1] = ry * c - rz * s;
        r[2] = ry * s + rz * c;
    }
    x->rotated = 1;
}

void xform3d_rotate_y(xform3d* x, uint32_t angle)
{
    if (angle == 0)
        return;
    float c, s;
    float_sin_cos(angle, &c, &s);
    for (int row = 0; row < 3; ++row) {
        float* r = &x->rotation.m[3 * row];
        const float rx = r[0], rz = r[2];
        r[0] = rx * c + rz * s;
        r[2] = rz * c - rx * s;
    }
    x->rotated = 1;
}

void xform3d_rotate_z(xform3d* x, uint32_t angle)
{
    if (angle == 0)
        return;
    float c, s;
    float_sin_cos(angle, &c, &s);
    for (int row = 0; row < 3; ++row) {
        float* r = &x->rotation.m[3 * row];
        const float rx = r[0], ry = r[1];
        r[0] = rx * c - ry * s;
        r[1] = rx * s + ry * c;
    }
    x->rotated = 1;
}

namespace {

double& component(vec3d* v, int i)
{
    return i == 0 ? v->x : i == 1 ? v->y : v->z;
}

double component(const vec3d* v, int i)
{
    return i == 0 ? v->x : i == 1 ? v->y : v->z;
}

} // namespace

xform3d* xform3d_concat(xform3d* out, const xform3d* a, const xform3d* b)
{
    const float* br = b->rotation.m;
    const vec3d* bp = &b->position;
    for (int i = 0; i < 3; ++i) {
        // Row i of a and its position component are read before row i of out
        // is written, so out may be a.
        const float p = a->rotation.m[3 * i];
        const float q = a->rotation.m[3 * i + 1];
        const float r = a->rotation.m[3 * i + 2];
        const double ap = component(&a->position, i);
        for (int j = 0; j < 3; ++j)
            out->rotation.m[3 * i + j] = p * br[j] + q * br[3 + j] + r * br[6 + j];
        component(&out->position, i) = p * bp->x + q * bp->y + r * bp->z + ap;
    }
    return out;
}
