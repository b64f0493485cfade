#pragma once
// Cargo transfer: the one shared work table every move of cargo between
// objects goes through. The source is added into the table, the table is
// edited, and it is written back as the destination's cargo. The table is
// only valid between a clear and the following write-back, within one call.
//
// The cargo of objects outside the player's side: a list of (item kind,
// count) pairs, and for persons not of the player's crew a block of 462
// counts that the list is built from while cargo moves.

#include <cstdint>

struct dynamic;

constexpr int CARGO_ITEM_KINDS = 462;

// The work table: a signed 16-bit count for each item kind 0-461.
extern int16_t cargo_scratch[CARGO_ITEM_KINDS];

// All counts := 0.
void cargo_scratch_clear();
// The counts of the item kinds first..last (both included, held to the
// table) := 0.
void cargo_scratch_clear_range(int first, int last);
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

// One pair of an object's cargo list (array at dynamic::cargo).
struct cargo_pair {
    int16_t item;
    int16_t count;
};

// True for a person that is not one of the player's crew (crew index below 0).
bool dynamic_is_npc_person(const dynamic* obj);
// Rebuilds the cargo list from the block: the old list is freed, and the
// non-zero counts become pairs in item order (at most 255, the list's count
// byte). Nothing happens to an object without a block.
void cargo_collapse_block(dynamic* obj);
// Rebuilds the block from the list: allocated on first use, zeroed, then
// each pair of the list written into it (pairs of unknown items are left out).
void cargo_expand_list(dynamic* obj);
