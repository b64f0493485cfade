// The tactical step of persons, run every frame: marines, soldiers and crew
// on foot walk to their goals, follow and stand beside their leader, close
// on and fight their targets, search, deploy from their craft, beam up and
// down and walk their cycle. The states end in the on-foot locomotion
// instead of the manoeuvre steering.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/models/model_instance.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/ai/dyn_ai_tactics.h"
#include "vxflight/dynamics/capture.h"
#include "vxflight/dynamics/deploy.h"
#include "vxflight/dynamics/dyn_disembark.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/dyn_update.h"
#include "vxflight/menus/menu.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/people/people.h"
#include "vxflight/planet/planets.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "vxflight/world/waypoint.h"

using namespace tactics;

namespace {

constexpr float WALK_SPEED_MIN = -6400.0f;
// nearest_platform starts from this distance, so a platform at or beyond it is ignored.
constexpr float PLATFORM_SEARCH = 200000.0f;
constexpr int FIRST_MARINE = 77, LAST_MARINE = 116;

// What the state functions share for one step. manual is set when the controlled person is steered
// by hand, and fire then leaves the trigger to the player.
struct PersonCall {
    dynamic* obj;
    int ms;
    bool manual;
};

bool active(const object_header* o)
{
    // Accepts null. The flag is also what permits nearest_platform to cast a list entry to
    // dynamic.
    return o && (o->flags & OBJFLAG_DYNAMIC);
}

bool active_person(const dynamic* o)
{
    return active(o) && dynamic_is_person(o);
}

float arrive_radius(const dynamic* o)
{
    // Without a definition the radius is 0, and as a distance is at least 0, state_wayfollow then
    // does not count a waypoint as reached.
    return o->def ? o->def->close_distance : 0.0f;
}

bool has_waypoints(dynamic* obj)
{
    return waypoint_set_of(obj) != nullptr;
}

bool hostile_to(const dynamic* self, const dynamic* other)
{
    return other && alliance_is_hostile(self, other, false);
}

// Walks on: the move step (it heads for the steer point and follows the
// leader itself), then the steering.
void walk(const PersonCall& c)
{
    person_move_step(c.obj, c.ms);
    person_steer(c.obj, static_cast<float>(c.ms) * 0.001f);
}

void fire(const PersonCall& c)
{
    // Leaves a request in a shared variable and fires nothing itself.
    if (!c.manual && !gun_tracking_off)
        tactical_fire_request = 1;
}

vec3d axis_of(const dynamic* o, int i)
{
    // As used here, column 0 is forward, 1 sideways and 2 up.
    vec3d v;
    mat3f_column(&o->orientation.rotation, &v, i);
    return v;
}

// Steers for where the leader aims: the object on its line of aim.
void steer_for_leader_aim(dynamic* obj)
{
    dynamic* leader = ai_leader(obj);
    // Without an active leader, or with nothing on its line of aim, the steering goal set earlier
    // stays as it was.
    if (!active_person(leader))
        return;
    if (dynamic* hit = person_aim_trace(leader))
        steer_for(obj, hit->position);
}

// The jump platform nearest an object within the search range.
dynamic* nearest_platform(const dynamic* near)
{
    dynamic* best = nullptr;
    float best_d = PLATFORM_SEARCH;
    // Searches the object's own region. The result is null when it has no region or no platform is
    // near enough, and callers must check for that.
    for (object_header* h = near->region_ptr ? near->region_ptr->objects : nullptr; h; h = h->next) {
        if (!active(h) || !dynamic_is_djp(static_cast<dynamic*>(h)))
            continue;
        vec3d d;
        vec3d_sub(&d, &h->position, &near->position);
        const float dist = vec3d_length(&d);
        if (dist < best_d) {
            best = static_cast<dynamic*>(h);
            best_d = dist;
        }
    }
    return best;
}

// --- states -----------------------------------------------------------------------------

void state_break(const PersonCall& c)
{
    dynamic* obj = c.obj;
    if (ai_follow_mode(obj) == 1) {
        steer_for(obj, obj->hold_point);
        vec3d d;
        vec3d_sub(&d, &obj->hold_point, &working_position);
        // Height is left out, so a person directly above or below the hold point counts as there.
        // The flat distance replaces the one held since steer_for.
        d.z = 0.0;
        ai_steer_distance(obj) = vec3d_length(&d);
        if (ai_steer_distance(obj) >= 3.0f) {
            walk(c);
            return;
        }
        dynamic* leader = ai_leader(obj);
        if (!leader)
            return;
        dynamic* theirs = nearest_platform(leader);
        // At the hold point the person goes across to the platform nearest its leader, but only if
        // there is one near itself as well; otherwise it waits and tests again in the next step.
        if (nearest_platform(obj) && theirs)
            dynamic_transport_to(obj, theirs, &theirs->position);
        return;
    }
    person_match_leader_stance(obj);
    dynamic* n = dynamic_next_nav_object(obj);
    // Fighting at close range needs a goal other than the person itself and a target in the same
    // region; failing that, pursuit takes over.
    if ((obj->target && obj->target->region_ptr != obj->region_ptr) || !n || n == obj) {
        set_state(obj, TACTICAL_PURSUE);
        return;
    }
    vec3d nav;
    dynamic_nav_point(obj, &nav, 0);
    // The limit for staying close. With radius 1, a hostile goal of radius 2 and a target it is 1
    // + 4 + 60 + 2 = 67. state_pursue switches to this state below 1 + 3 + 60 + 2 = 66, so a
    // person at the edge does not flip between the two states.
    float close = obj->radius + 4.0f;
    if (hostile_to(obj, n))
        close += 60.0f;
    if (obj->target)
        close += n->radius;
    if (distance_from_work(nav) > close) {
        set_state(obj, TACTICAL_PURSUE);
        return;
    }
    // A goal lower than the person is raised to its height, so on a surface it does not aim into
    // the ground.
    if (on_surface(obj) && nav.z < working_position.z)
        nav.z = working_position.z;
    steer_for(obj, nav);
    vec3d_scale_by(&obj->velocity, 0.5f);
    dynamic* leader = ai_leader(obj);
    if (active_person(leader)) {
        // With an active leader the place to walk to becomes a point 5 to the leader's side,
        // replacing the goal just set.
        vec3d beside = axis_of(leader, 1);
        vec3d_scale_by(&beside, 5.0f);
        vec3d_add_to(&beside, &leader->position);
        steer_for(obj, beside);
    }
    // The order matters: the move step uses the place beside the leader, then the goal is changed
    // to what the leader aims at before steering. That lets the person walk to one point while
    // facing another.
    person_move_step(obj, c.ms);
    steer_for_leader_aim(obj);
    person_steer(obj, static_cast<float>(c.ms) * 0.001f);
    fire(c);
}

void state_collide(const PersonCall& c)
{
    dynamic* obj = c.obj;
    dynamic* n = dynamic_next_nav_object(obj);
    if (!n || n == obj) {
        // Without a goal, a person with waypoints goes back to them and one without a slot starts
        // searching. One that has a slot but no waypoints keeps its state and slows down.
        if (has_waypoints(obj))
            set_state(obj, TACTICAL_WAYFOLLOW);
        else if (obj->slot_index < 0)
            set_state(obj, TACTICAL_TARGET_SEARCH);
        ai_steer_distance(obj) = 0.0f;
        vec3d_scale_by(&obj->velocity, 0.5f);
        return;
    }
    vec3d nav;
    dynamic_nav_point(obj, &nav, 0);
    steer_for(obj, nav);
    // These orders without a region have no point to arrive at, and neither does a person with a
    // nav object set; both just keep walking.
    const bool area = obj->order == ORDER_PATROL || obj->order == ORDER_LAY || obj->order == ORDER_SAR;
    if (!(area && obj->order_region < 0) && !ai_nav_object(obj) &&
        ai_steer_distance(obj) < obj->radius + 10.0f) {
        dynamic_on_reach(obj, obj->target);
        signal_reach(obj, n);
        return;
    }
    walk(c);
}

void state_escort(const PersonCall& c)
{
    dynamic* obj = c.obj;
    dynamic* leader = ai_leader(obj);
    // Must come first, as the leader is the fallback target and the base of the formation.
    if (!leader) {
        set_state(obj, TACTICAL_TARGET_SEARCH);
        return;
    }
    dynamic* guarded = ai_guarded(obj);
    // The guarded object is used as target while it is in the same region, otherwise the leader.
    // The next statement reads obj->target directly, so this call has to leave one set.
    dynamic_set_target(obj, guarded && guarded->region_ptr == obj->region_ptr ? guarded : leader);
    steer_for(obj, formation_point(leader, obj->target->prev_position));
    person_steer(obj, static_cast<float>(c.ms) * 0.001f);
    person_move_step(obj, c.ms);
}

void state_wayfollow(const PersonCall& c)
{
    dynamic* obj = c.obj;
    ai_steer_distance(obj) = 0.0f;
    waypoint_set* w = waypoint_set_of(obj);
    if (!w) {
        // Without waypoints a fast person is braked by half per step. Only one with neither slot
        // nor crew index goes searching; the others stay in this state.
        if (vec3d_length(&obj->velocity) > 3200.0) {
            vec3d_scale_by(&obj->velocity, 0.5f);
            obj->speed = 0.0f;
        }
        if (obj->slot_index < 0 && obj->crew_index < 0)
            set_state(obj, TACTICAL_TARGET_SEARCH);
        return;
    }
    // The index at the start of the step is handed to dynamic_next_waypoint on each pass, while
    // w->executing may move on.
    const int entry = w->executing;
    const int set = waypoint_set_index(w);
    bool goal = false;
    // Several waypoints can be completed in one step when their commands finish at once. The bound
    // ends the loop even if the route keeps leading back into itself.
    for (int pass = 0; pass <= 2 * WAYPOINTS_PER_SET; ++pass) {
        // The goal is the waypoint after the executing one, counted in a byte: 255 wraps to 0, the
        // first waypoint.
        const int i = (w->executing + 1) & 0xFF;
        if (i >= WAYPOINTS_PER_SET)
            break;
        vec3d p;
        waypoint_position(set, &p, obj, i);
        steer_for(obj, p);
        goal = true;
        if (ai_steer_distance(obj) >= arrive_radius(obj))
            break;
        // A waypoint with a waiting time is handled by the landing state, which gets the point
        // here. The break still lets the person walk in this step.
        if (waypoint_wait_time(w) != 0) {
            ai_land_point(obj) = p;
            set_state(obj, TACTICAL_LAND);
            break;
        }
        if (waypoint_run_command(obj, w) == 0)
            break;
        // 0 ends the step without walking, 1 ends the loop and walks to the present goal, and
        // other values go on to the next waypoint.
        const int next = dynamic_next_waypoint(obj, w, entry);
        if (next == 0)
            return;
        if (next == 1)
            break;
    }
    if (goal) {
        walk(c);
    } else {
        vec3d step = obj->velocity;
        // With no waypoint left the person coasts to a stop, losing 5 % of its velocity in a 100
        // ms step.
        vec3d_scale_by(&step, float(c.ms) * 0.0005f);
        vec3d_sub(&obj->velocity, &obj->velocity, &step);
    }
}

void state_pursue(const PersonCall& c)
{
    dynamic* obj = c.obj;
    dynamic* n = dynamic_next_nav_object(obj);
    vec3d nav;
    dynamic_nav_point(obj, &nav, 0);
    dynamic* leader = ai_leader(obj);
    if (n && n == leader) {
        // Not straight at the leader: beside it.
        vec3d to, cross;
        vec3d_sub(&to, &nav, &working_position);
        const vec3d f = axis_of(obj, 0), u = axis_of(obj, 2);
        vec3d_cross(&cross, &to, &f);
        vec3d side = axis_of(leader, 1);
        // The sign of the product shows on which side of the person's heading the leader lies, and
        // that picks the side of the leader to stand on, 2 away from it.
        vec3d_scale_by(&side, vec3d_dot(&u, &cross) >= 0.0f ? -2.0f : 2.0f);
        vec3d_add_to(&nav, &side);
    }
    steer_for(obj, nav);
    dynamic* t = obj->target;
    // Stays 60 short of a hostile target; 0 without a target or with a friendly one.
    const float hostile = hostile_to(obj, t) ? 60.0f : 0.0f;
    const float target_radius = t ? t->radius : 0.0f;
    if (obj->order == ORDER_NAVIGATE) {
        // Navigation counts as arrived well before contact: radius 1 with no target gives 11, and
        // three times that is 33. The script is then stepped on, and the person walks on if that
        // leaves a further goal.
        const float close = obj->radius + 10.0f + hostile + target_radius;
        const float d = ai_steer_distance(obj);
        if (d < arrive_radius(obj) || d < 3.0f * close) {
            signal_reach(obj, n);
            script_step_navigation(obj);
            dynamic* next = dynamic_next_nav_object(obj);
            if (next && next != obj)
                walk(c);
            return;
        }
    }
    if (!t) {
        set_state(obj, has_waypoints(obj) ? TACTICAL_WAYFOLLOW : TACTICAL_TARGET_SEARCH);
        return;
    }
    // Near enough means a change to TACTICAL_BREAK. MANOEUVRE_AVOID_FOLLOW holds the person in
    // pursuit even inside this distance, so that it finishes going round first.
    const float strike = obj->radius + 3.0f + hostile + target_radius;
    if (obj->manoeuvre == MANOEUVRE_AVOID_FOLLOW || ai_steer_distance(obj) >= strike) {
        person_steer(obj, static_cast<float>(c.ms) * 0.001f);
        person_move_step(obj, c.ms);
        fire(c);
        return;
    }
    signal_reach(obj, n);
    set_state(obj, TACTICAL_BREAK);
    obj->jink_timer = 750;
    obj->hold_point = working_position;
}

void state_target_search(const PersonCall& c)
{
    dynamic* obj = c.obj;
    // The choices run in order of priority: own waypoints, a patrol path on a surface, a target, a
    // distant formation place, and finally standing still.
    if (obj->crew_index >= 0 && has_waypoints(obj)) {
        set_state(obj, TACTICAL_WAYFOLLOW);
        return;
    }
    if (!obj->target && on_surface(obj) && obj->patrol_path && obj->patrol_count > 0) {
        bool arrived = false;
        if (!steer_for_patrol_point(obj, &arrived))
            return;
        walk(c);
        return;
    }
    // Puts the goal at the person's own last position with distance 0, so no goal from an earlier
    // step is left behind.
    steer_for(obj, obj->prev_position);
    ai_steer_distance(obj) = 0.0f;
    if (obj->target) {
        set_state(obj, TACTICAL_PURSUE);
        return;
    }
    if (steer_for_far_formation(obj)) {
        walk(c);
        return;
    }
    ai_steer_distance(obj) = 0.0f;
    person_stop(obj);
}

void state_deploying(const PersonCall& c)
{
    dynamic* obj = c.obj;
    dynamic* craft = obj->owner;
    if (craft && (craft->tactical == TACTICAL_LANDING_OPS || craft->tactical == TACTICAL_DEPLOY_TEAM)) {
        // The goal is measured from the present position in each step, so it stays 50 ahead and
        // the person walks clear until its craft leaves the landing and deploying states.
        vec3d ahead = forward_of(obj);
        vec3d_scale_by(&ahead, 50.0f);
        vec3d_add_to(&ahead, &obj->position);
        steer_for(obj, ahead);
        ai_steer_distance(obj) = 50.0f;
        walk(c);
        return;
    }
    person_select_best_weapon(obj);
    const bool marine = obj->crew_index >= FIRST_MARINE && obj->crew_index <= LAST_MARINE;
    // Crew indexes 77 to 116, both included, go on to search for targets by themselves. Others,
    // and those ordered to hold or bail out, halt where they are.
    if (obj->order == ORDER_HOLD || obj->order == ORDER_BAIL_OUT || !marine) {
        dynamic_halt(obj);
        return;
    }
    obj->order = ORDER_SAD;
    obj->order_region = -1;
    dynamic_set_order_param16(obj, -1);
    set_state(obj, TACTICAL_TARGET_SEARCH);
}

// The transporter: the person stands while the effect runs on its model.
void state_beam_up(const PersonCall& c)
{
    dynamic* obj = c.obj;
    ai_steer_distance(obj) = 0.0f;
    person_stop(obj);
    // The state repeats until the effect has run through; the glow is switched off before the
    // transport is completed.
    if (emitter_progress(obj) < 1.0f)
        return;
    if (obj->model)
        obj->model->SetGlow(false);
    beam_up_done(obj);
}

void state_beam_down(const PersonCall& c)
{
    dynamic* obj = c.obj;
    if (emitter_progress(obj) >= 1.0f) {
        person_select_best_weapon(obj);
        beam_down_done(obj);
    }
    // Reached on the finishing step too, so the person does not start off with an old goal.
    ai_steer_distance(obj) = 0.0f;
    person_stop(obj);
}

void state_walk(const PersonCall& c, uint8_t s)
{
    dynamic* obj = c.obj;
    switch (s) {
    case TACTICAL_WALK_AHEAD:
        person_move_step(obj, c.ms);
        return;
    case TACTICAL_WALK_PAUSE:
        person_stop(obj);
        return;
    case TACTICAL_WALK_TURN_LEFT:
        turn_heading(obj, WALK_TURN);
        return;
    case TACTICAL_WALK_TURN_RIGHT:
        turn_heading(obj, -WALK_TURN);
        return;
    default:
        break;
    }
    // The backward states write the velocity directly, and speed must be 0 because on_foot_move
    // adds speed along the forward axis on top of it.
    obj->speed = 0.0f;
    float& walk = ai_walk_speed(obj);
    // Drops by 0.8 per ms, so from 0 it takes 8000 ms to reach the limit of -6400. For a radius of
    // 1 that is a velocity of 6.4 backward.
    walk = std::max(WALK_SPEED_MIN, walk - static_cast<float>(c.ms) * 0.8f);
    const vec3d f = forward_of(obj);
    vec3d_scale(&obj->velocity, &f, obj->radius * walk * 0.001f);
    if (s == TACTICAL_WALK_REV_LEFT)
        turn_heading(obj, WALK_TURN);
    else if (s == TACTICAL_WALK_REV_RIGHT)
        turn_heading(obj, -WALK_TURN);
}

// HALT and the states without a branch of their own: the person stands,
// faces its goal or its leader's aim, and fires at its target.
void state_stand(const PersonCall& c)
{
    dynamic* obj = c.obj;
    // A running action comes before everything else here, and its early return means no fire
    // request is made.
    if (dynamic_person_action(obj) != 0) {
        ai_steer_distance(obj) = 0.0f;
        vec3d_scale_by(&obj->velocity, 0.5f);
        person_stop(obj);
        return;
    }
    if (ai_follow_mode(obj) >= 2) {
        steer_for(obj, obj->hold_point);
        person_steer(obj, static_cast<float>(c.ms) * 0.001f);
        person_stop(obj);
        return;
    }
    ai_steer_distance(obj) = 0.0f;
    vec3d_scale_by(&obj->velocity, 0.5f);
    dynamic* n = dynamic_next_nav_object(obj);
    if (n && n != obj) {
        // Sets the goal directly and leaves the steering distance at 0, so the person turns to
        // face it without walking there.
        steer_point = n->position;
        working_goal_set = 1;
    } else {
        steer_for_leader_aim(obj);
    }
    if (working_goal_set)
        person_steer(obj, static_cast<float>(c.ms) * 0.001f);
    person_stop(obj);
    // Persons that stand fire at their target, even when steered by hand.
    tactical_fire_request = 1;
}

}  // namespace

void person_match_leader_stance(dynamic* obj)
{
    dynamic* leader = ai_leader(obj);
    if (!active_person(obj) || !active_person(leader) || !obj->fp_character || !leader->fp_character)
        return;
    // -1 means the leader has no posture to copy. Comparing first avoids setting a posture that is
    // already in force.
    const int p = leader->fp_character->GetPosture();
    if (p != -1 && p != obj->fp_character->GetPosture())
        person_set_posture(obj, p);
    if (leader->fp_character->SelectedSlot() >= 0)
        person_select_best_weapon(obj);
}

void tactical_order_step(dynamic* obj, int ms)
{
    if (!obj->def)
        return;
    // The cast is valid for the controlled object alone; the comparison before it keeps it from
    // being applied to others.
    PersonCall c{obj, ms, obj == player_object && !(static_cast<craft_slot*>(obj)->autopilot & 2)};
    // 1.
    dynamic* leader = ai_leader(obj);
    // Stored one higher than the index, so that a leader with index -1 gives 0.
    if (active_person(leader))
        ai_leader_crew(obj) = static_cast<int16_t>(leader->crew_index + 1);
    // 2.
    collide_for_travel_order(obj);
    // 3.
    uint8_t s = obj->tactical;
    // s is a working copy. The overrides from here on hold for this step, and obj->tactical keeps
    // its state to return to when their cause is gone.
    if (ai_disabled(obj) || (ai_stop_flag(obj) && obj->order_region < 0))
        s = TACTICAL_HALT;
    if (obj->manoeuvre == MANOEUVRE_NONE && s != TACTICAL_HALT && s != TACTICAL_LAND && !dynamic_is_immobile(obj))
        obj->manoeuvre = MANOEUVRE_FOLLOW;
    // 4.
    const int32_t follow = ai_follow_mode(obj);
    // Later tests override earlier ones, and a nav object wins over all of them: even a disabled
    // person that has one is sent to state_collide.
    if (follow > 1)
        s = TACTICAL_HALT;
    else if (follow == 1)
        s = TACTICAL_BREAK;
    // Comes after the mode was read, so s may still be BREAK or HALT for a person that has lost
    // its leader. The state functions read the mode again, find 0 and take their ordinary path.
    if (!leader)
        ai_set_follow_mode(obj, 0);
    // 5.
    if (dynamic_person_action(obj) != 0)
        s = TACTICAL_HALT;
    if (ai_nav_object(obj))
        s = TACTICAL_COLLIDE;

    switch (s) {
    case TACTICAL_BREAK: state_break(c); break;
    case TACTICAL_COLLIDE: state_collide(c); break;
    case TACTICAL_ESCORT: state_escort(c); break;
    case TACTICAL_WAYFOLLOW: state_wayfollow(c); break;
    case TACTICAL_PURSUE: state_pursue(c); break;
    case TACTICAL_TARGET_SEARCH: state_target_search(c); break;
    case TACTICAL_DEPLOYING: state_deploying(c); break;
    case TACTICAL_BEAM_UP: state_beam_up(c); break;
    case TACTICAL_BEAM_DOWN: state_beam_down(c); break;
    case TACTICAL_WALK_AHEAD: case TACTICAL_WALK_PAUSE: case TACTICAL_WALK_TURN_LEFT:
    case TACTICAL_WALK_TURN_RIGHT: case TACTICAL_WALK_REV_BACK: case TACTICAL_WALK_REV_LEFT:
    case TACTICAL_WALK_REV_RIGHT:
        // Passes s on because one function serves seven states; the other functions are each
        // chosen by the switch alone.
        state_walk(c, s);
        break;
    default: state_stand(c); break;
    }
}
