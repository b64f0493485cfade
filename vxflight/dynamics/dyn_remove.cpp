/*
 * Takes objects out of play and clears the pointers that would go on naming them. The small
 * helpers null a field only if it holds the given object; the cloak and hide paths apply them to
 * craft slots, menus and the objects of the regions. dynamic_forget walks only the object's own
 * region, dynamic_deactivate all loaded ones. The hold timer carries the state between calls:
 * hiding sets it to INT_MAX, activation cuts it to 1, and hiding again while it runs makes the
 * object vanish. Disabling works in the other direction and drops what the object itself holds.
 */
#include "vxflight/dynamics/dyn_remove.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "host/win/crand.h"
#include "player_assets/papi.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/probes.h"
#include "vxflight/hud/info.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/sound/vxsound.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "vxflight/world/waypoint.h"

namespace {

// The flag guards the downcast; null and plain headers both come back as null, so list walks can
// skip them with one test.
dynamic* full_object(object_header* h)
{
    return h && (h->flags & OBJFLAG_DYNAMIC) ? static_cast<dynamic*>(h) : nullptr;
}

template <typename T>
void clear_if(T*& field, const dynamic* obj)
{
    if (field == obj) field = nullptr;
}

// The table is taken as a reference to an array so that its length is deduced; a bare pointer
// would not compile.
template <typename T, size_t N>
void clear_all(T* (&table)[N], const dynamic* obj)
{
    for (T*& e : table) clear_if(e, obj);
}

void clear_contacts(dynamic* holder, const dynamic* obj)
{
    if (!holder->contacts) return;
    // Walks the whole capacity because clearing leaves holes: a null entry does not mark the end
    // of the contacts.
    for (int i = 0; i < holder->contact_capacity; ++i) clear_if(holder->contacts[i], obj);
}

// Zero when either the array or the definition is missing, so loops over this count need no check
// of their own.
int turret_count(const dynamic* d)
{
    return d->turrets && d->def ? d->def->turret_tags.count : 0;
}

int tube_count(const dynamic* d)
{
    return d->tubes && d->def ? d->def->missile_tags.count : 0;
}

// The target designations a craft slot keeps: nine for the command craft,
// one for fighters and other craft, none for the rest.
int designation_count(const craft_slot& s)
{
    if (!s.target_entries) return 0;
    // The set-up gives the command craft's slot nine entries, every other
    // slot one: a slot's kind flags (a loaded slot image's among them) never
    // reach past what its array holds.
    const int held = &s == &craft_slots[SLOT_COMMAND_CRAFT] ? COMMAND_CRAFT_TARGET_ENTRIES : 1;
    if (s.kind_flags[KIND_FLAG_COMMAND_CRAFT]) return held;
    if (s.kind_flags[KIND_FLAG_FIGHTER] || s.kind_flags[KIND_FLAG_OTHER_CRAFT]) return 1;
    return 0;
}

// The craft slots' dock targets and target designations.
void slots_forget(const dynamic* obj)
{
    for (craft_slot& s : craft_slots) {
        clear_if(s.selected_target, obj);
        const int n = designation_count(s);
        for (int i = 0; i < n; ++i) {
            target_entry& e = s.target_entries[i];
            if (e.object != obj) continue;
            // The first entry only loses its object and value and keeps its other fields; later
            // entries are cleared through target_slot_clear. A slot with a single designation
            // therefore always takes this branch.
            if (i == 0) {
                e.object = nullptr;
                e.value = 0;
            } else {
                target_slot_clear(&e);
            }
        }
    }
}

// Every link one object keeps to obj, cleared.
void links_forget(dynamic* d, dynamic* obj)
{
    dynamic_drop_relations(d, obj);
    dynamic_forget_as_target(d, obj);
    // The target goes through dynamic_set_target, unlike the plain fields below, which are simply
    // nulled.
    if (d->target == obj) dynamic_set_target(d, nullptr);
    clear_if(d->order_object, obj);
    clear_if(d->wing_leader, obj);
    clear_if(d->escorted, obj);
    clear_if(d->tractor_target, obj);
    clear_if(d->matched, obj);
    clear_if(d->tower, obj);
    clear_if(d->contact_object, obj);
    clear_if(d->tractor_holder, obj);
    clear_if(d->tow_destination, obj);
    clear_if(d->next_nav, obj);
    // The nodes stay in the list; only their object pointer is emptied.
    for (attach_node* a = d->attachments; a; a = a->next) clear_if(a->object, obj);
}

void log_label(const char* format, dynamic* obj)
{
    if (DebugLog) std::fprintf(DebugLog, format, info_object_label(obj));
}

// INT32_MIN holds an object for good (not a countdown).
bool hold_running(const dynamic* obj)
{
    return obj->hold_timer != 0 && obj->hold_timer != INT32_MIN;
}

}  // namespace

void dynamic_forget(dynamic* obj)
{
    if (!obj) return;
    // Slots and the tactical map do not depend on a region, so they are done before the region
    // check and also for an object that has none.
    slots_forget(obj);
    tacops_forget_object(obj);
    region* r = obj->region_ptr;
    if (!r) return;
    for (object_header* h = r->objects; h; h = h->next) {
        dynamic* d = full_object(h);
        if (!d) continue;
        // Contacts are cleared before the missile test, so a missile stops sensing the object
        // though it keeps its target. Turret targets, tube locks and links such as the wing leader
        // are left alone here, unlike in dynamic_deactivate.
        clear_contacts(d, obj);
        if (dynamic_is_missile(d)) continue;
        if (d->target == obj) {
            d->target = nullptr;
            object_moved(d);
            // It is d, the object that lost its target, that is deselected here, not obj.
            clear_if(hud_selected_object, d);
        }
        clear_if(d->order_object, obj);
    }
}

void dynamic_deactivate(dynamic* obj)
{
    if (!obj) return;
    // Must come before the timer is set below, since INT_MAX itself counts as running and would
    // make a first call look like a second one.
    if (hold_running(obj)) {
        log_label("deactivate vanishing %s\n", obj);
        dynamic_vanish(obj);
        return;
    }
    log_label("deactivate hiding %s\n", obj);
    obj->hold_timer = INT_MAX;
    obj->presence = PRESENCE_OUTSIDE;

    clear_all(menu_class_list_objects, obj);
    clear_if(menu_dock_object, obj);
    clear_if(hud_selected_object, obj);
    if (watched_object == obj && external_view_on) {
        // With a region on view only the view state changes; otherwise the view returns to the
        // cockpit, unless the hidden object is the player's own.
        if (viewed_region) view_state = 32;
        else if (obj != player_object) set_cockpit_view(1);
    }
    clear_all(menu_observed_objects, obj);
    clear_all(menu_ordered_objects, obj);
    clear_all(menu_priority_objects, obj);
    slots_forget(obj);
    craft_slot& cc = craft_slots[SLOT_COMMAND_CRAFT];
    for (probe_slot& p : cc.probes) {
        if (p.object != obj) continue;
        // The position in the array is the slot number that papi uses for its own probe record.
        const int number = int(&p - cc.probes);
        papi_reload_probe_slot(papi, number);
        probe_slot_clear(&p);
        if (DebugLog) std::fprintf(DebugLog, "Probe in slot %d detached\n", number);
    }
    clear_all(cc.deployed, obj);
    sound_forget_object(obj);
    waypoint_forget_object(obj);
    tacops_forget_object(obj);

    // Links can cross regions: dynamic_rtb may give an object an order object in another region,
    // so walking obj's own region would not be enough.
    for (region* r = region_loaded_first(); r; r = region_loaded_next(r))
        for (object_header* h = r->objects; h; h = h->next)
            if (dynamic* d = full_object(h)) links_forget(d, obj);
}

void dynamic_activate(dynamic* obj)
{
    // Objects with no hold, and those held for good with INT32_MIN, are left as they are. Presence
    // is not restored here.
    if (!obj || !hold_running(obj))
        return;
    log_label("activate %s\n", obj);
    obj->hold_timer = 1;
}

void dynamic_set_disabled(dynamic* obj, bool disabled)
{
    if (!obj) return;
    obj->dead = disabled ? 1 : 0;
    const bool person = object_def_is_person(obj->def);
    // Enabling undoes only the dead flag and the posture; targets, relations and contacts dropped
    // by an earlier disabling do not come back.
    if (!disabled) {
        if (person) person_set_posture(obj, 0);
        return;
    }
    if (person) person_set_posture(obj, 2);
    // Clears bits 2 and 3 and keeps the rest, so 0x0F becomes 0x03.
    obj->effect_flags = static_cast<uint8_t>(obj->effect_flags & ~0x0Cu);
    obj->target = nullptr;
    object_moved(obj);
    obj->tractor_target = nullptr;
    obj->damage_flags = 0;
    dynamic_drop_own_links(obj);
}

void dynamic_start_sos(dynamic* obj)
{
    if (!obj || craft_slot_of(obj) || dynamic_has_script_id(obj)) return;
    obj->sos_timer = SOS_COUNTDOWN_MS;
}

void dynamic_hold_sos(dynamic* obj)
{
    // A countdown that is not running is never started here. As dynamic_set_disabled zeroes
    // damage_flags, they must have been set again since then for the timer to be refilled.
    if (!obj || obj->sos_timer <= 0 || !obj->dead || obj->damage_flags == 0) return;
    if (craft_slot_of(obj) || dynamic_has_script_id(obj)) return;
    obj->sos_timer = SOS_COUNTDOWN_MS;
}

bool stolen_craft_escapes(dynamic* craft)
{
    if (debug_level > 1 || !craft || craft->slot_index <= SLOT_COMMAND_CRAFT || craft->dead)
        return false;
    craft_slot* slot = craft_slot_of(craft);
    if (!slot || slot->launch_state != LAUNCH_STOLEN_FLYING)
        return false;
    const int c = craft->condition;
    if (c > 74)
        return true;
    if (c <= 24)
        return false;
    return c - 25 < crt_rand() % 50;
}

void dynamic_drop_relations(dynamic* holder, const dynamic* obj)
{
    // link is the address of the pointer that leads to the current node, so the head needs no
    // special case. After a removal it stays put and the next node is tested in turn, which
    // catches two matching neighbours.
    relation_node** link = &holder->relations;
    while (relation_node* n = *link) {
        if (n->other == obj) {
            *link = n->next;
            std::free(n);
        } else {
            link = &n->next;
        }
    }
}

void dynamic_forget_as_target(dynamic* holder, const dynamic* obj)
{
    clear_contacts(holder, obj);
    for (int i = 0, n = turret_count(holder); i < n; ++i) clear_if(holder->turrets[i].target, obj);
    for (int i = 0, n = tube_count(holder); i < n; ++i) clear_if(holder->tubes[i].locked_target, obj);
}

// Clears what obj holds, whereas dynamic_forget_as_target clears what another object holds on it.
// The contact, turret and tube arrays stay allocated and are only emptied.
void dynamic_drop_own_links(dynamic* obj)
{
    relation_list_free(obj);
    if (obj->contacts)
        for (int i = 0; i < obj->contact_capacity; ++i) obj->contacts[i] = nullptr;
    for (int i = 0, n = turret_count(obj); i < n; ++i) obj->turrets[i].target = nullptr;
    for (int i = 0, n = tube_count(obj); i < n; ++i) obj->tubes[i].locked_target = nullptr;
}
