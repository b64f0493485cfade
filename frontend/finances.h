#pragma once
// The base's side of the Logistix screen: whether the base the ship lies at
// serves the player free of charge, and the base repair of one system.

// Docked at a base that serves the player free: any base for a player who
// is not a TERRAN of caste EARTHCOM, INSURGENT or MILITARY; otherwise a
// listed base owned by the player's side.
bool at_friendly_base();
// Modes of the base repair: repair the parts, replace the unit.
constexpr int BASE_REPAIR_PARTS = 2, BASE_REPAIR_UNIT = 3;
// The base repairs system s (0-736) in that mode. For now: nothing.
void base_repair(int system, int mode);
