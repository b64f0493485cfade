/*
 * Defines the shared ground-query results and planet flags, and looks up a site's day length,
 * giving 0 for a null site.
 */
#include "vxflight/planet/planets.h"

#include "vxflight/world/region.h"

vec3d ground_normal;
uint8_t ground_normal_valid = 0;
uint8_t planet_ground_on_cell = 0;
uint8_t terrain_present = 0;
uint8_t planet_gas_atmosphere = 0;

uint32_t planet_site_day_length(const region_site* site)
{
    return site ? uint32_t(site->value_20) : 0;
}
