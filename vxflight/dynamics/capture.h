#pragma once
// Capture of objects by the player's craft.

struct dynamic;

// The capturer takes the object over (its capture time starts). For now:
// the object takes the capturer's race and caste and a capture time of
// 600,000 ms.
void dynamic_capture(dynamic* obj, dynamic* capturer);

#include "vxflight/world/vecmath.h"

// The current point of the object's patrol path, made first when it has
// none: 5-10 points from the object's position, the first leg along its
// nose, later legs in random level directions, each 10,000-19,999 units
// scaled by VCRS / 500 (x4 for aircraft, at most 100,000). In space: the
// origin and no path.
vec3d* dynamic_make_patrol_path(dynamic* obj, vec3d* result);
