#pragma once
// Hull and terrain intersection.
//
// Until the terrain tests are built: flat ground at height 0.

struct region;
struct dynamic;
struct vec3d;

// Height of the ground where the segment a-b meets it (skip: an object to
// leave out). For now: 0.
double segment_hits_terrain(region* r, const vec3d* a, const vec3d* b, dynamic* skip);
