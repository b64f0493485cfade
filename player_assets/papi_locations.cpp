/*
 * Builds the ship's interior as a list of location objects in which a location's index is its id.
 * Fixed rooms come from a table, while fighter bays and craft interiors are computed from their id
 * ranges; a second table gives the links and a third the systems standing in each room. Building
 * comes first, since linking and placing look locations up by id and pass over those that are
 * absent. The locations hold pointers into the player object (stock, free bay space, ship
 * condition, life-support systems), so they depend on that object staying alive and in place.
 */
#include "player_assets/papi_locations.h"

#include <algorithm>
#include <cstdio>

#include "player_assets/assetclass.h"
#include "player_assets/gamedata_records.h"
#include "player_assets/papi.h"
#include "player_assets/papi_cargo.h"
#include "player_assets/papi_util.h"

namespace {

constexpr int16_t R = LOC_REST_PLACE, M = LOC_MEDIBAY, D = LOC_KIT, S = LOC_REEQUIP;
// Which life support a room depends on: MAIN is ship system 14 and AUX is ship system 5, resolved
// in make_room. NONE also leaves the room without a ship condition pointer.
enum Support : uint8_t { NONE, MAIN, AUX };
constexpr int MAIN_LIFE_SUPPORT = 14, AUX_LIFE_SUPPORT = 5;

// One row of the room table. A system of -1 means the room has no ship system of its own. The ids
// have gaps: 33-48 and 59-106 are not rows here but are made by make_location.
struct Room {
    int16_t id;
    const char* name;
    int16_t capacity;
    int16_t properties;
    int16_t system;
    Support support;
};

// The rooms, corridors and outside places; the bays and craft interiors
// are made from their first id.
constexpr Room rooms[] = {
    {0, "STORMHULL", 0, 0, -1, NONE},
    {1, "TURBO SHAFT", 10, 0, -1, MAIN},
    {2, "DECK 1 FORE CORRIDOR", 200, 0, -1, MAIN},
    {3, "BRIDGE", 50, 0, 1, MAIN},
    {4, "DECK 1 MID CORRIDOR", 200, 0, -1, MAIN},
    {5, "TRANSPORTER ROOM", 10, S, 6, AUX},
    {6, "OPERATIONS", 25, S, 7, AUX},
    {7, "DECK 1 AFT CORRIDOR", 200, 0, -1, MAIN},
    {8, "GALLEY", 100, 0, -1, AUX},
    {9, "PERSONNEL QTRS 1", 30, R, 8, AUX},
    {10, "TROOP QTRS", 40, R, 9, AUX},
    {11, "PERSONNEL QTRS 2", 40, R, 10, AUX},
    {12, "GUEST QTRS", 40, R, 11, AUX},
    {13, "DECK 2 FORE CORRIDOR", 200, 0, -1, MAIN},
    {14, "DECK 2 MID CORRIDOR", 200, 0, -1, MAIN},
    {15, "OFFICERS QTRS", 9, R, 16, MAIN},
    {16, "DECK 2 AFT CORRIDOR", 200, 0, -1, MAIN},
    {17, "MEDIBAY", 200, M, 17, MAIN},
    {18, "RESEARCH LAB", 10, 0, 18, AUX},
    {19, "DETENTION HOLD", 80, R, 19, MAIN},
    {20, "CARGO BAY 1", 200, 0, 21, MAIN},
    {21, "CARGO BAY 2", 200, 0, 22, MAIN},
    {22, "DECK 3 FORE CORRIDOR", 200, 0, -1, MAIN},
    {23, "WEAPONS POD 1", 5, 0, 25, MAIN},
    {24, "MINE LAUNCH BAY", 5, 0, 26, MAIN},
    {25, "FORE LASER TURRET", 2, 0, 27, MAIN},
    {26, "WEAPONS POD 2", 5, 0, 28, MAIN},
    {27, "DECK 3 MID CORRIDOR", 200, 0, -1, MAIN},
    {28, "TRACTOR BEAM CONTROL", 5, 0, 29, MAIN},
    {29, "PROBE LAUNCH BAY", 25, 0, 30, MAIN},
    {30, "ENGINEERING", 25, 0, 31, AUX},
    {31, "DECK 3 AFT CORRIDOR", 200, 0, -1, MAIN},
    {32, "FLIGHT DECK", 200, S, 55, AUX},
    {49, "ENGINE ROOM", 30, 0, -1, MAIN},
    {50, "SDECK MID CORRIDOR", 200, 0, -1, MAIN},
    {51, "MID LASER TURRET", 2, 0, 61, MAIN},
    {52, "SDECK AFT CORRIDOR", 200, 0, -1, MAIN},
    {53, "SHUTTLE LAUNCH BAY", 200, S, 58, AUX},
    {54, "TROOP DEPLOYMENT BAY", 200, D, 60, AUX},
    {55, "AFT LASER TURRET", 2, 0, 62, MAIN},
    {56, "BULKHEAD", 200, 0, -1, MAIN},
    {57, "FITNESS CENTER", 25, R, -1, AUX},
    {58, "LIBRARY", 25, R, -1, AUX},
    {107, "PLANET", 0, 0, -1, NONE},
    {108, "SPACE", 0, 0, -1, NONE},
};

// Each pair stands once, because papi_link_locations links both directions. Location 1, the turbo
// shaft, joins the decks through 7, 16, 31 and 52.
constexpr int fixed_links[][2] = {
    {2, 3},   {2, 4},   {4, 5},   {4, 6},   {4, 7},   {7, 8},   {7, 9},   {7, 10},  {7, 11},  {7, 12},
    {13, 14}, {14, 15}, {14, 16}, {16, 17}, {16, 18}, {16, 19}, {16, 20}, {16, 21}, {22, 23}, {22, 26},
    {22, 24}, {22, 25}, {22, 27}, {27, 28}, {27, 29}, {27, 30}, {27, 31}, {31, 32}, {31, 49}, {50, 51},
    {50, 52}, {52, 53}, {52, 54}, {52, 55}, {52, 56}, {52, 57}, {52, 58}, {7, 1},   {16, 1},  {31, 1},
    {52, 1}};

// count is needed because unused entries of systems are 0, and 0 is itself a valid system number,
// placed in location 3.
struct Placement {
    int16_t location;
    int16_t systems[5];
    int count;
};

// Together with systems 34-49, which papi_place_systems puts into the fighter bays, these rows
// name each of the ship systems 0-64 exactly once.
constexpr Placement placements[] = {
    {3, {1, 0, 2, 3, 4}, 5}, {4, {5}, 1},   {5, {6}, 1},   {6, {7}, 1},   {9, {8}, 1},
    {10, {9}, 1},            {11, {10}, 1}, {12, {11}, 1}, {13, {12, 13, 14, 15}, 4},
    {15, {16}, 1},           {16, {20}, 1}, {17, {17, 23}, 2}, {18, {18}, 1}, {19, {19}, 1},
    {20, {21}, 1},           {21, {22}, 1}, {22, {24}, 1}, {23, {25}, 1}, {24, {26}, 1},
    {25, {27}, 1},           {26, {28}, 1}, {28, {29}, 1}, {29, {30}, 1}, {30, {31}, 1},
    {32, {55, 32, 33}, 3},   {49, {50, 51, 52, 53, 54}, 5}, {51, {61}, 1}, {52, {56, 59}, 2},
    {53, {58, 57}, 2},       {54, {60}, 1}, {55, {62}, 1}, {56, {63, 64}, 2}};

// Keeps a count from the asset class within the fixed craft arrays: a negative count gives 0 and
// one that is too large gives CRAFT_RECORDS.
int craft_count(int n) { return std::clamp(n, 0, CRAFT_RECORDS); }

// Gives the address of the live free-space counter of the bay that holds this kind of item, or
// null when the item's class maps to no bay from 0 to 3.
int16_t* bay_free_of_item(PlayerAssets* p, int kind)
{
    const int bay = papi_bay_of_class(p, ItemRecord::CargoBay(kind));
    return bay >= 0 && bay < 4 ? &p->bay_free[bay] : nullptr;
}

// Rooms 8, 17 and 19 all share the single food stock items[26], and room 54 draws on items[6].
// They receive the address of the count and not its value, so they work on the player's own stock.
ShipLocation* make_room(PlayerAssets* p, const Room& r)
{
    CompartmentRecord* support = r.support == MAIN  ? &p->ship_systems[MAIN_LIFE_SUPPORT]
                                 : r.support == AUX ? &p->ship_systems[AUX_LIFE_SUPPORT]
                                                    : nullptr;
    int16_t* condition = r.support == NONE ? nullptr : &p->ship_condition;
    if (r.id == 8 || r.id == 17 || r.id == 19)
        return new FoodStoreLocation(r.id, r.capacity, r.properties, r.name, r.system, condition, support,
                                     &p->items[26], bay_free_of_item(p, 26));
    if (r.id == 54)
        return new KitStoreLocation(r.id, r.capacity, r.properties, r.name, r.system, condition, support,
                                    &p->items[6], bay_free_of_item(p, 6));
    return new ShipLocation(r.id, r.capacity, r.properties, r.name, r.system, condition, support);
}

// Tests the computed id ranges first and then the room table; null means the id belongs to
// neither. For example, id 35 becomes "FC BAY 3" with ship system 36, the same system
// papi_place_systems puts there as 34 + 2.
ShipLocation* make_location(PlayerAssets* p, int id)
{
    char name[24];
    const int16_t i16 = int16_t(id);
    if (id >= LOC_FIRST_FIGHTER_BAY && id < LOC_FIRST_FIGHTER_BAY + CRAFT_RECORDS) {
        std::snprintf(name, sizeof name, "FC BAY %d", id - LOC_FIRST_FIGHTER_BAY + 1);
        return new ShipLocation(i16, 15, 0, name, int16_t(id + 1), &p->ship_condition,
                                &p->ship_systems[AUX_LIFE_SUPPORT]);
    }
    if (id >= LOC_FIRST_FIGHTER && id < LOC_FIRST_SHUTTLE) {
        std::snprintf(name, sizeof name, "FC %d", id - LOC_FIRST_FIGHTER + 1);
        // A craft interior has no ship condition and takes life support from its own craft: system
        // 9 in fighters and shuttles, system 12 in other craft.
        return new ShipLocation(i16, 2, 0, name, -1, nullptr, &p->fighters[id - LOC_FIRST_FIGHTER].systems[9]);
    }
    if (id >= LOC_FIRST_SHUTTLE && id < LOC_FIRST_OTHER_CRAFT) {
        std::snprintf(name, sizeof name, "SHUTTLE %d", id - LOC_FIRST_SHUTTLE + 1);
        return new ShipLocation(i16, 20, 0, name, -1, nullptr, &p->shuttles[id - LOC_FIRST_SHUTTLE].systems[9]);
    }
    if (id >= LOC_FIRST_OTHER_CRAFT && id < LOC_FIRST_OTHER_CRAFT + CRAFT_RECORDS) {
        std::snprintf(name, sizeof name, "OC %d", id - LOC_FIRST_OTHER_CRAFT + 1);
        return new ShipLocation(i16, 4, 0, name, -1, nullptr,
                                &p->other_craft[id - LOC_FIRST_OTHER_CRAFT].systems[12]);
    }
    for (const Room& r : rooms)
        if (r.id == id) return make_room(p, r);
    return nullptr;
}

}  // namespace

// With an asset class, both ids must pass its NotListed test; without one that test is skipped and
// only the presence of both locations counts.
bool papi_link_locations(PlayerAssets* p, int a, int b)
{
    if (!p) return false;
    const AssetClass* c = papi_asset_class(p);
    if (c && (!c->NotListed(a) || !c->NotListed(b))) return false;
    ShipLocation* la = p->locations.ItemAt(a);
    ShipLocation* lb = p->locations.ItemAt(b);
    if (!la || !lb) return false;
    la->Link(lb);
    lb->Link(la);
    return true;
}

void papi_build_ship_locations(PlayerAssets* p)
{
    if (!p) return;
    if (p->locations.Count() != 0) {
        papi_debug_log("papi_build_ship_locations: the location list was not empty; emptied");
        p->locations.Clear();
    }
    // Every id from 0 to 108 yields a location, so the append order keeps index and id equal.
    // Links come afterwards because both ends must exist.
    for (int id = 0; id < PAPI_LOCATIONS; ++id) p->locations.Append(make_location(p, id));
    for (const auto& l : fixed_links) papi_link_locations(p, l[0], l[1]);
    const AssetClass* c = papi_asset_class(p);
    // A fighter is reached through its bay: for n = 2 the chain is 32 - 35 - 61. Shuttles and
    // other craft join the launch bay 53 directly.
    for (int n = 0; n < craft_count(asset_class_fighter_count(c)); ++n) {
        papi_link_locations(p, LOC_FLIGHT_DECK, LOC_FIRST_FIGHTER_BAY + n);
        papi_link_locations(p, LOC_FIRST_FIGHTER_BAY + n, LOC_FIRST_FIGHTER + n);
    }
    for (int n = 0; n < craft_count(asset_class_shuttle_count(c)); ++n)
        papi_link_locations(p, LOC_SHUTTLE_LAUNCH_BAY, LOC_FIRST_SHUTTLE + n);
    for (int n = 0; n < craft_count(asset_class_other_craft_count(c)); ++n)
        papi_link_locations(p, LOC_SHUTTLE_LAUNCH_BAY, LOC_FIRST_OTHER_CRAFT + n);
}

void papi_place_systems(PlayerAssets* p)
{
    if (!p) return;
    auto put = [p](int location, CompartmentRecord* r) {
        if (ShipLocation* l = p->locations.ItemAt(location)) l->AddSystem(r);
    };
    for (const Placement& pl : placements)
        for (int i = 0; i < pl.count; ++i) put(pl.location, &p->ship_systems[pl.systems[i]]);
    for (int n = 0; n < CRAFT_RECORDS; ++n) put(LOC_FIRST_FIGHTER_BAY + n, &p->ship_systems[34 + n]);
    const AssetClass* c = papi_asset_class(p);
    // A fighter's systems stand in its bay, not in its interior, so they are found at 33 + n and
    // not at 59 + n.
    for (int n = 0; n < craft_count(asset_class_fighter_count(c)); ++n)
        for (CompartmentRecord& r : p->fighters[n].systems) put(LOC_FIRST_FIGHTER_BAY + n, &r);
    for (int n = 0; n < craft_count(asset_class_shuttle_count(c)); ++n) {
        for (CompartmentRecord& r : p->shuttles[n].systems) put(LOC_SHUTTLE_LAUNCH_BAY, &r);
        for (CompartmentRecord& r : p->other_craft[n].systems) put(LOC_SHUTTLE_LAUNCH_BAY, &r);
    }
}

// Never returns null: a null player or an unknown id gives a plain location with just the id.
ShipLocation* papi_make_location(PlayerAssets* p, int id)
{
    ShipLocation* made = p ? make_location(p, id) : nullptr;
    return made ? made : new ShipLocation(int16_t(id));
}
