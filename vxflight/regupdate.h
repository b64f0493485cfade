#pragma once
// The per-frame update of a region: its objects, shots and collisions.

#include <cstdint>

struct region;

// One frame of the region (frame ms, region, keep-contrails flag: non-zero
// when the region is the view region). Nothing moves yet.
void region_update_objects(int ms, region* r, uint8_t keep_contrails);
