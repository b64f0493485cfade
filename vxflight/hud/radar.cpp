// The radar contact list: one shared list of the objects the player's
// sensors show, rebuilt on demand from one region by the radar settings of
// the controlled craft, and the colour rules of contacts. Whoever changes
// what the sensors would see sets radar_contact_count to -1; the next reader
// rebuilds.

#include "vxflight/hud/radar.h"

#include "vxflight/ai/dyn_ai.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/probes.h"
#include "vxflight/hud/info.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/people/people.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/angles.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/region.h"

// Holds the shared contact list and fills it from one region, passing each object through the
// class, alliance, presence and cloak tests before giving it a colour. radar_build_contacts clears
// the old indexes, adds fleet entries in fleet mode and then offers the region's objects to
// radar_try_add, which records each full dynamic's place in its radar_index. A count of -1 marks
// the list as stale, so a reader must call the builder before using the entries. A null
// radar_contacts makes the functions here return without touching a list.
radar_contact* radar_contacts = nullptr;
int radar_contact_count = -1;
region* radar_contact_region = nullptr;
int radar_label_mode = 0;

namespace {

constexpr int32_t VIEW_TACTICAL_MAP = 32;
constexpr uint8_t RADAR_MODE_FLEET = 3, RADAR_MODE_HOSTILE_PERSONS = 4, RADAR_MODE_OTHER_PERSONS = 5;
// Class and filter bits.
constexpr uint32_t CLASS_SITE = 0x2, CLASS_RADAR = 0x100, CLASS_THREAT = 0x200;
constexpr uint32_t CATEGORY_BITS = 0x1C00, FILTER_HOSTILES = 0x2000, FILTER_FRIENDLIES = 0x4000;
// The site bit 0x2 is not part of this mask, so a site needs another class bit that the filter
// lets through to pass the last class test.
constexpr uint32_t FILTER_CLASS_MASK = 0x63FD;
constexpr uint32_t FLEET_COMMAND = 0x10000, FLEET_FIGHTERS = 0x20000, FLEET_SHUTTLES = 0x40000,
                   FLEET_OTHER = 0x80000, FLEET_PROBES = 0x100000, FLEET_DRONES = 0x200000,
                   FLEET_PERSONNEL = 0x400000;
constexpr uint8_t MARK_HIDDEN = 0x20;   // flag byte: hidden from the sensors
constexpr int MINING_DRONES = 16;

bool full_dynamic(const object_header* h) { return h && (h->flags & OBJFLAG_DYNAMIC); }
// OBJFLAG_MOVING serves as a mask here: the masked bits must equal OBJFLAG_SHOT exactly, so an
// object with further bits of that mask set is not taken for a shot.
bool gun_shot(const object_header* h) { return (h->flags & OBJFLAG_MOVING) == OBJFLAG_SHOT; }
dynamic* as_dynamic(object_header* h) { return static_cast<dynamic*>(h); }
const dynamic* as_dynamic(const object_header* h) { return static_cast<const dynamic*>(h); }

craft_slot* controlled() { return player_object ? craft_slot_of(player_object) : nullptr; }

// The tactical map uses its own filter even while a craft is controlled, so changes to the craft's
// radar filter do not affect the map.
uint32_t filter_in_force(const craft_slot* s)
{
    if (view_state == VIEW_TACTICAL_MAP) return tactical_filter;
    return s ? s->radar_filter : 0x63FDu;
}

bool prone(const dynamic* d)
{
    if (!dynamic_is_person(d)) return false;
    const int p = person_posture(d);
    return p == 2 || p == 8;
}

// The range limit of a rebuild in the same region; 0 none.
double range_limit(const craft_slot* s)
{
    if (view_state == VIEW_TACTICAL_MAP || !s) return 0.0;
    const bool surface = s->region_ptr && region_kind(s->region_ptr) != 0;
    // On a surface a person gets 5000, and in space no limit. With cheats on this branch is
    // skipped, and the person falls under the craft rules below.
    if (!opt_cheats && dynamic_is_person(s)) return surface ? 5000.0 : 0.0;
    if (s->radar_mode == RADAR_MODE_FLEET || !surface) return 0.0;
    switch (s->sensor_mode) {
    case 1: return 5000.0;
    case 2:
    case 3: return 250000.0;
    default: return 0.0;
    }
}

// A limit of 0 means unlimited, not a radius of nothing, so it is accepted before any distance is
// measured.
bool in_range(const object_header* o, const craft_slot* s, double r)
{
    if (r <= 0.0 || !s) return true;
    vec3d d;
    vec3d_sub(&d, &o->position, &s->position);
    return !vec3d_beyond(&d, static_cast<float>(r));
}

// Offers a forced entry and writes the builder's colour over it.
bool add_forced(dynamic* d, region* r, const xform3d* x, int colour)
{
    if (!radar_try_add(d, r, x, true)) return false;
    // A true result from radar_try_add does not prove that an entry was made, so the index is
    // checked before the list is written. The colour must be set here because a forced entry is
    // stored with colour 0.
    if (d->radar_index >= 0) radar_contacts[d->radar_index].colour = static_cast<uint16_t>(colour);
    return true;
}

void add_fleet(region* r, const xform3d* x, uint32_t filter)
{
    // The slot index decides the fleet category: 0 is the command craft, 1-16 fighters, 17-32
    // shuttles and 33-48 the rest. Slots that are not launched or are in another region are passed
    // over.
    for (int i = 0; i <= 48; ++i) {
        craft_slot* c = &craft_slots[i];
        if (c->launch_state == 0 || c->region_ptr != r) continue;
        if (i == 0 && (filter & FLEET_COMMAND)) add_forced(c, r, x, 9);
        else if (i >= 1 && i <= 16 && (filter & FLEET_FIGHTERS)) add_forced(c, r, x, 11);
        else if (i >= 17 && i <= 32 && (filter & FLEET_SHUTTLES)) add_forced(c, r, x, 14);
        else if (i >= 33 && (filter & FLEET_OTHER)) add_forced(c, r, x, 99);
    }
    if (filter & FLEET_PROBES)
        for (probe_slot& p : craft_slots[SLOT_COMMAND_CRAFT].probes)
            if (p.object && p.object->region_ptr == r) add_forced(p.object, r, x, 15);
    if (filter & FLEET_DRONES)
        for (int i = 0; i < MINING_DRONES; ++i) {
            dynamic* d = craft_slots[SLOT_COMMAND_CRAFT].deployed[i];
            if (d && d->region_ptr == r) add_forced(d, r, x, 7);
        }
    if (filter & FLEET_PERSONNEL)
        for (object_header* o = r->objects; o; o = o->next)
            if (as_dynamic(o)->crew_index >= 0) add_forced(as_dynamic(o), r, x, 79);
}

void clear_radar_indices(region* r)
{
    for (object_header* o = r->objects; o; o = o->next) as_dynamic(o)->radar_index = -1;
}

}  // namespace

// Returns false when nothing was rebuilt, because the list is absent or still current, and also
// when it filled up before all objects were offered. In that last case the entries made so far
// stay usable.
bool radar_build_contacts(region* r)
{
    xform3d identity;
    xform3d_reset(&identity);
    craft_slot* s = controlled();
    double limit = 0.0;
    if (view_state == VIEW_TACTICAL_MAP && viewed_region) r = viewed_region;
    if (!radar_contacts) return false;
    if (r == radar_contact_region) {
        // The range limit applies to a rebuild of the region already listed. A change of region is
        // built without one.
        if (radar_contact_count != -1) return false;
        limit = range_limit(s);
    } else if (s && s->target && s->target->region_ptr != r) {
        s->target = nullptr;
        object_moved(s);
    }
    radar_contact_region = r;
    // Done for the loaded regions and not just the old one, so that no object keeps an index into
    // the list about to be overwritten. It also precedes the null test, so a null region leaves an
    // empty, current list.
    for (region* g = region_loaded_first(); g; g = region_loaded_next(g)) clear_radar_indices(g);
    radar_contact_count = 0;
    if (!r) return true;
    clear_radar_indices(r);   // also when the region is not (yet) on the loaded list
    const uint32_t filter = filter_in_force(s);
    const bool fleet = s && s->radar_mode == RADAR_MODE_FLEET;
    if (fleet) add_fleet(r, &identity, filter);
    for (object_header* o = region_first_object(r); o; o = region_next_object(r)) {
        if (!(o->flags & OBJFLAG_HEADER) || gun_shot(o)) continue;
        // In fleet mode the craft were already entered by add_fleet, so this pass adds sites
        // alone. Without the skip, craft could be listed twice, and a refused second offer would
        // overwrite their radar_index with -1.
        if (fleet && !(uint32_t(info_object_class_flags(as_dynamic(o))) & CLASS_SITE)) continue;
        if (!in_range(o, s, limit)) continue;
        if (!radar_try_add(o, r, &identity, false)) return false;
    }
    return true;
}

// False means that the list is missing or full, which tells the builder to stop. An object refused
// by the filters still returns true, with its radar_index set to -1.
bool radar_try_add(object_header* obj, region* r, const xform3d* transform, bool forced)
{
    if (!radar_contacts || radar_contact_count >= RADAR_CONTACT_MAX) return false;
    const int index = radar_add_contact(obj, r, transform, forced);
    if (full_dynamic(obj)) as_dynamic(obj)->radar_index = index;
    return true;
}

int radar_add_contact(object_header* obj, region*, const xform3d* transform, bool forced)
{
    if (!radar_contacts || radar_contact_count < 0 || radar_contact_count >= RADAR_CONTACT_MAX || !obj) return -1;
    craft_slot* s = controlled();
    const int mode = s ? s->radar_mode : 0;
    uint32_t c = 0;
    int colour = 0;
    // The two person modes replace the class and alliance filters with a single question, hostile
    // or not. Clearing forced sends these entries through the presence and cloak tests and gives
    // them a rule-based colour.
    if (view_state != VIEW_TACTICAL_MAP && (mode == RADAR_MODE_HOSTILE_PERSONS || mode == RADAR_MODE_OTHER_PERSONS)) {
        if (!full_dynamic(obj) || !dynamic_is_person(obj)) return -1;
        const bool hostile = alliance_is_hostile(s, as_dynamic(obj), false);
        if (hostile != (mode == RADAR_MODE_HOSTILE_PERSONS)) return -1;
        c = uint32_t(info_object_class_flags(as_dynamic(obj)));
        forced = false;
    } else if (!forced) {
        c = uint32_t(info_object_class_flags(as_dynamic(obj)));
        if (c == 0) return -1;
        // A threat is filtered as a threat and not as radar: class 0x300 becomes 0x200, so a
        // filter with just the radar bit does not show it.
        if (c & CLASS_THREAT) c &= ~CLASS_RADAR;
        if (c & CLASS_SITE) c |= CATEGORY_BITS;   // sites show in every category
        const uint32_t f = filter_in_force(s);
        if (!(f & CATEGORY_BITS & c)) return -1;
        if (full_dynamic(obj) && s) {
            if (alliance_is_friendly(s, as_dynamic(obj)) && !(f & FILTER_FRIENDLIES)) return -1;
            if (alliance_is_hostile(s, as_dynamic(obj), false) && !(f & FILTER_HOSTILES)) return -1;
        }
        if (!(f & FILTER_CLASS_MASK & c)) return -1;
    }
    // Forced entries skip these tests, so the player's own fleet is listed even when cloaked.
    if (!forced) {
        const int8_t presence = static_cast<int8_t>(obj->presence);
        if (presence >= 30 && obj->presence != PRESENCE_REMOVED && !(DebugLog && debug_level > 2)) return -1;
        if (full_dynamic(obj)) {
            dynamic* d = as_dynamic(obj);
            if ((dynamic_is_cloaked(d) || (d->frame_marks & MARK_HIDDEN) || prone(d)) &&
                !(s && info_ship_sees_cloaked(s)))
                return -1;
        }
        colour = hud_contact_colour(obj, int32_t(c));
    }
    radar_contact& e = radar_contacts[radar_contact_count];
    e.object = obj;
    e.colour = static_cast<uint16_t>(colour);
    e.screen_x = e.screen_y = -1;
    vec3d rotated;
    // The position is rotated first and then moved. The builder passes a reset transform; another
    // caller can have the contacts placed in its own frame.
    mat3f_transform(&rotated, &obj->position, &transform->rotation);
    vec3d_add(&e.position, &rotated, &transform->position);
    if (full_dynamic(obj) && dynamic_is_person(obj)) {
        vec3d up, lift;
        mat3f_column(&obj->orientation.rotation, &up, 2);
        // The lift follows the person's own up axis, so the contact sits at eye height even when
        // the person is tilted.
        vec3d_scale(&lift, &up, person_eye_height(as_dynamic(obj)));
        vec3d_add(&e.position, &e.position, &lift);
    }
    return radar_contact_count++;
}

// Later rules override earlier ones, so their order is the priority. A friendly craft under player
// orders starts at 10, becomes 14 if it is in target entries 1-8 of a controlled command craft,
// and 11 if it is also the tractor target.
int hud_contact_colour(const object_header* obj, int32_t class_flags)
{
    if (!obj) return 9;
    dynamic* d = const_cast<dynamic*>(as_dynamic(obj));
    // An object scanned below 99 percent gets the neutral colour 9 at once, so neither its
    // alliance nor its state shows through the colour.
    if (info_scan_percent(d) < 99) return 9;
    int colour = 9;
    const bool full = full_dynamic(obj);
    if (!full && !gun_shot(obj)) {
        const region_site* site = info_object_site(obj);
        switch (site ? site->type : 0) {
        case 1: case 3: colour = 99; break;
        case 2: colour = 40; break;
        case 4: colour = 111; break;
        case 5: colour = 92; break;
        case 6: colour = 127; break;
        case 7: case 8: case 9: case 10: case 12: colour = 74; break;
        default: break;
        }
    }
    dynamic* self = player_object;
    if (full && self) {
        if (alliance_is_friendly(self, d)) colour = dynamic_takes_player_orders(d) ? 10 : 101;
        if (alliance_is_hostile(self, d, false)) colour = 79;
    }
    if (uint32_t(class_flags) & CLASS_THREAT) colour = 15;
    if (obj->dead) colour = 7;
    if (full && (d->dead & 1)) colour = 8;
    if (craft_slot* s = controlled()) {
        if (dynamic_is_command_craft(s) && s->target_entries)
            for (int i = 1; i <= 8; ++i)
                if (s->target_entries[i].object == d) colour = 14;
        if (s->tractor_target == d) colour = 11;
    }
    return colour;
}

void radar_refresh_contact_colour(object_header* obj)
{
    if (!radar_contacts || !obj) return;
    // With a stale count of -1 the loop does not run, and the next rebuild assigns the colour. The
    // search ends at the first entry for the object.
    for (int i = 0; i < radar_contact_count; ++i)
        if (radar_contacts[i].object == obj) {
            radar_contacts[i].colour =
                static_cast<uint16_t>(hud_contact_colour(obj, info_object_class_flags(as_dynamic(obj))));
            return;
        }
}
