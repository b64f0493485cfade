// The small accessors of asset records, and the power, weapon and
// readiness tests until their own modules are built.

#include "vxflight/hud/info.h"

#include "player_assets/assetclass.h"
#include "player_assets/compartment.h"
#include "player_assets/crewmember.h"
#include "player_assets/papi.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"

#include <cstdio>

namespace {
// The asset manager's value table: 24 power allotments, then the 20 bay slots.
constexpr int PAPI_POWER_ALLOTMENTS = 24, PAPI_BAY_SLOTS = 20;
}  // namespace

int compartment_status(const CompartmentRecord* c)
{
    return c ? c->status : 0;
}

bool compartment_level_ok(const CompartmentRecord* c)
{
    return c && c->integrity >= 90;
}

const char* crew_object_name(const CrewMember* m)
{
    return m ? m->Name() : "";
}

int papi_power_level(const PlayerAssets* p, int n)
{
    return p && n >= 0 && n < PAPI_POWER_ALLOTMENTS ? p->values[n] : 0;
}

int papi_bay_slot_item(const PlayerAssets* p, int slot)
{
    return p && slot >= 0 && slot < PAPI_BAY_SLOTS ? p->values[PAPI_POWER_ALLOTMENTS + slot] : 9999;
}

int papi_violations(const PlayerAssets* p)
{
    return p ? p->time_records.violations : 0;
}

bool object_def_is_ship_kind(const object_def* def)
{
    return def && (def->kind == OBJKIND_FIGHTER || def->kind == OBJKIND_CRUISER || def->kind == OBJKIND_CARRIER);
}

const char* std_string_c_str(const std::string& s)
{
    return s.c_str();
}

void info_fleet_command_update() {}

int info_emd_level(dynamic*)
{
    return 100;
}


bool info_ship_sees_cloaked(dynamic*)
{
    return false;
}


bool info_has_guns(dynamic* craft)
{
    return craft->def && (craft->def->gun_tags.count != 0 || craft->def->turret_tags.count != 0);
}

bool info_has_missiles(dynamic* craft)
{
    return craft->def && craft->def->missile_tags.count != 0;
}

void info_build_weapon_table(dynamic*) {}



int info_pta_emitter_power(dynamic*, shot*)
{
    return 100;
}

void info_remove_spent_weapons(dynamic*) {}

bool info_emd_available(dynamic*)
{
    return false;
}





bool info_power_available(dynamic*, int, int) { return true; }


bool info_ship_drive_ready(dynamic*)
{
    return false;
}

int info_entry_weapon_item(const target_entry*, int* kind)
{
    if (kind) *kind = 0;
    return -1;
}

void info_entry_weapon_spend(target_entry*) {}

bool info_weapons_empty(dynamic*, int, int) { return false; }

int32_t info_gun_charge_ready(dynamic* craft)
{
    craft_slot* s = craft_slot_of(craft);
    if (!s || s->gun_level == 0) return 0;
    const int32_t need = 100 * s->gun_level;
    return s->main_gun_charge >= need ? need : 0;
}

bool info_ship_item444_ready(dynamic*) { return false; }


int info_craft_condition(const dynamic* craft)
{
    if (!craft || craft->hull_max <= 0) return 100;
    const int64_t pct = static_cast<int64_t>(craft->hull) * 100 / craft->hull_max;
    return pct < 0 ? 0 : pct > 100 ? 100 : static_cast<int>(pct);
}

bool info_turret_seat_active(const dynamic*)
{
    return false;
}

