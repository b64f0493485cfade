#pragma once
// Object creation and release, and the object operations that creation,
// wings and the region purge call: initial orders, escorts, cloak, damage
// decals and the disabled state.
//
// Until the object dynamics are built these do the least their callers
// need, noted at each.

#include "vxflight/vecmath.h"

struct dynamic;
struct region;

// The working position of the object update and two further working
// vectors; only dynamic_commit_position writes the position back.
extern vec3d working_position;
extern vec3d working_vector_a;
extern vec3d working_vector_b;

// Removes the contrail effect from the object's model when one was made and
// clears the contrail-made bit.
void dynamic_remove_contrail(dynamic* obj);

// Turns a raw record into a live object of a definition. For now: header,
// shot and dynamic flags, definition and class, region, race and caste 0,
// presence in the world, craft-slot index -1, radius of the definition's
// model group (1.0 while groups have no models), life of the definition.
void dynamic_init(dynamic* obj, region* r, int def_index, dynamic* launcher, int flag);
// Releases what an object owns (its heap blocks and model instance) before
// its memory is freed; the record itself is not freed. For now: the model
// instance and the relation list.
void dynamic_free(dynamic* obj, int flag);
// An order of the object's own when it has none. For now: nothing (the
// object keeps order 0).
void dynamic_pick_initial_order(dynamic* obj);
// obj escorts `leader`. For now: escorted object := leader.
void dynamic_set_escort(dynamic* obj, dynamic* leader);
// Completes a cloak at once. For now: cloak state := on.
void dynamic_cloak_complete(dynamic* obj);
// Refreshes the damage decals of the object's model. For now: nothing.
void dynamic_damage_decals(dynamic* obj);
// Disables or re-enables an object. For now: nothing.
void dynamic_set_disabled(dynamic* obj, bool disabled);
