// Person posture and locomotion: a person's wish to move becomes a posture,
// a motion, an animation, a velocity and a short state text. The player's
// on-foot control picks direction and gait from the keys; the non-player
// persons' tactical step calls person_move_step and person_steer once per
// step. The posture and motion values belong to the person's character.

#include <cmath>
#include <cstdio>

#include "engine/math/matrix4.h"
#include "engine/models/model_instance.h"
#include "host/win/crand.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/dyn_tags.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/people/dyn_fp_fields.h"
#include "vxflight/people/people.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/sound/vxsound.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/region.h"

namespace {

constexpr int32_t VIEW_ON_FOOT = 24;
constexpr int32_t PRONE_TIME_MS = 5000;

struct axes3 {
    vec3d f, l, u;
};

// Columns 0, 1 and 2 of the rotation are the body's ahead, side and up axes. The side axis l is
// positive to the right: motion_velocity adds it for FP_WALK_RIGHT and subtracts it for
// FP_WALK_LEFT.
axes3 axes_of(const dynamic* p)
{
    axes3 a;
    mat3f_column(&p->orientation.rotation, &a.f, 0);
    mat3f_column(&p->orientation.rotation, &a.l, 1);
    mat3f_column(&p->orientation.rotation, &a.u, 2);
    return a;
}

vec3d cross(const vec3d& a, const vec3d& b)
{
    vec3d r;
    vec3d_cross(&r, &a, &b);
    return r;
}

// Just a is normalised here, so b has to arrive at unit length. The callers pass a body axis or
// the normalised side of the muzzle.
int32_t measure(int32_t* side, const vec3d& a, const vec3d& b, const vec3d& ref)
{
    vec3d n;
    vec3d_normalize(&n, &a);
    return vec3d_turn_measure(side, &n, &b, &ref);
}

bool disabled(const dynamic* p) { return ai_disabled(p); }

bool off_surface_in_space(dynamic* p) { return !person_on_surface(p) && person_in_space(p); }

// A person without a region counts as not on a planet.
bool on_planet(const dynamic* p) { return p->region_ptr && region_is_surface(p->region_ptr); }

// Gives 1000 to 1999 ms, so persons do not change gait in step with each other. A random value of
// 2500 gives 1500.
int32_t idle_time() { return 1000 + crt_rand() % 1000; }

// Copies a state text into the caller's 40-character line.
void copy_text(char* to, const char* text)
{
    // The size 40 is fixed here, so a shorter destination would be overrun. A null text leaves the
    // old line standing.
    if (to && text) std::snprintf(to, 40, "%s", text);
}

int store_animation(dynamic* p, int anim)
{
    // A negative index is stored as well, and start_looping later takes it as "None".
    person_animation_index(p) = anim;
    return anim;
}

// The found animation (or "None") looping from frame 0.
void start_looping(dynamic* p, int anim)
{
    FpCharacter* fp = p->fp_character;
    ModelInstance* body = fp ? fp->body_model : nullptr;
    if (!body) return;
    if (anim >= 0) {
        body->SetAnimation(anim, 1);
        fp->animation = anim;
    } else {
        // The character's animation field keeps its old index here, since there is no found
        // animation to record.
        body->SetAnimationByName("None", 1);
    }
    body->SetAnimationFrame(0);
}

int set_motion(dynamic* p, int motion)
{
    FpCharacter* fp = p->fp_character;
    return store_animation(p, fp ? fp->SetMotion(motion) : -1);
}

// Launch vectors of a jump (ahead, side, up) by motion.
vec3d jump_vector(int motion)
{
    // Each jump rises at 6; the motion just sets the horizontal part. Idle and unlisted motions go
    // straight up.
    switch (motion) {
    case FP_WALK: return {4.0, 0.0, 6.0};
    case FP_WALK_LEFT: return {0.0, -2.0, 6.0};
    case FP_WALK_RIGHT: return {0.0, 2.0, 6.0};
    case FP_WALK_BACK: return {-4.0, 0.0, 6.0};
    case FP_RUN: return {6.0, 0.0, 6.0};
    case FP_RUN_BACK: return {-5.0, 0.0, 6.0};
    default: return {0.0, 0.0, 6.0};
    }
}

vec3d in_axes(const dynamic* p, const vec3d& v)
{
    // The vector is built from the body's own axes, so a tilted body also tilts the jump.
    const axes3 a = axes_of(p);
    vec3d r{}, t;
    vec3d_scale(&t, &a.f, static_cast<float>(v.x));
    vec3d_add_to(&r, &t);
    vec3d_scale(&t, &a.l, static_cast<float>(v.y));
    vec3d_add_to(&r, &t);
    vec3d_scale(&t, &a.u, static_cast<float>(v.z));
    vec3d_add_to(&r, &t);
    return r;
}

}  // namespace

bool person_can_go_prone(const dynamic* person)
{
    // Selected slots 18 to 22 rule out lying down; a slot of -1 does not.
    const int s = person_selected_slot(person);
    return s < 18 || s > 22;
}

// Filters the wish through the person's state before the character takes the posture. The result
// is the animation index, which is also stored with the person; a refused wish returns the index
// already stored, and a person without a character gives -1.
int person_set_posture(dynamic* p, int posture)
{
    FpCharacter* fp = p ? p->fp_character : nullptr;
    if (!fp) return -1;
    if (posture == FP_PRONE && !person_can_go_prone(p)) {
        if (disabled(p)) {
            // A disabled person is not made to crouch: the slot is deselected and the posture
            // stays as it is for this call.
            fp->SelectSlot(-1);
            return person_animation_index(p);
        }
        posture = FP_CROUCH;
    }
    const int current = fp->GetPosture();
    const bool surface = person_on_surface(p) != 0;
    // Death is final here: no later request changes the posture.
    if (current == FP_DEAD) return person_animation_index(p);
    // Tested ahead of the overrides below, which would otherwise turn a repeated swim request into
    // FLY in space, or into PRONE for a disabled person on a surface.
    if (posture == FP_SWIM && current == FP_SWIM) return person_animation_index(p);
    // A jump needs ground to push off from, and a person already jumping, floating, swimming,
    // flying or diving cannot start one.
    if (posture == FP_JUMP &&
        (!surface || current == FP_JUMP || current == FP_FLOAT || current == FP_SWIM || current == FP_FLY ||
         current == FP_PRONE_DIVE))
        return person_animation_index(p);
    if (surface) {
        // On a surface a disabled person lies down whatever was asked, a jump included.
        if (disabled(p)) posture = FP_PRONE;
    } else if (person_in_space(p)) {
        // Off a surface in space each remaining request becomes FLY, so asking for STAND there
        // gives FLY.
        posture = FP_FLY;
    } else if (posture == FP_CROUCH || posture == FP_PRONE) {
        // In air or water outside space there is nothing to crouch or lie on, so the request is
        // dropped.
        return person_animation_index(p);
    }
    // Leaving here when nothing changes keeps the jump sound, the prone timer and the walk speed
    // from being restarted by a repeated request.
    if (posture == current) return person_animation_index(p);
    // With the walk speed at 0, person_move_step sees a difference from the speed it wants and can
    // choose an animation that fits the new posture.
    if (surface) person_walk_speed(p) = 0.0f;
    if (posture == FP_JUMP && surface) {
        // The motion has to be read before SetPosture, because it decides the launch direction. A
        // stored direction of MOVE_RUN_BACK takes precedence and gives 5 backward and 6 up.
        int motion = fp->GetMotion();
        if (person_move_direction(p) == MOVE_RUN_BACK) motion = FP_RUN_BACK;
        p->velocity = in_axes(p, jump_vector(motion));
        // Clearing the flag marks the person as airborne, so a second jump request is refused by
        // the test above.
        person_on_surface(p) = 0;
        if (dynamic_is_on_seabed(p)) {
            p->manoeuvre = MANOEUVRE_FLOATING;
            person_select_weapon(p, -1, -1);
        }
    }
    if (posture == FP_JUMP || posture == FP_PRONE_DIVE) sound_play("PLAYER_JUMP.WAV", nullptr, nullptr, 0.0f, 1.0f, 0.0f);
    if (posture == FP_PRONE) person_prone_timer(p) = PRONE_TIME_MS;
    int anim = fp->SetPosture(posture);
    if (anim >= 0 && (posture == FP_JUMP || posture == FP_PRONE_DIVE) && fp->body_model)
        fp->body_model->SetAnimationFrame(0);
    // If FLY or FLOAT has no animation, the STAND request supplies the index.
    if (anim < 0 && (posture == FP_FLY || posture == FP_FLOAT)) anim = fp->SetPosture(FP_STAND);
    return store_animation(p, anim);
}

int person_motion_stop(dynamic* p, char* text)
{
    // Indexed by posture. The null entry makes copy_text leave the caller's line unchanged.
    static const char* const kTexts[] = {"STAND", "CROUCH", "PRONE", "JUMP", "WADE", "SWIM", nullptr, "FLY", "PRONEDIVE"};
    // Clearing the direction lets person_move_step begin a step to any side next time, since it
    // accepts MOVE_NONE or an unchanged direction.
    person_move_direction(p) = MOVE_NONE;
    FpCharacter* fp = p->fp_character;
    if (off_surface_in_space(p)) {
        if (fp) fp->SetPosture(FP_FLY);
        copy_text(text, "FLY");
    } else {
        const int posture = person_posture(p);
        if (posture >= 0 && posture <= FP_PRONE_DIVE) copy_text(text, kTexts[posture]);
    }
    return set_motion(p, FP_IDLE);
}

// Turns the stored direction into a motion that suits the posture, so the direction must be set
// before the call. The animation index is returned but not started; person_move_step passes it to
// start_looping.
int person_motion_walk(dynamic* p, char* text)
{
    const int posture = person_posture(p);
    if (off_surface_in_space(p) || posture == FP_FLOAT || posture == FP_SWIM) return person_motion_stop(p, text);
    const int dir = person_move_direction(p);
    switch (posture) {
    case FP_STAND: {
        static const int kMotions[] = {FP_WALK, FP_WALK_LEFT, FP_WALK_BACK, FP_WALK_RIGHT};
        // Directions past MOVE_RIGHT, such as MOVE_NONE, would read beyond the four-entry table,
        // so the stored animation is kept instead.
        if (dir > MOVE_RIGHT) {
            copy_text(text, "STAND ");
            return person_animation_index(p);
        }
        copy_text(text, "WALK");
        return set_motion(p, kMotions[dir]);
    }
    case FP_CROUCH:
        copy_text(text, "CROUCH");
        return set_motion(p, dir == MOVE_LEFT    ? FP_WALK_LEFT
                             : dir == MOVE_BACK  ? FP_WALK_BACK
                             : dir == MOVE_RIGHT ? FP_WALK_RIGHT
                                                 : FP_WALK);
    case FP_PRONE:
        // Crawling to the left plays the backward crawl.
        copy_text(text, "CRAWL");
        return set_motion(p, dir == MOVE_LEFT ? FP_WALK_BACK : FP_WALK);
    // A jump, flight or dive keeps its running animation; just the text is updated.
    case FP_JUMP: copy_text(text, "JUMP"); break;
    case FP_FLY: copy_text(text, "FLY"); break;
    case FP_PRONE_DIVE: copy_text(text, "PRONEDIVE"); break;
    default: break;
    }
    return person_animation_index(p);
}

int person_motion_run(dynamic* p, char* text)
{
    const int posture = person_posture(p);
    if (off_surface_in_space(p) || posture == FP_FLOAT || posture == FP_SWIM) return person_motion_stop(p, text);
    copy_text(text, "RUN ");
    // Running has no sideways motion: a side direction runs ahead.
    const int dir = person_move_direction(p);
    return set_motion(p, dir == MOVE_BACK || dir == MOVE_RUN_BACK ? FP_RUN_BACK : FP_RUN);
}

float person_eye_height(dynamic* p)
{
    const int motion = person_motion(p);
    // The motion is tested before the posture, so a running person has the full 1.2 even when
    // crouched.
    if (motion == FP_RUN || motion == FP_RUN_BACK) return 1.2f;
    switch (person_posture(p)) {
    case FP_CROUCH: return 0.6f;
    case FP_PRONE:
    case FP_SWIM: return 0.3f;
    case FP_PRONE_DIVE: {
        const ModelInstance* body = p->fp_character ? p->fp_character->body_model : nullptr;
        const int frames = body ? body->GetAnimationTime(true) : 0;
        // The eye sinks evenly with the dive animation: a time of 25 gives 1.2 - 0.9 = 0.3, the
        // same height as lying prone.
        return 1.2f - 0.036f * static_cast<float>(frames);
    }
    default: return 1.2f;
    }
}

void person_stop(dynamic* p)
{
    const int motion = p->fp_character ? p->fp_character->motion : -1;
    const bool moving = motion != FP_IDLE && motion != FP_MOTION_DEAD;   // moving, or unset
    if (person_walk_speed(p) != 0.0f || moving) {
        FpPersonBlock* block = person_block(p);
        start_looping(p, person_motion_stop(p, block ? block->state_text : nullptr));
        // The new idle time holds off the next start in person_move_step for one to two seconds.
        person_idle_timer(p) = idle_time();
    }
    person_ground_speed(p) = 0.0f;
    person_walk_speed(p) = 0.0f;
    p->velocity.x = p->velocity.y = 0.0;
    // On a planet a person off the ground keeps falling.
    if (!(on_planet(p) && !person_on_surface(p))) p->velocity.z = 0.0;
}

namespace {

enum Gait { GAIT_STOP = 0, GAIT_STEP = 1, GAIT_WALK = 2, GAIT_RUN = 3, GAIT_FLY = 4 };

// The goal's direction in the person's own axes: 0 ahead, 2 behind, 3 or
// 1 to the side (by the side axis).
int step_direction(const axes3& a, const vec3d& to_goal)
{
    // Just the sizes of the two parts are compared, so the vector need not be normalised, and a
    // tie counts as ahead or behind. With ahead -1 and side 0.5 the answer is MOVE_BACK.
    const double ahead = vec3d_dot(&to_goal, &a.f);
    const double side = vec3d_dot(&to_goal, &a.l);
    if (std::fabs(ahead) >= std::fabs(side)) return ahead >= 0.0 ? MOVE_AHEAD : MOVE_BACK;
    return side > 0.0 ? MOVE_RIGHT : MOVE_LEFT;
}

bool active_object(const dynamic* o)
{
    return o && (o->flags & OBJFLAG_DYNAMIC) && o->presence == PRESENCE_IN_WORLD;
}

// The velocity of the motion at the walk speed.
vec3d motion_velocity(const dynamic* p, int motion, float speed)
{
    // Motions not listed, idle among them, give zero velocity.
    const axes3 a = axes_of(p);
    vec3d v{};
    switch (motion) {
    case FP_WALK:
    case FP_RUN: vec3d_scale(&v, &a.f, speed); break;
    case FP_WALK_BACK:
    case FP_RUN_BACK: vec3d_scale(&v, &a.f, -speed); break;
    case FP_WALK_RIGHT: vec3d_scale(&v, &a.l, speed); break;
    case FP_WALK_LEFT: vec3d_scale(&v, &a.l, -speed); break;
    default: break;
    }
    return v;
}

}  // namespace

// Chooses a gait and speed from the goal, the leader or dock and the distance, then changes the
// animation if the speed differs, and finally derives the velocity from the motion. It relies on
// steer_point and the person's goal distance being set beforehand; just the platform case works
// out the distance itself.
void person_move_step(dynamic* p, int ms)
{
    FpCharacter* fp = p->fp_character;
    const bool may_move = person_in_space(p) || person_transport_timer(p) != 0 || person_on_surface(p) ||
                          dynamic_is_sinking(p) || dynamic_is_floating(p);
    if (!may_move || (fp && (fp->DeathAnimationStarted() || fp->AnimationHeld()))) {
        person_stop(p);
        return;
    }
    const int posture = person_posture(p);
    // A jump or dive keeps its launch velocity, so the person is merely turned towards the goal.
    if (posture == FP_JUMP || posture == FP_PRONE_DIVE) {
        person_steer(p, static_cast<float>(ms) * 0.001f);
        return;
    }
    // Cleared first and set again at the end if the person moves, so followers of a standing
    // person read 0.
    person_ground_speed(p) = 0.0f;
    const bool floating = dynamic_is_floating(p);
    const axes3 a = axes_of(p);
    vec3d goal = steer_point;
    float near = 2.0f, band_low = 2.5f, band_high = 9.0f;
    int gait = GAIT_WALK;
    // Speed 0 asks for no movement. With a goal 10 away and nobody to follow, no case below raises
    // it, so an idle person stays and a moving one is stopped.
    float speed = 0.0f;
    dynamic* followed = person_leader(p);
    bool at_platform = false;

    dynamic* dock = person_dock_target(p);
    if (person_transport_timer(p) != 0 || dock) {
        speed = 4.0f;
        // A dock replaces the leader, and an inactive dock leaves nobody to follow.
        followed = active_object(dock) ? dock : nullptr;
        if (followed && dynamic_is_supply_platform(dock) && person_dock_port(p) >= 0) {
            vec3d offset;
            // The offset is given in the platform's own axes, so it is rotated with the platform
            // before its position is added. The distance then has to be measured anew, and the
            // tighter limits bring the person closer to the port.
            mat3f_transform(&offset, &ai_steer_offset(p), &dock->orientation.rotation);
            vec3d_add(&goal, &dock->position, &offset);
            vec3d d;
            vec3d_sub(&d, &goal, &p->position);
            person_goal_distance(p) = vec3d_length(&d);
            near = 0.5f;
            band_low = 1.0f;
            band_high = 2.5f;
            at_platform = true;
        }
    }
    if (p->manoeuvre == MANOEUVRE_AVOID_FOLLOW) {
        speed = 1.28f;
        followed = nullptr;
    }
    if (followed && dynamic_is_person(followed)) {
        const float lead = person_ground_speed(followed);
        if (lead >= (floating ? 3.0f : 9.0f)) gait = GAIT_RUN;
        // One percent faster than the leader, so the gap closes slowly: a lead of 4 gives 4.04.
        if (lead != 0.0f) speed = lead * 1.01f;
    }
    vec3d to_goal;
    vec3d_sub(&to_goal, &goal, &p->position);
    const float distance = person_goal_distance(p);
    if (distance >= 12.0f) {
        const double ahead = vec3d_dot(&to_goal, &a.f);
        const double side = std::fabs(vec3d_dot(&to_goal, &a.l));
        // While following an avoidance path the person does not run at a goal more than about 18
        // degrees off the ahead axis. With 9 ahead and 4 to the side, 12 exceeds 9 and the run is
        // withheld.
        if (!(p->manoeuvre == MANOEUVRE_AVOID_FOLLOW && side * 3.0 > ahead)) {
            gait = GAIT_RUN;
            speed = floating ? 3.0f : 9.0f;
        }
    }
    int direction = MOVE_AHEAD;
    // Short steps and halts apply just when there is nobody to keep up with, or the one followed
    // is practically still.
    if (!followed || person_ground_speed(followed) < 0.1f) {
        if (distance >= band_low && distance <= band_high) {
            direction = step_direction(a, to_goal);
            const int current = person_move_direction(p);
            // A step in a new direction needs a halt first; the halt clears the direction, and a
            // later call can then take the new one.
            if (current == MOVE_NONE || current == direction) {
                gait = GAIT_STEP;
                speed = 1.0f;
            } else {
                gait = GAIT_STOP;
            }
        } else if (distance < near) {
            if (at_platform && person_walk_speed(p) != 0.0f) person_gesture(p, 16, false);
            gait = GAIT_STOP;
        }
    }
    if (person_in_space(p) && !floating && distance > 250.0f + p->radius) {
        gait = GAIT_FLY;
        speed = 128.0f;
    }

    const int motion = fp ? fp->motion : -1;
    // A person without a character has motion -1 and counts as idle.
    const bool idle = motion <= FP_IDLE;
    float& walk = person_walk_speed(p);
    if (idle && walk == speed) {
        // The stored speed matches but the body is idle, so it is zeroed to make the comparison
        // below start the movement.
        walk = 0.0f;
    } else if (!idle && speed == 0.0f) {
        // The reverse case: the body still moves though no speed is wanted. The value 1 merely
        // forces the difference, and the stop below sets it to 0.
        walk = 1.0f;
        gait = GAIT_STOP;
    }
    if (walk != speed) {
        FpPersonBlock* block = person_block(p);
        char* text = block ? block->state_text : nullptr;
        if (gait == GAIT_STOP) {
            person_motion_stop(p, text);
            walk = 0.0f;
        } else if (person_idle_timer(p) == 0) {
            // The direction must be stored before the motion functions run, because they read it.
            // Outside a single step the person walks or runs ahead and leaves the turning to
            // person_steer.
            person_move_direction(p) = static_cast<uint8_t>(gait == GAIT_STEP ? direction : MOVE_AHEAD);
            const int anim = gait >= GAIT_RUN ? person_motion_run(p, text) : person_motion_walk(p, text);
            person_idle_timer(p) = idle_time();
            walk = speed;
            start_looping(p, anim);
        }
    }
    // The motion is read again because the block above may have changed it. The whole velocity is
    // replaced, vertical part included.
    p->velocity = motion_velocity(p, person_motion(p), walk);
    // The speed asked for this frame, which followers match.
    if (vec3d_length(&p->velocity) > 0.0f) person_ground_speed(p) = walk;
}

// Turns the body and weapon towards the goal without moving the person. It works in order: an
// avoidance turn, the goal point, pitch when off a surface, then one yaw step.
void person_steer(dynamic* p, float seconds)
{
    if (p->presence != PRESENCE_IN_WORLD || dynamic_is_beached(p)) return;
    // In the on-foot view the player's own control turns the body.
    if (p == player_object && view_state == VIEW_ON_FOOT) return;
    axes3 a = axes_of(p);
    if (p->manoeuvre == MANOEUVRE_AVOID_COLLISION_TURN) {
        int32_t side = 0;
        // The up axis crossed with a direction gives the side axis the body would have when facing
        // it, so comparing that with the real side axis measures the yaw still missing.
        const int32_t m = measure(&side, cross(a.u, ai_avoid_direction(p)), a.l, a.u);
        if (m <= 20) {
            p->manoeuvre = MANOEUVRE_AVOID_COLLISION;
            return;
        }
        dynamic_yaw_step(p, m, side, seconds, 75.0f, 2);
        return;
    }
    vec3d goal = steer_point;
    if (p->manoeuvre == MANOEUVRE_AVOID_COLLISION || p->manoeuvre == MANOEUVRE_AVOID_FOLLOW) {
        if (!p->avoid_path) {
            // Without a path there are no points to follow, so the person returns to the ordinary
            // goal.
            p->manoeuvre = MANOEUVRE_FOLLOW;
        } else if (p->manoeuvre == MANOEUVRE_AVOID_FOLLOW) {
            goal = path_point_position(p->avoid_path, p->avoid_index);
            vec3d d;
            vec3d_sub(&d, &goal, &p->position);
            if (!vec3d_beyond(&d, 0.5f)) {
                // Within 0.5 of a point the next one is taken, at most one per call. With three
                // points, moving on from index 2 gives 3, which clears the path; this step still
                // steers at the last point.
                ++p->avoid_index;
                if (p->avoid_index >= p->avoid_count) {
                    dynamic_clear_avoid_path(p);
                    p->manoeuvre = MANOEUVRE_FOLLOW;
                } else {
                    goal = path_point_position(p->avoid_path, p->avoid_index);
                }
            }
        }
    }
    vec3d to_goal, dir;
    vec3d_sub(&to_goal, &goal, &p->position);
    // A person exactly on the goal has no direction to turn to, and a zero vector cannot be
    // normalised.
    if (vec3d_length(&to_goal) == 0.0f) return;
    vec3d_normalize(&dir, &to_goal);
    const bool surface = person_on_surface(p) != 0;
    if (!surface) {
        int32_t side = 0;
        const int32_t m = measure(&side, cross(dir, a.l), a.u, a.l);
        dynamic_pitch_step(p, m, side, seconds, 75.0f, 2);
        // The pitch step may have turned the body, so the axes are read again before the yaw is
        // measured.
        a = axes_of(p);
    }
    int32_t side = 0, m = 0;
    if (vec3d_dot(&dir, &a.f) < 0.0f) {
        // A goal behind gets a fixed large measure, and the side picks the shorter way round: 1
        // when it lies to the left, otherwise -1.
        m = 2048;
        side = vec3d_dot(&dir, &a.l) < 0.0f ? 1 : -1;
    } else {
        vec3d muzzle, muzzle_end;
        if (person_muzzle_line(p, &muzzle, &muzzle_end)) {
            vec3d line, w, g, from;
            vec3d_sub(&line, &muzzle_end, &muzzle);
            vec3d_normalize(&w, &line);
            vec3d_sub(&from, &goal, &muzzle);
            vec3d_normalize(&g, &from);
            if (surface) {
                const float c = vec3d_dot(&w, &g);
                // The correction shrinks as the muzzle line nears the goal: a cosine of 0.99 gives
                // 0.5. More than 60 degrees off, the weapon's pitch is left alone while the body
                // turns.
                const float change = c >= 0.5f ? (1.0f - c) * 50.0f : 0.0f;
                FpPersonBlock* block = person_block(p);
                if (block) {
                    float pitch = block->weapon_pitch + (g.z > w.z ? change : -change);
                    // The pitch builds up from call to call, so it is held between -1 and 2.
                    block->weapon_pitch = std::fmin(2.0f, std::fmax(-1.0f, pitch));
                    ModelInstance* hand = p->fp_character->body_model
                                              ? p->fp_character->body_model->FindNode("~rweapon")
                                              : nullptr;
                    if (ModelInstance* node = hand ? hand->GetChild(0) : nullptr)
                        node->SetRotation(Vector4(block->weapon_pitch, 0.0f, 0.0f));
                }
            } else {
                // Off a surface the whole body pitches to bring the muzzle on target, instead of
                // the weapon alone.
                int32_t pitch_side = 0;
                const int32_t pm = measure(&pitch_side, cross(g, a.l), a.u, a.l);
                dynamic_pitch_step(p, pm, pitch_side, seconds, 75.0f, 2);
            }
            vec3d across;
            // Measuring from the muzzle's side rather than the body's lines up the weapon even
            // when it does not point straight ahead.
            const vec3d muzzle_side = cross(a.u, w);
            vec3d_normalize(&across, &muzzle_side);
            m = measure(&side, cross(a.u, g), across, a.u);
        } else {
            m = measure(&side, cross(a.u, dir), a.l, a.u);
        }
    }
    dynamic_yaw_step(p, m, side, seconds, 75.0f, 2);
}
