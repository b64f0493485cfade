#pragma once
// Waypoint sets.

struct object_header;

// Every waypoint set forgets an object. For now: nothing (no sets exist).
void waypoint_forget_object(const object_header* obj);

// Resets every waypoint set, and builds the waypoint action lists of a new
// world. For now: nothing (no sets exist).
void waypoint_init_all();
void waypoint_action_lists_init();
