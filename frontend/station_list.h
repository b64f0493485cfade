#pragma once
// The stations the player's ship may be relocated to: each record gives the
// key name of the region the station lies in, its display name, its
// alliance text (a race name or "MIXED") and its caste text. The list ends
// with a record without a display name.

struct StationRecord {
    const char* key;
    const char* display;
    const char* alliance;
    const char* caste;
};

extern const StationRecord station_list[];
