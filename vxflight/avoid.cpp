/*
 * The re-test has an empty body and leaves the object untouched.
 */
#include "vxflight/avoid.h"

void dynamic_check_avoidance(dynamic*) {}
