#pragma once
// A compartment of the ship or of a carried craft: its state and integrity.

#include <cstdint>

struct CompartmentRecord {
    uint16_t status = 0;      // compartment state
    int8_t integrity = 100;   // percent
};
