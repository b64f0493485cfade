#pragma once
// Waypoint sets.

struct object_header;

// Every waypoint set forgets an object. For now: nothing (no sets exist).
void waypoint_forget_object(const object_header* obj);

// Resets every waypoint set, and builds the waypoint action lists of a new
// world. For now: nothing (no sets exist).
void waypoint_init_all();
void waypoint_action_lists_init();

#include <cstdint>
struct dynamic;
// Clears the waypoint set of a player craft in slot 0..48. For now: nothing.
void dynamic_clear_waypoints(dynamic* obj);
// The crew-person map: for each crew slot the crew person's entry, 255 when
// it has none.
constexpr int CREW_PERSON_MAP_SIZE = 237;
extern uint8_t crew_person_map[CREW_PERSON_MAP_SIZE];

// --- the waypoint queries the HUD reads, until the waypoint sets exist -------
struct waypoint_set;
struct region;
struct vec3d;
// The set an object follows, null when none. For now: null (no sets exist).
waypoint_set* waypoint_set_of(dynamic* obj);
// The point of waypoint i of the set for the object. For now: the object's
// own position.
vec3d* waypoint_position(waypoint_set* set, vec3d* result, dynamic* obj, int i);
// The region waypoint i lies in, null when it has none. For now: null.
region* waypoint_goal_object(waypoint_set* set, int i);
// The object waypoint i leads to, null when none. For now: null.
dynamic* waypoint_target_object(waypoint_set* set, int i);
