#include "player_assets/papi_crew.h"

#include "player_assets/crewmember.h"
#include "player_assets/papi.h"

namespace {

const char* const officer_names[8] = {"Mara Quist",  "Oren Halloway", "Tamsin Reeve", "Ilya Marek",
                                      "Bram Castell", "Sela Okonkwo",  "Joss Varden",  "Petra Lindqvist"};
const char* const pilot_names[2] = {"Kade Morrow", "Lia Fenn"};
constexpr int16_t BRIDGE_LOCATION = 3;

CrewMember* place(PlayerAssets* p, int slot, const char* name)
{
    delete p->crew[slot];
    CrewMember* m = new CrewMember;
    m->name = name;
    m->location_id = BRIDGE_LOCATION;
    m->assignment = CREW_ON_STATION;
    p->crew[slot] = m;
    return m;
}

}  // namespace

void papi_crew_demo_fill(PlayerAssets* p)
{
    if (!p) return;
    place(p, 0, p->player_name.c_str());
    for (int i = 0; i < 8; ++i) place(p, 1 + i, officer_names[i]);
    for (int i = 0; i < 2; ++i) place(p, 9 + i, pilot_names[i]);
    // The other pilot posts stand vacant.
    for (int slot = 11; slot <= 16; ++slot) {
        CrewMember* vacant = place(p, slot, "");
        vacant->filled = false;
        vacant->health = 0;
        vacant->assignment = CREW_NO_ASSIGNMENT;
    }
    CrewMember* first_pilot = p->crew[9];
    first_pilot->location_id = CREW_AT_FIGHTER_1;
    first_pilot->assignment = CREW_PILOT_FC1;
    for (int8_t& c : p->compartment_integrity) c = 100;
}
