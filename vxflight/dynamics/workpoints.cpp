#include "vxflight/workpoints.h"

void work_allocation_update(dynamic*) {}
