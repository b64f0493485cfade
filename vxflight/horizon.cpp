#include "vxflight/horizon.h"

void horizon_reset_stars() {}
