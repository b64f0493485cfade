#pragma once
// Explosion definitions and the class-kind tables of the explosion and
// damage code: which section of "zkxpl.ini" an exploding object's model
// receives, shockwave styles, shielded kinds, mines, wrecks, home kinds,
// death masks and the weapon predicates.

#include <cstdint>

struct dynamic;
struct object_def;

// The "zkxpl.ini" section of a definition's kind, or null for none.
const char* explosion_file_for_class(const object_def* def);
// Reads a section of "zkxpl.ini" into the object's model: nothing for a null
// name; the file is opened on first use and kept open. Weapons of type 11 and
// grenades set the model's explosion flag. Returns 0 when the section was
// read, 1 when it was not (no name, no model, no file or no such section).
int load_explosion_defs(dynamic* obj, const char* section);

// 1 persons, 2 small craft and ground units, 3 large ships and stations, 0 none.
int object_def_shockwave_style(const object_def* def);
bool object_def_is_shielded_kind(const object_def* def);
bool object_def_is_mine(const object_def* def);
// A respawning civil, military or kind-25 object leaves a wreck.
bool object_def_leaves_wreck(const object_def* def);
// The kind of an object's home base; 43 when it has none.
int object_def_home_kind(const object_def* def);
// The measures whose exhaustion destroys the object.
int object_def_death_mask(const object_def* def);
// Carriers that craft dock with: kinds 20, 21, 23 and 24.
bool object_def_is_docking_carrier(const object_def* def);
// A weapon of weapon type 11 (blast damage).
bool object_def_is_type11_weapon(const object_def* def);
// A weapon that leaves a trail: weapon type none of 5, 8, 10 and 11.
bool object_def_trail_weapon(const object_def* def);
