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
