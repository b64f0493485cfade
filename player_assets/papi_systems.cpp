#include "player_assets/papi_systems.h"

#include "player_assets/papi.h"
#include "player_assets/papi_damage.h"

namespace {

// The first and last location id of each deck.
constexpr int DECK_FIRST[PAPI_DECK_COUNT] = {1, 13, 22, 50};
constexpr int DECK_LAST[PAPI_DECK_COUNT] = {12, 21, 49, 58};

}  // namespace

void papi_irradiate_deck(PlayerAssets* p, int deck)
{
    if (!p || deck < 0 || deck >= PAPI_DECK_COUNT) return;
    for (int id = DECK_FIRST[deck]; id <= DECK_LAST[deck]; ++id)
        if (ShipLocation* at = papi_ship_location(p, id)) at->SetProperty(LOC_CONTAMINATED);
    papi_update_ship_condition(p);
}

bool papi_any_deck_irradiated(PlayerAssets* p)
{
    if (!p) return false;
    for (int id = DECK_FIRST[0]; id <= DECK_LAST[PAPI_DECK_COUNT - 1]; ++id)
        if (const ShipLocation* at = papi_ship_location(p, id); at && at->IsContaminated()) return true;
    return false;
}
