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
