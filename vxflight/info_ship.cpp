/*
 * Passes crew lookups on to the player assets and reads the clock there or from a global; the
 * other answers are constant.
 */
#include "vxflight/info_ship.h"

#include "player_assets/papi.h"
#include "vxflight/mainloop.h"

CrewMember* crew_member(int slot)
{
    return papi_crew_slot(papi, slot);
}

void info_tally_crew_aboard() {}

void info_fleet_command_update() {}

int info_emd_level(dynamic*)
{
    return 100;
}

int info_game_minutes()
{
    return papi ? papi->game_minutes : game_minute;
}

bool info_ship_sees_cloaked(dynamic*)
{
    return false;
}
