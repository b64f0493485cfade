#include "vxflight/planets.h"

double planet_ground_height(const vec3d*)
{
    return 0.0;
}
