// The officer branch: stations and quarters, activation with its ratings
// and kits, the minute that brings a rested officer back on station,
// cloning and its end, the pilots' values, and their records.

#include "player_assets/crew_officers.h"

#include <algorithm>

#include "engine/math/bytes.h"
#include "player_assets/papi.h"

namespace {

constexpr int16_t OFFICER_REST[] = {CREW_AT_OFFICERS_QTRS, CREW_AT_FITNESS_CENTER, CREW_AT_LIBRARY, -1};
constexpr int16_t PILOT_REST[] = {CREW_AT_PERSONNEL_QTRS_1, CREW_AT_FITNESS_CENTER, CREW_AT_LIBRARY, -1};
constexpr int MEDICAL_OFFICER = 6, COMMS_OFFICER = 3, NAVIGATION_OFFICER = 4;
constexpr int REPORT_COMMS_OFF_DUTY = 199, REPORT_NAVIGATION_OFF_DUTY = 182, REPORT_TIRED_COPILOT = 335,
              REPORT_CLONING = 333;
// The events of the cloning pass.
constexpr int EVENT_CLONE = 2, EVENT_SUSPEND = 3, EVENT_RESUME = 4, EVENT_CLONING_STEP = 5;
constexpr int CLONING_STEPS_PER_GAIN = 2, CLONING_GAIN = 15;

void report_cloning()
{
    if (crew_slot_on_station(MEDICAL_OFFICER)) crew_report_once(MEDICAL_OFFICER, REPORT_CLONING);
}

// The posts' own names.
const char* const POST_NAMES[8] = {"Mara Quist",   "Oren Halloway", "Tamsin Reeve", "Ilya Marek",
                                   "Bram Castell", "Sela Okonkwo",  "Joss Varden",  "Petra Lindqvist"};

}  // namespace

// --- officers ------------------------------------------------------------------------------

void CrewOfficer::Assign(int code)
{
    if (code == CREW_NO_ASSIGNMENT) {
        TakeCodeAndGo(code, CREW_AT_OFFICERS_QTRS);
    } else if (code == CREW_ON_STATION && Station() >= 0) {
        TakeCodeAndGo(code, Station());
    } else {
        CrewMember::Assign(code);
    }
}

int CrewOfficer::RestLocation(int i) const
{
    return FromList(OFFICER_REST, i);
}

void CrewOfficer::Tick()
{
    if (flags & (CREW_VACANT | CREW_DEAD)) return;
    if (assignment == CREW_NO_ASSIGNMENT && health == 100 && fatigue == 0 && !(flags & CREW_TEMPORARY_DUTY))
        Assign(CREW_ON_STATION);
    CrewMember::Tick();
}

int CrewOfficer::Relocate(int event)
{
    switch (event) {
    case EVENT_CLONE:
        flags = CREW_DEAD | CREW_CLONING;
        recovery = 0;
        assignment = CREW_MEDIBAY;
        report_cloning();
        return 0;
    case EVENT_SUSPEND:
        flags = uint16_t((flags & ~CREW_CLONING) | CREW_SUSPENDED);
        return 0;
    case EVENT_RESUME:
        flags = uint16_t((flags & ~CREW_SUSPENDED) | CREW_CLONING);
        report_cloning();
        return 0;
    case EVENT_CLONING_STEP:
        if (!(flags & CREW_CLONING)) return 0;
        ++recovery;
        if (recovery >= CLONING_STEPS_PER_GAIN) {
            health = int8_t(std::min(health + CLONING_GAIN, 100 + CLONING_GAIN));   // held within the byte
            recovery = uint8_t(recovery - CLONING_STEPS_PER_GAIN);
        }
        if (health <= 99) return 0;
        FinishCloning();
        return 1;
    default:
        return CrewMember::Relocate(event);
    }
}

void CrewOfficer::Create(int crew_slot)
{
    Init(crew_slot, false);
    DrawRatings();
    GiveKit(StartingKit());
}

void CrewOfficer::DrawRatings()
{
    skill_rating = rating_template = uint8_t(15 + crew_draw(11));
    officer_byte = 0;
}

void CrewOfficer::FinishCloning()
{
    Init(slot, true);
    skill_rating = rating_template;
    TakeCode(CREW_MEDIBAY);
}

void CrewOfficer::SavePrefix(ByteWriter& out) const
{
    out.write(rating_template);
    out.write(officer_byte);
}

void CrewOfficer::LoadPrefix(ByteReader& in)
{
    in.read(rating_template);
    in.read(officer_byte);
}

const char* ChiefEngineer::Name() const { return POST_NAMES[0]; }
const char* FlightOfficer::Name() const { return POST_NAMES[1]; }
const char* CommsOfficer::Name() const { return POST_NAMES[2]; }
const char* NavigationOfficer::Name() const { return POST_NAMES[3]; }
const char* CombatOfficer::Name() const { return POST_NAMES[4]; }
const char* MedicalOfficer::Name() const { return POST_NAMES[5]; }
const char* ResearchEngineer::Name() const { return POST_NAMES[6]; }
const char* TacticalOfficer::Name() const { return POST_NAMES[7]; }

void CommsOfficer::Assign(int code)
{
    const bool was_on_station = IsActive() && assignment == CREW_ON_STATION;
    CrewOfficer::Assign(code);
    if (code == CREW_NO_ASSIGNMENT && was_on_station) crew_report_once(COMMS_OFFICER, REPORT_COMMS_OFF_DUTY);
}

void NavigationOfficer::Assign(int code)
{
    const bool was_on_station = IsActive() && assignment == CREW_ON_STATION;
    CrewOfficer::Assign(code);
    if (code == CREW_NO_ASSIGNMENT && was_on_station)
        crew_report_once(NAVIGATION_OFFICER, REPORT_NAVIGATION_OFF_DUTY);
}

// --- pilots --------------------------------------------------------------------------------

void CrewPilot::Assign(int code)
{
    if (code == CREW_NO_ASSIGNMENT) {
        TakeCodeAndGo(code, CREW_AT_PERSONNEL_QTRS_1);
    } else if (code >= CREW_COPILOT_FC1 && code < CREW_COPILOT_FC1 + 16) {
        TakeCode(code);
        GoTo(CREW_AT_FIGHTER_1 + code - CREW_COPILOT_FC1);
        if (fatigue > 25 && health < 75 && crew_slot_on_station(MEDICAL_OFFICER))
            crew_report_once(MEDICAL_OFFICER, REPORT_TIRED_COPILOT + slot);
    } else {
        CrewOfficer::Assign(code);
    }
}

int CrewPilot::RestLocation(int i) const
{
    return FromList(PILOT_REST, i);
}

void CrewPilot::DrawRatings()
{
    dog_fighting = dog_fighting_template = uint8_t(5 + crew_draw(11));
    bombing = bombing_template = uint8_t(5 + crew_draw(11));
    missions = kills = 0;
    pilot_byte = 0;
    CrewOfficer::DrawRatings();
}

void CrewPilot::Restore()
{
    dog_fighting = bombing = 100;
    CrewOfficer::Restore();
}

void CrewPilot::FinishCloning()
{
    dog_fighting = dog_fighting_template;
    bombing = bombing_template;
    CrewOfficer::FinishCloning();
}

void CrewPilot::SavePrefix(ByteWriter& out) const
{
    out.write(dog_fighting);
    out.write(bombing);
    out.write(missions);
    out.write(kills);
    out.write(dog_fighting_template);
    out.write(bombing_template);
    out.write(pilot_byte);
    CrewOfficer::SavePrefix(out);
}

void CrewPilot::LoadPrefix(ByteReader& in)
{
    in.read(dog_fighting);
    in.read(bombing);
    in.read(missions);
    in.read(kills);
    in.read(dog_fighting_template);
    in.read(bombing_template);
    in.read(pilot_byte);
    CrewOfficer::LoadPrefix(in);
}

// --- the commander -------------------------------------------------------------------------

void CrewCommander::Assign(int code)
{
    // Off duty in the officers' quarters, not the pilots'.
    if (code == CREW_NO_ASSIGNMENT) CrewOfficer::Assign(code);
    else CrewPilot::Assign(code);
}

void CrewCommander::Tick()
{
    if (flags & (CREW_VACANT | CREW_DEAD)) return;
    CrewOfficer::Tick();
    fatigue = 0;
    hunger = 0;
}

const char* CrewCommander::Name() const
{
    return papi ? papi->player_name.c_str() : "";
}
