// The orbit, route, planet, deployment, transporter and ground states of the
// craft tactical step: entering and holding an orbit, following the waypoint
// set, climbing out of a planet, putting a team out, the transporter beam,
// the walking cycle of walking machines and the ground operations of a
// landed craft (an escape pod's people coming out).

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/models/model_instance.h"
#include "player_assets/crewmember.h"
#include "player_assets/papi.h"
#include "player_assets/papi_crew.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/ai/dyn_ai_tactics.h"
#include "vxflight/dynamics/deploy.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/dyn_launch.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/dyn_speed.h"
#include "vxflight/dynamics/dyn_status.h"
#include "vxflight/dynamics/dyn_turn.h"
#include "vxflight/dynamics/hull.h"
#include "vxflight/dynamics/probes.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/dynamics/dyn_update.h"
#include "vxflight/hud/info.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/people/dyn_fp_inventory.h"
#include "vxflight/people/people.h"
#include "vxflight/planet/vxpte2.h"
#include "vxflight/shell/keymap.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "vxflight/world/waypoint.h"

namespace tactics {

namespace {

constexpr float WALK_SPEED_MAX = 12800.0f, WALK_SPEED_MIN = -6400.0f;
constexpr double LEAVE_HEIGHT = 15240.0;   // 50,000 ft
constexpr double SITE_CLEARANCE = 150000.0;

dynamic* full_object(object_header* h)
{
    return h && (h->flags & OBJFLAG_DYNAMIC) ? static_cast<dynamic*>(h) : nullptr;
}

bool crew_person(const dynamic* o)
{
    return dynamic_is_person(o) && o->crew_index >= 0;
}

bool is_other_craft(const dynamic* o)
{
    return o->slot_index >= SLOT_FIRST_OTHER_CRAFT && o->slot_index <= SLOT_LAST_OTHER_CRAFT;
}

float arrive_radius(const dynamic* o)
{
    return o->def ? o->def->close_distance : 0.0f;
}

void walk_velocity(dynamic* obj)
{
    const vec3d f = forward_of(obj);
    vec3d_scale(&obj->velocity, &f, obj->radius * ai_walk_speed(obj) * 0.001f);
}

// The point where an object climbing out of a surface region appears in the
// region above: its stored exit point, else out from the site that leads
// down to the surface.
vec3d leave_point(dynamic* obj, region* parent)
{
    const craft_slot* slot = craft_slot_of(obj);
    vec3d p = slot ? slot->planet_entry : ai_orbit_point(obj);
    if (p.x != 0.0 || p.y != 0.0 || p.z != 0.0) return p;
    region* surface = obj->region_ptr;
    for (int i = 0; parent && i < parent->site_count; ++i) {
        const region_site& s = parent->sites[i];
        if (s.type < 1 || s.type > 3) continue;
        bool leads_here = false;
        for (int k = 0; k < s.link_count && s.links; ++k) leads_here |= s.links[k] == surface;
        if (!leads_here) continue;
        const object_header* o = s.object;
        vec3d out = o ? o->position : s.position;
        out.y += (o ? o->radius : 0.0) + SITE_CLEARANCE + obj->radius;
        return out;
    }
    return p;
}

constexpr float ORBIT_STANDOFF = 8000.0f;    // the orbit point's distance from the body's navigation point
constexpr float ORBIT_REPROJECT = 1000.0f;   // the orbit point is moved on when this near
constexpr float ORBIT_HOLD_REPROJECT = 1000000.0f;
constexpr float ORBIT_SPEED = 150.0f;
constexpr int32_t BEAM_FADE_MS = 5000;

// Moves the orbit point on along the forward axis by the distance left, then
// puts it back at the standoff from the body's navigation point.
void advance_orbit_point(dynamic* obj, dynamic* body)
{
    vec3d& orbit = ai_orbit_point(obj);
    const vec3d f = forward_of(obj);
    vec3d ahead;
    vec3d_scale(&ahead, &f, ai_steer_distance(obj));
    vec3d_add_to(&orbit, &ahead);
    vec3d nav;
    dynamic_nav_point(body, &nav, 0);
    vec3d out;
    vec3d_sub(&out, &orbit, &nav);
    if (vec3d_length(&out) > 0.0) vec3d_normalize(&out, &out);
    vec3d_scale(&orbit, &out, ORBIT_STANDOFF);
    vec3d_add_to(&orbit, &nav);
    steer_for(obj, orbit);
}

}  // namespace

float emitter_progress(dynamic* obj)
{
    ModelInstance* m = dynamic_get_model(obj);
    return m ? m->GetEmitterProgress() : 1.0f;
}

void state_enter_orbit(Call& c)
{
    dynamic* obj = c.obj;
    dynamic_recover_forward(obj, c.ms);
    dynamic* body = obj->target;
    // The orbit is entered around the target (the fly-to key sets it with
    // this state), so without one there is nothing to orbit.
    if (!body) {
        set_state(obj, TACTICAL_HALT);
        return;
    }
    steer_for(obj, ai_orbit_point(obj));
    if (ai_steer_distance(obj) < ORBIT_REPROJECT) advance_orbit_point(obj, body);
    if (ai_steer_distance(obj) < arrive_radius(obj)) {
        tacops_camera_pos = vec3d{0.0, 0.0, 500000.0};
        ai_state_bits(obj) = static_cast<uint8_t>(ai_state_bits(obj) & ~STATE_MOVED);
        obj->speed = ORBIT_SPEED;
        set_state(obj, TACTICAL_ORBIT);
        player_orbit_entry(obj);
        signal_reach(obj, body);
        working_position = obj->position;
    }
    go_on(c, nullptr);
}

void state_orbit(Call& c)
{
    dynamic* obj = c.obj;
    dynamic* body = obj->target;
    if (!body) {
        set_state(obj, TACTICAL_HALT);
        return;
    }
    steer_for(obj, ai_orbit_point(obj));
    if (ai_steer_distance(obj) < ORBIT_HOLD_REPROJECT) advance_orbit_point(obj, body);
    go_on(c, nullptr);
}

void state_beam_up(Call& c)
{
    dynamic* obj = c.obj;
    if (emitter_progress(obj) < 1.0f) return;
    beam_up_done(obj);
}

void beam_up_done(dynamic* obj)
{
    obj->fade_timer = BEAM_FADE_MS;
    region* from = obj->region_ptr;
    std::snprintf(probe_report_text, sizeof probe_report_text, "%s %s %s", info_object_label(obj),
                  msg_lookup("DYN_TAC_LEFT"), from && from->display ? from->display : "");
    probe_report_event(4, from);
    const bool player_in_person = obj == player_object && obj->crew_index == 0;
    dynamic_vanish(obj);
    if (player_in_person) {
        // Control goes back to the command ship, shown on the tactical map.
        player_switch_craft(SLOT_COMMAND_CRAFT);
        tacops_enter(0);
    }
}

void state_beam_down(Call& c)
{
    dynamic* obj = c.obj;
    if (emitter_progress(obj) < 1.0f) return;
    beam_down_done(obj);
}

void beam_down_done(dynamic* obj)
{
    obj->fade_timer = BEAM_FADE_MS;
    ai_state_bits(obj) = static_cast<uint8_t>(ai_state_bits(obj) & ~STATE_TRANSIT_EFFECT);
    set_state(obj, obj->order == ORDER_HOLD || obj->order == ORDER_BAIL_OUT ? TACTICAL_HALT : TACTICAL_WAYFOLLOW);
}

void state_wayfollow(Call& c)
{
    dynamic* obj = c.obj;
    ai_steer_distance(obj) = 0.0f;
    waypoint_set* w = waypoint_set_of(obj);
    if (!w) {
        if (vec3d_length(&obj->velocity) > 3200.0) {
            vec3d_scale_by(&obj->velocity, 0.5f);
            obj->speed = 0.0f;
        }
        if (obj->slot_index < 0 && !crew_person(obj)) set_state(obj, TACTICAL_TARGET_SEARCH);
        return;
    }
    dynamic_recover_forward(obj, c.ms);
    const int entry = w->executing;
    const int set = waypoint_set_index(w);
    if (obj->order == ORDER_ENTER_ATMOSPHERE) {
        // Bound for a planet's surface: fly to the site that stands for the
        // next waypoint's region and go down through it.
        const int i = (w->executing + 1) & 0xFF;
        if (!obj->target && set >= 0 && i < WAYPOINTS_PER_SET) {
            const region* g = waypoint_goal_object(set, i);
            dynamic_set_target(obj, g && g->entrance ? full_object(g->entrance->object) : nullptr);
        }
        vec3d nav;
        dynamic_nav_point(obj, &nav, 0);
        steer_for(obj, nav);
        if (obj->target && info_object_is_planetary(obj->target) &&
            dynamic_planet_entry(obj, obj->target, ai_steer_distance(obj), w))
            return;
        go_on(c, nullptr);
        return;
    }
    dynamic* toward = nullptr;
    bool goal = false;
    // A route cycles at most once a frame: dynamic_next_waypoint stops a
    // REPEAT that comes round to the entry waypoint.
    for (int pass = 0; pass <= 2 * WAYPOINTS_PER_SET; ++pass) {
        const int i = (w->executing + 1) & 0xFF;
        if (i >= WAYPOINTS_PER_SET) break;
        vec3d p;
        waypoint_position(set, &p, obj, i);
        steer_for(obj, p);
        goal = true;
        float factor = 1.0f;
        const int wait = waypoint_wait_time(w);
        if (on_surface(obj) && wait != 0 && vec3d_length(&obj->velocity) > ai_steer_distance(obj) / 15.0f) {
            factor = 4.0f;
            p.z = std::max(0.0, planet_ground_height(&p));
            steer_for(obj, p);
        }
        if (ai_steer_distance(obj) >= factor * arrive_radius(obj)) {
            toward = set >= 0 ? full_object(waypoint_target_object(set, i)) : nullptr;
            break;
        }
        if (wait != 0) {
            if (!is_other_craft(obj)) {
                ai_land_point(obj) = p;
                ai_landing_key(obj) = -1;
                set_state(obj, TACTICAL_LAND);
                break;
            }
            const float k = std::clamp(1.0f - float(c.ms) * 0.001f * 0.9f, 0.5f, 0.99f);
            vec3d_scale_by(&obj->velocity, k);
            ai_steer_distance(obj) = 0.0f;
        }
        if (waypoint_run_command(obj, w) == 0) break;
        const int next = dynamic_next_waypoint(obj, w, entry);
        if (next == 0) return;
        if (next == 1) break;
    }
    if (goal) {
        dynamic_take_off(obj);
        go_on(c, toward);
    } else {
        vec3d step = obj->velocity;
        vec3d_scale_by(&step, float(c.ms) * 0.0005f);
        vec3d_sub(&obj->velocity, &obj->velocity, &step);
    }
}

void state_leave_planet(Call& c)
{
    dynamic* obj = c.obj;
    dynamic_recover_forward(obj, c.ms);
    vec3d up = working_position;
    up.x += 3048.0;
    up.z += 18288.0;
    steer_point = up;
    working_goal_set = 1;
    dynamic_take_off(obj);
    if (working_position.z >= LEAVE_HEIGHT) {
        set_state(obj, TACTICAL_TARGET_SEARCH);
        region* from = obj->region_ptr;
        region* parent = region_parent(from);
        if (parent) {
            const vec3d p = leave_point(obj, parent);
            vec3d aim = forward_of(obj);
            vec3d_add_to(&aim, &p);
            change_region(obj, &p, &aim, from, parent);
            working_position = p;
        }
    }
    go_on(c, nullptr);
}

void state_walk(Call& c, uint8_t state)
{
    dynamic* obj = c.obj;
    float& walk = ai_walk_speed(obj);
    const float ms = float(c.ms);
    switch (state) {
    case TACTICAL_WALK_AHEAD:
        obj->speed = 0.0f;
        walk = std::min(walk + ms * 0.4f, WALK_SPEED_MAX);
        walk_velocity(obj);
        break;
    case TACTICAL_WALK_PAUSE:
        obj->speed = 0.0f;
        if (walk > 0.0f) walk = std::max(walk - ms * 0.4f, 0.0f);
        else if (walk < 0.0f) walk = std::min(walk + ms * 0.8f, 0.0f);
        if (walk == 0.0f) vec3d_zero(&obj->velocity);
        else walk_velocity(obj);
        break;
    case TACTICAL_WALK_TURN_LEFT: turn_heading(obj, WALK_TURN); break;
    case TACTICAL_WALK_TURN_RIGHT: turn_heading(obj, -WALK_TURN); break;
    case TACTICAL_WALK_REV_BACK:
    case TACTICAL_WALK_REV_LEFT:
    case TACTICAL_WALK_REV_RIGHT:
        obj->speed = 0.0f;
        walk = std::max(walk - ms * 0.8f, WALK_SPEED_MIN);
        walk_velocity(obj);
        if (state == TACTICAL_WALK_REV_LEFT) turn_heading(obj, WALK_TURN);
        if (state == TACTICAL_WALK_REV_RIGHT) turn_heading(obj, -WALK_TURN);
        break;
    default: break;
    }
}

namespace {

constexpr double LAND_HOVER = 30.48;   // 100 ft above the ground
constexpr double LAND_SINK = 9.7536;   // 32 ft/s
constexpr double LAND_SINK_FLOOR = 50.0;
constexpr double LAND_SAFE_SINK = 45.0;   // below the touchdown speed that does harm
constexpr double LAND_FLOOR = 0.5 * LAND_HOVER;   // the way in stops sinking here

// The landing goal: the waypoint flown to, else the landing point, at the
// current height.
vec3d landing_goal(dynamic* obj)
{
    vec3d p = ai_land_point(obj);
    if (waypoint_set* w = waypoint_set_of(obj)) {
        const int i = (w->executing + 1) & 0xFF;
        if (i < WAYPOINTS_PER_SET) waypoint_position(waypoint_set_index(w), &p, obj, i);
    }
    p.z = working_position.z;
    return p;
}

bool aligning(uint8_t mode)
{
    return mode == MANOEUVRE_AVOID_COLLISION_TURN || mode == MANOEUVRE_PITCH_ALIGN ||
           mode == MANOEUVRE_YAW_ALIGN || mode == MANOEUVRE_ROLL_ALIGN;
}

// The landing speed: 75, or the cruise speed when that is lower.
double landing_speed(const dynamic* obj)
{
    return std::min(75.0, obj->def ? double(obj->def->vcrs) : 75.0);
}

// The final approach over the landing point. True when the craft is settling
// onto the ground; `level` is set while it flies a level approach.
bool final_approach(Call& c, double ground, double height, bool& level)
{
    dynamic* obj = c.obj;
    const float ms = float(c.ms);
    const float d = ai_steer_distance(obj);
    if (d > 750.0f) terrain_lookahead(obj, c.ms);
    vec3d& v = obj->velocity;
    const double horizontal = std::hypot(v.x, v.y);
    const double vmax = landing_speed(obj);
    // Over the point the craft comes down whatever its height: braking
    // first, a craft that came in high would drift over it and off again.
    if (d > 15.0f && (horizontal > vmax || height > LAND_HOVER)) {
        vec3d step = v;
        if (height > 0.0) {
            const double k = std::min(304.8 / (2.0 * height), 0.5);
            vec3d_scale_by(&step, float(ms * 0.001 * k));
        } else {
            vec3d_scale_by(&step, ms * 0.0005f);
        }
        vec3d_sub(&v, &v, &step);
        // Picking up speed toward the landing speed stops there: a long
        // frame would multiply a slow craft's velocity far past it.
        if (horizontal < vmax) {
            double gain = 1.0 + ms * 0.001 * (vmax - horizontal);
            if (horizontal > 0.0) gain = std::min(gain, vmax / horizontal);
            vec3d_scale_by(&v, float(gain));
        }
        return false;
    }
    if (d > 15.0f) {
        dynamic_level_roll(obj, c.ms);
        double s = horizontal;
        if (d < 160.0f) s = (d - 6.0) * horizontal * 0.05;
        s = std::max(std::min(s, vmax - 1.1), 0.1 * vmax);
        vec3d to;
        vec3d_sub(&to, &steer_point, &working_position);
        to.z = 0.0;
        if (vec3d_length(&to) > 0.0) vec3d_normalize(&to, &to);
        vec3d_scale(&v, &to, float(s));
        v.z = 0.0;
        ai_state_bits(obj) |= STATE_MOVED;
        level = true;
        return false;
    }
    vec3d_scale_by(&v, 0.01f);
    v.z -= LAND_SINK * ms * 0.001;
    bool settling = false;
    if (height > LAND_HOVER) {
        const double rate = std::min(height - LAND_HOVER + 70.0, 0.75 * vmax);
        v.z = v.z < 0.0 ? -rate : rate;
    } else {
        v.z = -(height * 0.3 * 70.0 / LAND_HOVER + 1.0);
        steer_point = ai_land_point(obj);
        steer_point.z = ground;
        settling = true;
    }
    ai_state_bits(obj) |= STATE_MOVED;
    return settling;
}

// The height of the object's base above the ground below it, 0 on it.
double land_height(dynamic* obj)
{
    const double base = dynamic_model_base_height(obj);
    vec3d below = obj->position;
    below.z -= obj->radius;
    const double ground = std::max(0.0, segment_hits_terrain(obj->region_ptr, &obj->position, &below, nullptr) - base);
    return std::max(0.0, obj->position.z - base - ground);
}

// The way down to the landing point, whatever the step did, for the
// velocity the next move flies: that includes the thrust the speed step
// left, which is folded in whenever a limit holds it back. Not yet over its
// point a craft
// - sinks no faster than the turn onto the approach does (50), and within
//   the last stretch no faster than the height left above half the hover
//   height, where it stops sinking; it climbs no faster than 50 either;
// - while above the hover height, flies on no faster than lets that sink
//   bring it down there by the time it is over the point (though at a tenth
//   of its landing speed at least); on the approach and in its turns no
//   slower than the step left it, which damps it down to that within
//   seconds;
// - within twice the hover height flies no faster than its landing speed.
// So a craft pressed into the landing high above the ground glides down to
// its point, neither diving into the ground nor overflying the point, and a
// long frame changes none of that. Over the point, a frame's sink carries
// the craft no lower than the hover height unless it is slower than a
// touchdown that does harm (50): a long frame of the fast sink would meet
// the ground at full speed.
void keep_way_down(dynamic* obj, bool final, int ms)
{
    const float d = ai_steer_distance(obj);
    const double height = land_height(obj);
    if (d <= 15.0f) {
        if (height > LAND_HOVER && ms > 0) {
            const double most = std::max(LAND_SAFE_SINK, (height - LAND_HOVER) * 1000.0 / ms);
            if (obj->velocity.z < -most) obj->velocity.z = -most;
        }
        return;
    }
    const double landing = landing_speed(obj);
    vec3d& v = obj->velocity;
    const double own = std::hypot(v.x, v.y);
    vec3d flown = v;
    const vec3d f = forward_of(obj);
    vec3d thrust;
    vec3d_scale(&thrust, &f, obj->speed);
    vec3d_add_to(&flown, &thrust);

    const double sink = std::min(LAND_SINK_FLOOR, std::max(0.0, height - LAND_FLOOR));
    double most = HUGE_VAL;
    if (height > LAND_HOVER) {
        const double glide = LAND_SINK_FLOOR * (double(d) - 15.0) / (height - LAND_HOVER);
        most = std::max(glide, 0.1 * landing);
        if (!final) most = std::max(most, own);
    }
    if (height <= 2.0 * LAND_HOVER) most = std::min(most, landing - 1.1);
    const double horizontal = std::hypot(flown.x, flown.y);
    if (flown.z >= -sink && flown.z <= LAND_SINK_FLOOR && horizontal <= most) return;
    flown.z = std::clamp(flown.z, -sink, LAND_SINK_FLOOR);
    if (horizontal > most) {
        flown.x *= most / horizontal;
        flown.y *= most / horizontal;
    }
    v = flown;
    obj->speed = 0.0f;
}

bool land_step(Call& c);

}  // namespace

void state_land(Call& c)
{
    const bool final = land_step(c);
    dynamic* obj = c.obj;
    if (on_surface(obj) && obj->tactical == TACTICAL_LAND && !ai_landed(obj)) keep_way_down(obj, final, c.ms);
}

namespace {

// One call of the landing; true when it flew the final approach.
bool land_step(Call& c)
{
    dynamic* obj = c.obj;
    if (!on_surface(obj)) return false;
    const float ms = float(c.ms);
    const vec3d f = forward_of(obj);
    if (vec3d_dot(&obj->velocity, &f) <= 0.0) {
        dynamic_level_roll(obj, c.ms);
        dynamic_recover_forward(obj, c.ms);
        return false;
    }
    const float seconds = ms * 0.001f;
    if (aligning(obj->manoeuvre)) {
        steer_for(obj, landing_goal(obj));
        manoeuvre_steer(obj, seconds);
        if (obj->manoeuvre == MANOEUVRE_YAW_ALIGN) obj->velocity.z -= LAND_SINK * ms * 0.01;
        return false;
    }
    // Damp the forward part of the velocity in the object's frame.
    vec3d local;
    mat3f_transform_transposed(&local, &obj->velocity, &obj->orientation.rotation);
    local.x -= local.x * ms * 0.001;
    mat3f_transform(&obj->velocity, &local, &obj->orientation.rotation);
    if (ai_landed(obj)) {
        vec3d_scale_by(&obj->velocity, 0.5f);
        return false;
    }
    steer_for(obj, landing_goal(obj));
    const double base = dynamic_model_base_height(obj);
    vec3d below = obj->position;
    below.z -= obj->radius;
    const double ground = std::max(0.0, segment_hits_terrain(obj->region_ptr, &obj->position, &below, nullptr) - base);
    const double height = std::max(0.0, obj->position.z - base - ground);
    // The way in aims half the hover height above the ground, not into it:
    // the final approach then levels out over it and settles at the point.
    const double way_in = ground + base + LAND_FLOOR;
    const float d = ai_steer_distance(obj), arrive = arrive_radius(obj);
    if (obj->manoeuvre != MANOEUVRE_NONE && d <= 2.0f * arrive) obj->manoeuvre = MANOEUVRE_NONE;
    if (d >= 3.0f * arrive || obj->manoeuvre != MANOEUVRE_NONE) {
        if (obj->manoeuvre == MANOEUVRE_NONE) obj->manoeuvre = MANOEUVRE_FOLLOW;
        steer_point.z = way_in;
        // The approach flies on at its speed: without the speed step the
        // damping above stops it short of the final approach for good.
        dynamic_hyperspace(obj, nullptr, c.ms);
        manoeuvre_steer(obj, seconds);
        if (height > LAND_HOVER) obj->velocity.z -= LAND_SINK * ms * 0.01;
        return false;
    }
    bool level = false;
    if (final_approach(c, ground, height, level)) {
        dynamic_turn_up_toward(obj, vec3d{0.0, 0.0, 1.0}, c.ms);
    } else if (!level) {
        steer_point.z = way_in;
        obj->manoeuvre = MANOEUVRE_FOLLOW;
        manoeuvre_steer(obj, seconds);
    }
    return true;
}

}  // namespace

namespace {

constexpr int SHUTTLE_PLACES = 20, OTHER_CRAFT_PLACES = 4;
constexpr int BAY_LOCATION_BASE = 58;      // a craft's bay: location craft slot + 58
constexpr int32_t DEPLOY_PAUSE_MS = 500;   // one person out each 500 ms
constexpr int16_t CREW_IN_POD_1 = 777;     // 777-792: in the escape pod of craft slot 1-16
constexpr int32_t POD_EXPIRE_MS = 120000;

bool is_shuttle(const dynamic* o)
{
    return o->slot_index >= SLOT_FIRST_SHUTTLE && o->slot_index <= SLOT_LAST_SHUTTLE;
}

dynamic* as_dynamic(shot* s)
{
    return s && (s->flags & OBJFLAG_DYNAMIC) ? static_cast<dynamic*>(s) : nullptr;
}

// The place the crew member is recorded at while away: the surface region's
// entrance, 0 in space.
int away_place(const region* r)
{
    return region_is_surface(r) ? info_region_entrance_id(r) : 0;
}

// The escape pod's people come out beside it, derelict (neither hostile nor
// friendly) and marked for evacuation.
void mark_castaway(dynamic* person)
{
    person->damage_flags = uint8_t(person->damage_flags | 1u);
    person->flags |= OBJFLAG_EVACUATE;
}

// An escape pod has come down: it expires in two minutes, the player aboard
// leaves it on foot and its two pilots come out beside it.
void escape_pod_landed(dynamic* pod)
{
    dynamic_halt(pod);
    pod->hold_timer = POD_EXPIRE_MS;
    region* r = pod->region_ptr;
    const char* place = r ? (r->display ? r->display : r->key) : nullptr;
    char text[256];
    std::snprintf(text, sizeof text, "%s escape pod landed on %s", info_object_label(pod), place ? place : "");
    static const char* const voices[2] = {"BEEP01.WAV", nullptr};
    people_say(0, text, voices, 1000, 15, 0);
    const int aboard = CREW_IN_POD_1 + pod->slot_index - 1;
    CrewMember* commander = papi ? papi_crew_slot(papi, 0) : nullptr;
    if (commander && commander->GetAssignment() == aboard && pod == player_object) {
        if (dynamic* me = player_exit_craft(r, 1)) mark_castaway(me);
    }
    for (int n = 0; n < 2 && papi && r; ++n) {
        int slot = -1;
        CrewMember* m = nullptr;
        // The pilots' stations 0-7.
        for (int i = 0; i < PAPI_PILOTS && !m; ++i) {
            CrewMember* k = papi_station_occupant(papi, i);
            if (k && k->IsActive() && k->GetAssignment() == aboard) m = k, slot = papi_crew_slot_of_code(i);
        }
        if (!m) break;
        dynamic* person = crew_person_launch(r, pod, slot);
        if (!person) {
            m->Kill();
            continue;
        }
        person->slot_index = pod->slot_index;
        person->order = ORDER_NONE;
        mark_castaway(person);
        m->SetRegion(away_place(r));
        m->Assign(CREW_AWAY);
        m->SetZone(0);
        papi_move_crew_to_location(papi, m, region_is_surface(r) ? PAPI_LOC_PLANET : PAPI_LOC_SPACE);
        person_select_best_weapon(person);
    }
    pod->order = ORDER_NONE;
}

}  // namespace

}  // namespace tactics

int craft_team_member(dynamic* craft, bool in_bay)
{
    using namespace tactics;
    if (!craft || !papi) return -1;
    const int slot = craft->slot_index;
    int places = 0;
    if (is_shuttle(craft)) places = SHUTTLE_PLACES;
    else if (is_other_craft(craft)) places = OTHER_CRAFT_PLACES;
    const bool planet = region_is_surface(craft->region_ptr);
    for (int j = 0; j < places; ++j) {
        const int member = is_shuttle(craft) ? papi_find_crew_on_shuttle(slot - SLOT_FIRST_SHUTTLE, j)
                                             : papi_find_crew_on_other_craft(slot - SLOT_FIRST_OTHER_CRAFT, j);
        if (member == 0 || member == PAPI_CREW_NONE) continue;
        // Space-force marines go out only in space, everyone else only on
        // a planet's surface.
        if (crew_slot_is_sforce_marine(member) == planet) continue;
        const CrewMember* m = papi_crew_slot(papi, member);
        if (!m || (in_bay && m->GetLocationId() != slot + BAY_LOCATION_BASE)) continue;
        // One whose person has no model to be made from stays aboard: the
        // route's team delivery would otherwise wait for it for ever.
        if (objdef_find_model(crew_model_name(member)) < 0) continue;
        return member;
    }
    return -1;
}

namespace tactics {

void state_deploy_team(Call& c)
{
    dynamic* obj = c.obj;
    const int32_t pause = ai_deploy_timer(obj);
    if (pause != 0) {
        ai_set_deploy_timer(obj, std::max(0, pause - c.ms));
        return;
    }
    const int member = craft_team_member(obj, true);
    region* r = obj->region_ptr;
    dynamic* person = member < 0 ? nullptr : as_dynamic(dynamic_launch(r, LAUNCH_BEHIND, 0, nullptr, obj, 0,
                                                                       crew_model_name(member), 1.0f, member));
    // Nobody (else) may go out, or the one next cannot be made: the rest stay
    // aboard, and the craft goes on rather than trying again for ever.
    if (person) {
        ai_set_deploy_timer(obj, DEPLOY_PAUSE_MS);
        dynamic_set_script_ids(person, 0, crew_person_code(member));
        set_state(person, TACTICAL_DEPLOYING);
        CrewMember* m = papi_crew_slot(papi, member);
        m->SetRegion(away_place(r));
        m->Assign(CREW_AWAY);
        // Out of the craft: the member no longer stands in its bay.
        papi_move_crew_to_location(papi, m, region_is_surface(r) ? PAPI_LOC_PLANET : PAPI_LOC_SPACE);
        return;
    }
    set_state(obj, is_other_craft(obj) ? TACTICAL_WAYFOLLOW : TACTICAL_LANDING_OPS);
}

void state_landing_ops(Call& c)
{
    dynamic* obj = c.obj;
    int32_t& dustoff = ai_dustoff_timer(obj);
    if (obj->order == ORDER_BAIL_OUT) {
        escape_pod_landed(obj);
    } else if (dustoff == 0) {
        waypoint_set* w = waypoint_set_of(obj);
        const int wait = waypoint_wait_time(w);
        if (w && wait != 0) {
            const int result = waypoint_run_command(obj, w);
            if (result == 0) return;
            dustoff = result == 2 ? 999 : wait + 1000;
        }
    }
    if (obj->slot_index == SLOT_COMMAND_CRAFT) craft_engines_stop(obj);
    set_state(obj, TACTICAL_HALT);
}

// Turns the heading about the object's up axis (positive: left).
void turn_heading(dynamic* obj, double angle)
{
    vec3d f, l;
    mat3f_column(&obj->orientation.rotation, &f, 0);
    mat3f_column(&obj->orientation.rotation, &l, 1);
    const double c = std::cos(angle), s = std::sin(angle);
    const vec3d nf{f.x * c + l.x * s, f.y * c + l.y * s, f.z * c + l.z * s};
    const vec3d nl{l.x * c - f.x * s, l.y * c - f.y * s, l.z * c - f.z * s};
    float* m = obj->orientation.rotation.m;
    m[0] = float(nf.x), m[3] = float(nf.y), m[6] = float(nf.z);
    m[1] = float(nl.x), m[4] = float(nl.y), m[7] = float(nl.z);
}

}  // namespace tactics
