/*
 * Decides where an object heads and changes the orders that steer it. Order functions write the
 * target, order region, order object and wing links; dynamic_next_nav_object later turns these
 * into one object to fly toward, caching the chosen hop in next_nav, and dynamic_nav_point turns
 * that object into a world point. An order region outranks a target, so orders that set one clear
 * the other. Path buffers are packed arrays owned by the object and replaced whole on each append.
 * The remaining helpers build orientations, keep the simulated and drawn positions equal, and work
 * out towing geometry and drive percents.
 */
#include "vxflight/dynamics/dyn_nav.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "engine/models/model_instance.h"
#include "player_assets/assetclass.h"

#include "vxflight/ai/dyn_ai.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/dynamics/probes.h"
#include "vxflight/hud/info.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "vxflight/world/route.h"

// Freeing null does nothing, so this may be called on an object without a path and called twice;
// nulling the pointer is what makes the second call harmless.
void dynamic_free_path(dynamic* obj)
{
    std::free(obj->patrol_path);
    obj->patrol_path = nullptr;
    obj->patrol_count = 0;
    obj->patrol_index = 0;
}

void dynamic_clear_avoid_path(dynamic* obj)
{
    std::free(obj->avoid_path);
    obj->avoid_path = nullptr;
    obj->avoid_count = 0;
    obj->avoid_index = 0;
    // With the points gone there is nothing left to avoid along, so the manoeuvre falls back to
    // plain following; other manoeuvres are kept.
    if (obj->manoeuvre == MANOEUVRE_AVOID_FOLLOW)
        obj->manoeuvre = MANOEUVRE_FOLLOW;
}

// Also serves as the stop inside navigation: halt_for_navigation and the planet case of
// dynamic_next_nav_object call it, so merely asking for the next navigation object can cancel the
// target and order.
void dynamic_halt(dynamic* obj)
{
    dynamic_set_target(obj, nullptr);
    obj->order_region = -1;
    obj->tactical = TACTICAL_HALT;
    obj->order = ORDER_HOLD;
    // An object that cannot manoeuvre keeps the mode that says why.
    if (!dynamic_is_immobile(obj) && !dynamic_is_floating(obj) && !dynamic_is_sinking(obj))
        obj->manoeuvre = MANOEUVRE_NONE;
    if (obj->model)
        dynamic_remove_contrail(obj);
    if (dynamic_is_person(obj)) {
        person_stop(obj);
        if (obj->model)
            obj->model->UpdateTransforms(0.01f);
    }
}

namespace {

// Appends one 29-byte entry to a path buffer (count + 1 entries, copy,
// replace). The path stays as it was when the count is full or memory
// runs out.
void path_append(void*& path, int16_t& count, const vec3d* position, int32_t kind, uint8_t flags)
{
    // Refusing at INT16_MAX keeps the increment at the end from overflowing the 16-bit count.
    if (count < 0 || count >= INT16_MAX)
        return;
    // For a third point n is 2: 87 bytes are allocated, the old 58 copied, and the new entry
    // starts at byte 58.
    const size_t n = static_cast<size_t>(count);
    char* grown = static_cast<char*>(std::malloc((n + 1) * PATH_POINT_SIZE));
    if (!grown)
        return;
    if (path && n > 0)
        std::memcpy(grown, path, n * PATH_POINT_SIZE);
    char* e = grown + n * PATH_POINT_SIZE;
    // An entry is the position in bytes 0-23, the kind in 24-27 and the flags in 28. At 29 bytes
    // apiece entries are not aligned, hence memcpy instead of a struct pointer.
    std::memcpy(e, position, sizeof *position);
    std::memcpy(e + 24, &kind, sizeof kind);
    e[28] = static_cast<char>(flags);
    // The old buffer goes only after everything has been copied out of it, so a failed allocation
    // leaves the path intact and a position pointing into the old path is still read in time.
    std::free(path);
    path = grown;
    ++count;
}

} // namespace

// Drops the patrol and site paths but not the avoidance path, which has its own function.
void dynamic_clear_paths(dynamic* obj)
{
    dynamic_free_path(obj);
    std::free(obj->site_path);
    obj->site_path = nullptr;
    obj->site_path_count = 0;
    obj->site_path_index = 0;
}

void dynamic_add_avoid_point(dynamic* obj, const vec3d* position, int kind)
{
    path_append(obj->avoid_path, obj->avoid_count, position, kind, 0);
}

namespace {

region* region_at(int index)
{
    // An order_region of -1, the value for no region, gives null here, so callers need no separate
    // test.
    return index >= 0 && index < region_count ? &region_table[index] : nullptr;
}

bool is_planet_region(const region* r)
{
    return r && r->kind != 0;
}

// The object standing in the parent region for the planet of surface region r.
dynamic* planet_site_object(const region* r)
{
    return r->entrance ? static_cast<dynamic*>(r->entrance->object) : nullptr;
}

dynamic* first_site_object(const region* r)
{
    return r && r->site_count > 0 && r->sites ? static_cast<dynamic*>(r->sites[0].object) : nullptr;
}

bool is_crew_person(const dynamic* obj)
{
    return obj->crew_index >= 0;
}

// Returns null so that callers can return its result directly as "no navigation object"; the flag
// tells this halt from an ordinary one.
dynamic* halt_for_navigation(dynamic* obj)
{
    dynamic_halt(obj);
    obj->flags |= OBJFLAG_NAV_HALTED;
    obj->order_region = -1;
    return nullptr;
}

// The way toward a planet region: its site object when obj is already in the
// planet's parent region, else the first gate toward that parent.
dynamic* toward_planet(dynamic* obj, region* planet)
{
    // A planet is entered from its parent region, so that region is the route's goal until the
    // object is there. The entry value is stored only on the last leg, when the planet's site
    // object itself is returned.
    region* parent = planet->parent;
    if (obj->region_ptr == parent) {
        obj->planet_entry_value = planet->index;
        return planet_site_object(planet);
    }
    return route_next_hop_object(obj, obj->region_ptr, parent);
}

} // namespace

// Tries in turn the order region, a person's cached hop, then the target, and ends with the object
// itself. It is not a pure query: it can clear the order region, replace next_nav, or halt the
// object and return null.
dynamic* dynamic_next_nav_object(dynamic* obj)
{
    region* own = obj->region_ptr;
    // Arrival: once the object is in the ordered region the order region is spent, and from here
    // on the target decides.
    if (own && obj->order_region == own->index)
        obj->order_region = -1;

    if (region* dest = region_at(obj->order_region)) {
        // Crew persons do not travel between regions by themselves; they are halted and flagged
        // instead.
        if (is_crew_person(obj))
            return halt_for_navigation(obj);
        if (dest->index != nulspace_index) {
            // A hop already chosen is reused without another route search. Code that changes the
            // destination must therefore replace or clear next_nav, as dynamic_goto_site does for
            // gates and flux fields.
            if (obj->next_nav)
                return obj->next_nav;
            // A surface region is reached through its planet: from the parent region the way is
            // the planet's site object, from elsewhere the first gate toward the parent.
            if (is_planet_region(dest)) {
                obj->planet_entry_value = dest->index;
                if (dest->parent && own == dest->parent)
                    obj->next_nav = planet_site_object(dest);
                else
                    obj->next_nav = route_next_hop_object(obj, own, dest->parent);
            } else {
                obj->next_nav = route_next_hop_object(obj, own, dest);
            }
            // When no hop was found, control falls through and the target is tried next.
            if (obj->next_nav)
                return obj->next_nav;
        }
    }

    if (dynamic_is_person(obj) && obj->next_nav)
        return obj->next_nav;

    if (dynamic* t = obj->target) {
        region* tr = t->region_ptr;
        // A target without a region, or in one with flag2 set, is not plain; it is then followed
        // only if its region pointer equals the object's own.
        const bool plain = tr && tr->flag2 == 0;
        if (plain && tr != own) {
            if (is_crew_person(obj))
                return halt_for_navigation(obj);
            if (obj->next_nav)
                return obj->next_nav;
            if (is_planet_region(tr)) {
                // Only free-flying classes can go down to another planet's surface; others stop
                // here rather than head for a planet they cannot enter.
                if (!obj->def || !(obj->def->flags & OBJDEF_FREE_FLYING)) {
                    dynamic_halt(obj);
                    obj->order_region = -1;
                    return nullptr;
                }
                obj->next_nav = tr->parent ? toward_planet(obj, tr) : nullptr;
            } else if (dynamic_in_plain_region(obj)) {
                obj->next_nav = route_next_hop_object(obj, own, tr);
            } else {
                // From a region that is not plain no route is searched; the region's first site
                // serves as the way out.
                obj->next_nav = first_site_object(own);
            }
            if (obj->next_nav)
                return obj->next_nav;
        } else if (plain) {
            // Target and object share a region, so a cached gate would lead away from it. If the
            // presence tests below fail, the object ends up heading for itself.
            obj->next_nav = nullptr;
            if (t->presence == PRESENCE_IN_WORLD || t->presence == PRESENCE_REMOVED)
                return t;
            // Persons may still head for a full object that is neither in the world nor removed,
            // provided its definition has a rebuild time.
            if (dynamic_is_person(obj) && (t->flags & OBJFLAG_DYNAMIC) && t->def &&
                t->def->rebuild_minutes != 0)
                return t;
        } else if (tr == own) {
            if (t == first_site_object(own))
                obj->next_nav = t;
            return t;
        }
    }

    // Returning the object itself means nowhere to go: dynamic_nav_point then yields the object's
    // own position, apart from any raise.
    obj->next_nav = nullptr;
    return obj;
}

// Runs the full selection above, side effects included, so it may halt the object. A null choice
// is answered with the object's own point, and result is always filled.
vec3d* dynamic_nav_point(dynamic* obj, vec3d* result, int raise)
{
    dynamic* n = dynamic_next_nav_object(obj);
    if (!n)
        n = obj;
    if (!(n->flags & OBJFLAG_DYNAMIC)) {
        // A site object: its drawn position.
        *result = n->orientation.position;
        return result;
    }
    *result = n->position;
    if (dynamic_is_person(n)) {
        // Persons stand at their eye height above the origin; until persons
        // have models that height is 0.
        return result;
    }
    // For these class kinds the point is lifted by a tenth of the model's height: bounds from z
    // -20 to 80 add 10. Without bounds the point stays at the origin.
    if (raise && n->def) {
        switch (n->def->kind) {
        case 2: case 3: case 14: case 17: case 18: case 25: case 27: case 28: case 32: case 33: {
            vec3d lo, hi;
            if (dynamic_model_bounds(n, &lo, &hi))
                result->z += 0.1 * (hi.z - lo.z);
            break;
        }
        default:
            break;
        }
    }
    return result;
}

namespace {

// The matrix is stored row by row, so each vector is spread over elements i, 3+i and 6+i to become
// column i.
void set_columns(mat3f* m, const vec3d& a, const vec3d& b, const vec3d& c)
{
    const vec3d* cols[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
        m->m[i] = static_cast<float>(cols[i]->x);
        m->m[3 + i] = static_cast<float>(cols[i]->y);
        m->m[6 + i] = static_cast<float>(cols[i]->z);
    }
}

} // namespace

void orientation_from_direction(mat3f* m, vec3d d)
{
    vec3d a, b, c, t;
    vec3d_normalize(&a, &d);
    // The second axis comes from a cross product with world up, which shrinks to zero as the
    // direction nears vertical. Beyond 0.99, about 8 degrees from vertical, fixed axes are used
    // instead.
    if (std::fabs(a.z) < 0.99) {
        vec3d up;
        vec3d_set(&up, 0.0, 0.0, 1.0);
        vec3d_normalize(&b, vec3d_cross(&t, &up, &a));
        vec3d_normalize(&c, vec3d_cross(&t, &a, &b));
    } else if (a.z > 0.0) {
        vec3d_set(&a, 0.0, 0.0, 1.0);
        vec3d_set(&b, 0.0, 1.0, 0.0);
        vec3d_set(&c, 1.0, 0.0, 0.0);
    } else {
        vec3d_set(&a, 0.0, 0.0, -1.0);
        vec3d_set(&b, 0.0, 1.0, 0.0);
        vec3d_set(&c, -1.0, 0.0, 0.0);
    }
    set_columns(m, a, b, c);
}

// The first axis keeps its direction and the other two give way: the third is made perpendicular
// to both, then the second is rebuilt from third and first. Errors gathered over many small
// rotations thus never turn the nose.
void orientation_orthonormalize(xform3d* xf)
{
    vec3d x, y, z, t;
    mat3f_column(&xf->rotation, &t, 0);
    vec3d_normalize(&x, &t);
    mat3f_column(&xf->rotation, &t, 1);
    vec3d_normalize(&y, &t);
    vec3d_normalize(&z, vec3d_cross(&t, &x, &y));
    vec3d_normalize(&y, vec3d_cross(&t, &z, &x));
    set_columns(&xf->rotation, x, y, z);
    xf->rotated = 0;
}

// Writes both copies of the position. They must stay equal, since navigation reads position for
// full objects while placement in a carrier's frame reads the one in orientation.
void dynamic_set_position(dynamic* obj, vec3d p)
{
    obj->position = p;
    object_moved(obj);
    obj->orientation.position = p;
    // The radar contact entry follows once the radar keeps contact positions.
}

// working_position is shared by all objects, so it must still hold this object's result when this
// is called. The axes are repaired only if a rotation marked them.
void dynamic_commit_position(dynamic* obj)
{
    obj->snapshot = working_position;
    dynamic_set_position(obj, working_position);
    if (obj->orientation.rotated)
        orientation_orthonormalize(&obj->orientation);
}

// Both offset and aim are points in the carrier's frame, not directions; each is rotated and
// shifted by the carrier's drawn position before obj is placed at one facing the other.
void dynamic_place_relative(dynamic* carrier, dynamic* obj, const vec3d* offset, const vec3d* aim)
{
    vec3d p, q;
    mat3f_transform(&p, offset, &carrier->orientation.rotation);
    vec3d_add_to(&p, &carrier->orientation.position);
    mat3f_transform(&q, aim, &carrier->orientation.rotation);
    vec3d_add_to(&q, &carrier->orientation.position);
    dynamic_place_facing(obj, &p, &q);
    orientation_orthonormalize(&obj->orientation);
}

vec3d* dynamic_tow_offset(dynamic* obj, vec3d* result)
{
    dynamic* t = obj->tractor_target;
    if (!t) {
        *result = obj->position;
        return result;
    }
    // The factors form a nearly unit vector pointing back and 30 degrees down, so the centres lie
    // one sum of radii apart. Radii 10 and 30 give s = 40 and a local offset of about (-34.6, 0,
    // -20).
    const double s = static_cast<double>(obj->radius) + t->radius;
    vec3d local, world;
    vec3d_set(&local, -0.866 * s, 0.0, -0.5 * s);
    mat3f_transform(&world, &local, &obj->orientation.rotation);
    vec3d_add(result, &obj->position, &world);
    return result;
}

// Dead objects and player craft with stopped engines give 0; otherwise the first integrity byte is
// the percent. A non-player object also needs the propulsion flag.
int dynamic_engine_percent(dynamic* obj)
{
    if (obj->dead)
        return 0;
    if (dynamic_is_player_unit(obj)) {
        const craft_slot* slot = craft_slot_of(obj);
        if (slot && !slot->engines_running)
            return 0;
        // The drive integrity of the player's units lives with the asset
        // manager; until it is built their first integrity byte stands for it.
        return obj->integrity[0];
    }
    if (obj->def && (obj->def->flags & OBJDEF_PROPULSION))
        return obj->integrity[0];
    return 0;
}

// The share of the tug's own radius in the whole chain, cut to 25..100 and truncated. Radius 30
// towing 10 gives 75; radius 10 towing 70 would give 12 and is raised to 25. An object that is
// itself held gets 100.
int dynamic_tow_percent(dynamic* obj)
{
    if (obj->tractor_holder || !obj->tractor_target)
        return 100;
    double s = obj->radius;
    // Every object along the towing chain; the bound stops a chain that loops.
    int guard = 0;
    for (dynamic* t = obj->tractor_target; t && t != obj && guard < 1024; t = t->tractor_target, ++guard)
        s += t->radius;
    if (s == 0.0)
        return 100;
    const double p = 100.0 * obj->radius / s;
    if (p <= 25.0)
        return 25;
    if (p >= 100.0)
        return 100;
    return static_cast<int>(p);
}

// Called twice over a tow: first to send the tug to obj, then, once obj's holder is the tug, to
// send it to the destination. Which step applies is read from tractor_holder, not from the
// arguments.
void dynamic_order_tow(dynamic* tug, dynamic* obj, int mode, dynamic* destination, int flag)
{
    if (!tug || obj == tug)
        return;
    dynamic_set_order_param16(tug, mode);
    dynamic_set_order_param_byte2(tug, flag);
    dynamic* held = tug->tractor_target;
    // Changing or dropping the load releases the old one, but only if this tug is its holder;
    // another tug's hold is left alone.
    if (held && held != obj && held->tractor_holder == tug)
        held->tractor_holder = nullptr;
    if (!obj) {
        if (held) {
            if (tug->order_object == held)
                tug->order_object = nullptr;
            if (tug->target == held)
                dynamic_set_target(tug, nullptr);
        }
        tug->tractor_target = nullptr;
        return;
    }
    if (!(obj->flags & OBJFLAG_DYNAMIC))
        return;
    if (obj->tractor_holder == tug) {
        // Already held: deliver it.
        tug->tow_destination = destination;
        dynamic_set_target(tug, destination);
        tug->tactical = TACTICAL_COLLIDE;
        tug->order = ORDER_TOW;
        // Delivery replaces the caller's mode and flag, written above, with fixed values.
        dynamic_set_order_param16(tug, 0);
        dynamic_set_order_param_byte2(tug, 1);
        if (tug->order_object == tug->tractor_target)
            tug->order_object = nullptr;
        return;
    }
    dynamic_set_target(tug, obj);
    tug->order_object = obj;
    tug->tractor_target = obj;
    // Naming the load as its own destination means there is no place to deliver it to, so the
    // destination is cleared and fixed parameters replace the caller's.
    if (obj == destination) {
        tug->tow_destination = nullptr;
        dynamic_set_order_param16(tug, 2);
        dynamic_set_order_param_byte2(tug, 1);
    } else {
        tug->tow_destination = destination;
    }
    tug->tactical = TACTICAL_PURSUE;
    tug->order = ORDER_TOW;
}

// Only links confirmed from both sides count: a tractor target whose holder is someone else ends
// the walk with false, so a tug merely on its way to an object forms no loop.
bool dynamic_tow_loop(dynamic* obj)
{
    // A chain longer than the object count cannot exist without a loop that
    // misses obj; the bound keeps the walk finite on a corrupt chain.
    dynamic* at = obj;
    for (int steps = 0; steps < 100000; ++steps) {
        dynamic* next = at->tractor_target;
        if (!next || next->tractor_holder != at)
            return false;
        if (next == obj)
            return true;
        at = next;
    }
    return false;
}

void dynamic_attack(dynamic* obj, dynamic* other)
{
    if (!obj || !other || other == obj)
        return;
    // The record's 695 is the script's navigation cursor here: clearing it
    // would end a navigation at its first attack or leave instruction.
    if (obj->order == ORDER_NONE)
        obj->order = ORDER_SAD;
    if (obj->def)
        obj->top_speed = static_cast<float>(obj->def->vcrs);
    obj->escorted = nullptr;
    // A wingman cannot keep formation with a leader while fighting in another region, so the link
    // is kept only for a target in the same one.
    if (other->region_ptr != obj->region_ptr)
        obj->wing_leader = nullptr;
    obj->target = other;
    object_moved(obj);
    obj->order_object = other;
    obj->tactical = (other->flags & OBJFLAG_DYNAMIC) ? TACTICAL_PURSUE : TACTICAL_COLLIDE;
    // A player craft ordered to attack is flown by its AI.
    if (craft_slot* s = craft_slot_of(obj))
        s->autopilot = static_cast<uint8_t>(s->autopilot | SLOT_AI_CONTROL);
}

namespace {

// The star system a region belongs to: a surface region's parent.
region* system_of(region* r)
{
    return r && r->kind != 0 && r->parent ? r->parent : r;
}

bool in_region_table(const region* r)
{
    return r && region_table && r >= region_table && r < region_table + region_count;
}

// Whether a route of gates leads from the object's system to the region's.
// Routes are searched only between regions of the table (their marks and
// hops are table indices); from anywhere else the region counts as
// reachable.
bool route_leads_to(const dynamic* obj, region* to)
{
    // Surface regions are replaced by their parents first, so leaving a planet for its own system,
    // or for another surface in that system, needs no route.
    region* from = system_of(obj->region_ptr);
    to = system_of(to);
    if (!in_region_table(from) || !in_region_table(to))
        return true;
    if (from == to)
        return true;
    route* r = route_find(from, to);
    if (!r)
        return false;
    // The route was wanted only as proof that one exists, and it must be handed back after the
    // test.
    route_release(r);
    return true;
}

} // namespace

// Both tests come before the first write, so a refused order leaves the object's current orders
// untouched.
void dynamic_order_leave(dynamic* obj, int region_index)
{
    if (!obj || region_index < 0 || region_index >= region_count)
        return;
    if (!route_leads_to(obj, &region_table[region_index]))
        return;
    if (obj->order == ORDER_NONE)
        obj->order = ORDER_SAD;
    obj->target = nullptr;
    object_moved(obj);
    obj->escorted = nullptr;
    obj->wing_leader = nullptr;
    obj->order_object = nullptr;
    obj->home_station = nullptr;
    obj->order_region = static_cast<int16_t>(region_index);
    obj->order = ORDER_LEAVE;
}

// Waypoints share the entry format of the avoidance path, with the flags cut to one byte.
void dynamic_add_waypoint(dynamic* obj, const vec3d* position, int kind, int flags)
{
    if (!obj || !position)
        return;
    path_append(obj->patrol_path, obj->patrol_count, position, kind, static_cast<uint8_t>(flags));
}

AssetClass* asset_class_find(const char* name)
{
    if (!name)
        return nullptr;
    for (int i = 0; i < asset_class_table.Count(); ++i) {
        AssetClass* c = asset_class_table.ClassAt(i);
        if (c && strcasecmp(asset_class_name(c), name) == 0)
            return c;
    }
    return nullptr;
}

void dynamic_set_escort(dynamic* obj, dynamic* other)
{
    if (!obj || other == obj)
        return;
    if (other) {
        obj->order = ORDER_ESCORT;
        obj->tactical = TACTICAL_PURSUE;
        dynamic_set_target(obj, other);
        obj->escorted = other;
        obj->wing_leader = other;
        obj->order_object = other;
        // The membership test keeps an escort that is already listed from being entered twice.
        if (other == player_object && !menu_priority_contains(obj))
            menu_list_push_front(2, obj);
        return;
    }
    // Links are compared with the old leader before being cleared, so a target or order object
    // gained since then survives the end of the escort. The leader itself must be cleared last.
    dynamic* leader = obj->wing_leader;
    if (leader) {
        if (obj->order_object == leader)
            obj->order_object = nullptr;
        if (obj->target == leader)
            dynamic_set_target(obj, nullptr);
        if (obj->escorted == leader)
            obj->escorted = nullptr;
    }
    obj->wing_leader = nullptr;
}

namespace {

// Class kinds the fleet command may order.
bool orderable_kind(int kind)
{
    return kind == 5 || (kind >= 7 && kind <= 9) || (kind >= 17 && kind <= 26) || (kind >= 32 && kind <= 37);
}

int class_kind(const dynamic* obj) { return obj->def ? obj->def->kind : -1; }

}  // namespace

bool dynamic_is_player_probe(const dynamic* obj)
{
    if (!obj || class_kind(obj) != 12) return false;
    for (const probe_slot& p : craft_slots[SLOT_COMMAND_CRAFT].probes)
        if (p.object == obj) return true;
    return false;
}

// The order of the tests matters: the player's own craft, probes and wingmen are accepted before a
// script or the fleet command level can refuse. At level 1 a ship of another race is refused; at
// level 2 it passes if its class kind is orderable.
bool dynamic_takes_player_orders(const dynamic* obj)
{
    if (!obj || !(obj->flags & OBJFLAG_DYNAMIC)) return false;
    if (obj->slot_index >= 0 || dynamic_is_player_probe(obj)) return true;
    if (player_object && obj->wing_leader == player_object) return true;
    if (!DebugLog && obj->script && obj->system_control[SYSCTL_PLAYER_ORDERS] == 0) return false;
    if (fleet_command_level == 0) return false;
    if (fleet_command_level < 2 &&
        (!player_object || obj->race != player_object->race || obj->caste != player_object->caste))
        return false;
    return orderable_kind(class_kind(obj));
}

bool dynamic_is_player_side(const dynamic* obj)
{
    if (!obj) return false;
    if (obj->slot_index >= 0) return true;
    if (obj->def && object_def_is_person(obj->def) && obj->crew_index >= 0) return true;
    if (dynamic_player_vehicle_name(obj)) return true;
    return dynamic_is_player_probe(obj);
}

void dynamic_goto_site(dynamic* obj, dynamic* other)
{
    if (!obj || !other) return;
    const region_site* site = info_object_site(other);
    if (!site || site->link_count <= 0 || !site->links) return;
    if (site->type == 4 || site->type == 6) {
        region* to = site->links[0];
        // A gate is followed through the order region, so the target is cleared below; a null
        // first link gives region -1 and no hop.
        obj->order_region = int16_t(to ? to->index : -1);
        obj->next_nav = to ? route_next_hop_object(obj, obj->region_ptr, to) : nullptr;
        obj->target = nullptr;
        object_moved(obj);
        obj->order_object = nullptr;
    } else if (site->type == 5) {
        obj->order_region = -1;
        // A flux field is itself the destination: it becomes hop, target and order object, and no
        // order region may remain to outrank it.
        obj->next_nav = other;
        obj->target = other;
        object_moved(obj);
        obj->order_object = other;
    } else {
        return;
    }
    dynamic_clear_paths(obj);
    obj->home_station = nullptr;
    if (obj->order == ORDER_NONE) obj->order = ORDER_SAD;
    if (obj->def) obj->top_speed = static_cast<float>(obj->def->vcrs);
    obj->wing_leader = nullptr;
    obj->tactical = TACTICAL_COLLIDE;
    // A player craft designates the site and flies there on its autopilot.
    if (craft_slot* s = craft_slot_of(obj)) {
        if (s->target_entries)
            s->target_entries[0].object = other;
        s->autopilot = static_cast<uint8_t>(s->autopilot | SLOT_AUTOPILOT_ON | SLOT_AI_CONTROL);
    }
}
