// The tactical step of every object that is not a person, run every frame:
// the common set-up and the states of combat and plain navigation (break,
// fly to, escort, pursue, search and halt). Each state picks the point the
// object steers for, moves between states and hands the turning to the
// manoeuvre steering and the speed to the speed step.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "vxflight/dynamics/capture.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/ai/dyn_ai_tactics.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/dyn_speed.h"
#include "vxflight/dynamics/dyn_update.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/dynamics/hull.h"
#include "vxflight/hud/info.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/people/people.h"
#include "vxflight/planet/planets.h"
#include "vxflight/world/region.h"
#include "vxflight/world/waypoint.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/menus/menu.h"

// Moves an object one frame by building a Call (reach, manual flag, break flag), choosing a state
// and running that state's function. States place their goal through steer_for, which fills the
// shared steer_point and the object's steer distance, both measured from the shared
// working_position; the steering calls come after that. Because these globals serve one object at
// a time, a step must finish before the next object's begins. A change made by set_state inside a
// state function takes effect in the next frame's dispatch.
void (*dyn_ai_state_observer)(dynamic* obj, uint8_t from, uint8_t to) = nullptr;

namespace {

bool in_world(const dynamic* o)
{
    return o && o->presence == PRESENCE_IN_WORLD;
}

bool active(const dynamic* o)
{
    return o && (o->flags & OBJFLAG_DYNAMIC);
}

int kind_of(const dynamic* o)
{
    return o && o->def ? o->def->kind : -1;
}

}  // namespace

namespace tactics {

bool on_surface(const dynamic* o)
{
    return region_is_surface(o->region_ptr);
}

// Runs at the start of each frame, so while one of these orders stands, any other state a function
// moved to is turned back into COLLIDE. LEAVE_PLANET is spared so that the climb out can finish.
void collide_for_travel_order(dynamic* obj)
{
    switch (obj->order) {
    case ORDER_DOCK: case ORDER_RECOVER: case ORDER_JUMP: case ORDER_GET_DRONE: case ORDER_GET_TEAM:
    case ORDER_GET_OC: case ORDER_LEAVE: case ORDER_TOW:
        if (obj->tactical != TACTICAL_LEAVE_PLANET)
            set_state(obj, TACTICAL_COLLIDE);
        break;
    default:
        break;
    }
}

// The observer is optional and hears only real changes. It is called before the write, so
// obj->tactical still holds the old state at that moment.
void set_state(dynamic* obj, uint8_t state)
{
    if (obj->tactical != state && dyn_ai_state_observer)
        dyn_ai_state_observer(obj, obj->tactical, state);
    obj->tactical = state;
}

float distance_from_work(const vec3d& p)
{
    vec3d d;
    vec3d_sub(&d, &p, &working_position);
    return vec3d_length(&d);
}

// Keeps point, flag and distance in step. Code that reads ai_steer_distance must call this first,
// and some states overwrite the distance with 0 afterwards.
void steer_for(dynamic* obj, const vec3d& p)
{
    steer_point = p;
    working_goal_set = 1;
    ai_steer_distance(obj) = distance_from_work(p);
}

// Takeoff gates the motion in two stages: with takeoff_timer at 2500 nothing happens, at 1500 the
// object only turns, and at 0 it also gets its hyperspace step. Milliseconds become seconds for
// the steering.
void go_on(Call& c, dynamic* toward)
{
    if (c.obj->takeoff_timer == 0)
        dynamic_hyperspace(c.obj, toward, c.ms);
    if (c.obj->takeoff_timer < 2000)
        manoeuvre_steer(c.obj, static_cast<float>(c.ms) * 0.001f);
}

// The mission script hears that obj reached an object (by its reference id).
void signal_reach(dynamic* obj, const dynamic* reached)
{
    script_signal_reach(obj, object_ref_id(obj->region_ptr, reached), 0);
}

void reach_object(dynamic* obj, dynamic* reached)
{
    dynamic_on_reach(obj, reached);
    signal_reach(obj, reached);
    // Refreshed after the reach handling so that distances taken later in the frame start from
    // where the object now is.
    working_position = obj->position;
}

// A point in the frame of another object: its position plus the offset
// carried by its orientation.
vec3d formation_point(const dynamic* o, const vec3d& base)
{
    vec3d w;
    // The const_cast is there because the accessor takes a non-const object; the offset is only
    // read. A zero offset gives back base itself.
    mat3f_transform(&w, &ai_steer_offset(const_cast<dynamic*>(o)), &o->orientation.rotation);
    vec3d p;
    vec3d_add(&p, &base, &w);
    return p;
}

// The caller must make sure that a path exists and patrol_count is above 0, or the clamp below has
// an upper bound under its lower one. The result is false if no path is left after rebuilding.
bool steer_for_patrol_point(dynamic* obj, bool* arrived)
{
    *arrived = false;
    // Without a def the arrival distance is 0, which no distance falls below, so the point never
    // counts as reached.
    const float arrive = obj->def ? obj->def->close_distance : 0.0f;
    const int index = std::clamp<int>(obj->patrol_index, 0, obj->patrol_count - 1);
    vec3d goal = path_point_position(obj->patrol_path, index);
    // Giving the goal the object's own height leaves only the horizontal distance to count towards
    // arrival.
    if (on_surface(obj))
        goal.z = working_position.z;
    steer_for(obj, goal);
    if (ai_steer_distance(obj) < arrive) {
        *arrived = true;
        obj->patrol_index = static_cast<int16_t>(index + 1);
        if (obj->patrol_index >= obj->patrol_count) {
            // The first point is copied out before the path is freed and then written over the
            // start of the new one, so the new route begins where the old one did. With 4 points,
            // arriving at index 3 makes the index 4 and triggers this.
            const vec3d first = path_point_position(obj->patrol_path, 0);
            dynamic_free_path(obj);
            vec3d p;
            dynamic_make_patrol_path(obj, &p);
            if (obj->patrol_path)
                std::memcpy(obj->patrol_path, &first, sizeof first);
        }
    }
    return obj->patrol_path != nullptr;
}

// True only when the object is far from its place and has been steered there. With radii of 50 and
// 200 the limit is 160250; closer than that, nothing is changed and the caller's own steering
// stands.
bool steer_for_far_formation(dynamic* obj)
{
    const dynamic* leader = ai_leader(obj);
    if (!leader)
        return false;
    const vec3d p = formation_point(leader, leader->position);
    vec3d d;
    vec3d_sub(&d, &p, &obj->position);
    if (!(vec3d_length(&d) > obj->radius + leader->radius + 160000.0f))
        return false;
    steer_for(obj, p);
    return true;
}

// Column 0 of the rotation is the forward axis.
vec3d forward_of(const dynamic* o)
{
    vec3d f;
    mat3f_column(&o->orientation.rotation, &f, 0);
    return f;
}

}  // namespace tactics

using namespace tactics;

namespace {

// Reads steer_point, so it is meaningful only after steer_for has run for this object in this
// frame.
bool goal_behind(const dynamic* obj)
{
    vec3d to;
    vec3d_sub(&to, &steer_point, &working_position);
    const vec3d f = forward_of(obj);
    return vec3d_opposed(&to, &f);
}

bool has_waypoints(dynamic* obj)
{
    return waypoint_set_of(obj) != nullptr;
}

// Raises a request only; nothing is fired here. A craft flown by hand never asks through this
// path.
void fire(const Call& c)
{
    if (!c.manual && !gun_tracking_off)
        tactical_fire_request = 1;
}

// --- states ------------------------------------------------------------------------------

void state_break(Call& c)
{
    dynamic* obj = c.obj;
    // With the offset at zero, a later approach aims at the target itself and no longer at a place
    // beside it.
    vec3d_zero(&ai_steer_offset(obj));
    dynamic_recover_forward(obj, c.ms);
    if (obj->target && obj->target->region_ptr != obj->region_ptr) {
        set_state(obj, TACTICAL_PURSUE);
        return;
    }
    dynamic* n = dynamic_next_nav_object(obj);
    if (!n || n == obj) {
        set_state(obj, TACTICAL_PURSUE);
        return;
    }
    const bool aircraft = obj->def && (obj->def->flags & 0x8);
    if (on_surface(obj)) {
        // Ground below 0 counts as 0. An aircraft's holding point is then kept at least 45.72
        // above that: over ground at 100 a point at 120 is raised to 145.72. Other objects have
        // theirs put on the ground.
        double g = planet_ground_height(&obj->hold_point);
        if (g < 0.0)
            g = 0.0;
        if (aircraft) {
            if (obj->hold_point.z < g + 45.72)
                obj->hold_point.z = g + 45.72;
            if (ai_landed(obj)) {
                ai_state_bits(obj) &= static_cast<uint8_t>(~STATE_MOVED);
                obj->speed = 4800.0f;
            }
        } else {
            obj->hold_point.z = g;
        }
    }
    dynamic_nav_point(obj, &working_vector_b, 0);
    const float d = distance_from_work(working_vector_b);
    // Pursuit resumes once the goal is more than eight reaches away, for example 3200 for a reach
    // of 400. The 750 that state_pursue puts in jink_timer holds the break until it has run down,
    // whatever the distance.
    if (obj->jink_timer == 0 && d > 8.0f * c.reach) {
        set_state(obj, TACTICAL_PURSUE);
        return;
    }
    // Works on a copy, so raising the point to the object's own height, which avoids a dive, does
    // not alter the stored hold_point.
    vec3d hold = obj->hold_point;
    if (on_surface(obj) && hold.z < working_position.z)
        hold.z = working_position.z;
    steer_for(obj, hold);
    // Within radius plus 25 of the point there is neither thrust nor turning, so the object does
    // not circle over it.
    if (ai_steer_distance(obj) >= obj->radius + 25.0f) {
        dynamic_hyperspace(obj, nullptr, c.ms);
        manoeuvre_steer(obj, static_cast<float>(c.ms) * 0.001f);
    }
}

void state_collide(Call& c)
{
    dynamic* obj = c.obj;
    dynamic_recover_forward(obj, c.ms);
    dynamic* n = dynamic_next_nav_object(obj);
    // With nothing to fly to, a slotless object that is not a person starts searching, and others
    // with waypoints return to them. The rest stay in this state, their velocity halving each
    // frame: 400, 200, 100.
    if (!n || n == obj) {
        if (obj->slot_index < 0 && !dynamic_is_person(obj)) {
            set_state(obj, TACTICAL_TARGET_SEARCH);
            if (obj->order == ORDER_TOW)
                dynamic_rtb(obj);
        } else if (has_waypoints(obj)) {
            set_state(obj, TACTICAL_WAYFOLLOW);
        }
        ai_steer_distance(obj) = 0.0f;
        vec3d_scale_by(&obj->velocity, 0.5f);
        return;
    }
    dynamic_take_off(obj);
    dynamic_nav_point(obj, &working_vector_b, 0);
    steer_for(obj, working_vector_b);
    dynamic* goal = ai_order_target(obj);
    // The exact opposite of the capture test in state_pursue, so a given condition of the goal
    // selects just one of the two states and they cannot alternate. Change both together.
    if (obj->order == ORDER_CAPTURE && active(goal) && (!ai_derelict(goal) || goal->damage_timer != 0)) {
        ai_station(obj) = nullptr;
        set_state(obj, TACTICAL_PURSUE);
        return;
    }
    const bool locked = dynamic_holds_tractor_lock(obj);
    // Before the lock is made, the tug aims beside the object and not at its centre: for a radius
    // of 200 the point moves 200 along its forward axis and 100 along its second axis.
    if (obj->order == ORDER_TOW && obj->tractor_target && !locked) {
        const dynamic* t = obj->tractor_target;
        vec3d f, l;
        mat3f_column(&t->orientation.rotation, &f, 0);
        mat3f_column(&t->orientation.rotation, &l, 1);
        vec3d p = working_vector_b;
        vec3d_scale_by(&f, t->radius);
        vec3d_scale_by(&l, t->radius * 0.5f);
        vec3d_add_to(&p, &f);
        vec3d_add_to(&p, &l);
        steer_for(obj, p);
    }
    // Planets have their own entry test and never reach the arrival check below. When
    // dynamic_planet_entry returns true, this frame's steering is skipped.
    if (info_object_is_planetary(n)) {
        if (dynamic_planet_entry(obj, n, ai_steer_distance(obj), nullptr))
            return;
        dynamic_hyperspace(obj, nullptr, c.ms);
        manoeuvre_steer(obj, static_cast<float>(c.ms) * 0.001f);
        return;
    }
    // craft_tactical_step sets order_region to -1 once the object is in the ordered region. From
    // then on these area orders keep flying without reporting an arrival.
    const bool area = obj->order == ORDER_PATROL || obj->order == ORDER_LAY || obj->order == ORDER_SAR;
    if (!(area && obj->order_region < 0)) {
        bool arrived = ai_steer_distance(obj) < c.reach;
        // A tow arrives only with the lock held and only at something other than the towed object,
        // so coming up to the load does not count as delivering it.
        if (obj->order == ORDER_TOW)
            arrived = arrived && locked && n != obj->tractor_target;
        if (arrived) {
            reach_object(obj, n);
            return;
        }
    }
    go_on(c, n);
}

void state_escort(Call& c)
{
    dynamic* obj = c.obj;
    dynamic* leader = ai_leader(obj);
    if (!leader) {
        set_state(obj, TACTICAL_TARGET_SEARCH);
        return;
    }
    if (!obj->target) {
        dynamic* guarded = ai_guarded(obj);
        // The guarded object is chosen only if it and the leader are both in this region;
        // otherwise the escort goes after the leader, wherever it is.
        const bool both_here = guarded && leader->region_ptr == obj->region_ptr &&
                               guarded->region_ptr == obj->region_ptr;
        dynamic_set_target(obj, both_here ? guarded : leader);
    }
    // The offset turns with the leader's orientation but is added to the target's previous
    // position, so the place held is around the guarded object when that is the target.
    steer_for(obj, formation_point(leader, obj->target->prev_position));
    dynamic_hyperspace(obj, leader, c.ms);
    manoeuvre_steer(obj, static_cast<float>(c.ms) * 0.001f);
}

// The speed of the object's shots for the lead of its aim.
float lead_speed(const dynamic* obj)
{
    const float own = vec3d_length(&obj->velocity);
    // With no usable gun the object's own speed is returned, and approach then computes where the
    // craft itself would meet the target.
    if (!obj->def || obj->def->gun_tags.count < 1 || !obj->guns)
        return own;
    const int w = obj->guns[0].weapon_def;
    if (w < 0 || w >= object_def_count)
        return own;
    const object_def& wd = object_def_table[w];
    // At a speed this high the lead almost vanishes: a target 20000 away is met after about 0.02,
    // so the aim lies practically on its present position.
    if (wd.flags & 0x20000)
        return 1000000.0f;
    const vec3d f = forward_of(obj);
    // Own speed is added only when moving forward: at 300 with a shot speed of 1000 the result is
    // 1300, but drifting backwards it stays 1000.
    return vec3d_dot(&obj->velocity, &f) >= 0.0f ? own + static_cast<float>(wd.vmax) : static_cast<float>(wd.vmax);
}

// Closes on the target: aims at the intercept and matches its speed when
// near. True when it set the speed itself.
bool approach(Call& c, dynamic* t, float break_distance)
{
    dynamic* obj = c.obj;
    const vec3d aim = formation_point(t, t->position);
    vec3d hit;
    float time = 0.0f;
    // With no intercept the function leaves at once, and the steer point set by state_pursue stays
    // in force.
    if (!ray_sphere_hit(&hit, &time, &aim, &t->velocity, &obj->position, lead_speed(obj)))
        return false;
    steer_for(obj, hit);
    // Taking off both radii turns the distance from centre to centre into the gap between the
    // hulls, which may be negative.
    ai_steer_distance(obj) -= obj->radius + t->radius;
    const float d = ai_steer_distance(obj);
    if (!(d < 10000.0f))
        return false;
    vec3d_scale_by(&ai_steer_offset(obj), 0.999f);
    const vec3d tf = forward_of(t);
    const vec3d of = forward_of(obj);
    const float vt = vec3d_dot(&t->velocity, &tf);
    const float vs = vec3d_dot(&obj->velocity, &of);
    const float gap = obj->radius + t->radius;
    // Bounds the near edge of the speed band. With a gap of 100, 30 times that is 3000, cut to
    // 1600; a break distance of 300 asks for only 1200, so 1600 stands and far_d is 1920. The
    // floor of 50 keeps the two edges apart, so the division below is never by zero.
    float near_d = std::max(30.0f * gap, 50.0f);
    near_d = std::min(near_d, gap + 1500.0f);
    near_d = std::max(near_d, 4.0f * break_distance);
    const float far_d = 1.2f * near_d;
    make_contrail(obj);
    if (!(vt >= 0.0f && vs > 0.0f))
        return false;
    float desired;
    if (d > far_d) {
        desired = vt * 1.15f;
        vec3d_scale_by(&ai_steer_offset(obj), 0.99f);
    } else if (d < near_d) {
        desired = vt * 0.3f;
        vec3d_scale_by(&ai_steer_offset(obj), 0.99f);
    } else {
        // Blends evenly between the two cases so the speed has no jump at either edge. In a band
        // from 1600 to 1920, a distance of 1760 is halfway and gives 0.725 of the target's speed.
        desired = vt * (0.3f + (d - near_d) * (1.15f - 0.3f) / (far_d - near_d));
    }
    desired = std::clamp(desired, static_cast<float>(obj->def->vmin), static_cast<float>(obj->def->vmax));
    // Stores this frame's share of the difference, not the wanted speed: 500 wanted at 400 over 20
    // ms gives 2.
    obj->speed = (desired - vs) * static_cast<float>(c.ms) * 0.001f;
    // The controlled craft's speed readout follows the speed it matched while
    // its autopilot flies it; flown by hand, the throttle is the player's.
    if (obj == player_object)
        if (craft_slot* slot = craft_slot_of(obj); slot && (slot->autopilot & 2))
            slot->throttle = static_cast<int32_t>(vec3d_length(&obj->velocity));
    ai_state_bits(obj) &= static_cast<uint8_t>(~STATE_MOVED);
    return true;
}

void state_pursue(Call& c)
{
    dynamic* obj = c.obj;
    dynamic_recover_forward(obj, c.ms);
    dynamic_take_off(obj);
    dynamic* t = dynamic_next_nav_object(obj);
    dynamic_nav_point(obj, &working_vector_b, 0);
    steer_for(obj, working_vector_b);
    // Taken now, because approach may move steer_point later. A goal behind the craft rules out
    // speed matching, and the craft turns round first.
    const bool behind = goal_behind(obj);
    dynamic* goal = ai_order_target(obj);
    // There is no return here, so this frame still finishes as a pursuit and COLLIDE starts with
    // the next one.
    if (obj->order == ORDER_CAPTURE && active(goal) && ai_derelict(goal) && goal->damage_timer == 0) {
        ai_station(obj) = goal;
        set_state(obj, TACTICAL_COLLIDE);
    }
    if (obj->order == ORDER_NAVIGATE) {
        const float d = ai_steer_distance(obj);
        // The larger of the two distances decides. After the script has moved on, the next
        // navigation object is looked up again and flown to at once; only a result equal to obj
        // itself falls through to the code below.
        if (d < obj->def->close_distance || d < 3.0f * c.reach) {
            signal_reach(obj, t);
            working_position = obj->position;
            script_step_navigation(obj);
            dynamic* n = dynamic_next_nav_object(obj);
            if (n && n != obj)
                go_on(c, n);
            if (n != obj)
                return;
        }
    }
    if (obj->order == ORDER_ENTER_ATMOSPHERE) {
        go_on(c, t);
        return;
    }
    if (!obj->target) {
        set_state(obj, has_waypoints(obj) ? TACTICAL_WAYFOLLOW : TACTICAL_TARGET_SEARCH);
        return;
    }
    float break_distance = obj->radius;
    // Marks the objects that must break off before they hit. Weapons are left out and so keep
    // closing on their target, as are planetary goals.
    const bool rules = obj->def && !(obj->def->flags & OBJDEF_WEAPON) && (obj->def->flags & 0x20) && t &&
                       !info_object_is_planetary(t);
    if (rules) {
        dynamic* leader = ai_leader(obj);
        if (leader && leader->region_ptr != obj->region_ptr && on_surface(obj)) {
            set_state(obj, TACTICAL_LEAVE_PLANET);
            return;
        }
        vec3d rel = obj->velocity;
        if (active(t))
            vec3d_sub(&rel, &obj->velocity, &t->velocity);
        const float pr = obj->def->pitch_rate, rr = obj->def->roll_rate;
        // Uses the longer of the two turning times, with a rate of 0 counting as no time. Rates of
        // 30 and 60 give 2 and 1, so at a closing speed of 300 the break comes 600 plus both radii
        // before the target.
        const float turn = std::max(pr != 0.0f ? 60.0f / pr : 0.0f, rr != 0.0f ? 60.0f / rr : 0.0f);
        break_distance = obj->radius + t->radius + vec3d_length(&rel) * turn;
        if (ai_steer_distance(obj) < break_distance) {
            signal_reach(obj, t);
            c.broke = true;
        }
    }
    // Reached both from the distance test above and from an expired break timer, which
    // craft_tactical_step turns into c.broke. The return keeps the craft from asking for fire in
    // the frame it breaks.
    if (c.broke) {
        dynamic_pick_holding_point(obj);
        working_position = obj->position;
        set_state(obj, TACTICAL_BREAK);
        obj->jink_timer = 750;
        steer_for(obj, obj->hold_point);
        go_on(c, nullptr);
        return;
    }
    bool matched = false;
    if (!behind && t && t != obj && active(t) && in_world(t) && t->manoeuvre != MANOEUVRE_FIXED_ORBIT)
        matched = approach(c, t, break_distance);
    // Skipped when approach has matched the speed, so that its value is not overridden.
    if (!matched && obj->takeoff_timer == 0)
        dynamic_hyperspace(obj, t, c.ms);
    if (obj->takeoff_timer < 2000)
        manoeuvre_steer(obj, static_cast<float>(c.ms) * 0.001f);
    fire(c);
}

void state_target_search(Call& c)
{
    dynamic* obj = c.obj;
    dynamic_take_off(obj);
    dynamic_recover_forward(obj, c.ms);
    if (!obj->target) {
        if ((obj->slot_index >= 0 || dynamic_is_person(obj)) && has_waypoints(obj)) {
            set_state(obj, TACTICAL_WAYFOLLOW);
            return;
        }
        if (obj->patrol_path && obj->patrol_count > 0) {
            bool arrived = false;
            // False means the path was used up and no new one could be made, so there is nothing
            // to steer for.
            if (!steer_for_patrol_point(obj, &arrived))
                return;
            // The point just reached is no longer a goal, so the next one is steered for in the
            // same frame.
            if (arrived) {
                vec3d next = path_point_position(obj->patrol_path, obj->patrol_index);
                if (on_surface(obj))
                    next.z = working_position.z;
                steer_for(obj, next);
            }
            dynamic_take_off(obj);
            go_on(c, nullptr);
            return;
        }
    }
    // The default is to stand still, with a goal at the previous position and distance 0. It is
    // replaced below only if the object is far from its leader.
    steer_for(obj, obj->prev_position);
    ai_steer_distance(obj) = 0.0f;
    if (obj->target) {
        set_state(obj, TACTICAL_PURSUE);
        return;
    }
    dynamic* leader = ai_leader(obj);
    if (steer_for_far_formation(obj)) {
        go_on(c, leader);
        return;
    }
    vec3d slow;
    // Takes off a part that grows with the frame time: 20 ms removes 1 percent of the velocity.
    vec3d_scale(&slow, &obj->velocity, static_cast<float>(c.ms) * 0.0005f);
    vec3d_sub(&obj->velocity, &obj->velocity, &slow);
}

void state_halt(Call& c)
{
    dynamic* obj = c.obj;
    ai_steer_distance(obj) = 0.0f;
    // Braking follows the frame time within limits: 20 ms keeps 0.982 of the velocity, a long
    // frame of 1000 ms would keep 0.1 but is held to 0.5, and a very short one still loses 1
    // percent.
    float k = 1.0f - static_cast<float>(c.ms) * 0.001f * 0.9f;
    k = std::clamp(k, 0.5f, 0.99f);
    vec3d_scale_by(&obj->velocity, k);
    if (obj->manoeuvre == MANOEUVRE_FIXED_ORBIT) {
        manoeuvre_steer(obj, static_cast<float>(c.ms) * 0.001f);
    } else {
        const int kind = kind_of(obj);
        // These kinds go on turning and firing while halted; they are the same four that
        // holds_and_fights names in the decision step, so the two lists must agree.
        if (kind == 14 || kind == 17 || kind == 32 || kind == 33) {
            manoeuvre_steer(obj, static_cast<float>(c.ms) * 0.001f);
            if (obj->target)
                fire(c);
        }
    }
    // A reference, so the countdown below is written back to the object. Zero means that no
    // dust-off is pending.
    int32_t& timer = ai_dustoff_timer(obj);
    if (timer == 0)
        return;
    const int32_t before = timer;
    int32_t boundary;
    char text[128];
    const char* label = info_object_label(obj);
    int shown = 150;
    if (before < 6000) {
        // Rounds down to the next mark to be announced: 5010 gives 5000 and the text for 5. Marks
        // are whole seconds below 6000, tens of seconds below 70000 and minutes above that.
        boundary = before / 1000 * 1000;
        std::snprintf(text, sizeof text, "%s, DUST-OFF IN %d...", label, boundary / 1000);
        shown = 500;
    } else if (before < 70000) {
        boundary = before / 10000 * 10000;
        std::snprintf(text, sizeof text, "%s, DUST-OFF IN %d SECONDS", label, boundary / 1000);
    } else {
        boundary = before / 60000 * 60000;
        std::snprintf(text, sizeof text, "%s, DUST-OFF IN %d MINUTES", label, boundary / 60000);
    }
    timer -= c.ms;
    if (timer <= 0) {
        // The dust-off is over: a craft with a route flies on to its next
        // waypoint (unless the route's end sent it home).
        timer = 0;
        waypoint_set* w = waypoint_set_of(obj);
        if (w && dynamic_next_waypoint(obj, w, w->executing) != 0 && obj->order != ORDER_DOCK)
            dynamic_follow_route(obj);
        return;
    }
    // Speaks only in the frame that crosses the mark. From 5010 a 20 ms frame reaches 4990 and
    // says 5; the next frame already looks for 4000. Zero is never spoken, because the end of the
    // countdown has returned above.
    if (boundary < before && timer <= boundary) {
        static const char* const voices[2] = {"BEEP01.WAV", nullptr};
        people_say(0, text, voices, shown, 15, 0);
    }
}

}  // namespace

void craft_tactical_step(dynamic* obj, int ms)
{
    if (!obj->def)
        return;
    Call c{obj, ms, 0.0f, false, false};
    int32_t& break_timer = ai_break_timer(obj);
    // A negative timer is a one-time signal: it is reset here and lives on only as c.broke for
    // this frame.
    if (break_timer < 0) {
        break_timer = 0;
        c.broke = true;
    }
    c.manual = obj == player_object && !(static_cast<craft_slot*>(obj)->autopilot & 2);
    // The arrival distance grows with the navigation object, but only when there is a target:
    // radius 50 plus 100 plus a radius of 250 makes 400.
    c.reach = obj->radius + 100.0f;
    if (obj->target) {
        dynamic* n = dynamic_next_nav_object(obj);
        if (n)
            c.reach += n->radius;
    }
    collide_for_travel_order(obj);
    // Read after the travel orders have had their say. The overrides below change only this copy,
    // so they choose the function for one frame and leave obj->tactical alone.
    uint8_t s = obj->tactical;
    const bool entering = planet_entry_state != 0;
    if (!c.manual && !entering && obj->jink_timer > 100)
        dynamic_jink(obj, static_cast<float>(ms) * 0.001f);
    // A fighter the player left standing with its engines off drifts; an
    // escape pod its crew abandoned it for has no engines to start and
    // must still come down and let them out.
    if (on_surface(obj) && obj->slot_index >= SLOT_FIRST_FIGHTER && obj->slot_index <= SLOT_LAST_FIGHTER &&
        !craft_slots[obj->slot_index].engines_running && obj->order != ORDER_BAIL_OUT)
        s = TACTICAL_DRIFT;

    // Navigation bookkeeping.
    if (obj->order_region < 0) {
        // Without a next_nav in a plain region, an ordered target in another region, or failing
        // that a leader there, becomes the target, so that the search for a way to it can start.
        if (!obj->next_nav && dynamic_in_plain_region(obj)) {
            dynamic* goal = ai_order_target(obj);
            dynamic* leader = ai_leader(obj);
            if (goal && goal->region_ptr != obj->region_ptr)
                dynamic_set_target(obj, goal);
            else if (leader && leader->region_ptr != obj->region_ptr)
                dynamic_set_target(obj, leader);
            dynamic* t = obj->target;
            if (t && dynamic_in_plain_region(t)) {
                if (t->region_ptr == obj->region_ptr)
                    obj->next_nav = nullptr;
                else if (!obj->next_nav)
                    dynamic_next_nav_object(obj);
            }
        }
    } else if (obj->region_ptr && obj->order_region == obj->region_ptr->index) {
        // The ordered region has been reached; -1 marks that and lets the stop flag below take
        // effect.
        obj->order_region = -1;
    } else if (!obj->next_nav) {
        dynamic_next_nav_object(obj);
    }
    if (obj->next_nav && obj->tactical != TACTICAL_HALT)
        s = TACTICAL_COLLIDE;
    // Comes after the other overrides so that halting wins over them. The stop flag alone waits
    // until the object is in its ordered region, while a disabled one halts anywhere.
    if (ai_disabled(obj) || (ai_stop_flag(obj) && obj->order_region < 0))
        s = TACTICAL_HALT;
    if (obj->manoeuvre == MANOEUVRE_NONE && s != TACTICAL_HALT && s != TACTICAL_LAND && !dynamic_is_immobile(obj))
        obj->manoeuvre = MANOEUVRE_FOLLOW;

    // Dispatches on the frame's choice. DRIFT has no case and falls to the default, so nothing
    // steers the object.
    switch (s) {
    case TACTICAL_BREAK: state_break(c); break;
    case TACTICAL_COLLIDE: state_collide(c); break;
    case TACTICAL_ESCORT: state_escort(c); break;
    case TACTICAL_PURSUE: state_pursue(c); break;
    case TACTICAL_TARGET_SEARCH: state_target_search(c); break;
    case TACTICAL_HALT: state_halt(c); break;
    case TACTICAL_ENTER_ORBIT: state_enter_orbit(c); break;
    case TACTICAL_ORBIT: state_orbit(c); break;
    case TACTICAL_BEAM_UP: state_beam_up(c); break;
    case TACTICAL_BEAM_DOWN: state_beam_down(c); break;
    case TACTICAL_WAYFOLLOW: state_wayfollow(c); break;
    case TACTICAL_LEAVE_PLANET: state_leave_planet(c); break;
    case TACTICAL_DEPLOY_TEAM: state_deploy_team(c); break;
    case TACTICAL_LAND: state_land(c); break;
    case TACTICAL_LANDING_OPS: state_landing_ops(c); break;
    case TACTICAL_WALK_AHEAD: case TACTICAL_WALK_PAUSE: case TACTICAL_WALK_TURN_LEFT:
    case TACTICAL_WALK_TURN_RIGHT: case TACTICAL_WALK_REV_BACK: case TACTICAL_WALK_REV_LEFT:
    case TACTICAL_WALK_REV_RIGHT:
        // One function serves the whole walk and is told the phase through s.
        state_walk(c, s);
        break;
    default: break;
    }
}
