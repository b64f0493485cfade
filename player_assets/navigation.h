#pragma once
// The navigation chart as the computer screens search it, and the
// navigation-data records in file order. The chart holds one system per
// place of "navchart.ini" (a planet entry with its bases): its name, the
// key of its region in the navigation data (the name of the star system
// the place belongs to, the name the Navitron's navigation data goes by),
// the text its start zones are named from (the place's word) and the names
// of its primary and secondary bases. The game-data loader fills both when
// it reads the chart and the place names; they are empty before.

#include <cstdint>
#include <string>
#include <vector>

struct NavChartSystem {
    std::string name;
    std::string region_key;
    std::string start_zone;
    std::vector<std::string> primary_bases;
    std::vector<std::string> secondary_bases;
};
std::vector<NavChartSystem>& navigation_chart();

struct NavDataRecord {
    std::string name;
    int16_t key = 0;
};
std::vector<NavDataRecord>& navigation_data();

// Builds both again from the loaded chart entries and place names (empty
// tables give empty lists).
void navigation_rebuild();
