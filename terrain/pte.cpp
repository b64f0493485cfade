#include "terrain/pte.h"

#include <cstdio>

int pte_view_distance = 16;

void pte_shutdown() {}

void pte_init() {}

int pte_refresh_requested = 0;

void pte_restart()
{
    pte_request_refresh();
}

void pte_request_refresh()
{
    pte_refresh_requested = 1;
}

void pte_update_view() {}

object_header* planet_surface_pick(region*, const vec3d*, double* ground, double)
{
    if (ground) *ground = 0.0;
    return nullptr;
}

bool pte2LoadPlanet(const char*)
{
    return false;
}

int pte2PlanetSize()
{
    return 0;
}

int pte2PlanetDayMinutes()
{
    return 1440;
}

void pte2SetTimeOfDay(int) {}

void pte2SetCamera(double, double, double) {}

double pte2GroundHeight(double, double)
{
    return 0.0;
}

int pte2ZoneTableCount()
{
    return 0;
}

const Pte2ZoneEntry* pte2ZoneTableAt(int)
{
    return nullptr;
}

Pte2Mzone* pte_find_mzone(const char*, const char*, double* half_extent)
{
    if (half_extent) *half_extent = 0.0;
    return nullptr;
}

int pte2ZoneSceneCount(const Pte2Mzone*)
{
    return 0;
}

Pte2ScenePlacement* pte2ZoneSceneAt(const Pte2Mzone*, int)
{
    return nullptr;
}

int pte2SceneObjectCount(const Pte2Scene*)
{
    return 0;
}

Pte2SceneObject* pte2SceneObjectAt(const Pte2Scene*, int)
{
    return nullptr;
}

void pte_local_time_text(region*, char* out, size_t size, double, double)
{
    if (!out || size == 0) return;
    std::snprintf(out, size, "%s", "--- : ---");
}
