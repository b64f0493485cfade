/*
 * Sets up and tears down the state of shots and dynamic objects. shot_setup fills the part both
 * share; dynamic_init calls it, resets the remaining fields, then equips the object by matching
 * its class's weapon lists with tag points found on its group's model. Those points are collected
 * once and kept on the definition, so objects of one definition share them, and a count set to 0
 * there applies to them all. dynamic_init clears pointers without freeing them, so an object being
 * reused goes through dynamic_free first. The contrail, muzzle sprite and swap functions work on
 * objects already set up.
 */
#include "vxflight/dynamics/dyn_gen.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "engine/effects/effectlist.h"
#include "engine/math/matrix4.h"
#include "engine/models/model_instance.h"
#include "host/win/crand.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/class.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/people/dyn_fp_fields.h"
#include "vxflight/dynamics/dyn_update.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/dyn_tags.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/hud/radar.h"
#include "vxflight/world/region.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/dynamics/xpldefs.h"

vec3d working_position;
vec3d working_vector_a;
vec3d working_vector_b;

namespace {

// Upper limit of the contact list. dynamic_init starts at 6 and the equip functions add to it, so
// a craft with many turrets would pass it.
constexpr int kContactCap = 24;

// Class variables that equip an object.
enum { VAR_GUNS = 1, VAR_TURRETS = 2, VAR_MISSILES = 3, VAR_BAYS = 4 };

// Effect flag bits (891).
enum : uint8_t {
    // Set once make_contrail has tried to attach the effects, cleared by dynamic_remove_contrail;
    // while set, no second set is attached.
    FX_CONTRAIL_MADE = 0x01,
    // Set when the model turned out to have no contrail tags. dynamic_remove_contrail leaves it,
    // so the search is not repeated until dynamic_init clears it.
    FX_NO_CONTRAIL_TAGS = 0x02,
    // Blocks the contrail outright; dynamic_init clears it as part of the mask 0x3C.
    FX_NO_CONTRAIL = 0x20,
};

// Returns zeroed memory, so records need only their nonzero fields set. It comes from calloc and
// must go back through std::free, as release and free_list do.
void* checked_alloc(size_t bytes, int line)
{
    // A request for 0 bytes becomes 1, because calloc may return null for 0 and that would be
    // reported as a failure.
    void* p = std::calloc(1, bytes ? bytes : 1);
    if (!p)
        alloc_failed("Dyn_gen", line);
    return p;
}

// The list value of a class variable, null when the class has none.
const class_value* class_list(const object_class* cls, int id)
{
    class_var* v = cls ? object_class_find_var(cls, id) : nullptr;
    if (!v || !v->value)
        return nullptr;
    // Lists and structs both carry count and elements, so either will do. Null means the class
    // says nothing about this equipment, which callers treat differently from a list of no
    // elements.
    if (v->value->tag != CLASS_VALUE_LIST && v->value->tag != CLASS_VALUE_STRUCT)
        return nullptr;
    return v->value;
}

// The class an element names: a class reference, or the class reference
// inside a {count, class} record.
const object_class* element_class(const class_value* e)
{
    if (!e)
        return nullptr;
    if (e->tag == CLASS_VALUE_CLASS)
        return e->cls;
    // The first class reference inside the record wins, wherever it stands; later ones are
    // ignored.
    if (e->tag == CLASS_VALUE_STRUCT)
        for (int i = 0; i < e->count; ++i)
            if (e->elements[i] && e->elements[i]->tag == CLASS_VALUE_CLASS)
                return e->elements[i]->cls;
    return nullptr;
}

// The count of a {count, class} record.
int element_count(const class_value* e)
{
    if (!e)
        return 0;
    if (e->tag == CLASS_VALUE_INT)
        return e->i16;
    // The first integer of the record is the count. An element that is a bare class reference has
    // none and counts as 0, so it gives no missiles and no bay slots.
    if (e->tag == CLASS_VALUE_STRUCT)
        for (int i = 0; i < e->count; ++i)
            if (e->elements[i] && e->elements[i]->tag == CLASS_VALUE_INT)
                return e->elements[i]->i16;
    return 0;
}

// Definition index of the element's class, or 0 when it names none.
int element_def(const class_value* e)
{
    const object_class* c = element_class(e);
    return c ? c->def_index : 0;
}

// Tags are read from the model of the group, not from the object's own instance, which may not
// exist yet during dynamic_init.
ModelInstance* group_model(const dynamic* obj)
{
    return obj->group ? obj->group->model : nullptr;
}

Matrix4 root_matrix(ModelInstance* model)
{
    Matrix4 m;
    if (model)
        model->GetPivotMatrix(m);
    return m;
}

// Collects the definition's tag points of one type on first use.
void collect_points(dynamic* obj, object_def_tags& tags, int type, int line)
{
    // A negative count means not collected yet; 0 is a finished result. A model without tags is
    // therefore not searched again for each new object.
    if (tags.count >= 0)
        return;
    ModelInstance* model = group_model(obj);
    int16_t n = 0;
    model_count_tags(type, &n, model);
    tags.count = n;
    if (n != 0) {
        // Two points are stored per tag, tag i at 2i and 2i + 1, so 4 tags take 8 vectors.
        // equip_turrets reads the direction of a turret from such a pair.
        tags.points = static_cast<vec3d*>(checked_alloc(sizeof(vec3d) * 2 * n, line));
        if (!tags.points) {
            // With the count at 0 nobody indexes the missing array, and the collection is not
            // tried again.
            tags.count = 0;
            return;
        }
        // The collector is given a separate cursor by address, so that points keeps the start of
        // the block.
        vec3d* cursor = tags.points;
        model_collect_tags(type, &cursor, model, root_matrix(model), obj);
    }
}

// Stores the cockpit position on the definition. Without a tag, or with several, the definition's
// earlier value stays.
void cockpit_point(dynamic* obj)
{
    ModelInstance* model = group_model(obj);
    int16_t n = 0;
    model_count_tags(TAGTYPE_COCKPIT, &n, model);
    // The buffer below holds the two points of a single tag, so the collector may run only when
    // there is exactly one.
    if (n == 1) {
        vec3d pair[2];
        vec3d* cursor = pair;
        model_collect_tags(TAGTYPE_COCKPIT, &cursor, model, root_matrix(model), obj);
        obj->def->cockpit_point = pair[0];
    } else if (n > 1 && DebugLog) {
        std::fprintf(DebugLog, "Warning: %s has more than one cockpit control object\n",
                     obj->group && obj->group->name ? obj->group->name : "");
    }
}

// Tubes come from the model's tags and the stock from the class list, independently: an object may
// have either without the other.
void equip_missiles(dynamic* obj, int& capacity)
{
    object_def* def = obj->def;
    collect_points(obj, def->missile_tags, TAGTYPE_MISSILE, __LINE__);
    if (def->missile_tags.count > 0) {
        if (DebugLog && debug_level > 3)
            std::fprintf(DebugLog, "allocate missile tubes for %s\n", obj->group ? obj->group->name : "");
        obj->tubes = static_cast<missile_tube*>(
            checked_alloc(sizeof(missile_tube) * def->missile_tags.count, __LINE__));
    }
    if (const class_value* list = class_list(obj->cls, VAR_MISSILES)) {
        // The list's presence alone earns the contact slots, even if it is empty.
        capacity += 2;
        obj->stock_count = list->count;
        if (list->count > 0) {
            obj->stock = static_cast<missile_stock_entry*>(
                checked_alloc(sizeof(missile_stock_entry) * list->count, __LINE__));
            int total = 0;
            for (int i = 0; i < list->count && obj->stock; ++i) {
                // Each element is a {count, class} record. Records of 4 and 8 missiles give a
                // total of 12.
                const class_value* e = list->elements[i];
                obj->stock[i].count = static_cast<int16_t>(element_count(e));
                obj->stock[i].def_index = static_cast<int16_t>(element_def(e));
                total += obj->stock[i].count;
            }
            obj->missile_total = static_cast<int16_t>(total);
        }
    }
    // The stored total is half the stock, rounded down: 12 becomes 6 and 7 becomes 3. The counts
    // in stock stay whole, and without a list the value remains 0.
    obj->missile_total = static_cast<int16_t>(obj->missile_total / 2);
}

// Doors follow the model's bay tags while slots follow the counts of the class list, so the two
// arrays can differ in length and must not share an index bound.
void equip_bays(dynamic* obj, int& capacity)
{
    object_def* def = obj->def;
    collect_points(obj, def->bay_tags, TAGTYPE_BAY, __LINE__);
    if (def->bay_tags.count > 0) {
        obj->bay_doors = static_cast<int16_t*>(checked_alloc(sizeof(int16_t) * def->bay_tags.count, __LINE__));
        // Doors start at -1, which the zeroed allocation does not give.
        for (int i = 0; obj->bay_doors && i < def->bay_tags.count; ++i)
            obj->bay_doors[i] = -1;
    }
    const class_value* list = class_list(obj->cls, VAR_BAYS);
    if (!list)
        return;
    capacity += 2;
    if (DebugLog && debug_level > 3)
        std::fprintf(DebugLog, "allocate fighters for %s\n", obj->group ? obj->group->name : "");
    int total = 0;
    // Negative counts add nothing, in step with the fill loop below, which makes no slots for
    // them. Records of 3 and 2 craft give 5 slots: 0 to 2 for the first, 3 and 4 for the second.
    for (int i = 0; i < list->count; ++i)
        total += element_count(list->elements[i]) > 0 ? element_count(list->elements[i]) : 0;
    obj->bay_count = static_cast<int16_t>(total);
    if (total == 0)
        return;
    obj->bays = static_cast<bay_slot*>(checked_alloc(sizeof(bay_slot) * total, __LINE__));
    if (!obj->bays)
        return;
    int slot = 0;
    for (int i = 0; i < list->count; ++i) {
        const class_value* e = list->elements[i];
        const object_class* c = element_class(e);
        int craft = c ? c->def_index : 0;
        // A class with definition 0 but with descendants stands for a family: one descendant is
        // drawn at random. The draw is made once per element, so all slots of that element hold
        // the same craft.
        if (c && c->def_index == 0 && c->descendant_count > 0)
            craft = c->descendants[crt_rand() % c->descendant_count]->def_index;
        // slot runs on across elements, and the second condition keeps it inside the array.
        for (int k = 0; k < element_count(e) && slot < total; ++k, ++slot) {
            obj->bays[slot].state = 0;
            obj->bays[slot].object = nullptr;
            obj->bays[slot].ready_timer = 0;
            obj->bays[slot].def_index = static_cast<int16_t>(craft);
        }
    }
}

// Turrets need a class list with exactly one element per model tag, since element i arms tag i.
void equip_turrets(dynamic* obj, int& capacity)
{
    object_def* def = obj->def;
    collect_points(obj, def->turret_tags, TAGTYPE_TURRET, __LINE__);
    const int n = def->turret_tags.count;
    if (n <= 0)
        return;
    const class_value* list = class_list(obj->cls, VAR_TURRETS);
    if (!list || list->count != n) {
        // The count is cleared on the definition, not the object. As 0 also means collected, later
        // objects of this definition get no turrets either.
        def->turret_tags.count = 0;
        return;
    }
    if (DebugLog && debug_level > 3)
        std::fprintf(DebugLog, "allocate turrets for %s\n", obj->group ? obj->group->name : "");
    obj->turrets = static_cast<turret_record*>(checked_alloc(sizeof(turret_record) * n, __LINE__));
    for (int i = 0; obj->turrets && i < n; ++i) {
        vec3d d;
        // The turret faces from the first point of its tag to the second.
        vec3d_sub(&d, &def->turret_tags.points[2 * i + 1], &def->turret_tags.points[2 * i]);
        orientation_from_direction(&obj->turrets[i].orientation, d);
        obj->turrets[i].weapon_def = static_cast<int16_t>(element_def(list->elements[i]));
        // Each turret adds two contact slots, whereas guns, missiles and bays add two per kind
        // however many there are.
        capacity += 2;
    }
}

// Same matching as for turrets: element i of the list arms gun tag i, and a missing list or a
// different length clears the count for the whole definition.
void equip_guns(dynamic* obj, int& capacity)
{
    object_def* def = obj->def;
    collect_points(obj, def->gun_tags, TAGTYPE_GUN, __LINE__);
    const int n = def->gun_tags.count;
    if (n <= 0)
        return;
    const class_value* list = class_list(obj->cls, VAR_GUNS);
    if (!list) {
        def->gun_tags.count = 0;
        return;
    }
    // Added before the lengths are compared, so a class with a gun list gets these slots even when
    // the guns are then dropped.
    capacity += 2;
    if (list->count != n) {
        def->gun_tags.count = 0;
        return;
    }
    obj->guns = static_cast<gun_record*>(checked_alloc(sizeof(gun_record) * n, __LINE__));
    for (int i = 0; obj->guns && i < n; ++i)
        obj->guns[i].weapon_def = static_cast<int16_t>(element_def(list->elements[i]));
}

// The name picks the effects that make_contrail attaches. Null means this kind leaves no trail;
// kind 0 has one only when its definition is a weapon.
const char* contrail_name(const object_def* def)
{
    switch (def->kind) {
    case 0: return (def->flags & OBJDEF_WEAPON) ? "missile" : nullptr;
    case 12: return "probe";
    case 19: case 22: return "fighter";
    case 20: return "shuttle";
    case 21: return "transport";
    case 23: return "cruiser";
    case 24: return "carrier";
    case 29: case 30: case 38: case 39: return "grenade";
    default: return nullptr;
    }
}

// Frees a chain linked by next and leaves the head null. The nodes must come from malloc or
// calloc, as the sprites do, and no destructor is run.
template <typename T>
void free_list(T*& head)
{
    while (head) {
        // The link is read before the node that holds it is freed.
        T* next = head->next;
        std::free(head);
        head = next;
    }
}

// Null is accepted by std::free, so fields never allocated need no test, and clearing the pointer
// keeps a second call from freeing the block twice.
template <typename T>
void release(T*& p)
{
    std::free(p);
    p = nullptr;
}

} // namespace

// Prepares the fields shared by plain shots and full dynamics. Position and insertion into the
// region are left to the caller, as in dynamic_blast, which places the fragment before
// region_add_shot. The owner may be null; race and caste are then 0.
shot* shot_setup(shot* s, region* r, int def_index, dynamic* owner)
{
    // Null when the index lies outside the table, hence the fallback to 0 in each value taken from
    // the definition.
    object_def* def = objdef_at(def_index);
    const int race = owner ? owner->race : 0;
    const int caste = owner ? owner->caste : 0;
    model_group* group = def ? group_find_or_load(objdef_model_file(def_index)) : nullptr;
    object_header_setup(s, r, def_index, group, race, caste, 0);
    s->value_327 = 0.0f;
    s->value_331 = 0.0f;
    s->surface = nullptr;
    s->owner = owner;
    s->flags |= OBJFLAG_SHOT;
    s->weapon_def = def;
    s->top_speed = def ? static_cast<float>(def->vcrs) : 0.0f;
    s->life_ms = def ? def->life_ms : 0;
    s->energy = def ? static_cast<int16_t>(def->energy) : 0;
    // A thousandth of vmin, plus the owner's own speed: vmin 250 fired by an owner at speed 0.5
    // gives 0.75.
    s->speed = def ? static_cast<float>(def->vmin * 0.001) : 0.0f;
    if (owner)
        s->speed += owner->speed;
    s->owner_guard_ms = 3000;
    s->last_collided = owner;
    vec3d_zero(&s->motion_work);
    s->value_275 = 0.0f;
    vec3d_zero(&s->velocity);
    s->value_335 = 0.0f;
    s->trail = nullptr;
    return s;
}

// The parent, if any, becomes the owner and passes on its flags, zone and enemies. With
// keep_identity set, the crew and slot indices and the script and fixed ids survive the reset.
void dynamic_init(dynamic* obj, region* r, int def_index, dynamic* parent, int keep_identity)
{
    // 1
    obj->person_flag = 0;
    obj->value_775 = -200.0f;
    // This is a global, not a field of the object, so every initialisation resets it.
    radar_contact_count = -1;
    obj->surface = nullptr;
    obj->sprites = nullptr;
    obj->relations = nullptr;
    obj->route_next_region = 0;
    obj->route_step = 0;
    obj->shockwave = nullptr;
    // 2
    // An index outside the definition table (no definitions loaded) gives an
    // object of no definition and no class.
    obj->def = objdef_at(def_index);
    // The class is looked up only for a valid definition; a null class makes class_list return
    // null.
    obj->cls = obj->def ? object_class_for_def(def_index) : nullptr;
    // 3
    shot_setup(obj, r, def_index, parent);
    obj->last_space_region = r;
    // shot_setup has just marked the object as a shot, so this must come after it. Other code,
    // such as dynamic_blast_damage, tests the dynamic flag before casting a header to dynamic.
    obj->flags = (obj->flags & ~OBJFLAG_SHOT) | OBJFLAG_DYNAMIC;
    // 4
    obj->inherited_flags = static_cast<uint8_t>(obj->inherited_flags & ~3u);
    obj->inherited_zone = 0;
    if (parent) {
        // Only the two low bits pass from parent to child; the object's other bits stay its own.
        obj->inherited_flags = static_cast<uint8_t>(obj->inherited_flags | (parent->inherited_flags & 3u));
        obj->inherited_zone = parent->inherited_zone;
    }
    // 5
    obj->radar_index = -1;
    obj->manoeuvre = MANOEUVRE_FOLLOW;
    obj->spin[0] = obj->spin[1] = obj->spin[2] = 0;
    if (DebugLog && debug_level > 3)
        std::fprintf(DebugLog, "Init dynamic:%s(%s)\n", obj->group && obj->group->name ? obj->group->name : "",
                     obj->cls && obj->cls->name ? obj->cls->name : "");
    // 6
    obj->fade_timer = 0;
    obj->anomaly = nullptr;
    if (!keep_identity) {
        obj->crew_index = -1;
        obj->slot_index = SLOT_NONE;
    }
    obj->value_839 = 0;
    // 7
    obj->order = ORDER_STRIKE;
    obj->tactical = TACTICAL_PURSUE;
    obj->jink_count = 0;
    obj->jink_timer = 0;
    obj->target = obj->wing_leader = obj->escorted = obj->order_object = nullptr;
    object_moved(obj);
    obj->matched = obj->tower = obj->contact_object = nullptr;
    obj->next_nav = nullptr;
    obj->orbit_body = nullptr;
    obj->tractor_target = obj->tractor_holder = obj->tow_destination = nullptr;
    obj->attachments = nullptr;
    // 8
    const int period = obj->def && obj->def->kind == 14 ? crt_rand() % 15000 + 15000 : crt_rand() % 6000 + 4000;
    // Drawn at random so that objects made together do not act in step: 15000 to 29999 for kind
    // 14, 4000 to 9999 for the others. The running timer and its reset value start equal.
    obj->reaction_timer = period;
    obj->reaction_timer_set = period;
    // 9
    obj->hold_timer = 0;
    obj->decal_level = -1;
    obj->target_range = 0.0f;
    obj->lookahead_clearance = 76.2f;
    obj->lookahead_work = 0.0f;
    vec3d_zero(&obj->ground_move);
    vec3d_zero(&obj->foot_move);
    obj->order_param = 0;
    obj->waypoint_index = 0;
    obj->route_param = 0;
    obj->damage_timer = 0;
    obj->sos_timer = 0;
    obj->person_steer = obj->smoothed_yaw = obj->value_523 = 0.0f;
    obj->script_nav[0] = obj->script_nav[1] = obj->script_nav[2] = 0;
    obj->script_nav_target = obj->script_value_699 = obj->script_value_703 = 0;
    obj->script_value_707 = 0;
    obj->planet_entry_value = 0;
    // 10
    obj->stance = -1;
    obj->condition = 100;
    obj->lowest_condition = 100;
    obj->damage_value = 0;
    // Base size of the contact list; each equip function raises it through its reference
    // parameter.
    int capacity = 6;
    // 11
    vec3d_zero(&obj->steering);
    vec3d_set(&obj->direction, 1.0, 0.0, 0.0);
    obj->dock_position = -1;
    vec3d_zero(&obj->hold_point);
    vec3d_zero(&obj->home_point);
    // 12
    obj->value_721 = -1;
    obj->nav_route = nullptr;
    obj->ident_progress = INT32_MAX;
    // 13
    if (!keep_identity) {
        obj->script_id = 0;
        obj->fixed_id = 0;
        obj->launcher_script_id = 0;
    }
    if (parent) {
        // Set even under keep_identity, since the parent is the launcher now.
        obj->launcher_script_id = parent->script_id;
        // Only hostile relations are copied, so the object starts with its parent's enemies but
        // not its friends. obj->relations was cleared at the top, so the new links go into an
        // empty list.
        for (relation_node* n = parent->relations; n; n = n->next)
            if (n->hostile)
                alliance_link(obj, n->other, true);
    }
    // 14
    obj->cloak_state = CLOAK_OFF;
    obj->response_counter = 0;
    // The equip functions return early when there is nothing to fit and leave these fields alone,
    // so they must be null and 0 beforehand; dynamic_free later releases whatever they hold.
    obj->tubes = nullptr;
    obj->stock = nullptr;
    obj->stock_count = 0;
    obj->missile_total = 0;
    obj->bays = nullptr;
    obj->bay_doors = nullptr;
    obj->bay_count = 0;
    obj->turrets = nullptr;
    obj->guns = nullptr;
    obj->contacts = nullptr;
    obj->pod_count = 0;

    // The equip functions use obj->def without testing it, so an object without a definition skips
    // them and keeps the base capacity of 6.
    if (obj->def) {
        // 15-19
        cockpit_point(obj);
        equip_missiles(obj, capacity);
        equip_bays(obj, capacity);
        equip_turrets(obj, capacity);
        equip_guns(obj, capacity);
        // 20
        if (capacity > kContactCap)
            capacity = kContactCap;
        // 21
        collect_points(obj, obj->def->launch_tags, TAGTYPE_POD, __LINE__);
        // Pods need no class list: the number of tags on the model decides.
        obj->pod_count = static_cast<uint8_t>(obj->def->launch_tags.count > 0 ? obj->def->launch_tags.count : 0);
    }
    // Narrowed to 8 bits only after the limit was applied. Missiles, bays, guns and 4 turrets give
    // 6 + 2 + 2 + 2 + 8 = 20; with 7 turrets it would be 26 and is cut to 24.
    obj->contact_capacity = static_cast<uint8_t>(capacity);
    if (capacity > 0)
        obj->contacts = static_cast<dynamic**>(checked_alloc(sizeof(dynamic*) * capacity, __LINE__));

    // 22
    obj->shields = obj->shields_max = obj->def ? obj->def->shields : 0;
    obj->hull = obj->hull_max = obj->def ? obj->def->hull : 0;
    obj->jump_recharge = 0;
    obj->gun_recharge = obj->def ? obj->def->gun_recharge_ms : 0;
    // 23
    obj->contact_flag = 0;
    obj->mine_count = obj->mine_index = 0;
    obj->site_path_count = obj->site_path_index = 0;
    obj->patrol_count = obj->patrol_index = 0;
    obj->avoid_count = obj->avoid_index = 0;
    obj->mine_list = obj->patrol_path = obj->avoid_path = obj->site_path = nullptr;
    obj->sweep_interval = 0;
    obj->damage_flags = 0;
    obj->flag_892 = 0;
    obj->cargo_entries = 0;
    obj->avoid_retest_ms = 0;
    obj->tactical_timer = 0;
    obj->electrify_timer = 0;
    obj->cloak_report_timer = 0;
    obj->takeoff_timer = obj->listing_timer = obj->sinking_timer = 0;
    obj->designation_timer = 0;
    obj->update_timer = 0;
    obj->tactical_work[0] = obj->tactical_work[1] = 0;
    // 24
    obj->air_supply = person_air_supply(obj);
    obj->value_984 = 0;
    // 25
    const int kind = obj->def ? obj->def->kind : -1;
    for (uint8_t& b : obj->system_control)
        b = 0;
    // Must follow the loop that zeroes the array; only kinds 15 and 26 start with this entry on.
    obj->system_control[SYSCTL_PLAYER_ORDERS] = (kind == 15 || kind == 26) ? 1 : 0;
    for (uint8_t& b : obj->integrity)
        b = 100;
    obj->effect_flags_946 = 0;
    obj->order_region = -1;
    obj->home_station = nullptr;
    obj->dock_time = 0;
    obj->order_param = 0;
    // Clears five bits and keeps 0x01, 0x02 and 0x10 as they were.
    obj->object_flags = static_cast<uint8_t>(obj->object_flags & ~(0x20u | 0x40u | 0x80u | 0x08u | 0x04u));
    obj->last_waypoint_signal = -1;
    // 26
    obj->effect_flags = static_cast<uint8_t>((obj->effect_flags & ~0x3Cu) | 0x40u);
    obj->last_trail = nullptr;
    obj->anim_name = nullptr;
    // The person fields: the view flag, no movement direction, no armed
    // grenade, a full jetpack and no animation yet; the other person bytes
    // and counters 0.
    std::memset(obj->person_state, 0, sizeof obj->person_state);
    std::memset(obj->person_counters, 0, sizeof obj->person_counters);
    std::memset(obj->person_work, 0, sizeof obj->person_work);
    // Comes after the memset of person_state, which would wipe it.
    obj->person_state[1] = 1;
    person_move_direction(obj) = MOVE_NONE;
    person_grenade_slot(obj) = -1;
    dynamic_jetpack_reserve(obj) = 60000;
    person_animation_index(obj) = -1;
    // 27
    obj->effect_flags = static_cast<uint8_t>(obj->effect_flags & ~(FX_CONTRAIL_MADE | FX_NO_CONTRAIL_TAGS));
    // Relies on the cloak state, anomaly and contrail flags having been reset above. An object
    // outside the viewed region gets nothing here and needs a later call.
    make_contrail(obj);
    // 28
    obj->fp_character = nullptr;
    obj->external_view = 0;
    obj->selected_item = -1;
    obj->asset_kind = 0;
    obj->asset_record = nullptr;
    obj->asset_class = nullptr;
    for (tyre_record& t : obj->tyres) {
        t.node = nullptr;
        t.present = 0;
    }
    obj->turret_table_built = 0;
    obj->gun_seat[0] = obj->gun_seat[1] = 0;
    for (turret_mount& m : obj->turret_mounts) {
        m.present = 0;
        m.fixed_fire = 0;
        m.turret_node = nullptr;
        m.weapon_node = nullptr;
    }
    std::memset(obj->reserved_1133, 0, sizeof obj->reserved_1133);
}

// Attaches the contrail effects once. Returns -1 when the object has no definition or its kind has
// no contrail, and 0 in all other cases, whether or not anything was attached, so 0 does not prove
// that a trail exists.
int make_contrail(dynamic* obj)
{
    if (obj->presence != PRESENCE_IN_WORLD || obj->dead || obj->cloak_state != CLOAK_OFF || obj->anomaly ||
        (obj->effect_flags & (FX_NO_CONTRAIL | FX_CONTRAIL_MADE | FX_NO_CONTRAIL_TAGS)))
        return 0;
    // Only objects of the region being viewed.
    const region* viewed = player_object ? player_object->region_ptr : nullptr;
    // Without a player object no region counts as viewed, and nothing is attached. No flag is set
    // on this path, so the object can still get its trail later.
    if (!viewed || obj->region_ptr != viewed)
        return 0;
    const char* setting = settings_contrail_fx();
    // The comparison ignores case, and a missing setting counts as on.
    if (setting && strcasecmp(setting, "off") == 0)
        return 0;
    if (!obj->def)
        return -1;
    const char* name = contrail_name(obj->def);
    if (!name)
        return -1;
    // The emitter tags are on the object's own model instance, made here
    // when the object has none yet; without a model nothing is attached and
    // a later call tries again.
    ModelInstance* model = dynamic_get_model(obj);
    if (!model)
        return 0;
    // Stays false unless the call below reports that it attached something.
    bool made = false;
    dynamic_attach_tag_effects(model, name, &made, object_def_trail_weapon(obj->def) ? 1 : 0);
    if (!made)
        obj->effect_flags |= FX_NO_CONTRAIL_TAGS;
    // Set even when no tags were found: it records the attempt, not its success.
    obj->effect_flags |= FX_CONTRAIL_MADE;
    return 0;
}

// Takes the effects off the model and clears the flag, after which make_contrail may attach them
// again, for instance when the object returns to view.
void dynamic_remove_contrail(dynamic* obj)
{
    if ((obj->effect_flags & FX_CONTRAIL_MADE) && obj->model)
        model_remove_tag_effects(obj->model);
    obj->effect_flags = static_cast<uint8_t>(obj->effect_flags & ~FX_CONTRAIL_MADE);
}

// Adds two short-lived sprites at the muzzle: a flat one spanned by two axes and one laid along
// the line of fire. Their size is factor times the launcher's radius. They belong to the launcher,
// and dynamic_free frees any still in its list.
void launch_muzzle_sprites(dynamic* launcher, const vec3d* start, const vec3d* end, float factor, int kind)
{
    vec3d dir, t;
    vec3d_normalize(&dir, vec3d_sub(&t, end, start));
    const float size = factor * launcher->radius;
    for (int i = 0; i < 2; ++i) {
        animated_sprite* s = static_cast<animated_sprite*>(checked_alloc(sizeof(animated_sprite), __LINE__));
        if (!s)
            return;
        s->next = nullptr;
        s->frames = 8;
        s->position = *start;
        s->size = size;
        s->direction[0] = static_cast<float>(dir.x);
        s->direction[1] = static_cast<float>(dir.y);
        s->direction[2] = static_cast<float>(dir.z);
        s->time_left_ms = 125;
        if (i == 0) {
            s->kind = static_cast<int16_t>(kind);
            xform3d o;
            orientation_from_direction(&o.rotation, dir);
            // A random roll about the frame's x axis keeps repeated flashes from looking alike.
            xform3d_rotate_x(&o, static_cast<uint32_t>(crt_rand()) * 65536u);
            vec3d a, b;
            // The sprite's edges start along local z and y and are then turned by the same
            // rotation, so they stay at right angles to each other.
            vec3d_set(&a, 0.0, 0.0, size);
            vec3d_set(&b, 0.0, size, 0.0);
            mat3f_transform(&s->axis_a, &a, &o.rotation);
            mat3f_transform(&s->axis_b, &b, &o.rotation);
        } else {
            // The second sprite's kind lies 6 above the first: kind 3 gives the pair 3 and 9.
            s->kind = static_cast<int16_t>(kind + 6);
            // Here axis_a is the unit direction, not scaled by size, and axis_b keeps the zeros of
            // the allocation.
            s->axis_a = dir;
        }
        // Walking the links by address appends to an empty list and to a filled one in the same
        // way.
        animated_sprite** at = &launcher->sprites;
        while (*at)
            at = &(*at)->next;
        *at = s;
    }
}

// Exchanges the contents of two objects while each address keeps its place in its list and its
// slot. A pointer to a held elsewhere therefore finds b's former contents afterwards.
void dynamic_swap(dynamic* a, dynamic* b)
{
    if (a == b)
        return;
    object_header* const next_a = a->next;
    object_header* const next_b = b->next;
    const int16_t slot_a = a->slot_index;
    const int16_t slot_b = b->slot_index;
    // These copies are shallow: owned arrays, texts and models change hands with the contents and
    // are not duplicated.
    dynamic t = *a;
    *a = *b;
    *b = t;
    // The copy carried the links along too; without putting them back, the objects would sit in
    // each other's place in the lists.
    a->next = next_a;
    b->next = next_b;
    a->slot_index = slot_a;
    b->slot_index = slot_b;
    // Called only once both objects have their final contents and links.
    object_moved(a);
    object_moved(b);
    // The temporary shares the model instances now held by a and b; its
    // destructor must not delete either.
    t.model = nullptr;
}

// Releases what the object owns, but neither the object itself nor its entry in the region's list.
// The tag points stay, since they belong to the definition. With keep_model set, the model and the
// person's character survive.
void dynamic_free(dynamic* obj, int keep_model)
{
    release(obj->anim_name);
    free_list(obj->attachments);
    // The shield from hit_shield is an effect object held in the global list, so it is taken out
    // there instead of going through std::free. This happens before the model goes, because the
    // shield is anchored to it.
    if (obj->shockwave) {
        EffectList::Global().Remove(static_cast<ParticleEffect*>(obj->shockwave));
        obj->shockwave = nullptr;
    }
    // Needs the model, so it precedes dynamic_free_model. It also runs when the model is kept,
    // which then carries no trail into its next use.
    if (obj->model)
        dynamic_remove_contrail(obj);
    if (!keep_model) {
        person_character_release(obj);
        dynamic_free_model(obj);
    }
    release(obj->bays);
    release(obj->stock);
    release(obj->tubes);
    release(obj->turrets);
    release(obj->contacts);
    release(obj->mine_list);
    release(obj->site_path);
    release(obj->patrol_path);
    // The avoidance path too, so that an object freed while avoiding does
    // not leak it.
    release(obj->avoid_path);
    release(obj->bay_doors);
    release(obj->guns);
    free_list(obj->sprites);
    relation_list_free(obj);
    // These texts are given to std::free, so whoever sets them must store a malloc-family copy
    // owned by this object, not a literal or a shared string.
    release(obj->pilot_text);
    release(obj->call_sign);
    release(obj->text_679);
    release(obj->text_683);
    release(obj->pilot_name);
    release(obj->script);
    release(obj->cargo);
    release(obj->inventory);
    // The craft record the save reader made for the object is the object's.
    release(obj->asset_record);
}


