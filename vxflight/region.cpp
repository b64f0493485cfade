/*
 * Answers region queries with fixed values and handles model instances and random seeds. The
 * loaded-region and object walks return null at once, so loops over them make no passes. Freeing a
 * model clears its pointer, so a second free does nothing.
 */
#include "vxflight/region.h"

#include "engine/models/model_instance.h"
#include "host/win/crand.h"
#include "vxflight/dynamic.h"

int region_count = 0;

bool region_is_surface(const region*)
{
    return false;
}

float model_group_radius(const model_group*)
{
    return 1.0f;
}

Mesh* dynamic_create_model(object_header* obj, int)
{
    if (obj->model)
        return obj->model->GetMesh();
    return nullptr;
}

void dynamic_free_model(object_header* obj)
{
    delete obj->model;
    obj->model = nullptr;
}

int dynamic_slot_or_none(const dynamic* obj)
{
    if (!obj || !(obj->flags & OBJFLAG_DYNAMIC))
        return -1;
    return obj->slot_index;
}

int32_t random_seed_1 = 0;
int32_t random_seed_2 = 0;

region* region_loaded_first() { return nullptr; }
region* region_loaded_next(region*) { return nullptr; }
object_header* region_first_object(region*) { return nullptr; }
object_header* region_next_object(region*) { return nullptr; }
int region_timed_entry_count(const region*) { return 0; }
void region_clear_timed_entries(region*) {}
void region_age_timed_entries(region*) {}
uint32_t region_flags(const region*) { return 0; }
void region_set_flags(region*, uint32_t) {}
region* region_parent(const region*) { return nullptr; }

void random_seed_init(int* a, int* b)
{
    crt_srand(4);
    *a = crt_rand();
    *b = crt_rand();
}

void random_seed_set(int a, int b)
{
    // With a = 6 and b = 0x1802, seed 1 becomes 7 and seed 2 becomes 3 (0x1802 & 0x7FF is 2);
    // crt_srand still gets the unchanged 6.
    random_seed_1 = a ? (a | 1) : 0;
    const int b11 = b & 0x7FF;
    random_seed_2 = b11 ? (b11 | 1) : 0;
    crt_srand(static_cast<unsigned>(a));
}
