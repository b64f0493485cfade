// The periodic decision step of every object that is not a person: keeps
// its order consistent with the world, starts the threat reaction, defends
// what it escorts, picks targets and gives idle objects something to do.
// It sets orders, targets and tactical states; the tactical step acts on
// them.

#include "vxflight/world/alliance.h"
#include "vxflight/dynamics/capture.h"
#include "vxflight/dynamics/cloak.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/shell/keymap.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/menus/menu.h"
#include "vxflight/dynamics/mines.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/sound/vxsound.h"

// Runs each decision as a ladder of early returns in craft_ai: upkeep first (shields, cloak,
// threat reaction, repair), then the walk cycle, the current order, the leader or guarded object,
// attackers, and only then the ordered target, a free search or idling. dynamic_ai_order_stage and
// dynamic_ai_walk_cycle return true to end the step, as follow_or_defend does while it follows
// across regions. Results pass from rung to rung through the object's order, target and tactical
// fields, so moving a rung changes which rule wins.
void (*dyn_ai_queue_voice)(const char* wav_name, int ttl) = sound_queue_voice;

namespace {

bool in_world(const dynamic* o)
{
    return o && o->presence == PRESENCE_IN_WORLD;
}

int kind_of(const dynamic* o)
{
    return o && o->def ? o->def->kind : -1;
}

// Kinds that keep fighting while they hold and never enter PURSUE here.
bool holds_and_fights(int kind)
{
    return kind == 14 || kind == 17 || kind == 32 || kind == 33;
}

// Unlike in_world and kind_of, this needs a non-null object; a missing def counts as not a person.
bool is_person(const dynamic* o)
{
    return o->def && object_def_is_person(o->def);
}

// Per AI step, stations and large ships mend themselves.
int self_repair_gain(int kind)
{
    switch (kind) {
    case 21:
    case 23:
        return 1;
    case 24:
    case 25:
    case 26:
        return 5;
    default:
        return 0;
    }
}

void make_patrol_path(dynamic* obj)
{
    vec3d point;
    dynamic_make_patrol_path(obj, &point);
}

// Makes the target the ordered one too, so later steps stay with it: craft_ai runs its free search
// only while no order target is set.
void pursue(dynamic* obj, dynamic* target)
{
    ai_order_target(obj) = target;
    dynamic_set_target(obj, target);
    obj->tactical = TACTICAL_PURSUE;
}

// The leader and the guarded object: an object in another region is
// followed (true: nothing else this step); a gone one is dropped; the
// defended object is left in *defended.
bool follow_or_defend(dynamic* obj, dynamic** defended)
{
    // Both names are references to the object's own fields, so writing null below makes the object
    // itself forget a leader or guarded object that has left the world.
    dynamic*& leader = ai_leader(obj);
    dynamic*& guarded = ai_guarded(obj);
    dynamic* p = nullptr;
    bool leader_in_world = false;
    if (leader) {
        if (in_world(leader) && leader->region_ptr != obj->region_ptr) {
            dynamic_set_target(obj, leader);
            return true;
        }
        if (in_world(leader)) {
            p = leader;
            leader_in_world = true;
        } else {
            leader = nullptr;
        }
    }
    if (guarded) {
        // A leader in this region outranks a guarded object elsewhere, so the guarded one is
        // followed only without such a leader. When both are here, the guarded one replaces the
        // leader as the defended object.
        if (in_world(guarded) && guarded->region_ptr != obj->region_ptr && !leader_in_world) {
            dynamic_set_target(obj, guarded);
            return true;
        }
        if (in_world(guarded) && guarded->region_ptr == obj->region_ptr)
            p = guarded;
        else if (!in_world(guarded))
            guarded = nullptr;
    }
    *defended = p;
    // *defended may be null here; craft_ai then looks for attackers of obj itself.
    return false;
}

void idle_step(dynamic* obj)
{
    // On a surface the object gets a patrol path if it lacks one, even when it has a target, and
    // never reaches the leaving and break-off cases below.
    if (region_is_surface(obj->region_ptr)) {
        if (!obj->patrol_path)
            make_patrol_path(obj);
        return;
    }
    if (dynamic_on_area_order(obj) || obj->slot_index >= 0 || obj->target || ai_order_target(obj) ||
        ai_station(obj))
        return;
    // A leader who is also the owner does not count as business of its own, so such an object goes
    // on to the hunting check.
    if (ai_leader(obj) && ai_leader(obj) != obj->owner)
        return;
    if (!obj->owner) {
        if (obj->mine_count == 0) {
            dynamic_flee(obj, ORDER_LEAVE);
        } else {
            dynamic_mine_step(obj);
            // The order target was null at the test above, so this discards only what the mine
            // step may have set.
            ai_order_target(obj) = nullptr;
        }
    } else if (dynamic_on_hunting_order(obj)) {
        dynamic_break_off(obj);
    }
}

}  // namespace

void craft_ai(dynamic* obj)
{
    const object_def* def = obj->def;
    if (!def)
        return;
    const int kind = def->kind;
    ai_state_bits(obj) &= static_cast<uint8_t>(~0x80u);

    // The index is checked at both ends before it is used on craft_slots. A craft holding a
    // tractor lock keeps its shield setting of 0.
    if (obj->slot_index >= 0 && obj->slot_index < CRAFT_SLOT_COUNT) {
        craft_slot& slot = craft_slots[obj->slot_index];
        if (slot.shield_setting == 0 && !dynamic_holds_tractor_lock(obj))
            dynamic_set_shields(obj, 2, 0);
    }
    if (obj->condition > 50 && (ai_cloak_flags(obj) & 0x4) && obj->cloak_state == CLOAK_OFF) {
        ai_cloak_flags(obj) |= 0x2;
        dynamic_cloak_begin(obj);
    }
    if (!(def->flags & 0x8000) && !object_tracking_off && !ai_disabled(obj))
        react_to_hostiles(obj);
    // The player's craft stops here, after shields, cloak and threat reaction, so the rungs below
    // never change its order or target.
    if (transit_state != 0 || obj == player_object)
        return;

    if (obj->slot_index < 0) {
        carrier_recover_units(obj);
        if (obj->hull < obj->hull_max) {
            // The gain may overshoot and is cut back: kind 24 at 98 of 100 gains 5, reaches 103
            // and ends at 100.
            obj->hull += self_repair_gain(kind);
            if (obj->hull > obj->hull_max)
                obj->hull = obj->hull_max;
        }
    }

    // An object with no order or bailing out ends its step here unless it is in target search,
    // which turns its order into ORDER_SAD and lets it choose targets.
    if (obj->order == ORDER_NONE || obj->order == ORDER_BAIL_OUT) {
        if (obj->tactical != TACTICAL_TARGET_SEARCH)
            return;
        obj->order = ORDER_SAD;
    }

    if (dynamic_ai_walk_cycle(obj))
        return;

    if (def->weapon_subkind == 9 && obj->target)
        return;
    // While next_nav and the target lie in different regions the object is still on its way, so
    // the target is left alone. Once they share a region, next_nav has done its work and is
    // dropped.
    if (obj->next_nav && obj->target) {
        if (obj->next_nav->region_ptr != obj->target->region_ptr)
            return;
        obj->next_nav = nullptr;
    }
    // Saved before the rungs below can change the target, so that dynamic_warn_player can tell a
    // new choice from an old one.
    dynamic* const before = obj->target;

    if (dynamic_ai_order_stage(obj, false))
        return;
    dynamic_release_taken_strike(obj, false);

    if (def->gun_tags.count < 1 && def->missile_tags.count < 1 && def->weapon_subkind == 0) {
        if (region_is_surface(obj->region_ptr) && (def->flags & 0x20) && !obj->patrol_path)
            make_patrol_path(obj);
        return;
    }

    dynamic* defended = nullptr;
    if (follow_or_defend(obj, &defended))
        return;
    dynamic* attacker = nullptr;
    if (defended) {
        // A defended object gets a second search at once with 0 in place of 75000. An object
        // defending nobody gets only the first search here and the second further down, if it has
        // no order target.
        attacker = dynamic_find_target(obj, defended, 75000, FIND_ATTACKING_CENTRE);
        if (!attacker)
            attacker = dynamic_find_target(obj, defended, 0, FIND_ATTACKING_CENTRE);
    } else {
        attacker = dynamic_find_target(obj, obj, 75000, FIND_ATTACKING_SELF);
    }
    if (attacker) {
        pursue(obj, attacker);
        return;
    }

    if (ai_order_target(obj) && !in_world(ai_order_target(obj)))
        ai_order_target(obj) = nullptr;
    if (!holds_and_fights(kind)) {
        if (!obj->target) {
            if (dynamic_set_target(obj, ai_order_target(obj)))
                obj->tactical = TACTICAL_PURSUE;
        } else if (!in_world(obj->target)) {
            // The order ends with the target, but the step goes on, so the search below can still
            // put the object into PURSUE.
            dynamic_set_target(obj, nullptr);
            obj->order = ORDER_NONE;
            obj->tactical = TACTICAL_WAYFOLLOW;
        }
    }
    if (!ai_order_target(obj)) {
        dynamic* t = dynamic_find_target(obj, obj, 0, FIND_ATTACKING_SELF);
        if (!t)
            t = dynamic_find_target(obj, obj, 0, 0);
        // Set even when both searches came back empty, which clears the old target.
        dynamic_set_target(obj, t);
        if (t && !holds_and_fights(kind))
            obj->tactical = TACTICAL_PURSUE;
    }
    dynamic_warn_player(obj, before);
    // Kinds that hold and fight take up their ordered target here, since the block above passes
    // them over; their tactical state stays as it is.
    if (!obj->target)
        dynamic_set_target(obj, ai_order_target(obj));
    idle_step(obj);
}

// Speaks only when the target has just become the player; without the test on before, the voice
// would be queued again at each step.
void dynamic_warn_player(dynamic* obj, dynamic* before)
{
    dynamic* me = player_object;
    if (!me || obj->target != me || before == me)
        return;
    if (ai_leader(obj) == me || obj->owner == me || ai_guarded(obj) == me)
        return;
    if (!alliance_is_hostile(obj, me, false) || me->slot_index == SLOT_ON_FOOT)
        return;
    dyn_ai_queue_voice("VXV3.WAV", 4000);
}

// True ends the caller's step, false lets it go on to choose targets. On ORDER_HOLD a person goes
// on, while other objects do so only if their kind fights while holding.
bool dynamic_ai_order_stage(dynamic* obj, bool person)
{
    switch (obj->order) {
    case ORDER_DOCK:
        if (!ai_station(obj))
            dynamic_flee(obj, ORDER_DOCK);
        return true;
    case ORDER_STRIKE:
    case ORDER_CAPTURE: {
        dynamic*& goal = ai_order_target(obj);
        if (!person) {
            if (!goal)
                obj->order = ORDER_SAD;
        } else if (goal && goal->region_ptr != obj->region_ptr) {
            goal = nullptr;
            obj->order = ORDER_SAD;
        }
        return false;
    }
    case ORDER_ESCORT:
        // follow_or_defend clears a leader that has left the world, so an escort finds the field
        // empty here on a later step and falls back to ORDER_SAD.
        if (!ai_leader(obj)) {
            obj->order = ORDER_SAD;
            dynamic_set_order_param16(obj, -1);
            dynamic_set_order_param_byte2(obj, 0);
            if (ai_leader_crew(obj) > 0 && is_person(obj))
                dynamic_halt(obj);
        }
        return false;
    case ORDER_LAY:
    case ORDER_SWEEP:
    case ORDER_NAVIGATE:
    case ORDER_STANDARD_ORBIT:
    case ORDER_ENTER_ATMOSPHERE:
        return true;
    case ORDER_HOLD:
        return !person && !holds_and_fights(kind_of(obj));
    case ORDER_LEAVE:
        if (!obj->target)
            dynamic_flee(obj, ORDER_LEAVE);
        return true;
    default:
        return false;
    }
}

// The walk goes ahead, pause, turn and ahead again, one change per call, so a round takes three
// calls. The waiting states also return true, which keeps the order rungs from touching them.
bool dynamic_ai_walk_cycle(dynamic* obj)
{
    switch (obj->tactical) {
    case TACTICAL_DRIFT:
    case TACTICAL_BEAM_UP:
    case TACTICAL_BEAM_DOWN:
    case TACTICAL_LAND:
    case TACTICAL_WAIT:
        return true;
    case TACTICAL_WALK_AHEAD:
        obj->tactical = TACTICAL_WALK_PAUSE;
        return true;
    case TACTICAL_WALK_PAUSE:
        // Bit 3 of the random number picks the side: 12 has it set and turns left, 7 does not and
        // turns right.
        obj->tactical = (dyn_ai_rand() & 8) ? TACTICAL_WALK_TURN_LEFT : TACTICAL_WALK_TURN_RIGHT;
        return true;
    case TACTICAL_WALK_TURN_LEFT:
    case TACTICAL_WALK_TURN_RIGHT:
    case TACTICAL_WALK_REV_BACK:
    case TACTICAL_WALK_REV_LEFT:
    case TACTICAL_WALK_REV_RIGHT:
        obj->tactical = TACTICAL_WALK_AHEAD;
        return true;
    default:
        return false;
    }
}

// Acts only when the ordered target is also the current one and a tractor beam holds it. A strike
// or capture keeps obj->target, which the caller's search can replace; a tow loses its target and
// its order.
void dynamic_release_taken_strike(dynamic* obj, bool drop_preference)
{
    dynamic* t = ai_order_target(obj);
    if (!t || !(t->flags & OBJFLAG_DYNAMIC) || !t->tractor_holder || t != obj->target)
        return;
    ai_order_target(obj) = nullptr;
    if (obj->order == ORDER_STRIKE || obj->order == ORDER_CAPTURE) {
        obj->order = ORDER_SAD;
        if (drop_preference) {
            dynamic_set_order_param16(obj, -1);
            dynamic_set_order_param_byte2(obj, 0);
        }
    } else if (obj->order == ORDER_TOW) {
        dynamic_set_target(obj, nullptr);
        obj->order = ORDER_NONE;
        obj->tactical = TACTICAL_WAYFOLLOW;
    }
}
