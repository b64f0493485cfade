#pragma once
// What the world code asks of the planets and the terrain engine.
//
// Until the terrain engine answers: flat ground at height 0.

struct vec3d;

// Ground height under a point (metres). For now: 0.
double planet_ground_height(const vec3d* p);

#include <cstdint>

#include "vxflight/vecmath.h"

// The surface normal of the last ground query (game axes) and whether it is
// valid; the terrain writes them, and so does a ground query that meets a
// structure's hull instead. For now the terrain leaves them as they are.
extern vec3d ground_normal;
extern uint8_t ground_normal_valid;
