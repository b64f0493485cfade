/*
 * Answers questions about an object definition from fixed tables keyed by its kind number, and
 * loads the matching explosion section into a model. Lookups go through kind_of and is_weapon,
 * which absorb a null definition, so the callers here need no check of their own before reading
 * weapon fields. The tables are independent: kinds 11 and 28 share an explosion section, yet only
 * 11 has a shockwave style and only 28 counts as shielded, so a new kind has to be considered in
 * each one.
 */
#include "vxflight/dynamics/xpldefs.h"

#include "engine/models/explosion_defs.h"
#include "engine/models/model_instance.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"

namespace {

// False for null, so a true result also tells the caller that def may be dereferenced.
bool is_weapon(const object_def* def)
{
    return def && (def->flags & OBJDEF_WEAPON);
}

// Null gives -1, which no table lists, so it ends in the default answer.
int kind_of(const object_def* def)
{
    return def ? def->kind : -1;
}

} // namespace

// Returns string literals, which the caller must not free. Kind 0 has a section only when the
// weapon flag is set. The kinds with shockwave style 1 have none and get null, which
// load_explosion_defs accepts.
const char* explosion_file_for_class(const object_def* def)
{
    switch (kind_of(def)) {
    case 0:
        if (!is_weapon(def))
            return nullptr;
        return def->weapon_subkind == 4 || def->weapon_subkind == 10 ? "random.xpl" : "missile.xpl";
    case 2: return "civil.xpl";
    case 3: case 13: return "milit.xpl";
    case 4: return "cargo.xpl";
    case 6: return "asteroid.xpl";
    case 10: return "mine.xpl";
    case 11: case 28: return "ground.xpl3";
    case 12: return "probe.xpl";
    case 14: return "ground.xpl2";
    case 15: return "ods.xpl";
    case 17: case 32: return "naval.xpl1";
    case 18: return "ground.xpl1";
    case 19: return "closeair.xpl";
    case 20: return "shuttle.xpl";
    case 21: return "transport.xpl";
    case 22: return "fighter.xpl";
    case 23: return "cruiser.xpl";
    case 24: return "carrier.xpl";
    case 25: return "milit.xpl1";
    case 26: return "station.xpl1";
    case 27: return "ground.xpl4";
    case 30: case 39: case 40: return "grenade_frag.xpl";
    case 33: return "naval.xpl2";
    case 38: return "grenade_prox.xpl";
    default: return nullptr;
    }
}

// obj must not be null once a section is given, as its model is read unchecked.
int load_explosion_defs(dynamic* obj, const char* section)
{
    if (!section)
        return 1;
    // A failed open is tried again on the next call, because only the open state is remembered.
    if (!explosion_defs_file.IsOpen())
        explosion_defs_file.Open("zkxpl.ini", 1);
    ModelInstance* model = obj->model;
    if (!model)
        return 1;
    // Set before the file check, so the model keeps the flag even when the file or section cannot
    // be read.
    if (object_def_is_type11_weapon(obj->def) || object_def_is_grenade(obj->def))
        model->largeExplosions = 1;
    if (!explosion_defs_file.IsOpen())
        return 1;
    return model->LoadEffectSection(explosion_defs_file.Stream(), section, true);
}

int object_def_shockwave_style(const object_def* def)
{
    switch (kind_of(def)) {
    case 5: case 7: case 8: case 9: case 34: case 35: case 36: case 37:
        return 1;
    case 2: case 3: case 4: case 10: case 11: case 12: case 13: case 14:
    case 18: case 19: case 20: case 22: case 27:
        return 2;
    case 6: case 15: case 17: case 21: case 23: case 24: case 25: case 26:
        return 3;
    default:
        return 0;
    }
}

bool object_def_is_shielded_kind(const object_def* def)
{
    const int k = kind_of(def);
    // The range 19 to 26 takes in all the docking carriers, so each of those is also shielded.
    return k == 3 || k == 13 || k == 15 || (k >= 19 && k <= 26) || k == 28;
}

bool object_def_is_mine(const object_def* def)
{
    return kind_of(def) == OBJKIND_MINE;
}

// A rebuild time of 0 rules out a wreck whatever the kind.
bool object_def_leaves_wreck(const object_def* def)
{
    const int k = kind_of(def);
    return def && def->rebuild_minutes != 0 && (k == 2 || k == 3 || k == 25);
}

int object_def_home_kind(const object_def* def)
{
    switch (kind_of(def)) {
    case 5: return 25;
    case 12: return 26;
    case 19: return 11;
    default: return OBJKIND_NONE;
    }
}

// The result is a set of bits: 16 names a single measure, 10 is 8 + 2, and 15 is the lowest four
// together. Null and unlisted kinds give 0, an empty set.
int object_def_death_mask(const object_def* def)
{
    switch (kind_of(def)) {
    case 1: return 2;
    case 2: case 3: return 16;
    case 10: return 10;
    case 11: case 17: case 21: case 24: case 25: case 26: return 15;
    case 12: return 12;
    case 13: return 8;
    case 14: case 15: case 18: case 19: case 22: case 23: case 27: case 28: case 32: case 33:
        return 14;
    case 20: return 13;
    default: return 0;
    }
}

bool object_def_is_docking_carrier(const object_def* def)
{
    const int k = kind_of(def);
    return k == 20 || k == 21 || k == 23 || k == 24;
}

bool object_def_is_type11_weapon(const object_def* def)
{
    return is_weapon(def) && def->weapon_subkind == 11;
}

bool object_def_trail_weapon(const object_def* def)
{
    if (!is_weapon(def))
        return false;
    const int t = def->weapon_subkind;
    // Subkind 11 is excluded, so no weapon passes both this test and object_def_is_type11_weapon.
    return t != 5 && t != 8 && t != 10 && t != 11;
}
