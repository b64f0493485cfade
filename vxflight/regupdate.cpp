/*
 * Gives callers a region update that returns without changing anything.
 */
#include "vxflight/regupdate.h"

void region_update_objects(int, region*, uint8_t) {}
