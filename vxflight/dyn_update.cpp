#include "vxflight/dyn_update.h"

void dynamic_vanish_countdown(dynamic*, int) {}
