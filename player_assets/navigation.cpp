// The navigation chart's systems and the navigation-data list, searched by
// the computer screens, built from the game data's chart and place names.

#include "player_assets/navigation.h"

#include "player_assets/gamedata.h"

// The vector is made on the first call, so it can be used even while other static objects are
// being set up. Callers share this one list and may change it.
std::vector<NavChartSystem>& navigation_chart()
{
    static std::vector<NavChartSystem> systems;
    return systems;
}

std::vector<NavDataRecord>& navigation_data()
{
    static std::vector<NavDataRecord> records;
    return records;
}

void navigation_rebuild()
{
    std::vector<NavChartSystem>& chart = navigation_chart();
    // Rebuilding replaces the contents of the same vector, so pointers or references to its
    // systems, and indexes into it, must not be kept across a call.
    chart.clear();
    for (const NavchartEntry& e : navchart_entries()) {
        NavChartSystem s;
        s.name = e.name;
        s.region_key = e.system_name;
        s.start_zone = e.word;
        for (int i = 0; i < e.PrimaryBaseCount(); ++i) s.primary_bases.push_back(e.PrimaryBaseAt(i).name);
        for (int i = 0; i < e.SecondaryBaseCount(); ++i) s.secondary_bases.push_back(e.SecondaryBaseAt(i).name);
        // The finished system is moved, which spares copying its base lists.
        chart.push_back(std::move(s));
    }
    std::vector<NavDataRecord>& data = navigation_data();
    data.clear();
    const PlaceNameTree& places = place_name_tree();
    for (int i = 0; i < places.Count(); ++i) data.push_back(NavDataRecord{places.At(i).name, places.At(i).id});
}
