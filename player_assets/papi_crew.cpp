#include "player_assets/papi_crew.h"

#include <string>

#include "player_assets/crewmember.h"
#include "player_assets/papi.h"

namespace {

const char* const officer_names[8] = {"Mara Quist",  "Oren Halloway", "Tamsin Reeve", "Ilya Marek",
                                      "Bram Castell", "Sela Okonkwo",  "Joss Varden",  "Petra Lindqvist"};
const char* const pilot_names[2] = {"Kade Morrow", "Lia Fenn"};
constexpr int16_t BRIDGE_LOCATION = 3;
constexpr int PERSONNEL_QUARTERS_2 = 11;

// A demo member: its name, resting in the personnel quarters; a vacant
// post is not filled and ends DEAD, as the vacant classes do.
class DemoCrewMember : public CrewMember {
public:
    DemoCrewMember(const char* member_name, bool filled) : name_(member_name), filled_(filled) {}
    const char* Name() const override { return name_.c_str(); }
    bool IsFilled() const override { return filled_; }
    int RestLocation(int i) const override { return i == 0 ? PERSONNEL_QUARTERS_2 : -1; }

private:
    std::string name_;
    bool filled_;
};

CrewMember* place(PlayerAssets* p, int slot, const char* name, bool filled = true)
{
    delete p->crew[slot];
    CrewMember* m = new DemoCrewMember(name, filled);
    m->slot = int16_t(slot);
    m->location_id = BRIDGE_LOCATION;
    m->assignment = CREW_ON_STATION;
    m->skill_rating = 100;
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
        CrewMember* vacant = place(p, slot, "", false);
        vacant->Kill();
    }
    CrewMember* first_pilot = p->crew[9];
    first_pilot->location_id = CREW_AT_FIGHTER_1;
    first_pilot->assignment = CREW_PILOT_FC1;
    for (CompartmentRecord& c : p->ship_systems) c.integrity = 100;
}
