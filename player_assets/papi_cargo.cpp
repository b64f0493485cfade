#include "player_assets/papi_cargo.h"

#include "player_assets/assetclass.h"
#include "player_assets/papi.h"

int papi_bay_of_class(const PlayerAssets* p, int bay_class)
{
    const AssetClass* c = p ? papi_asset_class(const_cast<PlayerAssets*>(p)) : nullptr;
    const int cargo_bays = c ? c->CargoBayCount() : 0;
    const int weapon_bays = c ? c->WeaponBayCount() : 0;
    if (bay_class == 0 || bay_class == 1) return cargo_bays < 2 ? 0 : bay_class;
    if (bay_class == 2 || bay_class == 3) return weapon_bays <= 1 ? 2 : bay_class;
    return bay_class;
}

void papi_rebuild_bays(PlayerAssets*) {}
