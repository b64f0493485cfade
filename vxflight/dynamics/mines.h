#pragma once
// Mines, site patrols and sweeps.
//
// Until they are built: nothing.

struct dynamic;

// One frame of a patrol, mine-laying, sweep or search-and-rescue order.
// For now: nothing.
void dynamic_mine_step(dynamic* obj);
