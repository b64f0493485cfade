#pragma once
// The interior of the player's ship: its 109 locations, their links and
// where every ship and craft system stands.

struct PlayerAssets;

constexpr int PAPI_LOCATIONS = 109;
// First location ids of the fighter bays and of the craft interiors.
constexpr int LOC_FIRST_FIGHTER_BAY = 33, LOC_FIRST_FIGHTER = 59, LOC_FIRST_SHUTTLE = 75,
              LOC_FIRST_OTHER_CRAFT = 91;
constexpr int LOC_FLIGHT_DECK = 32, LOC_SHUTTLE_LAUNCH_BAY = 53;

// Creates the 109 locations in id order into the (emptied) location list,
// then links them: the fixed corridors and rooms, and the bays and
// interiors of the craft the asset class carries.
void papi_build_ship_locations(PlayerAssets* p);
// Links a and b both ways when the asset class has both; false and no
// change otherwise.
bool papi_link_locations(PlayerAssets* p, int a, int b);
// Puts every ship system, and the systems of the carried craft, into its
// location.
void papi_place_systems(PlayerAssets* p);
// The location a saved location id stands for, as the new game makes it
// (the stores bound to their stock, the bays and craft interiors to their
// records); a plain one for an id outside the table. Its saved record is
// read over it.
class ShipLocation;
ShipLocation* papi_make_location(PlayerAssets* p, int id);
