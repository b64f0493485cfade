#pragma once
// What the world code asks of the planets and the terrain engine: the
// results of the last ground query, the state of the current planet, the
// surface markers and the planets' days. The link itself is
// vxflight/planet/vxpte2.h.

#include <cstdint>

#include "vxflight/planet/vxpte2.h"
#include "engine/math/vecmath.h"

// The surface normal of the last ground query (game axes) and whether it is
// valid; the terrain query writes them (valid while its point lay on the
// terrain window), and so does a ground query that meets a structure's hull.
extern vec3d ground_normal;
extern uint8_t ground_normal_valid;

// True when (x, y) lies on the near-ground grid around the engine camera;
// false without a planet or on a gas giant.
bool planet_on_terrain(double x, double y);
// Set by planet_ground_height when its point lay on the terrain window
// around the engine camera, cleared otherwise.
extern uint8_t planet_ground_on_cell;

struct region;
// Set while a terrain planet is current.
extern uint8_t terrain_present;
// Adds a crater marker to the region and the terrain when the region's key
// name is the current planet's (case ignored); size in world units.
void pte_add_surface_marker(region* r, double x, double y, double z, float size);

// The current planet has a gaseous atmosphere (craft in it take damage).
extern uint8_t planet_gas_atmosphere;

struct region_site;
// The day length of a planet site in game minutes (its second 32-bit field);
// 0 when the site gives none.
uint32_t planet_site_day_length(const region_site* site);

// The largest distance the tactical map looks at the current planet from:
// 1.5 x the half extent of its map, 33,554,432 without a planet.
double planet_map_range();
