/*
 * Supplies the restart entry points, which return at once and change no state.
 */
#include "vxflight/restart.h"

void restart() {}

void restart_flush() {}

void restart_launch_from_station() {}
