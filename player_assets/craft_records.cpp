#include "player_assets/craft_records.h"

#include "player_assets/papi.h"

namespace {
FighterRecord fighter_records[PAPI_FIGHTERS];
}

void FighterRecord::SetLoadout(int loadout)
{
    loadout_ = loadout;
}

FighterRecord* papi_fighter_record(PlayerAssets* p, int index)
{
    if (!p || index < 0 || index >= PAPI_FIGHTERS) return nullptr;
    return &fighter_records[index];
}
