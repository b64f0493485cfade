#pragma once
// A crew member of the tests' own class: a name, a marine kind, a list of
// rest places and a station that ON STATION (744) and no assignment send it
// to, so that the root behaviour runs without the crew classes.

#include <string>
#include <vector>

#include "player_assets/crewmember.h"

class TestCrew : public CrewMember {
public:
    TestCrew() = default;
    explicit TestCrew(std::string member_name) : name(std::move(member_name)) {}

    const char* Name() const override { return name.c_str(); }
    int Kind() const override { return kind; }
    int RestLocation(int i) const override
    {
        return i >= 0 && i < int(rest_places.size()) ? rest_places[size_t(i)] : -1;
    }
    void Assign(int code) override
    {
        CrewMember::Assign(code);
        if (code == CREW_ON_STATION && station >= 0) GoTo(station);
        if (code == CREW_NO_ASSIGNMENT && quarters >= 0) GoTo(quarters);
    }

    std::string name;
    int kind = 0;
    std::vector<int> rest_places;
    int station = -1;    // location id of ON STATION, -1: stays
    int quarters = -1;   // location id of no assignment, -1: stays
};

// Puts a member into a crew slot of the object (null empties it): the old
// member leaves its ship location and is deleted.
inline void replace_crew(CrewMember*& place, CrewMember* member)
{
    if (place && place->GetLocation()) place->GetLocation()->RemoveOccupant(place);
    delete place;
    place = member;
}
