#pragma once
// The per-frame update of a region: the threat bits, every object's update,
// gun fire on request, attached objects carried along, the gun shots moved
// and timed out, the collision pass, the purge and the event camera; and
// the motion of objects that fly without a pilot (shots, unguided weapons,
// thrown or falling bodies).

#include <cstdint>

#include "engine/math/vecmath.h"

struct region;
struct shot;
struct dynamic;

// Region flag-word bits written here.
enum : uint32_t {
    REGION_MOVED_FREE = 0x0040,        // something moved without a pilot
    REGION_THREAT_MISSILES = 0x0100,   // > 16 NPC weapons
    REGION_THREAT_STATION_MISSILES = 0x0200,
    REGION_THREAT_CARRIER_MISSILES = 0x0400,
    REGION_THREAT_PERSONS = 0x0800,    // > 8 persons not of the crew (space only)
    REGION_THREAT_STATION_PERSONS = 0x1000,
    REGION_THREAT_CARRIER_PERSONS = 0x2000,
    REGION_THREAT_BITS = 0x3F00,
};

// Shot flags (flags word) read by the shot pass.
enum : uint32_t {
    SHOTFLAG_MOVES_WHEN_SPENT = 0x10,
    SHOTFLAG_NO_MISS_LOG = 0x20000,
    SHOTFLAG_GRAVITY = 0x200000,
};

// The player's weapon requests, raised by the flight key commands.
extern uint8_t player_gun_request;
extern uint8_t player_missile_request;
extern uint8_t player_missile_latch;   // released by the key handler
// Fire requests acted on by the region updates (a count for tests).
extern int region_fire_requests;
// The region shown on screen when one is chosen (else the controlled object's).
extern region* chosen_view_region;
// Collision detection switched off (diagnostic menu), and its "Disable
// Missile Tracking" and "Disable Turret Tracking" switches: views of the
// menu's switch bytes (diag_switches).
extern uint8_t& collisions_disabled;
extern uint8_t& missile_tracking_disabled;
extern uint8_t& turret_tracking_disabled;

// The event camera: circles its region while its state is not 0.
extern region* event_camera_region;
extern int32_t event_camera_state;    // 0 idle, 1 pulling back, 2 settling, 3 returning
extern float event_camera_distance;
extern float event_camera_far;        // 10,000 until a starter sets it
extern int32_t event_camera_pitch;
extern int32_t event_camera_yaw;
// One frame of the event camera (called by the region update for its region).
void event_camera_step(int ms);

// One frame of the region (frame ms, region, keep-contrails flag: non-zero
// when the region is the view region).
void region_update_objects(int ms, region* r, uint8_t keep_contrails);

// Moves one gun shot by ms.
void shot_move(shot* s, int ms);
// One flight step of an unguided weapon (dt seconds).
void dynamic_ground_impact(dynamic* obj, float dt);
// One step of a thrown or falling body (dt seconds).
void dynamic_ballistic_step(dynamic* obj, float dt);
// Advances the rest state after a contact: 0 <-> 1 (contact clock restarts),
// 2 -> 3 (stopped), 3 stays.
void dynamic_bounce_step(dynamic* obj);
// Ages the object's sprite list by the frame time; spent sprites are freed.
void dynamic_age_sprites(dynamic* obj);
// True in the manoeuvre modes AVOID COLLISION, AVOID COLLISION TURN, AVOID FOLLOW.
bool dynamic_is_avoiding(const dynamic* obj);

// The rest state of a body (0/1 moving, 2 about to stop, 3 at rest) and the
// contact clock that the update advances for grenades (kept in person
// fields, which a grenade never uses).
uint8_t& dynamic_rest_state(dynamic* obj);
int32_t& dynamic_contact_clock(dynamic* obj);
// The accumulated per-axis turn of a tumbling body (531-539).
int32_t* dynamic_ballistic_turn(dynamic* obj);
// The spin of a shot: its axis (world) and rate (binary-angle units >> 16
// per second), kept in the shot's motion work vector and the float after it.
int32_t shot_spin_rate(const shot* s);
void shot_set_spin_rate(shot* s, int32_t rate);
