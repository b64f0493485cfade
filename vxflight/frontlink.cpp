/*
 * Reports a fixed front-end result; the other calls have no effect.
 */
#include "vxflight/frontlink.h"

int run_frontend()
{
    return 3;
}

void save_profile(int) {}

void apply_options(int) {}

void route_restore() {}

void cargo_pod_drop() {}
