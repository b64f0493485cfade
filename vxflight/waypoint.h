#pragma once
// Waypoint sets.

struct object_header;

// Every waypoint set forgets an object. For now: nothing (no sets exist).
void waypoint_forget_object(const object_header* obj);
