/*
 * Only the character release changes anything, and it needs a non-null object.
 */
#include "vxflight/dyn_fp.h"

void person_setup_character(dynamic*) {}
void person_select_best_weapon(dynamic*, dynamic*) {}
void person_die(dynamic*, int) {}

#include "vxflight/dynamic.h"

void person_character_release(dynamic* obj)
{
    obj->fp_character = nullptr;
}
