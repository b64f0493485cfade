#include "terrain/pte_hud.h"

#include "terrain/pte2.h"

int weather_level()
{
    return pte2WeatherState.weatherLevel;
}

int32_t forecast_level = -1;
int32_t forecast_minutes = 0;

int pte_map_site_count(const Pte2Planet*)
{
    return 0;
}

const PteMapSite* pte_map_site_at(const Pte2Planet*, int)
{
    return nullptr;
}
