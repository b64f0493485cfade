#pragma once
// Craft AI services: repair, re-arming and the bay slots after a resupply.
//
// Until the craft AI is built these do the least their callers need, noted
// at each.

struct dynamic;

// Full repair. For now: re-enabled (dynamic_set_disabled), shields and hull
// at their maxima; the subsystem bytes, damage flags, condition and surface
// record are left as they are.
void dynamic_repair_full(dynamic* obj);
// Clears the missile tubes and rebuilds the weapon stock from the class.
// For now: nothing (tubes and stock are not built).
void dynamic_reset_weapon_mounts(dynamic* obj);
// Frees every bay slot waiting in state 4. For now: nothing (bay slots are
// not built).
void dynamic_reset_bay_slots(dynamic* obj);

#include <cstdint>

#include "vxflight/vecmath.h"

// Raised by the tactical steps when the object should fire this frame; the
// region update clears it before each object's update and reads it after.
extern uint8_t tactical_fire_request;
extern vec3d tactical_target_point;
// The point the object being updated steers for this frame: the update's
// steering goal (working_vector_a), set by the tactical steps (with the
// update's goal-set flag) and replaced by an avoidance path.
extern vec3d& tactical_steer_point;
extern vec3d& steer_point;
// Unit vector from the working position to the steer point, set by
// manoeuvre_steer before each mode step; zero at start-up.
extern vec3d steer_direction;
// World up (0, 0, 1).
extern const vec3d world_up;

// Movement step of every object that is not a person (ms: the frame
// time): hands objects in hyperspace, at sea and on planets to their own
// movements, settles objects that never move, turns the thrust and the
// velocity into a change of the working position, keeps objects standing on
// a deck in space and turns a flying object's velocity toward its nose.
void surface_move(dynamic* obj, int ms);
// Lifts a landed flying craft off a planet's ground.
void dynamic_take_off(dynamic* obj);
// Movement of an object in a hyperspace transit, at sea and on a planet's
// ground. For now: the transit holds the object where it is, the sea
// movement moves it by its velocity and impulse (impulse cleared, moved bit
// clear) and the ground contact leaves the step's move as it is.
void anomaly_transit_move(dynamic* obj, int ms);
void sea_state_move(dynamic* obj, int ms);
void ground_contact_move(dynamic* obj, int ms);
// Movement step of persons. For now: nothing (the object stays where it is).
void on_foot_move(dynamic* obj);
// AI and tactical steps. For now: nothing.
void craft_ai(dynamic* obj);
void craft_tactical_step(dynamic* obj, int ms);
void tactical_order_step(dynamic* obj, int ms);
void dynamic_scan_contacts(dynamic* obj);
void body_keep_out(dynamic* obj);
// Turns the object (in the world, not naval, not in a sea state, not the
// controlled craft during the planet-entry sequence) toward the steer point
// by its manoeuvre mode; a FIXED ORBIT object moves round its centre.
void manoeuvre_steer(dynamic* obj, float seconds);
// The per-mode step of manoeuvre_steer, once steer_direction is set.
void manoeuvre_work(dynamic* obj, float seconds);

// The one smoothed, rate-limited turn step: m (0..2048) signed by side,
// times seconds over the divisor, in degrees, clamped to the cap (0: none)
// and to the rate scaled by the engine and tow percents (a fifth of it
// with both at 0); the stored step moves a quarter of the way to it in
// 32-bit angle units and is returned.
float dynamic_scaled_speed(dynamic* obj, int32_t m, int32_t side, float* store, float rate, float seconds,
                           float cap, int32_t divisor);
// A turn step about one axis (yaw: up, pitch: left, roll: forward) with the
// object's rate for that axis and its stored step.
void dynamic_yaw_step(dynamic* obj, int32_t m, int32_t side, float seconds, float cap, int32_t divisor);
void dynamic_pitch_step(dynamic* obj, int32_t m, int32_t side, float seconds, float cap, int32_t divisor);
void dynamic_roll_step(dynamic* obj, int32_t m, int32_t side, float seconds, float cap, int32_t divisor);
// One frame of the jink pattern (1..10) of a fighter.
void dynamic_jink(dynamic* obj, float seconds);
// Levels, brakes and pushes forward an object not moving forward.
void dynamic_recover_forward(dynamic* obj, int ms);
// Rolls a person or swimmer back toward wings-level.
void dynamic_smooth_yaw(dynamic* obj, int ms);
// Pitches and rolls the player's craft toward level; halves the velocity
// of objects without a craft slot and of craft slots not airborne.
void flight_auto_level(dynamic* obj, int ms);
// Ground-clearance look-ahead of one slice. For now: the slices are kept in
// terrain_lookahead_slices (the last 8) and counted in terrain_lookahead_calls.
void terrain_lookahead(dynamic* obj, int slice_ms);
extern int terrain_lookahead_calls;
extern int terrain_lookahead_slices[8];

// True when the holder's tractor target is a full object held by it.
bool dynamic_holds_tractor_lock(const dynamic* holder);
// True when the object cannot manoeuvre: disabled, or sinking, floating
// (unless its definition floats mobile), on the seabed or beached.
bool dynamic_is_immobile(const dynamic* obj);
bool dynamic_is_other_craft(const dynamic* obj);
bool dynamic_is_fp_player(const dynamic* obj);

// True when the object's definition kind is 26 (station).
bool dynamic_is_station(const dynamic* obj);
// Stores the object's mission-script id (709) and fixed id (711).
void dynamic_set_script_ids(dynamic* obj, int script_id, int fixed_id);
// Puts the object onto the planet (its surface region); non-zero when it
// was. For now: nothing is moved (0), as the planet object is not in the
// object's region.
int dynamic_planet_entry(dynamic* obj, dynamic* planet, double distance, void* waypoints);

// Whether the target is within reach of the object's weapons at that
// distance. For now: within 250,000.
bool dynamic_in_engage_range(dynamic* obj, dynamic* target, float distance);

// A walking person reacts to a bump: a backing-off walk state (22-24)
// pauses (19); the other walk states back off in one of three ways at
// random; any other state: nothing. For now the walk and step timers are
// not kept.
void dynamic_walk_bump(dynamic* person);
// An object in tactical state BREAK picks a new holding point. For now:
// nothing.
void dynamic_pick_holding_point(dynamic* obj);
