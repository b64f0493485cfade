#pragma once
// Every person's character bound to its item store (a crew member's own
// counts, or an inventory built once from a non-player person's class), the
// armour cap by the armour worn, and the player's leaving a craft on foot.
// person_setup_character is declared with the character (dyn_fp.h).

#include <cstddef>
#include <cstdint>

struct dynamic;
struct region;

// The bytes of a non-player person's item block (its first 462 signed
// 16-bit entries are the counts).
constexpr size_t NPC_ITEM_BLOCK_SIZE = 1848;

// The item counts a person carries (FP_ITEM_KINDS of them): its character's
// store, else its crew member's, else its own block; null when it has none.
int16_t* person_item_counts(const dynamic* person);
// Fills a non-player person's item block from its object class: each item
// class of class variable 25 counts one of its kind, each {count, class}
// pair of variables 28, 27 and 26 adds its count; then all but one long
// weapon, picked at random among those held, go with their ammunition.
void person_build_npc_inventory(dynamic* person);
// The armour maximum: the share of the base hull that the best armour worn
// allows (heavy 100 %, medium 75 %, light 50 %, kevlar 25 %, none 0 %).
int person_max_armor(const dynamic* person);
// The player leaves the controlled craft on foot into region r (keep: also
// from an airborne flying craft). The new person, null when leaving is not
// possible.
dynamic* player_exit_craft(region* r, int keep);
