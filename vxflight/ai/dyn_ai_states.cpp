// The route, planet and ground states of the craft tactical step: following
// the waypoint set, climbing out of a planet, the walking cycle of walking
// machines and the ground operations of a landed craft.

#include <algorithm>
#include <cmath>

#include "vxflight/ai/dyn_ai.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/ai/dyn_ai_tactics.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/dyn_speed.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/dynamics/dyn_update.h"
#include "vxflight/planet/vxpte2.h"
#include "vxflight/shell/keymap.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "vxflight/world/waypoint.h"

namespace tactics {

namespace {

constexpr float WALK_SPEED_MAX = 12800.0f, WALK_SPEED_MIN = -6400.0f;
// The walking machines' heading step per call: 0x00C80000 of a full turn.
constexpr double WALK_TURN = 0x00C80000 / 4294967296.0 * 2.0 * 3.14159265358979323846;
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

}  // namespace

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

void state_landing_ops(Call& c)
{
    dynamic* obj = c.obj;
    int32_t& dustoff = ai_dustoff_timer(obj);
    if (dustoff == 0) {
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

}  // namespace tactics
