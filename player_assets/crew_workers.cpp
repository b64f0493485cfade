// The working crew's stations, quarters, codes, kits and records.

#include "player_assets/crew_workers.h"

#include "engine/math/bytes.h"
#include "player_assets/papi_util.h"
#include "player_assets/shiplocation.h"

namespace {

constexpr int16_t ENGINEER_REST[] = {CREW_AT_PERSONNEL_QTRS_2, CREW_AT_FITNESS_CENTER, CREW_AT_LIBRARY, -1};
constexpr int16_t MEDIC_REST[] = {CREW_AT_PERSONNEL_QTRS_1, CREW_AT_FITNESS_CENTER, CREW_AT_LIBRARY, -1};
constexpr int16_t MARINE_REST[] = {CREW_AT_TROOP_QTRS, CREW_AT_FITNESS_CENTER, CREW_AT_LIBRARY, -1};

// Codes of the working crew.
constexpr int LAST_SYSTEM = 737;          // 0-737 a system to repair
constexpr int LAST_DECK_SWEEP = 741;
constexpr int SWEEP_NOTHING = 742;        // takes the code, goes nowhere
constexpr int LAST_SHIELDED = 742;        // repairs and sweeps take no lone RADIATED bit
constexpr int CREW_READYING_SHUTTLES = 809, LAST_READYING_SHUTTLES = 840;
constexpr int16_t CREW_READY_TO_DEPLOY = 880;
// The start of each deck's sweep.
constexpr int16_t SWEEP_START[4] = {CREW_AT_TURBO_SHAFT, CREW_AT_DECK_2_AFT_CORRIDOR, CREW_AT_DECK_3_AFT_CORRIDOR,
                                    CREW_AT_SDECK_AFT_CORRIDOR};
constexpr int SPARE_PART_FIRST = 83, SPARE_PART_KINDS = 11, SPARE_PARTS = 5;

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
        TakeCode(code);
        GoToSystem(code);
    } else if (code >= CREW_DECK_SWEEP_1 && code <= LAST_DECK_SWEEP) {
        TakeCodeAndGo(code, SWEEP_START[code - CREW_DECK_SWEEP_1]);
    } else if (code >= SWEEP_NOTHING && code <= CREW_LEAVES_UNINHABITABLE) {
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
    for (int i = 0; i < SPARE_PARTS; ++i) ++inventory[SPARE_PART_FIRST + rand_index(SPARE_PART_KINDS)];
}

bool SystemEngineer::CanWorkAt(const ShipLocation* where) const
{
    if (assignment < CREW_LEAVES_UNINHABITABLE && where && where == destination) return true;
    return CrewMember::CanWorkAt(where);
}

void SystemEngineer::SetFlags(uint16_t bits)
{
    if (bits == CREW_RADIATED && assignment <= LAST_SHIELDED) return;
    CrewMember::SetFlags(bits);
}

// --- flight engineers ----------------------------------------------------------------------

void FlightEngineer::Assign(int code)
{
    if (code == CREW_ON_STATION) {
        TakeCodeAndGo(code, CREW_AT_FLIGHT_DECK);
    } else if (code == CREW_NO_ASSIGNMENT) {
        TakeCodeAndGo(code, CREW_AT_PERSONNEL_QTRS_2);
    } else if (code >= CREW_READYING_FC1 && code < CREW_READYING_FC1 + 16) {
        TakeCodeAndGo(code, CREW_AT_FIGHTER_1 + code - CREW_READYING_FC1);
    } else if (code >= CREW_READYING_SHUTTLES && code <= LAST_READYING_SHUTTLES) {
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

void Medic::Create(int crew_slot)
{
    Init(crew_slot, false);
    GiveKit(Kit::Medic);
}

// --- marines -------------------------------------------------------------------------------

void Marine::Assign(int code)
{
    if (code == CREW_NO_ASSIGNMENT) {
        assignment = CREW_NO_ASSIGNMENT;
        GoTo(CREW_AT_TROOP_QTRS);
    } else if (code == CREW_ON_STATION || code == CREW_READY_TO_DEPLOY) {
        TakeCodeAndGo(code, CREW_AT_OPERATIONS);
    } else if (code == CREW_SEARCHING) {
        TakeCode(code);
        // Arrived: on towards hostiles, else anywhere next door.
        if (location && location == destination) {
            ShipLocation* target = location->FindByProperty(LOC_HOSTILE, location->GetId());
            if (!target) target = location->RandomNeighbour();
            if (target && CanWorkAt(target)) GoTo(target->GetId());
        }
    } else if (code == CREW_PREPARING) {
        TakeCode(code);
        GoTo(CREW_AT_TROOP_DEPLOYMENT_BAY);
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
    readiness = 0;
    Init(crew_slot, false);
    GiveKit(StartingKit());
    supply = 0;
}

const char* Marine::Model() const
{
    const int kind = Kind();
    return kind >= 1 && kind <= 7 ? MARINE_MODELS[kind - 1] : "";
}

void Marine::SavePrefix(ByteWriter& out) const
{
    out.write(readiness);
    out.write(supply);
}

void Marine::LoadPrefix(ByteReader& in)
{
    in.read(readiness);
    in.read(supply);
}
