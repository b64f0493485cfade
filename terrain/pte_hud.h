#pragma once
// What the HUD's navigation display reads of the terrain engine: the
// forecast and the sites and buildings on the planet's map.
// (The camera's place and the map picture: vxflight/planet/vxpte2.h.)

#include <cstdint>
#include <vector>

struct Pte2Mzone;

// The current weather level (0..255) of the climate; -1 before the first
// weather is set.
int weather_level();
// The forecast weather level (0..255, -1 when there is none) and the minutes
// until it holds.
extern int32_t forecast_level;
extern int32_t forecast_minutes;

// One building of a terrain site as the map shows it: its two terrain
// coordinates and, when it has a bounds record, the extents relative to it
// (p-minimum, p-maximum, q-minimum, q-maximum).
struct PteMapBuilding {
    double p = 0.0, q = 0.0;
    bool has_bounds = false;
    double bounds[4] = {};
};
// A terrain site: its map cell (i, j) and its buildings.
struct PteMapSite {
    int32_t i = 0, j = 0;
    int32_t building_count = 0;
    const PteMapBuilding* buildings = nullptr;
};
// The terrain site of a mission zone of the planet: the zone's map cell,
// with a building for each scene placed in it (at the placement's point,
// bounded by the placed scene's extents). The buildings are written into
// `buildings`, which the site points into until the next call.
PteMapSite pte_map_site_of(const Pte2Mzone& zone, std::vector<PteMapBuilding>* buildings);
