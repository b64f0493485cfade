/*
 * Holds the script end request, initially none, beside two calls that do nothing.
 */
#include "vxflight/scripts.h"

int32_t script_end_request = 0;

void acm_tick() {}

void script_strings_free() {}
