/*
 * Keeps a region's four chains of records (scene objects, dynamics, shots, trail entries), linked
 * through the next pointer of their shared header. Dynamics join through add_object, whether added
 * alone or made as a wing; region_purge takes out the dead and region_unload empties the last
 * three chains. Changes to the object list raise region_list_changes, which marks the copy in
 * region_list_hint and the remembered end in list_end as stale. A walk keeps its place in the
 * region itself, so a region supports one walk at a time. Site lookups, random points, scene
 * sorting and a seeded generator complete the code.
 */
#include "vxflight/dynamics/cloak.h"
#include "vxflight/world/region.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "engine/effects/effectlist.h"
#include "engine/models/model_instance.h"
#include "host/win/crand.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_status.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/menus/menu.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/planet/vxpte2.h"
#include "host/win/process.h"
#include "vxflight/hud/radar.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/wing.h"
#include "vxflight/view/asteroid.h"

// One trail point, owned by its region's trails chain. Dynamics may point at an entry through
// last_trail, so those pointers are cleared before an entry is deleted.
struct trail_entry : object_header {
    int32_t countdown_ms = 0;   // 122
    int32_t colour = 0;         // palette index of the layer's radar contact
};

region* region_table = nullptr;
int region_count = 0;
// Code that relinks a region's object list must raise this, or region_list_hint goes on returning
// the old order and add_object may append after a record that no longer ends the list.
uint32_t region_list_changes = 0;
int nulspace_index = -1;
region* loaded_regions = nullptr;
int player_race = 0;
int player_caste = 0;
int32_t random_seed_1 = 0;
int32_t random_seed_2 = 0;

namespace {

// The test to make before casting a header to dynamic: a record without the flag may be smaller,
// and the cast would read past it. Null gives false.
bool is_full_dynamic(const object_header* h)
{
    return h && (h->flags & OBJFLAG_DYNAMIC);
}

bool ieq(const char* a, const char* b)
{
    return a && b && strcasecmp(a, b) == 0;
}

// The phases fix the walk's order: 0 scene objects, 1 dynamics, 2 shots, 3 trail entries. Only
// phase 0 needs a scene.
object_header* list_head(region* r, int phase)
{
    switch (phase) {
    case 0: return r->scene ? r->scene->objects : nullptr;
    case 1: return r->objects;
    case 2: return r->shots;
    default: return r->trails;
    }
}

// The first record of the walk from `phase` on, skipping empty lists.
object_header* walk_from(region* r, int phase)
{
    for (; phase < 4; ++phase) {
        object_header* h = list_head(r, phase);
        if (h) {
            r->phase = phase;
            r->cursor = h;
            return h;
        }
    }
    r->phase = 3;
    r->cursor = nullptr;
    return nullptr;
}

// object_count follows the object list alone, while the scene's count also takes in shots and
// scene objects, so the two need not be equal.
void count_change(region* r, int delta)
{
    ++region_list_changes;
    r->object_count = static_cast<int16_t>(r->object_count + delta);
    if (r->scene)
        r->scene->count = static_cast<int16_t>(r->scene->count + delta);
}

bool on_list(object_header* head, const object_header* obj)
{
    for (object_header* p = head; p; p = p->next)
        if (p == obj)
            return true;
    return false;
}

// The nodes are given back with std::free, so they must have come from malloc or its kin. The next
// pointer is read before the node goes, and the head ends up null.
void free_plain_list(plain_node*& head)
{
    while (head) {
        plain_node* n = head->next;
        std::free(head);
        head = n;
    }
}

// Objects of the object list forget a trail entry.
void forget_trail(region* r, const trail_entry* e)
{
    for (object_header* p = r->objects; p; p = p->next)
        if (is_full_dynamic(p) && static_cast<dynamic*>(p)->last_trail == e)
            static_cast<dynamic*>(p)->last_trail = nullptr;
}

// The caller unlinks the shot and drops references to it first, since the record itself is deleted
// here.
void release_shot(shot* s)
{
    // The trail is anchored to the shot's model: it goes first.
    if (s->trail) {
        ParticleEffect* e = s->trail;
        s->trail = nullptr;
        EffectList::Global().Remove(e);
    }
    delete s->model;
    s->model = nullptr;
    delete s;
}

// Whether the object is a craft slot's own storage. Its slot number does not
// say so: a person launched from a pod carries the pod's number, and a saved
// object record can hold any number.
bool is_craft_slot_storage(dynamic* d)
{
    return craft_slot_of(d) != nullptr;
}

// A craft slot keeps its memory and loses its character and model.
void release_object(dynamic* d)
{
    // A slot's memory was not allocated by itself with new, so deleting it would corrupt the heap;
    // only what hangs off it is released.
    if (is_craft_slot_storage(d)) {
        person_character_release(d);
        dynamic_free_model(d);
        return;
    }
    dynamic_free(d, 0);
    delete d;
}

}  // namespace


// One copy is shared by all callers. It is rebuilt when the region or the change count differs, so
// the returned pointer holds only until a later call rebuilds it; a caller that changes lists
// meanwhile must take its own copy, as region_purge does. A null region gives a count of 0.
object_header* const* region_list_hint(const region* r, size_t* count)
{
    static std::vector<object_header*> copy;
    static const region* copied = nullptr;
    static uint32_t copied_changes = 0;
    if (r != copied || copied_changes != region_list_changes) {
        copy.clear();
        for (object_header* h = r ? r->objects : nullptr; h; h = h->next)
            copy.push_back(h);
        copied = r;
        copied_changes = region_list_changes;
    }
    *count = copy.size();
    return copy.data();
}

// Resets the fields without freeing what the pointers lead to, so owned records must be released
// beforehand. Only the trail count and value_126 survive.
void region_clear(region* r)
{
    ++region_list_changes;
    const int16_t trails = r->trail_count;
    const int32_t v126 = r->value_126;
    *r = region{};
    r->trail_count = trails;
    r->value_126 = v126;
}

object_header* region_first_object(region* r)
{
    return walk_from(r, 0);
}

// Reads the link of the record handed out last, so that record must still exist. If
// region_remove_object took it off meanwhile, its link is null and the walk moves on to the next
// phase, passing over the rest of the list. Once the end is reached, further calls keep returning
// null.
object_header* region_next_object(region* r)
{
    if (!r->cursor)
        return nullptr;
    if (r->cursor->next) {
        r->cursor = r->cursor->next;
        return r->cursor;
    }
    if (r->phase >= 3) {
        r->cursor = nullptr;
        return nullptr;
    }
    return walk_from(r, r->phase + 1);
}

region* region_loaded_first()
{
    return loaded_regions;
}

region* region_loaded_next(region* r)
{
    return r ? r->next_loaded : nullptr;
}

uint32_t region_flags(const region* r)
{
    return r ? r->flags : 0;
}

// Only the low 16 bits are kept: 0x12345 is stored as 0x2345.
void region_set_flags(region* r, uint32_t flags)
{
    if (r)
        r->flags = static_cast<uint16_t>(flags);
}

int region_kind(const region* r)
{
    return r ? r->kind : 0;
}

region* region_parent(const region* r)
{
    return r ? r->parent : nullptr;
}

bool region_is_surface(const region* r)
{
    return r && r->kind != 0;
}

// Compares addresses along the object list only; scene objects, shots and trail entries are not
// found here.
bool region_holds(const region* r, const object_header* obj)
{
    return r && obj && on_list(r->objects, obj);
}

namespace {

// The object last appended to a region's list by one run of wing making, and
// the count of list changes just after: while no list has changed since, it
// still ends that list, and the next member goes after it without a walk.
struct list_end {
    region* r = nullptr;
    object_header* last = nullptr;
    uint32_t changes = 0;
};

// Adds obj to r's list after `after` (a full dynamic on the list), else at
// its end; `end`, when given, may name the end and is set to obj.
void add_object(region* r, dynamic* obj, dynamic* after, list_end* end)
{
    // This must be worked out before count_change below, which raises region_list_changes and
    // would make the remembered end look stale every time.
    const bool known_end = end && end->r == r && end->last && !end->last->next &&
                           end->changes == region_list_changes;
    r->cached = 0;
    radar_contact_count = -1;
    count_change(r, 1);
    obj->region_ptr = r;
    obj->radar_index = -1;
    // Remembers the last ordinary space region the object was in; surfaces and the region keyed
    // NULSPACE leave the earlier value standing.
    if (r->kind == 0 && !ieq(r->key, "NULSPACE"))
        obj->last_space_region = r;
    // An `after` that is null, not a full dynamic or not on this list falls through to a plain
    // append. On this path `end` is not updated, but the raised change count already keeps it from
    // being used again.
    if (is_full_dynamic(after) && on_list(r->objects, after)) {
        obj->next = after->next;
        after->next = obj;
        return;
    }
    obj->next = nullptr;
    if (known_end) {
        end->last->next = obj;
    } else if (!r->objects) {
        r->objects = obj;
    } else {
        object_header* p = r->objects;
        // The step limit of 1,048,576 keeps a list that loops back on itself from hanging the
        // append.
        int guard = 0;
        while (p->next && ++guard < (1 << 20))
            p = p->next;
        p->next = obj;
    }
    if (end)
        *end = {r, obj, region_list_changes};
    region_check_cyclic(r);
}

}  // namespace

void region_add_object(region* r, dynamic* obj, dynamic* after)
{
    add_object(r, obj, after, nullptr);
}

// Unlinks without freeing: the caller still owns the object. The unlinking comes before
// remove_object_refs, so that call no longer finds the object on the list. An object that is not
// on this region's list is left untouched, with no counts changed.
void region_remove_object(region* r, dynamic* obj, int flag)
{
    if (!obj || !r->objects)
        return;
    object_header** link = &r->objects;
    while (*link && *link != obj)
        link = &(*link)->next;
    if (!*link)
        return;
    r->cached = 0;
    *link = obj->next;
    count_change(r, -1);
    obj->next = nullptr;
    remove_object_refs(obj, flag);
    radar_contact_count = -1;
}

// Without a scene the shot is not linked and stays with the caller. Otherwise it goes after the
// first record past the head with the same def_index, which keeps like shots together, or else at
// the tail.
void region_add_shot(region* r, shot* s)
{
    if (!r->scene)
        return;
    r->scene->count = static_cast<int16_t>(r->scene->count + 1);
    s->region_ptr = r;
    if (!r->shots) {
        s->next = nullptr;
        r->shots = s;
        return;
    }
    object_header* tail = r->shots;
    for (object_header* p = r->shots->next; p; p = p->next) {
        if (p->def_index == s->def_index) {
            s->next = p->next;
            p->next = s;
            return;
        }
    }
    while (tail->next)
        tail = tail->next;
    s->next = nullptr;
    tail->next = s;
}

// Pushes at the head and leaves region_list_changes alone, because the cached copy covers the
// object list and not the scene's.
void region_add_scene_object(region* r, object_header* h)
{
    if (!r->scene)
        return;
    h->next = r->scene->objects;
    r->scene->objects = h;
    r->scene->count = static_cast<int16_t>(r->scene->count + 1);
    radar_contact_count = -1;
}

void region_remove_scene_object(region* r, object_header* h)
{
    if (!r->scene)
        return;
    object_header** link = &r->scene->objects;
    while (*link && *link != h)
        link = &(*link)->next;
    if (!*link)
        return;
    *link = h->next;
    h->next = nullptr;
    r->scene->count = static_cast<int16_t>(r->scene->count - 1);
    region_check_cyclic(r);
}

// Works only while the debug log is open. It counts records instead of detecting a loop, so a
// sound list that reaches REGION_CYCLIC_LIMIT also ends the program. The list head is cleared
// before the shutdown calls so that nothing they run can follow the loop from it.
void region_check_cyclic(region* r)
{
    if (!DebugLog)
        return;
    int n = 0;
    for (object_header* p = r->objects; p; p = p->next) {
        if (++n >= REGION_CYCLIC_LIMIT) {
            fprintf(DebugLog, "Cyclic Dynamic List suspected\n");
            r->objects = nullptr;
            ++region_list_changes;
            fatal_error("Cyclic Dynamic List suspected");
            game_shutdown();
            process_exit(1);
            return;
        }
    }
}

// --- creation ------------------------------------------------------------------

namespace {

// Initialises the record, sets up a person's character and weapon, links it into the region and
// only then places it, so dynamic_place_facing sees an object that already has its region. Null
// means the allocation failed and the region is unchanged.
dynamic* create_object(region* r, int def_index, const vec3d* position, const vec3d* aim, list_end* end)
{
    dynamic* obj = new (std::nothrow) dynamic;
    if (!obj) {
        alloc_failed("Region", __LINE__);
        return nullptr;
    }
    dynamic_init(obj, r, def_index, nullptr, 0);
    const bool person = dynamic_is_person(obj);
    if (person) {
        person_setup_character(obj);
        person_select_best_weapon(obj);
    }
    vec3d pos = *position, to = *aim;
    // On a surface the object is put at height 0 unless its definition has flag 0x20; a person is
    // grounded regardless of that flag. The aim point is flattened too, so the facing stays level.
    if (r->kind != 0 && (person || !obj->def || !(obj->def->flags & 0x20))) {
        obj->contact_flag = 1;
        obj->inherited_flags &= ~1u;
        pos.z = 0.0;
        to.z = 0.0;
    }
    add_object(r, obj, nullptr, end);
    obj->speed = obj->def ? static_cast<float>(obj->def->vcrs) : 0.0f;
    dynamic_place_facing(obj, &pos, &to);
    return obj;
}

}  // namespace

dynamic* region_create_object(region* r, int def_index, const vec3d* position, const vec3d* aim)
{
    return create_object(r, def_index, position, aim, nullptr);
}

// Offsets are in the leader's own axes and grow by three radii per pair, with odd m on the
// positive y side. For radius 10, m = 1 gives (-30, 30, -15), m = 2 gives (-60, -60, -30) and m =
// 3 gives (-60, 60, -30).
vec3d wing_member_offset(double radius, int m)
{
    const double d = 3.0 * radius * (m / 2 + 1);
    vec3d v;
    vec3d_set(&v, -d, (m % 2) ? d : -d, -d / 2);
    return v;
}

void region_wing_random_cloak(dynamic* obj)
{
    if (!obj->def || (obj->def->kind != 23 && obj->def->kind != 24))
        return;
    // The range test must come first, as it guards the table index. Both early returns also come
    // before crt_rand, so an object that does not qualify uses up no random number.
    if (obj->caste >= CASTE_COUNT || caste_stance_table[obj->caste] <= 3)
        return;
    // Caste 0 has a chance of about one in 5, the other castes about one in 3.
    const int mod = obj->caste == 0 ? 5 : 3;
    if (crt_rand() % mod != 0)
        return;
    obj->effect_flags_946 |= 6;
    dynamic_cloak_complete(obj);
}

// Returns the leader, or null when count is not positive or the leader cannot be allocated. If a
// later member fails, the wing is simply shorter and the leader is still returned. A target that
// is not a full dynamic is treated as no target.
dynamic* region_create_wing(region* r, int race, int caste, int count, const vec3d* position,
                            const vec3d* aim, int def_index, dynamic* target, dynamic* owner,
                            int escort, int cloak)
{
    if (count <= 0)
        return nullptr;
    if (target && !is_full_dynamic(target))
        target = nullptr;
    int32_t spacing = 1000;
    // The members are appended one after another: the list's end is known.
    list_end end;
    dynamic* leader = create_object(r, def_index, position, aim, &end);
    if (!leader)
        return nullptr;
    if (owner)
        leader->owner = owner;
    // create_object has already run with the race and caste from dynamic_init, so object_moved is
    // called after the new side is written here; members get the same treatment.
    leader->race = static_cast<uint8_t>(race);
    leader->caste = static_cast<uint8_t>(caste);
    object_moved(leader);
    if (target) {
        leader->order_object = target;
        dynamic_set_target(leader, target);
        leader->order = ORDER_STRIKE;
        alliance_link(leader, target, true);
    } else {
        leader->order = ORDER_SAD;
        if (!leader->owner)
            dynamic_pick_initial_order(leader);
    }
    leader->wing_leader = nullptr;
    const float speed = leader->def ? static_cast<float>(leader->def->vcrs) : 0.0f;
    leader->speed = speed;
    leader->reaction_timer = spacing;
    leader->reaction_timer_set = spacing;
    leader->manoeuvre = MANOEUVRE_FOLLOW;
    // The roll is made once, for the leader. Members copy its effect flags below, so the wing does
    // not end up part cloaked by separate rolls.
    const bool cloak24 = cloak && leader->def && leader->def->kind == 24;
    if (cloak24)
        region_wing_random_cloak(leader);

    // Members are made from the farthest offset inwards, each placed from the leader's position
    // and rotation. The facing point is the member's position plus the leader's nose axis, so they
    // point the same way. The reaction timers are staggered: leader 1000, first member made 2000,
    // next 3000.
    for (int m = count - 1; m >= 1; --m) {
        const vec3d local = wing_member_offset(leader->radius, m);
        vec3d offset, at, nose;
        mat3f_transform(&offset, &local, &leader->orientation.rotation);
        vec3d_add(&at, &leader->position, &offset);
        mat3f_column(&leader->orientation.rotation, &nose, 0);
        vec3d facing;
        vec3d_add(&facing, &at, &nose);
        dynamic* member = create_object(r, def_index, &at, &facing, &end);
        if (!member)
            break;
        if (cloak24)
            member->effect_flags_946 = leader->effect_flags_946;
        if (owner)
            member->owner = owner;
        member->race = leader->race;
        member->caste = leader->caste;
        object_moved(member);
        spacing += 1000;
        member->reaction_timer = spacing;
        member->reaction_timer_set = spacing;
        member->speed = speed;
        member->manoeuvre = MANOEUVRE_FOLLOW;
        // With an owner, members follow outright. Without one, a member follows only if
        // dynamic_pick_initial_order found nothing for it; otherwise it keeps the order it picked,
        // and gets no escort link even when `escort` is set.
        bool follow = owner != nullptr;
        if (!follow) {
            follow = !dynamic_pick_initial_order(member);
        }
        if (follow) {
            if (escort)
                dynamic_set_escort(member, leader);
            member->order_object = leader->order_object;
            member->target = leader->target;
            object_moved(member);
        }
    }
    return leader;
}

// --- purge and teardown --------------------------------------------------------------

namespace {

bool surface_blocks_respawn(const dynamic* d)
{
    return d->surface && (d->surface->flags & (TIO_GONE | TIO_PURGED));
}

}  // namespace

shot_list_hint region_shot_hint;

// Looks for h in the 16 entries from *at and, on a match, moves *at past it. With *at = 5, ahead =
// 8 and h at entry 7, *at becomes 8 and entry 15 is returned if it exists. Null means another
// region, no match or too near the end; the caller then just goes without the prefetch.
object_header* shot_list_hint::after(const region* r, size_t* at, const object_header* h, size_t ahead) const
{
    if (r != of)
        return nullptr;
    const size_t end = std::min(shots.size(), *at + 16);
    for (size_t j = *at; j < end; ++j)
        if (shots[j] == h) {
            *at = j + 1;
            return j + ahead < shots.size() ? shots[j + ahead] : nullptr;
        }
    return nullptr;
}

// Removes dead objects and spent shots. With `respawn` set, an object whose definition has a
// rebuild time stays on the list, waiting, instead of being freed.
void region_purge(region* r, int respawn)
{
    // The records lie far apart: the fields read here are asked for ahead,
    // from a copy of the list's order (the walk's removals change the list
    // the hint is kept for). The timers are read only for the dead and the
    // removed, which are few: their lines are left until then.
    static std::vector<const object_header*> order;
    size_t hints = 0;
    const object_header* const* hint = region_list_hint(r, &hints);
    order.assign(hint, hint + hints);
    constexpr size_t ahead = 8;
    object_header* p = r->objects;
    for (size_t k = 0; p; ++k) {
        if (k + ahead < order.size() && order[k] == p) {
            const dynamic* n = static_cast<const dynamic*>(order[k + ahead]);
            __builtin_prefetch(n);
            __builtin_prefetch(&n->life_ms);
            __builtin_prefetch(&n->presence);
        }
        // Taken before any removal, because region_remove_object clears the link and the record
        // may then be deleted.
        object_header* next = p->next;
        dynamic* d = static_cast<dynamic*>(p);
        const bool dead = d->life_ms < 0 || (d->presence == PRESENCE_REMOVED && d->hold_timer == 0);
        // A record with its fade timer still running is left for a later purge, however dead it
        // is.
        if (dead && d->fade_timer == 0) {
            const int32_t minutes = d->def ? d->def->rebuild_minutes : 0;
            if (respawn && !surface_blocks_respawn(d) && minutes != 0) {
                // Minutes become milliseconds: a rebuild time of 5 gives 300000. Nonzero minutes
                // also prove that def is not null, which the next test relies on.
                d->hold_timer = minutes * 60000;
                d->dead = 1;
                if (d->def->flags & 0x100000)
                    d->presence = PRESENCE_OUTSIDE;
                else
                    dynamic_damage_decals(d);
            } else {
                // Only an object that can never be rebuilt marks its surface record gone; one that
                // has a rebuild time but is removed because `respawn` is 0 leaves the mark off.
                if (minutes == 0 && d->surface)
                    d->surface->flags |= TIO_GONE;
                region_remove_object(r, d, 1);
                release_object(d);
            }
        }
        p = next;
    }

    // The spent bare shots are forgotten together, with one walk of the
    // loaded regions for all of them; a full record among them is forgotten
    // on its own, after those before it.
    static std::vector<shot*> spent;
    spent.clear();
    const auto forget_spent = [] {
        remove_spent_shot_refs(spent.data(), spent.size(), release_shot);
        spent.clear();
    };
    object_header** link = &r->shots;
    size_t at = 0;
    while (*link) {
        shot* s = static_cast<shot*>(*link);
        if (const object_header* n = region_shot_hint.after(r, &at, s, ahead)) {
            __builtin_prefetch(n);
            __builtin_prefetch(&static_cast<const shot*>(n)->life_ms);
        }
        // A life of -2 is a special value that keeps the shot on the list: -1 is removed, -2 stays
        // unless its presence is PRESENCE_REMOVED.
        if ((s->life_ms < 0 && s->life_ms != -2) || s->presence == PRESENCE_REMOVED) {
            *link = s->next;
            s->next = nullptr;
            // The pending batch is flushed first so that references are dropped in list order.
            if (s->flags & OBJFLAG_DYNAMIC) {
                forget_spent();
                remove_object_refs(s, 1);
                release_shot(s);
            } else {
                spent.push_back(s);
            }
        } else {
            link = &s->next;
        }
    }
    forget_spent();
    region_check_cyclic(r);
}

// Empties the region but keeps the region record, its scene and the scene's objects. It clears
// next_loaded, so a loop over the loaded regions must fetch the next one before calling this.
void region_unload(region* r)
{
    // The cells hold the region's rocks: they go before the shots do.
    asteroid_cells_release_region(r);
    // Must run while the objects still exist, since it walks them to clear last_trail.
    region_clear_timed_entries(r);
    free_plain_list(r->list_154);
    free_plain_list(r->list_158);
    free_plain_list(r->anomalies);
    while (r->shots) {
        object_header* s = r->shots;
        r->shots = s->next;
        release_shot(static_cast<shot*>(s));
    }
    while (r->objects) {
        // Raised for each object taken off, so a cached copy of the list is not reused while the
        // records are being freed.
        ++region_list_changes;
        dynamic* d = static_cast<dynamic*>(r->objects);
        r->objects = d->next;
        d->next = nullptr;
        if (DebugLog && debug_level > 2)
            fprintf(DebugLog, "freeing %s\n", d->group && d->group->name ? d->group->name : "");
        // Asked before dynamic_free works on the record. A craft slot is cleaned like any other
        // object but its memory is kept.
        const bool slot = is_craft_slot_storage(d);
        dynamic_free(d, 0);
        if (!slot)
            delete d;
    }
    r->object_count = 0;
    while (r->tios) {
        tio_record* t = r->tios;
        r->tios = t->next;
        delete t;
    }
    if (r->scene)
        for (object_header* h = r->scene->objects; h; h = h->next)
            dynamic_free_model(h);
    r->next_loaded = nullptr;
}

// Frees the node array and each site's debris; the site array itself stays. Pointers and counts
// are zeroed together, so a second call does nothing.
void region_free_mission_data(region* r)
{
    delete[] r->nodes;
    r->nodes = nullptr;
    r->node_count = 0;
    for (int i = 0; r->sites && i < r->site_count; ++i) {
        delete[] r->sites[i].debris;
        r->sites[i].debris = nullptr;
        r->sites[i].debris_count = 0;
    }
}

// Uses the region's own cursor, so nothing called from the loop may start another walk of this
// region.
void region_post_update(region* r)
{
    for (object_header* h = region_first_object(r); h; h = region_next_object(r)) {
        // Outside the three named states, presence works as a counter that goes up by one per
        // unpaused call. On the step from 29 to 30 the references to the object are dropped, once.
        // The person_die call below is made even while paused.
        if (pause_count == 0 && (h->flags & OBJFLAG_HEADER) && h->presence != PRESENCE_IN_WORLD &&
            h->presence != PRESENCE_REMOVED && h->presence != PRESENCE_OUTSIDE) {
            const uint8_t before = h->presence++;
            if (before == 29) {
                radar_contact_count = -1;
                remove_object_refs(h, 1);
            }
        }
        if (is_full_dynamic(h))
            person_die(static_cast<dynamic*>(h), frame_ms);
    }
}

// --- trail entries -----------------------------------------------------------------------

trail_entry* region_add_timed_entry(region* r)
{
    if (r->trail_count >= REGION_MAX_TRAILS)
        return nullptr;
    trail_entry* e = new (std::nothrow) trail_entry;
    if (!e) {
        alloc_failed("Region", __LINE__);
        return nullptr;
    }
    e->next = r->trails;
    r->trails = e;
    ++r->trail_count;
    return e;
}

int32_t& trail_entry_countdown(trail_entry* e)
{
    return e->countdown_ms;
}

int32_t& trail_entry_colour(trail_entry* e)
{
    return e->colour;
}

void region_age_timed_entries(region* r)
{
    // The cast lets one link pointer serve both the typed head and the header's next fields; it
    // relies on object_header lying at the start of trail_entry.
    object_header** link = reinterpret_cast<object_header**>(&r->trails);
    while (*link) {
        trail_entry* e = static_cast<trail_entry*>(*link);
        // With 16 ms frames, a countdown of 30 goes to 14 and is kept, then to -2 and the entry is
        // deleted.
        e->countdown_ms -= frame_ms;
        if (e->countdown_ms <= 0) {
            *link = e->next;
            --r->trail_count;
            forget_trail(r, e);
            delete e;
        } else {
            link = &e->next;
        }
    }
}

void region_clear_timed_entries(region* r)
{
    if (r->trail_count == 0 && !r->trails)
        return;
    // One pass clears last_trail for the whole list, since every entry is about to go; calling
    // forget_trail per entry would walk the objects each time.
    for (object_header* p = r->objects; p; p = p->next)
        if (is_full_dynamic(p))
            static_cast<dynamic*>(p)->last_trail = nullptr;
    while (r->trails) {
        trail_entry* e = r->trails;
        r->trails = static_cast<trail_entry*>(e->next);
        delete e;
    }
    r->trail_count = 0;
}

int region_timed_entry_count(const region* r)
{
    return r ? r->trail_count : 0;
}

// --- terrain-engine records -----------------------------------------------------------------

tio_record* region_find_tio(region* r, int32_t id, int32_t key)
{
    for (tio_record* t = r->tios; t; t = t->next)
        if (t->id == id && t->key == key)
            return t;
    return nullptr;
}

// The region owns the record from here on and releases it with delete, so it must come from new.
void region_add_tio(region* r, tio_record* rec)
{
    rec->next = r->tios;
    r->tios = rec;
}

// Also deletes the record, but only if it was found on this region's list.
void region_remove_tio(region* r, tio_record* rec)
{
    tio_record** link = &r->tios;
    while (*link && *link != rec)
        link = &(*link)->next;
    if (!*link)
        return;
    *link = rec->next;
    delete rec;
}

// --- sites and points ---------------------------------------------------------------------

region_site* region_asteroid_site_at(region* r, const vec3d* point)
{
    if (!r || !point)
        return nullptr;
    for (int i = 0; r->sites && i < r->site_count; ++i) {
        region_site* s = &r->sites[i];
        const object_header* o = s->object;
        if (!o || !o->group || s->outer_band <= s->inner_band)
            continue;
        vec3d d;
        vec3d_sub(&d, point, &o->position);
        const double dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (dist > double(o->radius) * s->outer_band / 100.0)
            continue;
        if (s->inner_band >= 1 && dist < double(o->radius) * s->inner_band / 100.0)
            continue;
        return s;
    }
    return nullptr;
}

// Rebuilds the scene's object list from the sites in index order. Whatever was on the list without
// belonging to a site drops off it.
void region_chain_site_objects(region* r)
{
    if (!r->scene || r->site_count <= 0)
        return;
    object_header* head = nullptr;
    object_header* last = nullptr;
    for (int i = 0; i < r->site_count; ++i) {
        object_header* o = r->sites[i].object;
        if (!o)
            continue;
        if (last)
            last->next = o;
        else
            head = o;
        last = o;
    }
    if (last)
        last->next = nullptr;
    r->scene->objects = head;
}

// Like region_asteroid_site_at but with the radius cut to a whole number first, and an outer band
// of 0 sets no outer limit. Such a site gets past the test above only if its inner band is
// negative, and then accepts any distance.
region_site* region_site_production(region* r, const vec3d* position)
{
    for (int i = 0; i < r->site_count; ++i) {
        region_site* s = &r->sites[i];
        object_header* o = s->object;
        if (!o || !o->group || s->outer_band <= s->inner_band)
            continue;
        vec3d d;
        vec3d_sub(&d, position, &o->position);
        const int32_t radius = static_cast<int32_t>(o->radius);
        if (s->outer_band != 0 && !vec3d_within(&d, static_cast<float>(mul_div(radius, s->outer_band, 100))))
            continue;
        if (s->inner_band > 0 && !vec3d_beyond(&d, static_cast<float>(mul_div(radius, s->inner_band, 100))))
            continue;
        return s;
    }
    return nullptr;
}

const vec3d* region_site_point(const region_site* s)
{
    return s->object ? &s->object->position : &s->position;
}

vec3d* region_random_point(region* r, vec3d* result)
{
    if (r->site_count <= 0 || !r->sites)
        return vec3d_zero(result);
    // Two separate draws: the first site gives the centre and radius, the second only its type,
    // which chooses the shell. For radius 1000, types 1 to 3 give 2000 to 4000 and other types
    // 10000 to 50000.
    const region_site* s = &r->sites[crt_rand() % r->site_count];
    const region_site* band = &r->sites[crt_rand() % r->site_count];
    // A site without its object yet (no scene loaded) counts with radius 1.
    const double radius = s->object ? s->object->radius : 1.0;
    vec3d shell;
    if (band->type >= 1 && band->type <= 3)
        vec3d_random_shell(&shell, radius * 2.0, radius * 4.0, 100);
    else
        vec3d_random_shell(&shell, radius * 10.0, radius * 50.0, 100);
    return vec3d_add(result, region_site_point(s), &shell);
}

namespace {

// The height lives inside a raw byte range with no alignment promise, so it is copied out with
// memcpy; region_scene_heights writes it the same way.
float get_height(const object_header* h)
{
    float f;
    std::memcpy(&f, h->raw_44 + 2, sizeof f);
    return f;
}

}  // namespace

// Stores each scene object's transformed z and relinks the list by insertion, highest first. Equal
// heights keep their earlier order because the test passes over them: 5, 9, 5 becomes 9, first 5,
// second 5.
void region_scene_heights(region* r, const xform3d* transform, const vec3d* camera)
{
    if (!r->scene)
        return;
    object_header* sorted = nullptr;
    object_header* h = r->scene->objects;
    while (h) {
        object_header* next = h->next;
        vec3d rel, view;
        vec3d_sub(&rel, &h->position, camera);
        mat3f_transform(&view, &rel, &transform->rotation);
        const float height = static_cast<float>(view.z + transform->position.z);
        std::memcpy(h->raw_44 + 2, &height, sizeof height);
        object_header** link = &sorted;
        while (*link && get_height(*link) >= height)
            link = &(*link)->next;
        h->next = *link;
        *link = h;
        h = next;
    }
    r->scene->objects = sorted;
}

// Looks the name up in region_table by index, so a region with an index outside the table gives
// null even if its own key is set.
const char* region_name(const region* r)
{
    if (!r || r->index < 0 || r->index >= region_count || !region_table)
        return nullptr;
    return region_table[r->index].key;
}

// Writes the player's race and caste to the craft slots, their probes and deployed objects, and
// then to dynamics with a nonzero crew_index in the loaded regions. object_moved follows each
// change of side, as in region_create_wing.
void player_side_apply(craft_slot*)
{
    auto take = [](object_header* o) {
        if (!o)
            return;
        o->race = static_cast<uint8_t>(player_race);
        o->caste = static_cast<uint8_t>(player_caste);
        object_moved(o);
    };
    for (craft_slot& s : craft_slots) {
        take(&s);
        for (probe_slot& p : s.probes)
            take(p.object);
        for (dynamic* d : s.deployed)
            take(d);
    }
    for (region* r = loaded_regions; r; r = r->next_loaded)
        for (object_header* p = r->objects; p; p = p->next)
            if (is_full_dynamic(p) && static_cast<dynamic*>(p)->crew_index != 0)
                take(p);
}

// --- seeded generator ---------------------------------------------------------------------

void random_seed_init(int* a, int* b)
{
    crt_srand(4);
    *a = crt_rand();
    *b = crt_rand();
}

// A nonzero seed is made odd so that it cannot decay to zero: an odd number times 69069 stays odd.
// Only the low 11 bits of b count, so b = 2048 gives 0. The crt generator is reseeded with a as
// well.
void random_seed_set(int a, int b)
{
    random_seed_1 = a ? (a | 1) : 0;
    const int b11 = b & 0x7FF;
    random_seed_2 = b11 ? (b11 | 1) : 0;
    crt_srand(static_cast<unsigned>(a));
}

// Combines a multiplicative step on seed 1 with a shift-and-xor step on seed 2; a seed of 0 stays
// 0, and two zero seeds return 0 each time. The final shift keeps the result within 31 bits. From
// seeds 1 and 1 the new values are 69069 and 131073, and the result is 200140 >> 1 = 100070.
uint32_t next_random()
{
    uint32_t s2 = static_cast<uint32_t>(random_seed_2);
    const uint32_t u = s2 ^ (s2 >> 15);
    s2 = u ^ (u << 17);
    const uint32_t s1 = static_cast<uint32_t>(random_seed_1) * 69069u;
    random_seed_1 = static_cast<int32_t>(s1);
    random_seed_2 = static_cast<int32_t>(s2);
    return (s1 ^ s2) >> 1;
}
