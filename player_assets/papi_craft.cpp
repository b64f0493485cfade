/*
 * Runs the small craft of the player's ship through their working life: launch, docking, readying,
 * rearming, repair, damage and loss, along with the transporter, the ground units and the crew
 * bound to them. The global papi record holds the shared state, and functions without an assets
 * argument read it and fall back to a neutral result when it is null. A fighter goes from DEPLOYED
 * through docking into a bay, then readying driven by papi_fighter_tick, to READY, with OFFLINE
 * and ENGINEERING as side states. Crew are found by assignment code, current or remembered, so
 * callers that need a person physically present also test the location. Bay links and system lists
 * are kept in step with craft state, so what docking adds has to be taken out at launch or loss.
 */
#include "player_assets/papi_craft.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>

#include "player_assets/assetclass.h"
#include "player_assets/crew_officers.h"
#include "player_assets/crewmember.h"
#include "player_assets/gamedata.h"
#include "player_assets/messages.h"
#include "player_assets/papi.h"
#include "player_assets/papi_cargo.h"
#include "player_assets/papi_crew.h"
#include "player_assets/papi_damage.h"
#include "player_assets/papi_util.h"
#include "player_assets/shiplocation.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/view/drawsource.h"

// Hands out a reference into the live record, so callers can read or set the state in place. An
// unknown group or index, or a null papi, yields a shared dummy, and a write to it reaches no
// craft.
int16_t& papi_craft_state(int group, int index)
{
    static int16_t none;
    // Set again on each call, so a value written through an earlier failed lookup does not come
    // back as a state.
    none = PAPI_CRAFT_NONE;
    if (!papi || group < 1 || group > 3 || index < 0 || index >= PAPI_CRAFT_GROUP_SIZE) return none;
    if (group == 1) return papi->fighters[index].state;
    if (group == 2) return papi->shuttles[index].state;
    return papi->other_craft[index].state;
}

// The same scheme for the charge field: a bad group or index gives a dummy that reads 0 at each
// new call.
int16_t& papi_craft_record_fuel(int group, int index)
{
    static int16_t none;
    none = 0;
    if (!papi || group < 1 || group > 3 || index < 0 || index >= PAPI_CRAFT_GROUP_SIZE) return none;
    if (group == 1) return papi->fighters[index].charge;
    if (group == 2) return papi->shuttles[index].charge;
    return papi->other_craft[index].charge;
}

// Points at the first loadout entry of a fighter (group 1) or other craft (group 3). Shuttles have
// no loadout here, so group 2 gives null like a bad index, and callers have to test for it.
int16_t* papi_craft_loadout(int group, int index)
{
    if (!papi || index < 0 || index >= PAPI_CRAFT_GROUP_SIZE) return nullptr;
    if (group == 1) return papi->fighters[index].loadout;
    if (group == 3) return papi->other_craft[index].loadout;
    return nullptr;
}

namespace {

// A member matches a code when it holds it now or remembers it.
bool holds_code(const CrewMember* m, int code)
{
    // Counting the two remembered codes keeps a member tied to a craft while doing something else
    // for a time. It also means that a match does not prove the person is there.
    return m && (m->GetAssignment() == code || m->PrevAssignment() == code || m->PrevAssignment2() == code);
}

// The first pilot (index 0-7) holding the code, 255 for none.
int pilot_holding(PlayerAssets* p, int code)
{
    // When several pilots match, the lowest index wins, even if it only remembers the code and a
    // later pilot holds it now.
    for (int i = 0; i < PAPI_PILOTS; ++i)
        if (holds_code(papi_crew_slot(p, PAPI_FIRST_PILOT + i), code)) return i;
    return PAPI_CREW_NONE;
}

// The code when its member is in the fighter's location, else 255.
int aboard(PlayerAssets* p, int fighter, int code)
{
    // The lookup by code and the location test are separate because a pilot may own the seat and
    // still be elsewhere on the ship. Fighter 2, for example, needs location CREW_AT_FIGHTER_1 +
    // 2.
    const CrewMember* m = papi_station_occupant(p, code);
    return m && m->GetLocationId() == CREW_AT_FIGHTER_1 + fighter ? code : PAPI_CREW_NONE;
}

bool fighter_index(int n) { return n >= 0 && n < PAPI_FIGHTERS; }

// Gives a pilot code, not a crew slot: 0-7 for a pilot, or the commander's own code. The commander
// is tried last, so a pilot who merely remembers the seat goes before a commander who holds it
// now.
int pilot_of(PlayerAssets* p, int n)
{
    if (!p || !fighter_index(n)) return PAPI_CREW_NONE;
    const int pilot = pilot_holding(p, CREW_PILOT_FC1 + n);
    if (pilot != PAPI_CREW_NONE) return pilot;
    return holds_code(papi_crew_slot(p, 0), CREW_PILOT_FC1 + n) ? PAPI_CREW_COMMANDER : PAPI_CREW_NONE;
}

// Searches the pilots alone; the commander is not considered for the second seat.
int copilot_of(PlayerAssets* p, int n)
{
    return p && fighter_index(n) ? pilot_holding(p, CREW_COPILOT_FC1 + n) : PAPI_CREW_NONE;
}

}  // namespace

int papi_fighter_pilot(int n) { return pilot_of(papi, n); }
int papi_fighter_copilot(int n) { return copilot_of(papi, n); }
// These two take the assets as an argument and require presence in the fighter, while the two
// above read papi and accept a pilot who is somewhere else.
int papi_pilot_aboard_fighter(PlayerAssets* p, int fighter) { return aboard(p, fighter, pilot_of(p, fighter)); }
int papi_copilot_aboard_fighter(PlayerAssets* p, int fighter) { return aboard(p, fighter, copilot_of(p, fighter)); }

// --- launch, docking and readying ------------------------------------------------------

namespace {

// Indices into ship_systems. Fighter bays run on from the first, so bay position 2 is system 36.
constexpr int SYS_FIRST_CHARGER = 32, SYS_SECOND_CHARGER = 33, SYS_FIRST_FIGHTER_BAY = 34,
              SYS_FLIGHT_DECK = 55, SYS_AUX_CHARGER = 57, SYS_SHUTTLE_LAUNCH_BAY = 58;
// Belongs to the numbering papi_system_power uses, not to the ship_systems indices above.
constexpr int FIXED_LAUNCH_CONTROL = 14;
// Location ids, a third numbering that must not be mixed with system numbers: bay position 0 is
// location 33 but system 34.
constexpr int LOC_CRAFT_BAY = 53, LOC_FIGHTER_BAY_1 = 33;
// Indices into a fighter's own systems array, not into the ship's.
constexpr int FIGHTER_REACTOR = 6, FIGHTER_ENGINE = 7, FIGHTER_LIFE_SUPPORT = 9;
constexpr int ITEM_FIGHTER_FUEL = 71;
// Marks a free position in fighter_bays, whose entries are single bytes, so no fighter may bear
// the number 255.
constexpr uint8_t BAY_FREE = 255;
constexpr int FLIGHT_ENGINEERS = 20;
// Both the number of attached crew a launch looks at and the limit for moving someone over from a
// carried craft.
constexpr int SHUTTLE_SEATS = 20;
constexpr int CREW_HIJACKED_SHUTTLE_1 = 863;   // 863-878 aboard a hijacked shuttle

bool ship_system_destroyed(PlayerAssets* p, int n) { return p->ship_systems[n].IsDestroyed(); }
int ship_system_condition(PlayerAssets* p, int n) { return p->ship_systems[n].integrity; }
bool launch_control_unpowered(PlayerAssets* p) { return papi_system_power(p, FIXED_LAUNCH_CONTROL) == 0; }

// Stricter than a test against PAPI_FIGHTERS: the record array may hold more fighters than the
// ship's class has.
bool fighter_of_class(PlayerAssets* p, int fc) { return p && fc >= 0 && fc < papi_fighter_count(p); }
bool shuttle_of_class(PlayerAssets* p, int sc) { return p && sc >= 0 && sc < papi_shuttle_count(p); }

// The shuttles of the class, in number order.
std::span<ShuttleRecord> class_shuttles(PlayerAssets* p)
{
    // The clamp matters because a negative count turned into size_t would make a huge span, and a
    // count above PAPI_SHUTTLES would run past the array.
    return {p->shuttles, size_t(std::clamp(papi_shuttle_count(p), 0, PAPI_SHUTTLES))};
}

// An officer's message when that officer is on station.
void officer_posts(PlayerAssets* p, int slot, int message)
{
    // Without the officer on station the message is dropped, not kept for later.
    const CrewMember* m = papi_crew_slot(p, slot);
    if (m && m->GetAssignment() == CREW_ON_STATION) papi_add_message(p, slot, message);
}

// The same, once: only while the event is not recorded.
void officer_posts_once(PlayerAssets* p, int slot, int message)
{
    // The event is recorded after the message has been posted. If the officer is off station
    // nothing is recorded, so a later call can still deliver the message.
    const CrewMember* m = papi_crew_slot(p, slot);
    if (!m || m->GetAssignment() != CREW_ON_STATION || papi_find_event(p, message, 0, 0)) return;
    papi_add_message(p, slot, message);
    papi_add_event(p, message, 0, 0);
}

// Also demands an active member, which the message helpers above do not.
bool active_on_station(PlayerAssets* p, int slot)
{
    const CrewMember* m = papi_crew_slot(p, slot);
    return m && m->IsActive() && m->GetAssignment() == CREW_ON_STATION;
}

// The member leaves its location and joins another.
void move_member(PlayerAssets* p, CrewMember* m, int location_id)
{
    // The target is looked up before anything changes, so an unknown location leaves the member
    // where it was instead of in no place at all.
    ShipLocation* to = papi_ship_location(p, location_id);
    if (!m || !to) return;
    if (ShipLocation* from = m->GetLocation()) from->RemoveOccupant(m);
    to->AddOccupant(m);
}

// Links are one-way entries in each location, so both have to be made. If either location is
// missing neither is made, which avoids a half link.
void link_both(PlayerAssets* p, int a, int b)
{
    ShipLocation* la = papi_ship_location(p, a);
    ShipLocation* lb = papi_ship_location(p, b);
    if (!la || !lb) return;
    la->Link(lb);
    lb->Link(la);
}

// Exact reverse of link_both and likewise all or nothing.
void unlink_both(PlayerAssets* p, int a, int b)
{
    ShipLocation* la = papi_ship_location(p, a);
    ShipLocation* lb = papi_ship_location(p, b);
    if (!la || !lb) return;
    la->Unlink(lb);
    lb->Unlink(la);
}

// The size is a template argument because fighters, shuttles and other craft have system arrays of
// their own lengths. The location is given the addresses of the records themselves, and
// systems_out_of later names the same addresses to remove them.
template <size_t N>
void systems_into(PlayerAssets* p, CompartmentRecord (&systems)[N], int location_id)
{
    ShipLocation* at = papi_ship_location(p, location_id);
    if (!at) return;
    for (CompartmentRecord& r : systems) at->AddSystem(&r);
}

template <size_t N>
void systems_out_of(PlayerAssets* p, CompartmentRecord (&systems)[N], int location_id)
{
    ShipLocation* at = papi_ship_location(p, location_id);
    if (!at) return;
    for (CompartmentRecord& r : systems) at->RemoveSystem(&r);
}

// Each crew slot in order whose member matches.
template <class Match>
int nth_member(PlayerAssets* p, int n, Match match)
{
    // The result is a crew slot, PAPI_CREW_NONE when there are n or fewer matches.
    if (!p || n < 0) return PAPI_CREW_NONE;
    for (int s = 0; s < PAPI_CREW_SLOTS; ++s) {
        const CrewMember* m = papi_crew_slot(p, s);
        // The count goes down only on a match, because && stops at the first false term. With n =
        // 1 and matches in slots 4 and 9, slot 4 lowers n to 0 and slot 9 is returned.
        if (m && match(m) && n-- == 0) return s;
    }
    return PAPI_CREW_NONE;
}

bool hostile_at(const CrewMember* m, int location_id)
{
    return (m->GetFlags() & CREW_HOSTILE) != 0 && m->GetLocationId() == location_id;
}

// Turns an engineer index 0-19 into its crew slot. The helpers below pass the index around, not
// the slot.
CrewMember* flight_engineer(PlayerAssets* p, int i) { return papi_crew_slot(p, PAPI_FIRST_FLIGHT_ENGINEER + i); }

// Fighters 2, 3, 6, 7, … charge at the second interceptor charger.
int fighter_charger(int fc) { return fc % 4 >= 2 ? SYS_SECOND_CHARGER : SYS_FIRST_CHARGER; }

// Releases those whose current assignment is this fighter; a remembered readying task is left
// alone.
void readying_engineers_on_station(PlayerAssets* p, int fc)
{
    for (int i = 0; i < FLIGHT_ENGINEERS; ++i)
        if (CrewMember* m = flight_engineer(p, i); m && m->GetAssignment() == CREW_READYING_FC1 + fc)
            m->Assign(CREW_ON_STATION);
}

// The bay position holding the fighter, -1 when none.
int bay_of_fighter(PlayerAssets* p, int fc)
{
    // The search is needed because choose_bay hands out the best position, so a fighter's bay need
    // not match its number.
    for (int b = 0; b < CRAFT_RECORDS; ++b)
        if (p->fighter_bays[b] == fc) return b;
    return -1;
}

// The fighter leaves its bay position: freed, unlinked, its systems out.
void leave_bay(PlayerAssets* p, int fc)
{
    // The position is found first, since the links and systems to remove depend on it. For a
    // fighter in no bay, such as one lost while deployed, nothing happens.
    const int b = bay_of_fighter(p, fc);
    if (b < 0) return;
    p->fighter_bays[b] = BAY_FREE;
    unlink_both(p, CREW_AT_FIGHTER_1 + fc, LOC_FIGHTER_BAY_1 + b);
    systems_out_of(p, p->fighters[fc].systems, LOC_FIGHTER_BAY_1 + b);
}

// Goes by bay position, not fighter number: positions 0 and 1 use the first charger and the higher
// ones the second.
int bay_charger(int b) { return b < 2 ? SYS_FIRST_CHARGER : SYS_SECOND_CHARGER; }

// The free bay position with bay and charger intact of the highest mean
// condition (ties keep the lower position, a mean of 0 never wins); else
// the free one with an intact bay of the highest condition; -1 none.
int choose_bay(PlayerAssets* p)
{
    // There are as many usable positions as the class has fighters, so a ship with two fighters
    // offers positions 0 and 1.
    const int count = papi_fighter_count(p);
    int best = -1, best_mean = 0;
    for (int b = 0; b < count && b < CRAFT_RECORDS; ++b) {
        if (p->fighter_bays[b] != BAY_FREE) continue;
        const int bay = SYS_FIRST_FIGHTER_BAY + b, charger = bay_charger(b);
        if (ship_system_destroyed(p, bay) || ship_system_destroyed(p, charger)) continue;
        // Integer mean: a bay at 81 and a charger at 60 give 70, which beats a free position where
        // both stand at 65.
        const int mean = (ship_system_condition(p, bay) + ship_system_condition(p, charger)) / 2;
        if (mean > best_mean) best = b, best_mean = mean;
    }
    if (best >= 0) return best;
    // Second pass, for when no free position came out of the first. Starting at -1 lets an intact
    // bay of condition 0 still be chosen.
    int best_condition = -1;
    for (int b = 0; b < count && b < CRAFT_RECORDS; ++b) {
        if (p->fighter_bays[b] != BAY_FREE || ship_system_destroyed(p, SYS_FIRST_FIGHTER_BAY + b)) continue;
        const int c = ship_system_condition(p, SYS_FIRST_FIGHTER_BAY + b);
        if (c > best_condition) best = b, best_condition = c;
    }
    return best;
}

// Holds the fighter at bay position b: links and systems.
void take_bay(PlayerAssets* p, int fc, int b)
{
    // The position must be free, as choose_bay guarantees; an occupant's number would simply be
    // overwritten while its links stayed.
    p->fighter_bays[b] = uint8_t(fc);
    link_both(p, CREW_AT_FIGHTER_1 + fc, LOC_FIGHTER_BAY_1 + b);
    systems_into(p, p->fighters[fc].systems, LOC_FIGHTER_BAY_1 + b);
}

// Refusal texts live in these shared buffers, so a returned pointer keeps its words just until the
// next refusal for the same sort of craft.
char fighter_text[128];
char shuttle_text[128];

// Craft are numbered from 1 for the player: fighter index 0 reads "FC 1".
const char* fighter_refusal(int fc, const char* key)
{
    std::snprintf(fighter_text, sizeof fighter_text, "FC %d %s", fc + 1, msg_lookup(key));
    return fighter_text;
}

const char* shuttle_refusal(int sc, const char* key)
{
    std::snprintf(shuttle_text, sizeof shuttle_text, "SHUTTLE %d %s", sc + 1, msg_lookup(key));
    return shuttle_text;
}

// The cast gives null for a member that is not a CrewPilot, so such a person flies without a
// mission being counted.
void count_sortie(PlayerAssets* p, int code)
{
    if (auto* pilot = dynamic_cast<CrewPilot*>(papi_station_occupant(p, code))) ++pilot->missions;
}

// Repairs scheduled on the craft's systems that nobody works on are
// suspended; whether any was scheduled.
template <size_t N>
bool suspend_unworked_repairs(PlayerAssets* p, CompartmentRecord (&systems)[N])
{
    // The answer covers repairs found under way at the start of the call, even those suspended in
    // it. A craft whose last engineer has left therefore reports true once more and false on the
    // next call.
    bool scheduled = false;
    for (CompartmentRecord& r : systems) {
        if (r.status != COMPARTMENT_UNDER_REPAIR) continue;
        scheduled = true;
        if (papi_count_engineers_on_system(p, r.system_number) == 0) r.status = COMPARTMENT_SUSPENDED;
    }
    return scheduled;
}

}  // namespace

// Returns null when the fighter has launched, "" for a bad index, else the text of the refusal.
// Crew and bay stay as they were on a refusal, but two of the checks alter the fighter: a lost
// charger drains charge and low charge takes it offline.
const char* papi_fighter_launch(int fc)
{
    PlayerAssets* p = papi;
    if (!p || fc < 0 || fc >= PAPI_FIGHTERS) return "";
    FighterRecord& f = p->fighters[fc];
    switch (f.state) {
    case CRAFT_READY: break;
    case CRAFT_DESTROYED:
    case CRAFT_DESTROYED_EJECTED: return fighter_refusal(fc, "PAPI_FCDESTROYED");
    case CRAFT_READYING: return fighter_refusal(fc, "PAPI_FCREADYING");
    case CRAFT_ENGINEERING: return fighter_refusal(fc, "PAPI_FCREPAIR");
    case CRAFT_OFFLINE: return fighter_refusal(fc, "PAPI_FCOFFLINE");
    case CRAFT_DEPLOYED: return fighter_refusal(fc, "PAPI_FCDEPLOYED");
    default: return fighter_refusal(fc, "PAPI_FCNOTREADY");
    }
    const int pilot = papi_pilot_aboard_fighter(p, fc), copilot = papi_copilot_aboard_fighter(p, fc);
    // A hostile aboard can take the fighter out without a pilot. Otherwise the pilot's seat must
    // be filled by someone present, and a copilot alone is not enough.
    if (!papi_fighter_has_hostile(fc) && pilot == PAPI_CREW_NONE) return fighter_refusal(fc, "PAPI_NOPILOTS");
    if (ship_system_destroyed(p, SYS_FIRST_FIGHTER_BAY + fc)) {
        std::snprintf(fighter_text, sizeof fighter_text, "%s %d %s", msg_lookup("PAPI_FCBAY"), fc + 1,
                      msg_lookup("PAPI_FCBAYDAMAGED"));
        return fighter_text;
    }
    if (ship_system_destroyed(p, SYS_FLIGHT_DECK)) return msg_lookup("PAPI_FLIGHTDECKDAMAGED");
    if (launch_control_unpowered(p)) return msg_lookup("PAPI_LCNEEDPOWER");
    if ((fc < 2 && ship_system_destroyed(p, SYS_FIRST_CHARGER)) ||
        ((fc == 2 || fc == 3) && ship_system_destroyed(p, SYS_SECOND_CHARGER))) {
        // An attempt with this charger lost costs charge: from 50, a draw of 7.5 takes off 12.5
        // and leaves 37 after truncation. The result stops at 0.
        const int left = static_cast<int>(static_cast<float>(f.charge) - (5.0f + rand_float(16.0f)));
        f.charge = int16_t(std::max(left, 0));
        return fighter_refusal(fc, "PAPI_FCCHARGERDAMAGED");
    }
    // Below 10 the fighter goes OFFLINE, from where papi_fighter_tick can start readying again.
    if (f.charge < 10) {
        f.state = CRAFT_OFFLINE;
        return fighter_refusal(fc, "PAPI_FCLOWREACTORPOWER");
    }
    // From here on nothing refuses. Engineers still bound to the fighter are released first, then
    // the bay position is freed for others while the fighter is out.
    readying_engineers_on_station(p, fc);
    leave_bay(p, fc);
    f.state = CRAFT_DEPLOYED;
    // Members searching the fighter are put out into the bay before it goes, so that they are not
    // carried along.
    for (int slot = 0; slot < PAPI_CREW_SLOTS; ++slot)
        if (CrewMember* m = papi_crew_slot(p, slot);
            m && m->GetLocationId() == CREW_AT_FIGHTER_1 + fc && m->GetAssignment() == CREW_SEARCHING)
            move_member(p, m, LOC_FIGHTER_BAY_1 + fc);
    // The codes were taken before the state changed, and the sortie counts for those actually
    // aboard.
    if (pilot != PAPI_CREW_NONE) count_sortie(p, pilot);
    if (copilot != PAPI_CREW_NONE) count_sortie(p, copilot);
    if (pilot != PAPI_CREW_NONE && copilot != PAPI_CREW_NONE) officer_posts(p, PAPI_TACTICAL_OFFICER, 201);
    return nullptr;
}

// Returns null once docked, else a refusal that leaves the fighter untouched. The bay has to be
// taken before readying starts.
const char* papi_fighter_docked(int fc)
{
    PlayerAssets* p = papi;
    if (!fighter_of_class(p, fc)) return "";
    if (ship_system_destroyed(p, SYS_FLIGHT_DECK)) return msg_lookup("PAPI_FLIGHTDECKDAMAGED");
    if (launch_control_unpowered(p)) return msg_lookup("PAPI_LCNEEDPOWER");
    // Picks the best free position now, so the fighter can come back to another bay than the one
    // it left.
    const int b = choose_bay(p);
    if (b < 0) return msg_lookup("PAPI_NOFCBAY");
    take_bay(p, fc, b);
    officer_posts(p, PAPI_TACTICAL_OFFICER, 203);
    papi_fighter_start_readying(fc);
    // The pilot lookup also accepts remembered codes, so a commander who flew this fighter is put
    // back on station even if the seat is just a memory by now.
    if (papi_fighter_pilot(fc) == PAPI_CREW_COMMANDER)
        if (CrewMember* commander = papi_crew_slot(p, 0)) commander->Assign(CREW_ON_STATION);
    return nullptr;
}

// Puts a fighter in a bay without asking for flight deck or launch power and without touching its
// state. The fighter must not hold a position yet, or it would occupy two; with no bay left
// nothing happens.
void papi_assign_fighter_bay(int fc)
{
    PlayerAssets* p = papi;
    if (!fighter_of_class(p, fc)) return;
    const int b = choose_bay(p);
    if (b >= 0) take_bay(p, fc, b);
}

// Sets the work to be done and lets the record settle its own state, then makes sure somebody is
// there to do it.
void papi_fighter_start_readying(int fc)
{
    PlayerAssets* p = papi;
    if (!fighter_of_class(p, fc)) return;
    // An active combat officer on station holds the work to 15. Without one, a draw of 4.6 adds 14
    // and makes it 29.
    const int work = active_on_station(p, PAPI_COMBAT_OFFICER)
                         ? 15
                         : 15 + static_cast<int>(rand_float(11.0f) + 10.0f);
    FighterRecord& f = p->fighters[fc];
    f.UpdateReadiness(work);
    const CrewMember* combat = papi_crew_slot(p, PAPI_COMBAT_OFFICER);
    // The rota must run before the crew test below: it may assign engineers to this fighter, and
    // without them the fighter would drop to OFFLINE at once.
    if (combat && combat->GetAssignment() == CREW_ON_STATION && combat->SkillRating() >= 50)
        papi_flight_engineer_rota();
    if (f.state == CRAFT_READYING && papi_find_readying_crew(fc, 0) == PAPI_CREW_NONE) f.state = CRAFT_OFFLINE;
}

// One step of the fighter's cycle, where w is the work one engineer does in it. READYING charges
// and works, ENGINEERING waits for repairs, and OFFLINE tries to start over.
void papi_fighter_tick(int fc, int w)
{
    PlayerAssets* p = papi;
    if (!fighter_of_class(p, fc)) return;
    FighterRecord& f = p->fighters[fc];
    if (f.state == CRAFT_READYING) {
        const int first = papi_find_readying_crew(fc, 0), second = papi_find_readying_crew(fc, 1);
        if (first == PAPI_CREW_NONE && second == PAPI_CREW_NONE) {
            f.state = CRAFT_OFFLINE;
            return;
        }
        // Kept for the end test below: a step that still added charge cannot finish readying, even
        // when the work is done.
        int added = 0;
        if (!ship_system_destroyed(p, fighter_charger(fc)) && p->items[ITEM_FIGHTER_FUEL] > 0) {
            const int reactor = f.systems[FIGHTER_REACTOR].integrity;
            // The reactor's condition is the charge aimed at, since a damaged reactor holds less.
            if (f.charge < reactor) {
                // Charge 94 with the reactor at 97 takes 6 and reaches 100; the next step finds it
                // above the reactor and sets it to 97. With 3 units in the hold just 3 are added.
                const int e = f.charge < 91 ? 10 : 100 - f.charge;
                added = std::min<int>(e, p->items[ITEM_FIGHTER_FUEL]);
                f.charge = int16_t(f.charge + added);
                // One unit of charge uses up one item of the hold. The amount was limited to the
                // stock above, so there is enough to take.
                papi_move_items(p, ITEM_FIGHTER_FUEL, -added);
            } else {
                f.charge = int16_t(reactor);
            }
        }
        const int present = (first != PAPI_CREW_NONE) + (second != PAPI_CREW_NONE);
        // Two engineers halve the time: with 29 left and w = 5, the work falls to 19 in one step
        // instead of 24.
        f.readying_work = int16_t(std::max(0, f.readying_work - w * present));
        if (f.readying_work > 0 || added > 0) return;
        const bool vital_lost = f.systems[FIGHTER_REACTOR].IsDestroyed() || f.systems[FIGHTER_ENGINE].IsDestroyed() ||
                                f.systems[FIGHTER_LIFE_SUPPORT].IsDestroyed();
        // Without reactor, engine or life support, or with charge under 10, the finished work does
        // not make the fighter READY.
        if (vital_lost || f.charge < 10) {
            f.state = CRAFT_OFFLINE;
        } else {
            f.state = CRAFT_READY;
            const CrewMember* tactical = papi_crew_slot(p, PAPI_TACTICAL_OFFICER);
            if (tactical && tactical->GetAssignment() == CREW_ON_STATION) papi_fighter_rearm(fc);
        }
        // Engineers are let go whatever the outcome, READY or OFFLINE, so that the next fighter
        // can have them.
        readying_engineers_on_station(p, fc);
        // Comes last on purpose: repairs still scheduled override the READY or OFFLINE set above.
        if (suspend_unworked_repairs(p, f.systems)) f.state = CRAFT_ENGINEERING;
    } else if (f.state == CRAFT_ENGINEERING) {
        // Leaves this state on the first step that finds no repair under way, and goes through
        // readying again instead of straight to READY.
        if (!suspend_unworked_repairs(p, f.systems)) papi_fighter_start_readying(fc);
    } else if (f.state == CRAFT_OFFLINE) {
        // The offline check looks at the charger of the other pairing.
        const int charger = fc % 4 < 2 ? SYS_FIRST_CHARGER : SYS_SECOND_CHARGER;
        if (!ship_system_destroyed(p, charger)) papi_fighter_start_readying(fc);
    }
}

namespace {

constexpr int ITEM_OTHER_CRAFT_ROUNDS = 283;

// The loadout entry takes kind k from the hold, the item it held going back.
void refit_entry(PlayerAssets* p, int16_t& entry, int k)
{
    // The old item goes back before the new one is taken. Leftovers of the two moves are not
    // looked at, so the caller has to check room and stock beforehand.
    if (entry != CRAFT_ITEM_EMPTY) papi_move_items(p, entry, 1);
    entry = int16_t(k);
    papi_move_items(p, k, -1);
}

}  // namespace

// Fills the loadout from the row of its loadout type, as far as the hold allows. Fighters set to
// manual, deployed ones and loadout types outside 0-9 are left alone.
void papi_fighter_rearm(int fc)
{
    PlayerAssets* p = papi;
    if (!p || fc < 0 || fc >= PAPI_FIGHTERS) return;
    FighterRecord& f = p->fighters[fc];
    if (f.mode[1] == CRAFT_MANUAL || f.state == CRAFT_DEPLOYED || f.loadout_type < 0 || f.loadout_type > 9) return;
    const auto& row = loadout_row(f.loadout_type);
    for (int i = 0; i < CRAFT_LOADOUT_ITEMS; ++i) {
        const int wanted = row[size_t(i)];
        int16_t& entry = f.loadout[i];
        if (entry == wanted) continue;
        // An item the hold has no room to take back stays where it is.
        if (entry != CRAFT_ITEM_EMPTY && papi_items_excess(p, entry, 1) != 0) continue;
        // The exact kind is tried first, then a held weapon whose name starts with the same three
        // characters. If the hold has neither, the entry keeps what it has.
        if (wanted >= 0 && wanted < PAPI_ITEM_KINDS && p->items[wanted] > 0) {
            refit_entry(p, entry, wanted);
        } else if (const int like = papi_held_weapon_like(p, wanted); like >= 0) {
            refit_entry(p, entry, like);
        }
    }
}

namespace {

// Sorts an engineer by task and fitness in one value, so that the rota can ask for "fit and on
// station" with one comparison. None covers inactive members and other tasks.
enum class Duty { None, ReadyingTired, ReadyingFit, OnStationTired, OnStationFit, OffTired, OffFit };

Duty duty_of(const CrewMember* m)
{
    if (!m || !m->IsActive()) return Duty::None;
    const int a = m->GetAssignment();
    // Tired on duty means injury above 25 or health of 74 or less.
    const bool tired = m->GetInjury() > 25 || m->GetHealth() <= 74;
    if (a >= CREW_READYING_FC1 && a < CREW_READYING_FC1 + CRAFT_RECORDS)
        return tired ? Duty::ReadyingTired : Duty::ReadyingFit;
    if (a == CREW_ON_STATION) return tired ? Duty::OnStationTired : Duty::OnStationFit;
    // Off duty the bar is higher: injury at most 15 and health above 84. An engineer at health 80
    // may go on working, but once resting is not called back at 80, which keeps people from
    // swinging between the two.
    if (a == CREW_NO_ASSIGNMENT)
        return m->GetInjury() > 15 || m->GetHealth() <= 84 ? Duty::OffTired : Duty::OffFit;
    return Duty::None;
}

// A random flight engineer (uniform over the 20) of that duty, -1 none.
int random_engineer(PlayerAssets* p, Duty d)
{
    // The check beforehand is what lets the loop below end: with no engineer of that duty it would
    // draw for ever.
    bool any = false;
    for (int i = 0; i < FLIGHT_ENGINEERS && !any; ++i) any = duty_of(flight_engineer(p, i)) == d;
    if (!any) return -1;
    // Drawing again until one fits gives every matching engineer the same chance, wherever their
    // slots lie.
    for (;;) {
        const int i = rand_index(FLIGHT_ENGINEERS);
        if (duty_of(flight_engineer(p, i)) == d) return i;
    }
}

// A random fit engineer, on station first, then off duty; -1 none.
int random_fit_engineer(PlayerAssets* p)
{
    // Those on station go first, so rested people off duty are kept as a reserve.
    const int i = random_engineer(p, Duty::OnStationFit);
    return i >= 0 ? i : random_engineer(p, Duty::OffFit);
}

int readying_count(PlayerAssets* p, int fc)
{
    int n = 0;
    for (int i = 0; i < FLIGHT_ENGINEERS; ++i)
        if (const CrewMember* m = flight_engineer(p, i); m && m->GetAssignment() == CREW_READYING_FC1 + fc) ++n;
    return n;
}

}  // namespace

// Shares out the flight engineers in a fixed order: crews for the fighters, relief of the tired,
// then enough people on duty. Assignments are changed directly, so each step sees the results of
// the one before.
void papi_flight_engineer_rota()
{
    PlayerAssets* p = papi;
    if (!p) return;
    bool off_duty = false;
    for (int i = 0; i < FLIGHT_ENGINEERS; ++i) {
        const Duty d = duty_of(flight_engineer(p, i));
        off_duty = off_duty || d == Duty::OffFit || d == Duty::OffTired;
    }
    // The combat officer warns when nobody is off duty, tired or fit, because there is then no one
    // resting to draw on.
    if (!off_duty) officer_posts_once(p, PAPI_COMBAT_OFFICER, 293);
    for (int fc = 0; fc < papi_fighter_count(p) && fc < CRAFT_RECORDS; ++fc) {
        const int16_t state = p->fighters[fc].state;
        if (state == CRAFT_READYING) {
            // Each pass binds one more fit engineer, who then no longer counts as on station or
            // off duty, so the loop ends at two or when no fit one is left.
            while (readying_count(p, fc) < 2) {
                const int i = random_fit_engineer(p);
                if (i < 0) break;
                flight_engineer(p, i)->Assign(CREW_READYING_FC1 + fc);
            }
        } else if (state == CRAFT_READY || state == CRAFT_ENGINEERING || state == CRAFT_OFFLINE) {
            // These states need no readying crew, so engineers still bound to the fighter are
            // released: the tired to rest, others back on station.
            for (int i = 0; i < FLIGHT_ENGINEERS; ++i) {
                CrewMember* m = flight_engineer(p, i);
                if (!m || m->GetAssignment() != CREW_READYING_FC1 + fc) continue;
                m->Assign(duty_of(m) == Duty::ReadyingTired ? CREW_NO_ASSIGNMENT : CREW_ON_STATION);
            }
        }
    }
    // After the fighters are staffed, tired engineers among the crews are relieved. Their task is
    // read first, because it is handed to the replacement.
    for (int i = 0; i < FLIGHT_ENGINEERS; ++i) {
        CrewMember* m = flight_engineer(p, i);
        if (duty_of(m) != Duty::ReadyingTired) continue;
        const int task = m->GetAssignment();
        const int j = random_fit_engineer(p);
        if (j >= 0) flight_engineer(p, j)->Assign(task);
        // The tired one leaves even when no replacement was found, so a fighter can drop below two
        // engineers until a later rota.
        m->Assign(CREW_NO_ASSIGNMENT);
    }
    // Runs before the head count, so that tired people sent to rest are not counted as on duty
    // below.
    for (int i = 0; i < FLIGHT_ENGINEERS; ++i)
        if (CrewMember* m = flight_engineer(p, i); duty_of(m) == Duty::OnStationTired) m->Assign(CREW_NO_ASSIGNMENT);
    auto on_duty = [p] {
        int n = 0;
        for (int i = 0; i < FLIGHT_ENGINEERS; ++i) {
            const Duty d = duty_of(flight_engineer(p, i));
            n += d == Duty::ReadyingTired || d == Duty::ReadyingFit || d == Duty::OnStationTired ||
                 d == Duty::OnStationFit;
        }
        return n;
    };
    // Brings the number on duty up to 10 with fit people alone: 7 on duty and 2 fit ones resting
    // gives 9, and the loop stops there.
    while (on_duty() < 10) {
        const int i = random_engineer(p, Duty::OffFit);
        if (i < 0) break;
        flight_engineer(p, i)->Assign(CREW_ON_STATION);
    }
}

// --- shuttles and other craft in the bay ------------------------------------------------

void papi_dock_shuttle(int sc)
{
    // Makes the shuttle reachable from the craft bay and its systems repairable there. State and
    // charge are not touched, unlike in papi_shuttle_docked, and with the launch bay destroyed
    // nothing is done.
    PlayerAssets* p = papi;
    if (!p || sc < 0 || sc >= PAPI_SHUTTLES || ship_system_destroyed(p, SYS_SHUTTLE_LAUNCH_BAY)) return;
    systems_into(p, p->shuttles[sc].systems, LOC_CRAFT_BAY);
    link_both(p, CREW_AT_SHUTTLE_1 + sc, LOC_CRAFT_BAY);
}

// Counterpart for other craft, again without changing state or charge.
void papi_dock_other_craft(int oc)
{
    PlayerAssets* p = papi;
    if (!p || oc < 0 || oc >= CRAFT_RECORDS || ship_system_destroyed(p, SYS_SHUTTLE_LAUNCH_BAY)) return;
    systems_into(p, p->other_craft[oc].systems, LOC_CRAFT_BAY);
    link_both(p, CREW_AT_OTHER_CRAFT_1 + oc, LOC_CRAFT_BAY);
}

// Also used by papi_shuttle_docked for the craft a shuttle brings in. It does not test the launch
// bay, as the shuttle's docking has done so already.
void papi_other_craft_docked(int oc)
{
    PlayerAssets* p = papi;
    if (!p || oc < 0 || oc >= CRAFT_RECORDS) return;
    OtherCraftRecord& r = p->other_craft[oc];
    systems_into(p, r.systems, LOC_CRAFT_BAY);
    link_both(p, LOC_CRAFT_BAY, CREW_AT_OTHER_CRAFT_1 + oc);
    r.state = CRAFT_READY;
    // The charge is set to the auxiliary charger's condition outright, so a higher charge comes
    // down; a shuttle keeps the higher of the two.
    r.charge = int16_t(ship_system_condition(p, SYS_AUX_CHARGER));
}

// Returns null on success, "" for a bad index, else the refusal. Nothing changes until somebody
// has been found aboard.
const char* papi_shuttle_launch(int sc)
{
    PlayerAssets* p = papi;
    if (!p || sc < 0 || sc >= PAPI_SHUTTLES) return "";
    ShuttleRecord& s = p->shuttles[sc];
    switch (s.state) {
    case CRAFT_READY: break;
    case CRAFT_DESTROYED: return shuttle_refusal(sc, "PAPI_DESTROYED");
    case CRAFT_DEPLOYED: return shuttle_refusal(sc, "PAPI_DEPLOYED");
    case CRAFT_STOLEN: return shuttle_refusal(sc, "PAPI_STOLEN");
    default: return shuttle_refusal(sc, "PAPI_SCNOTREADY");
    }
    if (launch_control_unpowered(p)) return msg_lookup("PAPI_LCNEEDPOWER");
    if (ship_system_destroyed(p, SYS_SHUTTLE_LAUNCH_BAY)) return msg_lookup("PAPI_SCLBAYDESTROYED");
    const int inside = CREW_AT_SHUTTLE_1 + sc;
    int crew[SHUTTLE_SEATS], aboard = 0;
    for (int j = 0; j < SHUTTLE_SEATS; ++j) {
        // The attached crew are gathered before any post is dropped: the search counts matches, so
        // changing assignments in between would shift the numbering and skip people.
        crew[j] = papi_find_crew_on_shuttle(sc, j);
        const CrewMember* m = papi_crew_slot(p, crew[j]);
        if (m && m->GetLocationId() == inside) ++aboard;
    }
    if (aboard == 0) return shuttle_refusal(sc, "PAPI_SCNOCREW");
    // Those who own a seat but are not inside miss the flight and lose the post.
    for (int slot : crew)
        if (CrewMember* m = papi_crew_slot(p, slot); m && m->GetLocationId() != inside)
            m->DropAssignment(CREW_SHUTTLE_POST_1 + sc);
    s.state = CRAFT_DEPLOYED;
    // Members searching the shuttle go along and are given a shuttle post, whereas a launching
    // fighter puts its searchers out.
    for (int slot = 0; slot < PAPI_CREW_SLOTS; ++slot)
        if (CrewMember* m = papi_crew_slot(p, slot);
            m && m->GetLocationId() == inside && m->GetAssignment() == CREW_SEARCHING)
            m->Assign(CREW_SHUTTLE_POST_1 + sc);
    systems_out_of(p, s.systems, LOC_CRAFT_BAY);
    // A carried craft leaves with the shuttle, so its systems and link have to leave the bay too.
    // A value of CRAFT_RECORDS or more means that none is carried.
    if (s.other_craft < CRAFT_RECORDS) {
        systems_out_of(p, p->other_craft[s.other_craft].systems, LOC_CRAFT_BAY);
        unlink_both(p, CREW_AT_OTHER_CRAFT_1 + s.other_craft, LOC_CRAFT_BAY);
    }
    unlink_both(p, inside, LOC_CRAFT_BAY);
    officer_posts(p, PAPI_TACTICAL_OFFICER, 211);
    return nullptr;
}

// Returns null once docked. Launch power and the launch bay are tested first, so a refused shuttle
// stays as it was.
const char* papi_shuttle_docked(int sc)
{
    PlayerAssets* p = papi;
    if (!shuttle_of_class(p, sc)) return "";
    if (launch_control_unpowered(p)) return msg_lookup("PAPI_LCNEEDPOWER");
    if (ship_system_destroyed(p, SYS_SHUTTLE_LAUNCH_BAY)) return msg_lookup("PAPI_SCLBAYDESTROYED");
    ShuttleRecord& s = p->shuttles[sc];
    systems_into(p, s.systems, LOC_CRAFT_BAY);
    const int carried = s.other_craft < CRAFT_RECORDS ? s.other_craft : -1;
    if (carried >= 0) {
        // A carried craft that was destroyed is dropped from the record here, so that it is not
        // docked and set READY again.
        if (p->other_craft[carried].state == CRAFT_DESTROYED) s.other_craft = CRAFT_CARRIES_NONE;
        else papi_other_craft_docked(carried);
    }
    link_both(p, CREW_AT_SHUTTLE_1 + sc, LOC_CRAFT_BAY);
    // Docking can raise the charge but not lower it: with the charger at 60, a charge of 40
    // becomes 60 and one of 80 stays.
    s.charge = int16_t(std::max<int>(s.charge, ship_system_condition(p, SYS_AUX_CHARGER)));
    s.state = CRAFT_READY;
    officer_posts(p, PAPI_TACTICAL_OFFICER, 213);
    // The commander goes back on station whether aboard the shuttle or the craft it carries; other
    // crew keep their assignments.
    if (CrewMember* commander = papi_crew_slot(p, 0)) {
        const int at = commander->GetLocationId();
        if (at == CREW_AT_SHUTTLE_1 + sc || (s.other_craft < CRAFT_RECORDS && at == CREW_AT_OTHER_CRAFT_1 + s.other_craft))
            commander->Assign(CREW_ON_STATION);
    }
    return nullptr;
}

// --- crew look-ups by craft -------------------------------------------------------------

int papi_find_crew_on_shuttle(int sc, int n)
{
    // Finds the n-th member tied to the shuttle, by post, hijack code or as a hostile inside. The
    // first two also match remembered codes, so callers such as the launch test the location
    // themselves.
    if (sc < 0 || sc >= PAPI_SHUTTLES) return PAPI_CREW_NONE;
    return nth_member(papi, n, [sc](const CrewMember* m) {
        return holds_code(m, CREW_SHUTTLE_POST_1 + sc) || holds_code(m, CREW_HIJACKED_SHUTTLE_1 + sc) ||
               hostile_at(m, CREW_AT_SHUTTLE_1 + sc);
    });
}

// The n-th member tied to the craft, in slot order, counting hostiles inside but no hijack codes.
int papi_find_crew_on_other_craft(int oc, int n)
{
    if (oc < 0 || oc >= CRAFT_RECORDS) return PAPI_CREW_NONE;
    return nth_member(papi, n, [oc](const CrewMember* m) {
        return holds_code(m, CREW_OTHER_CRAFT_POST_1 + oc) || hostile_at(m, CREW_AT_OTHER_CRAFT_1 + oc);
    });
}

int papi_find_transporter_crew(int n)
{
    return nth_member(papi, n, [](const CrewMember* m) { return holds_code(m, CREW_TRANSPORTER); });
}

// Returns an engineer index 0-19, not a crew slot as the searches above do. Only the current
// assignment counts, since a remembered task does no work.
int papi_find_readying_crew(int fc, int n)
{
    PlayerAssets* p = papi;
    if (!p || fc < 0 || fc >= PAPI_FIGHTERS || n < 0) return PAPI_CREW_NONE;
    for (int i = 0; i < FLIGHT_ENGINEERS; ++i)
        if (const CrewMember* m = flight_engineer(p, i); m && m->GetAssignment() == CREW_READYING_FC1 + fc && n-- == 0)
            return i;
    return PAPI_CREW_NONE;
}

// Gives 1 or 0. Launch uses it to let a fighter go without a pilot.
int papi_fighter_has_hostile(int fc)
{
    if (fc < 0 || fc >= PAPI_FIGHTERS) return 0;
    return nth_member(papi, 0, [fc](const CrewMember* m) { return hostile_at(m, CREW_AT_FIGHTER_1 + fc); }) !=
           PAPI_CREW_NONE;
}

int papi_find_fighter_pilot(int fc) { return papi_fighter_pilot(fc); }
int papi_find_fighter_copilot(int fc) { return papi_fighter_copilot(fc); }

// --- the transporter --------------------------------------------------------------------

namespace {

constexpr int SYS_TRANSPORTER_ROOM = 6, SYS_TACTICAL_COMPUTER = 12;
// Used twice, for the power the system gets and for the entry of the asset class that states its
// minimum.
constexpr int FIXED_TRANSPORTER_CONTROL = 16;
constexpr int LOC_TRANSPORTER_ROOM = 5;
constexpr int CREW_EXTRACT = 882;

char transporter_text[128];

// Null means the transporter can be used. The tactical officer or the member in slot 1 has to be
// active on station; the other tests follow in the order the player is told of them.
const char* transporter_refusal(PlayerAssets* p)
{
    if (!active_on_station(p, PAPI_TACTICAL_OFFICER) && !active_on_station(p, 1)) return msg_lookup("PAPI_TPNEEDCREW");
    if (ship_system_destroyed(p, SYS_TRANSPORTER_ROOM)) return msg_lookup("PAPI_TPDESTROYED");
    const AssetClass* c = papi_asset_class(p);
    // Without an asset class the minimum is 0, so zero power is then enough.
    const int minimum = c ? c->SystemEntry(FIXED_TRANSPORTER_CONTROL).minimum : 0;
    if (papi_system_power(p, FIXED_TRANSPORTER_CONTROL) < minimum) return msg_lookup("PAPI_TPNEEDPOWER");
    if (ship_system_destroyed(p, SYS_TACTICAL_COMPUTER)) return msg_lookup("PAPI_TPNEEDTACTICAL");
    return nullptr;
}

// Whether one person comes through: always above condition 25, else 9 in 10.
bool beam_survives(PlayerAssets* p)
{
    return ship_system_condition(p, SYS_TRANSPORTER_ROOM) > 25 || static_cast<int>(rand_float(10.0f)) != 0;
}

// The callers pass the total including the dead as sent. Deaths take over the text, so the one or
// several wording appears just when everyone came through.
const char* transporter_result(int sent, int dead, const char* one, const char* several)
{
    if (dead > 0) {
        std::snprintf(transporter_text, sizeof transporter_text, "%s %d %s", msg_lookup("PAPI_TPMALFUNCTION"), dead,
                      msg_lookup("PAPI_TPDEAD"));
        return transporter_text;
    }
    if (sent == 0) return msg_lookup("PAPI_TPNOBODY");
    if (sent == 1) return msg_lookup(one);
    std::snprintf(transporter_text, sizeof transporter_text, "%d %s", sent, msg_lookup(several));
    return transporter_text;
}

}  // namespace

// Beams down those assigned to the transporter who are also standing in its room; people still on
// their way stay aboard.
const char* papi_transporter_deploy(int place)
{
    PlayerAssets* p = papi;
    if (!p) return "";
    if (const char* refused = transporter_refusal(p)) return refused;
    int sent = 0, dead = 0;
    for (int s = 0; s < PAPI_CREW_SLOTS; ++s) {
        CrewMember* m = papi_crew_slot(p, s);
        if (!m || m->GetAssignment() != CREW_TRANSPORTER || m->GetLocationId() != LOC_TRANSPORTER_ROOM) continue;
        // Drawn per person, so one use can deliver some and kill others.
        if (beam_survives(p)) {
            move_member(p, m, PAPI_LOC_PLANET);
            m->Assign(CREW_AWAY);
            m->SetRegion(place);
            m->SetZone(0);
            ++sent;
        } else {
            m->Kill();
            ++dead;
        }
    }
    // The store goes down with any deployment that was not refused, even if nobody was there to
    // send, and its full space is available again.
    std::fill(std::begin(p->transporter_store), std::end(p->transporter_store), int16_t(0));
    p->transporter_free = PAPI_TRANSPORTER_SPACE;
    return transporter_result(sent + dead, dead, "PAPI_TPPERSONDEPLOYED", "PAPI_TPPEOPLEDEPLOYED");
}

// Brings up the members marked for extraction whose region equals the given place; others on the
// planet stay.
const char* papi_transporter_retrieve(int place)
{
    PlayerAssets* p = papi;
    if (!p) return "";
    if (const char* refused = transporter_refusal(p)) return refused;
    int sent = 0, dead = 0;
    for (int s = 0; s < PAPI_CREW_SLOTS; ++s) {
        CrewMember* m = papi_crew_slot(p, s);
        if (!m || m->GetAssignment() != CREW_EXTRACT || m->GetRegion() != place) continue;
        if (beam_survives(p)) {
            move_member(p, m, LOC_TRANSPORTER_ROOM);
            // Slots from PAPI_FIRST_PILOT to 156 come back without an assignment, the others go
            // straight on station.
            m->Assign(s < PAPI_FIRST_PILOT || s > 156 ? CREW_ON_STATION : CREW_NO_ASSIGNMENT);
            ++sent;
        } else {
            m->Kill();
            ++dead;
        }
    }
    const char* result = transporter_result(sent + dead, dead, "PAPI_TPPERSONEXTRACTED", "PAPI_TPPEOPLEEXTRACTED");
    if (CrewMember* commander = papi_crew_slot(p, 0); commander && commander->GetLocationId() == LOC_TRANSPORTER_ROOM)
        commander->Assign(CREW_ON_STATION);
    return result;
}

// --- shuttle and other-craft steps, ready times and missions ---------------------------

void papi_shuttle_tick(int sc)
{
    // Only a shuttle under repair needs a step. It becomes READY on the first one that finds no
    // repair under way, so repairs suspended for want of engineers hold it for one step more.
    PlayerAssets* p = papi;
    if (!shuttle_of_class(p, sc) || p->shuttles[sc].state != CRAFT_ENGINEERING) return;
    if (suspend_unworked_repairs(p, p->shuttles[sc].systems)) return;
    p->shuttles[sc].state = CRAFT_READY;
    officer_posts_once(p, PAPI_COMBAT_OFFICER, 290);
}

void papi_other_craft_tick(int oc)
{
    PlayerAssets* p = papi;
    if (!p || oc < 0 || oc >= asset_class_other_craft_count(papi_asset_class(p))) return;
    OtherCraftRecord& r = p->other_craft[oc];
    if (r.state != CRAFT_ENGINEERING) return;
    const CrewMember* tactical = papi_crew_slot(p, PAPI_TACTICAL_OFFICER);
    // Rearming comes before the repair test, so it goes on during the repairs and not just at
    // their end.
    if (tactical && tactical->GetAssignment() == CREW_ON_STATION) papi_other_craft_rearm(oc);
    if (suspend_unworked_repairs(p, r.systems)) return;
    r.state = CRAFT_READY;
    officer_posts_once(p, PAPI_COMBAT_OFFICER, 294);
}

// Fills empty loadout entries with rounds, one from the hold for each entry, until the stock runs
// out. Filled entries are not exchanged.
void papi_other_craft_rearm(int oc)
{
    PlayerAssets* p = papi;
    if (!p || oc < 0 || oc >= CRAFT_RECORDS) return;
    OtherCraftRecord& r = p->other_craft[oc];
    if (r.state == CRAFT_DEPLOYED) return;
    // Aboard a shuttle that is away or lost, the craft is out of reach of the ship's hold even if
    // its own state is READY.
    for (const ShuttleRecord& s : class_shuttles(p))
        if (s.other_craft == oc && (s.state == CRAFT_DEPLOYED || s.state == CRAFT_DESTROYED)) return;
    for (int16_t& entry : r.loadout)
        if (entry == CRAFT_ITEM_EMPTY && p->items[ITEM_OTHER_CRAFT_ROUNDS] > 0) {
            entry = ITEM_OTHER_CRAFT_ROUNDS;
            papi_move_items(p, ITEM_OTHER_CRAFT_ROUNDS, -1);
        }
}

namespace {

template <size_t N>
uint32_t latest_repair(PlayerAssets* p, const CompartmentRecord (&systems)[N])
{
    // The craft is ready when its last system is, hence the latest time; 0 stands for no repair
    // time found.
    uint32_t latest = 0;
    for (const CompartmentRecord& r : systems) latest = std::max(latest, papi_system_repair_time(p, r.system_number));
    return latest;
}

// Phases 1 and 2 of the tick cycle show one minute less.
uint32_t ready_time_shown(uint32_t t) { return t != 0 && (papi_tick_phase == 1 || papi_tick_phase == 2) ? t - 1 : t; }

}  // namespace

// Gives a point in game time, not a duration: at minute 1000 with 25 work and two engineers it is
// 1000 + 12 = 1012, shown as 1011 in phases 1 and 2. 0 means that no time can be given.
uint32_t papi_fighter_ready_time(int fc)
{
    PlayerAssets* p = papi;
    if (!p || fc < 0 || fc >= PAPI_FIGHTERS) return 0;
    const FighterRecord& f = p->fighters[fc];
    uint32_t t = 0;
    if (f.state == CRAFT_READYING) {
        const int k = (papi_find_readying_crew(fc, 0) != PAPI_CREW_NONE) + (papi_find_readying_crew(fc, 1) != PAPI_CREW_NONE);
        if (k > 0) t = uint32_t(p->game_minutes + f.readying_work / k);
    } else if (f.state == CRAFT_ENGINEERING) {
        t = latest_repair(p, f.systems);
    }
    return ready_time_shown(t);
}

uint32_t papi_shuttle_ready_time(int sc)
{
    PlayerAssets* p = papi;
    if (!p || sc < 0 || sc >= PAPI_SHUTTLES || p->shuttles[sc].state != CRAFT_ENGINEERING) return 0;
    return ready_time_shown(latest_repair(p, p->shuttles[sc].systems));
}

uint32_t papi_other_craft_ready_time(int oc)
{
    PlayerAssets* p = papi;
    if (!p || oc < 0 || oc >= CRAFT_RECORDS || p->other_craft[oc].state != CRAFT_ENGINEERING) return 0;
    return ready_time_shown(latest_repair(p, p->other_craft[oc].systems));
}

// Takes the same group numbers as papi_craft_state; an unknown group gives 0.
uint32_t papi_craft_ready_time(int group, int index)
{
    if (group == 1) return papi_fighter_ready_time(index);
    if (group == 2) return papi_shuttle_ready_time(index);
    if (group == 3) return papi_other_craft_ready_time(index);
    return 0;
}

// The mission number is the index into the table, so the order of the names must not change.
// "NONE" is mission 0, while "UNKNOWN" means a bad shuttle or mission number.
const char* papi_shuttle_mission_name(int sc)
{
    static const char* const names[9] = {"NONE",          "DEPLOY TEAM",  "EXTRACT TEAM", "DEPLOY DRONE", "EXTRACT DRONE",
                                         "DEPLOY CARGO",  "EXTRACT CARGO", "DEPLOY OC",    "EXTRACT OC"};
    if (!papi || sc < 0 || sc >= PAPI_SHUTTLES) return "UNKNOWN";
    const int m = papi->shuttles[sc].mission;
    return m >= 0 && m < 9 ? names[m] : "UNKNOWN";
}

const char* papi_other_craft_mission_name(int oc)
{
    static const char* const names[4] = {"NONE", "STRIKE", "PATROL", "SEARCH AND DESTROY"};
    if (!papi || oc < 0 || oc >= CRAFT_RECORDS) return "UNKNOWN";
    const int m = papi->other_craft[oc].mission;
    return m >= 0 && m < 4 ? names[m] : "UNKNOWN";
}

// --- losses -----------------------------------------------------------------------------

namespace {

constexpr int CREW_IN_POD_FC1 = 777;   // 777-792 in fighter 1-16's evacuation pod

void kill_everybody_in(PlayerAssets* p, int location_id)
{
    if (ShipLocation* at = papi_ship_location(p, location_id)) at->KillOccupants(-1);
}

}  // namespace

// In instant action the state alone changes; crew, engineers and bay stay untouched.
void papi_fighter_destroyed(int fc)
{
    PlayerAssets* p = papi;
    if (!p || fc < 0 || fc >= PAPI_FIGHTERS) return;
    FighterRecord& f = p->fighters[fc];
    if (p->game_mode == GAME_MODE_INSTANT_ACTION) {
        f.state = CRAFT_DESTROYED;
        return;
    }
    // Must come before the state is overwritten, because a stolen fighter is lost without a
    // message.
    if (f.state != CRAFT_STOLEN) officer_posts(p, PAPI_TACTICAL_OFFICER, 207);
    f.state = CRAFT_DESTROYED;
    kill_everybody_in(p, CREW_AT_FIGHTER_1 + fc);
    readying_engineers_on_station(p, fc);
    // Frees the position if the fighter was in a bay, so that another one can dock there.
    leave_bay(p, fc);
}

// The state stays DESTROYED_EJECTED while the pod is out; recovery or loss of the pod then makes
// it DESTROYED.
void papi_fighter_ejected(int fc)
{
    PlayerAssets* p = papi;
    if (!p || fc < 0 || fc >= PAPI_FIGHTERS) return;
    p->fighters[fc].state = CRAFT_DESTROYED_EJECTED;
    // Both codes are worked out before the loop assigns anyone. Only people aboard get the pod
    // code, and the two pod functions find them by it.
    for (int code : {papi_pilot_aboard_fighter(p, fc), papi_copilot_aboard_fighter(p, fc)})
        if (CrewMember* m = papi_station_occupant(p, code)) m->Assign(CREW_IN_POD_FC1 + fc);
    officer_posts(p, PAPI_TACTICAL_OFFICER, 204);
}

void papi_fighter_evacpod_recovered(int fc)
{
    PlayerAssets* p = papi;
    if (!p || fc < 0 || fc >= PAPI_FIGHTERS) return;
    // Picks up active members whose current assignment is this fighter's pod, so a repeated call
    // finds nobody. They arrive on the flight deck, pilots without an assignment and the commander
    // on station.
    auto recover = [p, fc](CrewMember* m, int code) {
        if (!m || !m->IsActive() || m->GetAssignment() != CREW_IN_POD_FC1 + fc) return;
        move_member(p, m, CREW_AT_FLIGHT_DECK);
        m->Assign(code);
    };
    for (int i = 0; i < PAPI_PILOTS; ++i) recover(papi_crew_slot(p, PAPI_FIRST_PILOT + i), CREW_NO_ASSIGNMENT);
    recover(papi_crew_slot(p, 0), CREW_ON_STATION);
    p->fighters[fc].state = CRAFT_DESTROYED;
    officer_posts(p, PAPI_TACTICAL_OFFICER, 205);
}

void papi_fighter_evacpod_lost(int fc)
{
    PlayerAssets* p = papi;
    if (!p || fc < 0 || fc >= PAPI_FIGHTERS) return;
    for (int s = 0; s < PAPI_FIRST_PILOT + PAPI_PILOTS; ++s) {
        // Only the commander in slot 0 and the pilots can be in a pod, so the slots between are
        // passed over.
        if (s > 0 && s < PAPI_FIRST_PILOT) continue;
        if (CrewMember* m = papi_crew_slot(p, s); m && m->GetAssignment() == CREW_IN_POD_FC1 + fc) m->Kill();
    }
    p->fighters[fc].state = CRAFT_DESTROYED;
}

// The order matters here: several steps read the shuttle's old state, so it is set to DESTROYED at
// the very end.
void papi_shuttle_destroyed(int sc)
{
    PlayerAssets* p = papi;
    if (!p || sc < 0 || sc >= PAPI_SHUTTLES) return;
    ShuttleRecord& s = p->shuttles[sc];
    kill_everybody_in(p, CREW_AT_SHUTTLE_1 + sc);
    // A ground unit on board is lost with the shuttle, and the reference is cleared so that no
    // later call uses it.
    if (s.unit < CRAFT_RECORDS) {
        p->units[s.unit].state = CRAFT_DESTROYED;
        s.unit = CRAFT_CARRIES_NONE;
    }
    if (s.state == CRAFT_READY) {
        systems_out_of(p, s.systems, LOC_CRAFT_BAY);
        if (s.other_craft < CRAFT_RECORDS) systems_out_of(p, p->other_craft[s.other_craft].systems, LOC_CRAFT_BAY);
        unlink_both(p, LOC_CRAFT_BAY, CREW_AT_SHUTTLE_1 + sc);
    }
    // Takes the carried craft and its crew down too. That function still needs the shuttle's old
    // state to decide about the bay link.
    if (s.other_craft < CRAFT_RECORDS) papi_other_craft_destroyed(s.other_craft);
    if (s.state != CRAFT_STOLEN) officer_posts(p, PAPI_TACTICAL_OFFICER, 214);
    s.state = CRAFT_DESTROYED;
}

// Also clears the craft from the shuttle that carries it, so that the shuttle can take another.
void papi_other_craft_destroyed(int oc)
{
    PlayerAssets* p = papi;
    if (!p || oc < 0 || oc >= CRAFT_RECORDS) return;
    kill_everybody_in(p, CREW_AT_OTHER_CRAFT_1 + oc);
    p->other_craft[oc].state = CRAFT_DESTROYED;
    for (ShuttleRecord& s : class_shuttles(p)) {
        if (s.other_craft != oc) continue;
        s.other_craft = CRAFT_CARRIES_NONE;
        // A deployed shuttle removed the craft's bay link when it launched, so there is none left
        // to undo.
        if (s.state != CRAFT_DEPLOYED) unlink_both(p, LOC_CRAFT_BAY, CREW_AT_OTHER_CRAFT_1 + oc);
    }
}

// --- craft damage and ground units -------------------------------------------------------

namespace {

constexpr int PAPI_CHIEF_ENGINEER = 1;

// Keeps damage within 0-100, so a negative amount cannot repair anything.
int damage_percent(int n) { return std::clamp(n, 0, 100); }

// A share of g to 2g percent, drawn once.
int hit_share(int g) { return static_cast<int>(static_cast<float>(g) + rand_float(static_cast<float>(g))); }

// Every item kind held loses its drawn share of the count (n / 3 to 2n / 3
// percent).
void hold_hit(int16_t (&cargo)[CRAFT_CARGO_KINDS], int n)
{
    // For n = 50, g is 16 and the share lies between 16 and 32 percent; a share of 20 takes 8 from
    // a count of 40. The division rounds down, so small counts may lose nothing.
    const int g = n / 3;
    for (int16_t& c : cargo)
        if (c > 0) c = int16_t(c - hit_share(g) * c / 100);
}

void hurt_occupants(PlayerAssets* p, int location_id, int n)
{
    if (ShipLocation* at = papi_ship_location(p, location_id)) at->DamageOccupants(n);
}

}  // namespace

// A hull hit also reaches the people inside with the same amount; hits on other systems stay with
// the system.
void papi_damage_fighter_system(int fc, int j, int n)
{
    PlayerAssets* p = papi;
    if (!p || fc < 0 || fc >= PAPI_FIGHTERS || j < 0 || j >= FIGHTER_SYSTEMS) return;
    n = damage_percent(n);
    p->fighters[fc].systems[j].Damage(n);
    if (j == FIGHTER_HULL) hurt_occupants(p, CREW_AT_FIGHTER_1 + fc, n);
}

// Only the hull passes damage on: to the occupants, the cargo, a carried craft and a carried unit.
void papi_damage_shuttle_system(int sc, int j, int n)
{
    PlayerAssets* p = papi;
    if (!p || sc < 0 || sc >= PAPI_SHUTTLES || j < 0 || j >= SHUTTLE_SYSTEMS) return;
    n = damage_percent(n);
    ShuttleRecord& s = p->shuttles[sc];
    s.systems[j].Damage(n);
    if (j != SHUTTLE_HULL) return;
    hurt_occupants(p, CREW_AT_SHUTTLE_1 + sc, n);
    hold_hit(s.cargo, n);
    // A random system of the carried craft takes a smaller hit: for n = 30 a draw of 12.4 gives
    // 13. If it happens to be that craft's hull, its own crew and cargo suffer as well.
    if (s.other_craft < CRAFT_RECORDS)
        papi_damage_other_craft_system(s.other_craft, rand_index(OTHER_CRAFT_SYSTEMS),
                                       static_cast<int>(rand_float(static_cast<float>(n)) + 1.0f));
    if (s.unit < CRAFT_RECORDS && p->units[s.unit].state != CRAFT_DESTROYED) {
        UnitRecord& u = p->units[s.unit];
        const int g = n / 3;
        for (int i = 0; i < UNIT_HOLDS; ++i) {
            const int share = hit_share(g);
            // The share is 0 when n is below 3, and the hold is then left as it is.
            if (share <= 0) continue;
            u.count[i] = int16_t(u.count[i] - share * u.count[i] / 100);
            // An empty hold also loses its item kind, so that no kind is left standing with a
            // count of 0.
            if (u.count[i] <= 0) {
                u.count[i] = 0;
                u.kind[i] = CRAFT_ITEM_EMPTY;
            }
        }
    }
}

void papi_damage_other_craft_system(int oc, int j, int n)
{
    PlayerAssets* p = papi;
    if (!p || oc < 0 || oc >= CRAFT_RECORDS || j < 0 || j >= OTHER_CRAFT_SYSTEMS) return;
    n = damage_percent(n);
    OtherCraftRecord& r = p->other_craft[oc];
    r.systems[j].Damage(n);
    if (j != OTHER_CRAFT_HULL) return;
    hurt_occupants(p, CREW_AT_OTHER_CRAFT_1 + oc, n);
    hold_hit(r.cargo, n);
}

// An index into the craft's own systems; for fighters it is the reactor entry that the tick tests
// as well. An unknown group gives 0.
int papi_second_vital_system(int group)
{
    switch (group) {
    case PAPI_GROUP_FIGHTER: return 6;
    case PAPI_GROUP_SHUTTLE: return 3;
    case PAPI_GROUP_OTHER_CRAFT: return 5;
    default: return 0;
    }
}

// Points into the live record, so changes through it take effect at once. Each group is checked
// against its own number of systems, and a mismatch gives null.
CompartmentRecord* papi_craft_system(int group, int index, int system)
{
    PlayerAssets* p = papi;
    if (!p || index < 0 || index >= CRAFT_RECORDS || system < 0) return nullptr;
    if (group == PAPI_GROUP_FIGHTER) return system < FIGHTER_SYSTEMS ? &p->fighters[index].systems[system] : nullptr;
    if (group == PAPI_GROUP_SHUTTLE) return system < SHUTTLE_SYSTEMS ? &p->shuttles[index].systems[system] : nullptr;
    if (group == PAPI_GROUP_OTHER_CRAFT)
        return system < OTHER_CRAFT_SYSTEMS ? &p->other_craft[index].systems[system] : nullptr;
    return nullptr;
}

namespace {

// A null papi also gives null here, so callers that test the result may use papi afterwards.
UnitRecord* unit_record(int u) { return papi && u >= 0 && u < CRAFT_RECORDS ? &papi->units[u] : nullptr; }

}  // namespace

void papi_damage_unit(int u, int n)
{
    PlayerAssets* p = papi;
    UnitRecord* r = unit_record(u);
    if (!r || r->state == CRAFT_DESTROYED) return;
    // A unit needs more than 14 to survive: from 40, damage of 25 leaves 15, while 26 would leave
    // 14 and destroys it. The stored condition is not lowered in that case.
    if (r->condition - n > 14) {
        r->condition = uint8_t(std::clamp(r->condition - n, 0, 255));
        return;
    }
    r->state = CRAFT_DESTROYED;
    officer_posts_once(p, PAPI_CHIEF_ENGINEER, 447);
    // The wreck must not go on filling a shuttle's hold or be set down later.
    for (ShuttleRecord& s : class_shuttles(p))
        if (s.unit == u) s.unit = CRAFT_CARRIES_NONE;
}

// A bad unit number or a null papi reads as lost, so callers need no check of their own.
int papi_unit_state(int u)
{
    const UnitRecord* r = unit_record(u);
    return r ? r->state : PAPI_UNIT_LOST;
}

int papi_unit_condition(int u)
{
    const UnitRecord* r = unit_record(u);
    return r ? r->condition : 0;
}

// Changes the state and nothing else: no message, and a shuttle that carries the unit keeps its
// reference, unlike in papi_damage_unit.
void papi_unit_lost(int u)
{
    if (UnitRecord* r = unit_record(u)) r->state = CRAFT_DESTROYED;
}

void papi_unit_set_ready(int u)
{
    if (UnitRecord* r = unit_record(u)) r->state = CRAFT_READY;
}

// Place 0 stands for no place; the status text then leaves out the place name.
void papi_unit_clear_place(int u)
{
    if (UnitRecord* r = unit_record(u)) r->place_id = 0;
}

void papi_unit_set_place(int u, int place)
{
    if (UnitRecord* r = unit_record(u)) r->place_id = int16_t(place);
}

// --- carrying units and other craft, crew moves ------------------------------------------

namespace {

// Item kinds whose unit size tells how much of a shuttle's hold a carried craft or ground unit
// fills.
constexpr int ITEM_CARRIED_CRAFT = 98, ITEM_CARRIED_UNIT = 188;
constexpr int CREW_AWAY_AT_PLACE = 859;

// With a capacity of 500, 20 items of size 5 and an extra load of 100, 300 is left. An overloaded
// craft gives a negative number, which then fails the size tests for picking things up.
int16_t free_space(const AssetClass* cls, const int16_t (&cargo)[CRAFT_CARGO_KINDS], int extra)
{
    int used = extra;
    for (int k = 0; k < CRAFT_CARGO_KINDS; ++k)
        if (cargo[k] != 0) used += cargo[k] * item_kind_unit_size(k);
    const int free = asset_class_cargo_capacity(cls) - used;
    return int16_t(std::clamp(free, -32768, 32767));
}

// The class of the craft: its kind's n-th class aboard a command ship, else
// the player's own class.
const AssetClass* craft_class(PlayerAssets* p, bool shuttle, int n)
{
    const AssetClass* own = papi_asset_class(p);
    if (p->command_ship != 1) return own;
    return shuttle ? asset_class_shuttle_class(own, n) : asset_class_other_craft_class(own, n);
}

ShuttleRecord* shuttle_record(int sc) { return papi && sc >= 0 && sc < PAPI_SHUTTLES ? &papi->shuttles[sc] : nullptr; }

// Moves every member matching, in slot order, to the location.
template <class Match>
void move_matching(PlayerAssets* p, int location_id, Match match)
{
    // Changes locations and leaves assignments alone, so crew taken aboard keep the post they were
    // matched by.
    for (int slot = 0; slot < PAPI_CREW_SLOTS; ++slot)
        if (CrewMember* m = papi_crew_slot(p, slot); m && match(m)) move_member(p, m, location_id);
}

// The region remembers where the person was left, and the low eight bits of the mission are kept
// as the zone.
void set_down(CrewMember* m, int place, int mission)
{
    m->Assign(CREW_AWAY_AT_PLACE);
    m->SetRegion(place);
    m->SetZone(mission & 0xFF);
}

}  // namespace

// A carried craft and a carried unit count against the same hold as the cargo.
int papi_shuttle_cargo_free(int sc)
{
    PlayerAssets* p = papi;
    if (!p || sc < 0 || sc >= PAPI_SHUTTLES) return 0;
    const ShuttleRecord& s = p->shuttles[sc];
    const int extra = (s.other_craft < CRAFT_RECORDS ? item_kind_unit_size(ITEM_CARRIED_CRAFT) : 0) +
                      (s.unit < CRAFT_RECORDS ? item_kind_unit_size(ITEM_CARRIED_UNIT) : 0);
    return free_space(craft_class(p, true, sc), s.cargo, extra);
}

int papi_other_craft_cargo_free(int oc)
{
    PlayerAssets* p = papi;
    if (!p || oc < 0 || oc >= CRAFT_RECORDS) return 0;
    return free_space(craft_class(p, false, oc), p->other_craft[oc].cargo, 0);
}

// Gives the first shuttle in number order that carries the craft, or -1.
int papi_other_craft_carrier(int oc)
{
    if (!papi || oc < 0 || oc >= CRAFT_RECORDS) return -1;
    for (int sc = 0; sc < std::min(papi_shuttle_count(papi), PAPI_SHUTTLES); ++sc)
        if (papi->shuttles[sc].other_craft == oc) return sc;
    return -1;
}

// Turns the stored marker for none into -1, which the crew moves below test for.
int papi_shuttle_carried_craft(int sc)
{
    const ShuttleRecord* s = shuttle_record(sc);
    return s && s->other_craft < CRAFT_RECORDS ? s->other_craft : -1;
}

// Returns 0 on success and 1 when refused, the reverse of the crew moves further down. The unit
// has to be deployed, and the shuttle must carry no unit and have the room.
int papi_shuttle_pick_up_unit(int u, int sc)
{
    PlayerAssets* p = papi;
    ShuttleRecord* s = shuttle_record(sc);
    UnitRecord* r = unit_record(u);
    if (!s || !r || r->state != CRAFT_DEPLOYED || s->unit != CRAFT_CARRIES_NONE ||
        papi_shuttle_cargo_free(sc) < item_kind_unit_size(ITEM_CARRIED_UNIT))
        return 1;
    r->place_id = 0;
    s->unit = uint8_t(u);
    // READY together with the shuttle's reference means aboard; papi_unit_status_text reads the
    // two in this way.
    r->state = CRAFT_READY;
    officer_posts_once(p, PAPI_CHIEF_ENGINEER, 446);
    return 0;
}

// The unit's record is fetched before the shuttle's reference is cleared, since that reference is
// its number.
void papi_shuttle_deploy_unit(int sc, int place)
{
    ShuttleRecord* s = shuttle_record(sc);
    if (!s || s->unit >= CRAFT_RECORDS) return;
    officer_posts_once(papi, PAPI_CHIEF_ENGINEER, 445);
    UnitRecord& r = papi->units[s->unit];
    r.state = CRAFT_DEPLOYED;
    r.place_id = int16_t(place);
    s->unit = CRAFT_CARRIES_NONE;
}

int papi_shuttle_pick_up_other_craft(int oc, int sc)
{
    PlayerAssets* p = papi;
    ShuttleRecord* s = shuttle_record(sc);
    // A null papi already makes s null, and the test of s comes first, so p can be used in the
    // rest of the condition.
    if (!s || oc < 0 || oc >= CRAFT_RECORDS || p->other_craft[oc].state != CRAFT_DEPLOYED ||
        s->other_craft != CRAFT_CARRIES_NONE || papi_shuttle_cargo_free(sc) < item_kind_unit_size(ITEM_CARRIED_CRAFT))
        return 1;
    s->other_craft = uint8_t(oc);
    officer_posts_once(p, PAPI_COMBAT_OFFICER, 294);
    p->other_craft[oc].state = CRAFT_READY;
    return 0;
}

// Moves the craft alone. Its crew are set down by papi_other_craft_unload_crew, which reads the
// place stored here and so has to run afterwards.
void papi_shuttle_deploy_other_craft(int sc, int place)
{
    ShuttleRecord* s = shuttle_record(sc);
    if (!s || s->other_craft >= CRAFT_RECORDS) return;
    OtherCraftRecord& r = papi->other_craft[s->other_craft];
    r.state = CRAFT_DEPLOYED;
    r.place_id = int16_t(place);
    s->other_craft = CRAFT_CARRIES_NONE;
}

// Sets down everybody inside, whatever their assignment. They lose the shuttle post by it, so
// papi_shuttle_load_crew takes them up again only once they hold that post anew.
void papi_shuttle_unload_crew(int sc, int place)
{
    PlayerAssets* p = papi;
    ShuttleRecord* s = shuttle_record(sc);
    if (!s) return;
    for (int slot = 0; slot < PAPI_CREW_SLOTS; ++slot) {
        CrewMember* m = papi_crew_slot(p, slot);
        if (!m || m->GetLocationId() != CREW_AT_SHUTTLE_1 + sc) continue;
        move_member(p, m, PAPI_LOC_PLANET);
        set_down(m, place, s->mission);
    }
}

// Takes aboard those who hold the post now, are on the planet and are at this very place; a
// remembered post is not enough.
void papi_shuttle_load_crew(int sc, int place)
{
    if (!shuttle_record(sc)) return;
    move_matching(papi, CREW_AT_SHUTTLE_1 + sc, [sc, place](const CrewMember* m) {
        return m->GetAssignment() == CREW_SHUTTLE_POST_1 + sc && m->GetLocationId() == PAPI_LOC_PLANET &&
               m->GetRegion() == place;
    });
}

// Goes by post, not by presence: posted members aboard are set down at the craft's stored place,
// and posted ones who are elsewhere lose the post. Others inside stay.
void papi_other_craft_unload_crew(int oc)
{
    PlayerAssets* p = papi;
    if (!p || oc < 0 || oc >= CRAFT_RECORDS) return;
    const OtherCraftRecord& r = p->other_craft[oc];
    for (int slot = 0; slot < PAPI_CREW_SLOTS; ++slot) {
        CrewMember* m = papi_crew_slot(p, slot);
        if (!m || m->GetAssignment() != CREW_OTHER_CRAFT_POST_1 + oc) continue;
        if (m->GetLocationId() == CREW_AT_OTHER_CRAFT_1 + oc) {
            move_member(p, m, PAPI_LOC_PLANET);
            set_down(m, r.place_id, r.mission);
        } else {
            m->DropAssignment(CREW_OTHER_CRAFT_POST_1 + oc);
        }
    }
}

void papi_other_craft_load_crew(int oc, int place)
{
    if (!papi || oc < 0 || oc >= CRAFT_RECORDS) return;
    move_matching(papi, CREW_AT_OTHER_CRAFT_1 + oc, [oc, place](const CrewMember* m) {
        return m->GetAssignment() == CREW_OTHER_CRAFT_POST_1 + oc && m->GetLocationId() == PAPI_LOC_PLANET &&
               m->GetRegion() == place;
    });
}

// Returns 1 when the member has moved, else 0. Finding a member at index 3 means four are already
// tied to the craft, so it is full.
int papi_crew_shuttle_to_other_craft(int slot, int sc)
{
    PlayerAssets* p = papi;
    const int oc = papi_shuttle_carried_craft(sc);
    CrewMember* m = papi_crew_slot(p, slot);
    if (oc < 0 || !m || m->GetLocationId() != CREW_AT_SHUTTLE_1 + sc ||
        papi_find_crew_on_other_craft(oc, 3) != PAPI_CREW_NONE)
        return 0;
    move_member(p, m, CREW_AT_OTHER_CRAFT_1 + oc);
    // The post moves along with the person, but someone aboard without a shuttle post gets none.
    if (m->GetAssignment() == CREW_SHUTTLE_POST_1 + sc) m->Assign(CREW_OTHER_CRAFT_POST_1 + oc);
    return 1;
}

// The way back, refused once a twentieth member (index 19) is tied to the shuttle. Remembered
// posts take up seats in this count too.
int papi_crew_other_craft_to_shuttle(int slot, int sc)
{
    PlayerAssets* p = papi;
    const int oc = papi_shuttle_carried_craft(sc);
    CrewMember* m = papi_crew_slot(p, slot);
    if (oc < 0 || !m || m->GetLocationId() != CREW_AT_OTHER_CRAFT_1 + oc ||
        papi_find_crew_on_shuttle(sc, SHUTTLE_SEATS - 1) != PAPI_CREW_NONE)
        return 0;
    move_member(p, m, CREW_AT_SHUTTLE_1 + sc);
    if (m->GetAssignment() == CREW_OTHER_CRAFT_POST_1 + oc) m->Assign(CREW_SHUTTLE_POST_1 + sc);
    return 1;
}

int papi_other_craft_place_id(int oc)
{
    return papi && oc >= 0 && oc < CRAFT_RECORDS ? papi->other_craft[oc].place_id : 0;
}

// --- status texts -----------------------------------------------------------------------

namespace {

// The texts a READY or DESTROYED unit or craft shares; null for others.
const char* aboard_status(char (&buffer)[128], int state, int carrier)
{
    // Null tells the caller to work out the text itself, as for DEPLOYED. The buffer belongs to
    // the caller, and the shuttle is numbered from 1.
    if (state == CRAFT_DESTROYED) return msg_lookup("PAPI_UNITDESTROYED");
    if (state != CRAFT_READY) return nullptr;
    if (carrier < 0) return msg_lookup("PAPI_STATUSAVAILABLE");
    std::snprintf(buffer, sizeof buffer, "%s %d", msg_lookup("PAPI_UNITLOADEDON"), carrier + 1);
    return buffer;
}

}  // namespace

// The text may lie in a static buffer that the next call overwrites, so it should be used or
// copied before then.
const char* papi_other_craft_status_text(int oc)
{
    static char text[128];
    PlayerAssets* p = papi;
    if (!p || oc < 0 || oc >= CRAFT_RECORDS) return "UNKNOWN";
    const OtherCraftRecord& r = p->other_craft[oc];
    if (const char* t = aboard_status(text, r.state, papi_other_craft_carrier(oc))) return t;
    if (r.state != CRAFT_DEPLOYED) return "UNKNOWN";
    std::snprintf(text, sizeof text, "%s %s", msg_lookup("PAPI_UNITDEPLOYED"), place_name_by_id(r.place_id));
    return text;
}

const char* papi_unit_status_text(int u)
{
    static char text[128];
    PlayerAssets* p = papi;
    const UnitRecord* r = unit_record(u);
    if (!r) return "UNKNOWN";
    int carrier = -1;
    // Ends at the first shuttle found carrying the unit; the carrier stays -1 when there is none.
    for (int sc = 0; sc < std::min(papi_shuttle_count(p), PAPI_SHUTTLES) && carrier < 0; ++sc)
        if (p->shuttles[sc].unit == u) carrier = sc;
    if (const char* t = aboard_status(text, r->state, carrier)) return t;
    if (r->state != CRAFT_DEPLOYED) return "UNKNOWN";
    // Kept in a local variable so that the characters c_str points to still exist while the text
    // is put together.
    const std::string fill = r->FillText();
    if (r->place_id == 0) std::snprintf(text, sizeof text, "%s", fill.c_str());
    else std::snprintf(text, sizeof text, "%s - %s", place_name_by_id(r->place_id), fill.c_str());
    return text;
}

// --- transporter store and power consumers ----------------------------------------------

void papi_transfer_transporter_store(PlayerAssets* other)
{
    PlayerAssets* p = papi;
    // The test for the same record is essential: copying onto itself and then clearing would wipe
    // the store.
    if (!p || !other || other == p) return;
    // Replaces what the other store held instead of adding to it, so the free space is taken over
    // along with the contents.
    std::copy(std::begin(p->transporter_store), std::end(p->transporter_store), other->transporter_store);
    other->transporter_free = p->transporter_free;
    std::fill(std::begin(p->transporter_store), std::end(p->transporter_store), int16_t(0));
    p->transporter_free = PAPI_TRANSPORTER_SPACE;
}

const PowerConsumer* papi_power_consumer(int i)
{
    return papi ? asset_class_power_consumer(papi_asset_class(papi), i) : nullptr;
}

// Does not return null: without assets or a class the caller gets the default consumer, whereas
// papi_power_consumer gives null without assets.
const PowerConsumer* papi_system_power_consumer(int k)
{
    const AssetClass* c = papi ? papi_asset_class(papi) : nullptr;
    return c ? &c->SystemEntry(k) : &PowerConsumer::Default();
}
