/*
 * The guided flight step returns at once and leaves its object unchanged.
 */
#include "vxflight/guidance.h"

void dynamic_guidance_step(dynamic*, int) {}
