#include "vxflight/event.h"

void event_fire_due(int, int32_t) {}
