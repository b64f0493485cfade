// Weapon slots, availability and readiness of the player's craft: the one
// view of the weapon slots (held by the asset manager) that the HUD, the
// menus and the launch code share, the ordnance model table, the
// per-object availability table the fire code consumes, the capability
// tests (guns, missiles, mines, particle beams, cloak), the readiness of the
// ship's devices and the special weapon's deployment check. Only the table
// builder, the spent-weapon sweep and the slot clearing change anything.

#include "vxflight/hud/info.h"

#include <strings.h>

#include <cstdint>
#include <cstdlib>

#include "player_assets/assetclass.h"
#include "player_assets/crewmember.h"
#include "player_assets/papi.h"
#include "player_assets/papi_craft.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_tags.h"
#include "vxflight/hud/info_craft.h"
#include "vxflight/menus/menu.h"
#include "vxflight/people/people.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/objdefs.h"

namespace {

// One slot number covers both ranges of the command craft: 0-19 index the bays directly, while
// 20-29 must have BAY_SLOTS subtracted before they reach the launcher calls, so slot 23 is
// launcher 3. A fighter or other craft has one plain range of CRAFT_SLOTS.
constexpr int BAY_SLOTS = PAPI_BAY_WEAPON_SLOTS;              // command craft slots 0-19
constexpr int LAUNCHER_SLOTS = PAPI_LAUNCHER_SLOTS;           // command craft slots 20-29
constexpr int CRAFT_SLOTS = PAPI_CRAFT_WEAPON_SLOTS;          // a fighter's or other craft's
// This number is meaningful to info_bay_slot_item alone. In the craft-wide numbering used by
// info_weapon_slot_item_raw, slot 20 is the first launcher, so the two numberings must not be
// mixed.
constexpr int SPECIAL_PSEUDO_SLOT = 20;
constexpr int SHIP_TABLE_STEP = 10, CRAFT_TABLE_STEP = 5;
constexpr uint32_t OBJDEF_BEAM = 0x20000;
constexpr int32_t ENV_GROUND = 0x400, ENV_SPACE = 0x1000;
constexpr int16_t CLASS_KIND_TURRET_CRAFT = 17;
constexpr int32_t GUN_CHARGE_FULL = 30000;

// The ordnance model table: item, model file, definition index (-1 until
// looked up).
struct OrdnanceModel {
    // Several items may share one model, as 196, 197 and 198 do. The row with a null model ends
    // the table and must stay last, because the lookup stops there.
    int32_t item;
    const char* model;
    int32_t def_index;
};
OrdnanceModel ordnance_models[] = {
    {257, "ATA_CLUSTER.3D", -1},    {258, "ATA_MAGELLAN.3D", -1}, {259, "ATA_MARINER.3D", -1},
    {262, "ATA_WARRIOR.3D", -1},    {260, "ATA_PILGRIM.3D", -1},  {261, "ATA_SEEKER.3D", -1},
    {277, "STS_VAGRANT.3D", -1},    {271, "STS_PERSEUS.3D", -1},  {272, "STS_QUESTOR.3D", -1},
    {275, "STS_STARFLASH.3D", -1},  {276, "STS_STARSEEKER.3D", -1}, {270, "STS_FIRESTAR.3D", -1},
    {274, "STS_STARCHILD.3D", -1},  {273, "STS_RALIX.3D", -1},    {269, "STS_ANALOG.3D", -1},
    {268, "ATS_SPYDER.3D", -1},     {266, "ATS_LYNX.3D", -1},     {267, "ATS_MAVERICK.3D", -1},
    {264, "ATS_HARPOON.3D", -1},    {263, "ATS_GAINER.3D", -1},   {265, "ATS_HYPERDYNE.3D", -1},
    {280, "OTS_STALLION.3D", -1},   {282, "OTS_TANIX.3D", -1},    {278, "OTS_BUGNOR.3D", -1},
    {279, "OTS_SKYFLASH.3D", -1},   {281, "OTS_SUNBEAM.3D", -1},  {438, "OTS_RANDOM.3D", -1},
    {283, "APM_RADIX.3D", -1},      {284, "APR_RALAR.3D", -1},    {285, "APR_LR12.3D", -1},
    {286, "APR_GPR.3D", -1},        {401, "RKT_ADT.3D", -1},      {402, "RKT_ZX10.3D", -1},
    {403, "RKT_ZX15.3D", -1},       {404, "SAM_ACM.3D", -1},      {405, "SAM_ADV.3D", -1},
    {406, "SAM_AX10.3D", -1},       {407, "SAM_AX21.3D", -1},     {408, "SAM_AX25.3D", -1},
    {409, "SAM_GDN4.3D", -1},       {410, "SAM_GDN7.3D", -1},     {411, "SAM_TSX1.3D", -1},
    {412, "SAM_TSX2.3D", -1},       {413, "STO_CENTAUR.3D", -1},  {414, "STO_SAGAT.3D", -1},
    {415, "STO_STARLIGHT.3D", -1},  {287, "MINE_CRAB.3D", -1},    {288, "MINE_LEECH.3D", -1},
    {289, "MINE_SIGMA.3D", -1},     {196, "PROBE.3D", -1},        {197, "PROBE.3D", -1},
    {198, "PROBE.3D", -1},          {INFO_ITEM_NONE, nullptr, -1},
};

// The definition table the indexes were found in: a new table voids them.
const object_def* cached_table = nullptr;
// The count is kept beside the pointer so that a table that grows or shrinks in place also voids
// the indexes.
int cached_count = 0;

bool has_system(const AssetClass* cls, int n) { return asset_class_has_system(cls, n); }

// What the readiness tests ask of the crew member of a crew slot.
bool crew_active(int slot) { return info_crew_active(slot); }
bool crew_on_station(int slot) { return info_crew_on_station(slot); }
// An empty crew slot rates 0, so each minimum-level test below fails for it without a separate
// null check.
int crew_level(int slot)
{
    const CrewMember* m = crew_member(slot);
    return m ? m->SkillRating() : 0;
}
int power(int system) { return papi_system_power(papi, system); }
bool held(int item) { return papi_item_count(papi, item) > 0; }

// Every drive compartment above a least integrity.
bool drive_compartments_above(int least)
{
    // The comparison is strict: with a least of 50, a compartment at exactly 50 fails and one at
    // 51 passes. One failing compartment is enough to refuse.
    for (int n : {2, 52, 51, 54, 50})
        if (info_ship_compartment(n) <= least) return false;
    return true;
}

// The weapon slot a selection entry names, -1 for none.
int selector_slot(dynamic* craft, int selector)
{
    // The number of entries depends on the craft: the command craft has
    // COMMAND_CRAFT_TARGET_ENTRIES, any other craft slot just entry 0. A selector beyond that is
    // refused before the array is read.
    const craft_slot* s = craft ? craft_slot_of(craft) : nullptr;
    if (!s || !s->target_entries) return -1;
    const int entries = s->slot_index == SLOT_COMMAND_CRAFT ? COMMAND_CRAFT_TARGET_ENTRIES : 1;
    if (selector < 0 || selector >= entries) return -1;
    // The cast restores the sign of the stored byte: 255 reads as -1, meaning no slot. Callers
    // test for a negative result before they use it.
    return static_cast<int8_t>(s->target_entries[selector].selector);
}

// The record weapon slots of a fighter or other craft, null for the others.
int16_t* record_slots(const info_craft_ref& r)
{
    // The result points at the slot array itself and not at a copy made here, so callers that
    // write through it change the slots that later reads see.
    return papi_craft_loadout(r.group, r.index);
}

// An index outside the definition table, or a table that is not loaded, yields no flags, so
// callers can pass a lookup result without checking it first.
int32_t env_flags(int def_index)
{
    return object_def_info && def_index >= 0 && def_index < object_def_count ? object_def_info[def_index].env_flags
                                                                              : 0;
}

void say_refusal(const char* text)
{
    const char* const voices[2] = {"BEEP12.WAV", nullptr};
    people_say(0, text, voices, 1000, 15, 0);
}

}  // namespace

// --- slots ------------------------------------------------------------------------------

int info_weapon_slot_item_raw(dynamic* craft, int slot)
{
    // A result of -1 means that the slot does not exist for this craft or that there is no asset
    // manager. An existing slot returns its stored value, which may be INFO_ITEM_NONE.
    if (slot < 0) return -1;
    const info_craft_ref r = info_craft_of(craft);
    if (r.group == PAPI_GROUP_SHIP) {
        if (!papi) return -1;
        if (slot < BAY_SLOTS) return papi_bay_slot_item(papi, slot);
        if (slot < BAY_SLOTS + LAUNCHER_SLOTS) return papi_aux_slot_item(papi, slot - BAY_SLOTS);
        return -1;
    }
    const int16_t* slots = record_slots(r);
    return slots && slot < CRAFT_SLOTS ? slots[slot] : -1;
}

// Folds the negative answers of the raw lookup into INFO_ITEM_NONE, so callers have a single value
// to test for both a missing and an empty slot.
int info_weapon_slot_item(dynamic* craft, int slot)
{
    const int item = info_weapon_slot_item_raw(craft, slot);
    return item < 0 ? INFO_ITEM_NONE : item;
}

int info_bay_slot_item(int slot)
{
    if (slot >= 0 && slot < BAY_SLOTS) return papi_bay_slot_item(papi, slot);
    // The pseudo slot appears filled when both the weapon and its decoder are held; with one of
    // them missing it reads as empty. Neither item is taken from a bay here.
    if (slot == SPECIAL_PSEUDO_SLOT && held(INFO_SPECIAL_WEAPON) && held(INFO_SPECIAL_DECODER))
        return INFO_SPECIAL_WEAPON;
    return INFO_ITEM_NONE;
}

int info_selected_weapon_item(dynamic* craft, int selector)
{
    const int slot = selector_slot(craft, selector);
    return slot < 0 ? INFO_ITEM_NONE : info_weapon_slot_item(craft, slot);
}

// The kind describes the slot and not its content: an empty bay still answers
// INFO_WEAPON_KIND_BAY. Zero means that the selector names no slot of this craft.
int info_selected_weapon_kind(dynamic* craft, int selector)
{
    const int slot = selector_slot(craft, selector);
    if (slot < 0) return 0;
    if (info_craft_of(craft).group == PAPI_GROUP_SHIP) {
        if (slot < BAY_SLOTS) return INFO_WEAPON_KIND_BAY;
        return slot < BAY_SLOTS + LAUNCHER_SLOTS ? INFO_WEAPON_KIND_LAUNCHER : 0;
    }
    return slot < CRAFT_SLOTS ? INFO_WEAPON_KIND_BAY : 0;
}

// Empties the slot that the selection entry names but leaves the entry itself alone, so the entry
// goes on naming the now empty slot. Bay and launcher slots have separate setters, and the
// launcher setter takes a number counted from 0.
void info_clear_selected_weapon_slot(dynamic* craft, int selector)
{
    const int slot = selector_slot(craft, selector);
    if (slot < 0) return;
    const info_craft_ref r = info_craft_of(craft);
    if (r.group == PAPI_GROUP_SHIP) {
        if (slot < BAY_SLOTS) papi_set_weapon_slot_item(papi, slot, INFO_ITEM_NONE);
        else if (slot < BAY_SLOTS + LAUNCHER_SLOTS) papi_set_mine_slot_item(papi, slot - BAY_SLOTS, INFO_ITEM_NONE);
        return;
    }
    if (int16_t* slots = record_slots(r))
        if (slot < CRAFT_SLOTS) slots[slot] = INFO_ITEM_NONE;
}

// Answers for the command craft while the player controls it, and false otherwise. Negative slots
// are refused first because an unassigned entry also reads as negative and would otherwise match.
bool info_weapon_slot_assigned(int slot)
{
    craft_slot& ship = craft_slots[SLOT_COMMAND_CRAFT];
    if (player_object != &ship || !ship.target_entries || slot < 0) return false;
    // The search starts at 1, so a slot named by entry 0 alone does not count as assigned.
    for (int i = 1; i < COMMAND_CRAFT_TARGET_ENTRIES; ++i)
        if (static_cast<int8_t>(ship.target_entries[i].selector) == slot) return true;
    return false;
}

// A weapon is special when its definition carries both the ground and the space flag; one of the
// two is not enough. info_weapons_empty relies on this to leave such weapons out of its bay count.
bool info_bay_slot_is_special(int slot)
{
    const int32_t env = env_flags(info_item_def_index(info_bay_slot_item(slot)));
    return (env & (ENV_GROUND | ENV_SPACE)) == (ENV_GROUND | ENV_SPACE);
}

// --- ordnance models ----------------------------------------------------------------------

int info_item_def_searches = 0;

// Resets each row and then records the current table and count. Without that record the next
// lookup would see a mismatch again and repeat the reset, losing the cached indexes on every call.
void info_item_def_cache_reset()
{
    for (OrdnanceModel& row : ordnance_models) row.def_index = -1;
    cached_table = object_def_table;
    cached_count = object_def_count;
}

// Returns 0 both for an item that is not in the table and for a model that was not found, so 0
// cannot be read as proof of a match.
int info_item_def_index(int item)
{
    // This check has to come before any row is read, since an index found in the previous
    // definition table may name a different object in the new one.
    if (cached_table != object_def_table || cached_count != object_def_count) info_item_def_cache_reset();
    for (OrdnanceModel& row : ordnance_models) {
        if (!row.model) break;
        if (row.item != item) continue;
        if (row.def_index < 0) {
            // One search serves every row of the same model.
            ++info_item_def_searches;
            // A failed search is stored as 0 instead of -1, so a missing model is searched for
            // once per definition table and not on each call. For item 196 the result also fills
            // the rows of 197 and 198, whose model name is the same.
            const int found = objdef_find_model(row.model);
            for (OrdnanceModel& same : ordnance_models)
                if (same.model && strcasecmp(same.model, row.model) == 0) same.def_index = found < 0 ? 0 : found;
        }
        return row.def_index;
    }
    return 0;
}

// --- availability -------------------------------------------------------------------------

bool info_weapons_empty(dynamic* craft, int bay, int launchers)
{
    // The two switches matter for the command craft alone. Other craft have one set of slots,
    // which is checked whatever the switches say, and a craft without slots counts as empty.
    const info_craft_ref r = info_craft_of(craft);
    if (r.group == PAPI_GROUP_SHIP) {
        if (bay)
            for (int i = 0; i < BAY_SLOTS; ++i)
                if (info_bay_slot_item(i) != INFO_ITEM_NONE && !info_bay_slot_is_special(i)) return false;
        if (launchers)
            for (int i = 0; i < LAUNCHER_SLOTS; ++i)
                if (papi_aux_slot_item(papi, i) != INFO_ITEM_NONE) return false;
        return true;
    }
    if (const int16_t* slots = record_slots(r)) {
        for (int i = 0; i < CRAFT_SLOTS; ++i)
            if (slots[i] != INFO_ITEM_NONE) return false;
    }
    return true;
}

// Builds one entry per slot, with entry i standing for weapon slot i, an order that
// info_remove_spent_weapons depends on. For the command craft the 20 bays are covered and the
// launchers are not. Returns the number of entries, or 0 for an unsupported craft, whose old table
// is left as it was, or on a failed allocation.
int info_build_weapon_table(dynamic* craft)
{
    const info_craft_ref r = info_craft_of(craft);
    int entries = 0, step = 0;
    if (r.group == PAPI_GROUP_SHIP) {
        entries = BAY_SLOTS;
        step = SHIP_TABLE_STEP;
    } else if (r.group == PAPI_GROUP_FIGHTER || r.group == PAPI_GROUP_OTHER_CRAFT) {
        entries = CRAFT_SLOTS;
        step = CRAFT_TABLE_STEP;
    } else {
        return 0;
    }
    // The craft owns this table, so the previous one is released before it is replaced. Pointers
    // into the old table are invalid from here on.
    std::free(craft->stock);
    craft->stock = static_cast<missile_stock_entry*>(std::calloc(size_t(entries), sizeof(missile_stock_entry)));
    craft->stock_count = 0;
    // This field receives the fixed step, 10 for the command craft and 5 for the others, however
    // many slots are loaded.
    craft->missile_total = static_cast<int16_t>(step);
    if (!craft->stock) {
        alloc_failed("info_weapons", __LINE__);
        return 0;
    }
    // Empty slots keep an entry with count 0 and definition 0, because leaving them out would
    // shift the later entries away from their slot numbers.
    for (int i = 0; i < entries; ++i) {
        const int item = info_weapon_slot_item(craft, i);
        const bool loaded = item != INFO_ITEM_NONE;
        craft->stock[i].count = loaded ? 1 : 0;
        craft->stock[i].def_index = static_cast<int16_t>(loaded ? info_item_def_index(item) : 0);
    }
    // The count is set once the entries are filled. After a failed allocation it therefore stays 0
    // beside the null table, and loops over it do nothing.
    craft->stock_count = static_cast<int16_t>(entries);
    return entries;
}

// Carries the counts left in the table back to the weapon slots, emptying each slot whose entry
// has run out. Rebuild the table after loading a slot and before this sweep: a weapon put into a
// slot that was empty at build time still has count 0 and would be removed.
void info_remove_spent_weapons(dynamic* craft)
{
    const info_craft_ref r = info_craft_of(craft);
    if (!craft || !craft->stock) return;
    int16_t* slots = record_slots(r);
    for (int i = 0; i < craft->stock_count; ++i) {
        if (craft->stock[i].count > 0) continue;
        if (r.group == PAPI_GROUP_SHIP) {
            if (i < BAY_SLOTS && papi_bay_slot_item(papi, i) != INFO_ITEM_NONE)
                papi_set_weapon_slot_item(papi, i, INFO_ITEM_NONE);
        } else if (slots && i < CRAFT_SLOTS) {
            slots[i] = INFO_ITEM_NONE;
        }
    }
}

int32_t info_gun_charge_ready(dynamic* craft)
{
    // The result is the charge one shot needs, or 0 when the gun cannot fire, so it serves both as
    // a test and as an amount. No charge is deducted here.
    if (!info_power_available(craft, 7, 5)) return 0;
    const craft_slot* s = craft ? craft_slot_of(craft) : nullptr;
    if (!s || s->gun_level == 0) return 0;
    // A beam weapon whose beam time is still nonzero is not ready, whatever the charge. The first
    // gun's definition decides this for the craft.
    if (craft->guns) {
        const object_def* gun = objdef_at(craft->guns[0].weapon_def);
        if (gun && (gun->flags & OBJDEF_BEAM) && craft->guns[0].beam_ms != 0) return 0;
    }
    // Higher levels need more charge: level 1 gives 11 * 30000 / 20 = 16500 and level 10 gives the
    // full 30000. The multiplication comes first so that the integer division does not lose the
    // fraction.
    const int32_t need = (s->gun_level + 10) * GUN_CHARGE_FULL / 20;
    return s->main_gun_charge >= need ? need : 0;
}

// --- capabilities -------------------------------------------------------------------------

bool info_has_cloak(dynamic* craft)
{
    return info_craft_of(craft).group == PAPI_GROUP_SHIP && has_system(craft_asset_class(craft), 20);
}

// Needs both fitted guns and the matching system in the asset class. The system number differs by
// group, so a new group needs its own case or it reports no guns.
bool info_has_guns(dynamic* craft)
{
    if (!craft || !craft->guns) return false;
    const AssetClass* cls = craft_asset_class(craft);
    switch (info_craft_of(craft).group) {
    case PAPI_GROUP_SHIP: return has_system(cls, 24);
    case PAPI_GROUP_FIGHTER: return has_system(cls, 11);
    case PAPI_GROUP_OTHER_CRAFT: return has_system(cls, 8);
    default: return false;
    }
}

bool info_has_pta(dynamic* craft)
{
    if (!craft || !craft->turrets || info_craft_of(craft).group != PAPI_GROUP_SHIP) return false;
    const AssetClass* controlled = craft_asset_class(player_object);
    return has_system(controlled, 27) || has_system(controlled, 61) || has_system(controlled, 62);
}

bool info_has_missiles(dynamic* craft)
{
    const AssetClass* cls = craft_asset_class(craft);
    switch (info_craft_of(craft).group) {
    case PAPI_GROUP_SHIP:
        // The command craft needs tubes, system 13 and at least one of systems 25 and 28. Smaller
        // craft are judged by a single system number, without a look at their tubes.
        return craft->tubes && has_system(cls, 13) && (has_system(cls, 25) || has_system(cls, 28));
    case PAPI_GROUP_FIGHTER: return has_system(cls, 5);
    case PAPI_GROUP_OTHER_CRAFT: return has_system(cls, 4);
    default: return false;
    }
}

bool info_has_mines(dynamic* craft)
{
    if (!craft || !craft->tubes || info_craft_of(craft).group != PAPI_GROUP_SHIP) return false;
    const AssetClass* cls = craft_asset_class(craft);
    // Systems 25 and 28 satisfy both this test and the missile test, while system 26 satisfies
    // this one alone.
    return has_system(cls, 13) && (has_system(cls, 26) || has_system(cls, 25) || has_system(cls, 28));
}

bool info_turret_seat_active(const dynamic* obj)
{
    if (!turret_control_mode && !turret_control_mode_2) return false;
    const info_craft_ref r = info_craft_of(obj);
    if (r.group != PAPI_GROUP_OTHER_CRAFT) return false;
    craft_slot* s = r.slot;
    // The state at the craft's own gun seat is just a gate, as is the class kind. The answer
    // itself comes from the state at position 0, 1.
    if (!dynamic_turret_state(s, s->gun_seat[0], s->gun_seat[1])) return false;
    if (!s->def || s->def->kind != CLASS_KIND_TURRET_CRAFT) return false;
    return dynamic_turret_state(s, 0, 1) != 0;
}

// --- readiness of the ship's devices ---------------------------------------------------

bool info_ship_item435_ready(dynamic* craft)
{
    if (opt_cheats) return true;
    // The conditions are joined by short-circuit tests, so for a craft that is not the command
    // craft the papi, crew and compartment queries are not made. The device must be held and also
    // be in state 2.
    return info_craft_of(craft).group == PAPI_GROUP_SHIP && held(435) && papi_device_state(papi, 435) == 2 &&
           crew_active(2) && crew_active(7) && crew_active(4) && crew_level(7) >= 75 && crew_on_station(2) &&
           crew_on_station(7) && crew_on_station(4) && power(3) >= 10 && power(6) >= 5 &&
           drive_compartments_above(50);
}

bool info_ship_drive_ready(dynamic* craft)
{
    if (opt_cheats) return true;
    // One of the two crew members at level 50 is enough, for example levels 50 and 10, but both
    // must be active and on station.
    return info_craft_of(craft).group == PAPI_GROUP_SHIP && held(441) && crew_active(2) && crew_active(4) &&
           (crew_level(2) >= 50 || crew_level(4) >= 50) && crew_on_station(2) && crew_on_station(4) &&
           power(3) >= 5 && power(6) >= 5 && drive_compartments_above(15);
}

bool info_ship_sees_cloaked(dynamic* craft)
{
    // The cheat applies to the craft the player controls, so other craft still have to meet the
    // full conditions. The radar asks this function before it lists cloaked objects.
    if (opt_cheats && craft && craft == player_object) return true;
    return info_craft_of(craft).group == PAPI_GROUP_SHIP && held(437) && crew_active(7) && crew_active(1) &&
           crew_active(8) && crew_level(7) >= 75 && crew_level(1) >= 75 && crew_on_station(7) &&
           crew_on_station(1) && crew_on_station(8) && power(7) >= 5 && power(4) >= 5 &&
           has_system(craft_asset_class(craft), 20) && info_ship_compartment(20) > 50;
}

bool info_ship_item444_ready(dynamic* craft)
{
    if (opt_cheats) return true;
    return info_craft_of(craft).group == PAPI_GROUP_SHIP && held(444) && power(9) >= 5 && power(7) >= 5 &&
           power(4) >= 5 && has_system(craft_asset_class(craft), 13) && info_ship_compartment(13) > 25;
}

// Unlike the silent readiness tests above, this one speaks its refusal, so calling it repeatedly
// while a condition fails repeats the message. Use it when a launch is actually requested.
bool info_special_weapon_check(dynamic* craft)
{
    if (opt_cheats) return true;
    // Each condition is evaluated while the array is built, before the loop starts, so a failing
    // early row does not spare the later queries. The row order decides which single reason is
    // given when several fail.
    const struct {
        bool refused;
        const char* text;
    } checks[] = {
        {info_craft_of(craft).group != PAPI_GROUP_SHIP, "RANDOM WEAPON MUST BE DEPLOYED FROM THE CC"},
        {!has_system(craft_asset_class(craft), 13), "WE ARE NOT EQUIPPED WITH A WEAPONS COMPUTER"},
        {!crew_active(7), "NEED A RESEARCH ENGINEER TO ARM THE WEAPON"},
        {!crew_active(1), "NEED CHIEF ENGINEER TO INSTALL THE WEAPON"},
        {!crew_active(8), "NEED TACTICAL OFFICER TO DEPLOY THE WEAPON"},
        {!held(INFO_SPECIAL_WEAPON), "WE DO NOT HAVE THE RANDOM WEAPON"},
        {!held(INFO_SPECIAL_DECODER), "WE DO NOT HAVE THE RANDOM DECODER"},
        {crew_level(7) < 100, "RESEARCH ENGINEER UNABLE TO ARM THE WEAPON"},
        {crew_level(1) < 100, "CHIEF ENGINEER UNABLE TO INSTALL THE WEAPON"},
        {crew_level(8) < 100, "TACTICAL OFFICER UNABLE TO DEPLOY THE WEAPON"},
        {!crew_on_station(7), "RESEARCH ENGINEER IS NOT ON STATION"},
        {!crew_on_station(1), "CHIEF ENGINEER IS NOT ON STATION"},
        {!crew_on_station(8), "TACTICAL OFFICER IS NOT ON STATION"},
        {power(7) < 5, "WEAPONS SYSTEMS NEEDS MORE POWER"},
        {power(4) < 5, "TACTICAL SYSTEMS NEEDS MORE POWER"},
    };
    for (const auto& c : checks)
        if (c.refused) {
            say_refusal(c.text);
            return false;
        }
    return true;
}

bool info_crew_active(int slot)
{
    const CrewMember* m = crew_member(slot);
    return m && m->IsActive();
}

bool info_crew_on_station(int slot)
{
    const CrewMember* m = crew_member(slot);
    return m && m->GetAssignment() == CREW_ON_STATION;
}
