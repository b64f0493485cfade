#pragma once
// Regions of the universe, their object lists, model groups and region
// loading. Only what the object records need is here so far: the region
// count, the region kind test, the radius of a model group and the making
// and freeing of an object's model instance.

#include <cstdint>

struct region;
struct model_group;
struct object_header;
struct dynamic;
class Mesh;

// Number of regions in the region table.
extern int region_count;

// True when the region is a planet surface (its region kind is not 0).
// There is no region record yet: every region counts as open space.
bool region_is_surface(const region* r);

// The bounding radius of a model group; 1.0 until model groups exist.
float model_group_radius(const model_group* group);

// Makes the object's model instance from its model group and returns the
// model's mesh. Nothing when the object already has a model instance or has
// no model group; until model groups exist nothing is made and the result is
// null.
Mesh* dynamic_create_model(object_header* obj, int optimise);

// Deletes the object's model instance and clears the pointer.
void dynamic_free_model(object_header* obj);

// The craft-slot index of a full dynamic, -1 for any other record.
int dynamic_slot_or_none(const dynamic* obj);

// --- walks, marks and seeds ----------------------------------------------------------
// Walking the loaded regions and their object lists, the regions' per-frame
// marks and timed entries, and the two start seeds of the game's generator.
// No region is loaded yet: the walks find nothing.

// The loaded regions in list order; null at the end.
region* region_loaded_first();
region* region_loaded_next(region* r);
// The records of a region's lists (the walk cursor is the region's own).
object_header* region_first_object(region* r);
object_header* region_next_object(region* r);
// The region's timed entries: their number, clearing them all, ageing them
// by the frame time.
int region_timed_entry_count(const region* r);
void region_clear_timed_entries(region* r);
void region_age_timed_entries(region* r);
// The region's flag word (0x02 update this frame, 0x10, 0x40) and parent region.
uint32_t region_flags(const region* r);
void region_set_flags(region* r, uint32_t flags);
region* region_parent(const region* r);

// srand(4), then a := rand(), b := rand().
void random_seed_init(int* a, int* b);
// Seed 1 := a with bit 0 set (0 stays 0), seed 2 := (b & 0x7FF) with bit 0
// set (0 stays 0), then srand(a).
void random_seed_set(int a, int b);
extern int32_t random_seed_1;
extern int32_t random_seed_2;
