/*
 * Fills in new object records, releases what they own, and sets the escort, cloak and contrail
 * fields directly.
 */
#include "vxflight/dyn_gen.h"

#include "vxflight/alliance.h"
#include "vxflight/dynamic.h"
#include "vxflight/group.h"
#include "vxflight/objdefs.h"
#include "vxflight/region.h"

vec3d working_position;
vec3d working_vector_a;
vec3d working_vector_b;

void dynamic_remove_contrail(dynamic* obj)
{
    // Clears bit 0 and keeps the other bits: 0x07 becomes 0x06.
    obj->effect_flags = static_cast<uint8_t>(obj->effect_flags & ~1u);
}

void dynamic_init(dynamic* obj, region* r, int def_index, dynamic* launcher, int)
{
    // Both initialisers run before the assignments below, so the values set here are the ones that
    // remain.
    object_header_init(obj);
    shot_init(obj);
    obj->flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
    obj->def_index = static_cast<uint16_t>(def_index);
    obj->def = objdef_at(def_index);
    obj->region_ptr = r;
    obj->presence = PRESENCE_IN_WORLD;
    obj->slot_index = SLOT_NONE;
    obj->owner = launcher;
    // An index without a definition leaves the group null and the life 0, and the radius is then
    // asked for a null group.
    obj->group = obj->def ? group_find_or_load(objdef_model_file(def_index)) : nullptr;
    obj->radius = model_group_radius(obj->group);
    obj->life_ms = obj->def ? obj->def->life_ms : 0;
}

void dynamic_free(dynamic* obj, int)
{
    dynamic_free_model(obj);
    relation_list_free(obj);
}

void dynamic_pick_initial_order(dynamic*) {}

void dynamic_set_escort(dynamic* obj, dynamic* leader)
{
    obj->escorted = leader;
}

void dynamic_cloak_complete(dynamic* obj)
{
    obj->cloak_state = CLOAK_ON;
}

void dynamic_damage_decals(dynamic*) {}

void dynamic_set_disabled(dynamic*, bool) {}
