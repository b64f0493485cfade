#pragma once
// The player's craft between carriers, regions and planet surfaces.

// The fighter slots' per-frame check.
void fighter_slots_check();
// The warnings when the player's craft comes near a gate or a body.
void transit_proximity_warnings();
// One frame of the planet approach and planetfall.
void player_planet_entry_step();

#include <cstdint>
// The transit warning timer (ms), lowered by the main loop to 0.
extern int32_t transit_warning_timer;
