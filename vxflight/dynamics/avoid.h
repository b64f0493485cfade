#pragma once
// Collision avoidance.
//
// Until it is built: nothing.

struct dynamic;

// Re-tests an object's avoidance manoeuvre. For now: nothing.
void dynamic_check_avoidance(dynamic* obj);

// Puts an object into an avoidance manoeuvre around an obstacle. For now:
// nothing.
void dynamic_plan_avoidance(dynamic* self, dynamic* obstacle);
