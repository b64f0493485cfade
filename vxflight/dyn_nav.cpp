/*
 * Releases an object's path buffers and resets pointer, count and index together, so a repeated
 * call is harmless: free accepts the null left behind.
 */
#include "vxflight/dyn_nav.h"

#include <cstdlib>

#include "vxflight/dyn_access.h"
#include "vxflight/dynamic.h"

void dynamic_free_path(dynamic* obj)
{
    std::free(obj->patrol_path);
    obj->patrol_path = nullptr;
    obj->patrol_count = 0;
    obj->patrol_index = 0;
}

void dynamic_clear_avoid_path(dynamic* obj)
{
    std::free(obj->avoid_path);
    obj->avoid_path = nullptr;
    obj->avoid_count = 0;
    obj->avoid_index = 0;
    if (obj->manoeuvre == MANOEUVRE_AVOID_FOLLOW)
        obj->manoeuvre = MANOEUVRE_FOLLOW;
}
