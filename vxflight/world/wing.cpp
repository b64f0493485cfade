/*
 * Spawns wings on a per-wing timer and wipes references to objects that are about to go. A wing's
 * event posts its successor, then may create craft in the player's region and put intruders aboard
 * the command craft. Removal has two paths, one for a single object and one for a batch of spent
 * shots. Both first clear what the world holds outside the regions, then walk the shots and
 * objects of the loaded regions. The batch path does that walk once, clears plain fields at once,
 * and replays steps with side effects shot by shot before releasing each shot.
 */
#include "vxflight/world/wing.h"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <vector>

#include "host/win/crand.h"
#include "player_assets/assetclass.h"
#include "player_assets/papi.h"
#include "vxflight/world/alliance.h"
#include "vxflight/view/asteroid.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/class.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/event.h"
#include "vxflight/world/group.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/dynamics/dyn_remove.h"
#include "vxflight/dynamics/probes.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/radar.h"
#include "vxflight/world/region.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/planet/vxpte2.h"
#include "vxflight/sound/vxsound.h"
#include "vxflight/world/waypoint.h"

// Zero stops wings from appearing, but their timers keep being posted because the check comes
// after that.
int wing_generation_on = 1;

void wing_generate(wing_record* wing, region* player_region)
{
    if (!wing || wing->region_index < 0 || wing->region_index >= region_count)
        return;
    region* r = &region_table[wing->region_index];
    // A crowded or flagged region puts the wing off by one minute, not by its full interval, so it
    // tries again soon.
    if (r->object_count > 16 || (r->flags & 0x08)) {
        event_post_wing(wing, game_minute + 1);
        return;
    }
    // Posted before the checks below, so that a failed roll, an absent player or an empty class
    // pick does not end the wing's timer.
    event_post_wing(wing, game_minute + wing->interval);
    if (!wing_generation_on)
        return;
    // The roll is at most 65534, so a chance of 0 never passes and a chance of 65535 passes each
    // time.
    if (wing->chance <= crt_rand() % 65535)
        return;
    if (player_region != r)
        return;
    vec3d offset, base, aim;
    vec3d_random_shell(&offset, 65536.0, 3145727.0, 65536);
    region_random_point(r, &base);
    if (DebugLog)
        fprintf(DebugLog, "wing generated in %s\n", r->key ? r->key : "");
    const int def = object_class_pick_def(wing->object_class);
    if (def == 0)
        return;
    const object_def* d = objdef_at(def);
    int count = 1;
    if (d && d->kind == 22)
        count = (crt_rand() & 1) ? 2 : 1;
    const int race = alliance_pick_race(wing->race_code);
    const int caste = alliance_pick_caste(wing->caste_code);
    // The wing starts at a random point of the region and aims at a second point, displaced from
    // the first by the random shell offset.
    vec3d_add(&aim, &base, &offset);
    // A generated wing flies as an escort of its leader and may come cloaked.
    region_create_wing(r, race, caste, count, &base, &aim, def, nullptr, nullptr, 1, 1);
    // A zero mask turns boarding off without using up a roll. Otherwise the mask bounds the party:
    // with mask 3 and a random value of 6, 6 & 3 is 2, so three intruders try to board.
    if (wing->intruder_mask != 0 && wing->intruder_chance > crt_rand() % 65535)
        wing_board_intruders((crt_rand() & wing->intruder_mask) + 1, race);
}

// Puts up to n intruders at one random location of the command craft and returns how many found a
// slot. An anomaly, either of the tested flags or any cloak state keeps them all out.
int wing_board_intruders(int n, int race)
{
    craft_slot& cc = craft_slots[SLOT_COMMAND_CRAFT];
    if (cc.anomaly != nullptr || (cc.object_flags & 0x80) || (cc.effect_flags & 0x20) ||
        cc.cloak_state != 0)
        return 0;
    // Without a class, or with no room for crew of category 5, nobody boards.
    const AssetClass* cls = papi_asset_class(papi);
    if (!cls || cls->CrewQuota(CREW_MARINE).capacity <= 0)
        return 0;
    // The result is dropped, but the call still advances the random sequence, so taking it out
    // would shift the rolls that follow.
    crt_rand();
    int location;
    int guard = 0;
    do {
        // Draws locations 1 to 58 until the class reports one as not listed. The guard ends the
        // loop after 100000 draws, and the last draw is then used as it is.
        location = crt_rand() % 58 + 1;
    } while (!cls->NotListed(location) && ++guard < 100000);
    int placed = 0;
    for (int i = 0; i < n; ++i)
        if (papi_add_intruder(papi, location) != PAPI_NO_SLOT) ++placed;
    // The race is recorded when at least one intruder got in; a failed boarding leaves the
    // previous value.
    if (placed > 0)
        cc.intruder_race = static_cast<uint8_t>(race);
    return placed;
}

// --- forgetting an object -----------------------------------------------------------

namespace {

template <class T>
void clear_if(T*& field, const object_header* obj)
{
    // Compared as object_header pointers, so one template serves fields of different object types.
    // The field comes by reference and is nulled in place.
    if (static_cast<const object_header*>(field) == obj)
        field = nullptr;
}

// True for a dynamic object whose definition has a rebuild time, unless its surface record is
// marked gone or purged. The full forget then keeps some links to it.
bool will_respawn(const object_header* obj)
{
    if (!(obj->flags & OBJFLAG_DYNAMIC))
        return false;
    const dynamic* d = static_cast<const dynamic*>(obj);
    if (d->surface && (d->surface->flags & (TIO_GONE | TIO_PURGED)))
        return false;
    return d->def && d->def->rebuild_minutes != 0;
}

void forget_in_slot(craft_slot& s, int index, const object_header* obj)
{
    clear_if(s.selected_target, obj);
    clear_if(s.designated_target, obj);
    clear_if(s.tdu_aimed, obj);
    // Stays 0 for a slot that is neither the command craft nor flagged as a fighter or other
    // craft, so its target entries are not looked at.
    int entries = 0;
    if (index == SLOT_COMMAND_CRAFT && s.kind_flags[KIND_FLAG_COMMAND_CRAFT])
        entries = COMMAND_CRAFT_TARGET_ENTRIES;
    else if (s.kind_flags[KIND_FLAG_FIGHTER] || s.kind_flags[KIND_FLAG_OTHER_CRAFT])
        entries = 1;
    if (s.target_entries)
        for (int e = 0; e < entries; ++e) {
            target_entry& t = s.target_entries[e];
            if (static_cast<const object_header*>(t.object) != obj)
                continue;
            // Entry 0 loses just its object and value, while the later entries are reset as a
            // whole.
            if (e == 0) {
                t.object = nullptr;
                t.value = 0;
            } else {
                target_slot_clear(&t);
            }
        }
    // An object still present in the world keeps its probe slot and its place among the deployed
    // craft, even though the target references above are gone.
    if (index == SLOT_COMMAND_CRAFT && obj->presence != PRESENCE_IN_WORLD) {
        for (int p = 0; p < PROBE_SLOTS; ++p) {
            if (static_cast<const object_header*>(s.probes[p].object) != obj)
                continue;
            papi_reload_probe_slot(papi, p);
            if (DebugLog)
                fprintf(DebugLog, "Probe in slot %d detached\n", p);
            probe_slot_clear(&s.probes[p]);
        }
        for (dynamic*& d : s.deployed)
            clear_if(d, obj);
    }
}

void unlink_relation(dynamic* p, const object_header* obj)
{
    // Walking by the address of the link lets the head and a middle node be unlinked the same way.
    // The first match is freed and ends the search.
    relation_node** link = &p->relations;
    while (*link) {
        if (static_cast<const object_header*>((*link)->other) == obj) {
            relation_node* n = *link;
            *link = n->next;
            std::free(n);
            return;
        }
        link = &(*link)->next;
    }
}

// The references only a full forget clears, whatever the object's respawn.
template <class F>
void full_only_fields(dynamic* p, F&& f)
{
    // Both removal paths go through this list, so a reference added here is cleared for single
    // objects and for spent shots alike.
    for (dynamic** field : {&p->last_collided, &p->wing_leader, &p->escorted, &p->tractor_target, &p->matched,
                            &p->tower, &p->contact_object, &p->tractor_holder, &p->tow_destination, &p->next_nav})
        f(*field);
}

void forget_in_object(dynamic* p, const object_header* obj, int full, bool respawns)
{
    unlink_relation(p, obj);
    if (p->contacts)
        for (int i = 0; i < p->contact_capacity; ++i)
            clear_if(p->contacts[i], obj);
    // Turret aims and missile-tube locks as well: fire control reads them
    // every frame, so a removed object left there would be read freed.
    if (obj->flags & OBJFLAG_DYNAMIC)
        dynamic_forget_as_target(p, static_cast<const dynamic*>(obj));
    clear_if(p->order_object, obj);
    if (static_cast<const object_header*>(p->target) == obj) {
        // The target goes through dynamic_set_target rather than being nulled here, and the HUD
        // selection is dropped when it was the object that lost its target.
        dynamic_set_target(p, nullptr);
        if (hud_selected_object == p)
            hud_selected_object = nullptr;
    }
    if (full) {
        const bool refers = static_cast<const object_header*>(p->orbit_body) == obj ||
                            static_cast<const object_header*>(p->owner) == obj ||
                            static_cast<const object_header*>(p->home_station) == obj;
        if (refers) {
            // For an object that will respawn, a person keeps all three links and other objects
            // keep just orbit_body. Without a respawn all three are cleared where they match.
            if (respawns) {
                if (!dynamic_is_person(p)) {
                    clear_if(p->owner, obj);
                    clear_if(p->home_station, obj);
                }
            } else {
                clear_if(p->orbit_body, obj);
                clear_if(p->owner, obj);
                clear_if(p->home_station, obj);
            }
        }
        full_only_fields(p, [obj](dynamic*& field) { clear_if(field, obj); });
    }
    for (attach_node* a = p->attachments; a; a = a->next)
        clear_if(a->object, obj);
}

}  // namespace

namespace {

// What the world outside the loaded regions' objects and shots holds of obj.
void forget_outside_regions(object_header* obj, int full, dynamic* as_dynamic)
{
    // 1.
    if (as_dynamic)
        sound_forget_object(as_dynamic);
    asteroid_cells_forget_object(obj);
    clear_if(tacops_selection, obj);
    clear_if(hud_tracked_missile, obj);

    // 2.
    if (full && obj->region_ptr)
        for (tio_record* t = obj->region_ptr->tios; t; t = t->next)
            if (t->object == obj) {
                // Records with bit 1 drop the pointer, others keep it. Both then gain bit 2 and
                // lose 0x80, so flags 0x81 become 0x03.
                if (t->flags & 1u)
                    t->object = nullptr;
                t->flags = (t->flags | 2u) & ~0x80u;
            }

    // 3.
    waypoint_forget_object(obj);
    for (dynamic*& e : menu_class_list_objects)
        clear_if(e, obj);
    clear_if(menu_dock_object, obj);
    clear_if(hud_selected_object, obj);
    clear_if(second_view_object, obj);
    // Losing the watched object also moves an open external view: to state 32 when there is a
    // player person, else to the cockpit, unless the player's own object is the one going.
    if (full && watched_object && static_cast<object_header*>(watched_object) == obj) {
        watched_object = nullptr;
        if (external_view_on) {
            if (player_person)
                view_state = 32;
            else if (static_cast<object_header*>(player_object) != obj)
                set_cockpit_view(1);
        }
    }

    // 4.
    for (int i = 0; i < CRAFT_SLOT_COUNT; ++i)
        forget_in_slot(craft_slots[i], i, obj);

    // 5.
    if (full) {
        if (as_dynamic)
            tacops_forget_object(as_dynamic);
        menu_lists_forget(obj);
    }
}

// The spent shots of one batch by address: their place in the batch.
class spent_table {
public:
    void fill(shot* const* spent, size_t count)
    {
        // The size is a power of two and at least twice the count, which keeps half the slots
        // empty so that every probe ends. For 20 shots it is 64 and the shift is 58, leaving six
        // index bits.
        size_t size = 16;
        while (size < count * 2)
            size *= 2;
        keys_.assign(size, nullptr);
        places_.assign(size, 0);
        shift_ = 64;
        for (size_t s = size; s > 1; s >>= 1)
            --shift_;
        for (size_t i = 0; i < count; ++i) {
            size_t k = slot(spent[i]);
            // Linear probing, wrapped by the mask. A shot listed twice keeps its first place.
            while (keys_[k] && keys_[k] != spent[i])
                k = (k + 1) & (size - 1);
            if (!keys_[k]) {
                keys_[k] = spent[i];
                places_[k] = static_cast<uint32_t>(i);
            }
        }
    }
    // The place of the shot p points at, or -1 when p is none of them.
    long place(const void* p) const
    {
        if (!p)
            return -1;
        for (size_t k = slot(p);; k = (k + 1) & (keys_.size() - 1)) {
            if (keys_[k] == p)
                return places_[k];
            if (!keys_[k])
                return -1;
        }
    }

private:
    size_t slot(const void* p) const
    {
        // The multiply carries the address bits upward, so the index is taken from the top of the
        // product. The low four bits differ little between aligned objects.
        const uint64_t h = (reinterpret_cast<uintptr_t>(p) >> 4) * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(h >> shift_);
    }
    std::vector<const void*> keys_;
    std::vector<uint32_t> places_;
    int shift_ = 60;
};

// The steps with side effects (a target dropped, a relation freed) that the
// walk meets, kept to be taken shot by shot in the order one walk per shot
// takes them.
struct deferred_step {
    // Position of the causing shot in the batch, the key the steps are later sorted by.
    uint32_t place;
    bool relation;
    void* subject;   // the object whose target goes, or the relation node
};

template <class T>
void clear_if_spent(T*& field, const spent_table& spent)
{
    if (field && spent.place(field) >= 0)
        field = nullptr;
}

// forget_in_object with full for every shot of the table at once: a shot
// is no full dynamic and never respawns, so every field is simply cleared.
void forget_spent_in_object(dynamic* p, const spent_table& spent, std::vector<deferred_step>& steps)
{
    // Only the first relation naming each shot goes, as unlink_relation does.
    if (p->relations) {
        // Places already matched in this object's list. A second relation to the same shot stays
        // linked, and the static vector keeps its storage between calls.
        static std::vector<uint32_t> seen;
        seen.clear();
        relation_node** link = &p->relations;
        while (*link) {
            const long at = spent.place((*link)->other);
            if (at >= 0 && std::find(seen.begin(), seen.end(), uint32_t(at)) == seen.end()) {
                seen.push_back(uint32_t(at));
                relation_node* n = *link;
                *link = n->next;
                // The node is unlinked now but freed later. The link already points at the next
                // node, so the loop goes on without advancing.
                steps.push_back({uint32_t(at), true, n});
                continue;
            }
            link = &(*link)->next;
        }
    }
    if (p->contacts)
        for (int i = 0; i < p->contact_capacity; ++i)
            clear_if_spent(p->contacts[i], spent);
    clear_if_spent(p->order_object, spent);
    // The target stays set until its step is taken. Pushing it after the relations keeps the order
    // forget_in_object uses within one object.
    if (p->target) {
        const long at = spent.place(p->target);
        if (at >= 0)
            steps.push_back({uint32_t(at), false, p});
    }
    clear_if_spent(p->orbit_body, spent);
    clear_if_spent(p->owner, spent);
    clear_if_spent(p->home_station, spent);
    full_only_fields(p, [&spent](dynamic*& field) { clear_if_spent(field, spent); });
    for (attach_node* a = p->attachments; a; a = a->next)
        clear_if_spent(a->object, spent);
}

}  // namespace

void remove_object_refs(object_header* obj, int full)
{
    if (!obj)
        return;
    const bool is_dynamic = (obj->flags & OBJFLAG_DYNAMIC) != 0;
    dynamic* as_dynamic = is_dynamic ? static_cast<dynamic*>(obj) : nullptr;
    forget_outside_regions(obj, full, as_dynamic);

    // 6.
    const bool respawns = will_respawn(obj);
    for (region* r = loaded_regions; r; r = r->next_loaded) {
        for (object_header* s = r->shots; s; s = s->next)
            clear_if(static_cast<shot*>(s)->owner, obj);
        for (object_header* p = r->objects; p; p = p->next)
            if (p->flags & OBJFLAG_DYNAMIC)
                forget_in_object(static_cast<dynamic*>(p), obj, full, respawns);
    }

    // 7.
    if (as_dynamic) {
        clear_if(script_detect_object, obj);
        clear_if(script_reenable_object, obj);
        event_forget_object(EVENT_QUEUE_MINUTE, as_dynamic);
    }
}

void remove_spent_shot_refs(shot* const* spent, size_t count, void (*release)(shot*))
{
    if (count == 0)
        return;
    // This part still runs once per shot. Passing no dynamic skips the sound and tactical-map
    // calls.
    for (size_t i = 0; i < count; ++i)
        forget_outside_regions(spent[i], 1, nullptr);

    // Fields are cleared in the walk: which shot clears one does not matter.
    // A dropped target and a freed relation wait to be taken by shot.
    static spent_table table;
    // Still being read while targets are dropped and shots released below, so neither may lead
    // back into this function.
    static std::vector<deferred_step> steps;
    table.fill(spent, count);
    steps.clear();
    for (region* r = loaded_regions; r; r = r->next_loaded) {
        for (object_header* s = r->shots; s; s = s->next)
            clear_if_spent(static_cast<shot*>(s)->owner, table);
        for (object_header* p = r->objects; p; p = p->next)
            if (p->flags & OBJFLAG_DYNAMIC)
                forget_spent_in_object(static_cast<dynamic*>(p), table, steps);
    }
    // Stability matters: steps of one shot keep the order of the walk. Places 2, 0, 0 become 0, 0,
    // 2 with the two zeros in their first order.
    std::stable_sort(steps.begin(), steps.end(),
                     [](const deferred_step& a, const deferred_step& b) { return a.place < b.place; });
    size_t next = 0;
    for (size_t i = 0; i < count; ++i) {
        // One cursor is enough because the steps are sorted by place and each place is below
        // count.
        for (; next < steps.size() && steps[next].place == i; ++next) {
            if (steps[next].relation) {
                std::free(steps[next].subject);
            } else {
                dynamic* p = static_cast<dynamic*>(steps[next].subject);
                dynamic_set_target(p, nullptr);
                if (hud_selected_object == p)
                    hud_selected_object = nullptr;
            }
        }
        // Called last for each shot, once its deferred targets and relations are done. Targets on
        // later shots may still be set, but those shots have not been released yet.
        release(spent[i]);
    }
}
