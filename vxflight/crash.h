#pragma once
// The collision pass.

// Clears the two collision counters of the collision pass (each frame).
void collision_counters_clear();
extern int collision_tests;
extern int collision_hits;

struct region;
// The collision pass of a region (hits of shots and objects). For now:
// nothing is tested.
void region_collisions(region* r);
