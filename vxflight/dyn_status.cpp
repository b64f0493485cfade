#include "vxflight/dyn_status.h"

#include "vxflight/dynamic.h"
#include "vxflight/objdefs.h"

float dynamic_model_base_height(const dynamic* obj)
{
    if (!obj || !obj->def || obj->def->base_height < 0.0f) return 0.0f;
    return obj->def->base_height;
}

void person_react_to_hit(dynamic*, int) {}
