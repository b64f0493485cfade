#pragma once
// The radar's contact table for a fixture: made when the game has none, and
// freed again (the pointer cleared) when the keeper goes, so later tests of
// the same process start without a table as the program does.

#include "vxflight/hud/radar.h"

namespace hudtest {

class RadarTable {
public:
    RadarTable()
    {
        if (radar_contacts) return;
        radar_contacts = new radar_contact[RADAR_CONTACT_MAX]();
        made_ = true;
    }
    RadarTable(const RadarTable&) = delete;
    RadarTable& operator=(const RadarTable&) = delete;
    ~RadarTable()
    {
        if (!made_) return;
        delete[] radar_contacts;
        radar_contacts = nullptr;
        radar_contact_count = -1;
        radar_contact_region = nullptr;
    }

private:
    bool made_ = false;
};

}  // namespace hudtest
