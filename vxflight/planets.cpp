/*
 * Reports ground height zero for any point and holds the shared ground normal, initially not
 * valid.
 */
#include "vxflight/planets.h"

double planet_ground_height(const vec3d*)
{
    return 0.0;
}

vec3d ground_normal;
uint8_t ground_normal_valid = 0;
