#include "terrain/pte_hud.h"

#include "terrain/pte2.h"

int pte_camera_x_km()
{
    return static_cast<int>(pte2Camera.worldX * 0.001);
}

int pte_camera_z_km()
{
    return static_cast<int>(pte2Camera.worldZ * 0.001);
}

int weather_level()
{
    return pte2WeatherState.weatherLevel;
}

int32_t forecast_level = -1;
int32_t forecast_minutes = 0;

int pte_map_texture = 0;

void pte_draw_map(int, int, int, int) {}

int pte_map_site_count(const Pte2Planet*)
{
    return 0;
}

const PteMapSite* pte_map_site_at(const Pte2Planet*, int)
{
    return nullptr;
}
