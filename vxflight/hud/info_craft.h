#pragma once
// Which of the player's craft an object is, as the power and weapon queries
// of the info module see it: its craft slot, its group (the command craft,
// fighters, shuttles, other craft) and its index within the group, and the
// integrities of the ship's and the craft records' compartments.

#include "player_assets/papi_craft.h"
#include "player_assets/papi_damage.h"
#include "vxflight/world/dynamic.h"

constexpr int INFO_NO_GROUP = -1;

struct info_craft_ref {
    craft_slot* slot = nullptr;   // null: not one of the 67 craft slots
    int group = INFO_NO_GROUP;    // PAPI_GROUP_*, or INFO_NO_GROUP
    int index = 0;                // record index within the group
};

inline info_craft_ref info_craft_of(const dynamic* obj)
{
    info_craft_ref r;
    r.slot = obj ? craft_slot_of(const_cast<dynamic*>(obj)) : nullptr;
    if (!r.slot) return r;
    const int i = r.slot->slot_index;
    if (i == SLOT_COMMAND_CRAFT) {
        r.group = PAPI_GROUP_SHIP;
    } else if (i >= SLOT_FIRST_FIGHTER && i <= SLOT_LAST_FIGHTER) {
        r.group = PAPI_GROUP_FIGHTER;
        r.index = i - SLOT_FIRST_FIGHTER;
    } else if (i >= SLOT_FIRST_SHUTTLE && i <= SLOT_LAST_SHUTTLE) {
        r.group = PAPI_GROUP_SHUTTLE;
        r.index = i - SLOT_FIRST_SHUTTLE;
    } else if (i >= SLOT_FIRST_OTHER_CRAFT && i <= SLOT_LAST_OTHER_CRAFT) {
        r.group = PAPI_GROUP_OTHER_CRAFT;
        r.index = i - SLOT_FIRST_OTHER_CRAFT;
    }
    return r;
}

// Integrity in percent of ship compartment n (0-64), and of compartment n of
// a carried craft's record.
inline int info_ship_compartment(int n)
{
    return papi_system_integrity(PAPI_GROUP_SHIP, 0, n);
}
inline int info_record_compartment(const info_craft_ref& r, int n)
{
    return papi_system_integrity(r.group, r.index, n);
}
