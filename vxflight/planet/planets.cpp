#include "vxflight/planet/planets.h"
#include "terrain/pte.h"

double planet_ground_height(const vec3d*)
{
    return 0.0;
}

vec3d ground_normal;
uint8_t ground_normal_valid = 0;

bool planet_on_terrain(double, double)
{
    return false;
}

uint8_t planet_ground_on_cell = 0;

uint8_t terrain_present = 0;

void pte_add_surface_marker(region*, double, double, double, float) {}
uint8_t planet_gas_atmosphere = 0;

bool pte_local_time(const dynamic*, double, double, int*)
{
    return false;
}

uint32_t planet_site_day_length(const region_site*)
{
    return 1440;
}

double planet_map_range()
{
    const int size = pte2CurrentPlanet ? pte2CurrentPlanet->size : 0;
    return size > 0 ? 1.5 * double(size) * 102400.0 : 33554432.0;
}
