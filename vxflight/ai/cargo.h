#pragma once
// The cargo of objects outside the player's side: a list of (item kind,
// count) pairs, and for persons not of the player's crew a block of 462
// counts that the list is built from while cargo moves.

#include <cstdint>

struct dynamic;

// The number of item kinds a cargo block counts.
constexpr int CARGO_ITEM_KINDS = 462;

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
