#pragma once
// Where the person code keeps its working values: each in one place, on the
// record's person ranges (988-1093) or its general fields, and the few the
// record has no room for in a block the person's character owns. The
// countdowns among them (idle, fire, grenade fuse) are counted down by the
// person steps of the object update.

#include <cstdint>

#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/world/dynamic.h"
#include "engine/math/vecmath.h"

// The values the record has no room for live with the person's character
// (FpPersonBlock); null for a person without one.
inline FpPersonBlock* person_block(dynamic* p) { return p && p->fp_character ? &p->fp_character->person : nullptr; }

// Movement directions (move_direction).
enum : uint8_t {
    MOVE_AHEAD = 0, MOVE_LEFT = 1, MOVE_BACK = 2, MOVE_RIGHT = 3, MOVE_RUN_AHEAD = 4, MOVE_RUN_BACK = 6,
    MOVE_NONE = 255
};

// Standing on ground, a deck or the seabed: the landed flag (886).
inline uint8_t& person_on_surface(dynamic* p) { return ai_landed(p); }
// In a region without gravity (996; the restart sets it for open space).
inline uint8_t& person_in_space(dynamic* p) { return p->person_state[8]; }
// The movement direction (993, MOVE_*; 255 after set-up).
inline uint8_t& person_move_direction(dynamic* p) { return p->person_state[5]; }
// The player's run toggle (997), the DIE device switched on (988) and the
// exertion accumulator (1000).
inline uint8_t& person_run_toggle(dynamic* p) { return p->person_state[9]; }
inline uint8_t& person_die_device(dynamic* p) { return p->person_state[0]; }
inline int32_t& person_exertion(dynamic* p) { return p->person_counters[0]; }
// Set for a frame in which the person fired: followers count their line as
// clear (994).
inline uint8_t& person_just_fired(dynamic* p) { return p->person_state[6]; }
// The animation index of the last posture or motion change (1052).
inline int32_t& person_animation_index(dynamic* p) { return p->person_counters[13]; }
// Speed of the current gait in units per second (the walk speed the craft
// AI's walking states use too, 335).
inline float& person_walk_speed(dynamic* p) { return ai_walk_speed(p); }
// Requested ground speed of this frame, read by the followers; the persons'
// movement step carries the person at it along its first axis (the speed,
// 227).
inline float& person_ground_speed(dynamic* p) { return p->speed; }
// Distance to the movement goal: the steer distance the tactical step sets
// when it steers for a point (503).
inline float& person_goal_distance(dynamic* p) { return ai_steer_distance(p); }
// The object followed (371) and the object whose docking position the
// person walks to (475).
inline dynamic*& person_leader(dynamic* p) { return ai_leader(p); }
inline dynamic*& person_dock_target(dynamic* p) { return p->tow_destination; }
// The docking position taken (-1 none, 771); time left of a transport
// order (the transporter wait, 1085).
inline int32_t& person_dock_port(dynamic* p) { return p->dock_position; }
inline int32_t& person_transport_timer(dynamic* p) { return p->person_work[6]; }
// The armed grenade slot (24-28, -1 none; the throw slot, 1008) and its
// fuse (the throw charge countdown, 1012).
inline int32_t& person_grenade_slot(dynamic* p) { return p->person_counters[2]; }
inline int32_t& person_grenade_fuse(dynamic* p) { return p->person_counters[3]; }
// No gait change while non-zero (ms, 1016).
inline int32_t& person_idle_timer(dynamic* p) { return p->person_counters[4]; }
// Time before a non-player person may fire again (the person weapon
// countdown, 1048).
inline int32_t& person_fire_timer(dynamic* p) { return p->person_counters[12]; }
// 5000 on going prone (the lie-down timer, 1073).
inline int32_t& person_prone_timer(dynamic* p) { return p->person_work[3]; }
// The slot last asked for (1102) and the byte beside it (1101).
inline int32_t& person_requested_slot(dynamic* p) { return p->selected_item; }
inline uint8_t& person_requested_flag(dynamic* p) { return p->external_view; }
// Cloak flags: 4 can cloak, 2 the next shot ends the cloak, 1 placed cloaked
// (946; also the weapon-hold flags of fire control).
inline uint8_t& person_cloak_flags(dynamic* p) { return ai_cloak_flags(p); }
enum : uint8_t { CLOAK_FLAG_PLACED = 0x1, CLOAK_FLAG_MARK = 0x2, CLOAK_FLAG_CAN = 0x4 };
// Uses made of the medikit (998) and of the armour-repair unit (999) in
// hand; the HUD counts the uses left from them.
inline uint8_t& person_medikit_uses(dynamic* p) { return p->person_state[10]; }
inline uint8_t& person_repair_uses(dynamic* p) { return p->person_state[11]; }
// The exertion's second word (1004); treatment clears both.
inline int32_t& person_exertion_rest(dynamic* p) { return p->person_counters[1]; }
// The station service under way (1044): 0 health, 1 ammunition, 2 armour.
inline int32_t& person_resupply_kind(dynamic* p) { return p->person_counters[11]; }
// The health byte of a person without a crew member (944).
inline uint8_t& person_health(dynamic* p) { return p->integrity[2]; }
// Set on the player's craft slot during the painful steps of a treatment;
// the frame drawing reads it.
inline uint8_t& craft_slot_pain_flag(craft_slot* s) { return s->raw_5034[85]; }
