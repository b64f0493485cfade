#include "vxflight/region.h"

#include "engine/models/model_instance.h"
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
