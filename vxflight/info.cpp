#include "vxflight/info.h"

namespace {

const char* const race_codes[15] = {"MUL", "TER", "EMP", "VES", "CRE", "KAN", "MAN", "ZEL",
                                    "VAL", "FAL", "GAM", "SYR", "DRO", "GAL", "UXP"};

}  // namespace

void info_race_names_load() {}
void info_caste_names_load() {}
void info_officer_post_names_load() {}

const char* race_code(int race)
{
    if (race < 0 || race > 14)
        return "---";
    return race_codes[race];
}

const char* race_name(int race)
{
    if (race == 14)
        return "UNEXPLORED";
    return race_code(race);
}
