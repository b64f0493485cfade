// Services that keep the fleets going: full repair and re-arming, carriers
// recovering their damaged units, tugs picking up wrecks, objects leaving
// their region; the order groups and state rules, and the one-line tests of
// an object's state.

#include <cstdlib>

#include "host/win/crand.h"
#include "vxflight/dynamics/dyn_remove.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/class.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/people/people.h"
#include "vxflight/world/region.h"
#include "vxflight/world/route.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/planet/vxpte2.h"

// Repairs and re-arms objects, sends shuttles and tugs after disabled or abandoned units, and
// picks a way out for objects leaving a region. Recovery works in steps: the carrier or tug code
// scans for candidates, halts the chosen unit, then hands a tow or recover order to the craft that
// fetches it. The leaving code writes order, tactical state and manoeuvre into the object. The
// order-group tests and state rules further down read those same fields, so a change to one group
// affects how the state rules treat its orders. Random choices go through a replaceable function
// pointer.
int (*dyn_ai_rand)() = crt_rand;
int (*dyn_ai_pilot_say)(int slot, const char* text) = craft_report;

namespace {

bool in_world(const dynamic* obj)
{
    return obj->presence == PRESENCE_IN_WORLD;
}

// The flag check must come before a header is cast to dynamic, because a region's object list can
// also hold plain headers.
bool is_full(const object_header* h)
{
    return h && (h->flags & OBJFLAG_DYNAMIC);
}

// Requires a non-null object as well as state 1 or 2, so callers can dereference the slot's object
// without a further check.
bool launched(const bay_slot& slot)
{
    return (slot.state == 1 || slot.state == 2) && slot.object;
}

// A unit a carrier should bring back: disabled, abandoned or without drive.
bool needs_recovery(const dynamic* unit)
{
    return in_world(unit) && !unit->tractor_holder &&
           (ai_derelict(unit) || ai_disabled(unit) || unit->integrity[0] < 10);
}

// True when another launched unit of the carrier already holds the unit.
bool held_by_own_unit(const dynamic* carrier, const dynamic* unit)
{
    // This looks from the holder's side, at tractor_target, whereas needs_recovery reads the
    // unit's own tractor_holder. A holder that is itself disabled or derelict does not count, so a
    // broken-down one does not keep a new shuttle from being sent.
    for (int i = 0; i < carrier->bay_count; ++i) {
        const bay_slot& s = carrier->bays[i];
        if (!launched(s) || s.object == unit)
            continue;
        const dynamic* v = s.object;
        if (in_world(v) && !ai_disabled(v) && !ai_derelict(v) && v->tractor_target == unit)
            return true;
    }
    return false;
}

// The quantity and the definition of one {quantity, class} structure.
bool stock_pair(const class_value* e, int* quantity, int* def_index)
{
    // On false both outputs stay untouched, so the caller must preset them. A well-formed
    // structure whose members have the wrong tag still returns true, with 0 for that member.
    if (!e || e->tag != CLASS_VALUE_STRUCT || e->count < 2 || !e->elements)
        return false;
    const class_value* q = e->elements[0];
    const class_value* c = e->elements[1];
    *quantity = q && q->tag == CLASS_VALUE_INT ? q->i16 : 0;
    *def_index = c && c->tag == CLASS_VALUE_CLASS && c->cls ? c->cls->def_index : 0;
    return true;
}

}  // namespace

// Restores condition only; missile tubes, missile stock and bay slots are left to the two reset
// functions below.
void dynamic_repair_full(dynamic* obj)
{
    if (!obj)
        return;
    dynamic_set_disabled(obj, false);
    obj->shields = obj->shields_max;
    obj->hull = obj->hull_max;
    for (int i = 0; i < 4; ++i)
        ai_systems(obj)[i] = 100;
    obj->damage_flags &= static_cast<uint8_t>(~1u);   // no longer abandoned
    obj->condition = 100;
    obj->lowest_condition = 100;
    if (obj->surface)
        obj->surface->flags &= ~TIO_DESTROYED;
}

void dynamic_reset_weapon_mounts(dynamic* obj)
{
    if (!obj)
        return;
    if (obj->tubes && obj->def)
        for (int i = 0; i < obj->def->missile_tags.count; ++i)
            obj->tubes[i] = missile_tube{};
    const class_var* var = obj->cls ? object_class_find_var(obj->cls, 3) : nullptr;
    const class_value* list = var ? var->value : nullptr;
    // Without a list the existing stock stays as it is, although the tubes have already been
    // emptied.
    if (!list || list->tag != CLASS_VALUE_LIST)
        return;
    const int n = list->count > 0 && list->elements ? list->count : 0;
    // A stock smaller than the list (or none yet) is made anew.
    if (n > 0 && (!obj->stock || obj->stock_count < n)) {
        // The old entries need no copying, since the loop below overwrites each one from the class
        // list.
        std::free(obj->stock);
        obj->stock = static_cast<missile_stock_entry*>(std::malloc(sizeof(missile_stock_entry) * n));
        // The count drops to 0 along with the null pointer, so the two never disagree after a
        // failed allocation.
        if (!obj->stock) {
            obj->stock_count = 0;
            alloc_failed("Dyn_ai", __LINE__);
            return;
        }
    }
    obj->stock_count = static_cast<int16_t>(n);
    for (int i = 0; i < n; ++i) {
        // Zeroed on each pass, so a malformed entry becomes quantity 0 and definition 0 instead of
        // repeating the previous one.
        int quantity = 0, def_index = 0;
        stock_pair(list->elements[i], &quantity, &def_index);
        obj->stock[i].count = static_cast<int16_t>(quantity);
        obj->stock[i].def_index = static_cast<int16_t>(def_index);
    }
}

void dynamic_reset_bay_slots(dynamic* obj)
{
    if (!obj || !obj->bays)
        return;
    for (int i = 0; i < obj->bay_count; ++i) {
        // Only state 4 is cleared; slots in state 1 or 2 may still own a launched unit and must
        // keep it.
        if (obj->bays[i].state == 4) {
            obj->bays[i].state = 0;
            obj->bays[i].ready_timer = 0;
        }
    }
}

void carrier_recover_units(dynamic* carrier)
{
    if (!carrier->bays)
        return;
    for (int i = 0; i < carrier->bay_count; ++i) {
        const bay_slot& s = carrier->bays[i];
        if (!launched(s))
            continue;
        dynamic* unit = s.object;
        if (!needs_recovery(unit) || held_by_own_unit(carrier, unit))
            continue;
        // No target: the shuttle's recovery order replaces whatever the
        // launch gave it, and no hostility is set toward the carrier's own
        // unit.
        dynamic* shuttle = launch_from_bay(carrier, nullptr, OBJKIND_SHUTTLE, 0, 1);
        // When no shuttle can be launched the unit is left alone, not even halted, and the loop
        // goes on to the next slot.
        if (!shuttle)
            continue;
        dynamic_halt(unit);
        if (object_def_is_person(unit->def))
            dynamic_order_recover(shuttle, unit, 0);
        else
            dynamic_order_tow(shuttle, unit, 0, carrier, 0);
    }
}

// One pass over the region finds both the wreck and the station. Neither search stops at its first
// match, so the last suitable object in the list wins, not the nearest.
void tug_pick_job(dynamic* tug)
{
    dynamic* job = nullptr;
    dynamic* destination = nullptr;
    region* r = tug->region_ptr;
    for (object_header* h = r ? r->objects : nullptr; h; h = h->next) {
        if (!is_full(h) || h == tug)
            continue;
        dynamic* o = static_cast<dynamic*>(h);
        if (o->def && o->def->kind == OBJKIND_STATION && !alliance_is_hostile(tug, o, false))
            destination = o;
        if (!dynamic_is_towable(o) || !(ai_derelict(o) || ai_disabled(o)) || !in_world(o) || o->tractor_holder)
            continue;
        bool wanted = false;
        // Skips a wreck that some object in the region already has as its tractor target, even if
        // the wreck's own tractor_holder is still empty.
        for (object_header* k = r->objects; k && !wanted; k = k->next)
            wanted = is_full(k) && static_cast<dynamic*>(k)->tractor_target == o;
        if (!wanted)
            job = o;
    }
    if (job) {
        dynamic_halt(job);
        if (!destination)
            destination = route_nearest_base(tug, OBJKIND_STATION, OBJKIND_NONE, OBJKIND_NONE);
        if (destination) {
            dynamic_order_tow(tug, job, 0, destination, 0);
            return;
        }
    }
    // Reached when there is no wreck to fetch, and also when there is one but no base to take it
    // to.
    dynamic_rtb(tug);
}

void dynamic_leave_region(dynamic* obj)
{
    if (!object_def_can_retreat(obj->def) || dynamic_is_immobile(obj) || obj->manoeuvre == MANOEUVRE_FIXED_ORBIT)
        return;
    region* r = obj->region_ptr;
    if (r && region_is_surface(r) && obj->surface) {
        obj->order = ORDER_SAD;
        obj->tactical = TACTICAL_HALT;
        return;
    }
    int count = 0;
    // A null region or site array leaves the count at 0 and returns below, which is why the second
    // loop can use both unchecked.
    for (int i = 0; r && r->sites && i < r->site_count; ++i)
        if (r->sites[i].type >= 1 && r->sites[i].type <= 3)
            ++count;
    if (count == 0) {
        // Nothing to pick from: the flight decides where to go.
        dynamic_flee(obj, ORDER_LEAVE);
        return;
    }
    // The pick counts down over matching sites only. With site types 2, 5, 1, 3 the count is 3; a
    // pick of 1 passes the first site, ignores type 5 without counting it, and takes the third.
    // Both loops must use the same type test, and the random function must not return a negative
    // number, or no site would match.
    int pick = dyn_ai_rand() % count;
    for (int i = 0; i < r->site_count; ++i) {
        if (r->sites[i].type < 1 || r->sites[i].type > 3 || pick-- != 0)
            continue;
        dynamic* site = static_cast<dynamic*>(r->sites[i].object);
        dynamic_set_target(obj, site);
        ai_order_target(obj) = site;
        break;
    }
    // ORDER_LEAVE belongs to the go-to group, so dynamic_tactical_state_rules keeps the tactical
    // state at TACTICAL_COLLIDE on later calls.
    obj->order = ORDER_LEAVE;
    obj->tactical = TACTICAL_COLLIDE;
    obj->manoeuvre = MANOEUVRE_FOLLOW;
}

bool dynamic_on_area_order(const dynamic* obj)
{
    switch (obj->order) {
    case ORDER_PATROL:
    case ORDER_LAY:
    case ORDER_SAR:
    case ORDER_SWEEP:
        return true;
    default:
        return false;
    }
}

bool dynamic_on_hunting_order(const dynamic* obj)
{
    return obj->order == ORDER_SAD || obj->order == ORDER_SEAD || obj->order == ORDER_CAP ||
           dynamic_on_area_order(obj);
}

bool dynamic_on_goto_order(const dynamic* obj)
{
    switch (obj->order) {
    case ORDER_DOCK:
    case ORDER_RECOVER:
    case ORDER_JUMP:
    case ORDER_GET_DRONE:
    case ORDER_GET_TEAM:
    case ORDER_GET_OC:
    case ORDER_LEAVE:
    case ORDER_TOW:
        return true;
    default:
        return false;
    }
}

// Returns true only when the order was changed to ORDER_SAD. Strike and capture fall back once
// their order target is gone, escort once its leader is.
bool dynamic_order_fallback(dynamic* obj)
{
    bool gone = false;
    switch (obj->order) {
    case ORDER_NONE:
    case ORDER_BAIL_OUT:
        // With no order, or after bailing out, the object starts hunting only if its tactical
        // state is already target search.
        if (obj->tactical != TACTICAL_TARGET_SEARCH)
            return false;
        obj->order = ORDER_SAD;
        return true;
    case ORDER_STRIKE:
    case ORDER_CAPTURE:
        gone = !ai_order_target(obj);
        break;
    case ORDER_ESCORT:
        gone = !ai_leader(obj);
        break;
    default:
        return false;
    }
    if (!gone)
        return false;
    obj->order = ORDER_SAD;
    // The parameters belonged to the abandoned order, so they are reset along with it.
    dynamic_set_order_param16(obj, -1);
    dynamic_set_order_param_byte2(obj, 0);
    return true;
}

// Only the go-to rule writes the tactical field; the later rules change just the returned state. A
// disabled object on ORDER_TOW thus stores TACTICAL_COLLIDE but returns TACTICAL_HALT.
uint8_t dynamic_tactical_state_rules(dynamic* obj)
{
    if (dynamic_on_goto_order(obj) && obj->tactical != TACTICAL_LEAVE_PLANET)
        obj->tactical = TACTICAL_COLLIDE;
    uint8_t state = obj->tactical;
    if (obj->next_nav && state != TACTICAL_HALT)
        state = TACTICAL_COLLIDE;
    // Comes after the navigation rule so that a halt overrides it.
    if (ai_disabled(obj) || (ai_stop_flag(obj) && obj->order_region < 0))
        state = TACTICAL_HALT;
    // Tests the final state, so an object that has just been halted is not given a follow
    // manoeuvre.
    if (obj->manoeuvre == MANOEUVRE_NONE && state != TACTICAL_HALT && state != TACTICAL_LAND &&
        !dynamic_is_immobile(obj))
        obj->manoeuvre = MANOEUVRE_FOLLOW;
    return state;
}

bool dynamic_is_cloaked(const dynamic* obj)
{
    return obj->cloak_state == CLOAK_ON;
}

bool dynamic_is_towable(const dynamic* obj)
{
    return obj->def && (obj->def->flags & OBJDEF_TOWABLE) && obj->manoeuvre != MANOEUVRE_FIXED_ORBIT;
}

bool dynamic_has_script_id(const dynamic* obj)
{
    return obj->script_id != 0;
}

// A null definition gives false, which lets dynamic_leave_region pass the field on unchecked.
bool object_def_can_retreat(const object_def* def)
{
    if (!def)
        return false;
    if (object_def_is_person(def))
        return true;
    if (def->kind >= 19 && def->kind <= 23)
        return true;
    return def->kind == OBJKIND_CARRIER && (def->flags & OBJDEF_FREE_FLYING);
}
