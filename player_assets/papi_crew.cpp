// The crew slots of the player's ship: members by slot and by pilot code,
// and the player record's texts of the crew roster.

#include "player_assets/crewmember.h"
#include "player_assets/papi.h"

CrewMember* papi_crew_slot(PlayerAssets* p, int slot)
{
    if (!p || slot < 0 || slot >= PAPI_CREW_SLOTS) return nullptr;
    return p->crew[slot];
}

CrewMember* papi_station_occupant(PlayerAssets* p, int code)
{
    return papi_crew_slot(p, papi_crew_slot_of_code(code));
}

int papi_crew_slot_of_code(int code)
{
    if (code == PAPI_CREW_COMMANDER) return 0;
    if (code >= 0 && code < PAPI_PILOTS) return PAPI_FIRST_PILOT + code;
    return -1;
}

int papi_player_age(const PlayerAssets*)
{
    return 25;
}

const char* papi_rank_name(const PlayerAssets* p)
{
    const int career = p ? p->career : 0;
    if (career == 0) return "COMMANDER";
    if (career == 1 || career == 2) return "ENSIGN";
    return "PRIVATE";
}
