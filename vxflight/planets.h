#pragma once
// What the world code asks of the planets and the terrain engine.
//
// Until the terrain engine answers: flat ground at height 0.

struct vec3d;

// Ground height under a point (metres). For now: 0.
double planet_ground_height(const vec3d* p);
