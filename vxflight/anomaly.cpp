#include "vxflight/anomaly.h"

void anomaly_update(region*, int) {}
