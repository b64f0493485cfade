// Guests, prisoners and intruders: their quarters, the guests' names and
// ratings, when they report themselves hostile, the prisoners' escapes and
// what the escaped do aboard.

#include "player_assets/crew_occupants.h"

#include <cstring>

#include "engine/math/bytes.h"
#include "player_assets/compartment.h"
#include "player_assets/papi.h"
#include "player_assets/papi_util.h"
#include "vxflight/view/drawsource.h"

namespace {

constexpr int16_t GUEST_REST[] = {CREW_AT_GUEST_QTRS, CREW_AT_FITNESS_CENTER, CREW_AT_LIBRARY, -1};
constexpr int16_t PRISONER_REST[] = {CREW_AT_DETENTION_HOLD, -1};
constexpr int COMBAT_OFFICER = 5, REPORT_ESCAPE = 299;
// A marine takes the harder blows.
constexpr int MARINE_BLOW = 45, CREW_BLOW = 25;
constexpr int SABOTAGE_CHANCE = 10, SABOTAGE_BASE = 10, SABOTAGE_SPREAD = 41, WANDER_CHANCE = 5;
// The hold's condition times this is the draw a prisoner must stay above.
constexpr int HOLD_FACTOR = 50;

}  // namespace

int Occupant::RestLocation(int) const
{
    return -1;
}

void Occupant::Create(int crew_slot)
{
    Init(crew_slot, false);
}

uint16_t Occupant::GetFlags() const
{
    return uint16_t(flags | CREW_HOSTILE);
}

void Occupant::Tick()
{
    if (!TicksWhileCloning()) return;
    if (assignment == CREW_ESCAPED && location && !crew_off_ship(location))
        if (!Attack() && !Sabotage()) Wander();
    CrewMember::Tick();
}

int Occupant::Attack()
{
    CrewMember* victim =
        crew_pick_occupant(location, [](const CrewMember* m) { return (m->GetFlags() & CREW_HOSTILE) == 0; });
    if (!victim) return 0;
    const int s = victim->GetSlot();
    const bool marine = s >= PAPI_FIRST_MARINE && s < PAPI_FIRST_MARINE + PAPI_MARINES;
    victim->Damage(5 + crew_draw(marine ? MARINE_BLOW : CREW_BLOW));
    return 1;
}

int Occupant::Sabotage()
{
    if (!location || crew_draw(SABOTAGE_CHANCE) != 0) return 0;
    const int count = location->Systems().Count();
    if (count == 0) return 0;
    location->Systems().ItemAt(rand_index(count))->Damage(SABOTAGE_BASE + crew_draw(SABOTAGE_SPREAD));
    return 1;
}

int Occupant::Wander()
{
    if (!location || location != destination || crew_draw(WANDER_CHANCE) != 0) return 0;
    MoveToBestNeighbour();
    return 1;
}

uint16_t Occupant::FlagsHostileWhenEscaped() const
{
    return assignment == CREW_ESCAPED ? uint16_t(flags | CREW_HOSTILE) : flags;
}

// --- guests --------------------------------------------------------------------------------

void Guest::Assign(int code)
{
    if (code == CREW_ON_STATION || code == CREW_NO_ASSIGNMENT) {
        TakeCodeAndGo(code, CREW_AT_GUEST_QTRS);
    } else {
        Occupant::Assign(code);
    }
}

int Guest::RestLocation(int i) const
{
    return FromList(GUEST_REST, i);
}

void Guest::Make(int crew_slot, const char* guest_name)
{
    std::strncpy(name, guest_name ? guest_name : "", GUEST_NAME_SIZE - 1);
    name[GUEST_NAME_SIZE - 1] = '\0';
    Init(crew_slot, false);
    skill_rating = uint8_t(35 + crew_draw(46));
}

void Guest::Vacate()
{
    std::strcpy(name, "- - -");
    Occupant::Vacate();
}

void Guest::SavePrefix(ByteWriter& out) const
{
    out.write_bytes(name, GUEST_NAME_SIZE);
}

void Guest::LoadPrefix(ByteReader& in)
{
    in.read_bytes(name, GUEST_NAME_SIZE);
    name[GUEST_NAME_SIZE - 1] = '\0';   // a saved name without its end stays within the field
}

// --- prisoners -----------------------------------------------------------------------------

void Prisoner::Assign(int code)
{
    if (code == CREW_ON_STATION || code == CREW_NO_ASSIGNMENT) {
        TakeCodeAndGo(code, CREW_AT_DETENTION_HOLD);
    } else {
        Occupant::Assign(code);
    }
}

void Prisoner::Tick()
{
    if (!TicksWhileCloning()) return;
    // A hold without a system record keeps its prisoners: nothing to draw on.
    if (location_id == CREW_AT_DETENTION_HOLD && assignment != CREW_ESCAPED && location &&
        location->Systems().Count() > 0) {
        const int condition = location->Systems().ItemAt(0)->integrity;
        if (rand_float(float(condition * HOLD_FACTOR)) < float(skill_rating)) {
            Assign(CREW_ESCAPED);
            if (crew_slot_on_station(COMBAT_OFFICER)) crew_report_once(COMBAT_OFFICER, REPORT_ESCAPE);
        }
    }
    Occupant::Tick();
}

int Prisoner::RestLocation(int i) const
{
    return FromList(PRISONER_REST, i);
}
