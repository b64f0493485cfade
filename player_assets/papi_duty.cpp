// The officers' duty passes and the rosters of the engineers and medics
// (the marines' roster is papi_marine_security_step). What the officers
// report stands as an event until the condition ends; the passes keep no
// state of their own beyond those events, the papi flags they set and the
// start of the fatigue checks.

#include "player_assets/papi_duty.h"

#include <tuple>

#include "host/win/crand.h"
#include "player_assets/assetclass.h"
#include "player_assets/compartment.h"
#include "player_assets/craftrecords.h"
#include "player_assets/crew_workers.h"
#include "player_assets/crewmember.h"
#include "player_assets/messages.h"
#include "player_assets/papi.h"
#include "player_assets/papi_cargo.h"
#include "player_assets/papi_crew.h"
#include "player_assets/papi_damage.h"
#include "player_assets/papi_systems.h"
#include "player_assets/papi_util.h"

int32_t papi_fatigue_check_start = -1;

namespace {

constexpr int CHIEF_ENGINEER = 1, FLIGHT_OFFICER = 2, COMMS_OFFICER = 3;
constexpr int FIRST_PATIENT = 0, LAST_PATIENT = 196;
constexpr int LAUNCH_CONTROL = 14;   // its fixed system name
constexpr int NO_CONSUMER = 19;

// --- the three report forms ---------------------------------------------------------------

void report(PlayerAssets* p, int speaker, int n)
{
    if (papi_find_event(p, n, 0, 0)) return;
    papi_add_message(p, speaker, n);
    papi_add_event(p, n, 0, 0);
}

void clear(PlayerAssets* p, int n)
{
    if (papi_find_event(p, n, 0, 0)) papi_remove_event(p, n, 0, 0);
}

// The new state of an officer's pair is reported once; the report of the
// old one is cleared a pass later.
void switch_report(PlayerAssets* p, int speaker, int a, int b)
{
    if (papi_find_event(p, a, 0, 0)) {
        clear(p, b);
        return;
    }
    papi_add_message(p, speaker, a);
    papi_add_event(p, a, 0, 0);
}

// A band report: the report of the band the count falls in, the reports of
// the lower bands cleared; `reports` from the lowest band up, the band at
// `limits[i]` or above is the next one; the top band reports nothing.
template <int N>
void band_report(PlayerAssets* p, int speaker, int count, const int (&limits)[N], const int (&reports)[N])
{
    int band = 0;
    while (band < N && count >= limits[band]) ++band;
    for (int i = 0; i < band; ++i) clear(p, reports[i]);
    if (band < N) report(p, speaker, reports[band]);
}

// --- the officer and his place ------------------------------------------------------------

enum class Duty { None, AtStation, OnStation, OffDuty };

struct Officer {
    CrewMember* m = nullptr;
    Duty duty = Duty::None;
    int rating() const { return m->SkillRating(); }
    bool on_station() const { return duty == Duty::AtStation || duty == Duty::OnStation; }
};

// Nothing (no member) for an officer that is not ACTIVE.
Officer officer(PlayerAssets* p, int slot, int station)
{
    Officer o;
    CrewMember* m = papi_crew_slot(p, slot);
    if (!m || !m->IsActive()) return o;
    o.m = m;
    if (m->GetAssignment() == CREW_ON_STATION)
        o.duty = m->GetLocationId() == station ? Duty::AtStation : Duty::OnStation;
    else if (m->GetAssignment() == CREW_NO_ASSIGNMENT)
        o.duty = Duty::OffDuty;
    return o;
}

bool intruders_aboard(PlayerAssets* p)
{
    for (int s = PAPI_FIRST_INTRUDER; s < PAPI_CREW_SLOTS; ++s)
        if (const CrewMember* m = papi_crew_slot(p, s); m && m->IsActive()) return true;
    return false;
}

const CompartmentRecord& ship_system(const PlayerAssets* p, int s) { return p->ship_systems[s]; }

// --- flight, navigation, communications ---------------------------------------------------

void bridge_pair(PlayerAssets* p, int slot, int at_station, int off_duty)
{
    const Officer o = officer(p, slot, CREW_AT_BRIDGE);
    if (o.duty == Duty::AtStation) switch_report(p, slot, at_station, off_duty);
    else if (o.duty == Duty::OffDuty) switch_report(p, slot, off_duty, at_station);
}

// One report for every kind of craft: it stands while any DEPLOYED craft of
// the kind has the system destroyed, and is cleared when none has.
void craft_contact_report(PlayerAssets* p, int n, bool any_lost)
{
    if (any_lost) report(p, COMMS_OFFICER, n);
    else clear(p, n);
}

void communications_pass(PlayerAssets* p)
{
    const Officer o = officer(p, COMMS_OFFICER, CREW_AT_BRIDGE);
    if (o.duty == Duty::OffDuty) switch_report(p, COMMS_OFFICER, 199, 200);
    if (o.duty != Duty::AtStation) return;
    switch_report(p, COMMS_OFFICER, 200, 199);
    const AssetClass* c = papi_asset_class(p);
    bool lost = false;
    for (int i = 0; i < asset_class_fighter_count(c) && i < CRAFT_RECORDS; ++i)
        lost = lost || (p->fighters[i].state == CRAFT_DEPLOYED && p->fighters[i].systems[4].IsDestroyed());
    craft_contact_report(p, 196, lost);
    lost = false;
    for (int i = 0; i < asset_class_shuttle_count(c) && i < CRAFT_RECORDS; ++i)
        lost = lost || (p->shuttles[i].state == CRAFT_DEPLOYED && p->shuttles[i].systems[2].IsDestroyed());
    craft_contact_report(p, 197, lost);
    lost = false;
    for (int i = 0; i < asset_class_other_craft_count(c) && i < CRAFT_RECORDS; ++i)
        lost = lost || (p->other_craft[i].state == CRAFT_DEPLOYED && p->other_craft[i].systems[3].IsDestroyed());
    craft_contact_report(p, 198, lost);
}

// --- tactical ---------------------------------------------------------------------------------

constexpr int LAUNCH_LOCK_RATING = 45;

void tactical_pass(PlayerAssets* p)
{
    const Officer o = officer(p, PAPI_TACTICAL_OFFICER, CREW_AT_BRIDGE);
    if (o.duty == Duty::AtStation) switch_report(p, PAPI_TACTICAL_OFFICER, 273, 272);
    if (o.on_station() && o.rating() >= LAUNCH_LOCK_RATING) {
        if (!intruders_aboard(p)) {
            p->launch_lock = 1;
        } else if (p->launch_lock) {
            // Intruders aboard: launch control loses its power once.
            p->launch_lock = 0;
            if (const int k = papi_system_index(p, LAUNCH_CONTROL); k >= 0 && k < NO_CONSUMER) p->values[k] = 0;
        }
    }
    if (o.duty == Duty::OffDuty) switch_report(p, PAPI_TACTICAL_OFFICER, 272, 273);
}

// --- combat -------------------------------------------------------------------------------

constexpr int MARINE_KITS = 6;
constexpr int READYING_HURRIED = 7;

void combat_pass(PlayerAssets* p)
{
    if (!intruders_aboard(p))
        for (uint8_t& alert : p->deck_alerts) alert = 0;
    const Officer o = officer(p, PAPI_COMBAT_OFFICER, CREW_AT_OPERATIONS);
    if (o.duty == Duty::OffDuty) switch_report(p, PAPI_COMBAT_OFFICER, 309, 310);
    if (o.duty != Duty::AtStation) return;
    band_report(p, PAPI_COMBAT_OFFICER, papi_item_count(p, MARINE_KITS), {1, 10}, {298, 297});
    switch_report(p, PAPI_COMBAT_OFFICER, 310, 309);
    for (int s = PAPI_FIRST_MARINE; s < PAPI_FIRST_MARINE + PAPI_MARINES; ++s)
        if (auto* m = dynamic_cast<Marine*>(papi_crew_slot(p, s)); m && m->IsPreparing()) m->Relocate(READYING_HURRIED);
    papi_marine_security_step(p);
}

// --- the rosters of the engineers and the medics ----------------------------------------------

enum class Fitness { Other, TiredOnStation, FitOnStation, TiredWorking, FitWorking, Resting, Rested };

constexpr int ROSTER = 20;
constexpr int TIRED_AT_WORK = 25, RESTED_FATIGUE = 15, FIT_LIFE = 74, RESTED_LIFE = 84;

Fitness fitness(const CrewMember* m, bool (*working)(int code))
{
    if (!m || !m->IsActive() || !m->IsFilled()) return Fitness::Other;
    const int code = m->GetAssignment();
    const bool tired = m->GetInjury() > TIRED_AT_WORK || m->GetHealth() <= FIT_LIFE;
    if (code == CREW_ON_STATION) return tired ? Fitness::TiredOnStation : Fitness::FitOnStation;
    if (working(code)) return tired ? Fitness::TiredWorking : Fitness::FitWorking;
    if (code == CREW_NO_ASSIGNMENT)
        return m->GetInjury() <= RESTED_FATIGUE && m->GetHealth() > RESTED_LIFE ? Fitness::Rested : Fitness::Resting;
    return Fitness::Other;
}

// The twenty members of a roster and their fitness classes. A pick draws
// among all twenty until one of the wanted class comes up, and only while
// one remains.
struct Roster {
    PlayerAssets* p;
    int first;
    bool (*working)(int code);
    Fitness is[ROSTER];

    Roster(PlayerAssets* p_, int first_, bool (*working_)(int)) : p(p_), first(first_), working(working_)
    {
        for (int i = 0; i < ROSTER; ++i) is[i] = fitness(at(i), working);
    }
    CrewMember* at(int i) const { return papi_crew_slot(p, first + i); }
    int count(Fitness f) const
    {
        int n = 0;
        for (Fitness x : is) n += x == f;
        return n;
    }
    int pick(Fitness f) const
    {
        if (count(f) == 0) return -1;
        int i;
        do i = rand_index(ROSTER);
        while (is[i] != f);
        return i;
    }
    // The member takes the code; false when that did not change its class
    // (a code it refuses), so that no loop waits on it.
    bool give(int i, int code)
    {
        const Fitness before = is[i];
        at(i)->Assign(code);
        is[i] = fitness(at(i), working);
        return is[i] != before;
    }
    void all_off_duty(Fitness f)
    {
        for (int i = 0; i < ROSTER; ++i)
            if (is[i] == f) give(i, CREW_NO_ASSIGNMENT);
    }
    int fit_on_duty() const { return count(Fitness::FitOnStation) + count(Fitness::FitWorking); }
    int on_duty() const { return fit_on_duty() + count(Fitness::TiredOnStation) + count(Fitness::TiredWorking); }
};

bool searching(int code) { return code == CREW_SEARCHING; }
bool repairing(int code)
{
    return (code >= 0 && code < PAPI_COMPARTMENTS) || (code >= CREW_DECK_SWEEP_1 && code < CREW_DECK_SWEEP_1 + PAPI_DECKS);
}

constexpr int WANTED_SEARCHERS = 5, WANTED_ON_DUTY = 10;

// Tired workers handed over to fresh ones: first from those fit on station,
// then from the rested. The relief takes the tired one's code (the medics'
// searching, the engineers' repairs).
void relieve_tired(Roster& r)
{
    for (Fitness fresh : {Fitness::FitOnStation, Fitness::Rested})
        while (r.count(Fitness::TiredWorking) > 0 && r.count(fresh) > 0) {
            const int relief = r.pick(fresh), tired = r.pick(Fitness::TiredWorking);
            const int code = r.at(tired)->GetAssignment();
            const bool took = r.give(relief, code);
            r.give(tired, CREW_NO_ASSIGNMENT);
            if (!took) return;
        }
}

// Rested members go ON STATION until `wanted` are fit on duty.
void fill_on_station(Roster& r, int wanted)
{
    while (r.fit_on_duty() < wanted && r.count(Fitness::Rested) > 0)
        if (!r.give(r.pick(Fitness::Rested), CREW_ON_STATION)) break;
}

}  // namespace

void papi_medic_roster(PlayerAssets* p)
{
    if (!p) return;
    Roster r{p, PAPI_FIRST_MEDIC, searching};
    relieve_tired(r);
    r.all_off_duty(Fitness::TiredWorking);
    while (r.count(Fitness::FitWorking) < WANTED_SEARCHERS) {
        const int i = r.count(Fitness::FitOnStation) > 0 ? r.pick(Fitness::FitOnStation) : r.pick(Fitness::Rested);
        if (i < 0 || !r.give(i, CREW_SEARCHING)) break;
    }
    r.all_off_duty(Fitness::TiredOnStation);
    fill_on_station(r, WANTED_ON_DUTY);
    const CrewMember* o = papi_crew_slot(p, PAPI_MEDICAL_OFFICER);
    if (r.count(Fitness::FitWorking) == 0 && o && o->IsActive() && o->GetAssignment() == CREW_ON_STATION)
        report(p, PAPI_MEDICAL_OFFICER, 343);
}

namespace {

// Ship systems the chief engineer looks at first, and the variant item
// that spares one of them.
constexpr int SYSTEM_AUX_LIFE_SUPPORT = 5, SYSTEM_MAIN_LIFE_SUPPORT = 14, SYSTEM_REACTOR = 51,
              SYSTEM_ENGINE = 52, SYSTEM_REACTOR_CORE = 54, SYSTEM_SHIELD = 64;
constexpr int LIST_REACTOR = 0, LIST_SHIELD = 3;
constexpr int UPGRADE_LISTS = 4;
// The systems an upgrade list's variant is fitted to.
constexpr int LIST_SYSTEM[UPGRADE_LISTS] = {SYSTEM_REACTOR, SYSTEM_ENGINE, PAPI_HULL_SYSTEM, SYSTEM_SHIELD};
constexpr int SELF_MENDING_REACTOR = 440, SELF_MENDING_SHIELD = 436;

// The item of an upgrade list at a variant, -1 for none.
int list_item(PlayerAssets* p, int list, int v)
{
    const AssetClass* c = papi_asset_class(p);
    return c && v >= 0 && v < c->ListLength(list) ? c->ListValue(list, v) : -1;
}

int fitted_item(PlayerAssets* p, int list) { return list_item(p, list, p->time_records.upgrade_levels[list]); }

// The first damaged system of a record's systems, -1 when none.
template <int N>
int first_damaged(const CompartmentRecord (&systems)[N], int first_number)
{
    for (int k = 0; k < N; ++k)
        if (systems[k].IsDamaged()) return first_number + k;
    return -1;
}

int readying_craft_target(PlayerAssets* p)
{
    const AssetClass* c = papi_asset_class(p);
    for (int s = 0; s < asset_class_shuttle_count(c) && s < CRAFT_RECORDS; ++s) {
        const ShuttleRecord& sh = p->shuttles[s];
        if (sh.state != CRAFT_READYING) continue;
        if (int n = first_damaged(sh.systems, SHUTTLE_FIRST_SYSTEM + s * SHUTTLE_SYSTEMS); n >= 0) return n;
        if (const int oc = sh.other_craft; oc < CRAFT_RECORDS && p->other_craft[oc].state != CRAFT_DEPLOYED)
            if (int n = first_damaged(p->other_craft[oc].systems, OTHER_CRAFT_FIRST_SYSTEM + oc * OTHER_CRAFT_SYSTEMS);
                n >= 0)
                return n;
    }
    for (int f = 0; f < asset_class_fighter_count(c) && f < CRAFT_RECORDS; ++f)
        if (p->fighters[f].state == CRAFT_READYING)
            if (int n = first_damaged(p->fighters[f].systems, FIGHTER_FIRST_SYSTEM + f * FIGHTER_SYSTEMS); n >= 0)
                return n;
    return -1;
}

constexpr int ENGINEERING_RATING = 35;
constexpr int REPORT_SHORT_OF_ENGINEERS = 438;

}  // namespace

int papi_choose_repair_target(PlayerAssets* p, int& variant)
{
    variant = -1;
    if (!p) return -1;
    auto damaged = [p](int s) { return ship_system(p, s).IsDamaged(); };
    if (damaged(SYSTEM_REACTOR_CORE)) return SYSTEM_REACTOR_CORE;
    if (damaged(SYSTEM_REACTOR) && fitted_item(p, LIST_REACTOR) != SELF_MENDING_REACTOR) return SYSTEM_REACTOR;
    for (int s : {SYSTEM_MAIN_LIFE_SUPPORT, SYSTEM_AUX_LIFE_SUPPORT, SYSTEM_ENGINE})
        if (damaged(s)) return s;
    if (damaged(SYSTEM_SHIELD) && fitted_item(p, LIST_SHIELD) != SELF_MENDING_SHIELD) return SYSTEM_SHIELD;
    for (int s = 0; s < SYSTEM_SHIELD; ++s)
        if (damaged(s)) return s;
    if (const int n = readying_craft_target(p); n >= 0) return n;
    // Last, a better variant in the cargo. The fitted variant itself does
    // not count: fitting a spare of it would halve the system for nothing.
    for (int list = 0; list < UPGRADE_LISTS; ++list) {
        const int fitted = p->time_records.upgrade_levels[list];
        for (int v = fitted + 1; list_item(p, list, v) >= 0; ++v)
            if (papi_item_count(p, list_item(p, list, v)) > 0) {
                variant = v;
                return LIST_SYSTEM[list];
            }
    }
    return -1;
}

void papi_engineering_roster(PlayerAssets* p)
{
    if (!p) return;
    Roster r{p, PAPI_FIRST_SYSTEM_ENGINEER, repairing};
    relieve_tired(r);
    r.all_off_duty(Fitness::TiredOnStation);
    if (r.on_duty() < WANTED_ON_DUTY) fill_on_station(r, WANTED_ON_DUTY);

    const CrewMember* chief = papi_crew_slot(p, CHIEF_ENGINEER);
    const int fit_on_station = r.count(Fitness::FitOnStation);
    if (chief && chief->SkillRating() >= ENGINEERING_RATING && fit_on_station > 0) {
        int variant = -1;
        const int s = papi_choose_repair_target(p, variant);
        if (CompartmentRecord* rec = s >= 0 ? CompartmentAt(p, s) : nullptr) {
            const bool docked = !p->dock_location.empty();
            if (rec->status != COMPARTMENT_UNDER_REPAIR && rec->status != COMPARTMENT_SUSPENDED) {
                rec->SetRepairMode(variant >= 0 ? REPAIR_NEW_VARIANT : REPAIR_PARTS);
                papi_plan_repair(p, s, docked, variant);
            }
            if (docked) papi_assign_repair_teams(p, s, fit_on_station);
            else papi_assign_system_engineers(p, s, fit_on_station);
            // Staffed, an ordered or suspended repair is under way, so that
            // it is not planned again every minute (each plan would take
            // another unit from the cargo, and at a base halve the work).
            const int workers = docked ? papi_count_repair_teams(p, s) : papi_count_engineers_on_system(p, s);
            if ((rec->status == COMPARTMENT_REPAIR_ORDERED || rec->status == COMPARTMENT_SUSPENDED) && workers > 0)
                rec->SetStatus(COMPARTMENT_UNDER_REPAIR);
            r = Roster{p, PAPI_FIRST_SYSTEM_ENGINEER, repairing};
        }
    }
    if (r.on_duty() < WANTED_ON_DUTY && chief && chief->IsActive() && chief->GetAssignment() == CREW_ON_STATION)
        report(p, CHIEF_ENGINEER, REPORT_SHORT_OF_ENGINEERS);
}

namespace {

// --- medical ----------------------------------------------------------------------------------

constexpr int SUPPLY_RATING = 24, DECK_RATING = 64, ROSTER_RATING = 15;
constexpr int FATIGUE_CHECK_EVERY = 30, FATIGUE_REPORTED = 15;
constexpr int SYSTEM_CLONING_MODULE = 23, SYSTEM_MEDIBAY = 17;

// The 30-minute check of the crew's fatigue; the first one fixes the start.
void fatigue_check(PlayerAssets* p)
{
    const int32_t now = p->game_minutes;
    // A clock behind the start (a new or loaded game in the same run)
    // starts the checks again from it.
    if (papi_fatigue_check_start < 0 || now < papi_fatigue_check_start) {
        papi_fatigue_check_start = now;
    } else if (now - papi_fatigue_check_start >= FATIGUE_CHECK_EVERY) {
        while (now - papi_fatigue_check_start >= FATIGUE_CHECK_EVERY) papi_fatigue_check_start += FATIGUE_CHECK_EVERY;
    } else {
        return;
    }
    for (int s = FIRST_PATIENT; s <= LAST_PATIENT; ++s)
        if (const CrewMember* m = papi_crew_slot(p, s); m && m->IsFilled() && m->GetInjury() > FATIGUE_REPORTED) {
            report(p, PAPI_MEDICAL_OFFICER, 353);
            return;
        }
}

void medical_pass(PlayerAssets* p)
{
    constexpr int M = PAPI_MEDICAL_OFFICER;
    const Officer o = officer(p, M, CREW_AT_MEDIBAY);
    if (o.duty == Duty::AtStation) {
        if (o.rating() > SUPPLY_RATING) {
            band_report(p, M, papi_item_count(p, 26), {1, 25, 100}, {324, 323, 322});
            band_report(p, M, papi_item_count(p, 25), {1, 3, 6}, {327, 326, 325});
            band_report(p, M, papi_item_count(p, 38), {1, 3, 6}, {330, 329, 328});
        }
        if (ship_system(p, SYSTEM_CLONING_MODULE).IsDestroyed()) {
            report(p, M, 331);
        } else if (papi_find_event(p, 331, 0, 0)) {
            papi_remove_event(p, 331, 0, 0);
            papi_add_message(p, M, 332);
        }
        bool life_support = false;
        for (auto [s, destroyed, damaged] : {std::tuple{SYSTEM_MAIN_LIFE_SUPPORT, 337, 336},
                                             std::tuple{SYSTEM_AUX_LIFE_SUPPORT, 339, 338}}) {
            const CompartmentRecord& rec = ship_system(p, s);
            if (rec.IsDestroyed()) report(p, M, destroyed);
            else if (rec.IsDamaged()) report(p, M, damaged);
            life_support = life_support || rec.IsDamaged();
        }
        if (life_support) report(p, M, 340);
        if (ship_system(p, SYSTEM_MEDIBAY).IsDamaged()) report(p, M, 341);
        if (o.rating() > DECK_RATING)
            for (int d = 0; d < PAPI_DECK_COUNT; ++d) {
                if (papi_deck_irradiated(p, d)) report(p, M, 312 + d);
                else clear(p, 312 + d);
            }
        switch_report(p, M, 355, 354);
        if (o.rating() > ROSTER_RATING) papi_medic_roster(p);
    }
    if (o.on_station()) fatigue_check(p);
    if (o.duty == Duty::OffDuty) switch_report(p, M, 354, 355);
}

// --- chief engineer ---------------------------------------------------------------------------

constexpr int CLOAKING_SYSTEM = 20;

void chief_engineer_pass(PlayerAssets* p)
{
    const Officer o = officer(p, CHIEF_ENGINEER, CREW_AT_ENGINEERING);
    if (o.duty == Duty::OffDuty) switch_report(p, CHIEF_ENGINEER, 443, 444);
    if (o.duty != Duty::AtStation) return;
    band_report(p, CHIEF_ENGINEER, papi_item_count(p, 71), {1, 25, 50}, {432, 429, 426});
    band_report(p, CHIEF_ENGINEER, papi_item_count(p, 67), {1, 25, 50}, {433, 430, 427});
    if (asset_class_has_system(papi_asset_class(p), CLOAKING_SYSTEM))
        band_report(p, CHIEF_ENGINEER, papi_item_count(p, 58), {1, 25, 50}, {434, 431, 428});
    switch_report(p, CHIEF_ENGINEER, 444, 443);
    papi_engineering_roster(p);
}

// --- research ---------------------------------------------------------------------------------

constexpr int FIRST_DEVICE = 435, LAST_DEVICE = 443, DEVICE_PART = 439;
constexpr int DEVICE_ON = 1, DEVICE_ENGAGED = 2, REPORT_UNQUALIFIED = 471, ENGAGED_REPORT = 10;
// The AI rating each device of 435-443 needs (439 is a part of 438).
constexpr int DEVICE_RATING[LAST_DEVICE - FIRST_DEVICE + 1] = {75, 65, 75, 100, 0, 65, 50, 50, 85};

void research_pass(PlayerAssets* p)
{
    const Officer o = officer(p, PAPI_RESEARCH_ENGINEER, CREW_AT_RESEARCH_LAB);
    if (o.duty == Duty::OffDuty) switch_report(p, PAPI_RESEARCH_ENGINEER, 481, 482);
    if (o.duty != Duty::AtStation) return;
    switch_report(p, PAPI_RESEARCH_ENGINEER, 482, 481);
    for (int d = FIRST_DEVICE; d <= LAST_DEVICE; ++d) {
        if (d == DEVICE_PART) continue;
        const int r = d < DEVICE_PART ? d + 27 : d + 26;
        const bool held = papi_item_count(p, d) > 0 && (d != 438 || papi_item_count(p, DEVICE_PART) > 0);
        if (!papi_find_event(p, r, 0, 0) && papi_device_state(p, d) == 0 && held) {
            if (o.rating() < DEVICE_RATING[d - FIRST_DEVICE]) {
                report(p, PAPI_RESEARCH_ENGINEER, REPORT_UNQUALIFIED);
            } else {
                papi_set_device_state(p, d, DEVICE_ON);
                papi_add_message(p, PAPI_RESEARCH_ENGINEER, r);
                papi_add_event(p, r, 0, 0);
            }
        } else if (papi_device_state(p, d) == DEVICE_ON && crt_rand() % 5 == 0) {
            papi_set_device_state(p, d, DEVICE_ENGAGED);
            papi_add_message(p, PAPI_RESEARCH_ENGINEER, r + ENGAGED_REPORT);
            papi_add_event(p, r + ENGAGED_REPORT, 0, 0);
        }
    }
}

}  // namespace

void papi_duty_passes(PlayerAssets* p)
{
    if (!p) return;
    bridge_pair(p, FLIGHT_OFFICER, 164, 163);
    bridge_pair(p, PAPI_NAVIGATION_OFFICER, 183, 182);
    communications_pass(p);
    tactical_pass(p);
    combat_pass(p);
    medical_pass(p);
    chief_engineer_pass(p);
    research_pass(p);
}
