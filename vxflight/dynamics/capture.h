#pragma once
// Capture of objects by the player's craft.

struct dynamic;

// The capturer takes the object over: units it launched are cut loose when
// the two were enemies, every object of the loaded regions forgets its old
// relations to it (its enemies their orders against it, its friends that
// are the capturer's enemies every link to it), it takes the capturer's race
// and caste with a clean record and a capture time of 600,000 ms, and the
// capture is announced and reported to the probes.
void dynamic_capture(dynamic* obj, dynamic* capturer);

// The object's site path, made anew (patrol and site paths freed first):
// the objects standing at its region's gates, flux fields, wormholes and
// sites of types 8, 9 and 11, in site order shuffled by eight random swaps;
// a site whose object is not loaded gives a null entry.
void dynamic_make_site_path(dynamic* obj);

#include "engine/math/vecmath.h"

// The current point of the object's patrol path, made first when it has
// none: 5-10 points from the object's position, the first leg along its
// nose, later legs in random level directions, each 10,000-19,999 units
// scaled by VCRS / 500 (x4 for aircraft, at most 100,000). In space: the
// origin and no path.
vec3d* dynamic_make_patrol_path(dynamic* obj, vec3d* result);
