#include "vxflight/waypoint.h"

void waypoint_forget_object(const object_header*) {}
