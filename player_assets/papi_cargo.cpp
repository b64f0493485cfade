// Cargo, bays and stores of the player's ship. The hold, the transporter
// store and the locker are counts per item kind in the object; the bay
// free spaces are derived values that every stow keeps current and
// papi_rebuild_bays works out afresh. Who may reload a launch slot is
// asked of the crew slots.

#include "player_assets/papi_cargo.h"

#include <algorithm>
#include <cstring>

#include "player_assets/assetclass.h"
#include "player_assets/crew_occupants.h"
#include "player_assets/crew_officers.h"
#include "player_assets/crew_workers.h"
#include "player_assets/gamedata.h"
#include "player_assets/gamedata_records.h"
#include "player_assets/market.h"
#include "player_assets/messages.h"
#include "player_assets/papi.h"
#include "player_assets/papi_crew.h"
#include "player_assets/papi_damage.h"

namespace {

// Kinds 445-461 stand for people. Kinds 445-453 map one to one onto crew slots 0-8, 454 is the
// pilots, and 455-461 each stand for a whole block of slots.
constexpr int FIRST_PERSON_KIND = 445, LAST_OFFICER_KIND = 453, PILOT_KIND = 454, LAST_PERSON_KIND = 461;
constexpr int FIRST_CREW_CATEGORY_KIND = 455;   // 455-460: crew categories 2-7
constexpr int BAY_CREW = 4, BAY_SPECIAL = 5;
constexpr int KIND_CLOAK_FUEL = 58, KIND_SHIELD_FUEL = 67, KIND_REACTOR_FUEL = 71;
constexpr int FIRST_WEAPON_KIND = 257, LAST_WEAPON_KIND = 414;
constexpr int MINE_KINDS[3] = {287, 288, 289};
constexpr int LAST_VALUED_KIND = 434;
constexpr int RELOAD_RATING = 75;
constexpr int REPORT_JUMP_POINT_SET = 180;
// The power allotments use entries 0-23 of the value table, so the 20 weapon slots fill 24-43 and
// the 10 probe slots 44-53, which is the last entry of the table's 54.
constexpr int FIRST_BAY_SLOT = 24, FIRST_PROBE_SLOT = 44;
constexpr int16_t LOST_CRAFT_WORD_LOST = 3;
constexpr int VIOLATIONS_FOR_CMA = 10;
constexpr size_t NAV_TEXT = 11;
constexpr int32_t FREE_MAX = 65535;

bool valid_kind(int k) { return k >= 0 && k < PAPI_ITEM_KINDS; }

// A bay class above 5 is special stock limited to one.
int bay_class_of(int k)
{
    // After this folding callers need to tell just three cases apart: 0-3 take room in a bay, 4 is
    // bounded by the crew quota, and 5 goes by the limit from special_limit.
    const int c = ItemRecord::CargoBay(k);
    return c > BAY_SPECIAL ? BAY_SPECIAL : c;
}

// A free-space word read as an unsigned 16-bit number.
int32_t free_of(int16_t word) { return int32_t(uint16_t(word)); }

// A free space stored within 0-65,535.
int16_t stored_free(int64_t value) { return int16_t(uint16_t(std::clamp<int64_t>(value, 0, FREE_MAX))); }

// The items of n that do not fit into free space, u displacement each.
int overflow(int64_t n, int u, int32_t free)
{
    // The shortage is rounded up to whole items. With n 5, u 30 and free 100 the need is 150, 50
    // too much, and (50 + 29) / 30 gives 2: three items fit and two do not.
    const int64_t need = n * u;
    // An item of size 0 needs nothing and leaves here, which also keeps the division below from
    // dividing by zero.
    if (need <= free) return 0;
    return int((need - free + u - 1) / u);
}

// A count of int16 storage that takes n more: how many of n do not fit.
int int16_overflow(int16_t count, int n)
{
    // Summed in 64 bits so that a large n cannot wrap. With 32,760 held and 10 more the total is
    // 32,770, so 3 do not fit.
    const int64_t total = int64_t(count) + n;
    return total > INT16_MAX ? int(total - INT16_MAX) : 0;
}

// The slot range and the activation of each kind of people.
struct PeopleRange {
    int first, count;
};

// Takes kinds 445-461 and does no range check itself; take_people is reached through
// papi_move_items, which has already refused anything outside the item kinds.
PeopleRange people_range(int k)
{
    if (k <= LAST_OFFICER_KIND) return {k - FIRST_PERSON_KIND, 1};
    if (k == PILOT_KIND) return {PAPI_FIRST_PILOT, PAPI_PILOTS};
    static const PeopleRange ranges[] = {{PAPI_FIRST_SYSTEM_ENGINEER, 20}, {PAPI_FIRST_FLIGHT_ENGINEER, 20},
                                         {PAPI_FIRST_MEDIC, 20},           {PAPI_FIRST_MARINE, 40},
                                         {PAPI_FIRST_GUEST, 40},           {PAPI_FIRST_PRISONER, 40},
                                         {PAPI_FIRST_INTRUDER, 40}};
    // The table follows the order of the kinds: 455 reads entry 0 (system engineers) and 461 reads
    // entry 6 (intruders), the last one. A new kind needs an entry at the matching place.
    return ranges[k - FIRST_CREW_CATEGORY_KIND];
}

// Brings a member who is not active into its slot as its class does.
void activate(CrewMember* m, int slot)
{
    // The object's own class picks the call, not the slot number. A member of none of these
    // classes gets the plain Init.
    if (auto* officer = dynamic_cast<CrewOfficer*>(m)) officer->Create(slot);
    else if (auto* engineer = dynamic_cast<SystemEngineer*>(m)) engineer->Create(slot);
    else if (auto* flight = dynamic_cast<FlightEngineer*>(m)) flight->Create(slot);
    else if (auto* medic = dynamic_cast<Medic*>(m)) medic->Create(slot);
    else if (auto* marine = dynamic_cast<Marine*>(m)) marine->Create(slot);
    else if (auto* guest = dynamic_cast<Guest*>(m)) guest->Create(slot, "");
    else m->Init(slot, false);
}

void take_people(PlayerAssets* p, int k, int n)
{
    const PeopleRange r = people_range(k);
    // Vacant slots are filled from the lowest number up. The walk stops when n members have been
    // activated or the block ends, and members already active are passed over and not counted.
    for (int s = r.first; s < r.first + r.count && n > 0; ++s) {
        CrewMember* m = papi_crew_slot(p, s);
        if (!m || m->IsActive()) continue;
        activate(m, s);
        --n;
    }
}

int crew_free(PlayerAssets* p, int k)
{
    // Kinds 455-460 have a quota to fill. The commander, officers, pilots and kind 461 get no room
    // here, so the category sum below stays within 2-7.
    if (k < FIRST_CREW_CATEGORY_KIND || k > LAST_PERSON_KIND - 1) return 0;
    const AssetClass* c = papi_asset_class(p);
    const int capacity = c ? c->CrewQuota(CREW_SYSENG + (k - FIRST_CREW_CATEGORY_KIND)).capacity : 0;
    // A class that holds more than its capacity has no room at all.
    return std::clamp(capacity - papi_item_count(p, k), 0, FREE_MAX);
}

int special_limit(PlayerAssets* p, int k)
{
    const AssetClass* c = papi_asset_class(p);
    // The -2 survives only when k is none of the three fuel kinds, and such stock is then limited
    // to one.
    int fuel = -2;
    if (k == KIND_CLOAK_FUEL) fuel = FUEL_CLOAK;
    if (k == KIND_SHIELD_FUEL) fuel = FUEL_SHIELD;
    if (k == KIND_REACTOR_FUEL) fuel = FUEL_REACTOR;
    if (fuel < 0) return 1;
    // Taken as unsigned 16-bit: a limit of -1 (none given) allows 65,535.
    return int(uint16_t(c ? c->FuelLimit(fuel) : -1));
}

}  // namespace

// Turns a bay class into an index of bay_free. With fewer than two bays of a sort both classes
// share the first, so class 1 becomes 0 and class 3 becomes 2. Classes 4 and 5 come back unchanged
// and must not be used as an index, which is why callers sort them out first.
int papi_bay_of_class(const PlayerAssets* p, int bay_class)
{
    const AssetClass* c = p ? papi_asset_class(const_cast<PlayerAssets*>(p)) : nullptr;
    const int cargo_bays = c ? c->CargoBayCount() : 0;
    const int weapon_bays = c ? c->WeaponBayCount() : 0;
    if (bay_class == 0 || bay_class == 1) return cargo_bays < 2 ? 0 : bay_class;
    if (bay_class == 2 || bay_class == 3) return weapon_bays <= 1 ? 2 : bay_class;
    return bay_class;
}

// --- the hold -------------------------------------------------------------------------------

int papi_item_count(PlayerAssets* p, int k)
{
    if (!p || !valid_kind(k)) return 0;
    // People are not read from the items table: an officer kind counts as 1 and the pilots as 8
    // whether or not the posts are filled, while the categories below are counted from the crew.
    if (k >= FIRST_PERSON_KIND && k <= LAST_OFFICER_KIND) return 1;
    if (k == PILOT_KIND) return PAPI_PILOTS;
    switch (k) {
    case 455: return papi_count_system_engineers(p);
    case 456: return papi_count_flight_engineers(p);
    case 457: return papi_count_medics(p);
    case 458: return papi_count_marines(p);
    case 459: return papi_count_guests(p);
    case 460: return papi_count_prisoners(p);
    default: return p->items[k];
    }
}

int papi_items_excess(PlayerAssets* p, int k, int n)
{
    if (!p || !valid_kind(k)) return n;
    const int64_t held = p->items[k];
    // A removal can fall short only by what is not held. With 3 held and n -5 the answer is -2, so
    // papi_move_items takes n - e = -3 and the count stops at zero.
    if (n <= 0) return held + n < 0 ? int(held + n) : 0;
    const int c = bay_class_of(k);
    if (c == BAY_CREW) {
        const int free = crew_free(p, k);
        return n > free ? free - n : 0;
    }
    // A hold count is 16 bits wide: what would pass it does not fit either
    // (items that take no space are bounded by nothing else).
    const int64_t past_count = std::max<int64_t>(0, held + n - INT16_MAX);
    if (c <= 3) {
        const int e = overflow(n, item_kind_unit_size(k), free_of(p->bay_free[papi_bay_of_class(p, c)]));
        // The stricter of the two limits wins. For an item of size 0 with 32,760 held and n 10,
        // the bay refuses none but the 16-bit count refuses 3.
        return int(std::max<int64_t>(e, past_count));
    }
    // Special stock is bounded by number, not by room. A fuel limit of 65,535 is cut to 32,767
    // here because the count is a signed 16-bit word.
    const int64_t limit = std::min<int64_t>(special_limit(p, k), INT16_MAX);
    return held + n > limit ? int(held + n - limit) : 0;
}

int papi_move_items(PlayerAssets* p, int k, int n)
{
    if (!p || !valid_kind(k)) return n;
    const int e = papi_items_excess(p, k, n);
    // People live in the crew slots, so these kinds leave before the item count and the bay free
    // space are touched.
    if (k >= FIRST_PERSON_KIND) {
        if (n > 0) take_people(p, k, n);
        return e;
    }
    p->items[k] += n - e;
    // Count and free space must change by the same n - e, or they drift apart. The excess is
    // worked out first because it depends on the free space that this call changes.
    papi_stow_items(p, k, n - e);
    return e;
}

void papi_stow_items(PlayerAssets* p, int k, int n)
{
    if (!p || !valid_kind(k)) return;
    const int c = bay_class_of(k);
    if (c > 3) return;
    int16_t& free = p->bay_free[papi_bay_of_class(p, c)];
    // A negative n gives room back. The clamp at 0 forgets a shortfall, so papi_move_items asks
    // for the excess first: with 10 free, stowing 3 of size 5 would leave 0, and taking them out
    // again would give 15.
    free = stored_free(int64_t(free_of(free)) - int64_t(n) * item_kind_unit_size(k));
}

int papi_bay_capacity_for_item(PlayerAssets* p, int bay_class)
{
    if (!p || bay_class < 0 || bay_class > 3) return 0;
    // The answer is the room still free, not the full size of the bay. Two classes that share one
    // bay get the same figure, so the two must not be added up.
    return free_of(p->bay_free[papi_bay_of_class(p, bay_class)]);
}

void papi_rebuild_bays(PlayerAssets* p)
{
    if (!p) return;
    // Without an asset class the four bays stay at 0 and the transporter's free space keeps its
    // old value.
    for (int16_t& free_space : p->bay_free) free_space = 0;
    const AssetClass* c = papi_asset_class(p);
    if (!c) return;
    // The object keeps two bays of each kind: more count as two.
    const int cargo_bays = std::min(c->CargoBayCount(), 2), weapon_bays = std::min(c->WeaponBayCount(), 2);
    // Each bay gets an equal share and a remainder is dropped: 1,001 over two bays gives 500 each.
    // With no bays the loop does not run, so nothing is divided by zero.
    for (int i = 0; i < cargo_bays; ++i) p->bay_free[i] = stored_free(c->cargo_capacity / cargo_bays);
    for (int j = 0; j < weapon_bays; ++j) p->bay_free[2 + j] = stored_free(c->WeaponCapacity() / weapon_bays);
    // Stowing subtracts from the free space, so the full capacities must be in place before this
    // loop.
    for (int k = 0; k < PAPI_ITEM_KINDS; ++k) papi_stow_items(p, k, p->items[k]);
    p->transporter_free = int16_t(PAPI_TRANSPORTER_SPACE);
    for (int k = 0; k < PAPI_ITEM_KINDS; ++k) papi_transporter_stow(p, k, p->transporter_store[k]);
}

// --- the transporter store -------------------------------------------------------------------

int papi_weapon_bay_count(PlayerAssets* p, int k)
{
    // Reads the transporter store, not one of the weapon bays in bay_free.
    return p && valid_kind(k) ? p->transporter_store[k] : 0;
}

int papi_transporter_excess(PlayerAssets* p, int k, int n)
{
    if (!p || !valid_kind(k)) return n;
    const int16_t held = p->transporter_store[k];
    // Same rule as in the hold: 2 held and n -5 gives -3, so just the 2 are taken.
    if (n <= 0) return held + n < 0 ? held + n : 0;
    // The transporter has one common space, so neither bay class nor crew quota nor fuel limit
    // plays a part here.
    const int e = overflow(n, item_kind_unit_size(k), free_of(p->transporter_free));
    return std::max(e, int16_overflow(held, n));
}

void papi_transporter_stow(PlayerAssets* p, int k, int n)
{
    if (!p || !valid_kind(k)) return;
    p->transporter_free = stored_free(int64_t(free_of(p->transporter_free)) - int64_t(n) * item_kind_unit_size(k));
}

int papi_move_weapon_bay_items(PlayerAssets* p, int k, int n)
{
    if (!p || !valid_kind(k)) return n;
    const int e = papi_transporter_excess(p, k, n);
    p->transporter_store[k] = int16_t(p->transporter_store[k] + (n - e));
    papi_transporter_stow(p, k, n - e);
    return e;
}

int papi_special_bay_capacity(PlayerAssets* p)
{
    // This too is the transporter's free space, not the limit of the special stock in the hold.
    return p ? free_of(p->transporter_free) : 0;
}

// --- the personal locker ---------------------------------------------------------------------

int papi_locker_load(PlayerAssets* p)
{
    if (!p) return 0;
    // The load is derived from the counts on each call, so no stored figure has to be kept in step
    // when the locker changes.
    int64_t load = 0;
    for (int k = 0; k < PAPI_ITEM_KINDS; ++k)
        if (p->locker[k] > 0) load += int64_t(p->locker[k]) * item_kind_unit_size(k);
    return int(std::min<int64_t>(load, INT32_MAX));
}

// Returns how many were really moved, with the sign of n, whereas papi_move_items returns how many
// were not.
int papi_move_locker_items(PlayerAssets* p, int k, int n)
{
    if (!p || !valid_kind(k) || n == 0) return 0;
    if (n < 0 && -n > p->locker[k]) n = -p->locker[k];
    if (n > 0) {
        const int u = item_kind_unit_size(k);
        // An item that takes no room would fill the locker without end.
        if (u == 0) return 0;
        const int64_t load = papi_locker_load(p);
        // Rounds down to whole items: with 100 of room left, size 30 and n 5, three go in. The
        // floor of 0 covers a locker already over the limit, where the quotient could turn
        // negative and take items out.
        if (load + int64_t(n) * u > PAPI_LOCKER_LIMIT) n = int(std::max<int64_t>(0, (PAPI_LOCKER_LIMIT - load) / u));
        n -= int16_overflow(p->locker[k], n);
    }
    if (n == 0) return 0;
    p->locker[k] = int16_t(p->locker[k] + n);
    return n;
}

void papi_empty_locker(PlayerAssets* p)
{
    if (!p) return;
    // The on-foot inventory takes the locker's contents once per object.
    if (p->jettison_table && !p->jettison_request) {
        // The copy must come before the loop below empties the locker. The table needs room for
        // 462 counts, and the request mark keeps a second call from overwriting it with an empty
        // locker.
        std::copy(std::begin(p->locker), std::end(p->locker), p->jettison_table);
        p->jettison_request = 1;
    }
    for (int k = 0; k < PAPI_ITEM_KINDS; ++k) papi_move_locker_items(p, k, -p->locker[k]);
}

void papi_locker_to_cargo(PlayerAssets* p)
{
    if (!p) return;
    // What papi_move_items could not place stays in the locker: of 10 items with room for 6, the
    // hold gains 6 and the locker keeps 4.
    for (int k = 0; k < PAPI_ITEM_KINDS; ++k)
        if (p->locker[k] != 0) p->locker[k] = int16_t(papi_move_items(p, k, p->locker[k]));
}

// --- launch slots ---------------------------------------------------------------------------

namespace {

bool officer_reloads(PlayerAssets* p, int slot)
{
    const CrewMember* m = papi_crew_slot(p, slot);
    // All three conditions are needed: an active member, on station, with a skill rating of 75 or
    // more.
    return m && m->IsActive() && m->GetAssignment() == CREW_ON_STATION && m->SkillRating() >= RELOAD_RATING;
}

// The range check comes first because a slot may hold 9999 for empty, which would index far past
// the item table.
bool held(PlayerAssets* p, int k) { return valid_kind(k) && p->items[k] > 0; }

// Takes one of the kind from the hold for the slot: the kind, or 9999.
int16_t take_one(PlayerAssets* p, int k)
{
    // The result is not looked at, so callers must have checked with held that at least one is
    // there.
    papi_move_items(p, k, -1);
    return int16_t(k);
}

}  // namespace

void papi_set_weapon_slot_item(PlayerAssets* p, int slot, int item)
{
    // Just writes the slot; the hold is not charged. The reload functions are the ones that take
    // an item from the hold.
    if (p && slot >= 0 && slot < PAPI_BAY_WEAPON_SLOTS) p->values[FIRST_BAY_SLOT + slot] = int16_t(item);
}

void papi_set_mine_slot_item(PlayerAssets* p, int slot, int item)
{
    if (p && slot >= 0 && slot < PAPI_LAUNCHER_SLOTS) p->launcher_slots[slot] = int16_t(item);
}

void papi_set_probe_slot_item(PlayerAssets* p, int slot, int item)
{
    if (!p || slot < 0 || slot >= PAPI_PROBE_SLOTS) return;
    p->values[FIRST_PROBE_SLOT + slot] = int16_t(item);
    p->probe_states[slot] = PAPI_PROBE_READY;
}

void papi_reload_weapon_slot(PlayerAssets* p, int slot)
{
    if (!p || slot < 0 || slot >= PAPI_BAY_WEAPON_SLOTS) return;
    // A reference into the value table, so each assignment below changes the slot itself. The kind
    // found there names what to load next.
    int16_t& kind = p->values[FIRST_BAY_SLOT + slot];
    if (!officer_reloads(p, PAPI_COMBAT_OFFICER) || !valid_kind(kind)) {
        kind = PAPI_SLOT_EMPTY;
        return;
    }
    if (held(p, kind)) {
        kind = take_one(p, kind);
        return;
    }
    // When the same kind has run out, a held weapon with a like name takes its place, and the slot
    // then names that new kind.
    const int like = papi_held_weapon_like(p, kind);
    kind = like >= 0 ? take_one(p, like) : PAPI_SLOT_EMPTY;
}

int papi_held_weapon_like(PlayerAssets* p, int kind)
{
    if (!p || !valid_kind(kind)) return -1;
    // Two weapons are alike when the first three characters of their names agree. The search runs
    // upwards through kinds 257-414, so the lowest held match wins; -1 means there is none.
    const char* name = item_record(kind).name;
    for (int k = FIRST_WEAPON_KIND; k <= LAST_WEAPON_KIND; ++k)
        if (held(p, k) && std::strncmp(item_record(k).name, name, 3) == 0) return k;
    return -1;
}

void papi_reload_mine_slot(PlayerAssets* p, int slot)
{
    if (!p || slot < 0 || slot >= PAPI_LAUNCHER_SLOTS) return;
    int16_t& kind = p->launcher_slots[slot];
    if (!officer_reloads(p, PAPI_COMBAT_OFFICER)) {
        kind = PAPI_SLOT_EMPTY;
        return;
    }
    if (held(p, kind)) {
        kind = take_one(p, kind);
        return;
    }
    // Mines are substituted by a fixed order, 287 before 288 before 289, not by name.
    for (int k : MINE_KINDS)
        if (held(p, k)) {
            kind = take_one(p, k);
            return;
        }
    kind = PAPI_SLOT_EMPTY;
}

void papi_reload_probe_slot(PlayerAssets* p, int slot)
{
    if (!p || slot < 0 || slot >= PAPI_PROBE_SLOTS) return;
    int16_t& kind = p->values[FIRST_PROBE_SLOT + slot];
    // A probe has no substitute: either the same kind is held and is taken, or the slot goes
    // empty. State and kind are changed together so that an empty slot does not read as ready.
    if (officer_reloads(p, PAPI_RESEARCH_ENGINEER) && held(p, kind)) {
        p->probe_states[slot] = PAPI_PROBE_READY;
        take_one(p, kind);
        return;
    }
    p->probe_states[slot] = PAPI_PROBE_OFFLINE;
    kind = PAPI_SLOT_EMPTY;
}

void papi_probe_slot_deployed(int slot)
{
    // Works on the global object and changes the state alone; the slot still names its probe item.
    if (papi && slot >= 0 && slot < PAPI_PROBE_SLOTS) papi->probe_states[slot] = PAPI_PROBE_DEPLOYED;
}

// --- devices ---------------------------------------------------------------------------------

int papi_device_state(PlayerAssets* p, int kind)
{
    if (!p || kind < PAPI_FIRST_DEVICE || kind >= PAPI_FIRST_DEVICE + PAPI_DEVICES) return 0;
    int32_t& state = p->device_states[kind - PAPI_FIRST_DEVICE];
    // A state outside 0-2 is put to 0 in the record itself, so a read can change it.
    // papi_set_device_state stores its value unchecked and leaves this to the next read.
    if (state < 0 || state > 2) state = 0;
    return state;
}

void papi_set_device_state(PlayerAssets* p, int kind, int state)
{
    if (p && kind >= PAPI_FIRST_DEVICE && kind < PAPI_FIRST_DEVICE + PAPI_DEVICES)
        p->device_states[kind - PAPI_FIRST_DEVICE] = state;
}

// --- navigation texts ------------------------------------------------------------------------

namespace {

std::string nav_text(const char* s)
{
    std::string t = s ? s : "";
    if (t.size() > NAV_TEXT) t.resize(NAV_TEXT);
    return t;
}

void toggle(std::string& field, const char* name)
{
    // The name must be cut before the comparison, since the field holds at most 11 characters and
    // a longer name would never match. Giving the same name twice therefore clears the field, and
    // so does a null name.
    const std::string t = nav_text(name);
    field = field == t ? std::string() : t;
}

}  // namespace

void papi_set_navpoint(PlayerAssets* p, const char* name)
{
    if (p) toggle(p->navpoint, name);
}

void papi_clear_navpoint(PlayerAssets* p)
{
    if (p) p->navpoint.clear();
}

void papi_set_hsd_navpoint(PlayerAssets* p, const char* name)
{
    if (!p) return;
    toggle(p->jump_navpoint, name);
    const CrewMember* navigator = papi_crew_slot(p, PAPI_NAVIGATION_OFFICER);
    if (navigator && navigator->IsActive() && navigator->GetAssignment() == CREW_ON_STATION &&
        !papi_find_event(p, REPORT_JUMP_POINT_SET, 0, 0)) {
        papi_add_message(p, PAPI_NAVIGATION_OFFICER, REPORT_JUMP_POINT_SET);
        // The event marks the report as made: while it is in the list, the check above keeps the
        // message from being repeated.
        papi_add_event(p, REPORT_JUMP_POINT_SET, 0, 0);
    }
}

void papi_set_destination(PlayerAssets* p, const char* text)
{
    // Unlike the navigation points this is a plain set, so giving the same text again keeps it.
    if (p) p->current_destination = nav_text(text);
}

const char* papi_current_destination(const PlayerAssets* p)
{
    // The pointer leads into the object's own string and is good only until that text changes or
    // the object goes.
    return p ? p->current_destination.c_str() : "";
}

// --- market, value, violations, loss ----------------------------------------------------------

void papi_select_market(PlayerAssets* p, int base)
{
    if (!p) return;
    MarketRecord* m = market_table.At(base);
    // An unknown base, or a record that does not carry its own index, leaves the earlier selection
    // in place.
    if (!m || m->base_index != base) return;
    p->market = base;
    // Copied before Reprice runs, so it is the index as it stood at the moment of selection.
    p->market_price_index = int32_t(m->price_index);
    m->Reprice();
}

int32_t papi_asset_value(PlayerAssets* p)
{
    if (!p) return 0;
    int64_t value = 0;
    // Kinds outside the table and counts of zero or less add nothing, so the loops below can pass
    // raw record values.
    auto add = [&value](int k, int64_t count) {
        if (valid_kind(k) && count > 0) value += int64_t(ItemRecord::Price(k)) * count;
    };
    // The ship's hold is valued up to kind 434, which leaves out devices and people; the craft
    // cargo and the transporter store are counted over the whole range of kinds.
    for (int k = 0; k <= LAST_VALUED_KIND; ++k) add(k, p->items[k]);
    const AssetClass* c = papi_asset_class(p);
    // The class may list more craft than there are records, so the count is cut to keep the loops
    // inside the arrays.
    const int shuttles = std::min(asset_class_shuttle_count(c), int(CRAFT_RECORDS));
    const int others = std::min(asset_class_other_craft_count(c), int(CRAFT_RECORDS));
    for (int n = 0; n < shuttles; ++n)
        if (p->shuttles[n].state != CRAFT_DESTROYED)
            for (int k = 0; k < PAPI_ITEM_KINDS; ++k) add(k, p->shuttles[n].cargo[k]);
    for (int n = 0; n < others; ++n)
        if (p->other_craft[n].state != CRAFT_DESTROYED)
            for (int k = 0; k < PAPI_ITEM_KINDS; ++k) add(k, p->other_craft[n].cargo[k]);
    for (const UnitRecord& u : p->units)
        if (u.state != CRAFT_DESTROYED)
            for (int h = 0; h < UNIT_HOLDS; ++h)
                if (u.kind[h] != CRAFT_ITEM_EMPTY) add(u.kind[h], u.count[h]);
    for (int k = 0; k < PAPI_ITEM_KINDS; ++k) add(k, p->transporter_store[k]);
    return int32_t(std::min<int64_t>(value, INT32_MAX));
}

void papi_add_violations(PlayerAssets* p, int n)
{
    // Violations are kept for race 1 with caste 0 or 2; for any other player the call does
    // nothing.
    if (!p || p->race != 1 || (p->caste != 0 && p->caste != 2)) return;
    int32_t& count = p->time_records.violations;
    count = int32_t(std::max<int64_t>(0, int64_t(count) + n));
    if (count <= 0) return;
    // Each violation costs 100 experience points, never below zero: with 250 points and n 3 the
    // fine is 300 and 0 remain. A negative n that leaves some violations standing gives points
    // back, which is what the upper bound is for.
    const int64_t fine = int64_t(n) * 100;
    p->experience = p->experience < fine ? 0 : int32_t(std::min<int64_t>(p->experience - fine, INT32_MAX));
}

int papi_check_violations(PlayerAssets* p)
{
    if (!p || p->time_records.violations < VIOLATIONS_FOR_CMA) return 0;
    p->status = PAPI_STATUS_CMA;
    return VIOLATIONS_FOR_CMA;
}

void papi_lose_all_craft(PlayerAssets* p)
{
    if (!p) return;
    if (ShipLocation* start = p->locations.ItemAt(CREW_AT_BRIDGE)) start->KillOccupants(start->GetId());
    const AssetClass* c = papi_asset_class(p);
    // Tells whether some shuttle record names n in the given field. The same test serves other
    // craft and units, which are passed over below when a shuttle carries them.
    auto carried = [p](auto field, int n) {
        for (const ShuttleRecord& s : p->shuttles)
            if (s.*field == n) return true;
        return false;
    };
    const int fighters = std::min(asset_class_fighter_count(c), int(CRAFT_RECORDS));
    const int shuttles = std::min(asset_class_shuttle_count(c), int(CRAFT_RECORDS));
    const int others = std::min(asset_class_other_craft_count(c), int(CRAFT_RECORDS));
    for (int n = 0; n < fighters; ++n)
        if (p->fighters[n].IsAvailable()) papi_fighter_destroyed(n);
    for (int n = 0; n < shuttles; ++n)
        if (p->shuttles[n].IsAvailable()) papi_shuttle_destroyed(n);
    for (int n = 0; n < others; ++n)
        if (p->other_craft[n].state == CRAFT_READY && !carried(&ShuttleRecord::other_craft, n))
            papi_other_craft_destroyed(n);
    for (int n = 0; n < CRAFT_RECORDS; ++n)
        if (p->units[n].state == CRAFT_READY && !carried(&ShuttleRecord::unit, n)) p->units[n].state = CRAFT_DESTROYED;
    std::fill(std::begin(p->items), std::end(p->items), 0);
    std::fill(std::begin(p->transporter_store), std::end(p->transporter_store), int16_t(0));
    // Must follow the deaths on the bridge and in the craft, because it asks whether the commander
    // in slot 0 is dead by now.
    if (papi_crew_flags(p, 0) & CREW_DEAD) p->status = PAPI_STATUS_KIA;
    p->dock_location.clear();
    p->current_destination.clear();
    p->lost_craft_word = LOST_CRAFT_WORD_LOST;
}

bool papi_phase_skipped(const PlayerAssets* p)
{
    // True just for an instant action already entered in which the player has a fighter or shuttle
    // rather than a command ship; without an object it is false.
    return p && p->game_mode == GAME_MODE_INSTANT_ACTION && p->command_ship != 1 && p->instant_action_entered != 0;
}
