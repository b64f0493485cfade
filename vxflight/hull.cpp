/*
 * Answers every terrain query with height 0 and reads none of its arguments.
 */
#include "vxflight/hull.h"

double segment_hits_terrain(region*, const vec3d*, const vec3d*, dynamic*)
{
    return 0.0;
}
