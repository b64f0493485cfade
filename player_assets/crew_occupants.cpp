// Guests, prisoners and intruders: their quarters, the guests' names and
// ratings, and when they report themselves hostile.

#include "player_assets/crew_occupants.h"

#include <cstring>

#include "engine/math/bytes.h"

namespace {

constexpr int16_t GUEST_REST[] = {CREW_AT_GUEST_QTRS, CREW_AT_FITNESS_CENTER, CREW_AT_LIBRARY, -1};
constexpr int16_t PRISONER_REST[] = {CREW_AT_DETENTION_HOLD, -1};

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

int Prisoner::RestLocation(int i) const
{
    return FromList(PRISONER_REST, i);
}
