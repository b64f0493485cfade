#pragma once
// The navigation chart as the computer screens search it: the star systems
// in file order, each with its name, the key of its region in the
// navigation data, the text its start zones are named from, and the names
// of its primary and secondary bases; and the navigation-data records in
// file order. Both stay empty until the game-data loader fills them.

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
