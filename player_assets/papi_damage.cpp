/*
 * Applies hits to the ship's systems, plans their repair from stock and staffs the work.
 * papi_damage_system drives a hit: reports compare the integrity before and after, the record
 * takes the damage, occupants, stores and carried craft suffer with it, and the ship's condition
 * is judged anew. papi_plan_repair turns a record's repair mode into used stock and remaining
 * work, then sets the record's status and, for a craft system, the craft's state. Roster puts
 * engineers or repair teams on a system, and their number divides the remaining work into a
 * finishing time. The steps share the integrity, damaged parts and status of the compartment
 * records.
 */
#include "player_assets/papi_damage.h"

#include <algorithm>
#include <cstdint>

#include "player_assets/assetclass.h"
#include "player_assets/crewmember.h"
#include "player_assets/gamedata.h"
#include "player_assets/market.h"
#include "player_assets/papi.h"
#include "player_assets/papi_craft.h"
#include "player_assets/papi_systems.h"
#include "vxflight/view/drawsource.h"

namespace {

// System record j of the ship (group 0, index 0) or of one carried craft;
// null outside the tables.
CompartmentRecord* system_ref(int group, int index, int system)
{
    // Carried craft have their own look-up; for the ship the index must be 0 and the system within
    // PAPI_COMPARTMENTS, since CompartmentAt also takes the higher numbers of craft systems.
    if (group != PAPI_GROUP_SHIP) return papi_craft_system(group, index, system);
    return index == 0 && system >= 0 && system < PAPI_COMPARTMENTS ? CompartmentAt(papi, system) : nullptr;
}

}  // namespace

int papi_evacuation_word = 0;

void papi_damage_reset()
{
    // Numbers without a record are passed over. The walk uses the global player object, unlike the
    // repair functions, which take p.
    for (int n = 0; n < PAPI_SYSTEM_NUMBERS; ++n)
        if (CompartmentRecord* r = CompartmentAt(papi, n)) r->Reset();
}

int papi_system_integrity(int group, int index, int system)
{
    const CompartmentRecord* r = system_ref(group, index, system);
    // A missing record reads as 0, the same as a system with no integrity left, so a caller can't
    // tell the two apart from the result.
    return r ? r->integrity : 0;
}

// --- ship systems: hits, repairs, engineers, repair teams, condition ----------------

namespace {

constexpr int CHIEF_ENGINEER = 1, COMBAT_OFFICER = 5, TACTICAL_OFFICER = 8;
constexpr int ENGINEERING = 31, REACTOR = 51, REACTOR_CORE = 54, MAIN_LIFE_SUPPORT = 14, AUX_LIFE_SUPPORT = 5,
              HULL = 63, SHIELD = 64;
constexpr int FIRST_FC_BAY = 34, LAST_FC_BAY = 49;
constexpr int BAY_SLOT_VALUE = 24;   // the bay weapon slots in the value table
// Part kinds 990 to 993 are no stock items themselves: they name lists 0 to 3 of the asset class,
// whose entries are the real items. Kind 991 means list 1, with the fitted variant in
// upgrade_levels[1].
constexpr int UNIT_VARIANT_FIRST = 990, UNIT_VARIANT_LAST = 993;
constexpr uint8_t BAY_EMPTY = 255;

// Officer s reports m once: while on station and the event is not pending.
void report_once(int slot, int m)
{
    // The station test comes first, so a message that falls due while the officer is away isn't
    // marked as given here.
    if (crew_slot_on_station(slot)) crew_report_once(slot, m);
}

// Condition c before the hit at or above a, and the condition after it below b.
bool crossed(int c, int after, int a, int b) { return c >= a && after < b; }

void damage_location(PlayerAssets* p, int id, int d)
{
    if (ShipLocation* at = papi_ship_location(p, id)) at->DamageOccupants(d);
}

void irradiate(PlayerAssets* p, int id)
{
    if (ShipLocation* at = papi_ship_location(p, id)) at->SetProperty(LOC_CONTAMINATED);
}

// Chance d %: rand_float (100) below d.
bool chance(int d) { return rand_float(100.0f) < float(d); }

int bay_slot(const PlayerAssets* p, int slot) { return p->values[BAY_SLOT_VALUE + slot]; }

// Every counted item kind stowed in cargo bay 0 or 1 loses its whole count
// (each with chance d %, or all), then the bays are stowed again.
void empty_cargo_bay(PlayerAssets* p, int bay, int d, bool all)
{
    // One draw decides a whole item kind: with d 30, a kind of which 12 are stowed loses all 12 or
    // none.
    for (int k = 0; k < PAPI_ITEM_KINDS; ++k)
        if (p->items[k] > 0 && ItemRecord::CargoBay(k) == bay && (all || chance(d))) p->items[k] = 0;
    // The counts were zeroed directly, so the bays must be rebuilt here or they would still hold
    // the lost items.
    papi_rebuild_bays(p);
}

void remove_all(PlayerAssets* p, int kind)
{
    const int n = papi_item_count(p, kind);
    if (n > 0) papi_move_items(p, kind, -n);
}

// Weapon bay slots first..first + 9 emptied (each with chance d %, or all).
void empty_weapon_slots(PlayerAssets* p, int first, int d, bool all)
{
    // With all set the draw is skipped, so the loss of a compartment empties its slots whatever
    // the random number.
    for (int i = first; i < first + 10; ++i)
        if (bay_slot(p, i) != PAPI_SLOT_EMPTY && (all || chance(d))) papi_set_weapon_slot_item(p, i, PAPI_SLOT_EMPTY);
}

void empty_mine_slots(PlayerAssets* p, int d, bool all)
{
    for (int i = 0; i < PAPI_LAUNCHER_SLOTS; ++i)
        if (papi_aux_slot_item(p, i) != PAPI_SLOT_EMPTY && (all || chance(d))) papi_set_mine_slot_item(p, i, PAPI_SLOT_EMPTY);
}

void empty_probe_slots(PlayerAssets* p, int d, bool all)
{
    for (int i = 0; i < PAPI_PROBE_SLOTS; ++i)
        if (papi_probe_item(p, i) != PAPI_SLOT_EMPTY && (all || chance(d))) papi_set_probe_item(p, i, PAPI_SLOT_EMPTY);
}

// Work d more on every record under repair, ship and craft in repair.
template <size_t N>
void add_work_under_repair(CompartmentRecord (&systems)[N], int d)
{
    for (CompartmentRecord& r : systems)
        if (r.status == COMPARTMENT_UNDER_REPAIR) r.AddRepairWork(d);
}

void engineering_hit(PlayerAssets* p, int d)
{
    // Damage to engineering sets back the work in progress: each record under repair gains d work.
    // Craft count only while their state is CRAFT_ENGINEERING, and ordered or suspended repairs
    // are left alone.
    add_work_under_repair(p->ship_systems, d);
    for (FighterRecord& f : p->fighters)
        if (f.state == CRAFT_ENGINEERING) add_work_under_repair(f.systems, d);
    for (ShuttleRecord& s : p->shuttles)
        if (s.state == CRAFT_ENGINEERING) add_work_under_repair(s.systems, d);
    for (OtherCraftRecord& o : p->other_craft)
        if (o.state == CRAFT_ENGINEERING) add_work_under_repair(o.systems, d);
}

// The fighter in FC bay s (34-49), -1 when the bay is empty.
int fighter_in_bay(PlayerAssets* p, int s)
{
    // System 40 is entry 6 of fighter_bays. An empty bay holds 255, which fails the range tests
    // below, as does a number past the fighters owned.
    const int f = p->fighter_bays[s - FIRST_FC_BAY];
    return f < papi_fighter_count(p) && f < CRAFT_RECORDS ? f : -1;
}

// Craft in repair count as aboard, as does every state but deployed and destroyed; these are the
// shuttles that suffer with system 58.
bool shuttle_aboard(const ShuttleRecord& s) { return s.state != CRAFT_DEPLOYED && s.state != CRAFT_DESTROYED; }

// Runs before the record is changed, so after is a forecast and may be negative: 5 less a hit of
// 30 gives -25, which still lies below each limit.
void reports_before_hit(int s, int c, int after)
{
    switch (s) {
    case SHIELD:
    case HULL:
        // The first scratch from exactly 100 has its own report. The branch below needs a fall
        // from above 15 to under 15, so later small hits in between stay silent.
        if (c == 100 && after < 100) {
            report_once(CHIEF_ENGINEER, s == SHIELD ? 409 : 407);
        } else if (c > 15 && after < 15) {
            report_once(TACTICAL_OFFICER, s == SHIELD ? 242 : 244);
            report_once(CHIEF_ENGINEER, s == SHIELD ? 410 : 407);
        }
        break;
    case 7: if (crossed(c, after, 90, 90)) report_once(COMBAT_OFFICER, 279); break;
    case 58: if (crossed(c, after, 90, 90)) report_once(COMBAT_OFFICER, 288); break;
    case 60: if (crossed(c, after, 90, 15)) report_once(COMBAT_OFFICER, 280); break;
    case ENGINEERING: if (crossed(c, after, 90, 15)) report_once(CHIEF_ENGINEER, 437); break;
    case 26: if (crossed(c, after, 90, 15)) report_once(TACTICAL_OFFICER, 234); break;
    default:
        if (s >= FIRST_FC_BAY && s <= LAST_FC_BAY && crossed(c, after, 90, 90)) report_once(COMBAT_OFFICER, 284);
    }
}

// Must run after the record took the damage: c is the integrity before the hit, while the one
// after it is read from the record. System numbers and location ids are different series, hence
// the shifts by one and the odd pairs below.
void consequences_of_hit(PlayerAssets* p, int s, int c, int d)
{
    const int now = p->ship_systems[s].integrity;
    switch (s) {
    case 1: damage_location(p, 3, d); break;
    case 6:
        damage_location(p, 5, d);
        // Contamination is set on the hit that takes the integrity from 65 or more to below 65;
        // further hits below that limit don't set it again unless a repair has lifted the system
        // back over it.
        if (crossed(c, now, 65, 65)) irradiate(p, 5);
        break;
    case 8: case 9: case 10: case 11: damage_location(p, s + 1, d); break;
    case 16: case 17: case 19: damage_location(p, s - 1, d); break;
    case 20: if (crossed(c, now, 50, 50)) irradiate(p, 16); break;
    case 21: case 22:
        damage_location(p, s - 1, d);
        // System 21 holds cargo bay 0 and system 22 bay 1; the strength of the hit is also the
        // percentage chance of losing each item kind.
        empty_cargo_bay(p, s - 21, d, false);
        break;
    case 25: case 28:
        damage_location(p, s == 25 ? 23 : 26, d);
        // System 25 covers weapon slots 0 to 9 and system 28 slots 10 to 19.
        empty_weapon_slots(p, s == 25 ? 0 : 10, d, false);
        break;
    case 26:
        damage_location(p, 24, d);
        empty_mine_slots(p, d, false);
        break;
    case 30:
        damage_location(p, 29, d);
        empty_probe_slots(p, d, false);
        break;
    case ENGINEERING:
        damage_location(p, 30, d);
        engineering_hit(p, d);
        break;
    case 50: if (crossed(c, now, 65, 65)) irradiate(p, 49); break;
    case REACTOR: if (crossed(c, now, 50, 50)) irradiate(p, 49); break;
    case 52: if (crossed(c, now, 45, 45)) irradiate(p, 49); break;
    case REACTOR_CORE: if (crossed(c, now, 75, 75)) irradiate(p, 49); break;
    case 55: damage_location(p, 32, d); break;
    case 60: damage_location(p, 54, d); break;
    case 58:
        damage_location(p, 53, d);
        // The shuttles aboard take the same hit on their system 11; those deployed or already
        // destroyed are spared.
        for (int i = 0; i < papi_shuttle_count(p) && i < CRAFT_RECORDS; ++i)
            if (shuttle_aboard(p->shuttles[i])) papi_damage_shuttle_system(i, 11, d);
        break;
    case SHIELD:
        if (c >= 35 && p->ship_systems[REACTOR_CORE].integrity < 35) papi_irradiate_deck(p, 3);
        break;
    default:
        if (s >= FIRST_FC_BAY && s <= LAST_FC_BAY) {
            damage_location(p, s - 1, d);
            // The fighter parked in the damaged bay shares the hit through its system 15.
            if (const int f = fighter_in_bay(p, s); f >= 0) papi_damage_fighter_system(f, 15, d);
        }
    }
}

// Comes on top of consequences_of_hit for the same blow: what survived the draws there is lost
// here without a draw. A system at 0 takes no more hits, so this isn't repeated until the system
// has been repaired.
void consequences_of_loss(PlayerAssets* p, int s)
{
    switch (s) {
    case 17: remove_all(p, 442); break;
    case 18:
        for (int k = 435; k <= 444; ++k)
            if (k != 436 && k != 440 && k != 442) remove_all(p, k);
        break;
    case 21: case 22: empty_cargo_bay(p, s - 21, 100, true); break;
    case 23:
        // Members being cloned or suspended depend on system 23 and die with it.
        for (int slot = 0; slot < PAPI_CREW_SLOTS; ++slot)
            if (CrewMember* m = papi_crew_slot(p, slot); m && (m->GetFlags() & (CREW_CLONING | CREW_SUSPENDED))) m->Kill();
        break;
    case 25: case 28: empty_weapon_slots(p, s == 25 ? 0 : 10, 100, true); break;
    case 26: empty_mine_slots(p, 100, true); break;
    case 30: empty_probe_slots(p, 100, true); break;
    case 50: case 53: papi_rebalance_power(p); break;
    case 58:
        for (int i = 0; i < papi_shuttle_count(p) && i < CRAFT_RECORDS; ++i)
            if (shuttle_aboard(p->shuttles[i])) papi_shuttle_destroyed(i);
        break;
    default:
        if (s >= FIRST_FC_BAY && s <= LAST_FC_BAY) {
            // The fighter has to be looked up before the bay is marked empty, or its number would
            // be gone and the fighter would outlive its bay.
            if (const int f = fighter_in_bay(p, s); f >= 0) papi_fighter_destroyed(f);
            p->fighter_bays[s - FIRST_FC_BAY] = BAY_EMPTY;
        }
    }
}

}  // namespace

// Hits one ship system; an unknown system, a percentage of 0 or less or a system already at 0
// changes nothing. The order matters: forecast reports, damage, effects of the hit, effects of the
// loss, then the condition, which needs the final integrities.
void papi_damage_system(int system, int percent)
{
    PlayerAssets* p = papi;
    if (!p || system < 0 || system >= PAPI_COMPARTMENTS || percent <= 0) return;
    CompartmentRecord& r = p->ship_systems[system];
    // Kept as a copy because r is a reference and the limits are tested against the value before
    // the damage.
    const int c = r.integrity;
    if (c <= 0) return;
    const int d = std::min(percent, 100);
    reports_before_hit(system, c, c - d);
    r.Damage(d);
    consequences_of_hit(p, system, c, d);
    if (r.IsDestroyed()) consequences_of_loss(p, system);
    papi_update_ship_condition(p);
}

// --- repair plans ----------------------------------------------------------------------

namespace {

// The stock a repair takes from: the cargo, or at a base the selected market.
struct RepairStock {
    PlayerAssets* p;
    bool at_base;
    int held(int kind) const
    {
        // An unknown kind counts as none held, so a plan that needs it finds it missing instead of
        // reading outside the table.
        if (kind < 0 || kind >= PAPI_ITEM_KINDS) return 0;
        return at_base ? papi_market_stock(kind) : p->items[kind];
    }
    void take(int kind, int n) const
    {
        if (n <= 0 || kind < 0 || kind >= PAPI_ITEM_KINDS) return;
        if (at_base) papi_market_add_stock(kind, -n);
        else papi_move_items(p, kind, -n);
    }
};

// The surcharge of a repair planned while the chief engineer is away.
void crew_surcharge(CompartmentRecord& r)
{
    if (!crew_slot_on_station(CHIEF_ENGINEER)) r.AddRepairWork(5 + crew_draw(21));
}

// The item of variant v of the class's list j, -1 without one.
int variant_item(PlayerAssets* p, int list, int v)
{
    const AssetClass* cls = papi_asset_class(p);
    if (!cls || v < 0 || v >= cls->ListLength(list)) return -1;
    return cls->ListValue(list, v);
}

// A whole unit replaces every part, so the unit entry 0 and all single parts are cleared together.
void clear_parts(CompartmentRecord& r) { std::fill(std::begin(r.damaged_parts), std::end(r.damaged_parts), 0); }

// Mode 1: the damaged parts in stock are used, the rest lowers the target.
void plan_parts(CompartmentRecord& r, const RepairStock& stock, int engineering)
{
    const SystemType& type = system_record(r.system_type);
    const int parts = std::min<int>(type.part_count, COMPARTMENT_PARTS - 1);
    int taken = 0, missing = 0;
    // Entry 0 stands for the whole unit and is left to plan_unit; single parts start at 1.
    for (int i = 1; i < parts; ++i) {
        const int u = r.damaged_parts[i];
        if (u <= 0) continue;
        const int kind = type.PartKind(i);
        // With 5 damaged and 3 in stock, 3 are taken, 2 stay marked as damaged and 2 count as
        // missing, which ScheduleRepair gets as its second number.
        const int n = std::clamp(stock.held(kind), 0, u);
        stock.take(kind, n);
        r.damaged_parts[i] = uint8_t(u - n);
        taken += n;
        missing += u - n;
    }
    if (missing == 0) r.damaged_parts[0] = 0;
    r.ScheduleRepair(taken, missing);
    // Extra work is charged only when something is fitted. The worse engineering is, the more it
    // costs: at integrity 70 it adds 30, at 100 nothing.
    if (taken > 0) {
        r.AddRepairWork(100 - engineering);
        crew_surcharge(r);
    }
}

// Modes 2 and 3: false (the mode unset) when the unit is not in stock.
bool plan_unit(PlayerAssets* p, CompartmentRecord& r, const RepairStock& at, int engineering, int chosen)
{
    const int kind = system_record(r.system_type).PartKind(0);
    const bool variant = kind >= UNIT_VARIANT_FIRST && kind <= UNIT_VARIANT_LAST;
    const int list = kind - UNIT_VARIANT_FIRST;
    uint8_t* selection = variant ? &p->time_records.upgrade_levels[list] : nullptr;
    if (r.repair_mode == REPAIR_REPLACE_UNIT) {
        const int unit = kind < UNIT_VARIANT_FIRST ? kind : variant ? variant_item(p, list, *selection) : -1;
        // If the unit itself isn't marked as damaged, need is 0: the plan passes with an empty
        // stock and takes nothing.
        const int need = r.damaged_parts[0] ? 1 : 0;
        if (unit < 0 || at.held(unit) < need) return false;
        at.take(unit, need);
    } else {
        // Another variant always comes from the cargo.
        const RepairStock cargo{p, false};
        // A negative choice falls back to the variant now selected. A unit without variants gives
        // -1 and is refused.
        const int v = chosen >= 0 ? chosen : (variant ? *selection : -1);
        const int unit = variant ? variant_item(p, list, v) : -1;
        if (unit < 0 || cargo.held(unit) < 1) return false;
        // Taken first, so that the unit fitted until now finds the room.
        cargo.take(unit, 1);
        // An undamaged unit goes back to the cargo; a damaged one is given up. This must precede
        // the new selection, which is what names the fitted item.
        if (!r.IsDamaged()) {
            if (const int fitted = variant_item(p, list, *selection); fitted >= 0) papi_move_items(p, fitted, 1);
        }
        *selection = uint8_t(v);
        // Fitting another variant caps the integrity at 50: 80 becomes 50, while 30 stays 30.
        if (r.integrity > 50) r.integrity = 50;
    }
    clear_parts(r);
    r.ScheduleRepair(1, 0);
    r.AddRepairWork(100 - engineering);
    crew_surcharge(r);
    return true;
}

}  // namespace

// Plans the repair of a ship or craft system by the mode already set in its record. At a base the
// stock comes from the market and the work is halved. A unit that can't be had resets the mode and
// leaves status and craft state untouched.
void papi_plan_repair(PlayerAssets* p, int system, bool at_base, int chosen_variant)
{
    CompartmentRecord* r = CompartmentAt(p, system);
    if (!r) return;
    const int engineering = p->ship_systems[ENGINEERING].integrity;
    const RepairStock stock{p, at_base};
    if (r->repair_mode == REPAIR_PARTS) {
        plan_parts(*r, stock, engineering);
    } else if (r->repair_mode == REPAIR_REPLACE_UNIT || r->repair_mode == REPAIR_NEW_VARIANT) {
        if (!plan_unit(p, *r, stock, engineering, chosen_variant)) {
            r->repair_mode = REPAIR_NONE;
            return;
        }
    }
    // Work already running or suspended keeps its status, so planning again doesn't throw it back
    // to merely ordered.
    if (r->status != COMPARTMENT_UNDER_REPAIR && r->status != COMPARTMENT_SUSPENDED)
        r->status = COMPARTMENT_REPAIR_ORDERED;
    // Done last so that the engineering and crew surcharges are halved too: 90 becomes 45, and 91
    // becomes 46 because the half is rounded down.
    if (at_base) r->AddRepairWork(-(r->remaining_work / 2));
    // Craft systems follow the ship's in one numbering, so the offset divided by the systems per
    // craft gives the craft. Any repair puts that craft into engineering.
    if (system >= FIGHTER_FIRST_SYSTEM && system < SHUTTLE_FIRST_SYSTEM) {
        p->fighters[(system - FIGHTER_FIRST_SYSTEM) / FIGHTER_SYSTEMS].state = CRAFT_ENGINEERING;
    } else if (system >= SHUTTLE_FIRST_SYSTEM && system < OTHER_CRAFT_FIRST_SYSTEM) {
        int16_t& state = p->shuttles[(system - SHUTTLE_FIRST_SYSTEM) / SHUTTLE_SYSTEMS].state;
        // Tested before the state is set, so planning a second system of the same shuttle doesn't
        // ask for the report again.
        if (state != CRAFT_ENGINEERING) report_once(COMBAT_OFFICER, 291);
        state = CRAFT_ENGINEERING;
    } else if (system >= OTHER_CRAFT_FIRST_SYSTEM) {
        int16_t& state = p->other_craft[(system - OTHER_CRAFT_FIRST_SYSTEM) / OTHER_CRAFT_SYSTEMS].state;
        if (state != CRAFT_ENGINEERING) report_once(COMBAT_OFFICER, 295);
        state = CRAFT_ENGINEERING;
    }
}

// --- engineers and repair teams --------------------------------------------------------

namespace {

// The system engineers or the repair teams as one roster.
struct Roster {
    PlayerAssets* p;
    bool teams;
    int size() const { return teams ? PAPI_REPAIR_TEAMS : PAPI_SYSTEM_ENGINEERS; }
    CrewMember* at(int i) const
    {
        return teams ? p->repair_teams[i] : papi_crew_slot(p, PAPI_FIRST_SYSTEM_ENGINEER + i);
    }
    // The code a member first taken keeps and a surplus one gets back.
    int16_t idle() const { return teams ? CREW_NO_ASSIGNMENT : CREW_ON_STATION; }
    int on(int system) const
    {
        int n = 0;
        for (int i = 0; i < size(); ++i)
            if (const CrewMember* m = at(i); m && m->IsActive() && m->GetAssignment() == system) ++n;
        return n;
    }
    int free() const
    {
        int n = 0;
        for (int i = 0; i < size(); ++i)
            if (const CrewMember* m = at(i); m && m->IsOnStation()) ++n;
        return n;
    }
    // Brings the active members on a system to the wanted number, as far as members can be found.
    // With 2 at work and 4 wanted, two more are sought; with 1 wanted, one is released.
    void assign(int system, int wanted) const
    {
        CompartmentRecord* r = CompartmentAt(p, system);
        if (!r) return;
        const int before = on(system);
        int i = before;
        // Those idle first, then any free for duty.
        for (int pass = 0; pass < 2 && i < wanted; ++pass)
            for (int e = 0; e < size() && i < wanted; ++e) {
                CrewMember* m = at(e);
                if (!m || !m->IsActive() || m->GetAssignment() == system) continue;
                if (pass == 0 ? m->GetAssignment() != idle() : !m->IsOnStation()) continue;
                m->Assign(system);
                // The assignment is read back because only a member who really holds the new code
                // may count; otherwise the search goes on.
                if (m->GetAssignment() == system) ++i;
            }
        // Surplus members are released from the end of the roster, so those with the lowest
        // numbers stay on the job.
        for (int e = size() - 1; e >= 0 && i > wanted; --e)
            if (CrewMember* m = at(e); m && m->IsActive() && m->GetAssignment() == system) {
                m->Assign(idle());
                --i;
            }
        // The crew time is stamped when the number asked for differs from the number at work
        // before, so repeating the same order leaves it as it was.
        if (wanted != before) r->SetCrewTime(uint32_t(p->game_minutes));
    }
    void change(int system, int by) const
    {
        CompartmentRecord* r = CompartmentAt(p, system);
        if (!r) return;
        // Taking 3 from a system with 2 at work gives 0, not -1, and 0 suspends the repair.
        const int wanted = std::max(on(system) + by, 0);
        assign(system, wanted);
        r->SetStatus(wanted == 0 ? COMPARTMENT_SUSPENDED : COMPARTMENT_UNDER_REPAIR);
    }
};

}  // namespace

int papi_count_engineers_on_system(PlayerAssets* p, int system)
{
    return p ? Roster{p, false}.on(system) : 0;
}

int papi_count_repair_teams(const PlayerAssets* p, int system)
{
    // The cast is harmless to the caller's record, since on() just counts.
    return p ? Roster{const_cast<PlayerAssets*>(p), true}.on(system) : 0;
}

int papi_count_engineers_on_station(PlayerAssets* p)
{
    return p ? Roster{p, false}.free() : 0;
}

int papi_count_teams_on_station(PlayerAssets* p)
{
    return p ? Roster{p, true}.free() : 0;
}

void papi_assign_system_engineers(PlayerAssets* p, int system, int wanted)
{
    if (p) Roster{p, false}.assign(system, wanted);
}

void papi_assign_repair_teams(PlayerAssets* p, int system, int wanted)
{
    if (p) Roster{p, true}.assign(system, wanted);
}

void papi_change_system_engineers(PlayerAssets* p, int system, int change)
{
    if (p) Roster{p, false}.change(system, change);
}

void papi_change_repair_teams(PlayerAssets* p, int system, int change)
{
    if (p) Roster{p, true}.change(system, change);
}

int papi_repair_team_assignment(const PlayerAssets* p, int team)
{
    // A bad team number and an empty place both read as no assignment.
    if (!p || team < 0 || team >= PAPI_REPAIR_TEAMS || !p->repair_teams[team]) return PAPI_NO_ASSIGNMENT;
    return p->repair_teams[team]->GetAssignment();
}

uint32_t papi_system_repair_time(const PlayerAssets* p, int system)
{
    auto* q = const_cast<PlayerAssets*>(p);
    const CompartmentRecord* r = CompartmentAt(q, system);
    if (!r) return 0;
    // Engineers and teams count alike: 120 work with 3 engineers and 1 team ends 30 game minutes
    // from now. The result is a point in game time, not a duration, and 0 means nobody is at work.
    const int workers = papi_count_engineers_on_system(q, system) + papi_count_repair_teams(p, system);
    if (workers == 0) return 0;
    return uint32_t(p->game_minutes) + uint32_t(std::max<int>(r->remaining_work, 0) / workers);
}

int papi_system_repair_mode(const PlayerAssets* p, int system)
{
    const CompartmentRecord* r = CompartmentAt(const_cast<PlayerAssets*>(p), system);
    return r ? r->repair_mode : 0;
}

// --- ship condition ----------------------------------------------------------------------

void papi_update_ship_condition(PlayerAssets* p)
{
    if (!p) return;
    auto at = [p](int n) { return int(p->ship_systems[n].integrity); };
    // Starts from green and tests the worst state first, so the first failed set of limits
    // decides. With all else sound, a shield at 10 means evacuate, 25 red, 35 yellow and 36 green.
    // An irradiated deck forces at least red; escaped occupants or intruders aboard force at least
    // yellow.
    int16_t condition = SHIP_CONDITION_GREEN;
    if (!(at(REACTOR_CORE) > 25 && at(REACTOR) > 15 && at(MAIN_LIFE_SUPPORT) > 0 && at(AUX_LIFE_SUPPORT) > 0 &&
          at(HULL) > 10 && at(SHIELD) > 10))
        condition = SHIP_CONDITION_EVACUATE;
    else if (!(at(REACTOR_CORE) >= 51 && at(REACTOR) >= 51 && at(MAIN_LIFE_SUPPORT) >= 26 && at(AUX_LIFE_SUPPORT) >= 26 &&
               at(HULL) >= 26 && at(SHIELD) >= 26 && !papi_any_deck_irradiated(p)))
        condition = SHIP_CONDITION_RED;
    else if (!(at(REACTOR_CORE) >= 76 && at(REACTOR) >= 76 && at(MAIN_LIFE_SUPPORT) >= 51 && at(AUX_LIFE_SUPPORT) >= 51 &&
               at(HULL) >= 36 && at(SHIELD) >= 36 && papi_count_escaped(p) == 0 && papi_count_intruders_aboard(p) == 0))
        condition = SHIP_CONDITION_YELLOW;
    p->ship_condition = condition;
}
