#pragma once
// The per-object update: one frame of one live object, from its timers and
// end conditions through its flight, repair, movement, AI and tactical
// steps to the committed position, its tow and the terrain look-ahead.

#include <cstdint>

struct dynamic;
struct craft_slot;
struct object_def;

// True for the person kinds (5, 7-9, 34-37).
bool object_def_kind_is_person(const object_def* def);

// The goal-set flag of the steering goal (working_vector_a).
extern uint8_t working_goal_set;

// The pilot report of the update (pilot_say; tests may record it) and a
// step run right after the tactical step (null; tests raise fire requests
// through it).
extern int (*dyn_update_pilot_say)(int slot, const char* text);
extern void (*dyn_update_tactical_hook)(dynamic* obj);

// Advances one object by ms (also called by a tower for what it tows).
void dynamic_update(dynamic* obj, int ms);
// Working percentage of the object's weapons, 0..100.
int dynamic_weapons_percent(const dynamic* obj);
// The main loop's countdown for the player's object: a running hold timer
// (not a permanent wreck) decreases and stays at 1 once it runs out.
void dynamic_vanish_countdown(dynamic* obj, int ms);

// Work-point bins of a craft slot: adds points (scaled by 256 / weight and
// spread over the bin's period) to the bin's demand; the bin's grant.
void craft_add_work(craft_slot* slot, int bin, int points);
int32_t craft_work_bin(const craft_slot* slot, int bin);

// The object's stranded countdown (ms): an order-0 NPC without a script id
// is killed as "Stranded" 900,000 ms after it ran out of orders.
int32_t& dynamic_stranded_timer(dynamic* obj);
constexpr int32_t STRANDED_MS = 900000;
// Beyond this distance from the centre on any axis an NPC is killed.
constexpr double RANGE_LIMIT = 53687091200.0;

struct tio_record;
using surface_object_record = tio_record;
struct vec3d;

// Effects of the update (dyn_update_effects.cpp). Gas: craft of kinds 21-24
// in a gaseous atmosphere take 5 points at most once per 1,000 ms of real
// time; a cloaked object elsewhere loses its gas effect.
void dynamic_gas_atmosphere(dynamic* obj);
// A leak blast on a badly damaged craft near the player, at most every 3 s.
void dynamic_spawn_blast_effect(dynamic* obj);
// Out of the world, or the measure of its death mask exhausted.
bool dynamic_is_wrecked(const dynamic* obj);
// Lays the object's flight-path trail when it is seen.
void dynamic_emit_trail(dynamic* obj);
// The real-time clock the gas and blast gates read (clock_ms; tests may
// drive it) and the counts of gas hits and blast requests.
extern int (*dyn_update_clock)();
extern int dynamic_gas_hits;
extern int dynamic_blast_effects;

// Towing (dyn_update_tow.cpp). A towed object is kept at its tower's tow
// point and turned toward its axes.
void dynamic_align_attached(dynamic* obj);
// The tow of the object: the lock made or released, the towed object
// updated and what the tow is for.
void dynamic_tow_step(dynamic* obj, int ms);
// How long the object has towed what it holds (ms).
int32_t& dynamic_tow_time(dynamic* obj);
// The terrain collision option (a towed object sunk below the ground lets
// go only while it is on).
extern uint8_t terrain_collision_option;

// Persons (dyn_update_person.cpp): the first-person jetpack reserve and
// the per-frame person steps.
void dynamic_jetpack_step(dynamic* person, int ms, bool boost);
void dynamic_person_steps(dynamic* person, int ms);
int32_t& dynamic_jetpack_reserve(dynamic* person);
int32_t& dynamic_jetpack_on(dynamic* person);
int32_t* dynamic_person_countdowns(dynamic* person);
int32_t& dynamic_hit_reaction_timer(dynamic* person);
int32_t& dynamic_hit_gesture_timer(dynamic* person);
int32_t& dynamic_lie_down_timer(dynamic* person);
int32_t& dynamic_item_action(dynamic* person);
int32_t& dynamic_last_animation_time(dynamic* person);
int32_t& dynamic_person_action(dynamic* person);
int32_t& dynamic_person_action_timer(dynamic* person);
// The posture (0), motion (1) and hand weapon (2) saved while an action runs.
int32_t dynamic_person_saved(const dynamic* person, int i);
void dynamic_set_person_saved(dynamic* person, int i, int32_t value);
uint8_t& dynamic_hand_weapon_attached(dynamic* person);
int32_t& dynamic_person_weapon_countdown(dynamic* obj);

// The controlled craft's steering override and the goal point (the planet
// entry point) it steers for while the override or a planet sequence
// (planet_entry_state) is under way.
uint8_t& craft_slot_steer_override(craft_slot* slot);
vec3d craft_slot_goal_point(const craft_slot* slot);
void craft_slot_set_goal_point(craft_slot* slot, const vec3d& p);
