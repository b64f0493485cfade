#include "vxflight/dynamics/avoid.h"

void dynamic_check_avoidance(dynamic*) {}

void dynamic_plan_avoidance(dynamic*, dynamic*) {}
