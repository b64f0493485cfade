/*
 * Turns race numbers into display texts and answers questions about crew, clock and ship state,
 * several of them with fixed values.
 */
#include "vxflight/info.h"

#include "player_assets/papi.h"
#include "vxflight/mainloop.h"

namespace {

const char* const race_codes[15] = {"MUL", "TER", "EMP", "VES", "CRE", "KAN", "MAN", "ZEL",
                                    "VAL", "FAL", "GAM", "SYR", "DRO", "GAL", "UXP"};

}  // namespace

void info_race_names_load() {}
void info_caste_names_load() {}
void info_officer_post_names_load() {}

const char* race_code(int race)
{
    // Keeps the index inside the 15 entries: -1 and 15 both give "---".
    if (race < 0 || race > 14)
        return "---";
    return race_codes[race];
}

const char* race_name(int race)
{
    // Caught before race_code, which would return "UXP" for 14.
    if (race == 14)
        return "UNEXPLORED";
    return race_code(race);
}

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
