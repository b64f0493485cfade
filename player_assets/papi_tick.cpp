/*
 * Moves a PlayerAssets forward by one phase per papi_tick call, picking the phase from a global
 * counter that all objects share. Only phases 0 and 3 can set the returned code; the others leave
 * it 0. When papi_phase_skipped answers true, the crew, career and duty phases and the crew's
 * walking are left out, but the counter still moves, so the clock and the craft keep their pace.
 */
#include "player_assets/papi_tick.h"

#include <vector>

#include "player_assets/assetclass.h"
#include "player_assets/compartment.h"
#include "player_assets/craftrecords.h"
#include "player_assets/crewmember.h"
#include "player_assets/market.h"
#include "player_assets/messages.h"
#include "player_assets/papi.h"
#include "player_assets/papi_cargo.h"
#include "player_assets/papi_craft.h"
#include "player_assets/papi_crew.h"
#include "player_assets/papi_duty.h"
#include "player_assets/papi_systems.h"
#include "player_assets/papi_util.h"
#include "vxflight/view/drawsource.h"

int (*papi_tick_hook)(PlayerAssets*) = nullptr;

// The tick's phase, 0-4; not part of the object image.
int16_t papi_tick_phase = 0;

namespace {

constexpr int PHASES = 5;
constexpr int16_t LOG_LINE_EVERY = 1440;     // minutes between the event log's date lines
constexpr int READY_MARINES_REPORT = 308;
constexpr int HEALED_SLOTS = 157;            // slots 0-156: the crew and the marines' passengers
constexpr int DEVICE_ENGAGED = 2;

int ready_marines(const PlayerAssets* p)
{
    int n = 0;
    for (int i = 0; i < PAPI_MARINES; ++i)
        if (const CrewMember* m = p->crew[PAPI_FIRST_MARINE + i]; m && (m->GetFlags() & CREW_READY)) ++n;
    return n;
}

void game_minute(PlayerAssets* p, int& code)
{
    ++p->game_minutes;
    ++p->elapsed_minutes;
    if (--p->log_line_minutes <= 0) {
        papi_log_date_header();
        p->log_line_minutes = LOG_LINE_EVERY;
    }
    papi_release_decks(p);
    code = papi_check_systems(p);
    market_table.DriftAll(1);
}

void crew_phase(PlayerAssets* p)
{
    // The field takes the ready count from before the members tick and later loses the count
    // after: 10 ready before and 12 after leave -2, if no Tick touches the field. A negative
    // result thus means that more marines are ready, and only that is reported.
    p->ready_marine_work = int16_t(ready_marines(p));
    for (CrewMember* m : p->crew)
        if (m) m->Tick();
    for (CrewMember* m : p->repair_teams)
        if (m) m->Tick();
    p->ready_marine_work = int16_t(p->ready_marine_work - ready_marines(p));
    if (const CrewMember* combat = p->crew[PAPI_COMBAT_OFFICER];
        p->ready_marine_work < 0 && combat && combat->IsActive() && combat->GetAssignment() == CREW_ON_STATION)
        papi_add_message(p, PAPI_COMBAT_OFFICER, READY_MARINES_REPORT);
}

void craft_phase(PlayerAssets* p)
{
    const AssetClass* c = papi_asset_class(p);
    for (int fc = 0; fc < asset_class_fighter_count(c); ++fc) papi_fighter_tick(fc, 1);
    for (int sc = 0; sc < asset_class_shuttle_count(c); ++sc) papi_shuttle_tick(sc);
    for (int oc = 0; oc < asset_class_other_craft_count(c); ++oc) papi_other_craft_tick(oc);
    for (UnitRecord& u : p->units) u.Tick();
}

void career_phase(PlayerAssets* p, int& code)
{
    papi_medibay_pass(p);
    code = papi_boarders_step(p);
    papi_pay_step(p);
    papi_update_rank(p);
}

// The repair device now and then makes one damaged ship system whole.
void repair_device(PlayerAssets* p)
{
    if (papi_item_count(p, PAPI_REPAIR_DEVICE) <= 0) return;
    // The random draw comes first, so it is made in each duty phase that has the item, engaged or
    // not; it passes only below 1 of 10.
    if (int(rand_float(10.0f)) != 0 || papi_device_state(p, PAPI_REPAIR_DEVICE) != DEVICE_ENGAGED) return;
    std::vector<int> damaged;
    for (int s = 0; s < PAPI_COMPARTMENTS; ++s)
        if (p->ship_systems[s].integrity < 100) damaged.push_back(s);
    if (!damaged.empty()) p->ship_systems[damaged[size_t(rand_index(int(damaged.size())))]].Reset();
}

void duty_phase(PlayerAssets* p)
{
    papi_duty_passes(p);
    repair_device(p);
}

// The healing device: on each call of a minute that is a multiple of 5.
void healing_device(PlayerAssets* p)
{
    // The minute advances in phase 0 and this runs after every phase, so a qualifying minute
    // passes here five times: a fatigue of 7 falls to 2 through this loop.
    if (p->game_minutes % 5 != 0 || papi_item_count(p, PAPI_HEALING_DEVICE) <= 0 ||
        papi_device_state(p, PAPI_HEALING_DEVICE) != DEVICE_ENGAGED)
        return;
    for (int s = 0; s < HEALED_SLOTS; ++s)
        if (CrewMember* m = p->crew[s]) {
            m->SetHealing(1);
            if (m->fatigue > 0) --m->fatigue;
        }
}

}  // namespace

int papi_tick(PlayerAssets* p)
{
    // The hook goes before the null test, so it also receives a null p, and it replaces the whole
    // call, the phase step included.
    if (papi_tick_hook) return papi_tick_hook(p);
    if (!p) return 0;
    const bool skipped = papi_phase_skipped(p);
    int code = 0;
    switch (papi_tick_phase) {
    case 0: game_minute(p, code); break;
    case 1: if (!skipped) crew_phase(p); break;
    case 2: craft_phase(p); break;
    case 3: if (!skipped) career_phase(p, code); break;
    default: if (!skipped) duty_phase(p); break;
    }
    if (p->ship_condition == SHIP_CONDITION_EVACUATE)
        for (CrewMember* m : p->crew)
            if (m) m->EvacuationStep();
    // The draw is made before the null test, so empty slots use up a random number too and the
    // number of draws does not depend on which slots are filled.
    if (!skipped)
        for (CrewMember* m : p->crew)
            if (rand_float(5.0f) < 3.0f && m) m->WalkStep();
    for (CrewMember* m : p->repair_teams)
        if (m) m->WalkStep();
    papi_tick_phase = int16_t((papi_tick_phase + 1) % PHASES);
    healing_device(p);
    return code;
}

int papi_run_cycles(PlayerAssets* p, unsigned n)
{
    while (papi_tick_phase != 0) papi_tick(p);
    // The first call of a cycle leaves phase 0; without it the inner loop would stop at once. From
    // phase 3 with n = 2, 2 calls finish the old cycle and 10 follow.
    for (unsigned i = 0; i < n; ++i) {
        papi_tick(p);
        while (papi_tick_phase != 0) papi_tick(p);
    }
    return 0;
}

void papi_release_decks(PlayerAssets* p)
{
    if (!p) return;
    for (int deck = 0; deck < PAPI_DECKS; ++deck) {
        if (p->deck_timers[deck] <= 0 || papi_deck_irradiated(p, deck)) continue;
        // The sweep crew goes back on station.
        const int task = CREW_DECK_SWEEP_1 + deck;
        for (int i = 0; i < PAPI_SYSTEM_ENGINEERS; ++i)
            if (CrewMember* m = p->crew[PAPI_FIRST_SYSTEM_ENGINEER + i];
                m && m->IsActive() && m->GetAssignment() == task)
                m->Assign(CREW_ON_STATION);
        // A zero timer keeps the deck out of later passes, so the crew is sent back once per hold.
        p->deck_timers[deck] = 0;
    }
}
