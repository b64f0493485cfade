#pragma once
// Work-point allocation of the player's craft.

struct dynamic;

// One frame of the craft's work-point allocation.
void work_allocation_update(dynamic* craft);
