/*
 * Turns an orientation or a single vector by small steps about the axis perpendicular to where it
 * points and where it should point. dynamic_turn_toward sizes the step from a request,
 * orientation_rotate_axis makes the matrix, and dynamic_level_roll is a ready-made request that
 * rights the object.
 */
#include "vxflight/dynamics/dyn_turn.h"

#include <cmath>

#include "vxflight/world/dynamic.h"

namespace {

constexpr double kAxisEpsilon = 1.0 / 2097152.0;   // 2^-21

bool near_zero(double v)
{
    return std::fabs(v) <= kAxisEpsilon;
}

} // namespace

// Builds the axis-angle matrix, which is a pure rotation only for an axis of unit length. The
// position is not set on this path.
void orientation_rotate_axis(xform3d* xf, double x, double y, double z, uint32_t angle)
{
    if (angle == 0 || (near_zero(x) && near_zero(y) && near_zero(z))) {
        xform3d_set_identity(xf);
        return;
    }
    xf->rotated = 1;
    int32_t ci, si;
    angle_sin_cos(&ci, &si, angle);
    // The integer sine and cosine are scaled so that 1.0 is 2^30 - 1.
    const double c = ci / 1073741823.0;
    const double s = si / 1073741823.0;
    const double t = 1.0 - c;
    float* m = xf->rotation.m;
    m[0] = static_cast<float>(c + x * x * t);
    m[1] = static_cast<float>(x * y * t - z * s);
    m[2] = static_cast<float>(x * z * t + y * s);
    m[3] = static_cast<float>(x * y * t + z * s);
    m[4] = static_cast<float>(c + y * y * t);
    m[5] = static_cast<float>(y * z * t - x * s);
    m[6] = static_cast<float>(x * z * t - y * s);
    m[7] = static_cast<float>(y * z * t + x * s);
    m[8] = static_cast<float>(c + z * z * t);
}

int dynamic_turn_toward(dynamic* obj, turn_request req)
{
    mat3f* m = &obj->orientation.rotation;
    // Modes 1-3 take the sense from the side of that object axis the target
    // lies on; the plain mode (0) always turns the positive way.
    int sign = 1;
    if (req.mode >= 1 && req.mode <= 3) {
        vec3d axis;
        mat3f_column(m, &axis, req.mode - 1);
        // A target exactly at right angles to the axis counts as the positive side.
        sign = vec3d_dot(&req.target, &axis) >= 0.0f ? 1 : -1;
    }

    vec3d r;
    // The length of the cross product is the sine of the angle between unit vectors, so the step
    // shrinks as the axis nears its target.
    vec3d_cross(&r, &req.target, &req.reference);
    const bool r_zero = r.x == 0.0 && r.y == 0.0 && r.z == 0.0;
    const float product = vec3d_length(&r) * req.rate;
    int step;
    if (req.force || sign == 1) {
        // Parallel and opposite directions both give a zero cross product; a fixed step of 16
        // stands in for the product.
        step = r_zero ? 16 : static_cast<int>(product);
    } else {
        step = (r_zero || product < 0.0f) ? 16 : static_cast<int>(product);
        sign = 1;
    }
    if (step > req.cap)
        step = req.cap;
    // A product below 1 is truncated to 0, and the turn stops there.
    if (step == 0)
        return 0;

    vec3d u;
    vec3d_normalize(&u, &r);
    xform3d rot;
    // A step counts 65,536ths of a full turn, so 8,192 is 45 degrees. Going through unsigned makes
    // a negative step wrap to a backward turn: -1 becomes 0xFFFF0000.
    orientation_rotate_axis(&rot, u.x, u.y, u.z,
                            static_cast<uint32_t>(sign * step) << 16);
    if (req.vector) {
        // The same turn as the object's axes get, so that the vector swings
        // toward the target rather than away from it.
        mat3f_transform_transposed(req.vector, req.vector, &rot.rotation);
    } else {
        // The object's axes are the matrix columns, so each is taken out, turned and written back
        // to entries i, 3 + i and 6 + i.
        for (int i = 0; i < 3; ++i) {
            vec3d c;
            mat3f_column(m, &c, i);
            mat3f_transform_transposed(&c, &c, &rot.rotation);
            m->m[i] = static_cast<float>(c.x);
            m->m[3 + i] = static_cast<float>(c.y);
            m->m[6 + i] = static_cast<float>(c.z);
        }
    }
    return step;
}

int dynamic_level_roll(dynamic* obj, int ms)
{
    turn_request req;
    req.mode = 3;
    vec3d_set(&req.target, 0.0, 0.0, 1.0);
    mat3f_column(&obj->orientation.rotation, &req.reference, 2);
    // That is 20 units per millisecond: a 16 ms frame gives a rate of 320, hence a step of 320 at
    // a 90 degree tilt and about 160 at 30 degrees.
    req.rate = static_cast<float>(ms * 20000 * 0.001);
    req.cap = 8192;
    req.force = 0;
    return dynamic_turn_toward(obj, req);
}
