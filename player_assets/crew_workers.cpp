// The working crew's stations, quarters, codes, kits and records, and
// their minute of work: repairs, deck sweeps, treatment, fights and readying.

#include "player_assets/crew_workers.h"

#include "engine/math/bytes.h"
#include "host/win/crand.h"
#include "player_assets/papi.h"
#include "player_assets/papi_crew.h"
#include "player_assets/papi_util.h"
#include "player_assets/shiplocation.h"

namespace {

// Each rest list must end in -1, where FromList stops. The order is the order of preference, since
// the rest search takes the first id it can resolve.
constexpr int16_t ENGINEER_REST[] = {CREW_AT_PERSONNEL_QTRS_2, CREW_AT_FITNESS_CENTER, CREW_AT_LIBRARY, -1};
constexpr int16_t MEDIC_REST[] = {CREW_AT_PERSONNEL_QTRS_1, CREW_AT_FITNESS_CENTER, CREW_AT_LIBRARY, -1};
constexpr int16_t MARINE_REST[] = {CREW_AT_TROOP_QTRS, CREW_AT_FITNESS_CENTER, CREW_AT_LIBRARY, -1};

// Codes of the working crew.
constexpr int LAST_SYSTEM = 737;          // 0-737 a system to repair
// Sweep codes index SWEEP_START, so the span from CREW_DECK_SWEEP_1 to this code must not outgrow
// that table.
constexpr int LAST_DECK_SWEEP = 741;
constexpr int SWEEP_NOTHING = 742;        // takes the code, goes nowhere
constexpr int LAST_SHIELDED = 742;        // repairs and sweeps take no lone RADIATED bit
constexpr int CREW_READYING_SHUTTLES = 809, LAST_READYING_SHUTTLES = 840;
constexpr int16_t CREW_READY_TO_DEPLOY = 880;
// The start of each deck's sweep.
constexpr int16_t SWEEP_START[4] = {CREW_AT_TURBO_SHAFT, CREW_AT_DECK_2_AFT_CORRIDOR, CREW_AT_DECK_3_AFT_CORRIDOR,
                                    CREW_AT_SDECK_AFT_CORRIDOR};
constexpr int SPARE_PART_FIRST = 83, SPARE_PART_KINDS = 11, SPARE_PARTS = 5;

// The officers who report the working crew.
constexpr int COMBAT_OFFICER = 5, MEDICAL_OFFICER = 6;
constexpr int REPORT_TREATMENT = 342, REPORT_DECK_ALERT = 302;   // 302 + deck 1-4
// Marines are sent to ready for combat by a combat officer of this rating.
constexpr int READYING_RATING = 35;
// A countdown of 0 means finished, so a new one is marked with -1 and becomes 15 at the first
// preparing minute beside a kit. That same minute already counts it down to 14, so the kit is
// taken in the fifteenth.
constexpr int8_t READYING_MINUTES = 15, READYING_RESTART = -1, READYING_HURRY = 4;
constexpr int EVENT_READINESS = 1, EVENT_HURRY = 7;
constexpr int KIT_TAKE = 1, KIT_RETURN = 2;
// The last location id of decks 1-3; the rest is deck 4.
constexpr int DECK_LAST_ID[3] = {11, 23, 55};

// Searching and arrived: on to the nearest location with the property,
// else a neighbour drawn at random, when the member can work there.
void search_onwards(CrewMember& m, int bits)
{
    // A member still walking keeps its destination; a new target is looked for once it stands
    // where it was going.
    ShipLocation* at = m.GetLocation();
    if (!at || at != m.GetDestination()) return;
    ShipLocation* target = at->FindByProperty(bits, at->GetId());
    if (!target) target = at->RandomNeighbour();
    // When the target is unfit or full the member stays put, and its next searching minute tries
    // again.
    if (target && m.CanWorkAt(target)) m.GoTo(target->GetId());
}

bool combat_officer_on_station()
{
    return crew_slot_on_station(COMBAT_OFFICER);
}

// Takes the first deck whose last id is not below the location's: 12 is above 11 but within 23, so
// deck 2, while 56 passes the three limits and gives deck 4. The answer stays within 1-4, which
// Fight relies on when it indexes the alerts with deck - 1.
int deck_of(int location_id)
{
    int deck = 1;
    for (int last : DECK_LAST_ID) {
        if (location_id <= last) return deck;
        ++deck;
    }
    return deck;
}

// In the order of the unit kinds: Model reads entry kind - 1.
const char* const MARINE_MODELS[7] = {"MARINE_EFORCE.3D", "MARINE_INFANTRY.3D", "MARINE_SFORCE.3D",
                                      "MARINE_AFORCE.3D", "MARINE_RFORCE.3D",   "MARINE_ECORPS.3D",
                                      "MARINE_MCORPS.3D"};

}  // namespace

// --- system engineers ----------------------------------------------------------------------

void SystemEngineer::Assign(int code)
{
    if (GetFlags() & CREW_DEAD) return;
    if (code == CREW_ON_STATION) {
        TakeCodeAndGo(code, CREW_AT_ENGINEERING);
    } else if (code == CREW_NO_ASSIGNMENT) {
        TakeCodeAndGo(code, CREW_AT_PERSONNEL_QTRS_2);
    } else if (code >= 0 && code <= LAST_SYSTEM) {
        // The code is set apart from the walk because the target comes from a search for the
        // system, not from a fixed location id.
        TakeCode(code);
        GoToSystem(code);
    } else if (code >= CREW_DECK_SWEEP_1 && code <= LAST_DECK_SWEEP) {
        // The third sweep code, CREW_DECK_SWEEP_1 + 2, reads entry 2 and so starts at the deck 3
        // aft corridor.
        TakeCodeAndGo(code, SWEEP_START[code - CREW_DECK_SWEEP_1]);
    } else if (code >= SWEEP_NOTHING && code <= CREW_LEAVES_UNINHABITABLE) {
        // Only the code changes here. The destination stays, so an engineer under way keeps
        // walking to it.
        TakeCode(code);
    } else {
        CrewMember::Assign(code);
    }
}

int SystemEngineer::RestLocation(int i) const
{
    return FromList(ENGINEER_REST, i);
}

void SystemEngineer::Create(int crew_slot)
{
    Init(crew_slot, false);
    GiveKit(Kit::SystemEngineer);
    // The draws are independent, so one kind can come up more than once and its count grows. Init
    // has to come first, because it empties the inventory.
    for (int i = 0; i < SPARE_PARTS; ++i) ++inventory[SPARE_PART_FIRST + rand_index(SPARE_PART_KINDS)];
}

bool SystemEngineer::CanWorkAt(const ShipLocation* where) const
{
    // The root refuses a place in condition below 10 or without room, which would keep engineers
    // out of the very place they must mend. The exception covers the destination itself; the
    // places passed on the way still meet the root's test.
    if (assignment < CREW_LEAVES_UNINHABITABLE && where && where == destination) return true;
    return CrewMember::CanWorkAt(where);
}

void SystemEngineer::SetFlags(uint16_t bits)
{
    // The test is for equality, so RADIATED together with another bit is passed on. It also covers
    // only changes made through SetFlags: the exposure on a planet in TickNeeds writes the flags
    // directly.
    if (bits == CREW_RADIATED && assignment <= LAST_SHIELDED) return;
    CrewMember::SetFlags(bits);
}

void SystemEngineer::Tick()
{
    if (!TicksWhileCloning()) return;
    // Work is done at the destination only; on the way there the minute is just the member's own.
    if (location && location == destination) {
        if (assignment >= 0 && assignment < CREW_DECK_SWEEP_1) {
            // An answer of 1 ends the repair. Assign then sends the engineer back to engineering
            // and forgets the remembered codes.
            if (location->RepairHere(assignment) == 1) Assign(CREW_ON_STATION);
        } else if (assignment >= CREW_DECK_SWEEP_1 && assignment <= SWEEP_NOTHING) {
            // Cleared before the search, so the place just swept no longer carries the property
            // when the next one is looked for. When none is found the engineer keeps its sweep
            // code and looks again the next minute.
            location->ClearProperty(LOC_CONTAMINATED);
            if (ShipLocation* next = location->FindByProperty(LOC_CONTAMINATED, location->GetId()))
                GoTo(next->GetId());
        }
    }
    CrewMember::Tick();
}

// --- flight engineers ----------------------------------------------------------------------

void FlightEngineer::Assign(int code)
{
    if (code == CREW_ON_STATION) {
        TakeCodeAndGo(code, CREW_AT_FLIGHT_DECK);
    } else if (code == CREW_NO_ASSIGNMENT) {
        TakeCodeAndGo(code, CREW_AT_PERSONNEL_QTRS_2);
    } else if (code >= CREW_READYING_FC1 && code < CREW_READYING_FC1 + 16) {
        // The fighter locations and the readying codes run in parallel: CREW_READYING_FC1 + 3
        // leads to CREW_AT_FIGHTER_1 + 3.
        TakeCodeAndGo(code, CREW_AT_FIGHTER_1 + code - CREW_READYING_FC1);
    } else if (code >= CREW_READYING_SHUTTLES && code <= LAST_READYING_SHUTTLES) {
        // The 32 shuttle codes, 809 to 840, share this one place; which shuttle is meant is kept
        // in the code alone.
        TakeCodeAndGo(code, CREW_AT_SHUTTLE_LAUNCH_BAY);
    } else {
        CrewMember::Assign(code);
    }
}

int FlightEngineer::RestLocation(int i) const
{
    return FromList(ENGINEER_REST, i);
}

void FlightEngineer::Create(int crew_slot)
{
    Init(crew_slot, false);
    GiveKit(Kit::FlightEngineer);
}

// --- medics --------------------------------------------------------------------------------

void Medic::Assign(int code)
{
    if (code == CREW_ON_STATION) {
        TakeCodeAndGo(code, CREW_AT_MEDIBAY);
    } else if (code == CREW_NO_ASSIGNMENT) {
        TakeCodeAndGo(code, CREW_AT_PERSONNEL_QTRS_1);
    } else {
        CrewMember::Assign(code);
    }
}

int Medic::RestLocation(int i) const
{
    return FromList(MEDIC_REST, i);
}

void Medic::Tick()
{
    if (!TicksWhileCloning()) return;
    if (location) {
        // Treating comes before moving, so a searching medic stays as long as the place shows
        // casualties.
        if ((location->Properties() & LOC_INJURED) && !crew_off_ship(location)) Treat();
        else if (assignment == CREW_SEARCHING) search_onwards(*this, LOC_INJURED);
    }
    CrewMember::Tick();
}

void Medic::Treat()
{
    if (crew_slot_on_station(MEDICAL_OFFICER)) crew_report_once(MEDICAL_OFFICER, REPORT_TREATMENT);
    // The test looks at health alone, so a medic below 100 can be drawn as its own patient.
    CrewMember* patient = crew_pick_occupant(location, [](const CrewMember* m) { return m->GetHealth() < 100; });
    // The points are not life yet: the patient's own Tick pays them out, at most 5 a minute.
    if (patient) patient->SetHealing(5 + crew_draw(10));
}

void Medic::Create(int crew_slot)
{
    Init(crew_slot, false);
    GiveKit(Kit::Medic);
}

// --- marines -------------------------------------------------------------------------------

void Marine::Assign(int code)
{
    if (code == CREW_NO_ASSIGNMENT) {
        // Written directly, because TakeCode would wipe the remembered codes that must survive
        // going off duty.
        assignment = CREW_NO_ASSIGNMENT;
        GoTo(CREW_AT_TROOP_QTRS);
    } else if (code == CREW_ON_STATION || code == CREW_READY_TO_DEPLOY) {
        TakeCodeAndGo(code, CREW_AT_OPERATIONS);
    } else if (code == CREW_SEARCHING) {
        // The code must be taken before the search: CanWorkAt refuses a place in condition below
        // 25 to a member off duty, but only below 10 to one with a duty.
        TakeCode(code);
        // Arrived: on towards hostiles, else anywhere next door.
        search_onwards(*this, LOC_HOSTILE);
    } else if (code == CREW_PREPARING) {
        TakeCode(code);
        GoTo(CREW_AT_TROOP_DEPLOYMENT_BAY);
        // Left at 0 the countdown would count as finished and the kit would be handed over at
        // once. A countdown already running is kept, so giving the order again does not lengthen
        // it.
        if (readiness == 0) readiness = -1;
    } else {
        CrewMember::Assign(code);
    }
}

int Marine::RestLocation(int i) const
{
    return FromList(MARINE_REST, i);
}

void Marine::Create(int crew_slot)
{
    // Init knows nothing of the marine's own two fields, so Create resets them itself.
    readiness = 0;
    Init(crew_slot, false);
    GiveKit(StartingKit());
    supply = 0;
}

void Marine::Tick()
{
    if (!TicksWhileCloning()) return;
    // Duty and Fight use the location without testing it, so this check is their precondition.
    if (location) Duty();
    CrewMember::Tick();
}

void Marine::Duty()
{
    // A fight takes the whole duty of the minute: neither searching nor the readying countdown
    // advances while hostiles are here.
    if ((location->Properties() & LOC_HOSTILE) && !crew_off_ship(location)) {
        Fight();
        return;
    }
    switch (assignment) {
    case CREW_SEARCHING:
        search_onwards(*this, LOC_HOSTILE);
        return;
    case CREW_AWAY:
        // Away from the ship, a hungry marine lives off its kit.
        if (IsHungry() && supply > 0) {
            // Readying sets supply to 1, so a kit covers one such meal.
            hunger = uint16_t(hunger - CREW_HUNGRY);
            --supply;
        }
        return;
    case CREW_MEDIBAY:
    case CREW_DETAINED:
    case CREW_NO_ASSIGNMENT:
        // Off combat duty: a READY marine hands its kit back at the bay.
        readiness = 0;
        // Without the READY flag there is no kit to return. The flag is cleared at the bay, so the
        // next minute ends here.
        if (!(flags & CREW_READY)) return;
        if (location_id == CREW_AT_TROOP_DEPLOYMENT_BAY) {
            location->Consume(KIT_RETURN);
            ClearFlags(CREW_READY);
            supply = 0;
            // The marine was led to the bay without a change of code. Giving it the same code
            // again sends it on to where that code belongs, such as the medibay.
            Assign(assignment);
        } else if (destination_id != CREW_AT_TROOP_DEPLOYMENT_BAY) {
            // Asked for only when the bay is not yet the destination, because GoTo restarts the
            // count of refused steps.
            GoTo(CREW_AT_TROOP_DEPLOYMENT_BAY);
        }
        return;
    case CREW_PREPARING:
        if (!(location->Properties() & LOC_KIT)) return;
        if (readiness == READYING_RESTART) readiness = READYING_MINUTES;
        if (readiness > 0) --readiness;
        if (readiness == 0 && (location->Properties() & LOC_KIT)) {
            location->Consume(KIT_TAKE);
            SetFlags(CREW_READY);
            supply = 1;
            // A remembered code means the marine was pushed here from another duty and goes back
            // to it. One ordered here directly has nothing remembered, since Assign used TakeCode.
            if (previous_assignment == CREW_UNSET) Assign(CREW_READY_TO_DEPLOY);
            else PopAssignment();
        }
        return;
    default:
        if ((flags & (CREW_TEMPORARY_DUTY | CREW_READY)) || !combat_officer_on_station()) return;
        // At a rating of 34 nobody is sent, at 35 marines are. The station check just before has
        // already required a member in this slot, so the pointer is not tested again.
        if (papi_crew_slot(papi, COMBAT_OFFICER)->SkillRating() < READYING_RATING) return;
        if (ShipLocation* bay = location->FindByProperty(LOC_KIT, location->GetId())) {
            // Pushed rather than assigned, so the present duty is remembered and resumed once the
            // marine is READY.
            PushAssignment(CREW_PREPARING, bay->GetId());
            // Readying starts over, as it does when the code is given.
            if (readiness == 0) readiness = READYING_RESTART;
        }
        return;
    }
}

int Marine::Fight()
{
    const auto hostile = [](const CrewMember* m) { return (m->GetFlags() & CREW_HOSTILE) != 0; };
    CrewMember* target = crew_pick_occupant(location, hostile);
    if (!target) return 0;
    const int deck = deck_of(location_id);
    // The alert is marked whether or not the officer is there to report it, so an officer coming
    // on station later does not report a deck already on alert.
    if (papi && papi->deck_alerts[deck - 1] == 0) {
        papi->deck_alerts[deck - 1] = 1;
        if (combat_officer_on_station()) crew_report_once(COMBAT_OFFICER, REPORT_DECK_ALERT + deck);
    }
    target->Damage(5 + crew_draw(25));
    // The second test runs only after a kill, so the random sequence is not advanced by a mere
    // wound.
    if ((target->GetFlags() & CREW_DEAD) && crt_rand() % 5 == 0) {
        const int taken = papi_add_prisoner(papi, location_id);
        // With no slot for a prisoner the kill simply stands.
        if (CrewMember* prisoner = taken != PAPI_NO_SLOT ? papi_crew_slot(papi, taken) : nullptr) {
            prisoner->Damage(30 + crew_draw(30));
            prisoner->Assign(CREW_DETAINED);
        }
    }
    return 1;
}

int Marine::Relocate(int event)
{
    if (event == EVENT_READINESS) return readiness;
    if (event == EVENT_HURRY) {
        // A countdown of 10 drops to 6. Once it is 0, the next preparing minute beside a kit
        // completes the readying.
        if (location && (location->Properties() & LOC_KIT))
            readiness = readiness > READYING_HURRY - 1 ? int8_t(readiness - READYING_HURRY) : int8_t(0);
        return 0;
    }
    return CrewMember::Relocate(event);
}

void Marine::Damage(int n)
{
    // Only the count is lost: the READY flag stays, so the marine is not sent to ready again.
    if (crew_draw(25) == 0) supply = 0;
    CrewMember::Damage(n);
}

const char* Marine::Model() const
{
    const int kind = Kind();
    return kind >= 1 && kind <= 7 ? MARINE_MODELS[kind - 1] : "";
}

void Marine::SavePrefix(ByteWriter& out) const
{
    // These two bytes are the size RecordPrefixSize gives, and LoadPrefix reads them in the same
    // order. The three must change together.
    out.write(readiness);
    out.write(supply);
}

void Marine::LoadPrefix(ByteReader& in)
{
    in.read(readiness);
    in.read(supply);
}
