/*
 * Lists the launch bases that have a Text(2) in one static vector, rebuilt by each call, so
 * pointers from an earlier call no longer hold.
 */
#include "frontend/station_list.h"

#include <vector>

#include "player_assets/gamedata.h"

const StationRecord* station_list()
{
    static std::vector<StationRecord> records;
    records.clear();
    for (int i = 0; i < launch_base_count(); ++i) {
        const LaunchBaseRecord& base = launch_base_at(i);
        if (!base.Text(2)) continue;
        records.push_back(StationRecord{base.Text(1), base.Text(2), base.Text(3), base.Text(4)});
    }
    records.push_back(StationRecord{nullptr, nullptr, nullptr, nullptr});
    return records.data();
}
