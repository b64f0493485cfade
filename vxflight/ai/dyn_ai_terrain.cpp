// Terrain look-ahead and altitude hold: a flying object over a planet
// predicts where it will be over the next two seconds, pulls its nose up
// when any of those points comes closer to the ground than the margin, and
// otherwise holds its height above the ground by pitching along a corrected
// flight path. The hand-flown player craft only gets the HUD steering cue
// unless the player asked for terrain assistance or an altitude hold.

#include <algorithm>
#include <cmath>

#include "vxflight/ai/dyn_ai.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/dynamics/dyn_turn.h"
#include "vxflight/hud/hud_instruments.h"
#include "vxflight/planet/planets.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"

namespace {

constexpr double CLEARANCE_MARGIN = 106.68;   // 350 ft
constexpr float DEFICIT_FLOOR = -400.0f;
constexpr double FORWARD_CONE = 0.707;        // 45 degrees
constexpr double SLOW_FLIGHT = 50.0;
constexpr int TURN_CAP = 1024;

// One plain turn (no sense test) of an object axis toward a direction.
void turn_axis(dynamic* obj, int which, const vec3d& target, double rate)
{
    turn_request req;
    req.mode = 0;
    req.target = target;
    req.reference = dynamic_axis(obj, which);
    req.rate = static_cast<float>(rate);
    req.cap = TURN_CAP;
    dynamic_turn_toward(obj, req);
}

// The ground under a point, 0 off the loaded terrain window and over water.
double ground_below(const vec3d& p)
{
    const double g = planet_ground_height(&p);
    return (g < 0.0 || !planet_ground_on_cell) ? 0.0 : g;
}

// The worst clearance below the margin at the four predicted points.
float predicted_deficit(const dynamic* obj)
{
    float deficit = 0.0f;
    for (int i = 0; i < 4; ++i) {
        const double t = 0.1 + 0.5 * i;
        vec3d p;
        vec3d_scale(&p, &obj->velocity, t);
        vec3d_add_to(&p, &obj->position);
        const double c = p.z - ground_below(p) - CLEARANCE_MARGIN;
        deficit = std::min(deficit, static_cast<float>(c));
    }
    return deficit;
}

// The kept worst value relaxes toward 0 by value x ms / 500 + 1.
void relax(float& stored, int ms)
{
    if (stored < 0.0f)
        stored += static_cast<float>(1 - mul_div(truncate_to_int32(stored), ms, 500));
    else if (stored > 0.0f)
        stored -= static_cast<float>(mul_div(truncate_to_int32(stored), ms, 500) + 1);
}

// Too low ahead: nose up by the deficit while moving forward, level a
// halted object, and follow.
void pull_up(dynamic* obj, float deficit, int ms)
{
    const vec3d f = dynamic_axis(obj, 0);
    vec3d dir;
    const float speed = vec3d_length(&obj->velocity);
    bool forward = false;
    if (speed > 0.001f) {
        vec3d_normalize(&dir, &obj->velocity);
        forward = vec3d_dot(&dir, &f) > FORWARD_CONE;
    }
    if (forward) {
        deficit = std::max(deficit, DEFICIT_FLOOR);
        turn_axis(obj, 0, world_up, -deficit * ms * 0.1);
    } else if (obj->tactical == TACTICAL_HALT) {
        turn_axis(obj, 2, world_up, ms * 10.0);
    }
    if (obj->manoeuvre != MANOEUVRE_AVOID_COLLISION_TURN)
        obj->manoeuvre = MANOEUVRE_FOLLOW;
}

// The wanted height of an object with an altitude band: from the floor at
// rest to 0.9 of the ceiling at top speed, with a tenth more.
float band_height(const dynamic* obj, float want)
{
    const object_def* def = obj->def;
    if (!def || def->min_altitude == 0.0f || def->ceiling == 0.0f)
        return want;
    // A definition without a top speed holds the floor of its band.
    const double share = def->vmax != 0 ? ai_commanded_speed(obj) / static_cast<double>(def->vmax) : 0.0;
    return static_cast<float>(1.1 * (def->min_altitude + (0.9 * def->ceiling - def->min_altitude) * share));
}

// Clear ahead: hold the height by turning the nose along a corrected path.
void hold_height(dynamic* obj, int ms, bool controlled)
{
    const vec3d f = dynamic_axis(obj, 0);
    const vec3d l = dynamic_axis(obj, 1);
    const double fwd = vec3d_dot(&obj->velocity, &f);
    if (fwd <= SLOW_FLIGHT) {
        turn_axis(obj, 2, world_up, ms * 0.01);
        return;
    }
    vec3d v = obj->velocity;
    const double alt = obj->position.z - std::max(0.0, planet_ground_height(&obj->position));
    float want = ai_hold_altitude(obj);
    if (controlled && want > 0.0f) {
        const double k = ms * 0.001;
        v.z += 0.1 * k * fwd * ((want - alt) - 20.0 * k * v.z);
        if (std::fabs(f.z) > 0.001 || std::fabs(l.z) > 0.001)
            dynamic_level_roll(obj, truncate_to_int32(ms * 0.3));
    } else {
        want = band_height(obj, want);
        if (want > 0.0f) {
            const int32_t forward = truncate_to_int32(fwd);
            if (alt <= want)
                v.z += mul_div(mul_div(truncate_to_int32(want - alt), forward, 20), ms, 1000);
            else
                v.z -= mul_div(mul_div(truncate_to_int32(alt - want), forward, 20), ms, 1000);
        }
    }
    vec3d path, up;
    vec3d_cross(&path, &v, &l);
    vec3d_normalize(&up, &path);
    turn_axis(obj, 2, up, 2.0 * ms);
    // A slight lean toward world -x (1.79 degrees off vertical).
    const vec3d lean{-0.031234, 0.0, 0.999512};
    turn_axis(obj, 2, lean, ms * 0.005);
}

}  // namespace

void terrain_lookahead(dynamic* obj, int ms)
{
    float deficit = predicted_deficit(obj);
    float& stored = ai_terrain_deficit(obj);
    if (deficit < stored)
        stored = deficit;
    deficit = stored;
    relax(stored, ms);

    const bool controlled = obj == player_object;
    craft_slot* slot = controlled ? craft_slot_of(obj) : nullptr;
    if (slot) {
        if (slot->lift_mode == GROUND_TAKING_OFF)
            return;
        if (!(slot->autopilot & 3)) {
            hud_set_steering_cue(-deficit);
            if (!opt_player_terrain_assist && ai_hold_altitude(obj) < 0.0f)
                return;
        }
    }

    if (deficit < 0.0f) {
        pull_up(obj, deficit, ms);
        return;
    }
    if (slot && slot->autopilot == 0 && ai_hold_altitude(obj) < 0.0f)
        return;
    if (obj->manoeuvre != MANOEUVRE_FOLLOW)
        return;
    hold_height(obj, ms, controlled);
}
