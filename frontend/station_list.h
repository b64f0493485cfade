#pragma once
// The stations the player's ship may be relocated to: the launch bases of
// the game data in file order, each record giving the key name of the
// region the station lies in, its display name, its alliance text (a race
// name or "MIXED") and its caste text. The list ends with a record without
// a display name.

struct StationRecord {
    const char* key;
    const char* display;
    const char* alliance;
    const char* caste;
};

// Valid until the launch bases are loaded again or freed.
const StationRecord* station_list();
