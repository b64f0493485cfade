/*
 * Converts points and transforms between world, view, screen and engine matrix layouts, and draws
 * world lines through the renderer. The projection helpers share g2d_projection and the screen
 * centre, so both must be current before a call.
 */
#include "vxflight/drawsource.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/graphics/displaydevice.h"
#include "engine/math/matrix4.h"
#include "host/win/crand.h"
#include "vxflight/angles.h"
#include "vxflight/camera.h"
#include "vxflight/drawworld.h"
#include "vxflight/vxmain.h"

float rand_float(float x)
{
    // With crt_rand in 0 to 32767 the result runs from 0 to x, both ends included.
    return float(crt_rand()) * x / 32767.0f;
}

float table_sqrt(const uint16_t* table, float x)
{
    if (x < 1.1920929e-7f)
        return 0.0f;
    uint32_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    const int e = int((bits >> 23) & 0xFF) - 127;
    uint32_t m = bits & 0x7FFFFFu;
    if (e & 1)
        m |= 1u << 23;
    // The index is the odd-exponent bit followed by the top 7 mantissa bits, so the table needs
    // 256 entries. For x = 8 the exponent is 3 and the mantissa 0: index 128, and the halved
    // exponent 1 puts the result in 2 to 4.
    const uint32_t index = (m >> 16) & 0xFF;
    const uint32_t out = (uint32_t((e >> 1) + 127) << 23) | (uint32_t(table[index] & 0x7F) << 16);
    float f = 0.0f;
    std::memcpy(&f, &out, sizeof f);
    return f;
}

void view_to_screen(double x, double y, double z, int32_t* sx, int32_t* sy)
{
    // The depth p43 + z must not be zero. With centre 400, p11 = 1, p43 = 0, x = 1 and z = 4, sx
    // is 500.
    const long double p11 = g2d_projection.m[0], p22 = g2d_projection.m[5], p43 = g2d_projection.m[14];
    *sx = screen_centre_x + int32_t(std::trunc(p11 * x * screen_centre_x / (p43 + z)));
    *sy = screen_centre_y - int32_t(std::trunc(p22 * y * screen_centre_y / (p43 + z)));
}

vec3d* screen_to_view(vec3d* out, int sx, int sy, float depth)
{
    // Inverts view_to_screen at a chosen depth, except for the fraction of a pixel truncated
    // there.
    const double p11 = g2d_projection.m[0], p22 = g2d_projection.m[5], p43 = g2d_projection.m[14];
    out->x = (sx - screen_centre_x) * (depth + p43) / (screen_centre_x * p11);
    out->y = (screen_centre_y - sy) * (depth + p43) / (screen_centre_y * p22);
    out->z = depth;
    return out;
}

void g2d_world_line(const xform3d* view, const vec3d* p0, const vec3d* p1, uint32_t argb, int pull_in)
{
    if (!g_renderer)
        return;
    g_renderer->PushWorldMatrix();
    // The end points are transformed to view space below, so the world matrix must be identity
    // while they are drawn.
    g_renderer->LoadWorldIdentity();
    vec3d a, b, d;
    vec3d_sub(&d, p0, &render_origin);
    mat3f_transform(&a, &d, &view->rotation);
    vec3d_add_to(&a, &view->position);
    vec3d_sub(&d, p1, &render_origin);
    mat3f_transform(&b, &d, &view->rotation);
    vec3d_add_to(&b, &view->position);
    const double depth = std::fmax(std::fabs(std::trunc(a.z)), std::fabs(std::trunc(b.z)));
    double s = 1.0;
    // One factor for both ends keeps them on the same rays from the eye; a depth of 200000 gives
    // 0.25.
    if (depth > 50000.0 && pull_in)
        s = 50000.0 / depth;
    g_renderer->DrawLine3D(float(a.x * s), float(a.y * s), float(a.z * s), float(b.x * s), float(b.y * s),
                           float(b.z * s), argb);
    g_renderer->PopWorldMatrix();
}

Matrix4* xform3d_to_env_matrix(Matrix4* out, const xform3d* x)
{
    const float* r = x->rotation.m;
    float* m = out->m;
    m[0] = r[1]; m[1] = r[4]; m[2] = r[7]; m[3] = 0.0f;
    m[4] = r[2]; m[5] = r[5]; m[6] = r[8]; m[7] = 0.0f;
    m[8] = r[0]; m[9] = r[3]; m[10] = r[6]; m[11] = 0.0f;
    m[12] = float(x->position.x);
    m[13] = float(x->position.y);
    m[14] = float(x->position.z);
    m[15] = 1.0f;
    return out;
}

xform3d* model_matrix_to_xform3d(xform3d* out, const Matrix4* mm)
{
    const float* m = mm->m;
    float* r = out->rotation.m;
    for (int k = 0; k < 3; ++k) {
        // Axis 1 is negated here but not in xform3d_to_env_matrix, so the two are not inverses.
        r[3 * k + 1] = -m[k];     // axis 1 = -row 0
        r[3 * k + 2] = m[4 + k];  // axis 2 = row 1
        r[3 * k + 0] = m[8 + k];  // axis 0 = row 2
    }
    out->position = vec3d{m[12], m[13], m[14]};
    return out;
}
