#include "vxflight/scripts/scripts.h"

// No script action writes it: it stays 0.
int32_t script_end_request = 0;

#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"

int32_t script_time_offset = 0;

int32_t fleet_command_override = 0;
