#pragma once
// A compartment of the ship or of a carried craft: its state and integrity.

#include <cstdint>

struct CompartmentRecord {
    uint16_t status = 0;      // compartment state
    int8_t integrity = 100;   // percent: the condition

    // What the computer screens read and set of a system's record.
    int16_t repair_mode = 0;         // 0 none, 1 repair parts, 2 replace the unit, 3 fit another variant
    int16_t system_type = 0;         // index into the systems table
    uint8_t hit_during_repair = 0;   // damaged while under repair or suspended

    int SystemType() const { return system_type; }
    void SetRepairMode(int mode) { repair_mode = int16_t(mode); }
    // A condition below 15 percent.
    bool IsDestroyed() const { return integrity < 15; }
    int HitDuringRepair() const { return hit_during_repair; }
};
