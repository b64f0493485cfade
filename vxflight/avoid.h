#pragma once
// Collision avoidance.
//
// Until it is built: nothing.

struct dynamic;

// Re-tests an object's avoidance manoeuvre. For now: nothing.
void dynamic_check_avoidance(dynamic* obj);
