#include "vxflight/dyn_remove.h"

void dynamic_hold_sos(dynamic*) {}
