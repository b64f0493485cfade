// Ground contact on a planet: finds the ground (or the deck of the object
// this one rests on) under the object, keeps heights consistent across the
// edge of the loaded terrain window, decides touchdown, impact damage,
// splashing down and landing, lets airborne craft sink when they fly too
// slowly for their lift, and sets landed objects on the ground with their
// attitude fitted to the slope under their model.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "vxflight/ai/dyn_ai.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/dynamics/attach.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/dyn_status.h"
#include "vxflight/dynamics/dyn_turn.h"
#include "vxflight/dynamics/hull.h"
#include "vxflight/hud/info.h"
#include "vxflight/planet/planets.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/shell/keymap.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/sound/vxsound.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"

namespace {

constexpr int VERTICAL_IMPACT = 50;
constexpr int SPEED_IMPACT = 100;
constexpr int DAMAGE_CAP = 1000;
constexpr double JINK_FLOOR = 304.8;   // 1000 ft
constexpr int32_t LIFT_DEMAND = 85000;
constexpr double SINK_RATE = -1.2192;  // per ms
constexpr float SLOW_STOP = 0.05f;
constexpr int32_t SWAMPED_LIST_MS = 120000;

vec3d plus(const vec3d& a, const vec3d& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
vec3d minus(const vec3d& a, const vec3d& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
vec3d times(const vec3d& a, double s) { return {a.x * s, a.y * s, a.z * s}; }

// The height where the segment a-b meets the ground, or the host's mesh
// when the object rests on one; ground_hit_structure tells a deck hit.
double segment(dynamic* obj, const vec3d& a, const vec3d& b)
{
    return segment_hits_terrain(obj->region_ptr, &a, &b, ai_host(obj));
}

void place_at(dynamic* obj, const vec3d& p)
{
    working_position = p;
    obj->position = p;
    obj->orientation.position = p;
    object_moved(obj);
}

void set_z(dynamic* obj, double z)
{
    working_position.z = z;
    obj->position.z = z;
    obj->orientation.position.z = z;
    object_moved(obj);
}

// The player's craft of the command craft, fighter and shuttle slots.
bool player_flight_craft(const dynamic* obj)
{
    return obj->slot_index >= SLOT_COMMAND_CRAFT && obj->slot_index <= SLOT_LAST_SHUTTLE;
}

bool in_water_mode(const dynamic* obj)
{
    return obj->manoeuvre == MANOEUVRE_FLOATING || obj->manoeuvre == MANOEUVRE_LISTING ||
           obj->manoeuvre == MANOEUVRE_SINKING;
}

// Crossing the edge of the loaded terrain window: outside it the ground
// counts as height 0, so an object coming on is lifted by the ground there
// and lowered by the same amount when it leaves.
void window_edge(dynamic* obj, double h)
{
    uint8_t& bits = ai_ground_bits(obj);
    const bool log = DebugLog && debug_level > 2;
    if (planet_ground_on_cell && !(bits & GROUND_ON_WINDOW)) {
        bits |= GROUND_ON_WINDOW;
        const float lift = static_cast<float>(std::max(h, 0.0));
        ai_set_map_lift(obj, lift);
        working_position.z += lift;
        if (log)
            std::fprintf(DebugLog, "%s returned to map, moved %f\n", info_object_label(obj), h);
    } else if (!planet_ground_on_cell && (bits & GROUND_ON_WINDOW)) {
        bits = static_cast<uint8_t>(bits & ~GROUND_ON_WINDOW);
        const float lift = ai_map_lift(obj);
        working_position.z -= lift;
        if (log)
            std::fprintf(DebugLog, "%s left map, moved %f\n", info_object_label(obj), -lift);
        ai_set_map_lift(obj, 0.0f);
    }
}

// The impact of a touchdown: damage from a vertical speed of 50 or more and
// a speed of 100 or more, a quarter of their sum, at most 1000.
void impact(dynamic* obj, bool touch)
{
    const float bounce = obj->def ? obj->def->bounce : 0.0f;
    if (bounce != 0.0f) {
        obj->velocity.z = -obj->velocity.z * bounce;
        return;
    }
    int a = truncate_to_int32(-obj->velocity.z);
    if (a < VERTICAL_IMPACT)
        a = 0;
    int b = truncate_to_int32(vec3d_length(&obj->velocity));
    if (b < SPEED_IMPACT)
        b = 0;
    const int d = (a + b) / 4;
    if (d > 0) {
        dynamic_apply_damage(obj, std::min(d, DAMAGE_CAP), nullptr, "Ground collision", 1, 0);
        if (touch && obj == player_object)
            dyn_ai_play_sound("HIT_SHIELD3.WAV", obj);
    }
    vec3d_zero(&obj->velocity);
    obj->speed = 0.0f;
}

// Touchdown or splashdown of an object that was in the air.
void touch_down(dynamic* obj, bool touch, bool splash)
{
    const object_def* def = obj->def;
    const uint32_t flags = def ? def->flags : 0;
    if (touch)
        ai_landed(obj) = 1;
    impact(obj, touch);
    if (craft_slot* slot = dynamic_is_player_unit(obj) ? craft_slot_of(obj) : nullptr) {
        ai_flight_mode_bits(slot) = static_cast<uint8_t>(ai_flight_mode_bits(slot) & ~0x2);
        const vec3d f = dynamic_axis(obj, 0);
        const double fwd = vec3d_dot(&obj->velocity, &f);
        if ((flags & OBJDEF_FREE_FLYING) && def && fwd < 0.9 * def->vmin) {
            slot->lift_mode = GROUND_RESTING;
            slot->throttle = 0;
            ai_control_vector(slot).z = 0.0;
        } else {
            slot->lift_mode = GROUND_AIRBORNE;
        }
    }
    if (splash) {
        obj->manoeuvre = MANOEUVRE_FLOATING;
        if (!(flags & OBJDEF_FLOAT_MOBILE)) {
            if (player_flight_craft(obj)) {
                craft_reactor_stop(obj);
                craft_engines_stop(obj);
                tractor_release(obj);
                weapons_safe(obj);
            }
            ai_list_timer(obj) = SWAMPED_LIST_MS;
            ai_sea_bits(obj) |= SEA_TIMER_RUNNING;
        }
        if (obj == player_object)
            dyn_ai_play_sound("WATER_SPLASH_BIG.WAV", obj);
    }
    if (DebugLog && debug_level >= 2 && touch)
        std::fprintf(DebugLog, "%s touched down at:%f,%f,%f\n", info_object_label(obj), working_position.x,
                     working_position.y, working_position.z);
    if (obj->tactical == TACTICAL_LAND) {
        script_signal_map_leave(obj, ai_landing_key(obj));
        obj->tactical = TACTICAL_LANDING_OPS;
    }
    if (ai_disabled(obj))
        dynamic_kill(obj, nullptr, 0, "Self-Destruct");
    obj->velocity.z = 0.0;
    obj->speed = vec3d_length(&obj->velocity) * 0.8f;
}

// An airborne object sinks when its forward speed gives too little lift
// for its height.
void airborne(dynamic* obj, double h, double base, int ms)
{
    const object_def* def = obj->def;
    const vec3d f = dynamic_axis(obj, 0);
    const double fwd = vec3d_dot(&obj->velocity, &f);
    const int percent = dynamic_engine_percent(obj);
    int32_t lift = ai_disabled(obj) ? 0 : mul_div(truncate_to_int32(std::fabs(1000.0 * fwd)), percent, 100);
    int32_t demand = LIFT_DEMAND;
    const double settle = world_settle();
    const float ceiling = def ? def->ceiling : 0.0f;
    // A ceiling below 1 would divide by its whole part, 0: such a
    // definition flies as one without a ceiling.
    if (ceiling != 0.0f && truncate_to_int32(ceiling) != 0) {
        const int32_t ground = std::max(0, truncate_to_int32(h));
        const int32_t above = std::max(0, truncate_to_int32(working_position.z - (ground + base)));
        demand = mul_div(LIFT_DEMAND, above, truncate_to_int32(ceiling));
        const double lim = 0.9 * ceiling;
        if (obj->tactical != TACTICAL_LEAVE_PLANET && above > lim)
            obj->velocity.z += ms * SINK_RATE * settle * (above - lim) / (ceiling - lim);
    }
    craft_slot* slot = dynamic_is_player_unit(obj) ? craft_slot_of(obj) : nullptr;
    if (slot && ai_vtol_lift(slot) != 0)
        lift = std::max(lift, mul_div(demand, truncate_to_int32(2.0 * ai_vtol_lift(slot)), 2000));
    if (lift > demand)
        return;
    if (obj == player_object && slot && slot->lift_mode != GROUND_AIRBORNE && percent > 25)
        return;
    if (demand != 0)
        obj->velocity.z = ms * SINK_RATE * settle * (demand - lift) / demand;
    else
        obj->velocity.z = ms * SINK_RATE * settle;
}

// A landed object's attitude fitted to the ground under its four bottom
// corners; false when a corner lies farther from the ground than the
// object's radius (the fit is left for this frame).
bool fit_to_slope(dynamic* obj, const vec3d& u, double base, int ms)
{
    vec3d lo, hi;
    if (!dynamic_model_bounds(obj, &lo, &hi)) {
        const vec3d normal = ground_normal;
        dynamic_turn_up_toward(obj, normal, ms);
        vec3d p = minus(working_position, times(normal, base));
        p.z = segment(obj, plus(p, u), minus(p, u));
        place_at(obj, plus(p, times(normal, base)));
        return true;
    }
    const vec3d local[4] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}};
    const double reach = u.x * u.x + u.y * u.y + u.z * u.z;
    vec3d c[4];
    int free_corner = 0;
    double highest = 0.0;
    for (int i = 0; i < 4; ++i) {
        vec3d w;
        mat3f_transform(&w, &local[i], &obj->orientation.rotation);
        c[i] = plus(working_position, w);
        const double h = segment(obj, plus(c[i], u), minus(c[i], u));
        const double off = h - working_position.z;
        if (off * off > reach)
            return false;
        const double e = c[i].z - h;
        if (i == 0 || e > highest) {
            free_corner = i;
            highest = e;
        }
        c[i].z = h;
    }
    vec3d a, b, n;
    switch (free_corner) {
    case 0: a = minus(c[3], c[2]); b = minus(c[2], c[1]); break;
    case 1: a = minus(c[0], c[3]); b = minus(c[3], c[2]); break;
    case 2: a = minus(c[1], c[0]); b = minus(c[0], c[3]); break;
    default: a = minus(c[2], c[1]); b = minus(c[1], c[0]); break;
    }
    vec3d_cross(&n, &a, &b);
    if (n.z < 0.0)
        n.z = -n.z;
    vec3d normal;
    vec3d_normalize(&normal, &n);
    dynamic_turn_up_toward(obj, normal, ms);
    const vec3d q = times(normal, base);
    vec3d p = minus(working_position, q);
    p.z = segment(obj, plus(p, q), minus(p, q));
    place_at(obj, plus(p, q));
    return true;
}

}  // namespace

static void play_at(const char* wav, dynamic* at)
{
    sound_play(wav, nullptr, at, 0.0f, 1.0f, 0.0f);
}
void (*dyn_ai_play_sound)(const char* wav_name, dynamic* at) = play_at;

void ground_contact_move(dynamic* obj, int ms)
{
    const object_def* def = obj->def;
    const uint32_t flags = def ? def->flags : 0;
    const bool flies = (flags & OBJDEF_FREE_FLYING) != 0;
    craft_slot* slot = dynamic_is_player_unit(obj) ? craft_slot_of(obj) : nullptr;
    const vec3d u = times(dynamic_axis(obj, 2), obj->radius);
    const double base = dynamic_model_base_height(obj);

    // 1. The ground (or deck) under the object.
    double h = segment(obj, plus(working_position, u), minus(working_position, u));
    const bool over_water = h < 0.0;
    if (!ground_hit_structure && ai_host(obj)) {
        dynamic_unlink_attachment(obj);
        ai_landed(obj) = 0;
        if (slot && slot->lift_mode == GROUND_RESTING)
            slot->lift_mode = GROUND_AIRBORNE;
    }
    // 2.
    window_edge(obj, h);
    const bool on_window = planet_ground_on_cell != 0;
    // 3.
    if (obj->position.z - h + base < JINK_FLOOR) {
        ai_jink_pattern(obj) = 0;
        obj->jink_timer = 0;
    }

    const vec3d f = dynamic_axis(obj, 0);
    const double fwd = vec3d_dot(&obj->velocity, &f);
    if (ai_landed(obj)) {
        // 8. Take-off by speed, or a slow landed craft comes to rest.
        if (flies && def && fwd > def->vmin && obj->tactical != TACTICAL_LAND) {
            if (ai_host(obj))
                dynamic_unlink_attachment(obj);
            ai_landed(obj) = 0;
            if (slot)
                slot->lift_mode = GROUND_AIRBORNE;
        } else if (flies && vec3d_length(&obj->velocity) < SLOW_STOP) {
            vec3d_zero(&obj->velocity);
            obj->speed = 0.0f;
        }
    } else if ((!flies && !(flags & 0x100)) ||
               (slot && slot->lift_mode == GROUND_RESTING && !in_water_mode(obj))) {
        // 4. Ground objects are always landed.
        ai_landed(obj) = 1;
    } else {
        // 5. Touchdown only on the loaded window.
        bool touch = false, splash = false;
        if (ai_ground_bits(obj) & GROUND_ON_WINDOW) {
            touch = h + base > working_position.z;
            splash = over_water && base > working_position.z;
            if (slot && slot->lift_mode == GROUND_TAKING_OFF &&
                (obj->velocity.z > 0.0 || obj->takeoff_timer != 0))
                touch = splash = false;
        }
        if (touch || splash) {
            touch_down(obj, touch, splash);   // 6
            if (obj->presence != PRESENCE_IN_WORLD)
                return;
        } else if (obj->takeoff_timer == 0) {
            airborne(obj, h, base, ms);   // 7
        }
    }

    // 9. Placement on the ground.
    if (!ai_landed(obj) && obj->takeoff_timer == 0)
        return;
    if (ai_landed(obj) && obj->takeoff_timer == 0)
        set_z(obj, h + base);
    else if (over_water)
        vec3d_set(&ground_normal, 0.0, 0.0, 1.0);
    if (on_window && ai_landed(obj) && obj->takeoff_timer == 0)
        fit_to_slope(obj, u, base, ms);
}
