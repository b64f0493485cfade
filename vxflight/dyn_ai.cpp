/*
 * Repair ignores a null object; otherwise it copies the shield and hull maxima into the current
 * values.
 */
#include "vxflight/dyn_ai.h"

#include "vxflight/dyn_gen.h"
#include "vxflight/dynamic.h"

void dynamic_repair_full(dynamic* obj)
{
    if (!obj)
        return;
    dynamic_set_disabled(obj, false);
    obj->shields = obj->shields_max;
    obj->hull = obj->hull_max;
}

void dynamic_reset_weapon_mounts(dynamic*) {}

void dynamic_reset_bay_slots(dynamic*) {}
