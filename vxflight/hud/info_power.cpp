// Power, condition and efficiency of the player's craft: whether a power
// consumer may run at a level (the command craft raising its allotment from
// the free reserve), the mean condition of a craft's compartments, the
// electromagnetic disruptor's availability and level, the efficiency of the
// particle-beam emitter that takes a shot, and the fuel a long transit
// costs. The asset manager holds the allotments, the compartments and the
// drive; the craft slots the reactor and engine flags.

#include "vxflight/hud/info.h"

#include <cstdint>

#include "player_assets/assetclass.h"
#include "player_assets/crewmember.h"
#include "player_assets/papi.h"
#include "vxflight/hud/info_craft.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"
#include "engine/math/vecmath.h"

namespace {

// Compartment counts of the ship and of the fighter, shuttle and other-craft
// records, by group.
constexpr int GROUP_COMPARTMENTS[4] = {65, 16, 12, 14};

// Ship systems the queries read.
constexpr int SYS_EMD_FIGHTER = 2, SYS_EMD_SHIP = 13;
constexpr int EMD_MIN_INTEGRITY = 50;

// The particle-beam emitters: ship system and the power consumer that feeds it.
struct Emitter {
    int system, consumer;
};
constexpr Emitter EMITTERS[3] = {{27, 10}, {61, 11}, {62, 12}};

// The drive compartments a transit needs, and the least integrity of each.
constexpr int DRIVE_COMPARTMENTS[5] = {2, 52, 51, 54, 50};
constexpr int TRANSIT_MIN_INTEGRITY = 20;
// Cost by the first selector (drive items 171, 185, 170, 242, 144, 251, 440)
// and added by the second (items 232, 133, 138, 194, 193).
constexpr int DRIVE_COST[7] = {30, 25, 20, 15, 10, 5, 0};
constexpr int BOOSTER_COST[5] = {25, 20, 15, 10, 5};

// The reactor energy a craft with its engines off runs a consumer on, per
// unit of system x level.
constexpr int32_t ENERGY_PER_POWER_UNIT = 5000;

}  // namespace

bool info_power_available(dynamic* craft, int system, int level)
{
    if (!player_object) return true;
    const info_craft_ref r = info_craft_of(craft);
    if (r.group == PAPI_GROUP_SHIP) {
        if (!r.slot->reactor_running) return false;
        const int need = level - papi_system_power(papi, system);
        if (need <= 0) return true;
        if (papi_power_surplus(papi) < need) return false;
        papi_adjust_power(papi, papi_system_index(papi, system), need);
        return true;
    }
    if (!r.slot || r.slot->engines_running) return true;
    return system * level < r.slot->fuel / ENERGY_PER_POWER_UNIT;
}

int info_craft_condition(const dynamic* craft)
{
    if (!craft) return 100;
    const info_craft_ref r = info_craft_of(craft);
    if (r.group != INFO_NO_GROUP) {
        const AssetClass* cls = craft_asset_class(craft);
        int sum = 0, counted = 0;
        for (int n = 0; n < GROUP_COMPARTMENTS[r.group]; ++n) {
            if (!asset_class_has_system(cls, n)) continue;
            sum += info_record_compartment(r, n);
            ++counted;
        }
        return counted ? sum / counted : 100;
    }
    if (dynamic_is_person(craft))
        if (const CrewMember* m = crew_member(craft->crew_index)) return m->GetHealth();
    return 100;
}

bool info_emd_available(dynamic* obj)
{
    if (!obj || obj->presence != PRESENCE_IN_WORLD || obj->system_control[SYSCTL_EXCLUDED] != 0 ||
        obj->lowest_condition < EMD_MIN_INTEGRITY || obj->cloak_state != CLOAK_OFF ||
        !object_def_is_ship_kind(obj->def))
        return false;
    const info_craft_ref r = info_craft_of(obj);
    switch (r.group) {
    case PAPI_GROUP_SHIP: return asset_class_has_system(craft_asset_class(obj), SYS_EMD_SHIP);
    case PAPI_GROUP_FIGHTER: return asset_class_has_system(craft_asset_class(obj), SYS_EMD_FIGHTER);
    case PAPI_GROUP_SHUTTLE:
    case PAPI_GROUP_OTHER_CRAFT: return false;
    default: break;
    }
    if (object_def_is_person(obj->def)) return false;
    if (obj->script_id != 0) return true;
    const unsigned caste = obj->caste;
    return caste < unsigned(CASTE_COUNT) && static_cast<int8_t>(caste_stance_table[caste]) > 1;
}

int info_emd_level(dynamic* obj)
{
    if (!info_emd_available(obj)) return 0;
    const info_craft_ref r = info_craft_of(obj);
    switch (r.group) {
    case PAPI_GROUP_SHIP: return (info_ship_compartment(13) + info_ship_compartment(12)) / 2;
    case PAPI_GROUP_FIGHTER: return info_record_compartment(r, 2);
    case PAPI_GROUP_SHUTTLE: return info_record_compartment(r, 8);
    case PAPI_GROUP_OTHER_CRAFT: return (info_record_compartment(r, 11) + info_record_compartment(r, 4)) / 2;
    default: return 0;
    }
}

int info_pta_emitter_power(dynamic*, int shot_number)
{
    const AssetClass* cls = craft_asset_class(player_object);
    const Emitter* installed[3];
    int count = 0;
    for (const Emitter& e : EMITTERS)
        if (asset_class_has_system(cls, e.system)) installed[count++] = &e;
    if (count == 0) return 100;
    const int k = ((shot_number % count) + count) % count;
    return mul_div(papi_system_power(papi, installed[k]->consumer), info_ship_compartment(installed[k]->system), 5);
}

int info_transit_fuel_cost()
{
    for (int n : DRIVE_COMPARTMENTS)
        if (info_ship_compartment(n) < TRANSIT_MIN_INTEGRITY) return 0;
    if (!papi) return 0;
    const unsigned drive = papi->drive_selectors[0], booster = papi->drive_selectors[1];
    return (drive < 7 ? DRIVE_COST[drive] : 0) + (booster < 5 ? BOOSTER_COST[booster] : 0);
}
