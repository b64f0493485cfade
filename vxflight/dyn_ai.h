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
extern vec3d tactical_steer_point;

// Movement steps. For now: nothing (the object stays where it is).
void surface_move(dynamic* obj);
void on_foot_move(dynamic* obj);
// AI and tactical steps. For now: nothing.
void craft_ai(dynamic* obj);
void craft_tactical_step(dynamic* obj, int ms);
void tactical_order_step(dynamic* obj, int ms);
void dynamic_scan_contacts(dynamic* obj);
void body_keep_out(dynamic* obj);
void manoeuvre_steer(dynamic* obj, float seconds);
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
