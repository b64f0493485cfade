// Sea states: naval objects and objects that came down in water float at
// the surface (height 0) with buoyancy and rock with the waves; a damaged
// or swamped object counts down to listing, sinks bow first and rests on
// the sea floor until its time there runs out.

#include <algorithm>
#include <cmath>

#include "vxflight/ai/dyn_ai.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/dyn_status.h"
#include "vxflight/dynamics/dyn_turn.h"
#include "vxflight/people/people.h"
#include "vxflight/planet/planets.h"
#include "vxflight/planet/vxpte2.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/angles.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"

namespace {

constexpr int32_t LISTING_MS = 8000;
constexpr int32_t SINKING_MS = 10000;
constexpr int32_t SEABED_PLAYER_MS = 1800000;
constexpr int32_t SEABED_NAVAL_MS = 900000;
constexpr int32_t SEABED_OTHER_MS = 60000;
constexpr double SINK_SPEED = 97.536;
constexpr double BAND_SINK = -6.096;
constexpr double BAND_RISE = 12.192;
constexpr uint32_t LIST_ANGLE = 0x18000000u;     // 33.75 degrees of roll
constexpr uint32_t SINKING_PITCH = 0x3f000000u;  // about 88.6 degrees, bow down
constexpr int LONGEST_FRAME_MS = 250;

bool sinking(const dynamic* obj)
{
    return obj->manoeuvre == MANOEUVRE_SINKING || obj->manoeuvre == MANOEUVRE_SINKING_LISTED;
}

// The countdowns act once they reach 0 or less: a timer landing exactly on
// 0 would otherwise never be acted on, leaving a ship listing, or lying on
// the sea floor, for ever.
void run_timers(dynamic* obj, int ms)
{
    int32_t& list = ai_list_timer(obj);
    if (list != 0) {
        ai_sea_bits(obj) |= SEA_TIMER_RUNNING;
        list -= ms;
        if (list <= 0) {
            list = 0;
            if (obj->manoeuvre == MANOEUVRE_LISTING) {
                obj->manoeuvre = MANOEUVRE_SINKING;
                list = SINKING_MS;
            } else {
                dynamic_start_listing(obj);
            }
        }
    }
    int32_t& bed = ai_seabed_timer(obj);
    if (bed != 0) {
        ai_sea_bits(obj) |= SEA_TIMER_RUNNING;
        bed -= ms;
        if (bed <= 0) {
            if (DebugLog && dynamic_is_command_craft(obj)) {
                bed = SEABED_PLAYER_MS;
            } else {
                bed = 0;
                dynamic_kill(obj, nullptr, 0, "Sinking");
            }
        }
    }
}

int32_t seabed_time(const dynamic* obj)
{
    if (dynamic_is_player_side(obj))
        return SEABED_PLAYER_MS;
    return dynamic_is_naval(obj) ? SEABED_NAVAL_MS : SEABED_OTHER_MS;
}

// Resting on the sea floor: still, at the ground under it, its up axis
// turning toward the ground's normal.
void on_seabed(dynamic* obj, double base, int ms)
{
    vec3d_zero(&obj->velocity);
    const double g = planet_ground_height(&working_position);
    const vec3d n = ground_normal;
    if (!planet_ground_on_cell)
        return;
    const double z = g + base + 2.0 * base * (std::fabs(n.x) + std::fabs(n.y));
    working_position.z = z;
    obj->position.z = z;
    obj->orientation.position.z = z;
    object_moved(obj);
    dynamic_turn_up_toward(obj, n, ms);
}

void buoyancy(dynamic* obj, double depth, bool still, int ms)
{
    const bool floats = obj->def && (obj->def->flags & OBJDEF_FLOAT_MOBILE);
    const double radius = obj->radius;
    const double k = ms * 0.001;
    vec3d& v = obj->velocity;
    if (!floats) {
        v.x *= 0.15;
        v.y *= 0.15;
        if (depth > 0.0) {
            double r = SINK_SPEED;
            if (obj->manoeuvre == MANOEUVRE_SINKING)
                r = (SINKING_MS - ai_list_timer(obj)) / static_cast<double>(SINKING_MS) * SINK_SPEED;
            v.z = v.z * 0.1 - ms * r * 0.001;
        }
    }
    if (-radius < depth && depth < radius) {
        v.z += (depth > 0.0 || still) ? ms * BAND_SINK * 0.001 : ms * BAND_RISE * 0.001;
    } else if (depth > radius) {
        if (floats) {
            obj->manoeuvre = MANOEUVRE_NONE;
            v.z += ms * -SINK_SPEED * 0.001;
        }
    } else if (still) {
        if (obj->manoeuvre != MANOEUVRE_ON_SEABED && obj->manoeuvre != MANOEUVRE_SINKING_LISTED)
            v.z += ms * -SINK_SPEED * 0.001;
    } else {
        v.x *= 0.5;
        v.y *= 0.5;
        if (v.z < 0.0) {
            v.z += ms * SINK_SPEED * 0.001;
        } else {
            if (depth < -2.0 * radius)
                v.z *= 0.5;
            const double c = radius * (obj->def && obj->def->kind == 32 ? 5.0 : 25.0);
            v.z = std::min(v.z + c * 0.1 * k, c);
        }
    }
}

// The wave clocks give the phases of a small tilt (at most about 1.4
// degrees) that the up axis follows; smaller objects rock faster.
vec3d wave_target(const dynamic* obj)
{
    const double p = obj->radius > 0.0f ? std::clamp(10000.0 / obj->radius, 200.0, 20000.0) : 20000.0;
    const int32_t period = truncate_to_int32(p);
    const float settle = world_settle();
    int32_t c[2];
    for (int i = 0; i < 2; ++i) {
        const int32_t a = mul_div(wave_clock[i], period, 100) % 65535;
        int32_t cosine, sine;
        angle_sin_cos(&cosine, &sine, static_cast<uint32_t>(a) << 16);
        c[i] = cosine >> 16;
    }
    const vec3d raw{c[0] * settle, c[1] * settle, 65535.0 * 10.0};
    vec3d t;
    vec3d_normalize(&t, &raw);
    return t;
}

void rock(dynamic* obj, int ms)
{
    if (obj->manoeuvre == MANOEUVRE_SINKING_LISTED) {
        xform3d_rotate_x(&obj->orientation, static_cast<uint32_t>(ms) * 131072u);
        return;
    }
    // The rotations turn the target the way they would turn the object, so
    // that the positive pitch takes the bow down.
    vec3d target = wave_target(obj);
    const int32_t list = ai_list_timer(obj);
    xform3d r;
    xform3d_reset(&r);
    if (obj->manoeuvre == MANOEUVRE_LISTING) {
        xform3d_rotate_x(&r, static_cast<uint32_t>(mul_div(LISTING_MS - list, LIST_ANGLE, LISTING_MS)));
        mat3f_transform_transposed(&target, &target, &r.rotation);
    } else if (obj->manoeuvre == MANOEUVRE_SINKING) {
        xform3d_rotate_x(&r, static_cast<uint32_t>(mul_div(list, LIST_ANGLE, SINKING_MS)));
        xform3d_rotate_y(&r, static_cast<uint32_t>(mul_div(SINKING_MS - list, SINKING_PITCH, SINKING_MS)));
        mat3f_transform_transposed(&target, &target, &r.rotation);
    }
    dynamic_turn_up_toward(obj, target, ms);
}

}  // namespace

void sea_state_move(dynamic* obj, int ms)
{
    dynamic_remove_contrail(obj);
    run_timers(obj, ms);
    if (ms > LONGEST_FRAME_MS)
        return;

    const double base = dynamic_model_base_height(obj);
    const double settle = world_settle();
    // The height of the object's middle above the surface; right after a
    // world start it is blended toward the base height.
    const double depth = settle * (obj->position.z - base * 0.5) + (1.0 - settle) * base;

    if (sinking(obj) && obj->velocity.z <= 0.0 &&
        planet_ground_height(&working_position) + base > working_position.z) {
        obj->manoeuvre = MANOEUVRE_ON_SEABED;
        ai_seabed_timer(obj) = seabed_time(obj);
        // The sinking countdown ends here: run out on the sea floor it would
        // start the listing again and lift the wreck back up.
        ai_list_timer(obj) = 0;
    }
    if (obj->manoeuvre == MANOEUVRE_ON_SEABED) {
        on_seabed(obj, base, ms);
        return;
    }

    const bool still = ai_disabled(obj) || obj->presence != PRESENCE_IN_WORLD || sinking(obj);
    buoyancy(obj, depth, still, ms);

    ai_state_bits(obj) &= static_cast<uint8_t>(~STATE_MOVED);
    vec3d step;
    vec3d_add(&step, &obj->velocity, &ai_impulse(obj));
    working_position.x += step.x * ms * 0.001;
    working_position.y += step.y * ms * 0.001;
    working_position.z += step.z * ms * 0.001;
    vec3d_zero(&ai_impulse(obj));

    const double radius = obj->radius;
    if ((-radius < depth && depth < radius) || obj->manoeuvre == MANOEUVRE_SINKING_LISTED)
        rock(obj, ms);
}
