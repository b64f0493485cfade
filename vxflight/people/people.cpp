/*
 * Tests whether an object is beached or of a naval class, and defines two variables shared with
 * the display code.
 */
#include "vxflight/people/people.h"

#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"

bool dynamic_is_beached(const dynamic* obj)
{
    return obj && obj->manoeuvre == MANOEUVRE_BEACHED;
}

bool dynamic_is_naval(const dynamic* obj)
{
    // Unlike the beached test, this one needs a real object; only its class record may be null.
    const object_def* def = obj->def;
    if (!def)
        return false;
    return def->kind == 17 || def->kind == 32 || def->kind == 33 ||
           (def->kind == 24 && !(def->flags & OBJDEF_FREE_FLYING));
}


bool mouse_turn_active = false;

int32_t crew_portrait_timer = 0;
