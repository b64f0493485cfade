/*
 * Launch requests always return null, and neither global is changed.
 */
#include "vxflight/dyn_launch.h"

dynamic* player_last_missile = nullptr;
int ship_gunnery_skill = 0;

shot* dynamic_launch(region*, int, int, dynamic*, dynamic*, int, const char*, float, int)
{
    return nullptr;
}
