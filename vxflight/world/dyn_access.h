#pragma once
// Small operations on the world's records: predicates on an object and its
// definition, the crew set of a craft slot, the order setters that put a
// craft on an order, and the texts of the three AI state bytes.

#include <cstdint>

struct dynamic;
struct craft_slot;
struct object_def;
class ModelInstance;
class Vector4;

// Order byte (347).
enum : uint8_t {
    ORDER_DOCK = 0,   // "RTB", "SUPPLY" or "DOCK"
    ORDER_STRIKE = 1,
    ORDER_CAPTURE = 2,
    ORDER_ESCORT = 3,
    ORDER_SAD = 4,
    ORDER_SEAD = 5,
    ORDER_CAP = 6,
    ORDER_PATROL = 7,
    ORDER_LAY = 8,
    ORDER_SWEEP = 9,
    ORDER_SAR = 10,
    ORDER_RECOVER = 11,
    ORDER_HOLD = 12,
    ORDER_NAVIGATE = 13,
    ORDER_JUMP = 14,
    ORDER_STANDARD_ORBIT = 15,
    ORDER_ENTER_ATMOSPHERE = 16,
    ORDER_OTS_TARGET_LOCK = 17,
    ORDER_GET_DRONE = 19,
    ORDER_GET_TEAM = 20,
    ORDER_GET_OC = 21,
    ORDER_DEPLOY_CARGO = 22,
    ORDER_DEPLOY_DRONE = 23,
    ORDER_DEPLOY_TEAM = 24,
    ORDER_DEPLOY_OC = 25,
    ORDER_LEAVE = 26,
    ORDER_TOW = 27,
    ORDER_NONE = 28,
    ORDER_BAIL_OUT = 29,
};

// Tactical state byte (348).
enum : uint8_t {
    TACTICAL_DRIFT = 0,
    TACTICAL_BREAK = 1,
    TACTICAL_COLLIDE = 2,
    TACTICAL_ENTER_ORBIT = 3,
    TACTICAL_ORBIT = 4,
    TACTICAL_ESCORT = 5,
    TACTICAL_WAYFOLLOW = 6,
    TACTICAL_PURSUE = 7,
    TACTICAL_TARGET_SEARCH = 8,
    TACTICAL_LEAVE_PLANET = 9,
    TACTICAL_DEPLOY_TEAM = 10,
    TACTICAL_DEPLOYING = 11,
    TACTICAL_BEAM_UP = 12,
    TACTICAL_BEAM_DOWN = 13,
    TACTICAL_HALT = 14,
    TACTICAL_LAND = 15,
    TACTICAL_WAIT = 16,
    TACTICAL_TAKEOFF = 17,
    TACTICAL_WALK_AHEAD = 18,
    TACTICAL_WALK_PAUSE = 19,
    TACTICAL_WALK_TURN_LEFT = 20,
    TACTICAL_WALK_TURN_RIGHT = 21,
    TACTICAL_WALK_REV_BACK = 22,
    TACTICAL_WALK_REV_LEFT = 23,
    TACTICAL_WALK_REV_RIGHT = 24,
    TACTICAL_LANDING_OPS = 25,
};

// Manoeuvre mode byte (349).
enum : uint8_t {
    MANOEUVRE_NONE = 0,
    MANOEUVRE_LAND = 1,
    MANOEUVRE_FOLLOW = 2,
    MANOEUVRE_ROLL_ALIGN = 3,
    MANOEUVRE_PITCH_ALIGN = 4,
    MANOEUVRE_FIXED_ORBIT = 5,
    MANOEUVRE_YAW_ALIGN = 6,
    MANOEUVRE_BEACHED = 7,
    MANOEUVRE_FLOATING = 8,
    MANOEUVRE_LISTING = 9,
    MANOEUVRE_SINKING = 10,
    MANOEUVRE_SINKING_LISTED = 11,
    MANOEUVRE_ON_SEABED = 12,
    MANOEUVRE_AVOID_COLLISION = 13,
    MANOEUVRE_AVOID_COLLISION_TURN = 14,
    MANOEUVRE_AVOID_FOLLOW = 15,
};

// Predicates and getters on an object.
bool dynamic_is_player_unit(const dynamic* d);
bool dynamic_is_fighter_slot(const dynamic* d);
bool dynamic_is_shuttle_slot(const dynamic* d);
bool dynamic_not_last_group_slot(const dynamic* d);
bool dynamic_is_missile(const dynamic* d);
bool dynamic_is_plain_mine(const dynamic* d);
bool dynamic_is_live_weapon(const dynamic* d);
bool dynamic_is_djp(const dynamic* d);
bool dynamic_is_supply_platform(const dynamic* d);
uint16_t dynamic_id(const dynamic* d);
bool dynamic_is_floating(const dynamic* d);
bool dynamic_is_sinking(const dynamic* d);
bool dynamic_is_on_seabed(const dynamic* d);
dynamic* dynamic_get_target(const dynamic* d);
// The model instance, made first when there is none.
ModelInstance* dynamic_get_model(dynamic* d);
// The velocity in sound axes, (v.z, -v.x, v.y) of the world velocity, and 0
// for a moving record (dynamic or shot); otherwise (0, 0, 0, 1) and 1.
int dynamic_engine_velocity(const dynamic* d, Vector4* result);
const char* dynamic_order_name(const dynamic* d);
const char* dynamic_tactical_state_name(const dynamic* d);
const char* dynamic_manoeuvre_mode_name(const dynamic* d);

// Predicates on a definition.
bool object_def_is_person(const object_def* def);
bool object_def_is_grenade(const object_def* def);
// Group 0-5 of the kind for the explosion and damage tables.
int object_def_kind_group(const object_def* def);

// Crew set of a craft slot (64 entries, 255 empty).
bool craft_slot_has_crew_member(const craft_slot* s, int id);
bool craft_slot_has_any_crew(const craft_slot* s);
bool craft_slot_add_crew_member(craft_slot* s, int id);
bool craft_slot_remove_crew_member(craft_slot* s, int id);
void craft_slot_set_mode(craft_slot* s, int mode);
bool craft_slot_is_manned(const craft_slot* s);
bool craft_slot_on_air_supply(const craft_slot* s);

// Order parameter halves: the 16-bit value at 479 and the byte at 481.
void dynamic_set_order_param16(dynamic* d, int value);
void dynamic_set_order_param_byte2(dynamic* d, int value);

// Order setters.
dynamic* dynamic_set_target(dynamic* obj, dynamic* target);
void dynamic_order_dock(dynamic* obj, dynamic* station, int minutes, int supply);
void dynamic_order_sad(dynamic* obj, int region_index, int value);
void dynamic_order_sead(dynamic* obj, int region_index, int value);
void dynamic_order_cap(dynamic* obj, int region_index, int value);
void dynamic_order_patrol(dynamic* obj, int region_index);
void dynamic_order_lay(dynamic* obj, int region_index, int value);
void dynamic_order_sweep(dynamic* obj, int region_index, int value);
bool dynamic_order_recover(dynamic* obj, dynamic* other, int value);
void dynamic_order_strike(dynamic* obj, dynamic* other);
void dynamic_order_escort(dynamic* obj, dynamic* leader);

// --- order setters the mission navigation needs before their own work lands ---
struct vec3d;
// Sends obj after other: target and order object := other, pursuit of a
// full object, else flying into it; order SAD when it had none. Nothing for
// null or obj itself. For now without the player-craft slot flag.
void dynamic_attack(dynamic* obj, dynamic* other);
// Sends obj out of its region toward region `region_index` (order LEAVE).
// Nothing for an index outside the region table. For now without the route
// test.
void dynamic_order_leave(dynamic* obj, int region_index);
// Places obj in a zone of a planet region. For now: nothing (no zone is
// found).
void dynamic_place_in_zone(dynamic* obj, int region_index, const char* zone, float a, float b, int feet,
                           int heading);
// Appends a point to obj's patrol path. For now: nothing.
void dynamic_add_waypoint(dynamic* obj, const vec3d* position, int kind, int flags);
