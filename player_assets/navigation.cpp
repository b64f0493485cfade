// The navigation chart's systems and the navigation-data list, searched by
// the computer screens.

#include "player_assets/navigation.h"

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
