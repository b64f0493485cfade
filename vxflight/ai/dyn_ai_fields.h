#pragma once
// Where the craft AI keeps its working values in the object record. The
// record's layout is fixed by the saved game; the AI's values live in the
// places below, each under the name the AI code uses for it.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "vxflight/world/dynamic.h"
#include "engine/math/vecmath.h"

// Bits of the object-flags byte (967) that the movement and steering read.
enum : uint8_t {
    STATE_MOVED = 0x10,   // moved by the movement step this frame, or held in a tractor beam
};

// Ground bits: a static object settled onto the ground.
enum : uint8_t {
    GROUND_SETTLED = 0x01,
    GROUND_ON_CELL = 0x02,   // settled on a loaded terrain cell
};

// Definition flag: the velocity is never turned toward the nose.
constexpr uint32_t OBJDEF_NO_VELOCITY_TURN = 0x8000;

// Ground state of a player craft (lift mode, 4662): airborne, taking off,
// resting on the ground after a slow touchdown.
enum : uint8_t {
    GROUND_AIRBORNE = 0,
    GROUND_TAKING_OFF = 1,
    GROUND_RESTING = 2,
};

// Craft-slot status bits (5008).
enum : uint8_t {
    SLOT_STATUS_ENTER_PLANET = 0x40,   // enter the planet when the hyperspace transit ends
    SLOT_STATUS_AIR_SUPPLY = 0x80,
};

// Smoothed turn steps (32-bit angle units) of the three axes.
inline float& ai_yaw_step(dynamic* d) { return d->smoothed_yaw; }    // 519
inline float& ai_roll_step(dynamic* d) { return d->person_steer; }   // 515
inline float& ai_pitch_step(dynamic* d) { return d->value_523; }     // 523
// Jink pattern 0..10.
inline uint8_t& ai_jink_pattern(dynamic* d) { return d->jink_count; }   // 350
// Distance from the working position to the steer point.
inline float& ai_steer_distance(dynamic* d) { return d->target_range; }   // 503
// The escorted object (the leader of a formation) and the guarded object.
inline dynamic*& ai_leader(dynamic* d) { return d->escorted; }       // 371
inline dynamic*& ai_guarded(dynamic* d) { return d->wing_leader; }   // 367
// The object of the order and the station of order 0.
inline dynamic*& ai_order_target(dynamic* d) { return d->order_object; }   // 375
inline dynamic*& ai_station(dynamic* d) { return d->home_station; }        // 953
// The object whose deck this one stands on, and whether it stands.
inline dynamic*& ai_host(dynamic* d) { return d->tower; }            // 395
inline uint8_t& ai_landed(dynamic* d) { return d->contact_flag; }    // 886
inline uint8_t& ai_ground_bits(dynamic* d) { return d->flag_892; }   // 892
// A push added to the velocity for one movement step, then cleared.
inline vec3d& ai_impulse(dynamic* d) { return d->foot_move; }        // 573
// The world direction an avoidance turn heads for.
inline vec3d& ai_avoid_direction(dynamic* d) { return d->work_435; } // 435
// Fixed orbit: radius about the orbit centre (orbit_body), the orbit
// point, the fixed attitude (two 16-bit angles) and the accumulated spin
// angles (16-bit angle units).
inline int32_t& ai_orbit_radius(dynamic* d) { return d->planet_entry_value; }   // 597
inline vec3d& ai_orbit_point(dynamic* d) { return d->ground_move; }    // 549
inline int16_t* ai_orbit_attitude(dynamic* d) { return d->script_nav; }   // 543, 545
inline int32_t* ai_spin_angle(dynamic* d) { return d->spin; }          // 531-539
// Object-flags byte (STATE_*).
inline uint8_t& ai_state_bits(dynamic* d) { return d->object_flags; }   // 967
// Wing number: the script id of the object that launched this one.
inline int16_t ai_wing_id(const dynamic* d) { return static_cast<int16_t>(d->launcher_script_id); }   // 713
// Subsystem percentages (the third is a person's health).
inline uint8_t* ai_systems(dynamic* d) { return d->integrity; }        // 942-945
// Disabled (the dead byte), abandoned by its crew (damage flags bit 0).
inline bool ai_disabled(const dynamic* d) { return d->dead != 0; }
inline bool ai_derelict(const dynamic* d) { return (d->damage_flags & 1) != 0; }
// Launches blocked (bit 0 of the launching control byte).
inline bool ai_launch_blocked(const dynamic* d) { return (d->system_control[SYSCTL_LAUNCHING] & 1) != 0; }
// Told to stop (bit 0): a halt switch of scripts and menus, kept in the
// first reserved byte.
inline bool ai_stop_flag(const dynamic* d) { return (d->reserved_1133[0] & 1) != 0; }
// The formation offset in the frame of the object followed.
inline vec3d& ai_steer_offset(dynamic* d) { return d->steering; }   // 723
// Break-off countdown (ms; below 0 the next tactical step breaks off) and
// the dust-off countdown of a halted craft (ms).
inline int32_t& ai_break_timer(dynamic* d) { return d->tactical_work[0]; }   // 1123
inline int32_t& ai_dustoff_timer(dynamic* d) { return d->script_value_703; }   // 703
// The crew index of the leader a person follows (-1 none).
inline int16_t& ai_leader_crew(dynamic* d) { return d->value_721; }   // 721
// Flight level of a player craft: 0 ground, 1 low, 2 and 3 high.
inline uint8_t& ai_flight_level(craft_slot* s) { return s->value_4651; }   // 4651
// Cannot be sensed (bit 0x20 of the frame marks, 126).
inline bool ai_unsensed(const dynamic* d) { return (d->frame_marks & 0x20) != 0; }
// Cloak flags (0x4 cloaks on its own, 0x2 requested).
inline uint8_t& ai_cloak_flags(dynamic* d) { return d->effect_flags_946; }   // 946
// Order parameter (16-bit at 479) and the low byte of the order flag (481).
inline int16_t ai_order_param(const dynamic* d) { return static_cast<int16_t>(d->order_param & 0xFFFF); }
inline uint8_t ai_order_flag_low(const dynamic* d)
{
    return static_cast<uint8_t>((static_cast<uint32_t>(d->order_param) >> 16) & 0xFF);
}

// A point of a patrol or avoidance path: vec3d position, 32-bit reach id,
// kind byte (29 bytes in the path buffers).
constexpr size_t PATH_POINT_SIZE = 29;
inline vec3d path_point_position(const void* path, int i)
{
    vec3d p;
    std::memcpy(&p, static_cast<const char*>(path) + static_cast<size_t>(i) * PATH_POINT_SIZE, sizeof p);
    return p;
}

// Terrain look-ahead: the height above ground to hold (507; -1 off, 76.2
// after set-up) and the worst predicted clearance below the margin (511),
// relaxed back toward 0 between calls.
inline float& ai_hold_altitude(dynamic* d) { return d->lookahead_clearance; }   // 507
inline float& ai_terrain_deficit(dynamic* d) { return d->lookahead_work; }      // 511
// The speed the altitude band is chosen by (231).
inline float ai_commanded_speed(const dynamic* d) { return d->top_speed; }      // 231

// Sea states: the list timer (time to listing, then the listing and sinking
// countdowns), the seabed timer and the sea bits (in the reserved bytes).
inline int32_t& ai_list_timer(dynamic* d) { return d->listing_timer; }    // 869
inline int32_t& ai_seabed_timer(dynamic* d) { return d->sinking_timer; }  // 873
inline uint8_t& ai_sea_bits(dynamic* d) { return d->reserved_1133[1]; }   // 1134
enum : uint8_t {
    SEA_TIMER_RUNNING = 0x01,   // the list or the seabed timer runs
};

// Ground contact: ground bit 0x01 also marks a moving object on the loaded
// terrain window; the lift it got when it came onto the window (a float in
// the reserved bytes 1135-1138); the key of the landing event (839, the
// land id of the landing point).
constexpr uint8_t GROUND_ON_WINDOW = 0x01;
inline float ai_map_lift(const dynamic* d)
{
    float v;
    std::memcpy(&v, d->reserved_1133 + 2, sizeof v);
    return v;
}
inline void ai_set_map_lift(dynamic* d, float v) { std::memcpy(d->reserved_1133 + 2, &v, sizeof v); }
inline int16_t& ai_landing_key(dynamic* d) { return d->value_839; }   // 839

// Hyperspace transit: the unseen-entry delay in seconds (775, resting at
// -200), the effect timer (783, the fade timer), the attacked flag (719)
// and the jump cooldown (609, the drive recharge).
inline float& ai_anomaly_delay(dynamic* d) { return d->value_775; }         // 775
inline int32_t& ai_effect_timer(dynamic* d) { return d->fade_timer; }       // 783
inline int16_t& ai_attack_reported(dynamic* d) { return d->damage_value; }  // 719
inline int32_t& ai_jump_cooldown(dynamic* d) { return d->jump_recharge; }   // 609
constexpr float ANOMALY_DELAY_RESTING = -200.0f;
// Object-flags bit: a transit effect runs on the object's model.
constexpr uint8_t STATE_TRANSIT_EFFECT = 0x20;

// Craft-slot fields of the ground contact (placed by judgement): the flight
// mode bits (4663; bit 0x2 cleared on touchdown), the thrust (the throttle,
// 4636), the control vector whose vertical part a slow touchdown zeroes
// (4086) and the VTOL lift (4672).
inline uint8_t& ai_flight_mode_bits(craft_slot* s) { return s->forward_thrust; }   // 4663
inline vec3d& ai_control_vector(craft_slot* s) { return s->turn_applied; }          // 4086
inline int32_t& ai_vtol_lift(craft_slot* s) { return s->liftoff_values[0]; }        // 4672

// Route and ground states: the walking machines' walk speed (-6400..12800,
// kept in a float the record leaves unused, 335) and the point a craft
// lands at (the hold point it no longer needs once it lands, 791).
inline float& ai_walk_speed(dynamic* d) { return d->value_335; }   // 335
inline vec3d& ai_land_point(dynamic* d) { return d->hold_point; }  // 791

// Persons: the docking position taken on a supply platform (-1 none, 771)
// and the platform headed for (the navigation object, 387); the end point
// of that position (its approach point is the formation offset, 723); the
// follow mode (1 walk to the hold point, 2 and more stand) and the choke
// countdown (ms) in the reserved bytes (1139-1170); the AI countdown and
// the interval it was last armed with (487, 491); busy with an action of
// its own (the pending action word, 1036, dyn_update_person.cpp).
inline int32_t& ai_platform_slot(dynamic* d) { return d->dock_position; }   // 771
inline dynamic*& ai_nav_object(dynamic* d) { return d->next_nav; }          // 387
inline vec3d ai_steer_end(const dynamic* d)
{
    vec3d v;
    std::memcpy(&v, d->reserved_1133 + 14, sizeof v);
    return v;
}
inline void ai_set_steer_end(dynamic* d, const vec3d& v) { std::memcpy(d->reserved_1133 + 14, &v, sizeof v); }
inline int32_t ai_follow_mode(const dynamic* d)
{
    int32_t v;
    std::memcpy(&v, d->reserved_1133 + 10, sizeof v);
    return v;
}
inline void ai_set_follow_mode(dynamic* d, int32_t v) { std::memcpy(d->reserved_1133 + 10, &v, sizeof v); }
inline int32_t ai_choke_timer(const dynamic* d)
{
    int32_t v;
    std::memcpy(&v, d->reserved_1133 + 6, sizeof v);
    return v;
}
inline void ai_set_choke_timer(dynamic* d, int32_t v) { std::memcpy(d->reserved_1133 + 6, &v, sizeof v); }
inline int32_t& ai_timer(dynamic* d) { return d->reaction_timer; }          // 487
inline int32_t& ai_interval(dynamic* d) { return d->reaction_timer_set; }   // 491
// A person's air left (ms, 972).
inline int32_t& ai_air_left(dynamic* d) { return d->air_supply; }

// The pause of a craft putting its team out, one person each 500 ms (in the
// reserved bytes, 1171-1174).
inline int32_t ai_deploy_timer(const dynamic* d)
{
    int32_t v;
    std::memcpy(&v, d->reserved_1133 + 38, sizeof v);
    return v;
}
inline void ai_set_deploy_timer(dynamic* d, int32_t v) { std::memcpy(d->reserved_1133 + 38, &v, sizeof v); }
