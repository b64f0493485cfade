#include "player_assets/papi_systems.h"

#include "host/win/crand.h"
#include "player_assets/assetclass.h"
#include "player_assets/crewmember.h"
#include "player_assets/messages.h"
#include "player_assets/papi.h"
#include "player_assets/papi_cargo.h"
#include "player_assets/papi_crew.h"
#include "player_assets/papi_damage.h"
#include "player_assets/papi_util.h"

namespace {

// The first and last location id of each deck, and where its search starts.
constexpr int DECK_FIRST[PAPI_DECK_COUNT] = {1, 13, 22, 50};
constexpr int DECK_LAST[PAPI_DECK_COUNT] = {12, 21, 49, 58};
constexpr int DECK_ENTRY[PAPI_DECK_COUNT] = {7, 16, 31, 52};
constexpr int TURBO_SHAFT = 1;
// More locations than a ship has: a clearing that does not hold stops there.
constexpr int CLEARING_LIMIT = 256;

constexpr int MEDICAL_OFFICER = 6, LAST_CREW_SLOT = 236, LAST_PATIENT_SLOT = 196;
constexpr int REPORT_DECKS_CLEAN = 320, REPORT_CLONES_SUSPENDED = 335, REPORT_CLONES_FINISHED = 334;
constexpr int SYSTEM_MAIN_COMPUTER = 3, SYSTEM_CLONING_MODULE = 23;
constexpr int FIXED_CLONING_MODULE = 18;
constexpr int CLONING_LEVEL = 10;   // the module's level below which clones wait
constexpr int EVENT_CLONE = 2, EVENT_SUSPEND = 3, EVENT_RESUME = 4, EVENT_CLONING_STEP = 5;
constexpr int MEDIPAK = 25, VACPAK = 38, VACPAKS_A_TREATMENT = 2;

bool valid_deck(int deck)
{
    return deck >= 0 && deck < PAPI_DECK_COUNT;
}

// The next contaminated location of the deck, null when none.
ShipLocation* contaminated_on_deck(PlayerAssets* p, int deck)
{
    if (deck == 0)
        if (ShipLocation* shaft = papi_ship_location(p, TURBO_SHAFT); shaft && shaft->IsContaminated()) return shaft;
    ShipLocation* entry = papi_ship_location(p, DECK_ENTRY[deck]);
    if (!entry) return nullptr;
    if (entry->IsContaminated()) return entry;
    return entry->FindByProperty(LOC_CONTAMINATED, TURBO_SHAFT);
}

bool on_station(PlayerAssets* p, int slot)
{
    const CrewMember* m = papi_crew_slot(p, slot);
    return m && m->IsActive() && m->GetAssignment() == CREW_ON_STATION;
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
    for (int i = 0; i < CLEARING_LIMIT; ++i) {
        ShipLocation* at = contaminated_on_deck(p, deck);
        if (!at) break;
        at->ClearProperty(LOC_CONTAMINATED);
    }
    if (on_station(p, MEDICAL_OFFICER) && !papi_any_deck_irradiated(p))
        papi_add_message(p, MEDICAL_OFFICER, REPORT_DECKS_CLEAN);
    papi_update_ship_condition(p);
}

// --- the medibay ---------------------------------------------------------------------------

void papi_medibay_pass(PlayerAssets* p)
{
    if (!p) return;
    const AssetClass* c = papi_asset_class(p);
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
            officer->Relocate(EVENT_CLONE);
            officer->Relocate(EVENT_SUSPEND);
        } else {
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
    int patients = 0;
    for (int s = 0; s <= LAST_PATIENT_SLOT; ++s)
        if (treatable(p, papi_crew_slot(p, s))) ++patients;
    if (patients == 0) return;
    int pick = rand_index(patients);
    for (int s = 0; s <= LAST_PATIENT_SLOT; ++s)
        if (treatable(p, papi_crew_slot(p, s)) && pick-- == 0) {
            treat(p, s);
            return;
        }
}
