#pragma once
// Cargo transfer: the one shared work table every move of cargo between
// objects goes through. The source is added into the table, the table is
// edited, and it is written back as the destination's cargo. The table is
// only valid between a clear and the following write-back, within one call.
//
// Where cargo is kept: the player's command ship, shuttles, other craft,
// ground vehicles and crew members keep theirs in the player asset manager
// (the ship's inventory, the 462 counts of each shuttle, other-craft and
// crew record, the ten holds of a vehicle's unit record); every other
// object keeps a list of (item kind, count) pairs, and a person not of the
// player's crew a block of 462 counts that the list is built from while
// cargo moves.

#include <cstdint>

struct dynamic;
struct PlayerAssets;

constexpr int CARGO_ITEM_KINDS = 462;
// The most pairs an object's cargo list holds (its count is one byte).
constexpr int CARGO_LIST_MAX = 255;
// The item kinds that stand for kinds of crew.
constexpr int CARGO_FIRST_CREW_KIND = 445, CARGO_LAST_CREW_KIND = 461;

// The work table: a signed 16-bit count for each item kind 0-461.
extern int16_t cargo_scratch[CARGO_ITEM_KINDS];

// All counts := 0.
void cargo_scratch_clear();
// The counts of the item kinds first..last := 0; last is held to 461;
// nothing when first < 0 or last < first.
void cargo_scratch_clear_range(int first, int last);
// What a load of the command ship saw of the player's people (the counts of
// kinds 445-461), for the store that follows it with the crew unchanged.
struct CargoPeopleSeen {
    const dynamic* ship = nullptr;   // null: nothing seen
    const PlayerAssets* assets = nullptr;
    int16_t count[CARGO_LAST_CREW_KIND - CARGO_FIRST_CREW_KIND + 1] = {};
};

// Adds the object's cargo into the table (wherever the object keeps it).
void cargo_load_scratch(const dynamic* obj);
// The same; a load of the command ship also keeps its people's counts in `seen`.
void cargo_load_scratch(const dynamic* obj, CargoPeopleSeen* seen);
// Makes the table the object's cargo. What the object cannot hold stays in
// the table (everything else there is zeroed): the entries of a list beyond
// its 255 pairs, the kinds beyond a vehicle's ten holds, items the command
// ship's hold refuses. The kinds the object already held are kept first.
// Returns the number of items left in the table.
int cargo_store_scratch(dynamic* obj);
// The same; a store into the ship `seen` holds takes the people's counts
// from it instead of counting the crew again, until it takes people aboard.
// Only for a store whose load left the crew as it was (nothing in between
// but changes to the table): cargo_change_scratch.
int cargo_store_scratch(dynamic* obj, const CargoPeopleSeen* seen);

// The table emptied, the object's cargo loaded, `change` applied to the
// table and the table stored back: cargo_scratch_clear, cargo_load_scratch,
// change, cargo_store_scratch, with the command ship's crew counted once.
// `change` changes the table and nothing else. Returns what the store left.
template <class Change>
int cargo_change_scratch(dynamic* obj, Change&& change)
{
    cargo_scratch_clear();
    CargoPeopleSeen seen;
    cargo_load_scratch(obj, &seen);
    change();
    return cargo_store_scratch(obj, &seen);
}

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

// Moves the cargo of `other` into `self`. With first and last both non-zero
// the item kinds first..last (the crew kinds 445-461 for the cargo
// question) are not taken: into a computer craft or the command ship they
// are lost with the emptied source, a shuttle or other craft leaves them
// with the source. A player shuttle or other craft loads unit by unit while
// its hold has room, reports "SC-n:"/"OV-n:" EMPTY, FULL or LOADED, and
// with a full hold heads home leaving the rest with the source. A source
// cargo pod vanishes once it is taken. Objects of the player's without a
// hold (fighters, persons, further slots) take nothing and leave the
// source as it is.
void transfer_cargo(dynamic* self, dynamic* other, int first, int last);
// Drops all cargo of a player shuttle or other craft as a new "CARGO2.3D"
// pod beside it, halted; the craft's record is emptied only once the pod
// exists. Nothing for any other object or an empty hold.
void craft_unload_cargo_pod(dynamic* self);
// Says a cargo report of the player's shuttle or other craft in the crew
// message queue as "SC-%d: %s" / "OV-%d: %s" with the craft's number and the
// text of `key` (speaker 0, no voice, 1000 ms, colour 15). False for any
// other object.
bool cargo_craft_report(const dynamic* craft, const char* key);
