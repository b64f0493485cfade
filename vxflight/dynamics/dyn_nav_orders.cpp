// The order operations that choose where an object goes by its kind and its
// surroundings: return to base, following the waypoint route, the target
// filter of the hunting orders and the first order of a new object.

#include "vxflight/dynamics/dyn_nav.h"

#include <cmath>
#include <initializer_list>

#include "host/win/crand.h"
#include "player_assets/papi.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/class.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/xpldefs.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "vxflight/world/route.h"
#include "vxflight/world/waypoint.h"

namespace {

// Null objects and objects without a definition give -1, which equals none of the kinds tested
// here, so callers can compare the result without a check of their own.
int kind_of(const dynamic* obj) { return obj && obj->def ? obj->def->kind : -1; }

bool flies_on_planets(const dynamic* obj) { return obj->def && (obj->def->flags & OBJDEF_FREE_FLYING); }

bool in_world(const dynamic* obj)
{
    return obj && (obj->flags & OBJFLAG_DYNAMIC) && obj->presence == PRESENCE_IN_WORLD;
}

double distance_sq(const dynamic* a, const dynamic* b)
{
    const double dx = a->position.x - b->position.x, dy = a->position.y - b->position.y,
                 dz = a->position.z - b->position.z;
    return dx * dx + dy * dy + dz * dz;
}

// The base codes tried on a planet surface, by class kind; 9 ends a list.
const int* surface_base_codes(int kind)
{
    // The order within a list is the order of the tries. Kind 18 asks for codes 1, 0 and 8 and
    // reaches 6, which removes the object, only when those three found nothing.
    static const int persons[] = {3, 8, 7, 9}, k18[] = {1, 0, 8, 6, 9}, k19[] = {0, 1, 2, 5, 9},
                     k20[] = {0, 4, 9}, k21[] = {4, 9}, k22[] = {0, 1, 2, 4, 9}, other[] = {6, 9};
    switch (kind) {
    case 5: case 7: case 8: case 9: case 34: case 35: case 36: case 37: return persons;
    case 18: return k18;
    case 19: return k19;
    case 20: return k20;
    case 21: case 23: case 24: return k21;
    case 22: return k22;
    default: return other;
    }
}

// Codes 4 to 7 never get this far because find_base acts on them itself. Code 2 also depends on
// the seeker: an object that flies on planets gets no match from it, whatever the candidate's
// kind.
bool code_takes(int code, const dynamic* obj, int kind)
{
    switch (code) {
    case 0: return kind == 11;
    case 1: return kind == 25;
    case 2: return kind == 24 && !flies_on_planets(obj);
    case 3: return kind == 25 || kind == 2 || kind == 3;
    case 8: return kind == 28;
    default: return false;
    }
}

// The nearest object of the region a code names: in the world, mobile,
// not obj, and not treating obj as hostile.
dynamic* nearest_of_code(dynamic* obj, int code)
{
    dynamic* best = nullptr;
    double best_d = 0.0;
    for (object_header* h = obj->region_ptr ? obj->region_ptr->objects : nullptr; h; h = h->next) {
        // The region list also links plain headers, so this flag has to be tested before the
        // downcast below it.
        if (!(h->flags & OBJFLAG_DYNAMIC)) continue;
        dynamic* o = static_cast<dynamic*>(h);
        if (o == obj || o->presence != PRESENCE_IN_WORLD || dynamic_is_immobile(o)) continue;
        if (!code_takes(code, obj, kind_of(o)) || alliance_is_hostile(o, obj, false)) continue;
        const double d = distance_sq(obj, o);
        // Squared distances order the same way as real ones, so no root is taken. The strict
        // comparison keeps the first of two equally near objects.
        if (!best || d < best_d) {
            best = o;
            best_d = d;
        }
    }
    return best;
}

int home_kind_of(const dynamic* obj)
{
    return obj->slot_index >= 0 ? OBJKIND_NONE : object_def_home_kind(obj->def);
}

dynamic* nearest_base_by_route(dynamic* obj)
{
    return route_nearest_base(obj, OBJKIND_STATION, home_kind_of(obj), OBJKIND_NONE);
}

// A base for an object without an owner; null when none (the object may
// have vanished or died on the way: `gone` says so).
dynamic* find_base(dynamic* obj, bool& gone)
{
    gone = false;
    if (!region_is_surface(obj->region_ptr))
        return nearest_base_by_route(obj);
    // Kind 19 shows the fall-through: it looks for an object of kind 11, then of kind 25, then of
    // kind 24 if it cannot fly on planets itself, and vanishes at code 5 when all of these fail.
    for (const int* c = surface_base_codes(kind_of(obj)); *c != 9; ++c) {
        switch (*c) {
        case 4:
            // A failed route search only moves on to the next code. Where 4 is the last code, the
            // function then ends with null and `gone` still false, so the object stays as it is.
            if (dynamic* b = nearest_base_by_route(obj)) return b;
            break;
        case 5: case 6:
            // From here on the object may no longer be used; dynamic_rtb returns on the null base
            // before it touches it again.
            dynamic_vanish(obj);
            gone = true;
            return nullptr;
        case 7:
            dynamic_kill(obj, nullptr, 0, "Lack of medkits");
            gone = true;
            return nullptr;
        default:
            if (dynamic* b = nearest_of_code(obj, *c)) return b;
            break;
        }
    }
    return nullptr;
}

// The carrier word of a definition: read as its having bay doors.
bool def_is_carrier(const object_def* def) { return def && def->bay_tags.count > 0; }

// Objects without a craft slot may always return. The cast only satisfies craft_slot_of, since
// nothing is written through the slot.
bool slot_may_return(const dynamic* obj)
{
    const craft_slot* s = craft_slot_of(const_cast<dynamic*>(obj));
    return !s || s->launch_state == LAUNCH_IN_WORLD || s->launch_state == LAUNCH_POD_OUT ||
           s->launch_state == LAUNCH_STOLEN_FLYING;
}

} // namespace

// Works in three stages: turn away objects that may not return, settle on an owner to return to,
// then write the dock order towards it. An early return in the first two stages leaves the current
// order in place, unless the object was halted or removed on the way.
void dynamic_rtb(dynamic* obj)
{
    if (!obj) return;
    if (dynamic_is_person(obj) && obj->crew_index >= 0 &&
        (!obj->owner || obj->owner->region_ptr != obj->region_ptr)) {
        // A crew person away from its craft is beamed up instead.
        dynamic_halt(obj);
        obj->flags |= OBJFLAG_NAV_HALTED;
        return;
    }
    // Ground vehicles (kind 18) have bases of their own on a surface, though
    // they are not among the kinds that retreat.
    if (!(obj->flags & OBJFLAG_DYNAMIC) || (!object_def_can_retreat(obj->def) && kind_of(obj) != 18))
        return;
    // An owner that has left the world is dropped so that the search below can choose a new base.
    // A person whose owner has bay doors keeps it, even while that craft is out of the world.
    if (obj->owner && !in_world(obj->owner) &&
        !(dynamic_is_person(obj) && obj->owner->def && def_is_carrier(obj->owner->def)))
        obj->owner = nullptr;
    if (kind_of(obj) == 18 && obj->owner && obj->owner->region_ptr != obj->region_ptr)
        return;
    if (obj->slot_index >= 0 && !slot_may_return(obj))
        return;
    if (!obj->owner) {
        // A craft with a slot is never given a substitute base: without an owner it halts where it
        // is.
        if (obj->slot_index >= 0) {
            dynamic_halt(obj);
            return;
        }
        bool gone = false;
        dynamic* base = find_base(obj, gone);
        if (!base || base == obj) return;
        // The base found becomes the owner, so a later call heads for the same one and searches
        // again only after that base has left the world.
        obj->owner = base;
    }
    dynamic* home = obj->owner;
    const bool away = home->region_ptr != obj->region_ptr;
    const bool on_surface = region_is_surface(obj->region_ptr);
    // The route search can name a base in another region. An object that cannot fly off the
    // surface gets no order then, though it keeps the owner just set.
    if (away && on_surface && !flies_on_planets(obj))
        return;
    obj->wing_leader = nullptr;
    obj->order = ORDER_DOCK;
    obj->home_station = home;
    obj->order_object = home;
    dynamic_set_target(obj, home);
    obj->next_nav = nullptr;
    obj->tactical = TACTICAL_COLLIDE;
    // The order stays ORDER_DOCK; only the tactical state changes, so that the object leaves the
    // planet first and still has its home as order object.
    if (away && on_surface) {
        obj->home_point.z = 152400.0019;
        obj->tactical = TACTICAL_LEAVE_PLANET;
    }
    if (craft_slot* s = craft_slot_of(obj))
        s->selected_target = home;
}

void dynamic_follow_route(dynamic* obj)
{
    if (!obj) return;
    craft_slot* slot = craft_slot_of(obj);
    const bool crew = dynamic_is_person(obj) && obj->crew_index >= 0;
    // With a slot, only the two stolen states are refused; without one, only crew persons may go
    // on.
    if (slot ? (slot->launch_state == LAUNCH_STOLEN_WAITING || slot->launch_state == LAUNCH_STOLEN_FLYING)
             : !crew)
        return;
    obj->tactical = TACTICAL_WAYFOLLOW;
    waypoint_set* w = waypoint_set_of(obj);
    const int set = waypoint_set_index(w);
    // The index is tested before w is read for the first time. The tactical state has already been
    // changed by then, also when this or the next check returns.
    if (set < 0) return;
    const int next = w->executing + 1;
    // With the last waypoint executing, next equals WAYPOINTS_PER_SET and the route ends here,
    // with the target left unchanged.
    if (next < 0 || next >= WAYPOINTS_PER_SET) return;
    object_header* t = waypoint_target_object(set, next);
    dynamic_set_target(obj, t && (t->flags & OBJFLAG_DYNAMIC) ? static_cast<dynamic*>(t) : nullptr);
    region* goal = waypoint_goal_object(set, next);
    // A waypoint in the current region needs no more than the target set above, so the order and
    // its fields are kept.
    if (!goal || goal == obj->region_ptr) return;
    obj->escorted = nullptr;
    obj->order_object = nullptr;
    obj->order_region = -1;
    obj->nav_route = goal;
    // A surface can be entered only from its parent region. From anywhere else the object first
    // travels by region index, just as it does towards a goal in space; from the parent it heads
    // for the entrance object, or for no target if there is none.
    if (region_is_surface(goal) && goal->parent != obj->region_ptr) {
        obj->order_region = goal->index;
    } else if (region_is_surface(goal)) {
        obj->order = ORDER_ENTER_ATMOSPHERE;
        dynamic* site = goal->entrance ? static_cast<dynamic*>(goal->entrance->object) : nullptr;
        dynamic_set_target(obj, site);
    } else {
        obj->order_region = goal->index;
    }
}

bool dynamic_target_fits_order(const dynamic* obj, const dynamic* candidate)
{
    if (!obj || !candidate) return false;
    // The low 16 bits are read as a signed number, so 0xFFFF becomes -1, meaning no particular
    // kind, while 0x0012 asks for kind 18.
    const int param = static_cast<int16_t>(obj->order_param & 0xFFFF);
    const int kind = kind_of(candidate);
    switch (obj->order) {
    case ORDER_SAD:
        return param == -1 || kind == param;
    case ORDER_SEAD:
        if (kind != 10 && kind != 11 && kind != 13 && kind != 14 && kind != 18 && kind != 27 && kind != 28)
            return false;
        return param == -1 || kind == param;
    case ORDER_CAP:
        if (kind != 10 && (kind < 19 || kind > 24)) return false;
        // Without a particular kind the answer depends on the object itself, not on the candidate:
        // one that cannot fly on planets then accepts nobody.
        return param == -1 ? flies_on_planets(obj) : kind == param;
    case ORDER_PATROL: case ORDER_LAY: case ORDER_SWEEP: case ORDER_SAR: {
        // A candidate 300000 away is out of reach on a surface but well within it in space. Both
        // sides are squared to spare the root.
        const double reach = region_is_surface(obj->region_ptr) ? 240000.0 : 1200000.0;
        return distance_sq(obj, candidate) <= reach * reach;
    }
    default:
        return true;
    }
}

// True means that the caste has a case here, not that an order was given: dynamic_rtb may return
// early, or remove an object that finds no base on a surface.
bool dynamic_pick_initial_order(dynamic* obj)
{
    if (!obj) return false;
    switch (obj->caste) {
    case 1:
        if (crt_rand() % 2 == 0) {
            dynamic_flee(obj, OBJKIND_STATION);
            return true;
        }
        dynamic_leave_region(obj);
        return true;
    case 2:
        dynamic_leave_region(obj);
        return true;
    case 3: case 9: case 12: case 17:
        dynamic_rtb(obj);
        return true;
    case 11:
        tug_pick_job(obj);
        return true;
    case 13: case 15:
        dynamic_order_sweep(obj, -1, 4);
        return true;
    case 16: case 18:
        dynamic_order_patrol(obj, -1);
        return true;
    default:
        return false;
    }
}

// Null means that the object is not a deployed unit of the command craft. An empty string means
// that it is one but has no record to take a name from.
const char* dynamic_player_vehicle_name(const dynamic* obj)
{
    if (!obj || kind_of(obj) != 18) return nullptr;
    const dynamic* const* units = craft_slots[SLOT_COMMAND_CRAFT].deployed;
    for (int i = 0; i < DEPLOYED_UNITS; ++i) {
        if (units[i] != obj) continue;
        // The same index serves both tables, so it is checked against the record count before
        // papi's table is read.
        return papi && i < CRAFT_RECORDS ? papi->units[i].StateName() : "";
    }
    return nullptr;
}

namespace {

bool kind_in(int kind, std::initializer_list<int> kinds)
{
    for (int k : kinds)
        if (k == kind) return true;
    return false;
}

} // namespace

AssetClass* object_asset_class(const dynamic* obj)
{
    if (!obj) return nullptr;
    // A class without a name and a name without an asset class both fall back to the definition's
    // model file.
    AssetClass* c = obj->cls && obj->cls->name ? asset_class_find(obj->cls->name) : nullptr;
    return c ? c : asset_class_find(objdef_model_file(obj->def_index));
}

bool asset_class_of_object(const dynamic* obj)
{
    if (!obj || !obj->cls || !object_asset_class(obj)) return false;
    const int kind = kind_of(obj);
    // Debugging overrides the career and adds kind 11 to the widest career list.
    if (DebugLog || debug_level > 0) return kind_in(kind, {11, 14, 18, 19, 20, 22, 28, 33});
    // Without papi the career counts as 0. Career 2 leaves out kind 19 and the group at the end
    // leaves out kind 22; an unlisted career gets nothing.
    switch (papi ? papi->career : 0) {
    case 0: return kind_in(kind, {14, 18, 19, 20, 22, 28, 33});
    case 2: return kind_in(kind, {14, 18, 20, 22, 28, 33});
    case 9: return kind == 20;
    case 1: case 3: case 4: case 5: case 6: case 7: case 8: return kind_in(kind, {14, 18, 19, 20, 28, 33});
    default: return false;
    }
}
