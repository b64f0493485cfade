#include "vxflight/hud/info.h"

#include "player_assets/assetclass.h"
#include "player_assets/papi.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"

#include <cstdio>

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

CrewMember* crew_member(int slot)
{
    return papi_crew_slot(papi, slot);
}

void info_tally_crew_aboard() {}

void info_fleet_command_update() {}

int info_emd_level(dynamic*)
{
    return 100;
}

int info_game_minutes()
{
    return papi ? papi->game_minutes : game_minute;
}

bool info_ship_sees_cloaked(dynamic*)
{
    return false;
}

const char* info_object_label(const dynamic* obj)
{
    static char buffers[4][80];
    static int next = 0;
    char* text = buffers[next];
    next = (next + 1) & 3;
    text[0] = 0;
    if (!obj)
        return text;
    const char* name = obj->call_sign;
    if ((!name || !*name) && obj->def && object_def_table && object_def_info) {
        const long index = obj->def - object_def_table;
        if (index >= 0 && index < object_def_count)
            name = object_def_info[index].display_name;
    }
    if (name)
        std::snprintf(text, 80, "%s", name);
    return text;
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

int info_region_entrance_id(const region* r)
{
    if (!r || r->kind == 0) return 0;
    for (const region* o = loaded_regions; o; o = o->next_loaded)
        for (int i = 0; i < o->site_count; ++i) {
            const region_site& s = o->sites[i];
            for (int l = 0; l < s.link_count; ++l)
                if (s.links && s.links[l] == r) return o->first_site_id + i;
        }
    return 0;
}

const char* info_object_label_ex(const dynamic* obj, int)
{
    return info_object_label(obj);
}

int info_pta_emitter_power(dynamic*, shot*)
{
    return 100;
}

void info_remove_spent_weapons(dynamic*) {}

bool info_emd_available(dynamic*)
{
    return false;
}

int32_t info_object_class_flags(const dynamic* obj)
{
    return obj && obj->def ? static_cast<int32_t>(obj->def->flags) : 0;
}

const region_site* info_object_site(const object_header* obj)
{
    const region* r = obj ? obj->region_ptr : nullptr;
    if (!r || !r->sites)
        return nullptr;
    const unsigned idx = unsigned(uint16_t(obj->def_index)) - unsigned(uint16_t(r->first_site_id));
    return idx < unsigned(r->site_count) ? &r->sites[idx] : nullptr;
}

bool info_site_is_planetary(int type)
{
    return type >= 1 && type <= 3;
}

bool info_object_is_planetary(const dynamic* obj)
{
    const region_site* s = info_object_site(obj);
    return s && info_site_is_planetary(s->type);
}

bool info_object_is_nav_site(const dynamic* obj)
{
    const region_site* s = info_object_site(obj);
    return s && s->type >= 4 && s->type <= 6;
}
bool info_power_available(dynamic*, int, int) { return true; }

int info_scan_percent(const dynamic* obj)
{
    return obj ? 100 : 0;
}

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

bool info_fighter_manned(int fighter)
{
    return papi_pilot_aboard_fighter(papi, fighter) != PAPI_CREW_NONE;
}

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

AssetClass* craft_asset_class(const dynamic* craft)
{
    AssetClass* ship = player_asset_class();
    const int n = craft ? craft->slot_index : -1;
    if (n >= SLOT_FIRST_FIGHTER && n <= SLOT_LAST_FIGHTER) return asset_class_fighter_class(ship, n - SLOT_FIRST_FIGHTER);
    if (n >= SLOT_FIRST_SHUTTLE && n <= SLOT_LAST_SHUTTLE) return asset_class_shuttle_class(ship, n - SLOT_FIRST_SHUTTLE);
    if (n >= SLOT_FIRST_OTHER_CRAFT && n <= SLOT_LAST_OTHER_CRAFT)
        return asset_class_other_craft_class(ship, n - SLOT_FIRST_OTHER_CRAFT);
    return ship;
}
