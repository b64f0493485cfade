#pragma once
// Work-point allocation: each manned craft slot's energy economy, once a
// frame. The generator turns fuel into work points, the consumers' demands
// (collected by craft_add_work in the five work bins) are served from them,
// and the shield and main-gun charges follow what was granted; the craft's
// sensors add scan progress to the object the slot has selected. The command
// craft has no bins: its power, shields and gun charge follow the integrity
// of its compartments and the power the player allotted.

#include <cstdint>

struct dynamic;
struct craft_slot;

// Work bins of a craft slot.
enum {
    WORK_BIN_GENERATOR = 0,
    WORK_BIN_MAIN_GUN = 1,
    WORK_BIN_SHIELDS = 2,
    WORK_BIN_THRUST = 3,
    WORK_BIN_BRAKE = 4,
};

// Full charges.
constexpr int32_t MAIN_GUN_CHARGE_MAX = 30000;
constexpr int32_t SHIELD_CHARGE_MAX = 50000;
constexpr int32_t WORK_POINTS_MAX = 32767;

// One frame of the craft's work-point allocation; nothing unless the slot is
// manned.
void work_allocation_update(dynamic* craft);

// Adds scan progress to a target from a scanning slot (points of scan
// strength; see_cloaked lets a cloaked target be scanned).
void craft_scan_progress(dynamic* target, craft_slot* slot, int32_t points, int see_cloaked);
