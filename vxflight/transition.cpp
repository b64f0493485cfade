#include "vxflight/transition.h"

int32_t transit_warning_timer = 0;

void fighter_slots_check() {}

void transit_proximity_warnings() {}

void player_planet_entry_step() {}
