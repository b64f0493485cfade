#pragma once
// Cargo transfer: the one shared work table every move of cargo between
// objects goes through. The source is added into the table, the table is
// edited, and it is written back as the destination's cargo. The table is
// only valid between a clear and the following write-back, within one call.

#include <cstdint>

struct dynamic;

constexpr int CARGO_ITEM_KINDS = 462;

// The work table: a signed 16-bit count for each item kind 0-461.
extern int16_t cargo_scratch[CARGO_ITEM_KINDS];

// All counts := 0.
void cargo_scratch_clear();
// Adds the object's cargo into the table: the command ship's from the
// player asset manager's inventory, any other object's from its list of
// (item kind, count) pairs. For now the player's shuttles, other craft,
// vehicles and crew members count as plain objects (their asset records
// come with the asset manager).
void cargo_load_scratch(const dynamic* obj);
// Makes the table the object's cargo: the command ship's inventory is moved
// to it item by item; any other object gets a new list of the table's
// non-zero entries in item order (none: no list). The same stand-in as
// above for the player's other craft.
void cargo_store_scratch(dynamic* obj);
