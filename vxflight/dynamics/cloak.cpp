#include "vxflight/dynamics/cloak.h"

#include "vxflight/world/dynamic.h"

void dynamic_cloak_step(dynamic*) {}

void dynamic_cloak_end(dynamic* obj)
{
    obj->cloak_state = CLOAK_OFF;
}

void dynamic_cloak_disturb(dynamic*) {}

void dynamic_cloak_begin(dynamic* obj)
{
    obj->cloak_state = CLOAK_ENGAGING;
}

void dynamic_cloak_reset(dynamic* obj)
{
    obj->cloak_state = CLOAK_OFF;
}

void dynamic_cloak_after_load(dynamic* obj)
{
    if (obj->cloak_state == CLOAK_ENGAGING || obj->cloak_state == CLOAK_ON)
        obj->cloak_state = CLOAK_ON_LOADED;
    else if (obj->cloak_state == CLOAK_DISENGAGING)
        obj->cloak_state = CLOAK_OFF;
}
