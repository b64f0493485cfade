#pragma once
// The base's side of the Logistix screen: whether the base the ship lies at
// serves the player free of charge, the base repair of one system (parts
// and units bought from the base market, labour charged by the half hour),
// its quote panel, and the finances line with the player's balance.

#include <cstdint>

struct Hotspot;

// Docked at a base that serves the player free: any base for a player who
// is not a TERRAN of caste EARTHCOM, INSURGENT or MILITARY; otherwise a
// listed base owned by the player's side.
bool at_friendly_base();
// Modes of the base repair: repair the parts, replace the unit.
constexpr int BASE_REPAIR_PARTS = 2, BASE_REPAIR_UNIT = 3;
// Credits per half hour of labour.
constexpr int BASE_LABOUR_RATE = 500;
// The base repairs system s (0-736) in that mode, buying from the selected
// market and charging the balance unless the base is friendly. A repair the
// balance cannot pay for is not made.
void base_repair(int system, int mode);
// What the base repair of system s costs in each mode, and the buttons that
// order it, in the lower-left panel.
void base_repair_quote_draw(int system);
// The quote panel's buttons (result: the mode) for the selected system.
int base_repair_click(Hotspot h);
// "FINANCES" and the balance at the foot of the lower-left panel.
void finances_draw();
// The longest labour of the base repairs made becomes t when t is longer.
void raise_base_repair_time(int minutes);

// The parts a base repair buys: per part the units bought, their price,
// the units bought in all and those the market lacks.
struct BasePartsPurchase {
    int64_t cost = 0;
    int bought = 0, missing = 0;
    int amount[21] = {};
};
BasePartsPurchase base_parts_purchase(int system);
// The labour (minutes) and the condition a parts repair of system s
// reaches with that purchase.
int base_parts_labour(int system, const BasePartsPurchase& b);
int base_parts_condition(int system, const BasePartsPurchase& b);
