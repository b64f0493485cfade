// The crew member's own life: activation, assignments and their places,
// the game-minute tick of life, needs and decisions, walking, damage and
// death, the saved record, and the screens' texts and colours. The classes
// of each kind add their stations, quarters and work.

#include "player_assets/crewmember.h"

#include "engine/math/bytes.h"
#include "host/win/crand.h"
#include "player_assets/messages.h"
#include "player_assets/papi.h"
#include "player_assets/papi_damage.h"
#include "player_assets/papi_util.h"
#include "vxflight/view/drawsource.h"

namespace {

// Search kinds by property; the rest place and food searches go by id.
constexpr int SEARCH_INTACT = 4, SEARCH_REST = 8, SEARCH_MEDIBAY = 16, SEARCH_FOOD = 32, SEARCH_HOSTILE = 256;
// Officers whose arrival on station stands as a report: communications
// (report 200) and navigation (183).
constexpr int COMMS_OFFICER = 3, NAVIGATION_OFFICER = 4, MEDICAL_OFFICER = 6;
constexpr int REPORT_COMMS_ON_STATION = 200, REPORT_NAVIGATION_ON_STATION = 183,
              REPORT_TRANSPORTER_DAMAGED = 352;
constexpr int TRANSPORTER_SYSTEM = 6;
constexpr int16_t MEDIKIT = 25, NUTRIPAK = 26;
// A rest list longer than this is not ended by -1: the search stops.
constexpr int REST_LIST_LIMIT = 64;

int draw(int n)
{
    return crew_draw(n);
}

// True when the draw truncates to 0, so one_in(5) holds about once in five calls.
bool one_in(int n)
{
    return draw(n) == 0;
}

// A counter plus a real draw, truncated and held to the counter's width.
uint8_t add_draw(uint8_t counter, int n)
{
    // The cap keeps a full counter from wrapping: 254 with a draw of 2.7 truncates to 256 and is
    // held at 255, where the bare cast would give 0.
    const int v = static_cast<int>(static_cast<float>(counter) + rand_float(static_cast<float>(n)));
    return uint8_t(v > 0xFF ? 0xFF : v);
}

// The counter's type picks the overload: hunger is 16 bits wide, recovery and rest_counter are 8.
uint16_t add_draw(uint16_t counter, int n)
{
    const int v = static_cast<int>(static_cast<float>(counter) + rand_float(static_cast<float>(n)));
    return uint16_t(v > 0xFFFF ? 0xFFFF : v);
}


// A null location answers false, so callers can ask about a destination that may not be set.
bool has(const ShipLocation* where, bool (ShipLocation::*test)() const)
{
    return where && (where->*test)();
}

}  // namespace

int crew_draw(int n)
{
    // Truncation makes the draw whole: 7.9 out of 10 counts as 7.
    return static_cast<int>(rand_float(static_cast<float>(n)));
}

void crew_report_once(int speaker, int n)
{
    // The event added below is the mark that the report was made. Without it, callers that ask
    // every minute would repeat the message.
    if (!papi || papi_find_event(papi, n, 0, 0)) return;
    papi_add_message(papi, speaker, n);
    papi_add_event(papi, n, 0, 0);
}

// Counts the occupants that pass, draws an index among them, then walks the list again to that
// one. With the second, fourth and fifth occupants passing, an index of 1 picks the fourth. The
// test must give the same answers in both passes.
CrewMember* crew_pick_occupant(const ShipLocation* at, bool (*take)(const CrewMember*))
{
    if (!at) return nullptr;
    int count = 0;
    for (const CrewMember* m : at->Occupants())
        if (take(m)) ++count;
    // Leaves before the draw, so there is no draw from an empty range.
    if (count == 0) return nullptr;
    int i = rand_index(count);
    for (CrewMember* m : at->Occupants())
        if (take(m) && i-- == 0) return m;
    return nullptr;
}

bool crew_off_ship(const ShipLocation* at)
{
    return at && (at->GetId() == LOC_PLANET || at->GetId() == LOC_SPACE);
}

bool crew_slot_on_station(int slot)
{
    const CrewMember* m = papi_crew_slot(papi, slot);
    // Stricter than CrewMember::IsOnStation, which also accepts a member off duty.
    return m && m->IsActive() && m->GetAssignment() == CREW_ON_STATION;
}

// --- activation and assignments ------------------------------------------------------------

void CrewMember::Init(int crew_slot, bool keep_inventory)
{
    // Must come before the location pointer is cleared below, or the old place would keep listing
    // this member.
    if (location) location->RemoveOccupant(this);
    health = 100;
    fatigue = 0;
    // Between 5 and 19 for a new member.
    skill_rating = uint8_t(5 + draw(15));
    flags = CREW_ACTIVE;
    recovery = rest_counter = 0;
    hunger = 0;
    experience = 0;
    healing = 0;
    gag = 0;
    dim = 0;
    zone = region = 0;
    location = destination = nullptr;
    location_id = destination_id = -1;
    older_assignment = previous_assignment = assignment = CREW_UNSET;
    slot = int16_t(crew_slot);
    condition_a = condition_b = 100;
    // WalkStep raises the count before testing it, so -1 makes the first refused step count as 0.
    wait = -1;
    if (!keep_inventory)
        for (int16_t& count : inventory) count = 0;
    // These two counts are set, not added, even when the inventory is kept. A starting kit given
    // afterwards can overwrite them: the medic's raises both to 10.
    inventory[MEDIKIT] = 1;
    inventory[NUTRIPAK] = 2;
}

void CrewMember::TakeCode(int code)
{
    assignment = int16_t(code);
    // A direct order replaces the whole chain, so nothing is left to return to.
    previous_assignment = older_assignment = CREW_UNSET;
}

// The list's length is not known here, so the entries before i are checked for the end mark first.
// For a list of three places, i = 3 returns the -1 itself and i = 4 stops on meeting it.
int CrewMember::FromList(const int16_t* list, int i)
{
    if (!list || i < 0) return -1;
    for (int k = 0; k < i; ++k)
        if (list[k] == -1) return -1;
    return list[i];
}

void CrewMember::Assign(int code)
{
    // The code is taken even when no branch below knows it; the member then keeps its present
    // destination.
    TakeCode(code);
    if (code >= CREW_PILOT_FC1 && code < CREW_PILOT_FC1 + 16) {
        // Posts and locations run in parallel blocks of sixteen: CREW_PILOT_FC1 + 5 leads to
        // CREW_AT_FIGHTER_1 + 5.
        GoTo(CREW_AT_FIGHTER_1 + code - CREW_PILOT_FC1);
    } else if (code >= CREW_SHUTTLE_POST_1 && code < CREW_SHUTTLE_POST_1 + 16) {
        GoTo(CREW_AT_SHUTTLE_1 + code - CREW_SHUTTLE_POST_1);
    } else if (code >= CREW_OTHER_CRAFT_POST_1 && code < CREW_OTHER_CRAFT_POST_1 + 16) {
        GoTo(CREW_AT_OTHER_CRAFT_1 + code - CREW_OTHER_CRAFT_POST_1);
    } else if (code == CREW_MEDIBAY) {
        GoTo(CREW_AT_MEDIBAY);
    } else if (code == CREW_DETAINED) {
        GoTo(CREW_AT_DETENTION_HOLD);
    } else if (code == CREW_TRANSPORTER) {
        GoTo(CREW_AT_TRANSPORTER_ROOM);
        if (papi_system_integrity(PAPI_GROUP_SHIP, 0, TRANSPORTER_SYSTEM) < 100 &&
            crew_slot_on_station(MEDICAL_OFFICER))
            crew_report_once(MEDICAL_OFFICER, REPORT_TRANSPORTER_DAMAGED);
    }
}

// Remembers two codes at most. From duty A, pushing B and then C leaves C with B and A behind it;
// a further push loses A. The kind's own Assign is not run, so the caller must name the place.
void CrewMember::PushAssignment(int code, int location_id_to)
{
    older_assignment = previous_assignment;
    previous_assignment = assignment;
    assignment = int16_t(code);
    GoTo(location_id_to);
}

void CrewMember::PopAssignment()
{
    // Goes through the virtual Assign, so the member also walks to the place of the code it
    // returns to. Where that Assign uses TakeCode the older code is forgotten too, and a second
    // pop ends off duty.
    Assign(previous_assignment == CREW_UNSET ? CREW_NO_ASSIGNMENT : previous_assignment);
}

// Works from the oldest code to the current one, so the pop at the end cannot bring the dropped
// code back. With A older and X both previous and current, dropping X moves A up to previous, and
// the pop then assigns A.
void CrewMember::DropAssignment(int code)
{
    if (older_assignment == code) older_assignment = CREW_UNSET;
    if (previous_assignment == code) {
        previous_assignment = older_assignment;
        older_assignment = CREW_UNSET;
    }
    if (assignment == code) PopAssignment();
}

// --- life, death and place ------------------------------------------------------------------

void CrewMember::Kill()
{
    // An empty post has nobody to die; turning it DEAD would lose its VACANT mark.
    if (flags & CREW_VACANT) return;
    health = 0;
    fatigue = 100;
    // Replaces the whole set, so READY, sickness and temporary duty end with the member's life.
    flags = CREW_DEAD;
    previous_assignment = older_assignment = CREW_UNSET;
    assignment = CREW_NO_ASSIGNMENT;
    if (location) location->RemoveOccupant(this);
}

void CrewMember::Vacate()
{
    health = fatigue = 0;
    skill_rating = 0;
    flags = CREW_VACANT;
    previous_assignment = older_assignment = CREW_UNSET;
    assignment = CREW_NO_ASSIGNMENT;
    if (location) location->RemoveOccupant(this);
    // Comes after RemoveOccupant, which is reached through the pointer cleared here.
    LeaveLocation();
    destination = nullptr;
    destination_id = -1;
}

void CrewMember::Restore()
{
    health = 100;
    fatigue = 0;
    skill_rating = 100;
    // A dead member comes back off duty. It is not put into a location here; that is left to the
    // caller.
    if (flags & CREW_DEAD) {
        flags = uint16_t((flags & ~CREW_DEAD) | CREW_ACTIVE);
        assignment = CREW_NO_ASSIGNMENT;
    }
    ClearFlags(CREW_INFECTED | CREW_CLONING | CREW_SUSPENDED);
}

void CrewMember::PlaceAt(ShipLocation* where)
{
    // A member stands in one occupant list only.
    if (location) location->RemoveOccupant(this);
    if (where) where->AddOccupant(this);
    // The destination is set to the same place, so the member does not walk off towards an earlier
    // one.
    destination = where;
    destination_id = where ? where->GetId() : int16_t(-1);
}

bool CrewMember::IsOnStation() const
{
    // Being off duty counts as on station here, unlike in crew_slot_on_station.
    return IsActive() && (assignment == CREW_NO_ASSIGNMENT || assignment == CREW_ON_STATION);
}

void CrewMember::EnterLocation(ShipLocation* where)
{
    location = where;
    // The pointer and the id change together: the id is what the record saves, the pointer is what
    // the tick uses.
    location_id = where ? where->GetId() : int16_t(-1);
}

void CrewMember::LeaveLocation()
{
    location = nullptr;
    location_id = -1;
}

void CrewMember::Damage(int n)
{
    const int points = uint8_t(n);
    // A hit equal to the remaining life kills, so a survivor has at least 1.
    if (points >= health) {
        Kill();
        return;
    }
    health = int8_t(health - points);
    // Tested after the loss: 60 less 15 leaves 45, so fatigue rises by 15 too, while 90 less 15
    // leaves 75 and fatigue is unchanged. The sum is held at 100.
    if (health <= 50) fatigue = int8_t(fatigue + points > 100 ? 100 : fatigue + points);
}

bool CrewMember::CanWorkAt(const ShipLocation* where) const
{
    if (!where) return false;
    const int condition = where->Condition();
    // Off duty a member is more particular: a place in condition 20 refuses it but still accepts
    // one with a duty.
    if (assignment == CREW_NO_ASSIGNMENT && condition < 25) return false;
    if (condition < 10) return false;
    return where->HasRoom();
}

int CrewMember::Relocate(int event)
{
    // A member with no location also fails the test, but MoveToBestNeighbour then does nothing.
    if (event == 6 && !CanWorkAt(location)) MoveToBestNeighbour();
    return 0;
}

ShipLocation* CrewMember::Search(int kind)
{
    if (!location) return nullptr;
    switch (kind) {
    case SEARCH_INTACT:
    case SEARCH_MEDIBAY:
    case SEARCH_HOSTILE:
        // These three kinds are property bits themselves and are passed on as they are.
        return location->FindByProperty(kind, location->GetId());
    case SEARCH_REST:
        for (int i = 0; i < REST_LIST_LIMIT; ++i) {
            // RestLocation is virtual, so each kind brings its own list, and the first place that
            // can be found wins.
            const int id = RestLocation(i);
            if (id == -1) break;
            if (ShipLocation* found = location->FindId(id)) return found;
        }
        return nullptr;
    case SEARCH_FOOD:
        // The order is a preference: the medibay is tried only when the galley cannot be found.
        for (int id : {CREW_AT_GALLEY, CREW_AT_MEDIBAY})
            if (ShipLocation* found = location->FindId(id)) return found;
        return nullptr;
    default:
        return nullptr;
    }
}

// --- the tick ------------------------------------------------------------------------------

void CrewMember::Tick()
{
    // Empty posts and the dead do not age, tire or decide anything.
    if (flags & (CREW_VACANT | CREW_DEAD)) return;
    // 1. Treatment.
    if (healing > 0) {
        // At most 5 points a minute: a healing of 12 gives 5, 5 and 2 life over three minutes. The
        // last subtraction goes below 0 and is put back to 0 further down.
        const int gain = healing <= 5 ? healing : 5;
        healing = int16_t(healing - 5);
        health = int8_t(health + gain);
        if (health > 100) {
            health = 100;
            healing = 0;
        }
        if (healing < 0) healing = 0;
    }
    TickNeeds();
    if (location) {
        TickAtLocation();
    } else {
        // The threshold falls as fatigue rises, so the tired tire faster: 20 to 29 at fatigue 0,
        // but 10 to 19 at fatigue 40.
        const int g = static_cast<int>(rand_float(10.0f) + 20.0f - float(fatigue / 4));
        if (rest_counter >= g) {
            ++fatigue;
            rest_counter = uint8_t(rest_counter - g);
        }
    }
    // 9. Exhaustion costs life while there is recovery to pay it.
    if (fatigue >= 100) {
        fatigue = 100;
        // Each 10 points of recovery cost one life: 25 takes 2 life and leaves 5.
        while (recovery > 9) {
            --health;
            recovery = uint8_t(recovery - 10);
        }
    }
    // 10. Recovery turns into life.
    const int g = static_cast<int>(rand_float(10.0f) + 10.0f);
    // The threshold is at least 10, and the exhausted have 9 or less left after the loop above, so
    // they gain nothing here.
    if (recovery >= g) {
        ++health;
        recovery = uint8_t(recovery - g);
    }
    if (health > 100) health = 100;
    // Death is settled once, at the end of the minute, so life gained in the later steps can still
    // make up for earlier losses.
    if (health <= 0) Kill();
}

// Steps 2-6: the planet, the counters, experience, sickness and hunger.
void CrewMember::TickNeeds()
{
    if (location_id == LOC_PLANET) {
        if (crt_rand() % 100 < 2) flags |= CREW_RADIATED;
        // Radiation is drawn first, so a member irradiated this very minute already has the
        // doubled chance of infection.
        if (crt_rand() % 100 < ((flags & CREW_RADIATED) ? 4 : 2)) flags |= CREW_INFECTED;
    }
    recovery = add_draw(recovery, 3);
    rest_counter = add_draw(rest_counter, 3);
    hunger = add_draw(hunger, 3);
    // Time off duty or in the medibay teaches nothing, and a rating of 100 stops the count.
    if (assignment != CREW_NO_ASSIGNMENT && assignment != CREW_MEDIBAY && skill_rating < 100) {
        experience = int16_t(experience + draw(3));
        if (experience >= CREW_EXPERIENCE_STEP) {
            ++skill_rating;
            // What exceeds the step is carried over to the next point of rating.
            experience = int16_t(experience - CREW_EXPERIENCE_STEP);
        }
    }
    if (flags & (CREW_INFECTED | CREW_RADIATED)) {
        if (one_in(15)) --health;
        if (one_in(15)) ++fatigue;
    }
    if (IsHungry()) {
        // One draw decides both: 0 costs life and adds fatigue, 1 and 2 add fatigue only.
        const int r = draw(30);
        if (r == 0) --health;
        if (r < 3) ++fatigue;
    }
}

// Step 7: what the location does to the member, then where it goes.
void CrewMember::TickAtLocation()
{
    // Goes through the virtual SetFlags, so a system engineer on repairs or a sweep can refuse it.
    if (location->IsContaminated() && one_in(5)) SetFlags(CREW_RADIATED);
    if ((condition_a < 75 || condition_b < 75) && location->IsReservePlace()) condition_a = condition_b = 100;

    if (location->HasProperty2()) {
        // Exercise.
        recovery = add_draw(recovery, 10);
        if (one_in(5) && fatigue > 0) --fatigue;
        // Only counted here; it turns into rating in TickNeeds, once the member is on a duty that
        // teaches.
        experience = int16_t(experience + draw(6));
    } else if (!location->IsIntact() && assignment >= CREW_LEAVES_UNINHABITABLE) {
        // One to three points of life go each minute, and as much fatigue comes from a separate
        // draw. Codes below CREW_LEAVES_UNINHABITABLE are exempt, so repairs and sweeps can go on
        // in a ruined place.
        health = int8_t(health - (draw(3) + 1));
        fatigue = int8_t(fatigue + draw(3) + 1);
        // A member on duty holds out until its life is below 25. The push remembers that duty, so
        // Decide can return it once it has recovered.
        if (assignment == CREW_NO_ASSIGNMENT || health < 25)
            if (ShipLocation* refuge = Search(SEARCH_INTACT)) PushAssignment(CREW_NO_ASSIGNMENT, refuge->GetId());
    }

    if (location->IsMedibay() && assignment == CREW_MEDIBAY) {
        // The medibay trades 5 recovery for a point of life, where the end of the tick asks for 10
        // to 19. At most one point is gained this way each minute.
        if (health < 100 && recovery > 4) {
            ++health;
            recovery = uint8_t(recovery - 5);
        }
        if (rest_counter > 4) {
            rest_counter = uint8_t(rest_counter - 5);
            if (fatigue > 0) --fatigue;
        }
    }

    if (location->IsRestPlace() && assignment == CREW_NO_ASSIGNMENT) {
        // Rest is cheaper still: 3 points buy one of fatigue and 3 one of life. Life may pass 100
        // here, and Tick cuts it back.
        if (rest_counter > 2) {
            rest_counter = uint8_t(rest_counter - 3);
            if (fatigue > 0) --fatigue;
        }
        if (recovery > 2) {
            ++health;
            recovery = uint8_t(recovery - 3);
        }
    } else {
        // The same rule as without a location, but fatigue weighs less: at fatigue 50 the
        // threshold is 10 to 19. A patient in the medibay comes through here as well.
        const int g = static_cast<int>(rand_float(10.0f) + 20.0f - float(fatigue / 5));
        if (rest_counter >= g) {
            ++fatigue;
            rest_counter = uint8_t(rest_counter - g);
        }
    }

    if (IsHungry() && (assignment == CREW_NO_ASSIGNMENT || assignment == CREW_MEDIBAY) && location->HasFood() &&
        one_in(5)) {
        // Eating needs time off duty or a stay in the medibay, which is why Decide sends the
        // hungry to food with no assignment.
        location->Consume(1);
        hunger = uint16_t(hunger - CREW_HUNGRY);
    }
    Decide();
}

// Step 7.7: the first need that applies decides where the member goes.
void CrewMember::Decide()
{
    // Sickness comes before the other needs, and the return below holds even when no medibay is
    // found, so the sick are not sent to rest or to eat.
    if (flags & (CREW_INFECTED | CREW_RADIATED)) {
        if (location->IsMedibay()) {
            if (one_in(5)) ClearFlags(CREW_INFECTED | CREW_RADIATED);
        } else if (!(has(destination, &ShipLocation::IsMedibay) && assignment == CREW_MEDIBAY)) {
            // Not pushed again while already a patient on the way; a push every minute would soon
            // drive the real duty out of the two remembered codes.
            if (ShipLocation* medibay = Search(SEARCH_MEDIBAY)) PushAssignment(CREW_MEDIBAY, medibay->GetId());
        }
        return;
    }
    // A hungry member standing at food is handled like a fed one, so it does not leave before it
    // has eaten.
    if (!IsHungry() || location->HasFood()) {
        if (health > 14 || assignment == CREW_MEDIBAY) {
            if (fatigue >= 86) {
                RestMove();
                return;
            }
            const bool arrived = location == destination;
            // Temporary duty is not ended here, and preparing is ended by the marine's own
            // readying.
            if (arrived && previous_assignment != CREW_UNSET && !(flags & CREW_TEMPORARY_DUTY) &&
                assignment != CREW_PREPARING) {
                // The limits for returning are far from those for leaving: a member sent to rest
                // at fatigue 86 stays until it is at 10 or less with life 90, instead of going
                // back and forth.
                if (health >= 90 && fatigue <= 10) PopAssignment();
                else if (assignment == CREW_NO_ASSIGNMENT && !has(destination, &ShipLocation::IsRestPlace))
                    Assign(CREW_NO_ASSIGNMENT);
            }
            return;
        }
        // When the destination is already a medibay, or none can be found, the member falls back
        // on rest.
        ShipLocation* medibay = has(destination, &ShipLocation::IsMedibay) ? nullptr : Search(SEARCH_MEDIBAY);
        if (!medibay) RestMove();
        else if (medibay->IsIntact()) PushAssignment(CREW_MEDIBAY, medibay->GetId());
        return;
    }
    // Hunger alone does not pull a member from its duty; it must also be below 50 life or above 50
    // fatigue. One already off duty and bound for food is left alone, and a patient stays.
    if ((health < 50 || fatigue > 50 || assignment == CREW_NO_ASSIGNMENT) &&
        (!has(destination, &ShipLocation::HasFood) || assignment != CREW_NO_ASSIGNMENT) &&
        assignment != CREW_MEDIBAY)
        if (ShipLocation* food = Search(SEARCH_FOOD)) PushAssignment(CREW_NO_ASSIGNMENT, food->GetId());
}

void CrewMember::RestMove()
{
    // Already resting or on the way there. Pushing again each minute would overwrite the duty to
    // return to.
    if (has(destination, &ShipLocation::IsRestPlace) && assignment == CREW_NO_ASSIGNMENT) return;
    ShipLocation* rest = Search(SEARCH_REST);
    if (rest && rest->IsIntact()) PushAssignment(CREW_NO_ASSIGNMENT, rest->GetId());
}

// --- walking --------------------------------------------------------------------------------

void CrewMember::GoTo(int location_id_to)
{
    wait = -1;
    // Passing -1 looks the present destination id up again.
    const int id = location_id_to == -1 ? destination_id : location_id_to;
    ShipLocation* found = location ? location->FindId(id) : nullptr;
    // A place that cannot be found makes the member stay where it is, while its code remains.
    // Without a location the destination becomes null and its id -1.
    destination = found ? found : location;
    destination_id = destination ? destination->GetId() : int16_t(-1);
}

void CrewMember::GoToSystem(int system)
{
    wait = -1;
    ShipLocation* found = location ? location->FindSystem(system) : nullptr;
    // As in GoTo, a system that is not found leaves the member bound for the place it stands in.
    destination = found ? found : location;
    destination_id = destination ? destination->GetId() : int16_t(-1);
}

void CrewMember::WalkStep()
{
    if (location && location != destination) {
        // One neighbouring place per call; the route is asked for anew at each step.
        ShipLocation* next = location->NextHopTo(destination_id);
        if (!next) return;
        if (CanWorkAt(next)) {
            // Out of the old list before into the new one, so the member is not listed in two
            // places.
            location->RemoveOccupant(this);
            next->AddOccupant(this);
            wait = -1;
        } else if (++wait >= CREW_GIVE_UP_WAIT) {
            // After too many refusals in a row the member settles where it stands. The count
            // starts at -1, so this comes at refusal CREW_GIVE_UP_WAIT + 1.
            GoTo(location_id);
        }
        return;
    }
    // A repair team shares a slot number with an officer but is not one.
    if ((slot != COMMS_OFFICER && slot != NAVIGATION_OFFICER) || papi_crew_slot(papi, slot) != this) return;
    // Reached when there is no step to take; an officer off duty or not active has nothing to
    // report.
    if (!crew_slot_on_station(slot)) return;
    crew_report_once(slot, slot == COMMS_OFFICER ? REPORT_COMMS_ON_STATION : REPORT_NAVIGATION_ON_STATION);
}

void CrewMember::EvacuationStep()
{
    if (IsActive() && location && location->ShipCondition() == SHIP_CONDITION_EVACUATE) WalkStep();
}

void CrewMember::MoveToBestNeighbour()
{
    if (!location) return;
    ShipLocation* best = location->BestNeighbour();
    if (!best) return;
    // Moves at once, without the test for room or condition. The destination is untouched, so
    // later walking steps lead back towards it.
    location->RemoveOccupant(this);
    best->AddOccupant(this);
}

// --- the saved record -----------------------------------------------------------------------

void CrewMember::Save(ByteWriter& out) const
{
    // The order of the writes is the record's layout and must match Load line for line. Pointers,
    // healing, the wait count and the two conditions are not in it.
    SavePrefix(out);
    out.write(skill_rating);
    out.write(gag);
    out.write(location_id);
    out.write(destination_id);
    out.write(older_assignment);
    out.write(previous_assignment);
    out.write(assignment);
    out.write(flags);
    out.write(zone);
    out.write(region);
    out.write(health);
    out.write(fatigue);
    out.write(recovery);
    out.write(rest_counter);
    out.write(hunger);
    out.write(experience);
    out.write(slot);
    out.write_array(inventory, CREW_ITEM_KINDS);
}

bool CrewMember::Load(ByteReader& in)
{
    // Checked before anything changes, so a record that is too short leaves the member as it was,
    // still in its location.
    if (in.remaining() < size_t(RecordPrefixSize() + CREW_RECORD_SIZE)) return false;
    // Has to happen while the pointer is still valid; it is cleared below, once the record has
    // been read.
    if (location) location->RemoveOccupant(this);
    LoadPrefix(in);
    in.read(skill_rating);
    in.read(gag);
    in.read(location_id);
    in.read(destination_id);
    in.read(older_assignment);
    in.read(previous_assignment);
    in.read(assignment);
    in.read(flags);
    in.read(zone);
    in.read(region);
    in.read(health);
    in.read(fatigue);
    in.read(recovery);
    in.read(rest_counter);
    in.read(hunger);
    in.read(experience);
    in.read(slot);
    in.read_array(inventory, CREW_ITEM_KINDS);
    // The pointers come back as the location list puts the member in place.
    location = destination = nullptr;
    // Not in the record, so they take the values Init gives a new member.
    healing = 0;
    wait = -1;
    condition_a = condition_b = 100;
    return in.ok();
}

// --- starting kits ------------------------------------------------------------------------

namespace {

// The kind is the index into the inventory, so it must stay below CREW_ITEM_KINDS.
struct KitItem {
    int16_t kind, count;
};
// Points at a table without owning it; the count goes along because the kits differ in length.
struct KitList {
    const KitItem* items;
    size_t count;
};

constexpr KitItem OFFICER_KIT[] = {{25, 2},  {26, 2},  {96, 2},  {290, 1}, {295, 1}, {300, 1},
                                   {301, 1}, {303, 4}, {311, 4}, {316, 1}, {319, 1}, {344, 1}};
constexpr KitItem COMMANDER_KIT[] = {{25, 2},  {26, 2},  {96, 2},  {290, 1}, {295, 1}, {296, 1}, {300, 1},
                                     {301, 1}, {302, 4}, {303, 4}, {311, 4}, {313, 4}, {316, 1}, {319, 1},
                                     {328, 1}, {335, 2}, {336, 2}, {337, 2}, {338, 2}, {339, 2}, {344, 1}};
constexpr KitItem PILOT_KIT[] = {{25, 2}, {26, 2}, {295, 1}, {300, 1}, {310, 4}, {318, 1}};
constexpr KitItem SYSTEM_ENGINEER_KIT[] = {{26, 2}, {96, 1}, {116, 1}, {128, 1}, {236, 1}};
constexpr KitItem FLIGHT_ENGINEER_KIT[] = {{26, 2}, {128, 1}, {236, 1}};
constexpr KitItem MEDIC_KIT[] = {{25, 10}, {26, 10}, {38, 10}};
constexpr KitItem MARINE1_KIT[] = {{25, 2},  {26, 2},  {96, 2},  {292, 1}, {295, 1}, {300, 1}, {301, 1},
                                   {302, 8}, {303, 8}, {311, 8}, {320, 1}, {337, 2}, {338, 2}, {344, 1}};
constexpr KitItem MARINE2_KIT[] = {{25, 2},  {26, 2},  {96, 2},  {293, 1}, {295, 1}, {296, 1}, {300, 1},
                                   {301, 1}, {305, 5}, {309, 5}, {317, 1}, {335, 6}, {341, 1}};
constexpr KitItem MARINE3_KIT[] = {{25, 2},  {26, 2},  {96, 2},  {293, 1}, {295, 1},
                                   {296, 1}, {300, 1}, {310, 8}, {314, 8}, {334, 1}};
constexpr KitItem MARINE4_KIT[] = {{25, 2},  {26, 2},  {96, 2},  {291, 1}, {295, 1}, {300, 1}, {301, 1},
                                   {310, 4}, {312, 8}, {315, 8}, {318, 1}, {327, 1}, {331, 1}, {335, 4}};
constexpr KitItem MARINE5_KIT[] = {{25, 2},  {26, 2},  {96, 2},  {292, 1}, {295, 1}, {300, 1}, {301, 1},
                                   {307, 8}, {311, 4}, {319, 1}, {325, 1}, {336, 2}, {337, 2}, {339, 4}};
constexpr KitItem MARINE6_KIT[] = {{25, 4},  {26, 4},  {96, 16}, {292, 1}, {294, 1}, {295, 1},
                                   {300, 1}, {301, 1}, {302, 8}, {311, 8}, {313, 8}, {320, 1},
                                   {322, 1}, {328, 1}, {335, 4}, {336, 4}, {339, 8}};
constexpr KitItem MARINE7_KIT[] = {{25, 16}, {26, 16}, {96, 4},  {292, 1}, {294, 1}, {295, 1},
                                   {300, 1}, {301, 1}, {302, 8}, {311, 8}, {313, 8}, {319, 1},
                                   {323, 1}, {328, 1}, {335, 4}, {337, 4}, {339, 8}};

// Takes the length from the array's type, so a kit can grow or shrink without a count to keep in
// step.
template <size_t N>
constexpr KitList list(const KitItem (&items)[N])
{
    return {items, N};
}

// In the order of CrewMember::Kit.
constexpr KitList KITS[] = {list(OFFICER_KIT),         list(COMMANDER_KIT), list(PILOT_KIT),   list(SYSTEM_ENGINEER_KIT),
                            list(FLIGHT_ENGINEER_KIT), list(MEDIC_KIT),     list(MARINE1_KIT), list(MARINE2_KIT),
                            list(MARINE3_KIT),         list(MARINE4_KIT),   list(MARINE5_KIT), list(MARINE6_KIT),
                            list(MARINE7_KIT)};

}  // namespace

void CrewMember::GiveKit(Kit kit)
{
    const KitList& k = KITS[static_cast<size_t>(kit)];
    // Counts are set, not added, and kinds outside the kit keep what they had. A flight engineer's
    // kit does not list kind 25, so the single one from Init remains.
    for (size_t i = 0; i < k.count; ++i) inventory[k.items[i].kind] = k.items[i].count;
}

// --- texts and colours ----------------------------------------------------------------------

const char* CrewMember::StatusText() const
{
    const uint16_t f = flags;
    const bool infected = f & CREW_INFECTED, radiated = f & CREW_RADIATED, ready = f & CREW_READY;
    // The combined texts must come before the single ones, which would otherwise match first.
    // Infected and radiated without READY shows as RADIATED.
    if (infected && radiated && ready) return "RA/IN/RD";
    if (radiated && ready) return "RAD/RDY";
    if (radiated) return "RADIATED";
    if (infected && ready) return "INF/RDY";
    if (infected) return "INFECTED";
    if (ready) return "READY";
    // Ahead of DEAD, because a member being cloned carries that flag as well.
    if (f & (CREW_CLONING | CREW_SUSPENDED)) return "CLONING";
    if (f & CREW_ACTIVE) return "ACTIVE";
    if (f & CREW_DEAD) return "DEAD";
    return "VACANT";
}

uint32_t CrewMember::StatusColor() const
{
    // An exact comparison, matching Vacate, which leaves no other bit set.
    if (flags == CREW_VACANT) return CREW_COLOUR_GREY;
    if (flags & (CREW_CLONING | CREW_SUSPENDED)) return CREW_COLOUR_CLONING;
    if (flags & CREW_DEAD) return CREW_COLOUR_DEAD;
    if (flags & (CREW_INFECTED | CREW_RADIATED)) return CREW_COLOUR_SICK;
    return CREW_COLOUR_GREEN;
}

uint32_t CrewMember::HealthColor() const
{
    // The limits are those of Decide: below 15 a member seeks the medibay, and from 90 it is fit
    // to return to duty.
    if (health < 15) return CREW_COLOUR_RED;
    return health >= 90 ? CREW_COLOUR_GREEN : CREW_COLOUR_YELLOW;
}

uint32_t CrewMember::FatigueColor() const
{
    // Red begins at 86, where Decide sends a member to rest; green ends at 10, the most it may
    // have when returning to duty.
    if (fatigue > 85) return CREW_COLOUR_RED;
    return fatigue <= 10 ? CREW_COLOUR_GREEN : CREW_COLOUR_YELLOW;
}

uint32_t CrewMember::DutyColor() const
{
    if (assignment == CREW_NO_ASSIGNMENT) return CREW_COLOUR_GREEN;
    return assignment == CREW_MEDIBAY ? CREW_COLOUR_YELLOW : CREW_COLOUR_CYAN;
}

uint32_t CrewMember::ListColor() const
{
    // The first colour that is not green wins, in this order. An active member with life 95 and
    // fatigue 40 shows yellow for its fatigue, and its duty shows only when all three are green.
    for (uint32_t c : {StatusColor(), HealthColor(), FatigueColor()})
        if (c != CREW_COLOUR_GREEN) return c;
    return DutyColor();
}
