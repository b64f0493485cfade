#pragma once
// Speed control of a piloted object: the speed value it flies at, from a
// goal between its cruise and top speeds scaled by engine condition, towing
// and height above the ground, and the hyperspace jump of a craft far from
// its target.

struct dynamic;

// One speed step (target: the navigation target or null; ms: the frame
// time, not read). Nothing while paused, without ACC or outside the
// manoeuvre modes NONE, FOLLOW and the avoidance modes.
void dynamic_hyperspace(dynamic* obj, dynamic* target, int ms);
