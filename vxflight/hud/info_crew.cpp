// Crew slots: what a person aboard is by its slot number alone (model,
// portrait, person code, name and title), and the per-frame tally of the
// crew aboard each carried craft that tells the menus, the HUD and the launch
// code whether a craft is manned. The crew objects belong to the asset
// manager.

#include "vxflight/hud/info.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "player_assets/crewmember.h"
#include "player_assets/papi.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/world/dynamic.h"

// Turns a crew slot number into texts, file names and codes through tables indexed by the slot
// less the first slot of its range. Marines, and the player in slot 0, also need live data from
// the asset object. Separately, info_tally_crew_aboard rebuilds a table of head counts per carried
// craft, and the manned queries further down just read it, so their answers are as old as the last
// tally. Officer titles come from a cache that stays empty until info_officer_post_names_load has
// run.
std::string crew_external_speaker;

namespace {

// Both bounds are inclusive, so the size of a range is last - first + 1: 17 to 36 makes 20 slots.
struct SlotRange {
    int first, last;
    const char* name_key;   // "%s #%d" names, null: named otherwise
};
constexpr SlotRange SYSTEM_ENGINEERS = {17, 36, "INFO_SE"};
constexpr SlotRange FLIGHT_ENGINEERS = {37, 56, "INFO_FE"};
constexpr SlotRange MEDICS = {57, 76, "INFO_MEDIC"};
constexpr SlotRange MARINES = {77, 116, "INFO_MARINE"};
constexpr SlotRange GUESTS = {117, 156, nullptr};
constexpr SlotRange PRISONERS = {157, 196, "INFO_PRISONER"};
constexpr SlotRange INTRUDERS = {197, 236, "INFO_INTRUDER"};
bool in(const SlotRange& r, int slot) { return slot >= r.first && slot <= r.last; }

// This table and the officer portraits and models are indexed directly by slot 0-8, so their rows
// must stay in the same order.
const char* const officer_title_keys[9] = {"INFO_MOTHER", "INFO_CE", "INFO_FO",     "INFO_COMMS", "INFO_NO",
                                           "INFO_COMBAT", "INFO_MO", "INFO_RE",     "INFO_TO"};
const char* const officer_portraits[9] = {"MOTHER.BMP",      "OFFICER_CE.BMP", "OFFICER_FLO.BMP",
                                          "OFFICER_CMO.BMP", "OFFICER_NO.BMP", "OFFICER_CO.BMP",
                                          "OFFICER_MO.BMP",  "OFFICER_RE.BMP", "OFFICER_TO.BMP"};
// Entry 0 is null because crew_model_name answers slot 0 from the asset object before it looks
// here.
const char* const officer_models[9] = {nullptr,         "OFFICER_CE.3D", "OFFICER_FO.3D",
                                       "OFFICER_CMO.3D", "OFFICER_NO.3D", "OFFICER_CO.3D",
                                       "OFFICER_MO.3D",  "OFFICER_RE.3D", "OFFICER_TO.3D"};
// Holds its own copies of the texts; crew_post_name hands out pointers into them, which a reload
// may invalidate.
std::string officer_titles[9];

// The call signs, codes, portraits and models of the pilots share one index, slot - 9, so slot 12
// is entry 3, Roamer, in all four.
const char* const call_signs[8] = {"Scorpion", "Nightwing", "Hellraiser", "Roamer",
                                   "Lace",     "Rogue",     "Shadow",     "Starfire"};
const char* const pilot_codes[8] = {"SC", "NI", "HE", "RO", "LA", "RG", "SH", "ST"};
const char* const pilot_portraits[8] = {"PILOT_SCORPION.BMP", "PILOT_NIGHTWING.BMP", "PILOT_HELLRAISER.BMP",
                                        "PILOT_ROAMER.BMP",   "PILOT_LACE.BMP",      "PILOT_ROGUE.BMP",
                                        "PILOT_SHADOW.BMP",   "PILOT_STARFIRE.BMP"};
const char* const pilot_models[8] = {"PILOT_SCORPION.3D", "PILOT_NIGHTWING.3D", "PILOT_HELLRAISER.3D",
                                     "PILOT_ROAMER.3D",   "PILOT_LACE.3D",      "PILOT_ROGUE.3D",
                                     "PILOT_SHADOW.3D",   "PILOT_STARFIRE.3D"};

// Marines by unit kind 1-7; any other kind is infantry (2).
const char* const marine_portraits[8] = {"MARINE_INFANTRY.BMP", "MARINE_EFORCE.BMP", "MARINE_INFANTRY.BMP",
                                         "MARINE_SFORCE.BMP",   "MARINE_AFORCE.BMP", "MARINE_RFORCE.BMP",
                                         "MARINE_ECORPS.BMP",   "MARINE_MCORPS.BMP"};
// Same index as the portraits. Entry 0 repeats entry 2, so the 0 that marine_kind gives for an
// unknown kind lands on infantry.
const char* const marine_models[8] = {"MARINE_INFANTRY.3D", "MARINE_EFORCE.3D", "MARINE_INFANTRY.3D",
                                      "MARINE_SFORCE.3D",   "MARINE_AFORCE.3D", "MARINE_RFORCE.3D",
                                      "MARINE_ECORPS.3D",   "MARINE_MCORPS.3D"};

// The special speakers -1 .. -33 of the mission scripts and crew messages.
// Entries 1-19 are the story's characters.
constexpr int SPECIAL_SPEAKERS = 33;
// Speaker -k sits at index k - 1, so -1 is the first entry and -33 the last. The names below must
// keep the same order.
const char* const special_portraits[SPECIAL_SPEAKERS] = {
    "CHAR_ADMIRAL.BMP",  "CHAR_ENVOY.BMP",    "CHAR_TRADER.BMP",   "CHAR_PIRATE.BMP",   "CHAR_DOCTOR.BMP",
    "CHAR_GOVERNOR.BMP", "CHAR_AGENT.BMP",    "CHAR_CAPTAIN.BMP",  "CHAR_ENGINEER.BMP", "CHAR_PROPHET.BMP",
    "CHAR_MINER.BMP",    "CHAR_SMUGGLER.BMP", "CHAR_WARLORD.BMP",  "CHAR_SCHOLAR.BMP",  "CHAR_COLONIST.BMP",
    "CHAR_DRONE.BMP",    "CHAR_HERALD.BMP",   "CHAR_STRANGER.BMP", "CHAR_VOICE.BMP",    "PILOT.BMP",
    "MARINE_INFANTRY.BMP", "MARINE_EFORCE.BMP", "MARINE_SFORCE.BMP", "MARINE_AFORCE.BMP", "MARINE_RFORCE.BMP",
    "MARINE_ECORPS.BMP", "MARINE_MCORPS.BMP", "FENGINEER.BMP",     "SENGINEER.BMP",     "MEDIC.BMP",
    "OFFICER_GUEST.BMP", "OFFICER_M.BMP",     "OFFICER_F.BMP"};
const char* const special_names[SPECIAL_SPEAKERS] = {
    "Admiral",   "Envoy",    "Trader",   "Pirate",    "Doctor",    "Governor",        "Agent",
    "Captain",   "Engineer", "Prophet",  "Miner",     "Smuggler",  "Warlord",         "Scholar",
    "Colonist",  "Drone",    "Herald",   "Stranger",  "Voice",     "Pilot",           "MI Marine",
    "EF Marine", "SF Marine", "AF Marine", "RF Marine", "EC Marine", "MC Marine",     "Flight Engineer",
    "Sys Engineer", "Medic", "Guest",    "Male Cmdr", "Female Cmdr"};

// The marine codes run consecutively from PERSON_MARINE_1 in unit kind order, which
// crew_person_code relies on when it adds kind - 1.
constexpr int PERSON_OFFICER = 0x1007, PERSON_PILOT = 0x1008, PERSON_MARINE_1 = 0x1009,
              PERSON_INFANTRY = 0x100A, PERSON_SYSTEM_ENGINEER = 0x1010, PERSON_FLIGHT_ENGINEER = 0x1011,
              PERSON_GUEST = 0x1012, PERSON_PRISONER = 0x1013, PERSON_INTRUDER = 0x1014, PERSON_MEDIC = 0x1015;

// Folds an empty slot and any kind outside 1-7 into 0, so the result can index the eight-entry
// marine tables without another check.
int marine_kind(int slot)
{
    const CrewMember* m = crew_member(slot);
    const int kind = m ? m->Kind() : 0;
    return kind >= 1 && kind <= 7 ? kind : 0;
}

// The tally: one count per carried craft 1-48 (0 unused).
constexpr int TALLY_SIZE = 49;
// Craft numbers run 1-16 for fighters, 17-32 for shuttles and 33-48 for other craft.
int tally[TALLY_SIZE];

// The craft (1-48) a place id or an assignment code puts a member in, 0 none.
int craft_of_location(int id, bool pilot_or_player)
{
    // A place aboard a fighter counts just for pilots and the player; anyone else there gives 0.
    // The third fighter place gives craft 3.
    if (id >= CREW_AT_FIGHTER_1 && id < CREW_AT_FIGHTER_1 + 16) return pilot_or_player ? 1 + id - CREW_AT_FIGHTER_1 : 0;
    if (id >= CREW_AT_SHUTTLE_1 && id < CREW_AT_SHUTTLE_1 + 16) return 17 + id - CREW_AT_SHUTTLE_1;
    if (id >= CREW_AT_OTHER_CRAFT_1 && id < CREW_AT_OTHER_CRAFT_1 + 16) return 33 + id - CREW_AT_OTHER_CRAFT_1;
    return 0;
}

// Uses the same numbering as craft_of_location, so that the tally can compare the two results
// directly.
int craft_of_assignment(int code, bool pilot_or_player)
{
    if (code >= CREW_PILOT_FC1 && code < CREW_PILOT_FC1 + 16) return pilot_or_player ? 1 + code - CREW_PILOT_FC1 : 0;
    if (code >= CREW_SHUTTLE_POST_1 && code < CREW_SHUTTLE_POST_1 + 16) return 17 + code - CREW_SHUTTLE_POST_1;
    if (code >= CREW_OTHER_CRAFT_POST_1 && code < CREW_OTHER_CRAFT_POST_1 + 16)
        return 33 + code - CREW_OTHER_CRAFT_POST_1;
    return 0;
}

// The bounds test lets callers pass any number; craft 0 and numbers above 48 read as unmanned.
bool tally_of(int craft)
{
    return craft >= 1 && craft < TALLY_SIZE && tally[craft] != 0;
}

}  // namespace

CrewMember* crew_member(int slot)
{
    return papi_crew_slot(papi, slot);
}

bool crew_slot_is_officer(int slot) { return slot >= 0 && slot <= 8; }
bool crew_slot_is_pilot(int slot) { return slot >= 9 && slot <= 16; }
bool crew_slot_is_system_engineer(int slot) { return in(SYSTEM_ENGINEERS, slot); }
bool crew_slot_is_flight_engineer(int slot) { return in(FLIGHT_ENGINEERS, slot); }
bool crew_slot_is_medic(int slot) { return in(MEDICS, slot); }
bool crew_slot_is_marine(int slot) { return in(MARINES, slot); }
bool crew_slot_is_guest(int slot) { return in(GUESTS, slot); }
bool crew_slot_is_prisoner(int slot) { return in(PRISONERS, slot); }
bool crew_slot_is_intruder(int slot) { return in(INTRUDERS, slot); }

bool crew_slot_is_sforce_marine(int slot)
{
    return crew_slot_is_marine(slot) && marine_kind(slot) == 3;
}

int crew_person_code(int slot)
{
    if (slot == 0) {
        // Indexed by career 0-9. The marine careers do not follow the order of the codes: career 3
        // gives 0x100A and career 4 gives 0x1009, hence a table instead of arithmetic.
        static const int by_career[10] = {PERSON_OFFICER, PERSON_PILOT, PERSON_PILOT, 0x100A, 0x1009,
                                          0x100C,         0x100D,       0x100E,       0x100F, 0x100B};
        const int career = papi ? papi->career : 0;
        return career >= 0 && career <= 9 ? by_career[career] : PERSON_OFFICER;
    }
    if (crew_slot_is_officer(slot)) return PERSON_OFFICER;
    if (crew_slot_is_pilot(slot)) return PERSON_PILOT;
    if (crew_slot_is_system_engineer(slot)) return PERSON_SYSTEM_ENGINEER;
    if (crew_slot_is_flight_engineer(slot)) return PERSON_FLIGHT_ENGINEER;
    if (crew_slot_is_medic(slot)) return PERSON_MEDIC;
    if (crew_slot_is_marine(slot)) {
        const int kind = marine_kind(slot);
        // Kind 2 gives 0x1009 + 1 = 0x100A, the same code that an unknown kind falls back to.
        return kind ? PERSON_MARINE_1 + kind - 1 : PERSON_INFANTRY;
    }
    if (crew_slot_is_guest(slot)) return PERSON_GUEST;
    if (crew_slot_is_prisoner(slot)) return PERSON_PRISONER;
    if (crew_slot_is_intruder(slot)) return PERSON_INTRUDER;
    return 0;
}

const char* crew_model_name(int slot)
{
    // Slot 0 must be handled before the officer test, which also accepts 0 and would return the
    // null table entry.
    if (slot == 0) return papi ? papi->self_model.c_str() : "";
    if (crew_slot_is_officer(slot)) return officer_models[slot];
    if (crew_slot_is_pilot(slot)) return pilot_models[slot - 9];
    if (crew_slot_is_system_engineer(slot)) return "CREW_SENGINEER.3D";
    if (crew_slot_is_flight_engineer(slot)) return "CREW_FENGINEER.3D";
    if (crew_slot_is_medic(slot)) return "CREW_MEDIC.3D";
    if (crew_slot_is_marine(slot)) return marine_models[marine_kind(slot)];
    if (slot >= GUESTS.first && slot <= INTRUDERS.last) return "OFFICER_GUEST.3D";
    return "OFFICER_M.3D";
}

const char* crew_portrait_name(int slot)
{
    // Slot -33 reads index 32, the last entry; anything lower gives null, which callers must
    // expect.
    if (slot < 0) return slot >= -SPECIAL_SPEAKERS ? special_portraits[-slot - 1] : nullptr;
    if (crew_slot_is_officer(slot)) return officer_portraits[slot];
    if (crew_slot_is_pilot(slot)) return pilot_portraits[slot - 9];
    if (crew_slot_is_system_engineer(slot)) return "SENGINEER.BMP";
    if (crew_slot_is_flight_engineer(slot)) return "FENGINEER.BMP";
    if (crew_slot_is_medic(slot)) return "MEDIC.BMP";
    if (crew_slot_is_marine(slot)) return marine_portraits[marine_kind(slot)];
    return "OFFICER_GUEST.BMP";
}

// Not a full inverse of crew_portrait_name: portraits shared by many slots resolve to a special
// speaker. MARINE_INFANTRY.BMP gives -21, not a marine slot. A result of 0 can mean the player or
// no match.
int crew_portrait_index(const char* portrait)
{
    // Null, the two commander pictures and any name starting with PLAYER_IMG, whatever follows,
    // stand for the player.
    if (!portrait || strcasecmp(portrait, "FCMDR.BMP") == 0 || strcasecmp(portrait, "MCMDR.BMP") == 0 ||
        strncasecmp(portrait, "PLAYER_IMG", 10) == 0)
        return 0;
    for (int i = 1; i <= 8; ++i)
        if (strcasecmp(portrait, officer_portraits[i]) == 0) return i;
    for (int i = 0; i < 8; ++i)
        if (strcasecmp(portrait, pilot_portraits[i]) == 0) return 9 + i;
    for (int k = 1; k <= SPECIAL_SPEAKERS; ++k)
        if (strcasecmp(portrait, special_portraits[k - 1]) == 0) return -k;
    return 0;
}

void info_officer_post_names_load()
{
    for (int i = 0; i < 9; ++i) officer_titles[i] = msg_lookup(officer_title_keys[i]);
}

const char* crew_post_name(int slot)
{
    if (slot == 0) return papi ? papi->player_name.c_str() : "";
    if (crew_slot_is_officer(slot)) return officer_titles[slot].c_str();
    if (crew_slot_is_pilot(slot)) return call_signs[slot - 9];
    if (slot < 0 && slot >= -SPECIAL_SPEAKERS) return special_names[-slot - 1];
    // Reached by the slots without a title of their own, so engineers, medics, marines and guests
    // also get the external speaker here. The pointer lasts until that string is changed.
    if (!crew_external_speaker.empty()) return crew_external_speaker.c_str();
    return msg_lookup("INFO_EXTERNAL");
}

const char* crew_slot_name(char* buffer, size_t size, int slot)
{
    if (!buffer || size == 0) return "";
    // The buffer is emptied first, so negative slots and slots above 236 return an empty string.
    buffer[0] = 0;
    if (slot < 0) return buffer;
    if (slot == 0) {
        std::snprintf(buffer, size, "%s", papi ? papi->player_name.c_str() : "");
        return buffer;
    }
    // Officers, pilots and guests carry personal names. Guests must be caught here, since their
    // range has no name key and is left out of the loop below.
    if (slot <= 16 || crew_slot_is_guest(slot)) {
        const CrewMember* m = crew_member(slot);
        std::snprintf(buffer, size, "%s", m ? m->Name() : "");
        return buffer;
    }
    for (const SlotRange* r : {&SYSTEM_ENGINEERS, &FLIGHT_ENGINEERS, &MEDICS, &MARINES, &PRISONERS, &INTRUDERS})
        if (in(*r, slot)) {
            // Numbers count from 1 within the range: slot 77 is marine #1 and slot 116 is #40.
            std::snprintf(buffer, size, "%s #%d", msg_lookup(r->name_key), slot - r->first + 1);
            break;
        }
    return buffer;
}

const char* pilot_code(int pilot)
{
    return pilot >= 0 && pilot < 8 ? pilot_codes[pilot] : "";
}

// Works in three passes whose order matters: count the crew, then clear craft held by intruders,
// then clear craft whose record is not ready. Clearing before counting would let the crew bring a
// craft back to manned.
void info_tally_crew_aboard()
{
    std::memset(tally, 0, sizeof tally);
    for (int slot = 0; slot < CREW_SLOT_COUNT; ++slot) {
        const CrewMember* m = crew_member(slot);
        if (!m || m->GetHealth() == 0) continue;
        // Slot 0 is named explicitly because the player's person code depends on the career and
        // may be a marine's.
        const bool pilot_or_player = slot == 0 || crew_person_code(slot) == PERSON_PILOT;
        const int by_location = craft_of_location(m->GetLocationId(), pilot_or_player);
        // A member counts when present aboard the very craft he is assigned to; a visitor or an
        // absent crew member adds nothing. The test for 0 keeps two "none" results from matching.
        if (by_location && by_location == craft_of_assignment(m->GetAssignment(), pilot_or_player))
            ++tally[by_location];
    }
    // A live intruder aboard takes the craft, however many crew are there.
    for (int slot = INTRUDERS.first; slot <= INTRUDERS.last; ++slot) {
        const CrewMember* m = crew_member(slot);
        if (!m || m->GetHealth() == 0) continue;
        // Passing true lifts the pilot restriction, so an intruder in a fighter clears that
        // fighter too. A nonzero result lies in 1-48, so it can index the tally directly.
        if (const int craft = craft_of_location(m->GetLocationId(), true)) tally[craft] = 0;
    }
    // Only the first four craft of each kind are held to their record state.
    for (int group = 1; group <= 3; ++group)
        for (int i = 0; i < 4; ++i)
            if (papi_craft_state(group, i) != PAPI_CRAFT_READY) tally[1 + (group - 1) * 16 + i] = 0;
}

int info_crew_aboard(int craft)
{
    return craft >= 1 && craft < TALLY_SIZE ? tally[craft] : 0;
}

bool info_fighter_manned(int fighter)
{
    return fighter >= 0 && fighter < 16 && tally_of(1 + fighter);
}

bool info_fighter_manned_1(int fighter)
{
    // A fighter number counted from 1 is already its tally index. The limit of 16 matters, since
    // 17 would read the first shuttle.
    return fighter >= 1 && fighter <= 16 && tally_of(fighter);
}

bool info_shuttle_manned(int shuttle)
{
    // Shuttle 0 is craft 17; the range test keeps shuttle 16 from reading the first of the other
    // craft.
    return shuttle >= 0 && shuttle < 16 && tally_of(17 + shuttle);
}

bool info_other_craft_manned(int craft)
{
    return craft >= 0 && craft < 16 && tally_of(33 + craft);
}

int info_controlled_fighter_copilot()
{
    const craft_slot* s = craft_slot_of(player_object);
    // The index test guards the subtraction below, so no negative fighter number is passed on.
    if (!s || !s->kind_flags[KIND_FLAG_FIGHTER] || s->slot_index < SLOT_FIRST_FIGHTER) return 0;
    const int pilot = papi_copilot_aboard_fighter(papi, s->slot_index - SLOT_FIRST_FIGHTER);
    // Pilot 3 gives crew slot 12. Returning 0 for none is unambiguous, because pilot slots start
    // at 9.
    return pilot >= 0 && pilot < 8 ? 9 + pilot : 0;
}
