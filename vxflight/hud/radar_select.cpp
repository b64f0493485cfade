// Target selection on the radar contact list: stepping through the
// contacts, the contact nearest the nose, the nearest object in docking
// reach ahead and the nearest contact matching a set of flags. Each writes
// the controlled craft's target and, outside the tactical map, the object
// the external camera looks at.

#include "vxflight/hud/hud.h"
#include "vxflight/hud/info.h"
#include "vxflight/hud/radar.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/horizon.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/angles.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"

namespace {

constexpr int32_t VIEW_TACTICAL_MAP = 32;
constexpr uint32_t CLASS_SITE = 0x2;
constexpr uint8_t MARK_MISSILE_LOCK = 0x04;   // flag byte: a missile is locked on its target

craft_slot* controlled() { return player_object ? craft_slot_of(player_object) : nullptr; }

bool is_site(const object_header* o)
{
    return (uint32_t(info_object_class_flags(static_cast<const dynamic*>(o))) & CLASS_SITE) != 0;
}

// The type filter of the active bottom display: radar contacts without the
// site bit, navigation display only sites, data display every contact.
bool display_takes(const craft_slot* s, const object_header* o)
{
    switch (s->display_stepped) {
    case 0: return !is_site(o);
    case 1: return is_site(o);
    default: return true;
    }
}

// The choice is the craft's target and its selected target, which the
// guns, missiles, jumps, docking and the planetfall question work on.
void choose(craft_slot* s, object_header* o)
{
    s->target = static_cast<dynamic*>(o);
    object_moved(s);
    s->selected_target = s->target;
    if (view_state != VIEW_TACTICAL_MAP) watched_object = s->target;
}

// The vector in the forward frame: rows axes 1, 2 and 0, so that z is the
// component along the nose.
vec3d forward(const craft_slot* s, const vec3d* v)
{
    vec3d axis[3];
    for (int i = 0; i < 3; ++i) mat3f_column(&s->orientation.rotation, &axis[i], i);
    vec3d r;
    r.x = vec3d_dot(&axis[1], v);
    r.y = vec3d_dot(&axis[2], v);
    r.z = vec3d_dot(&axis[0], v);
    return r;
}

int def_kind(const dynamic* d) { return d->def ? d->def->kind : -1; }

}  // namespace

void radar_cycle_target(int mode)
{
    craft_slot* s = controlled();
    if (!s) return;
    horizon_reset_stars();
    const dynamic* current = s->target;
    const int type = current ? current->def_index : -1;
    radar_build_contacts(hud_view_region());
    int first = -1, last = -1, next = -1, cur = -1, prev = -1, prev_other = -1, next_other = -1;
    bool met = false;
    for (int i = 0; i < radar_contact_count; ++i) {
        const object_header* o = radar_contacts[i].object;
        if (!display_takes(s, o)) continue;
        if (first < 0) first = i;
        last = i;
        if (met && next < 0) next = i;
        if (o == current) {
            cur = i;
            met = true;
        }
        if (!met) prev = i;
        if (o->def_index != type) {
            if (!met) prev_other = i;
            else if (next_other < 0) next_other = i;
        }
    }
    int result = -1;
    switch (mode) {
    case 0:
        if (cur >= 0) return;
        break;
    case 1: result = prev >= 0 ? prev : last; break;
    case 2: result = next >= 0 ? next : first; break;
    case 3: result = prev_other >= 0 ? prev_other : prev >= 0 ? prev : last; break;
    case 4: result = next_other >= 0 ? next_other : next >= 0 ? next : first; break;
    default: break;
    }
    if (!s->target_lock) {
        // The selection the radar made goes with it; one made elsewhere (a
        // dock or home order) stays.
        if (s->selected_target && s->selected_target == s->target) s->selected_target = nullptr;
        s->target = nullptr;
        object_moved(s);
    }
    if (result < 0 || result >= radar_contact_count) return;
    choose(s, radar_contacts[result].object);
}

void radar_get_ahead_target()
{
    craft_slot* s = controlled();
    if (!s) return;
    radar_build_contacts(hud_view_region());
    const int mask = s->display_stepped == 0 ? 2 : s->display_stepped == 1 ? 1 : 3;
    double best = 0.0;
    for (int i = 0; i < radar_contact_count; ++i) {
        object_header* o = radar_contacts[i].object;
        if (!(mask & (is_site(o) ? 1 : 2))) continue;
        vec3d offset, unit;
        vec3d_sub(&offset, &radar_contacts[i].position, &s->position);
        const vec3d f = forward(s, &offset);
        vec3d_normalize(&unit, &f);
        if (unit.z <= best) continue;
        best = unit.z;
        choose(s, o);
        if (s->kind_flags[KIND_FLAG_OTHER_CRAFT] && s->target_entries) {
            s->target_entries[0].value = TARGET_LOCK_TRACKING;
            s->target_entries[0].object = s->target;
        }
    }
}

int radar_select_ahead_in_reach()
{
    craft_slot* s = controlled();
    if (!s || !s->region_ptr) return 0;
    double margin = (dynamic_is_person(s) && s->fp_character) ? 50.0 : 1.0;
    if (DebugLog || opt_cheats) margin *= 50.0;
    double best = 0.0;
    int result = 0;
    for (object_header* o = s->region_ptr->objects; o; o = o->next) {
        dynamic* d = static_cast<dynamic*>(o);
        if (o->presence != PRESENCE_IN_WORLD || d == s) continue;
        int kind;
        if (dynamic_is_player_unit(d) && d->crew_index < 0) kind = 1;
        else if (dynamic_is_djp(d)) kind = 3;
        else if (dynamic_is_supply_platform(d) || def_kind(d) == 28) kind = 2;
        else if (d->asset_class) kind = 1;
        else continue;
        vec3d offset, unit;
        vec3d_sub(&offset, &o->position, &s->position);
        if (vec3d_beyond(&offset, static_cast<float>(o->radius + s->radius + margin))) continue;
        const vec3d f = forward(s, &offset);
        if (!vec3d_within(&f, 10000.0f)) continue;
        vec3d_normalize(&unit, &f);
        if (unit.z <= best) continue;
        best = unit.z;
        choose(s, o);
        result = kind;
    }
    return result;
}

bool radar_select_nearest(int flags)
{
    craft_slot* s = controlled();
    if (!s) return false;
    radar_build_contacts(hud_view_region());
    const dynamic* ref = s;
    if (flags & 0x1) {
        ref = s->target;
        if (!ref) return false;
    }
    dynamic* best = nullptr;
    int best_distance = 0x3FFFFFFF;
    for (int i = 0; i < radar_contact_count; ++i) {
        object_header* o = radar_contacts[i].object;
        if (!(o->flags & OBJFLAG_DYNAMIC) || o->presence != PRESENCE_IN_WORLD || o->dead) continue;
        dynamic* d = static_cast<dynamic*>(o);
        const int kind = def_kind(d);
        if ((flags & 0x40) && kind == 2) continue;
        const bool weapon = d->def && (d->def->flags & OBJDEF_WEAPON);
        if (weapon != ((flags & 0x18) != 0)) continue;
        if (flags & 0x8) {
            if (d->owner != s) continue;
        } else if (!alliance_is_hostile(s, d, false)) {
            continue;
        }
        if ((flags & 0x10) && (flags & 0x2) && d->target != ref) continue;
        if ((flags & 0x2) && !(flags & 0x10)) {
            if (kind == 2 || kind == 3 || kind == 25 || kind == 26 || d->target != ref) continue;
            if ((flags & 0x20) && !(d->frame_marks & MARK_MISSILE_LOCK)) continue;
        }
        vec3d offset;
        vec3d_sub(&offset, &d->position, &ref->position);
        if (best && !vec3d_within(&offset, static_cast<float>(best_distance))) continue;
        best = d;
        best_distance = static_cast<int>(vec3d_length(&offset));
    }
    if (!best) return false;
    choose(s, best);
    return true;
}
