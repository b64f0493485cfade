/*
 * Answers questions about an object's condition and role from its own fields, and defines the fire
 * request and steering points that AI steps share. The tests change nothing; only the id setter
 * and the walk bump write to the object passed in.
 */
#include "vxflight/ai/dyn_ai.h"

#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/waypoint.h"

uint8_t tactical_fire_request = 0;
vec3d tactical_target_point;
// Both references bind to one vector, so a write through either name shows through the other.
vec3d& tactical_steer_point = working_vector_a;
vec3d& steer_point = working_vector_a;
const vec3d world_up{0.0, 0.0, 1.0};

void on_foot_move(dynamic*) {}
void tactical_order_step(dynamic*, int) {}

bool dynamic_holds_tractor_lock(const dynamic* holder)
{
    const dynamic* t = holder->tractor_target;
    // The back-link must agree too: a target now held by another object doesn't count. The flag is
    // tested before tractor_holder is read.
    return t && (t->flags & OBJFLAG_DYNAMIC) && t->tractor_holder == holder;
}

bool dynamic_is_immobile(const dynamic* obj)
{
    if (obj->dead)
        return true;
    switch (obj->manoeuvre) {
    case MANOEUVRE_SINKING_LISTED:   // the second stage; the first still manoeuvres
        return true;
    case MANOEUVRE_FLOATING:
        // A missing definition counts as lacking the flag, so the object is immobile.
        return !(obj->def && (obj->def->flags & 0x80000));
    case MANOEUVRE_ON_SEABED:
        return !(obj->def && (obj->def->flags & 0x10));
    case MANOEUVRE_BEACHED:
        return true;
    default:
        return false;
    }
}

bool dynamic_is_other_craft(const dynamic* obj)
{
    return obj->slot_index >= SLOT_FIRST_OTHER_CRAFT && obj->slot_index <= SLOT_LAST_OTHER_CRAFT;
}

bool dynamic_is_fp_player(const dynamic* obj)
{
    return obj->slot_index == SLOT_ON_FOOT;
}

bool dynamic_is_station(const dynamic* obj)
{
    return obj && obj->def && obj->def->kind == OBJKIND_STATION;
}

void dynamic_set_script_ids(dynamic* obj, int script_id, int fixed_id)
{
    // Ids keep their low 16 bits: -1 is stored as 65535.
    obj->script_id = static_cast<uint16_t>(script_id);
    obj->fixed_id = static_cast<uint16_t>(fixed_id);
}


#include "host/win/crand.h"

void dynamic_walk_bump(dynamic* person)
{
    switch (person->tactical) {
    case TACTICAL_WALK_REV_BACK:
    case TACTICAL_WALK_REV_LEFT:
    case TACTICAL_WALK_REV_RIGHT:
        person->tactical = TACTICAL_WALK_PAUSE;
        break;
    case TACTICAL_WALK_AHEAD:
    case TACTICAL_WALK_PAUSE:
    case TACTICAL_WALK_TURN_LEFT:
    case TACTICAL_WALK_TURN_RIGHT:
        // Needs the three REV states to be consecutive: a draw of 5 leaves 2, giving
        // TACTICAL_WALK_REV_BACK + 2. As PAUSE also lands here, repeated bumps alternate between
        // backing off and pausing.
        person->tactical = static_cast<uint8_t>(TACTICAL_WALK_REV_BACK + crt_rand() % 3);
        break;
    default:
        break;
    }
}



void fp_ai(dynamic*) {}


// Declared for the orders menu; the craft AI's supply-station order replaces it.
void dynamic_pick_dock_port(dynamic*) {}
