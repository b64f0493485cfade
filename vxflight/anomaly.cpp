/*
 * Neither function reads its arguments, so any pointer is accepted, null included.
 */
#include "vxflight/anomaly.h"

void anomaly_update(region*, int) {}

int anomaly_state(const anomaly_node*)
{
    return 0;
}
