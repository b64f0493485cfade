/*
 * Runs the ship's per-minute upkeep on one PlayerAssets: system reports, reactor core failure, the
 * cargo bay leak, weapon reloading, deck radiation, cloning and treatment. Helpers in the unnamed
 * namespace each do one step, and the two passes at the end call them in a fixed order. What has
 * already been reported is kept as events on the object: a report goes out when its event is
 * absent and then adds it, so removing the event arms the report again. The two running failures
 * keep their progress in reactor_warnings and bay_leaks, so they continue from one pass to the
 * next.
 */
#include "player_assets/papi_systems.h"

#include <cstdio>

#include "host/win/crand.h"
#include "player_assets/assetclass.h"
#include "player_assets/compartment.h"
#include "player_assets/crewmember.h"
#include "player_assets/gamedata.h"
#include "player_assets/messages.h"
#include "player_assets/papi.h"
#include "player_assets/papi_cargo.h"
#include "player_assets/papi_crew.h"
#include "player_assets/papi_damage.h"
#include "player_assets/papi_util.h"
#include "vxflight/shell/keymap.h"
#include "vxflight/view/drawsource.h"

namespace {

// The first and last location id of each deck, and where its search starts.
constexpr int DECK_FIRST[PAPI_DECK_COUNT] = {1, 13, 22, 50};
// Inclusive, so irradiating deck 1 touches locations 13 to 21.
constexpr int DECK_LAST[PAPI_DECK_COUNT] = {12, 21, 49, 58};
constexpr int DECK_ENTRY[PAPI_DECK_COUNT] = {7, 16, 31, 52};
constexpr int TURBO_SHAFT = 1;
// More locations than a ship has: a clearing that does not hold stops there.
constexpr int CLEARING_LIMIT = 256;

constexpr int MEDICAL_OFFICER = 6, LAST_CREW_SLOT = 236, LAST_PATIENT_SLOT = 196;
constexpr int REPORT_DECKS_CLEAN = 320, REPORT_CLONES_SUSPENDED = 335, REPORT_CLONES_FINISHED = 334;
constexpr int SYSTEM_MAIN_COMPUTER = 3, SYSTEM_CLONING_MODULE = 23;
// The same module under another numbering: 18 goes to SystemEntry, FindSystem and
// papi_system_power, while 23 above indexes ship_systems. The two must not be swapped.
constexpr int FIXED_CLONING_MODULE = 18;
constexpr int CLONING_LEVEL = 10;   // the module's level below which clones wait
constexpr int EVENT_CLONE = 2, EVENT_SUSPEND = 3, EVENT_RESUME = 4, EVENT_CLONING_STEP = 5;
constexpr int MEDIPAK = 25, VACPAK = 38, VACPAKS_A_TREATMENT = 2;

// An empty slot counts as not on station, so callers need no null check of their own.
bool on_station(PlayerAssets* p, int slot)
{
    const CrewMember* m = papi_crew_slot(p, slot);
    return m && m->IsActive() && m->GetAssignment() == CREW_ON_STATION;
}

// The systems pass.
constexpr int CHIEF_ENGINEER = 1, RESEARCH_ENGINEER = 7, TACTICAL_OFFICER = 8;
constexpr int SHIP_SYSTEMS = 65, FIRST_FC_BAY = 34, LAST_FC_BAY = 49;
constexpr int SYSTEM_CARGO_BAY_1 = 21, SYSTEM_REACTOR_CORE = 54;
constexpr int REPORT_DAMAGED = 439, REPORT_DESTROYED = 440, REPORT_UNDER_REPAIR = 441, REPORT_REPAIRED = 442;
constexpr int REPORT_CORE_FAILING = 415, REPORT_CORE_RADIATION = 416, REPORT_CORE_CRITICAL = 417,
              REPORT_CORE_MELTDOWN = 418, REPORT_REACTOR_STOPPED = 420;
// From 50 to 89 the core neither advances the failure nor resets it; only 90 and above sets the
// count back to 0.
constexpr int CORE_FAILING = 50, CORE_CRITICAL = 25, CORE_MELTDOWN = 10, CORE_INTACT = 90;
constexpr int CORE_STEP = 30, CORE_COUNT_LIMIT = 99, SHUT_DOWN_RATING = 25;
// Decks irradiated at minutes 0, 30, 60, 90 of a core failure.
constexpr int CORE_DECKS[4] = {2, 1, 0, 3};
constexpr int LEAK_INTACT = 49, LEAK_WARNING = 13, LEAK_END = 16, LEAK_DECK = 1, REPORT_LEAK = 451;
// The leaking kinds and their warnings, in the order they are given.
constexpr int LEAK_KINDS[3][2] = {{85, 448}, {94, 449}, {92, 450}};
constexpr int WEAPON_SLOTS = 20, WEAPON_SLOT_VALUE = 24;   // the bay weapon slots in the value table
constexpr int16_t SLOT_EMPTY = 9999;

// The message entry of each ship system's name.
int system_text(int s)
{
    // Indexed by ship system without a range check, so it must keep SHIP_SYSTEMS entries in system
    // order. Systems 34 to 49 share entry 389 and need a further marker to be told apart.
    static constexpr int16_t TEXT[SHIP_SYSTEMS] = {
        356, 357, 358, 359, 360, 361, 362, 363, 364, 366, 365, 367, 368, 369, 370, 371, 372,
        373, 374, 375, 376, 377, 378, 379, 380, 381, 383, 400, 382, 384, 385, 386, 387, 388,
        389, 389, 389, 389, 389, 389, 389, 389, 389, 389, 389, 389, 389, 389, 389, 389, 390,
        391, 405, 392, 393, 394, 395, 397, 398, 396, 399, 401, 402, 403, 404};
    return TEXT[s];
}

// Officer n's report m once while he is on station.
void report_once(PlayerAssets* p, int n, int m)
{
    // Nothing is recorded while the officer is away, so the report is still due when he returns
    // and the condition holds.
    if (!on_station(p, n) || papi_find_event(p, m, 0, 0)) return;
    papi_add_message(p, n, m);
    papi_add_event(p, m, 0, 0);
}

// The chief engineer's formatted report of a system, once per marker.
void system_report(PlayerAssets* p, int x, int i, int q)
{
    if (papi_find_event(p, x, i, q)) return;
    papi_add_message_formatted(p, CHIEF_ENGINEER, x, i);
    papi_add_event(p, x, i, q);
}

// The markers change only here, and the caller skips this while the chief engineer is off station,
// so changes in his absence are reported on his return, as the systems stand then.
void chief_engineer_reports(PlayerAssets* p)
{
    for (int s = 0; s < SHIP_SYSTEMS; ++s) {
        const CompartmentRecord& r = p->ship_systems[s];
        // q is the bay number that separates the systems sharing one name: system 36 gives 2, and
        // a system outside the bays gives 0.
        const int x = system_text(s), q = s >= FIRST_FC_BAY && s <= LAST_FC_BAY ? s - FIRST_FC_BAY : 0;
        int i = REPORT_DESTROYED;
        if (!r.IsDestroyed()) {
            // A system no longer destroyed drops that marker, so a second destruction is reported
            // again. The damaged marker goes only once the system is not damaged either.
            papi_remove_event(p, x, REPORT_DESTROYED, q);
            i = REPORT_DAMAGED;
            if (!r.IsDamaged()) {
                papi_remove_event(p, x, REPORT_DAMAGED, q);
                i = 0;
            }
        }
        if (i != 0) system_report(p, x, i, q);
        if (r.status == COMPARTMENT_UNDER_REPAIR) {
            system_report(p, x, REPORT_UNDER_REPAIR, q);
        } else if (papi_find_event(p, x, REPORT_UNDER_REPAIR, q)) {
            // The marker shows that a repair was announced and has now ended. A suspended repair
            // drops it without the repaired report, and the repair is announced again if it
            // resumes.
            papi_remove_event(p, x, REPORT_UNDER_REPAIR, q);
            if (r.status != COMPARTMENT_SUSPENDED) papi_add_message_formatted(p, CHIEF_ENGINEER, x, REPORT_REPAIRED);
        }
    }
}

// The count w goes up by one a pass while the core is below 50, whether or not the chief engineer
// is there to report. It stops at 100, because 99 is the last value that still increments.
void reactor_core_failure(PlayerAssets* p)
{
    const int core = p->ship_systems[SYSTEM_REACTOR_CORE].integrity;
    int16_t& w = p->reactor_warnings;
    if (core < CORE_FAILING) {
        report_once(p, CHIEF_ENGINEER, REPORT_CORE_FAILING);
        if (w % CORE_STEP == 0) {
            // Dropping the marker lets the failing report go out again on the next pass, so it
            // repeats after each 30-minute step.
            papi_remove_event(p, REPORT_CORE_FAILING, 0, 0);
            report_once(p, CHIEF_ENGINEER, REPORT_CORE_RADIATION);
            // At w = 60 the index is 2 and deck 0 is irradiated. The bound keeps a stored count of
            // 120 or more from reading past the table.
            if (w / CORE_STEP < 4) papi_irradiate_deck(p, CORE_DECKS[w / CORE_STEP]);
            ++w;
        } else if (w <= CORE_COUNT_LIMIT) {
            ++w;
        }
        if (core < CORE_CRITICAL) report_once(p, CHIEF_ENGINEER, REPORT_CORE_CRITICAL);
        if (core < CORE_MELTDOWN) report_once(p, CHIEF_ENGINEER, REPORT_CORE_MELTDOWN);
        const CrewMember* chief = papi_crew_slot(p, CHIEF_ENGINEER);
        // The stop is called on every pass while these conditions hold; only its report is limited
        // to once.
        if (core < CORE_CRITICAL && chief && chief->SkillRating() >= SHUT_DOWN_RATING && on_station(p, CHIEF_ENGINEER)) {
            player_reactor_stop();
            report_once(p, CHIEF_ENGINEER, REPORT_REACTOR_STOPPED);
        }
    }
    if (core >= CORE_INTACT) w = 0;
}

// Runs only while the bay's integrity is 49 or less. The count advances only with all three kinds
// aboard; if one is missing it holds its value and goes on from there later.
void cargo_bay_leak(PlayerAssets* p)
{
    int16_t& counter = p->bay_leaks;
    if (p->ship_systems[SYSTEM_CARGO_BAY_1].integrity > LEAK_INTACT) {
        // With the bay sound again, the markers and the count are cleared, so a later leak starts
        // from the beginning with new warnings.
        for (const auto& leak : LEAK_KINDS) papi_remove_event(p, leak[1], 0, 0);
        counter = 0;
        return;
    }
    bool all = true;
    for (const auto& leak : LEAK_KINDS) {
        if (p->items[leak[0]] > 0) {
            if (!papi_find_event(p, leak[1], 0, 0)) {
                papi_add_message(p, RESEARCH_ENGINEER, leak[1]);
                papi_add_event(p, leak[1], 0, 0);
            }
        } else {
            papi_remove_event(p, leak[1], 0, 0);
            all = false;
        }
    }
    if (!all) return;
    // Passes with the count at 0 to 15 end here: the deck is irradiated at 0 and the last warning
    // comes at 13. At 16 the code below removes the three kinds and damages the bay.
    if (counter < LEAK_END) {
        if (counter == LEAK_WARNING) papi_add_message(p, RESEARCH_ENGINEER, REPORT_LEAK);
        if (counter == 0) papi_irradiate_deck(p, LEAK_DECK);
        ++counter;
        return;
    }
    for (const auto& leak : LEAK_KINDS) papi_move_items(p, leak[0], -p->items[leak[0]]);
    papi_damage_system(SYSTEM_CARGO_BAY_1, 25 + static_cast<int>(rand_float(25.0f)));
}

// The default kind of weapon launch slot i.
int default_weapon(int i)
{
    static constexpr int KINDS[4] = {269, 277, 275, 272};
    // Twenty slots in four groups of five: slot 7 gives KINDS[1], which is 277.
    return KINDS[i / 5];
}

void reload_weapon_slots(PlayerAssets* p)
{
    if (!on_station(p, TACTICAL_OFFICER)) return;
    const AssetClass* c = papi_asset_class(p);
    for (int i = 0; i < WEAPON_SLOTS; ++i) {
        const int kind = default_weapon(i);
        if (c && !c->ItemAllowed(kind)) continue;
        // Stock is read afresh for each slot because the previous one may have taken the last
        // item. The default kind comes first, then a similar weapon held; a negative result means
        // none.
        const int found = p->items[kind] > 0 ? kind : papi_held_weapon_like(p, kind);
        if (p->values[WEAPON_SLOT_VALUE + i] != SLOT_EMPTY || found < 0) continue;
        papi_move_items(p, found, -1);
        papi_set_weapon_slot_item(p, i, found);
    }
}

// Must pass before a deck indexes the tables of first, last and entry locations.
bool valid_deck(int deck)
{
    return deck >= 0 && deck < PAPI_DECK_COUNT;
}

// The next contaminated location of the deck, null when none.
ShipLocation* contaminated_on_deck(PlayerAssets* p, int deck)
{
    // The shaft is tested directly because the search below is told to keep out of it and would
    // miss it.
    if (deck == 0)
        if (ShipLocation* shaft = papi_ship_location(p, TURBO_SHAFT); shaft && shaft->IsContaminated()) return shaft;
    ShipLocation* entry = papi_ship_location(p, DECK_ENTRY[deck]);
    if (!entry) return nullptr;
    if (entry->IsContaminated()) return entry;
    return entry->FindByProperty(LOC_CONTAMINATED, TURBO_SHAFT);
}

// A patient the cargo can treat: in the medibay under MEDIBAY, not a clone,
// hurt or infected with a medipak aboard, or radiated with two vacpaks.
bool treatable(PlayerAssets* p, const CrewMember* m)
{
    if (!m || !m->IsFilled() || m->GetAssignment() != CREW_MEDIBAY || m->GetLocationId() != CREW_AT_MEDIBAY)
        return false;
    const uint16_t f = m->GetFlags();
    if (f & (CREW_CLONING | CREW_SUSPENDED)) return false;
    const bool medipak = p->items[MEDIPAK] > 0;
    return (m->GetHealth() < 100 && medipak) || ((f & CREW_INFECTED) && medipak) ||
           ((f & CREW_RADIATED) && p->items[VACPAK] >= VACPAKS_A_TREATMENT);
}

// Expects a slot that treatable has just accepted, so the member is not checked for null. Stock is
// tested again at each step: with one medipak, a hurt and infected patient is healed but stays
// infected. Healing alone does not end the medibay assignment.
void treat(PlayerAssets* p, int slot)
{
    CrewMember* m = papi_crew_slot(p, slot);
    bool cured = false;
    if (m->GetHealth() < 100 && p->items[MEDIPAK] > 0) {
        papi_heal_crew(p, slot);
        papi_move_items(p, MEDIPAK, -1);
    }
    if ((m->GetFlags() & CREW_INFECTED) && p->items[MEDIPAK] > 0) {
        papi_move_items(p, MEDIPAK, -1);
        papi_cure_crew(p, slot);
        cured = true;
    }
    if ((m->GetFlags() & CREW_RADIATED) && p->items[VACPAK] >= VACPAKS_A_TREATMENT) {
        papi_move_items(p, VACPAK, -VACPAKS_A_TREATMENT);
        m->ClearFlags(CREW_RADIATED);
        cured = true;
    }
    if (cured) papi_assign_crew(p, slot, CREW_NO_ASSIGNMENT);
}

}  // namespace

// --- deck radiation ------------------------------------------------------------------------

void papi_irradiate_deck(PlayerAssets* p, int deck)
{
    if (!p || !valid_deck(deck)) return;
    for (int id = DECK_FIRST[deck]; id <= DECK_LAST[deck]; ++id)
        if (ShipLocation* at = papi_ship_location(p, id)) at->SetProperty(LOC_CONTAMINATED);
    papi_update_ship_condition(p);
}

// The null check here also covers papi_any_deck_irradiated, which passes its pointer on unchecked.
bool papi_deck_irradiated(PlayerAssets* p, int deck)
{
    return p && valid_deck(deck) && contaminated_on_deck(p, deck) != nullptr;
}

bool papi_any_deck_irradiated(PlayerAssets* p)
{
    for (int deck = 0; deck < PAPI_DECK_COUNT; ++deck)
        if (papi_deck_irradiated(p, deck)) return true;
    return false;
}

void papi_decontaminate_deck(PlayerAssets* p, int deck)
{
    if (!p || !valid_deck(deck)) return;
    // Each clearing lets the next search find another location, until none is left.
    for (int i = 0; i < CLEARING_LIMIT; ++i) {
        ShipLocation* at = contaminated_on_deck(p, deck);
        if (!at) break;
        at->ClearProperty(LOC_CONTAMINATED);
    }
    // Clearing one deck is not enough for this report: all four must be free of contamination.
    if (on_station(p, MEDICAL_OFFICER) && !papi_any_deck_irradiated(p))
        papi_add_message(p, MEDICAL_OFFICER, REPORT_DECKS_CLEAN);
    papi_update_ship_condition(p);
}

// --- the systems pass ----------------------------------------------------------------------

int papi_check_systems(PlayerAssets* p)
{
    // Abandoned repairs are suspended before the reports, so the chief engineer does not announce
    // them as finished. A lost ship returns at once, skipping the core, leak, reload and condition
    // steps.
    if (!p) return 0;
    for (int s = 0; s < SHIP_SYSTEMS; ++s) {
        CompartmentRecord& r = p->ship_systems[s];
        if (r.status == COMPARTMENT_UNDER_REPAIR && papi_count_engineers_on_system(p, s) == 0 &&
            papi_count_repair_teams(p, s) == 0)
            r.SetStatus(COMPARTMENT_SUSPENDED);
        // Only logged; the value is left as it is.
        if (r.integrity > 100) {
            char line[160];
            std::snprintf(line, sizeof line, "%s is above 100%% at %s", system_record_name(r.SystemType()),
                          format_game_time(uint32_t(p->game_minutes)));
            papi_debug_log(line);
        }
    }
    if (on_station(p, CHIEF_ENGINEER)) chief_engineer_reports(p);
    if (p->ship_systems[SYSTEM_REACTOR_CORE].IsDestroyed() && papi_reactor_output(p) != 0) return PAPI_SHIP_LOST;
    reactor_core_failure(p);
    cargo_bay_leak(p);
    reload_weapon_slots(p);
    papi_update_ship_condition(p);
    return 0;
}

// --- the medibay ---------------------------------------------------------------------------

void papi_medibay_pass(PlayerAssets* p)
{
    if (!p) return;
    const AssetClass* c = papi_asset_class(p);
    // Without an asset class the minimum is 0, and the power adjustment below is skipped.
    const int minimum = c ? c->SystemEntry(FIXED_CLONING_MODULE).minimum : 0;
    const bool main_computer_down = p->ship_systems[SYSTEM_MAIN_COMPUTER].IsDestroyed();
    const bool officer_on_station = on_station(p, MEDICAL_OFFICER);

    // A dead medical officer is cloned.
    CrewMember* officer = papi_crew_slot(p, MEDICAL_OFFICER);
    if (officer && officer->IsFilled() && (officer->GetFlags() & CREW_DEAD) &&
        !(officer->GetFlags() & (CREW_CLONING | CREW_SUSPENDED)) && !main_computer_down &&
        !p->ship_systems[SYSTEM_CLONING_MODULE].IsDestroyed()) {
        const int level = papi_system_power(p, FIXED_CLONING_MODULE);
        if (level < 1 && papi_power_surplus(p) < minimum) {
            // Too little spare power to switch the module on: the clone is started first and then
            // suspended, so it can resume in a later pass.
            officer->Relocate(EVENT_CLONE);
            officer->Relocate(EVENT_SUSPEND);
        } else {
            // Done before the clones are handled, because the module's power is read again there
            // and this change can decide whether they step or wait.
            if (level == 0 && c) papi_adjust_power(p, c->FindSystem(FIXED_CLONING_MODULE), minimum);
            officer->Relocate(EVENT_CLONE);
        }
    }

    // The clones wait or step.
    if (papi_system_power(p, FIXED_CLONING_MODULE) < CLONING_LEVEL || (main_computer_down && !officer_on_station)) {
        int suspended = 0;
        for (int s = 0; s <= LAST_CREW_SLOT; ++s)
            if (CrewMember* m = papi_crew_slot(p, s); m && (m->GetFlags() & CREW_CLONING)) {
                m->Relocate(EVENT_SUSPEND);
                ++suspended;
            }
        if (suspended > 0 && officer_on_station) papi_add_message(p, MEDICAL_OFFICER, REPORT_CLONES_SUSPENDED);
    } else {
        int finished = 0;
        for (int s = 0; s <= LAST_CREW_SLOT; ++s) {
            CrewMember* m = papi_crew_slot(p, s);
            if (!m) continue;
            // Resuming comes first and the flags are read again, so a resumed clone can also step
            // in this same pass.
            if (m->GetFlags() & CREW_SUSPENDED) m->Relocate(EVENT_RESUME);
            if ((m->GetFlags() & CREW_CLONING) && m->Relocate(EVENT_CLONING_STEP) == 1) {
                m->PlaceAt(papi_ship_location(p, CREW_AT_MEDIBAY));
                ++finished;
            }
        }
        if (finished > 0 && officer_on_station) papi_add_message(p, MEDICAL_OFFICER, REPORT_CLONES_FINISHED);
    }

    // One patient treated.
    if (!officer_on_station || crt_rand() % 100 >= officer->SkillRating()) return;
    // Reached only when the draw of 0 to 99 is below the officer's rating: a rating of 30 passes
    // on 0 to 29. Slots above 196 are cloned but not treated.
    int patients = 0;
    for (int s = 0; s <= LAST_PATIENT_SLOT; ++s)
        if (treatable(p, papi_crew_slot(p, s))) ++patients;
    if (patients == 0) return;
    // Counting first gives each patient the same chance. With patients in slots 4, 9 and 20 and a
    // pick of 1, slot 4 lowers it to 0 and slot 9 is treated. The pick drops only for treatable
    // members, so both loops must use the same test and range.
    int pick = rand_index(patients);
    for (int s = 0; s <= LAST_PATIENT_SLOT; ++s)
        if (treatable(p, papi_crew_slot(p, s)) && pick-- == 0) {
            treat(p, s);
            return;
        }
}
