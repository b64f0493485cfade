// The crew slots of the player's ship: members by slot and by pilot code,
// the counts, actions and texts of the crew roster, the occupants who come
// aboard, the rank and pay of the player, the escaped occupants' thefts
// and the marines' security planning. The members' own behaviour is in the
// crew classes; the walk and duty steps that run them are elsewhere.

#include "player_assets/papi_crew.h"

#include <cstdio>
#include <vector>

#include "player_assets/assetclass.h"
#include "player_assets/crew_occupants.h"
#include "player_assets/crew_officers.h"
#include "player_assets/crew_workers.h"
#include "player_assets/gamedata.h"
#include "player_assets/messages.h"
#include "player_assets/papi.h"
#include "player_assets/papi_util.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/shell/msgtree.h"

namespace {

// The last officer slot itself, not a count: papi_count_officers adds 1, so slots 0 to 8 make
// nine, the commander in slot 0 included.
constexpr int LAST_OFFICER = 8;
constexpr int CREW_KINDS_SLOTS = 20;
constexpr int SHIP_LOCATIONS = 109;
constexpr int SHUTTLE_LOCATIONS = 16, FIGHTER_LOCATIONS = 16;
// Counts draws, not items loaded. A draw that hits a kind missing from the hold or too big for the
// space left is spent as well, so a thief usually leaves with fewer than 50 items.
constexpr int THEFT_TRIES = 50;
constexpr int FIRST_PERSON_KIND = 445;   // item kinds 445-461 stand for people
constexpr int PAY_PERIOD = 720;
constexpr int AGE_AT_START = 25;
constexpr int CAREER_START_BEFORE = 10080;   // the career began a week before game minute 0

// Messages of the crew's reports.
constexpr int REPORT_SHUTTLE_STOLEN = 307, REPORT_CRAFT_STOLEN_TACTICAL = 269;
// These four are both posted and cleared by papi_marine_security_step, so a report can come again
// once its cause has gone and returned.
constexpr int REPORT_ESCAPED = 299, REPORT_INTRUDERS = 300, REPORT_SEARCH_OUT = 301, REPORT_NO_SEARCHERS = 302;

bool valid_slot(int slot) { return slot >= 0 && slot < PAPI_CREW_SLOTS; }

// Null for a null asset object or a slot out of range as well as for an empty entry, so callers
// can pass an unchecked slot, even -1, and need just the one null test.
CrewMember* member(PlayerAssets* p, int slot) { return papi_crew_slot(p, slot); }

int count_active(PlayerAssets* p, int first, int count)
{
    int n = 0;
    for (int s = first; s < first + count; ++s)
        if (const CrewMember* m = member(p, s); m && m->IsActive()) ++n;
    return n;
}

bool on_station(PlayerAssets* p, int slot)
{
    const CrewMember* m = member(p, slot);
    return m && m->IsActive() && m->GetAssignment() == CREW_ON_STATION;
}

// Message m of kind k once: added while the event (m, 0, 0) is not pending.
void post_once(PlayerAssets* p, int kind, int m)
{
    // The pending event is the memory that the message was already given. While it stands,
    // repeated calls from the step functions add nothing; clear_posted removes it and lets the
    // next call report again.
    if (papi_find_event(p, m, 0, 0)) return;
    papi_add_message(p, kind, m);
    papi_add_event(p, m, 0, 0);
}

void clear_posted(PlayerAssets* p, int m) { papi_remove_event(p, m, 0, 0); }

// Crew names and duty texts are built in this one buffer, so the next such call overwrites the
// text returned before. A caller that needs two of them at once has to copy the first.
char text_buffer[128];

const char* text(const char* key) { return msg_lookup(key); }

}  // namespace

// --- look-ups and counts --------------------------------------------------------------

CrewMember* papi_crew_slot(PlayerAssets* p, int slot)
{
    if (!p || !valid_slot(slot)) return nullptr;
    return p->crew[slot];
}

CrewMember* papi_station_occupant(PlayerAssets* p, int code)
{
    return papi_crew_slot(p, papi_crew_slot_of_code(code));
}

int papi_crew_slot_of_code(int code)
{
    // Turns a pilot code into a slot: the commander's code gives slot 0, codes from 0 up count on
    // from the first pilot slot. The -1 for anything else is refused by papi_crew_slot, so
    // papi_station_occupant answers null for it.
    if (code == PAPI_CREW_COMMANDER) return 0;
    if (code >= 0 && code < PAPI_PILOTS) return PAPI_FIRST_PILOT + code;
    return -1;
}

ShipLocation* papi_ship_location(PlayerAssets* p, int id)
{
    if (!p || id < 0 || id >= SHIP_LOCATIONS) return nullptr;
    ShipLocation* at = p->locations.ItemAt(id);
    // The list is indexed by position, so the entry's own id is compared as well. A list whose
    // order does not match the ids gives null here instead of the wrong location.
    return at && at->GetId() == id ? at : nullptr;
}

int papi_crew_flags(PlayerAssets* p, int slot)
{
    const CrewMember* m = member(p, slot);
    // A missing member reads as VACANT, so flag tests treat an empty entry like an unused slot.
    return m ? m->GetFlags() : CREW_VACANT;
}

int papi_crew_assignment(PlayerAssets* p, int slot)
{
    const CrewMember* m = member(p, slot);
    return m ? m->GetAssignment() : CREW_NO_ASSIGNMENT;
}

bool papi_crew_aboard(PlayerAssets* p, int slot)
{
    const CrewMember* m = member(p, slot);
    // The dead and the vacant are never aboard, even when a location still lists them as
    // occupants.
    if (!m || (m->GetFlags() & (CREW_VACANT | CREW_DEAD))) return false;
    // Aboard means reachable from the bridge over the neighbour links. Someone in a craft whose
    // location has no link path to the ship is therefore not aboard, although the member still has
    // a location.
    ShipLocation* bridge = papi_ship_location(p, CREW_AT_BRIDGE);
    if (!bridge) return false;
    // Depth first from the bridge; each location is visited once.
    std::vector<bool> seen(SHIP_LOCATIONS, false);
    std::vector<ShipLocation*> stack{bridge};
    while (!stack.empty()) {
        ShipLocation* at = stack.back();
        stack.pop_back();
        const int id = at->GetId();
        // The mark is tested when a location is taken off the stack, not when it is pushed. Links
        // that run both ways push the same location several times, and without this test the walk
        // would circle between two neighbours for ever.
        if (id < 0 || id >= SHIP_LOCATIONS || seen[size_t(id)]) continue;
        seen[size_t(id)] = true;
        for (const CrewMember* o : at->Occupants())
            if (o == m) return true;
        for (ShipLocation* n : at->Neighbours()) stack.push_back(n);
    }
    return false;
}

int papi_count_officers(PlayerAssets* p) { return count_active(p, 0, LAST_OFFICER + 1); }
int papi_count_pilots(PlayerAssets* p) { return count_active(p, PAPI_FIRST_PILOT, PAPI_PILOTS); }
int papi_count_system_engineers(PlayerAssets* p)
{
    return count_active(p, PAPI_FIRST_SYSTEM_ENGINEER, PAPI_SYSTEM_ENGINEERS);
}
int papi_count_flight_engineers(PlayerAssets* p) { return count_active(p, PAPI_FIRST_FLIGHT_ENGINEER, CREW_KINDS_SLOTS); }
int papi_count_medics(PlayerAssets* p) { return count_active(p, PAPI_FIRST_MEDIC, CREW_KINDS_SLOTS); }
int papi_count_marines(PlayerAssets* p) { return count_active(p, PAPI_FIRST_MARINE, PAPI_MARINES); }
int papi_count_guests(PlayerAssets* p) { return count_active(p, PAPI_FIRST_GUEST, PAPI_OCCUPANTS); }
int papi_count_prisoners(PlayerAssets* p) { return count_active(p, PAPI_FIRST_PRISONER, PAPI_OCCUPANTS); }

int papi_count_escaped(PlayerAssets* p)
{
    int n = 0;
    // Runs over the guest and prisoner slots and stops before the intruders. Those are counted by
    // papi_count_intruders_aboard, so the marines' planning can add the two counts without
    // counting anyone twice.
    for (int s = PAPI_FIRST_GUEST; s < PAPI_FIRST_INTRUDER; ++s)
        if (papi_crew_assignment(p, s) == CREW_ESCAPED && member(p, s) && papi_crew_aboard(p, s)) ++n;
    return n;
}

int papi_count_intruders_aboard(PlayerAssets* p)
{
    int n = 0;
    // Unlike the escaped count, this ignores the assignment: an intruder counts by being alive and
    // aboard, whatever code it holds. The bool adds 0 or 1.
    for (int s = PAPI_FIRST_INTRUDER; s < PAPI_CREW_SLOTS; ++s) n += papi_crew_aboard(p, s);
    return n;
}

// --- actions on a slot ---------------------------------------------------------------

void papi_kill_crew_slot(int slot)
{
    // Works on the global asset object, not on one passed in, and so does the status change for
    // the commander below.
    CrewMember* m = member(papi, slot);
    if (!m) return;
    m->Kill();
    if (slot == 0) papi->status = PAPI_STATUS_KIA;
}

void papi_heal_crew(PlayerAssets* p, int slot)
{
    if (CrewMember* m = member(p, slot)) m->SetHealing(25);
}

void papi_cure_crew(PlayerAssets* p, int slot)
{
    if (CrewMember* m = member(p, slot)) m->Cure();
}

void papi_assign_crew(PlayerAssets* p, int slot, int code)
{
    if (CrewMember* m = member(p, slot)) m->Assign(code);
}

void papi_unassign_crew(PlayerAssets* p, int slot)
{
    papi_assign_crew(p, slot, CREW_NO_ASSIGNMENT);
}

uint32_t papi_crew_list_color(PlayerAssets* p, int slot)
{
    const CrewMember* m = member(p, slot);
    return m ? m->ListColor() : CREW_COLOUR_GREY;
}

void papi_put_crew_at_location(PlayerAssets* p, int slot, int location_id)
{
    CrewMember* m = member(p, slot);
    ShipLocation* at = papi_ship_location(p, location_id);
    // Sets down a member who has no location yet; one who already stands somewhere stays there.
    // Room is not tested here, in contrast to papi_move_crew_to_location.
    if (m && at && !m->GetLocation()) at->AddOccupant(m);
}

bool papi_move_crew_to_location(PlayerAssets* p, CrewMember* m, int location_id)
{
    ShipLocation* to = papi_ship_location(p, location_id);
    // Room is tested before the member leaves the old location, so a refused move changes nothing.
    // A move to the location the member is already in also needs a free place there.
    if (!m || !to || !to->HasRoom()) return false;
    // Taken off the old occupant list first, so that the member never stands in two lists at once;
    // papi_crew_aboard searches those lists.
    if (ShipLocation* from = m->GetLocation()) from->RemoveOccupant(m);
    to->AddOccupant(m);
    return true;
}

// --- kills and ratings ------------------------------------------------------------------

namespace {

// The kill counts live with the pilots and the commander.
CrewPilot* pilot_of_slot(int slot)
{
    // The range runs from the commander over the officers to the last pilot. The cast then drops
    // any slot in it whose member is not a CrewPilot, so kills added to such a slot are ignored
    // and its count reads 0.
    if (slot < 0 || slot >= PAPI_FIRST_PILOT + PAPI_PILOTS) return nullptr;
    return dynamic_cast<CrewPilot*>(member(papi, slot));
}

}  // namespace

void papi_crew_add_kill(int slot)
{
    if (CrewPilot* pilot = pilot_of_slot(slot)) ++pilot->kills;
}

int papi_crew_kills(int slot)
{
    const CrewPilot* pilot = pilot_of_slot(slot);
    return pilot ? pilot->kills : 0;
}

int papi_crew_rating(int slot, int which)
{
    const CrewMember* m = member(papi, slot);
    if (!m) return 0;
    // Which 1 asks for the dog fighting value, and only a CrewPilot has one. For any other member,
    // and for any other value of which, the answer is the general skill rating.
    if (which == 1)
        if (const auto* pilot = dynamic_cast<const CrewPilot*>(m)) return pilot->dog_fighting;
    return m->SkillRating();
}

// --- texts ---------------------------------------------------------------------------------

const char* papi_crew_name(PlayerAssets* p, int slot)
{
    text_buffer[0] = '\0';
    const CrewMember* m = member(p, slot);
    if (!m) return text_buffer;
    if (slot == 0) {
        // The commander's name comes from the asset object's player name, not from the member in
        // slot 0.
        std::snprintf(text_buffer, sizeof text_buffer, "%s", p->player_name.c_str());
    } else if (slot < PAPI_FIRST_SYSTEM_ENGINEER || (slot >= PAPI_FIRST_GUEST && slot < PAPI_FIRST_PRISONER)) {
        std::snprintf(text_buffer, sizeof text_buffer, "%s", m->Name());
    } else {
        struct Kind {
            int first;
            const char* key;
        };
        // Ordered from the highest first slot down, so the first entry not above the slot is its
        // kind; in ascending order every slot would match the first entry. Numbers start at 1: the
        // fifth marine slot reads "#5". Guests have names of their own and were dealt with above.
        static const Kind kinds[] = {{PAPI_FIRST_INTRUDER, "PAPI_INTRUDER"}, {PAPI_FIRST_PRISONER, "PAPI_PRISONER"},
                                     {PAPI_FIRST_MARINE, "PAPI_MARINE"},     {PAPI_FIRST_MEDIC, "PAPI_MEDIC"},
                                     {PAPI_FIRST_FLIGHT_ENGINEER, "PAPI_FE"}, {PAPI_FIRST_SYSTEM_ENGINEER, "PAPI_SE"}};
        for (const Kind& k : kinds)
            if (slot >= k.first) {
                std::snprintf(text_buffer, sizeof text_buffer, "%s #%d", text(k.key), slot - k.first + 1);
                break;
            }
    }
    return text_buffer;
}

namespace {

// "%s FC%d"-like texts: a looked-up text and a number, either way round.
const char* keyed_number(const char* format_key_first, const char* key, int n)
{
    // The format is a run-time argument, so it must take a string and then an int. number_keyed
    // passes them the other way round, and mixing up the two helpers would make snprintf read a
    // number as a pointer.
    std::snprintf(text_buffer, sizeof text_buffer, format_key_first, text(key), n);
    return text_buffer;
}

const char* number_keyed(const char* format, int n, const char* key)
{
    std::snprintf(text_buffer, sizeof text_buffer, format, n, text(key));
    return text_buffer;
}

const char* plain(const char* format, int n)
{
    std::snprintf(text_buffer, sizeof text_buffer, format, n);
    return text_buffer;
}

const char* copied(const char* s)
{
    std::snprintf(text_buffer, sizeof text_buffer, "%s", s ? s : "");
    return text_buffer;
}

// A marine preparing for combat: the minutes until it is ready.
const char* readying_text(PlayerAssets* p, const CrewMember* m)
{
    const auto* marine = dynamic_cast<const Marine*>(m);
    const int readiness = marine ? marine->readiness : 0;
    if (readiness < 1) return copied(text("PAPI_PREPFORCOMBAT"));
    // With the combat officer on station the remaining readiness counts five to the minute,
    // rounded up: 12 left gives (12 + 4) / 5 = 3 minutes, against 12 without the officer. Rounding
    // up keeps 1 to 4 left from showing as 0 minutes.
    const int minutes = on_station(p, PAPI_COMBAT_OFFICER) ? (readiness + 4) / 5 : readiness;
    std::snprintf(text_buffer, sizeof text_buffer, "%s %d MIN%s", text("PAPI_READYIN"), minutes,
                  minutes >= 2 ? "S" : "");
    return text_buffer;
}

// The texts of the repair and deck codes below 737 and of 738-741.
const char* repair_text(int code)
{
    if ((code >= 0 && code < 12) || code == 738) return copied(text("PAPI_REPAIRSDECK1"));
    if ((code >= 12 && code < 24) || code == 739) return copied(text("PAPI_REPAIRSDECK2"));
    if ((code >= 24 && code < 56) || code == 740) return copied(text("PAPI_REPAIRSDECK3"));
    if ((code >= 56 && code < 65) || code == 741) return copied(text("PAPI_REPAIRSDECK4"));
    // Each fighter has a block of 16 codes, so 65-320 covers 16 fighters. Code 100 gives (100 -
    // 65) / 16 + 1 = 3, shown as FC3.
    if (code >= 65 && code <= 320) return keyed_number("%s FC%d", "PAPI_REPAIRSON", (code - 65) / 16 + 1);
    // Shuttles have blocks of 12 codes: 340 gives 19 / 12 + 1 = 2, shown as SC2.
    if (code >= 321 && code <= 512) return keyed_number("%s SC%d", "PAPI_REPAIRSON", (code - 321) / 12 + 1);
    // Other craft have blocks of 14 codes: 540 gives 27 / 14 + 1 = 2, shown as OC2.
    if (code >= 513 && code <= 736) return keyed_number("%s OC%d", "PAPI_REPAIRSON", (code - 513) / 14 + 1);
    return copied(text("PAPI_STATUSUKNOWN"));
}

}  // namespace

const char* papi_crew_duty_text(PlayerAssets* p, int slot)
{
    const CrewMember* m = member(p, slot);
    return papi_crew_code_duty_text(p, slot, m ? m->GetAssignment() : CREW_NO_ASSIGNMENT);
}

const char* papi_crew_code_duty_text(PlayerAssets* p, int slot, int code)
{
    // The code comes from the caller and need not be the member's present one, but flags, health,
    // region and location are still read from the member.
    const CrewMember* m = member(p, slot);
    const int flags = m ? m->GetFlags() : CREW_VACANT;
    // A null member counts as VACANT and leaves here, which is why the branches below may use m
    // without a test. A dead member who is being cloned or is suspended goes on, so that the
    // medibay texts can show it.
    if ((flags & CREW_VACANT) || ((flags & CREW_DEAD) && !(flags & (CREW_CLONING | CREW_SUSPENDED))))
        return copied("- - - - -");
    if (code == CREW_ON_STATION) return copied(text("PAPI_ONSTATION"));
    if (code >= 745 && code <= 760) return number_keyed("FC%d %s", code - 744, "PAPI_PILOT");
    if (code >= 761 && code <= 776) return number_keyed("FC%d %s", code - 760, "PAPI_COPILOT");
    if (code >= 777 && code <= 792) return number_keyed("FC%d %s", code - 776, "PAPI_EVACPOD");
    if (code >= 793 && code <= 808) return keyed_number("%s FC%d", "PAPI_READYING", code - 792);
    if (code == CREW_TRANSPORTER) return copied(text("PAPI_TRANSPORTER"));
    if (code >= 842 && code <= 857) return plain("SC %d", code - 841);
    if (code == CREW_SEARCHING) return copied(text("PAPI_SEARCHING"));
    if (code == CREW_AWAY) return copied(place_name_by_id(m->GetRegion()));
    if (code == CREW_MEDIBAY) {
        // Suspended is tested before cloning, so a member with both flags reads as suspended and
        // shows no percentage. While cloning, the health serves as the progress shown.
        if (flags & CREW_SUSPENDED) return copied(text("PAPI_SUSPENDED"));
        if (flags & CREW_CLONING) return number_keyed("%d%% %s", m->GetHealth(), "PAPI_COMPLETE");
        return copied(text("PAPI_MEDIBAY"));
    }
    if (code == CREW_DETAINED) return copied(text("PAPI_DETENTION"));
    if (code == CREW_ESCAPED) return copied(text("PAPI_ESCAPED"));
    if (code >= 863 && code <= 878) return keyed_number("%s SC%d", "PAPI_HIJACKED", code - 862);
    if (code == CREW_PREPARING) return readying_text(p, m);
    if (code == 880) return copied(text("PAPI_READYTODEPLOY"));
    if (code == 882) return copied(text("PAPI_EXTRACT"));
    if (code >= 883 && code <= 898) return plain("OC %d", code - 882);
    // Without a duty the text is the name of the member's location, or empty when there is none.
    if (code == CREW_NO_ASSIGNMENT) return copied(m->GetLocation() ? m->GetLocation()->Name() : "");
    // Whatever code matched nothing above is taken as a repair or deck code; one outside those
    // ranges too gets the unknown status text.
    return repair_text(code);
}

namespace {

constexpr int16_t CASTE_EARTHCOM = 0, CASTE_INSURGENT = 1, CASTE_MILITARY = 2, CASTE_POLICE = 6;

bool caste_has_rank(int caste)
{
    return caste == CASTE_EARTHCOM || caste == CASTE_INSURGENT || caste == CASTE_MILITARY || caste == CASTE_POLICE;
}

// The career group: 0 the commander, 1 the pilots, 2 the marines.
int career_group(int career) { return career == 0 ? 0 : career <= 2 ? 1 : 2; }

}  // namespace

const char* papi_rank_name(const PlayerAssets* p)
{
    static const char* const names[3][5] = {
        {"COMMANDER", "FLEET COMMANDER", "STRATEGIC COMMANDER", "TACOPS COMMANDER", "SUPREME COMMANDER"},
        {"ENSIGN", "LIEUTENANT", "MAJOR", "LT.COMMANDER", "COMMANDER"},
        {"PRIVATE", "LANCE CORPORAL", "CORPORAL", "SERGEANT", "COMMAND SERGEANT"}};
    // These bounds protect the table index below. Career 0 takes the first row, 1 and 2 the
    // second, 3 to 9 the third.
    if (!p || p->rank < 0 || p->rank > 4 || p->career < 0 || p->career > 9) return "UNKNOWN";
    return names[career_group(p->career)][p->rank];
}

const char* papi_status_name(const PlayerAssets* p)
{
    static const char* const keys[] = {"PAPI_STATUSACT", "PAPI_STATUSCMA", "PAPI_STATUSKIA",
                                       "PAPI_STATUSRET", "PAPI_STATUSMIS", "PAPI_STATUSINC"};
    if (!p || p->status < 0 || p->status > 5) return "UNKNOWN";
    return text(keys[p->status]);
}

const char* papi_medal_name(int medal)
{
    static const char* const names[PAPI_MEDALS] = {
        "ORDER OF THE UNIVERSE", "STAR OF MERIT",       "EYE OF ANDROMEDA", "COMMANDER'S SHIELD",
        "PLANETARY SHIELD",      "ORDER OF THE WRAITH", "COMBAT SHIELD",    "AWARD FOR GALLANTRY"};
    return medal >= 0 && medal < PAPI_MEDALS ? names[medal] : "";
}

const char* papi_caste_name(const PlayerAssets* p)
{
    static const char* const names[] = {"EARTHCOM", "INSURGENT", "MILITARY",  "EXPLORER",  nullptr,
                                        "SCIENTIST", "POLICE",   "RAIDER",    "ASSASSIN",  "DIPLOMAT",
                                        "MERCENARY", "PARAMEDIC", nullptr,    "TRADER",    nullptr,
                                        "COMMERCIAL"};
    const int caste = p ? p->caste : -1;
    // The null entries are caste numbers without a name; like numbers outside the table they end
    // as "UNKNOWN".
    const char* name = caste >= 0 && caste < int(std::size(names)) ? names[caste] : nullptr;
    return name ? name : "UNKNOWN";
}

const char* papi_career_name(const PlayerAssets* p)
{
    const char* name = p ? player_career_name(p->career) : nullptr;
    return name ? name : "UNKNOWN";
}

const char* papi_game_mode_name(const PlayerAssets* p)
{
    static const char* const names[] = {"ROAM", "CAMPAIGN", "INSTANT ACTION"};
    return p && p->game_mode >= 0 && p->game_mode <= 2 ? names[p->game_mode] : "UNKNOWN";
}

const char* papi_jump_destination(const PlayerAssets* p)
{
    return p ? p->jump_navpoint.c_str() : "";
}

int papi_player_age(const PlayerAssets* p)
{
    if (!p) return AGE_AT_START;
    // The minutes since the career start: the game minutes since the new
    // game, which began a week into the career.
    int64_t t = int64_t(p->elapsed_minutes) - CAREER_START_BEFORE;
    int age = AGE_AT_START;
    for (int year = 0;; ++year) {
        // Year 0 divides by 400 and so counts as a leap year of 366 * 1440 = 527040 minutes. The
        // comparison below includes the end of the year: t = 527040 still gives age 25, 527041
        // gives 26. A negative t stops the loop at once and also gives 25.
        const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
        const int64_t length = (leap ? 366 : 365) * 1440;
        if (t <= length) break;
        t -= length;
        ++age;
    }
    return age;
}

// --- occupants coming aboard and leaving ----------------------------------------------------

namespace {

// The first VACANT slot of the 40 of a kind, else the first DEAD one; -1.
int free_occupant_slot(PlayerAssets* p, int first)
{
    // Two passes over the slots: a dead occupant is replaced only when no vacant slot is left. A
    // slot without a member object is passed over in both.
    for (uint16_t wanted : {CREW_VACANT, CREW_DEAD})
        for (int s = first; s < first + PAPI_OCCUPANTS; ++s)
            if (const CrewMember* m = member(p, s); m && (m->GetFlags() & wanted)) return s;
    return -1;
}

// Places a newly activated occupant: away on the planet or at a ship
// location, with its first code.
void place_occupant(PlayerAssets* p, CrewMember* m, int place, int code_aboard)
{
    // Above PAPI_PLACE_AWAY the place is a region. The occupant then stands in the planet location
    // with code CREW_AWAY, and code_aboard is not used.
    if (place > PAPI_PLACE_AWAY) {
        papi_move_crew_to_location(p, m, PAPI_LOC_PLANET);
        m->Assign(CREW_AWAY);
        m->SetRegion(place);
        return;
    }
    m->PlaceAt(papi_ship_location(p, place));
    m->Assign(code_aboard);
}

// A place is a region id above 1000 or a ship location.
bool valid_place(PlayerAssets* p, int place)
{
    return place > PAPI_PLACE_AWAY ? papi_ship_location(p, PAPI_LOC_PLANET) != nullptr
                                   : papi_ship_location(p, place) != nullptr;
}

}  // namespace

int papi_add_guest(PlayerAssets* p, const char* name, int place)
{
    // The place is checked before a slot is looked for, so a bad place never overwrites a dead
    // occupant's slot. The -1 gives a null member, and the null test below answers PAPI_NO_SLOT
    // for a bad place and for a full kind alike.
    const int slot = valid_place(p, place) ? free_occupant_slot(p, PAPI_FIRST_GUEST) : -1;
    auto* guest = dynamic_cast<Guest*>(member(p, slot));
    if (!guest) return PAPI_NO_SLOT;
    guest->Create(slot, name ? name : "");
    place_occupant(p, guest, place, CREW_NO_ASSIGNMENT);
    return slot;
}

int papi_add_prisoner(PlayerAssets* p, int place)
{
    const int slot = valid_place(p, place) ? free_occupant_slot(p, PAPI_FIRST_PRISONER) : -1;
    CrewMember* m = member(p, slot);
    if (!m) return PAPI_NO_SLOT;
    m->Init(slot, false);
    place_occupant(p, m, place, CREW_NO_ASSIGNMENT);
    return slot;
}

int papi_add_intruder(PlayerAssets* p, int place)
{
    const int slot = valid_place(p, place) ? free_occupant_slot(p, PAPI_FIRST_INTRUDER) : -1;
    CrewMember* m = member(p, slot);
    if (!m) return PAPI_NO_SLOT;
    m->Init(slot, false);
    // An intruder set down on the ship is ESCAPED from the start, so papi_boarders_step acts on it
    // at once. One put in a region is CREW_AWAY instead and is passed over there.
    place_occupant(p, m, place, CREW_ESCAPED);
    return slot;
}

namespace {

// An occupant of the kind whose slots begin at `first` leaves.
void vacate_occupant(PlayerAssets* p, int slot, int first)
{
    // The range test keeps a slot of another kind from being vacated: papi_remove_guest called
    // with a marine's slot does nothing.
    if (slot >= first && slot < first + PAPI_OCCUPANTS)
        if (CrewMember* m = member(p, slot)) m->Vacate();
}

}  // namespace

void papi_remove_guest(PlayerAssets* p, int slot) { vacate_occupant(p, slot, PAPI_FIRST_GUEST); }
void papi_remove_prisoner(PlayerAssets* p, int slot) { vacate_occupant(p, slot, PAPI_FIRST_PRISONER); }
void papi_remove_intruder(PlayerAssets* p, int slot) { vacate_occupant(p, slot, PAPI_FIRST_INTRUDER); }

// --- rank and pay ---------------------------------------------------------------------------

int papi_update_rank(PlayerAssets* p)
{
    if (!p) return 0;
    // In this status rank and salary stay as they are, whatever the experience.
    if (p->status == PAPI_STATUS_CMA) return p->rank;
    if (!caste_has_rank(p->caste)) {
        p->rank = 0;
        p->salary = 0;
        return 0;
    }
    static const int32_t COMMANDER[4] = {25000, 50000, 100000, 200000};
    static const int32_t OTHERS[4] = {15000, 50000, 75000, 100000};
    static const int32_t CAMPAIGN_PAY[5] = {90000, 150000, 250000, 375000, 600000};
    static const int32_t OTHER_PAY[5] = {75000, 125000, 200000, 300000, 500000};
    // The same experience can give different ranks by career: 80000 makes rank 2 for career 0
    // (50000 reached, 100000 not) but rank 3 for the others (75000 reached).
    const int32_t* thresholds = p->career == 0 ? COMMANDER : OTHERS;
    int rank = 0;
    // Searched from the highest threshold down, so the first one reached decides. Below the lowest
    // the rank stays 0, which still has a salary in the pay tables.
    for (int r = 3; r >= 0; --r)
        if (p->experience >= thresholds[r]) {
            rank = r + 1;
            break;
        }
    p->rank = int16_t(rank);
    p->salary = (p->game_mode == GAME_MODE_CAMPAIGN ? CAMPAIGN_PAY : OTHER_PAY)[rank];
    return rank;
}

void papi_pay_step(PlayerAssets* p)
{
    if (!p) return;
    p->pay_minutes = int16_t(p->pay_minutes + 1);
    if (p->pay_minutes < PAY_PERIOD) return;
    // The period is used up before the tests below, so a player who may not be paid now does not
    // collect the missed pay later.
    p->pay_minutes = int16_t(p->pay_minutes - PAY_PERIOD);
    if (p->status == PAPI_STATUS_CMA || p->experience < 0 || !caste_has_rank(p->caste)) return;
    // Half the salary plus two and a half times the experience: salary 125000 with experience
    // 30000 pays 62500 + 75000 = 137500. The salary is the one papi_update_rank last stored. The
    // 64-bit step keeps the product from overflowing.
    p->money += uint64_t(int64_t(p->salary) / 2 + int64_t(p->experience) * 5 / 2);
}

// --- escaped occupants steal craft ----------------------------------------------------------

namespace {

// Loads the shuttle with what the thief finds in the hold and flies it off:
// true when the launch succeeded.
bool steal_shuttle(PlayerAssets* p, int n)
{
    int space = papi_shuttle_cargo_free(n);
    // The free space is negative when the shuttle is over-full; nothing is loaded then, but the
    // launch is still tried.
    if (space >= 0)
        for (int t = 0; t < THEFT_TRIES; ++t) {
            int k;
            // Draws again until the kind is below the ones that stand for people, so a thief never
            // loads those as cargo.
            do k = rand_index(PAPI_ITEM_KINDS);
            while (k >= FIRST_PERSON_KIND);
            const int u = item_kind_unit_size(k);
            if (p->items[k] < 1 || space < u) continue;
            papi_move_items(p, k, -1);
            if (p->shuttles[n].cargo[k] < INT16_MAX) ++p->shuttles[n].cargo[k];
            space -= u;
        }
    // The launch answers null when done, so a text means refusal. Loading came first, so the goods
    // taken stay in the shuttle after a refused launch.
    if (papi_shuttle_launch(n)) return false;
    // Set after the launch, so that STOLEN is the state that remains.
    p->shuttles[n].state = CRAFT_STOLEN;
    return true;
}

bool steal_fighter(PlayerAssets* p, int n)
{
    if (papi_fighter_launch(n)) return false;
    p->fighters[n].state = CRAFT_STOLEN;
    return true;
}

}  // namespace

int papi_boarders_step(PlayerAssets* p)
{
    if (!p) return 0;
    for (int s = PAPI_FIRST_GUEST; s < PAPI_CREW_SLOTS; ++s) {
        CrewMember* m = member(p, s);
        // Covers guests, prisoners and intruders alike. Someone who has left the ship with a craft
        // is no longer reachable from the bridge and is skipped from then on.
        if (!m || m->GetAssignment() != CREW_ESCAPED || !papi_crew_aboard(p, s)) continue;
        const int at = m->GetLocationId();
        int answer = 0;
        if (at >= CREW_AT_SHUTTLE_1 && at < CREW_AT_SHUTTLE_1 + SHUTTLE_LOCATIONS) {
            // The answer tells what was stolen: a shuttle gives its index + 1, a fighter its index
            // + 6, so shuttle 0 answers 1 and fighter 2 answers 8. 0 is kept for no theft.
            if (steal_shuttle(p, at - CREW_AT_SHUTTLE_1)) answer = at - CREW_AT_SHUTTLE_1 + 1;
        } else if (at >= CREW_AT_FIGHTER_1 && at < CREW_AT_FIGHTER_1 + FIGHTER_LOCATIONS) {
            if (steal_fighter(p, at - CREW_AT_FIGHTER_1)) answer = at - CREW_AT_FIGHTER_1 + 6;
        }
        if (answer) {
            if (on_station(p, PAPI_COMBAT_OFFICER)) post_once(p, PAPI_COMBAT_OFFICER, REPORT_SHUTTLE_STOLEN);
            if (on_station(p, PAPI_TACTICAL_OFFICER))
                post_once(p, PAPI_TACTICAL_OFFICER, REPORT_CRAFT_STOLEN_TACTICAL);
            // The first theft ends the step, so one call loses at most one craft; occupants in
            // later slots get their turn in the next call.
            return answer;
        }
        // One chance in ten each for heading to a random shuttle or fighter, otherwise the
        // occupant stays put. An occupant whose launch was just refused draws too and may move on
        // to another craft. The counts are tested first so that no draw is made among zero craft.
        const int draw = rand_index(10);
        const int shuttles = papi_shuttle_count(p), fighters = papi_fighter_count(p);
        if (draw == 0 && shuttles > 0) m->GoTo(CREW_AT_SHUTTLE_1 + rand_index(shuttles));
        if (draw == 1 && fighters > 0) m->GoTo(CREW_AT_FIGHTER_1 + rand_index(fighters));
    }
    return 0;
}

// --- the marines' security planning ---------------------------------------------------------

namespace {

enum class Post { None, FitSearcher, TiredSearcher, FitOnDuty, TiredOnDuty, Available, Resting };

constexpr int WANTED_SEARCHERS = 5, WANTED_ON_DUTY = 10;
constexpr int16_t READY_TO_DEPLOY = 880;

Post class_of(const CrewMember* m)
{
    if (!m || !m->IsActive()) return Post::None;
    const int code = m->GetAssignment(), fatigue = m->GetInjury(), health = m->GetHealth();
    // The limits for staying on a post. Fatigue is what GetInjury answers, so a lower value is
    // better.
    const bool fit = fatigue <= 25 && health >= 75;
    if (code == CREW_SEARCHING) return fit ? Post::FitSearcher : Post::TiredSearcher;
    if (code == CREW_ON_STATION || code == CREW_PREPARING || code == READY_TO_DEPLOY)
        return fit ? Post::FitOnDuty : Post::TiredOnDuty;
    // Taking up a post asks more than keeping one: with fatigue 20 and health 80 a marine on duty
    // stays, but one without a duty goes on resting. The gap stops marines from being relieved and
    // sent back in turn.
    if (code == CREW_NO_ASSIGNMENT) return fatigue <= 15 && health >= 85 ? Post::Available : Post::Resting;
    // Marines with any other code are left out of the planning and keep what they are doing.
    return Post::None;
}

// The classes are taken once at the start of the step and changed only through Give, so Count and
// Pick see the assignments already made in the same step.
struct Roster {
    PlayerAssets* p;
    Post post[PAPI_MARINES];

    int Count(Post which) const
    {
        int n = 0;
        for (Post x : post) n += x == which;
        return n;
    }
    // A marine of the class drawn among the 40 with equal chance, drawing
    // again until the pick is of that class; -1 when there is none.
    int Pick(Post which) const
    {
        // Without this test the draw below would never end when the class is empty.
        if (Count(which) == 0) return -1;
        int i;
        do i = rand_index(PAPI_MARINES);
        while (post[i] != which);
        return i;
    }
    void Give(int i, int code, Post now)
    {
        // Code and class must change together, or later counts in the step would be wrong. The
        // member is not tested for null: the callers pass marines of a class other than None, and
        // class_of gives such a class only to an existing member.
        member(p, PAPI_FIRST_MARINE + i)->Assign(code);
        post[i] = now;
    }
    // A fit marine on duty, else an available one, starts searching.
    bool SendSearcher()
    {
        // Drawing on those on duty first brings out searchers at once; the gap this leaves on duty
        // is filled from the available marines later in the step.
        int i = Pick(Post::FitOnDuty);
        if (i < 0) i = Pick(Post::Available);
        if (i < 0) return false;
        Give(i, CREW_SEARCHING, Post::FitSearcher);
        return true;
    }
};

}  // namespace

void papi_marine_security_step(PlayerAssets* p)
{
    if (!p) return;
    Roster r{p, {}};
    bool searching_before = false;
    for (int i = 0; i < PAPI_MARINES; ++i) {
        const CrewMember* m = member(p, PAPI_FIRST_MARINE + i);
        r.post[i] = class_of(m);
        // Noted before any assignment changes, so that the search report further down goes out
        // when a search begins and not when searchers merely relieve one another.
        searching_before = searching_before || (m && m->GetAssignment() == CREW_SEARCHING);
    }
    const int escaped = papi_count_escaped(p), intruders = papi_count_intruders_aboard(p);
    // One escaped occupant or intruder is enough to ask for all five searchers. The number is a
    // minimum: fit searchers are not called back when it drops to 0.
    const int wanted = escaped + intruders > 0 ? WANTED_SEARCHERS : 0;

    for (int i = 0; i < PAPI_MARINES; ++i) {
        if (r.post[i] != Post::TiredSearcher) continue;
        // The relief is sent before the tired marine is released. The result is ignored on purpose
        // of the order below: with nobody to send, the tired one rests all the same and the search
        // shrinks by one.
        r.SendSearcher();
        r.Give(i, CREW_NO_ASSIGNMENT, Post::Resting);
    }
    // The work is done in the condition: with two fit searchers and five wanted it sends three,
    // and it stops early when SendSearcher finds nobody.
    while (r.Count(Post::FitSearcher) < wanted && r.SendSearcher()) {
    }
    // The duty posts come after the search, so searchers have first call on the fit marines. Tired
    // ones are released first; they become Resting, not Available, so the loop below cannot pick
    // them again.
    for (int i = 0; i < PAPI_MARINES; ++i)
        if (r.post[i] == Post::TiredOnDuty) r.Give(i, CREW_NO_ASSIGNMENT, Post::Resting);
    while (r.Count(Post::FitOnDuty) < WANTED_ON_DUTY) {
        const int i = r.Pick(Post::Available);
        if (i < 0) break;
        r.Give(i, CREW_ON_STATION, Post::FitOnDuty);
    }

    const int searchers = r.Count(Post::FitSearcher);
    if (escaped > 0) post_once(p, PAPI_COMBAT_OFFICER, REPORT_ESCAPED);
    else clear_posted(p, REPORT_ESCAPED);
    if (intruders > 0) post_once(p, PAPI_COMBAT_OFFICER, REPORT_INTRUDERS);
    else clear_posted(p, REPORT_INTRUDERS);
    // With searchers out both before and now, neither branch acts and the earlier report stands.
    if (searchers == 0) clear_posted(p, REPORT_SEARCH_OUT);
    else if (!searching_before) post_once(p, PAPI_COMBAT_OFFICER, REPORT_SEARCH_OUT);
    // Reported when searchers are wanted but none could be sent. With none out and none wanted, an
    // earlier report stays pending until a search starts.
    if (searchers > 0) clear_posted(p, REPORT_NO_SEARCHERS);
    else if (wanted > 0) post_once(p, PAPI_COMBAT_OFFICER, REPORT_NO_SEARCHERS);
}
