#pragma once
// Walking the loaded regions and their object lists, the regions' per-frame
// marks and timed entries, and the two start seeds of the game's generator.
// No region is loaded yet: the walks find nothing.

#include <cstdint>

struct region;
struct dynamic;

// The loaded regions in list order; null at the end.
region* region_loaded_first();
region* region_loaded_next(region* r);
// The objects of a region's object list (the walk cursor is the region's own).
dynamic* region_first_object(region* r);
dynamic* region_next_object(region* r);
// The region's timed entries: their number, clearing them all, ageing them
// by the frame time.
int region_timed_entry_count(const region* r);
void region_clear_timed_entries(region* r);
void region_age_timed_entries(region* r);
// The region's flag word (0x02 update this frame, 0x10, 0x40), kind byte
// (0 open space) and parent region.
uint32_t region_flags(const region* r);
void region_set_flags(region* r, uint32_t flags);
int region_kind(const region* r);
region* region_parent(const region* r);

// srand(4), then a := rand(), b := rand().
void random_seed_init(int* a, int* b);
// Seed 1 := a with bit 0 set (0 stays 0), seed 2 := (b & 0x7FF) with bit 0
// set (0 stays 0), then srand(a).
void random_seed_set(int a, int b);
extern int32_t random_seed_1;
extern int32_t random_seed_2;
