#pragma once
// What the world code asks of the planets and the terrain engine.
//
// Until the terrain engine answers: flat ground at height 0.

struct vec3d;

// Ground height under a point (metres). For now: 0.
double planet_ground_height(const vec3d* p);

#include <cstdint>

#include "vxflight/world/vecmath.h"

// The surface normal of the last ground query (game axes) and whether it is
// valid; the terrain writes them, and so does a ground query that meets a
// structure's hull instead. For now the terrain leaves them as they are.
extern vec3d ground_normal;
extern uint8_t ground_normal_valid;

// True when (x, y) lies on a loaded cell of the terrain window. For now:
// false (no terrain is loaded).
bool planet_on_terrain(double x, double y);
// Set by planet_ground_height when its point lay on a loaded terrain cell,
// cleared otherwise. For now: always 0.
extern uint8_t planet_ground_on_cell;

struct region;
// Set while the terrain of the current planet is loaded. For now: 0 (no
// terrain engine yet).
extern uint8_t terrain_present;
// Adds a crater marker where the region's planet is the current one. For
// now: nothing.
void pte_add_surface_marker(region* r, double x, double y, double z, float size);

// The current planet has a gaseous atmosphere (craft in it take damage).
extern uint8_t planet_gas_atmosphere;

struct dynamic;
struct region_site;
// The local time of day at (x, y) on the planet of the object's region, in
// minutes 0-1439; false when the object is not on a planet. For now: false
// (the planets' clocks come with the terrain engine).
bool pte_local_time(const dynamic* obj, double x, double y, int* minutes);
// The day length of a planet site in game minutes. For now: 1440.
uint32_t planet_site_day_length(const region_site* site);

// The largest distance the tactical map looks at the current planet from:
// 1.5 x the half extent of its map, 33,554,432 without a planet.
double planet_map_range();
