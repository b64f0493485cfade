#pragma once
// Collision avoidance: the two manoeuvres around an obstacle and their
// re-test, and the debug keys' ring of cargo pods around the player craft.

struct dynamic;

// Re-tests an object's avoidance manoeuvre once its re-test time has run
// out: while something lies within ten radii to either side along its side
// axis it tests again in 1,000-1,499 ms, else (not for persons) it follows
// its target again.
void dynamic_check_avoidance(dynamic* obj);

// Puts an object into an avoidance manoeuvre around an obstacle, first
// re-test in 5,000 ms: a path over two adjacent corners of the obstacle's
// bottom rectangle (scaled about its centre by the pair's radii), or, for an
// obstacle without model bounds or a planner that flies on planets, a turn
// toward the world axis away from the contact point.
void dynamic_plan_avoidance(dynamic* self, dynamic* obstacle);

// Debug keys: fourteen "CARGO1.3D" pods 131,071-262,143 units around the
// player craft (identified, race 1); every object of the thirteen
// definitions from the pod's on removed from the craft's region.
void cargo_pods_spawn();
void cargo_pods_remove();
