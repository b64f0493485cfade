/*
 * Both entry points are empty, so calling them changes no state.
 */
#include "vxflight/control.h"

void control_open() {}

void player_flight_step(dynamic*, int) {}
