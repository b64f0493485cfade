/*
 * Keeps no waypoint state, so all three calls do nothing.
 */
#include "vxflight/waypoint.h"

void waypoint_forget_object(const object_header*) {}

void waypoint_init_all() {}

void waypoint_action_lists_init() {}
