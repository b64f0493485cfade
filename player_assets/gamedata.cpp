#include "player_assets/gamedata.h"

#include "player_assets/gamedata_records.h"

std::vector<BaseRecord>& navchart_bases()
{
    static std::vector<BaseRecord> bases;
    return bases;
}
