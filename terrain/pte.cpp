#include "terrain/pte.h"

#include <cmath>
#include <cstdio>

#include "engine/graphics/displaydevice.h"

int pte_view_distance = 16;

namespace {
bool engine_started = false;
}

void pte_shutdown()
{
    if (!engine_started) return;
    pte2Shutdown();
    engine_started = false;
}

void pte_init()
{
    if (engine_started || !g_renderer) return;
    pte2Init();
    engine_started = true;
    pte_request_refresh();
}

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

Pte2Mzone* pte2ZoneById(const Pte2Planet* planet, int32_t id)
{
    for (Pte2Mzone* z = planet ? planet->zones : nullptr; z; z = z->next)
        if (z->id == id) return z;
    return nullptr;
}

int pte2ZoneSceneCount(const Pte2Mzone* zone)
{
    return zone ? zone->placementCount : 0;
}

Pte2ScenePlacement* pte2ZoneSceneAt(const Pte2Mzone* zone, int ordinal)
{
    if (!zone || ordinal < 0) return nullptr;
    Pte2ScenePlacement* p = zone->placements;
    for (int i = 0; p && i < ordinal; ++i) p = p->next;
    return p;
}

void pte_local_time_text(region*, char* out, size_t size, double, double)
{
    if (!out || size == 0) return;
    std::snprintf(out, size, "%s", "--- : ---");
}

Pte2Mzone* pte_zone_at(double x, double y, const Pte2Planet* planet)
{
    if (!planet) return nullptr;
    const double half = double(planet->size) * 102400.0;
    const double column = std::floor((y + half) / PTE2_CELL), row = std::floor((half - x) / PTE2_CELL);
    for (Pte2Mzone* z = planet->zones; z; z = z->next)
        if (z->xCell == column && z->zCell == row) return z;
    return nullptr;
}
