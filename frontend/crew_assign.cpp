// The assignments a crew member may take now: the locked codes of a member
// out on a craft, the cycle of codes and the rules by crew category, craft
// state, holders of a place and the ship's condition.

#include "frontend/crew_assign.h"

#include <algorithm>

#include "frontend/crew_page.h"
#include "player_assets/assetclass.h"
#include "player_assets/compartment.h"
#include "player_assets/craftrecords.h"
#include "player_assets/crewmember.h"
#include "player_assets/papi.h"
#include "player_assets/papi_craft.h"
#include "player_assets/papi_crew.h"

namespace {

constexpr int CYCLE_FIRST = 743, CYCLE_LAST = 899;
constexpr int CODE_COPILOT = 761, CODE_EVACUATION_POD = 777, CODE_READYING = 793, CODE_HIJACKED = 863,
              CODE_READY_TO_DEPLOY = 880, CODE_EXTRACT = 882;
constexpr int SYSTEM_TRANSPORTER_ROOM = 6;
// Most holders of a place: two readying a fighter, ten on the transporter,
// twenty aboard a shuttle, four aboard an other craft.
constexpr int READYING_PLACES = 2, TRANSPORTER_PLACES = 10, SHUTTLE_PLACES = 20, OTHER_CRAFT_PLACES = 4;
constexpr int NO_HOLDER = PAPI_NO_SLOT;
constexpr int COMMANDER_PILOT = 253;

// Built by member_of; the three counts are capped there at CRAFT_RECORDS, so an index below a
// count is valid for papi's craft records.
struct Member {
    int slot = 0;
    int category = 0;
    const CrewMember* crew = nullptr;
    int fighters = 0, shuttles = 0, other_craft = 0;
};

// The offset goes to n even when the answer is false, so callers use n only after a true result.
// With first 777 and count 16, code 779 gives n = 2 and code 793 is out.
bool in_range(int code, int first, int count, int* n)
{
    *n = code - first;
    return code >= first && code < first + count;
}

// Whether fewer than `places` members other than this one hold the place;
// `find` gives the crew slot of the j-th holder or 255.
template <class Find>
bool room_for(const Member& m, int places, Find find)
{
    // The member itself is not counted, so whoever already holds a place may keep it. The scan
    // ends at the first NO_HOLDER, so find must give its holders without gaps. With two places,
    // the second other holder refuses.
    int others = 0;
    for (int j = 0; j < PAPI_CREW_SLOTS; ++j) {
        const int holder = find(j);
        if (holder == NO_HOLDER) break;
        if (holder != m.slot && ++others >= places) return false;
    }
    return true;
}

// The pilot look-ups answer a pilot index or 253 for the commander.
int pilot_slot(int found)
{
    // The commander is crew slot 0 and the pilots start at slot 9, so pilot 3 becomes slot 12;
    // anything else counts as nobody.
    if (found == COMMANDER_PILOT) return 0;
    return found >= 0 && found < 8 ? 9 + found : NO_HOLDER;
}

bool fighter_available(const Member& m, int n) { return n < m.fighters && papi->fighters[n].IsAvailable(); }

bool craft_state_free(int state) { return state != CRAFT_DESTROYED && state != CRAFT_DEPLOYED; }

// A shuttle of the class that carries the other craft and is not available.
bool carrier_unavailable(const Member& m, int oc)
{
    for (int i = 0; i < m.shuttles; ++i)
        if (papi->shuttles[i].other_craft == oc && !papi->shuttles[i].IsAvailable()) return true;
    return false;
}

// Decides whether next_assignment must hand the code back unchanged. Fighter, shuttle and other
// craft posts lock only while the craft is out or unavailable and the member's location is that
// same craft; the evacuation pod and hijacked codes lock for any craft number the ship has.
bool locked(const Member& m, int code)
{
    const int at = m.crew->GetLocationId();
    int n = 0;
    if (in_range(code, CREW_PILOT_FC1, 16, &n) || in_range(code, CODE_COPILOT, 16, &n))
        return n < m.fighters && !papi->fighters[n].IsAvailable() && at == CREW_AT_FIGHTER_1 + n;
    if (in_range(code, CODE_EVACUATION_POD, 16, &n)) return n < m.fighters;
    if (in_range(code, CREW_SHUTTLE_POST_1, 16, &n))
        return n < m.shuttles && papi->shuttles[n].state == CRAFT_DEPLOYED && at == CREW_AT_SHUTTLE_1 + n;
    if (in_range(code, CODE_HIJACKED, 16, &n)) return n < m.shuttles;
    if (in_range(code, CREW_OTHER_CRAFT_POST_1, 16, &n))
        return n < m.other_craft && at == CREW_AT_OTHER_CRAFT_1 + n &&
               (papi->other_craft[n].state == CRAFT_DEPLOYED || carrier_unavailable(m, n));
    return code == CREW_AWAY || code == CREW_ESCAPED || code == CODE_EXTRACT;
}

// The rules next_assignment tests each candidate against. A code that matches no case is refused,
// which is how the stepping passes over codes nobody may choose.
bool allowed(const Member& m, int code, bool evacuate)
{
    int n = 0;
    if (code == CREW_NO_ASSIGNMENT || code == CREW_DETAINED) return true;
    if (code == CREW_ON_STATION || code == CREW_MEDIBAY) return !evacuate;
    if (in_range(code, CREW_PILOT_FC1, 16, &n))
        return fighter_available(m, n) && room_for(m, 1, [n](int j) {
                   // A fighter has a single pilot, so the look-up answers for j = 0 only and then
                   // ends the scan.
                   return j == 0 ? pilot_slot(papi_find_fighter_pilot(n)) : NO_HOLDER;
               }) && (m.category == CREW_CATEGORY_PILOTS || m.slot == 0);
    if (in_range(code, CODE_COPILOT, 16, &n))
        return fighter_available(m, n) && m.category == CREW_CATEGORY_PILOTS &&
               room_for(m, 1, [n](int j) { return j == 0 ? pilot_slot(papi_find_fighter_copilot(n)) : NO_HOLDER; }) &&
               (evacuate || craft_state_free(papi->fighters[n].state));
    if (in_range(code, CODE_READYING, 16, &n))
        return !evacuate && fighter_available(m, n) && m.category == CREW_CATEGORY_FLIGHT_ENGINEERS &&
               room_for(m, READYING_PLACES, [n](int j) {
                   // NO_HOLDER has to pass through untouched: adding 37 to 255 would give 292 and
                   // room_for would not see the end. Otherwise index 4 becomes crew slot 41.
                   const int i = papi_find_readying_crew(n, j);
                   return i == NO_HOLDER ? NO_HOLDER : 37 + i;
               });
    if (code == CREW_TRANSPORTER) {
        const CompartmentRecord* room = CompartmentAt(papi, SYSTEM_TRANSPORTER_ROOM);
        return !(room && room->IsDestroyed()) &&
               room_for(m, TRANSPORTER_PLACES, [](int j) { return papi_find_transporter_crew(j); });
    }
    if (in_range(code, CREW_SHUTTLE_POST_1, 16, &n))
        return n < m.shuttles && craft_state_free(papi->shuttles[n].state) &&
               room_for(m, SHUTTLE_PLACES, [n](int j) { return papi_find_crew_on_shuttle(n, j); });
    if (code == CREW_SEARCHING) return !evacuate && m.category == CREW_CATEGORY_MARINES;
    if (code == CREW_PREPARING)
        return !evacuate && m.category == CREW_CATEGORY_MARINES && !(m.crew->GetFlags() & CREW_READY);
    // A craft carried by an unavailable shuttle cannot be boarded, even if its own state is free.
    if (in_range(code, CREW_OTHER_CRAFT_POST_1, 16, &n))
        return n < m.other_craft && craft_state_free(papi->other_craft[n].state) && !carrier_unavailable(m, n) &&
               room_for(m, OTHER_CRAFT_PLACES, [n](int j) { return papi_find_crew_on_other_craft(n, j); });
    return false;
}

int step(int code, int direction)
{
    // A direction of 0 steps forward. Upwards, 899 is followed by CREW_NO_ASSIGNMENT and that by
    // 743; downwards, 743 gives 742, and the next step turns 742 into CREW_NO_ASSIGNMENT.
    if (direction >= 0) {
        if (code == CREW_NO_ASSIGNMENT || code < CYCLE_FIRST) return CYCLE_FIRST;
        return code < CYCLE_LAST ? code + 1 : CREW_NO_ASSIGNMENT;
    }
    if (code < CYCLE_FIRST) return CREW_NO_ASSIGNMENT;
    if (code == CREW_NO_ASSIGNMENT) return CYCLE_LAST;
    return code - 1;
}

// Fills m for the rule checks. On false there is no ship data or no member in the slot, and m must
// not be used, as its crew pointer is null.
bool member_of(int slot, Member* m)
{
    if (!papi) return false;
    m->crew = papi_crew_slot(papi, slot);
    if (!m->crew) return false;
    m->slot = slot;
    m->category = crew_category_of_slot(slot);
    const AssetClass* c = papi_asset_class(papi);
    m->fighters = std::min(asset_class_fighter_count(c), int(CRAFT_RECORDS));
    m->shuttles = std::min(asset_class_shuttle_count(c), int(CRAFT_RECORDS));
    m->other_craft = std::min(asset_class_other_craft_count(c), int(CRAFT_RECORDS));
    return true;
}

bool evacuating() { return papi && papi->ship_condition == SHIP_CONDITION_EVACUATE; }

}  // namespace

int next_assignment(int slot, int code, int direction)
{
    Member m;
    if (!member_of(slot, &m)) return CREW_NO_ASSIGNMENT;
    if (locked(m, code)) return code;
    const bool evacuate = evacuating();
    int candidate = code;
    // The loop ends because allowed accepts CREW_NO_ASSIGNMENT without conditions and the cycle
    // passes through it in both directions. A member with nothing else open gets that code.
    do candidate = step(candidate, direction);
    while (!allowed(m, candidate, evacuate));
    return candidate;
}

std::vector<AssignmentChoice> assignment_choices(int slot)
{
    std::vector<AssignmentChoice> list;
    const CrewMember* m = papi ? papi_crew_slot(papi, slot) : nullptr;
    if (!m) return list;
    // Each code's text comes from the code alone: browsing the list sends
    // nobody anywhere, posts no report and marks no one.
    int candidate = next_assignment(slot, m->GetAssignment(), +1);
    // Ends at the first repeated code. A locked code comes back from next_assignment unchanged, so
    // its list has one entry; otherwise the walk goes round the cycle until it meets a code
    // already listed.
    while (std::none_of(list.begin(), list.end(), [candidate](const AssignmentChoice& c) { return c.code == candidate; })) {
        // The same test as in the assignment column of crew_row_texts, so the list and the row
        // agree on the words.
        const bool off_duty = candidate == CREW_NO_ASSIGNMENT && m->GetLocationId() != -1;
        list.push_back({int16_t(candidate), off_duty ? "OFF DUTY" : papi_crew_code_duty_text(papi, slot, candidate)});
        candidate = next_assignment(slot, candidate, +1);
    }
    std::sort(list.begin(), list.end(), [](const AssignmentChoice& a, const AssignmentChoice& b) { return a.code < b.code; });
    return list;
}

void assignment_take(int slot, int code)
{
    CrewMember* m = papi ? papi_crew_slot(papi, slot) : nullptr;
    if (!m) return;
    m->Assign(code);
    if (evacuating()) m->SetFlags(CREW_TEMPORARY_DUTY);
}
