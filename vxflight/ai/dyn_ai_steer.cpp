// Manoeuvre steering: turns the object being updated toward its steer point
// by its manoeuvre mode, switching between the alignment modes as each axis
// is done, and moves objects in a fixed orbit about their centre.

#include <cmath>
#include <cstring>

#include "vxflight/world/dyn_access.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/dyn_turn.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "vxflight/dynamics/transition.h"

// Steering runs one object at a time: manoeuvre_steer filters out objects it must not turn,
// refreshes the shared steer_direction from steer_point and working_position, and hands over to
// manoeuvre_work, which picks a handler by obj->manoeuvre. The handlers compare an orientation
// axis with the one the object would have if it were lined up, feed the difference to a yaw, pitch
// or roll step, and write the next mode back into the object. That mode is normally acted on at
// the next call, so a large turn is spread over many frames. Fixed orbits bypass this and set
// position, velocity and orientation directly.
vec3d steer_direction;

namespace {

struct frame {
    vec3d f, l, u;
};

frame axes(const dynamic* obj)
{
    frame a;
    mat3f_column(&obj->orientation.rotation, &a.f, 0);
    mat3f_column(&obj->orientation.rotation, &a.l, 1);
    mat3f_column(&obj->orientation.rotation, &a.u, 2);
    return a;
}

bool is_zero(const vec3d& v)
{
    // The comparison is exact, so only a true zero vector is caught, such as the cross product of
    // two parallel axes; callers test this before normalizing.
    return v.x == 0.0 && v.y == 0.0 && v.z == 0.0;
}

// Turn measure from normalize(a) to b about ref.
int32_t measure(int32_t* side, const vec3d& a, const vec3d& b, const vec3d& ref)
{
    // Only a is normalized, so callers may pass a raw cross product there, while b and ref are
    // used as they come and are always orientation axes.
    vec3d n;
    vec3d_normalize(&n, &a);
    return vec3d_turn_measure(side, &n, &b, &ref);
}

vec3d cross(const vec3d& a, const vec3d& b)
{
    vec3d r;
    vec3d_cross(&r, &a, &b);
    return r;
}

int kind_of(const dynamic* obj)
{
    // The -1 for an object without a definition matches none of the kind tests in this code.
    return obj->def ? obj->def->kind : -1;
}

bool flies(const dynamic* obj)
{
    return obj->def && (obj->def->flags & OBJDEF_FREE_FLYING);
}

// Without a definition both rates are 0, which selects the wider alignment thresholds and never
// prefers rolling over yawing.
float yaw_rate(const dynamic* obj) { return obj->def ? obj->def->yaw_rate : 0.0f; }
float roll_rate(const dynamic* obj) { return obj->def ? obj->def->roll_rate : 0.0f; }

bool in_sea_state(uint8_t mode)
{
    return mode == MANOEUVRE_FLOATING || mode == MANOEUVRE_LISTING || mode == MANOEUVRE_SINKING ||
           mode == MANOEUVRE_SINKING_LISTED || mode == MANOEUVRE_ON_SEABED || mode == MANOEUVRE_BEACHED;
}

// The objects that may not roll or pitch into a turn.
bool yaw_only(const dynamic* obj, bool planet)
{
    // Kind 20 is restricted only over a planet surface, and is released there while its tactical
    // state is TACTICAL_LEAVE_PLANET; kind 19 and anything not free-flying are always restricted.
    const int kind = kind_of(obj);
    return !flies(obj) || kind == 19 || (kind == 20 && planet && obj->tactical != TACTICAL_LEAVE_PLANET);
}

bool steep_in_object_frame(const dynamic* obj)
{
    // The transposed rotation takes the world direction into the object's own axes, where z lies
    // along its up axis. With a unit direction, 0.6 is about 37 degrees above or below the
    // object's forward-left plane.
    vec3d local;
    mat3f_transform_transposed(&local, &steer_direction, &obj->orientation.rotation);
    return std::fabs(local.z) > 0.6;
}

void set_direction()
{
    vec3d d;
    vec3d_sub(&d, &steer_point, &working_position);
    vec3d_normalize(&steer_direction, &d);
}

void orbit_step(dynamic* obj, float seconds)
{
    dynamic* centre = obj->orbit_body;
    // With no centre the object is halted and leaves orbit mode, so later calls no longer come
    // here.
    if (!centre) {
        dynamic_halt(obj);
        obj->manoeuvre = MANOEUVRE_NONE;
        return;
    }
    set_direction();
    vec3d to_centre, inward, f;
    vec3d_sub(&to_centre, &centre->position, &working_position);
    vec3d_normalize(&inward, &to_centre);
    vec3d_cross(&f, &world_up, &inward);
    mat3f& m = obj->orientation.rotation;
    // Each vector fills one column of the matrix: the tangent goes where axes() reads forward,
    // world_up where it reads left, and the direction to the centre where it reads up.
    const vec3d* cols[3] = {&f, &world_up, &inward};
    for (int i = 0; i < 3; ++i) {
        m.m[i] = static_cast<float>(cols[i]->x);
        m.m[3 + i] = static_cast<float>(cols[i]->y);
        m.m[6 + i] = static_cast<float>(cols[i]->z);
    }
    const vec3d old = working_position;
    // The radial error is closed in proportion to time. At distance 1200 with radius 1000 the
    // error is 200, so a 0.1 second step moves 20 towards the centre; inside the radius the error
    // is negative and the move is outward.
    const double error = vec3d_length(&to_centre) - static_cast<double>(ai_orbit_radius(obj));
    vec3d step;
    vec3d_scale(&step, &inward, static_cast<float>(error * seconds));
    vec3d_add_to(&working_position, &step);
    vec3d_scale(&step, &f, obj->speed * seconds);
    vec3d_add_to(&working_position, &step);
    // A frame of no time leaves the velocity as it was.
    if (seconds > 0.0f) {
        vec3d moved;
        vec3d_sub(&moved, &working_position, &old);
        vec3d_div(&obj->velocity, &moved, seconds);
    }
    // The matrix was rebuilt from scratch above, so the attitude offsets and the spin must be
    // applied again in full on every step.
    const int16_t* attitude = ai_orbit_attitude(obj);
    if (attitude[0] != 0)
        xform3d_rotate_x(&obj->orientation, static_cast<uint32_t>(attitude[0]) << 16);
    if (attitude[1] != 0)
        xform3d_rotate_y(&obj->orientation, static_cast<uint32_t>(attitude[1]) << 16);
    if (obj->def) {
        int32_t* spin = ai_spin_angle(obj);
        for (int i = 0; i < 3; ++i) {
            const int32_t rate = obj->def->spin[i];
            if (rate == 0)
                continue;
            // The running angle is kept per axis because the matrix does not carry it over. A rate
            // of 20 over 0.125 seconds adds 25. The shift below keeps only the low 16 bits, so the
            // angle wraps every 65536.
            spin[i] += truncate_to_int32(static_cast<double>(rate * seconds * 10.0f));
            const uint32_t angle = static_cast<uint32_t>(spin[i]) << 16;
            if (i == 0)
                xform3d_rotate_x(&obj->orientation, angle);
            else if (i == 1)
                xform3d_rotate_y(&obj->orientation, angle);
            else
                xform3d_rotate_z(&obj->orientation, angle);
        }
    }
    ai_state_bits(obj) &= static_cast<uint8_t>(~STATE_MOVED);
}

// Brings the roll in line with the horizon, or with the leader or the
// navigation object when close to it.
void roll_matching(dynamic* obj, float seconds, const frame& a)
{
    // The cross product of an up vector and the forward axis is the left axis the object would
    // have with its wings level to that up vector.
    vec3d r = cross(world_up, a.f);
    const float distance = ai_steer_distance(obj);
    // A leader takes precedence, and any distance under 500 is also under 1000, so the navigation
    // object is used only when there is no leader.
    if (dynamic* leader = ai_leader(obj); leader && distance < 1000.0f) {
        vec3d lu;
        mat3f_column(&leader->orientation.rotation, &lu, 2);
        r = cross(lu, a.f);
    } else if (obj->next_nav && distance < 500.0f) {
        vec3d nu;
        mat3f_column(&obj->next_nav->orientation.rotation, &nu, 2);
        r = cross(nu, a.f);
    }
    // This is zero when the object points straight along the chosen up vector; no roll is then
    // better than another, so the roll is left alone.
    if (is_zero(r))
        return;
    int32_t side = 0;
    const int32_t m = measure(&side, r, a.l, a.f);
    dynamic_roll_step(obj, m, side, seconds, 75.0f, 2);
}

void follow(dynamic* obj, float seconds, const frame& a, int32_t coarse, bool behind, bool planet)
{
    const bool flying = flies(obj);
    const bool roll_first = roll_rate(obj) > yaw_rate(obj) && obj->tactical != TACTICAL_LAND;
    // A zero measure alone does not prove the goal is ahead, so the sign of the dot product
    // decides. Later assignments override earlier ones: yaw is the default, pitch replaces it for
    // a steep goal, and roll replaces pitch if the object rolls faster than it yaws.
    if (coarse == 0) {
        if (behind) {
            obj->manoeuvre = MANOEUVRE_YAW_ALIGN;
            if (!planet && flying && steep_in_object_frame(obj)) {
                obj->manoeuvre = MANOEUVRE_PITCH_ALIGN;
                if (roll_rate(obj) > yaw_rate(obj))
                    obj->manoeuvre = MANOEUVRE_ROLL_ALIGN;
            }
        }
    } else if (!flying) {
        // Objects that do not fly turn by yaw alone and stay in their current mode. For a goal
        // behind, 2048 exceeds either threshold, so a yaw step always follows, towards the side
        // the goal lies on.
        int32_t side = 0, m = 0;
        if (behind) {
            m = 2048;
            side = vec3d_dot(&steer_direction, &a.l) < 0.0f ? 1 : -1;
        } else {
            m = measure(&side, cross(a.u, steer_direction), a.l, a.u);
        }
        const int32_t threshold = yaw_rate(obj) > 20.0f ? 8 : 20;
        if (m > threshold)
            dynamic_yaw_step(obj, m, side, seconds, 75.0f, 2);
        return;
    } else if (behind) {
        obj->manoeuvre = roll_first ? MANOEUVRE_ROLL_ALIGN : MANOEUVRE_YAW_ALIGN;
        return;
    } else if (coarse >= 640) {
        // A measure of 640 or more starts an alignment mode, while 639 is still corrected below
        // with pitch and yaw in the same frame and no mode change.
        obj->manoeuvre = MANOEUVRE_YAW_ALIGN;
        if (!planet && steep_in_object_frame(obj))
            obj->manoeuvre = MANOEUVRE_PITCH_ALIGN;
        if (roll_first)
            obj->manoeuvre = MANOEUVRE_ROLL_ALIGN;
    } else {
        int32_t side = 0;
        int32_t m = measure(&side, cross(steer_direction, a.l), a.u, a.l);
        dynamic_pitch_step(obj, m, side, seconds, 15.0f, 4);
        m = measure(&side, cross(a.u, steer_direction), a.l, a.u);
        dynamic_yaw_step(obj, m, side, seconds, 15.0f, 4);
    }
    if (flying)
        roll_matching(obj, seconds, a);
}

// ROLL ALIGN: roll the goal into the pitch plane, then pitch-align.
void roll_align(dynamic* obj, float seconds, const frame& a, bool behind, bool planet)
{
    if (yaw_only(obj, planet)) {
        obj->manoeuvre = MANOEUVRE_YAW_ALIGN;
        return;
    }
    int32_t side = 0;
    // This cross product is the left axis the object would have if rolled until the goal lay in
    // its forward-up plane, on the upper side.
    const int32_t m = measure(&side, cross(steer_direction, a.f), a.l, a.f);
    const int32_t threshold = roll_rate(obj) > 20.0f ? 16 : 32;
    // Inverted over a planet with the goal behind, the roll is skipped, so that pitching brings
    // the nose round.
    const bool upside_down_behind = planet && behind && a.u.z < 0.0;
    if (m > threshold && !upside_down_behind) {
        dynamic_roll_step(obj, m, side, seconds, 75.0f, 2);
        return;
    }
    // pitch_align also calls this function, and its mode must stay as it is; only a real ROLL
    // ALIGN moves on.
    if (obj->manoeuvre == MANOEUVRE_ROLL_ALIGN)
        obj->manoeuvre = MANOEUVRE_PITCH_ALIGN;
}

void pitch_align(dynamic* obj, float seconds, const frame& a, bool behind, bool planet)
{
    if (yaw_only(obj, planet)) {
        obj->manoeuvre = MANOEUVRE_YAW_ALIGN;
        return;
    }
    int32_t side = 0, m = 0;
    if (behind) {
        // Well past inverted over a planet, the object rolls back towards level. The roll_align
        // call below sees the same axes and skips its own roll in this case, so the two do not
        // work against each other.
        if (planet && a.u.z < -0.5) {
            const vec3d level = cross(world_up, a.f);
            if (!is_zero(level)) {
                const int32_t lm = measure(&side, level, a.l, a.f);
                dynamic_roll_step(obj, lm, side, seconds, 75.0f, 2);
            }
        }
        // While the goal is behind, the pitch keeps one fixed direction and cannot count as
        // finished, as 2048 is above the limit of 16.
        m = 2048;
        side = 1;
    } else {
        m = measure(&side, cross(steer_direction, a.l), a.u, a.l);
    }
    if (m <= 16) {
        obj->manoeuvre = MANOEUVRE_FOLLOW;
        return;
    }
    dynamic_pitch_step(obj, m, side, seconds, 180.0f, 3);
    roll_align(obj, seconds, a, behind, planet);
}

void yaw_align(dynamic* obj, float seconds, const frame& a, bool behind, bool planet)
{
    int32_t side = 0, m = 0;
    if (behind) {
        m = 2048;
        side = 1;
    } else {
        m = measure(&side, cross(a.u, steer_direction), a.l, a.u);
    }
    const int32_t threshold = yaw_rate(obj) > 20.0f ? 10 : 20;
    if (m <= threshold) {
        obj->manoeuvre = MANOEUVRE_FOLLOW;
        return;
    }
    dynamic_yaw_step(obj, m, side, seconds, 75.0f, 2);
    // Velocity is bled off only while the turn is still running: a 0.1 second step removes 3.5
    // percent over a planet and 1.5 percent elsewhere.
    vec3d brake;
    vec3d_scale(&brake, &obj->velocity, seconds * (planet ? 0.35f : 0.15f));
    vec3d_sub(&obj->velocity, &obj->velocity, &brake);
    // Only a flying object with the goal behind and well off in pitch may leave yaw alignment
    // early. Landing objects and kind 19 keep yawing, as does kind 20 unless it is leaving a
    // planet, here without regard to the region.
    if (!flies(obj) || !behind)
        return;
    int32_t side2 = 0;
    const int32_t m2 = measure(&side2, cross(steer_direction, a.l), a.u, a.l);
    if (m2 <= 40)
        return;
    const int kind = kind_of(obj);
    if (planet && a.u.z < -0.5)
        obj->manoeuvre = MANOEUVRE_FOLLOW;
    else if (!(obj->tactical == TACTICAL_LAND || kind == 19 ||
               (kind == 20 && obj->tactical != TACTICAL_LEAVE_PLANET)))
        obj->manoeuvre = MANOEUVRE_PITCH_ALIGN;
}

void avoid_turn(dynamic* obj, float seconds)
{
    // The levelling takes whole milliseconds, so 0.125 seconds is passed as 125. It can change the
    // orientation, so the axes are read afterwards.
    dynamic_level_roll(obj, truncate_to_int32(seconds * 1000.0));
    const frame a = axes(obj);   // after the levelling
    int32_t side = 0;
    const int32_t m = measure(&side, cross(a.u, ai_avoid_direction(obj)), a.l, a.u);
    const int32_t threshold = yaw_rate(obj) > 20.0f ? 8 : 20;
    if (m > threshold)
        dynamic_yaw_step(obj, m, side, seconds, 75.0f, 2);
    else
        obj->manoeuvre = MANOEUVRE_AVOID_COLLISION;
}

// The avoidance path: steer for its current waypoint until close to it,
// then the next; at its end (or without one) the mode returns to FOLLOW.
void avoid_path_step(dynamic* obj)
{
    if (!obj->avoid_path) {
        obj->manoeuvre = MANOEUVRE_FOLLOW;
        return;
    }
    // The waypoint is read before the index is compared with the count, so avoid_index must be
    // below avoid_count on entry.
    vec3d p = path_point_position(obj->avoid_path, obj->avoid_index);
    vec3d d;
    vec3d_sub(&d, &p, &working_position);
    // Close means within five radii, so an object of radius 20 moves on at 100. At most one
    // waypoint is passed per call.
    if (vec3d_beyond(&d, 5.0f * obj->radius)) {
        steer_point = p;
        return;
    }
    ++obj->avoid_index;
    if (obj->avoid_index >= obj->avoid_count) {
        obj->manoeuvre = MANOEUVRE_FOLLOW;
        return;
    }
    steer_point = path_point_position(obj->avoid_path, obj->avoid_index);
}

}  // namespace

void manoeuvre_work(dynamic* obj, float seconds)
{
    // This must precede the switch, since a finished path changes the mode to FOLLOW, which is
    // then handled in this same call. A new steer_point only affects steer_direction when that is
    // next computed.
    if (obj->manoeuvre == MANOEUVRE_AVOID_FOLLOW)
        avoid_path_step(obj);
    // The handlers share this one snapshot, so turns they make do not show in it; steer_direction
    // must already be up to date.
    const frame a = axes(obj);
    int32_t side = 0;
    const int32_t coarse = vec3d_turn_measure(&side, &a.f, &steer_direction, &a.u);
    const bool behind = vec3d_dot(&steer_direction, &a.f) < 0.0f;
    const bool planet = obj->region_ptr && region_is_surface(obj->region_ptr);
    switch (obj->manoeuvre) {
    case MANOEUVRE_FOLLOW:
    case MANOEUVRE_AVOID_FOLLOW:
        follow(obj, seconds, a, coarse, behind, planet);
        break;
    case MANOEUVRE_ROLL_ALIGN:
        roll_align(obj, seconds, a, behind, planet);
        break;
    case MANOEUVRE_PITCH_ALIGN:
        pitch_align(obj, seconds, a, behind, planet);
        break;
    case MANOEUVRE_YAW_ALIGN:
        yaw_align(obj, seconds, a, behind, planet);
        break;
    case MANOEUVRE_AVOID_COLLISION:
    case MANOEUVRE_AVOID_COLLISION_TURN:
        avoid_turn(obj, seconds);
        break;
    default:
        break;
    }
}

void manoeuvre_steer(dynamic* obj, float seconds)
{
    if (obj->presence != PRESENCE_IN_WORLD)
        return;
    const int kind = kind_of(obj);
    if (kind == 17 || kind == 32)
        return;
    if (in_sea_state(obj->manoeuvre))
        return;
    // The player's object is steered here only in planet entry states 0 and 5.
    if (obj == player_object && planet_entry_state != 0 && planet_entry_state != 5)
        return;
    // Orbiting is handled first because orbit_step computes the direction itself and replaces the
    // orientation, leaving nothing for the turn handlers.
    if (obj->manoeuvre == MANOEUVRE_FIXED_ORBIT) {
        orbit_step(obj, seconds);
        return;
    }
    set_direction();
    manoeuvre_work(obj, seconds);
}
