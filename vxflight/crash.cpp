/*
 * Holds two collision counters, zeroed together; the region pass leaves them unchanged.
 */
#include "vxflight/crash.h"

int collision_tests = 0;
int collision_hits = 0;

void collision_counters_clear()
{
    collision_tests = 0;
    collision_hits = 0;
}

void region_collisions(region*) {}
