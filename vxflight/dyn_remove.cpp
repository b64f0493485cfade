/*
 * Both SOS entry points accept a call and change nothing.
 */
#include "vxflight/dyn_remove.h"

void dynamic_hold_sos(dynamic*) {}
void dynamic_start_sos(dynamic*) {}
