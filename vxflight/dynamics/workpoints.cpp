#include "vxflight/dynamics/workpoints.h"

void work_allocation_update(dynamic*) {}
