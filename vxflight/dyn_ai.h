#pragma once
// Craft AI services: repair, re-arming and the bay slots after a resupply.
//
// Until the craft AI is built these do the least their callers need, noted
// at each.

struct dynamic;

// Full repair. For now: re-enabled (dynamic_set_disabled), shields and hull
// at their maxima; the subsystem bytes, damage flags, condition and surface
// record are left as they are.
void dynamic_repair_full(dynamic* obj);
// Clears the missile tubes and rebuilds the weapon stock from the class.
// For now: nothing (tubes and stock are not built).
void dynamic_reset_weapon_mounts(dynamic* obj);
// Frees every bay slot waiting in state 4. For now: nothing (bay slots are
// not built).
void dynamic_reset_bay_slots(dynamic* obj);
