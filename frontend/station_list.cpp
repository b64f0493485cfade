#include "frontend/station_list.h"

// The demo universe's two bases: the headquarters in the home system and
// the trade outpost at Sirius.
const StationRecord station_list[] = {
    {"EARTHZ", "FLEETCOMHQ", "TERRAN", "MILITARY"},
    {"SIRIUSZ", "SIRIUS OUTPOST", "MIXED", "TRADER"},
    {nullptr, nullptr, nullptr, nullptr},
};
