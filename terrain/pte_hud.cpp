/*
 * Flattens a mission zone's linked placements into an array for the navigation display, and holds
 * the weather values shown with it.
 */
#include "terrain/pte_hud.h"

#include "terrain/pte2.h"

int weather_level()
{
    return pte2WeatherState.weatherLevel;
}

int32_t forecast_level = -1;
int32_t forecast_minutes = 0;

PteMapSite pte_map_site_of(const Pte2Mzone& zone, std::vector<PteMapBuilding>* buildings)
{
    buildings->clear();
    for (const Pte2ScenePlacement* p = zone.placements; p; p = p->next) {
        PteMapBuilding b;
        b.p = p->x;
        b.q = p->z;
        // A placement without a scene still becomes a building, with has_bounds left false.
        if (const Pte2Scene* scene = p->scene) {
            b.has_bounds = true;
            b.bounds[0] = scene->xMin;
            b.bounds[1] = scene->xMax;
            b.bounds[2] = scene->zMin;
            b.bounds[3] = scene->zMax;
        }
        buildings->push_back(b);
    }
    PteMapSite site;
    site.i = zone.xCell;
    site.j = zone.zCell;
    site.building_count = int32_t(buildings->size());
    // Taken only after the last push_back, since growth can move the array.
    site.buildings = buildings->data();
    return site;
}
