#include "vxflight/ai/cargo.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "player_assets/craftrecords.h"
#include "player_assets/crewmember.h"
#include "player_assets/gamedata.h"
#include "player_assets/papi.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/dyn_launch.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/hud/info.h"
#include "vxflight/people/people.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"

int16_t cargo_scratch[CARGO_ITEM_KINDS] = {};

namespace {

constexpr int GROUND_VEHICLE_KIND = 18;

// The unit record of one of the player's deployed ground vehicles, or null.
UnitRecord* vehicle_record(const dynamic* obj)
{
    if (!papi || !obj->def || obj->def->kind != GROUND_VEHICLE_KIND) return nullptr;
    for (int i = 0; i < DEPLOYED_UNITS; ++i)
        if (craft_slots[SLOT_COMMAND_CRAFT].deployed[i] == obj) return &papi->units[i];
    return nullptr;
}

// The 462 counts of the player's shuttle or other craft, or null.
int16_t* craft_record_cargo(const dynamic* obj)
{
    if (!papi) return nullptr;
    const int slot = obj->slot_index;
    if (slot >= SLOT_FIRST_SHUTTLE && slot <= SLOT_LAST_SHUTTLE && slot - SLOT_FIRST_SHUTTLE < PAPI_SHUTTLES)
        return papi->shuttles[slot - SLOT_FIRST_SHUTTLE].cargo;
    if (slot >= SLOT_FIRST_OTHER_CRAFT && slot <= SLOT_LAST_OTHER_CRAFT)
        return papi->other_craft[slot - SLOT_FIRST_OTHER_CRAFT].cargo;
    return nullptr;
}

// The crew member a person of the player's crew stands for, or null.
CrewMember* crew_member_of(const dynamic* obj)
{
    return papi && obj->crew_index >= 0 ? papi_crew_slot(papi, obj->crew_index) : nullptr;
}

bool is_command_ship(const dynamic* obj) { return papi && obj->slot_index == SLOT_COMMAND_CRAFT; }

// True when every count of the table is 0 (one compare of the whole table,
// far cheaper than a loop over the 462 kinds under the sanitizers).
bool table_empty()
{
    static const int16_t zeros[CARGO_ITEM_KINDS] = {};
    return std::memcmp(cargo_scratch, zeros, sizeof cargo_scratch) == 0;
}

void add_counts(const int16_t* counts)
{
    // Most loads find the table empty (the store before took it all): the
    // sum is then the counts themselves.
    if (table_empty()) {
        std::memcpy(cargo_scratch, counts, sizeof cargo_scratch);
        return;
    }
    for (int k = 0; k < CARGO_ITEM_KINDS; ++k)
        cargo_scratch[k] = int16_t(cargo_scratch[k] + counts[k]);
}

// counts := the table; the table is then empty.
void take_counts(int16_t* counts)
{
    std::memcpy(counts, cargo_scratch, sizeof cargo_scratch);
    cargo_scratch_clear();
}

int left_in_table()
{
    if (table_empty()) return 0;
    int n = 0;
    for (int16_t c : cargo_scratch) n += c;
    return n;
}

// Which kinds of the table an object of at most `room` kinds keeps: first
// those it already holds (`held`, may be null), then the others in item
// order. The chosen kinds are marked in `keep`; returns how many.
int choose_kinds(bool (&keep)[CARGO_ITEM_KINDS], const bool* held, int room)
{
    int n = 0;
    for (int k = 0; k < CARGO_ITEM_KINDS; ++k) {
        keep[k] = cargo_scratch[k] != 0 && held && held[k] && n < room;
        n += keep[k];
    }
    for (int k = 0; k < CARGO_ITEM_KINDS && n < room; ++k)
        if (cargo_scratch[k] != 0 && !keep[k]) {
            keep[k] = true;
            ++n;
        }
    return n;
}

// The table into a vehicle's ten holds: the kinds it held first, then new
// kinds while a hold is free; the rest stays in the table.
void store_vehicle(UnitRecord& unit)
{
    bool held[CARGO_ITEM_KINDS] = {};
    for (int h = 0; h < UNIT_HOLDS; ++h)
        if (unit.kind[h] >= 0 && unit.kind[h] < CARGO_ITEM_KINDS) held[unit.kind[h]] = true;
    bool keep[CARGO_ITEM_KINDS];
    choose_kinds(keep, held, UNIT_HOLDS);
    for (int h = 0; h < UNIT_HOLDS; ++h) {
        unit.kind[h] = CRAFT_ITEM_EMPTY;
        unit.count[h] = 0;
    }
    int h = 0;
    for (int k = 0; k < CARGO_ITEM_KINDS; ++k)
        if (keep[k]) {
            unit.kind[h] = int16_t(k);
            unit.count[h] = cargo_scratch[k];
            cargo_scratch[k] = 0;
            ++h;
        }
}

static_assert(CARGO_ITEM_KINDS == PAPI_ITEM_KINDS, "the table holds the ship's kinds");

// The command ship's count of every kind, each as papi_item_count gives it:
// below the people, the hold's own counts.
void command_ship_counts(int16_t (&counts)[CARGO_ITEM_KINDS])
{
    std::memcpy(counts, papi->items, sizeof counts[0] * CARGO_FIRST_CREW_KIND);
    for (int k = CARGO_FIRST_CREW_KIND; k < CARGO_ITEM_KINDS; ++k) counts[k] = int16_t(papi_item_count(papi, k));
}

// The table into the command ship's inventory; what its hold refuses stays.
// Below the people a kind's count is the hold's own, read directly, and a
// block of kinds whose counts the table holds unchanged moves nothing: it is
// compared whole and cleared (an action changes a few kinds of 462).
void store_command_ship(const CargoPeopleSeen* seen)
{
    // The people's counts as the load saw them hold while the crew is as it
    // was: moving items of kinds below the people changes only the hold's
    // counts and bay space, and a kind of people that moves nothing changes
    // nobody. Once people are taken aboard the crew is counted again.
    bool as_seen = seen && seen->assets == papi;
    constexpr int BLOCK = 32;
    for (int first = 0; first < CARGO_ITEM_KINDS; first += BLOCK) {
        const int end = std::min(first + BLOCK, CARGO_ITEM_KINDS);
        const size_t bytes = sizeof cargo_scratch[0] * size_t(end - first);
        if (end <= CARGO_FIRST_CREW_KIND && std::memcmp(&cargo_scratch[first], &papi->items[first], bytes) == 0) {
            std::memset(&cargo_scratch[first], 0, bytes);
            continue;
        }
        for (int k = first; k < end; ++k) {
            const int held = k < CARGO_FIRST_CREW_KIND ? papi->items[k]
                             : as_seen                 ? seen->count[k - CARGO_FIRST_CREW_KIND]
                                                       : papi_item_count(papi, k);
            const int change = cargo_scratch[k] - held;
            const int refused = change ? papi_move_items(papi, k, change) : 0;
            if (change && k >= CARGO_FIRST_CREW_KIND) as_seen = false;
            cargo_scratch[k] = int16_t(change > 0 ? refused : 0);
        }
    }
}

// A new list of the marked kinds' counts in item order (none: no list).
void store_list(dynamic* obj, const bool (&keep)[CARGO_ITEM_KINDS], int count)
{
    std::free(obj->cargo);
    obj->cargo = nullptr;
    obj->cargo_entries = 0;
    if (count == 0) return;
    auto* list = static_cast<cargo_pair*>(std::malloc(sizeof(cargo_pair) * size_t(count)));
    if (!list) {
        alloc_failed("Dyn_ai", __LINE__);
        return;
    }
    int n = 0;
    for (int k = 0; k < CARGO_ITEM_KINDS && n < count; ++k)
        if (keep[k]) {
            list[n++] = cargo_pair{int16_t(k), cargo_scratch[k]};
            cargo_scratch[k] = 0;
        }
    obj->cargo = list;
    obj->cargo_entries = uint8_t(n);
}

// The marks of the kinds an object's own list holds.
void list_kinds(const dynamic* obj, bool (&held)[CARGO_ITEM_KINDS])
{
    const auto* list = static_cast<const cargo_pair*>(obj->cargo);
    for (int i = 0; list && i < obj->cargo_entries; ++i)
        if (list[i].item >= 0 && list[i].item < CARGO_ITEM_KINDS) held[list[i].item] = true;
}

}  // namespace

void cargo_scratch_clear()
{
    std::memset(cargo_scratch, 0, sizeof cargo_scratch);
}

void cargo_scratch_clear_range(int first, int last)
{
    if (last >= CARGO_ITEM_KINDS) last = CARGO_ITEM_KINDS - 1;
    if (first < 0 || last < first) return;
    for (int kind = first; kind <= last; ++kind) cargo_scratch[kind] = 0;
}

void cargo_load_scratch(const dynamic* obj)
{
    cargo_load_scratch(obj, nullptr);
}

void cargo_load_scratch(const dynamic* obj, CargoPeopleSeen* seen)
{
    if (!obj) return;
    if (const UnitRecord* unit = vehicle_record(obj)) {
        for (int h = 0; h < UNIT_HOLDS; ++h)
            if (unit->kind[h] >= 0 && unit->kind[h] < CARGO_ITEM_KINDS)
                cargo_scratch[unit->kind[h]] = int16_t(cargo_scratch[unit->kind[h]] + unit->count[h]);
        return;
    }
    if (is_command_ship(obj)) {
        int16_t counts[CARGO_ITEM_KINDS];
        command_ship_counts(counts);
        if (seen) {
            seen->ship = obj;
            seen->assets = papi;
            std::memcpy(seen->count, &counts[CARGO_FIRST_CREW_KIND], sizeof seen->count);
        }
        return add_counts(counts);
    }
    if (const int16_t* counts = craft_record_cargo(obj)) return add_counts(counts);
    if (const CrewMember* m = crew_member_of(obj)) return add_counts(m->inventory);
    if (dynamic_is_npc_person(obj)) {
        if (obj->inventory) add_counts(static_cast<const int16_t*>(obj->inventory));
        return;
    }
    const auto* list = static_cast<const cargo_pair*>(obj->cargo);
    for (int i = 0; list && i < obj->cargo_entries; ++i)
        if (list[i].item >= 0 && list[i].item < CARGO_ITEM_KINDS)
            cargo_scratch[list[i].item] = int16_t(cargo_scratch[list[i].item] + list[i].count);
}

int cargo_store_scratch(dynamic* obj)
{
    return cargo_store_scratch(obj, nullptr);
}

int cargo_store_scratch(dynamic* obj, const CargoPeopleSeen* seen)
{
    if (!obj) return left_in_table();
    if (CrewMember* m = crew_member_of(obj)) {
        take_counts(m->inventory);
    } else if (is_command_ship(obj)) {
        store_command_ship(seen && seen->ship == obj ? seen : nullptr);
    } else if (int16_t* counts = craft_record_cargo(obj)) {
        take_counts(counts);
    } else if (UnitRecord* unit = vehicle_record(obj)) {
        store_vehicle(*unit);
    } else if (dynamic_is_npc_person(obj)) {
        // The block holds every kind; the count is what the list would hold.
        int count = 0;
        for (int16_t n : cargo_scratch) count += n != 0;
        obj->cargo_entries = uint8_t(count > CARGO_LIST_MAX ? CARGO_LIST_MAX : count);
        if (count == 0) {
            if (obj->inventory) std::memset(obj->inventory, 0, sizeof cargo_scratch);
        } else {
            if (!obj->inventory) obj->inventory = std::calloc(CARGO_ITEM_KINDS, sizeof(int16_t));
            if (!obj->inventory) {
                alloc_failed("Dyn_ai", __LINE__);
                return left_in_table();
            }
            take_counts(static_cast<int16_t*>(obj->inventory));
        }
    } else {
        bool held[CARGO_ITEM_KINDS] = {};
        list_kinds(obj, held);
        bool keep[CARGO_ITEM_KINDS];
        store_list(obj, keep, choose_kinds(keep, held, CARGO_LIST_MAX));
    }
    return left_in_table();
}

bool dynamic_is_npc_person(const dynamic* obj)
{
    return obj && obj->def && object_def_is_person(obj->def) && obj->crew_index < 0;
}

void cargo_collapse_block(dynamic* obj)
{
    if (!obj->inventory) return;
    const int16_t* block = static_cast<const int16_t*>(obj->inventory);
    bool keep[CARGO_ITEM_KINDS];
    int count = 0;
    for (int k = 0; k < CARGO_ITEM_KINDS; ++k) {
        keep[k] = block[k] != 0 && count < CARGO_LIST_MAX;
        count += keep[k];
    }
    int16_t saved[CARGO_ITEM_KINDS];
    std::memcpy(saved, cargo_scratch, sizeof saved);
    std::memcpy(cargo_scratch, block, sizeof saved);
    store_list(obj, keep, count);
    std::memcpy(cargo_scratch, saved, sizeof saved);
}

void cargo_expand_list(dynamic* obj)
{
    if (!obj->inventory) {
        obj->inventory = std::calloc(CARGO_ITEM_KINDS, sizeof(int16_t));
        if (!obj->inventory) {
            alloc_failed("Dyn_ai", __LINE__);
            return;
        }
    }
    int16_t* block = static_cast<int16_t*>(obj->inventory);
    std::memset(block, 0, sizeof(int16_t) * CARGO_ITEM_KINDS);
    const cargo_pair* list = static_cast<const cargo_pair*>(obj->cargo);
    for (int i = 0; list && i < obj->cargo_entries; ++i)
        if (list[i].item >= 0 && list[i].item < CARGO_ITEM_KINDS)
            block[list[i].item] = list[i].count;
}

bool cargo_craft_report(const dynamic* craft, const char* key)
{
    const int slot = craft ? craft->slot_index : -1;
    const bool shuttle = slot >= SLOT_FIRST_SHUTTLE && slot <= SLOT_LAST_SHUTTLE;
    const bool other = slot >= SLOT_FIRST_OTHER_CRAFT && slot <= SLOT_LAST_OTHER_CRAFT;
    if (!shuttle && !other) return false;
    char text[256];
    std::snprintf(text, sizeof text, shuttle ? "SC-%d: %s" : "OV-%d: %s",
                  shuttle ? slot - SLOT_FIRST_SHUTTLE + 1 : slot - SLOT_FIRST_OTHER_CRAFT + 1, msg_lookup(key));
    people_say(0, text, nullptr, 1000, 15, 0);
    return true;
}

namespace {

// Drops the pairs whose count has run out from a list (none left: no list).
void drop_empty_pairs(dynamic* obj)
{
    auto* list = static_cast<cargo_pair*>(obj->cargo);
    int n = 0;
    for (int i = 0; list && i < obj->cargo_entries; ++i)
        if (list[i].count != 0) list[n++] = list[i];
    obj->cargo_entries = uint8_t(n);
    if (n == 0) {
        std::free(obj->cargo);
        obj->cargo = nullptr;
    }
}

// A player shuttle or other craft loads the source's list unit by unit
// while its hold has room. False when the hold filled up.
bool load_into_hold(dynamic* self, dynamic* other, int first, int last)
{
    if (other->cargo_entries == 0) {
        cargo_craft_report(self, "DYN_AI_EMPTY");
        return true;
    }
    const bool person = dynamic_is_npc_person(other);
    if (person) cargo_collapse_block(other);
    const int slot = self->slot_index;
    const bool shuttle = slot <= SLOT_LAST_SHUTTLE;
    const int record = shuttle ? slot - SLOT_FIRST_SHUTTLE : slot - SLOT_FIRST_OTHER_CRAFT;
    int16_t* hold = craft_record_cargo(self);
    int free = shuttle ? papi_shuttle_cargo_free(record) : papi_other_craft_cargo_free(record);
    const bool skip_range = first != 0 && last != 0;
    auto* list = static_cast<cargo_pair*>(other->cargo);
    bool full = false;
    for (int i = 0; list && i < other->cargo_entries && !full; ++i) {
        cargo_pair& pair = list[i];
        if (pair.item < 0 || pair.item >= CARGO_ITEM_KINDS) continue;
        if (skip_range && pair.item >= first && pair.item <= last) continue;
        const int size = item_kind_unit_size(pair.item);
        while (pair.count > 0) {
            if (free - size < 0) {
                full = true;
                break;
            }
            --pair.count;
            free -= size;
            ++hold[pair.item];
        }
    }
    drop_empty_pairs(other);
    if (person) cargo_expand_list(other);
    if (full) {
        cargo_craft_report(self, "DYN_AI_FULL");
        if (self != player_object) dynamic_rtb(self);
        return false;
    }
    cargo_craft_report(self, "DYN_AI_LOADED");
    return true;
}

}  // namespace

void transfer_cargo(dynamic* self, dynamic* other, int first, int last)
{
    if (!self || !other || other->presence != PRESENCE_IN_WORLD) return;
    const int slot = self->slot_index;
    bool taken = true;
    if (slot < SLOT_FIRST_FIGHTER) {
        cargo_scratch_clear();
        cargo_load_scratch(other);
        if (first != 0 && last != 0) cargo_scratch_clear_range(first, last);
        cargo_load_scratch(self);
        const int left = cargo_store_scratch(self);
        // What self cannot hold goes back to the source.
        cargo_store_scratch(other);
        cargo_scratch_clear();
        if (left > 0) {
            taken = false;
            if (DebugLog)
                std::fprintf(DebugLog, "%s: no room for %d items of %s, left with it\n", info_object_label(self),
                             left, info_object_label(other));
        }
    } else if ((slot >= SLOT_FIRST_SHUTTLE && slot <= SLOT_LAST_SHUTTLE) ||
               (slot >= SLOT_FIRST_OTHER_CRAFT && slot <= SLOT_LAST_OTHER_CRAFT)) {
        if (!craft_record_cargo(self)) return;
        taken = load_into_hold(self, other, first, last);
    } else {
        return;   // no hold: the source keeps everything
    }
    if (taken && other->def && other->def->kind == OBJKIND_CARGO) dynamic_vanish(other);
}

void craft_unload_cargo_pod(dynamic* self)
{
    int16_t* hold = self ? craft_record_cargo(self) : nullptr;
    if (!hold || !self->region_ptr) return;
    bool any = false;
    for (int k = 0; k < CARGO_ITEM_KINDS; ++k) any |= hold[k] != 0;
    if (!any) return;
    shot* s = dynamic_launch(self->region_ptr, LAUNCH_BEHIND, 0, nullptr, self, 0, "CARGO2.3D", 1.0f, -1);
    dynamic* pod = s && (s->flags & OBJFLAG_DYNAMIC) ? static_cast<dynamic*>(s) : nullptr;
    if (!pod) return;   // no pod: the load stays aboard
    dynamic_halt(pod);
    cargo_scratch_clear();
    add_counts(hold);
    std::memset(hold, 0, sizeof(int16_t) * CARGO_ITEM_KINDS);
    cargo_store_scratch(pod);
    cargo_scratch_clear();
}
