// Turning primitives shared by the manoeuvre modes, the tactical steps,
// persons and the player's flight: the smoothed, rate-limited turn step,
// the fighters' jink, the forward recovery, the roll levelling of persons
// and the player's auto-level.

#include <cmath>

#include "vxflight/ai/dyn_ai.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/dyn_turn.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"

namespace {

// A full turn is 2^32 angle units; the factor is 2^32 / 360 cut to a whole number.
constexpr double kDegreesToAngle = 11930464.0;

vec3d axis(const dynamic* obj, int i)
{
    vec3d a;
    mat3f_column(&obj->orientation.rotation, &a, i);
    return a;
}

uint32_t angle_of(double v)
{
    return static_cast<uint32_t>(truncate_to_int32(v));
}

float def_rate(const dynamic* obj, float object_def::*rate)
{
    return obj->def ? obj->def->*rate : 0.0f;
}

}  // namespace

// The wanted turn is m * seconds / divisor degrees, signed by side and cut to the smaller of cap
// (0: none) and the turn rate, which the engine and tow percentages can scale down to a fifth. cap
// is per call, the rate per second. *store moves a quarter of the way to the result each call.
// With m 100, divisor 2, 0.05 s, a rate of 40 and both percentages at 100, 2.5 degrees is cut to
// 2, and a store at 0 goes to 0.5 degrees, then 0.875.
float dynamic_scaled_speed(dynamic* obj, int32_t m, int32_t side, float* store, float rate, float seconds,
                           float cap, int32_t divisor)
{
    const float s = static_cast<float>(side >= 0 ? m : -m);
    float step = divisor != 0 ? s * seconds / static_cast<float>(divisor) : 0.0f;
    const int32_t scale = dynamic_engine_percent(obj) * dynamic_tow_percent(obj) + 2500;
    const float limit = static_cast<float>(mul_div(truncate_to_int32(rate), scale, 12500)) * seconds;
    const float c = (cap != 0.0f && cap <= limit) ? cap : limit;
    if (step > c)
        step = c;
    if (step < -c)
        step = -c;
    *store = static_cast<float>(*store + (step * kDegreesToAngle - *store) * 0.25);
    return *store;
}

// Yaw, pitch and roll each keep their own stored step, so the smoothing of one axis does not leak
// into another. Without a definition the rate is 0 and the stored step dies away by a quarter per
// call.
void dynamic_yaw_step(dynamic* obj, int32_t m, int32_t side, float seconds, float cap, int32_t divisor)
{
    const float a = dynamic_scaled_speed(obj, m, side, &ai_yaw_step(obj), def_rate(obj, &object_def::yaw_rate),
                                         seconds, cap, divisor);
    xform3d_rotate_z(&obj->orientation, angle_of(a));
}

void dynamic_pitch_step(dynamic* obj, int32_t m, int32_t side, float seconds, float cap, int32_t divisor)
{
    const float a = dynamic_scaled_speed(obj, m, side, &ai_pitch_step(obj),
                                         def_rate(obj, &object_def::pitch_rate), seconds, cap, divisor);
    xform3d_rotate_y(&obj->orientation, angle_of(a));
}

void dynamic_roll_step(dynamic* obj, int32_t m, int32_t side, float seconds, float cap, int32_t divisor)
{
    const float a = dynamic_scaled_speed(obj, m, side, &ai_roll_step(obj), def_rate(obj, &object_def::roll_rate),
                                         seconds, cap, divisor);
    xform3d_rotate_x(&obj->orientation, angle_of(a));
}

// Patterns 1 to 4 shift and rotate, 5 to 8 only shift, 9 only rolls, and other values do nothing.
// The shift, a fifth of the speed, goes into working_position and leaves the velocity alone: at
// 300 and 0.05 s it is 3 units.
void dynamic_jink(dynamic* obj, float seconds)
{
    const double s = vec3d_length(&obj->velocity) * 0.2;
    vec3d move{0.0, 0.0, 0.0};
    int roll = 0, pitch = 0;
    switch (ai_jink_pattern(obj)) {
    case 1: move.x = -s; roll = -1; break;
    case 2: move.x = s; roll = 1; break;
    case 3: move.z = s; pitch = 1; break;
    case 4: move.z = -s; pitch = -1; break;
    case 5: move.x = -s; break;
    case 6: move.x = s; break;
    case 7: move.z = s; break;
    case 8: move.z = -s; break;
    case 9: roll = 1; break;
    default: break;
    }
    if (roll != 0)
        dynamic_roll_step(obj, 100, roll, seconds, 75.0f, 2);
    if (pitch != 0)
        dynamic_pitch_step(obj, 100, pitch, seconds, 75.0f, 2);
    if (move.x != 0.0 || move.y != 0.0 || move.z != 0.0) {
        vec3d world;
        mat3f_transform(&world, &move, &obj->orientation.rotation);
        vec3d_scale_by(&world, seconds);
        vec3d_add_to(&working_position, &world);
    }
}

void dynamic_recover_forward(dynamic* obj, int ms)
{
    const vec3d f = axis(obj, 0);
    if (vec3d_dot(&obj->velocity, &f) > 0.0f)
        return;
    dynamic_level_roll(obj, ms);
    vec3d brake, push;
    vec3d_scale(&brake, &obj->velocity, static_cast<float>(ms * 0.003));
    vec3d_sub(&obj->velocity, &obj->velocity, &brake);
    vec3d_scale(&push, &f, static_cast<float>(ms * 0.01));
    vec3d_add_to(&obj->velocity, &push);
}

// Turns about x, not z, and smooths through the same stored step as dynamic_roll_step. With the
// nose near vertical the cross product is too short to give a level side direction, so nothing is
// done.
void dynamic_smooth_yaw(dynamic* obj, int ms)
{
    const vec3d f = axis(obj, 0), l = axis(obj, 1);
    vec3d h, n;
    vec3d_cross(&h, &world_up, &f);
    if (!vec3d_beyond(&h, 0.9f))
        return;
    vec3d_normalize(&n, &h);
    int32_t side = 0;
    const int32_t m = vec3d_turn_measure(&side, &n, &l, &f);
    const double s = side < 0 ? -m : m;
    double step = s * ms / 5000.0;
    const double limit = ms * 100.0;
    if (step > limit)
        step = limit;
    if (step < -limit)
        step = -limit;
    float& roll = ai_roll_step(obj);
    roll = static_cast<float>(roll + (step * kDegreesToAngle - roll) * 0.25);
    xform3d_rotate_x(&obj->orientation, angle_of(roll));
}

void flight_auto_level(dynamic* obj, int ms)
{
    const vec3d f = axis(obj, 0), l = axis(obj, 1), u = axis(obj, 2);
    const bool inverted = u.z < 0.0;
    if (std::fabs(f.z) > 0.001) {
        // The fixed part keeps the nose moving when the error is small. At f.z = 0.1 and 50 ms the
        // sum is 1310720 + 6553600 units, about 0.66 degrees. Upside down the same pitch moves the
        // nose the other way, so the sign flips.
        const double angle = (f.z < 0.0 ? -20.0 : 20.0) * 65536.0 + ms * 1310720.0 * f.z;
        xform3d_rotate_y(&obj->orientation, angle_of(inverted ? angle : -angle));
    }
    double roll = l.z != 0.0 ? (l.z < 0.0 ? -10.0 : 10.0) * 65536.0 : 0.0;
    roll += ms * 1310720.0 * l.z;
    xform3d_rotate_x(&obj->orientation, angle_of(roll));
    const craft_slot* slot = obj->slot_index >= 0 ? craft_slot_of(obj) : nullptr;
    if (obj->slot_index < 0 || (slot && slot->lift_mode != GROUND_AIRBORNE))
        vec3d_scale_by(&obj->velocity, 0.5f);
}
