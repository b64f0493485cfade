// The surface objects of the game: the sites near the camera become game
// objects of the planet's surface region, once each; a surface record per
// site keeps its object (or that it was destroyed), and is kept alive while
// anything refers to its object. Also the region's surface markers.
#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "terrain/pte.h"
#include "terrain/pte2.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/hud/info.h"
#include "vxflight/hud/radar.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/planet/planets.h"
#include "vxflight/planet/vxpte2.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/class.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"

namespace {

// While a scene group's members are made: the race and caste of the scene
// placement at the site replace the terrain region's.
struct OwnerOverride {
    // Set by scene_group when the placement names both a race and a caste, and cleared before it
    // returns. pte_create_surface_object reads the two values below only while this is set.
    bool on = false;
    int race = 0, caste = 0;
} owner_override;

// Portal objects made since the last scene group began.
int portal_counter = 0;

bool debug_above_2()
{
    return DebugLog && debug_level > 2;
}

// Degrees as a 32-bit binary angle (11,930,465 units to a degree).
uint32_t binary_angle(float degrees)
{
    // Going through a signed 64-bit integer lets negative angles wrap round the circle; converting
    // a negative double straight to uint32_t is undefined. For example, -90 gives -1,073,741,850,
    // which wraps to 3,221,225,446.
    return uint32_t(int64_t(std::floor(double(degrees) * 11930465.0)));
}

// Puts the object where its record belongs and marks the record placed, so
// pte_create_surface_object does not move it again while that flag stays set. For key 0 the header
// already holds game coordinates and the owner is not used.
void place(tio_record* rec, dynamic* obj, const object_header* owner, const object_header* header, bool created)
{
    vec3d point = header->orientation.position;
    // A group member's header is relative to the group: its rotation is combined with the owner's,
    // and its offset is turned by the owner's rotation before the owner's position is added.
    if (rec->key != 0) {
        xform3d combined;
        xform3d_concat(&combined, &header->orientation, &owner->orientation);
        obj->orientation.rotation = combined.rotation;
        vec3d turned;
        mat3f_transform(&turned, &header->orientation.position, &owner->orientation.rotation);
        vec3d_add(&point, &owner->position, &turned);
    } else {
        point = header->position;
    }
    rec->position = point;
    obj->position = point;
    obj->orientation.position = point;
    // Called once both copies of the position in the object agree.
    object_moved(obj);
    if (debug_above_2()) std::fprintf(DebugLog, "at %f,%f,%f\n", point.x, point.y, point.z);
    // Done for a new object only; placing an existing one again leaves its hold point as it was.
    if (created) {
        rec->flags |= TIO_CREATED;
        obj->hold_point = point;
        obj->inherited_flags = uint8_t(obj->inherited_flags | 1u);
        const float height = float(point.z);
        // Stores the bits of the float height in the field, not a converted number, so a reader
        // has to copy them back into a float.
        std::memcpy(&obj->inherited_zone, &height, sizeof height);
    }
    rec->flags |= TIO_PLACED;
}

void scene_group(region* r, const Pte2Site& site, model_group* group)
{
    object_header owner;
    object_header_init(&owner);
    pte_site_to_spawn(&owner, &site);
    // The placement is looked up from the group's origin, once for all members, so they share one
    // race and caste even when some stand outside the scene's bounds.
    const Pte2ScenePlacement* placement = pte_scene_at(owner.position.x, owner.position.y, nullptr);
    if (placement && placement->race[0] && placement->caste[0]) {
        owner_override.on = true;
        owner_override.race = race_by_name(placement->race);
        owner_override.caste = caste_by_name(placement->caste);
    }
    portal_counter = 0;
    int member = 0;
    for (object_header* inst = group->objects; inst; inst = inst->next) {
        // Skipped instances take no number. The keys therefore follow the order of the usable
        // instances in the group, and that order must stay the same between calls for the members
        // to find their records again.
        if (!(inst->flags & 0x80000000u) || !inst->group) continue;
        object_header header;
        object_header_init(&header);
        const int def = model_find_index(inst->group->name);
        object_header_setup(&header, r, def, inst->group, 0, 0, 0);
        // Replaces the transform with the instance's own, still relative to the group; place()
        // adds the owner's part.
        header.orientation = inst->orientation;
        ++member;
        pte_create_surface_object(r, site.id, member, &owner, &header, &site);
        dynamic_free_model(&header);
    }
    // Must be cleared here, or objects made later for single sites would take this group's race
    // and caste instead of their terrain region's.
    owner_override.on = false;
    dynamic_free_model(&owner);
}

// The nine object references of an object's AI and link fields and the
// targets of its turrets and tubes.
template <typename Visit>
void for_each_reference(const dynamic* obj, Visit visit)
{
    // Null references are passed on too, so a visitor has to accept null.
    const dynamic* refs[] = {obj->order_object, obj->target,         obj->wing_leader,
                             obj->escorted,     obj->owner,          obj->contact_object,
                             obj->tractor_holder, obj->matched,      obj->home_station};
    for (const dynamic* d : refs) visit(d);
    const object_def* def = obj->def;
    if (!def) return;
    // The array belongs to the object but its length comes from the definition, so both must exist
    // before it is walked.
    for (int i = 0; obj->turrets && i < def->turret_tags.count; ++i) visit(obj->turrets[i].target);
    for (int i = 0; obj->tubes && i < def->missile_tags.count; ++i) visit(obj->tubes[i].locked_target);
}

// The target designations a craft slot keeps: nine for the command craft,
// one for a fighter or shuttle.
int slot_designations(const craft_slot& s)
{
    if (!s.target_entries) return 0;
    // The command craft is tested first, so a slot with several kinds set still yields nine.
    if (s.kind_flags[KIND_FLAG_COMMAND_CRAFT]) return 9;
    if (s.kind_flags[KIND_FLAG_FIGHTER] || s.kind_flags[KIND_FLAG_SHUTTLE]) return 1;
    return 0;
}

} // namespace

// ---- records -----------------------------------------------------------------------------

void surface_record_init(tio_record* rec, int32_t id, int32_t key, object_header* object, uint32_t flags)
{
    rec->word = 0;
    rec->next = nullptr;
    rec->position = vec3d{};
    rec->object = object;
    rec->id = id;
    rec->key = key;
    // A record starts without protection from the purge; pte_create_surface_object touches it
    // straight after this.
    rec->keep_alive = 0;
    rec->flags = flags;
}

void surface_record_touch(tio_record* rec)
{
    // The time is set, not added, so repeated touches do not build up a longer life.
    if (rec) rec->keep_alive = SURFACE_KEEP_ALIVE_MS;
}

void dynamic_touch_surface_record(const object_header* obj)
{
    if (obj && obj->surface) surface_record_touch(obj->surface);
}

void dynamic_touch_surface_records(dynamic* obj)
{
    if (!obj) return;
    for_each_reference(obj, [](const dynamic* d) { dynamic_touch_surface_record(d); });
    // Bays are not part of for_each_reference, so the purge's test of what an object refers to
    // does not count them.
    for (int i = 0; obj->bays && i < obj->bay_count; ++i) dynamic_touch_surface_record(obj->bays[i].object);
}

// The order of the steps matters: touching comes first because the second step judges by
// keep_alive, and records are freed last because objects still point at them until then. A purged
// site that comes near again has no record left and is made afresh.
void pte_purge_surface_objects(region* r)
{
    if (!r) return;
    // 1. What the player's side refers to stays.
    dynamic_touch_surface_record(hud_selected_object);
    dynamic_touch_surface_record(menu_dock_object);
    for (const craft_slot& s : craft_slots) {
        dynamic_touch_surface_record(s.selected_target);
        for (int i = 0, n = slot_designations(s); i < n; ++i) dynamic_touch_surface_record(s.target_entries[i].object);
    }
    for (const dynamic* d : menu_observed_objects) dynamic_touch_surface_record(d);
    for (const dynamic* d : menu_ordered_objects) dynamic_touch_surface_record(d);
    for (const dynamic* d : menu_priority_objects) dynamic_touch_surface_record(d);

    // 2. Surface objects nothing needs vanish, their records marked.
    for (object_header* h = r->objects; h; h = h->next) {
        if (!(h->flags & OBJFLAG_DYNAMIC) || !h->surface) continue;
        dynamic* d = static_cast<dynamic*>(h);
        tio_record* rec = d->surface;
        // An object that is not in the world keeps its record, and with it what the record says
        // about the site.
        if (rec->keep_alive > 0 || d->presence != PRESENCE_IN_WORLD) continue;
        bool refers = false;
        for_each_reference(d, [&refers](const dynamic* o) {
            // One reference to any game object is enough to keep this one, whether or not that
            // other object is a surface object.
            if (o && (o->flags & OBJFLAG_DYNAMIC)) refers = true;
        });
        if (refers) continue;
        dynamic_vanish(d);
        rec->flags |= TIO_PURGED;
    }

    // 3.
    region_purge(r, 1);

    // 4. Marked records are freed; an object the purge kept (still fading)
    // forgets its record first so it never points at freed memory.
    tio_record** link = &r->tios;
    // link points at the pointer that leads to the current record, so the head of the list needs
    // no special case. After a removal it stays put: with A, B, C and B marked, A's next becomes C
    // and C is looked at next.
    while (tio_record* rec = *link) {
        if (!(rec->flags & TIO_PURGED)) {
            link = &rec->next;
            continue;
        }
        for (object_header* h = r->objects; h; h = h->next)
            if (h->surface == rec) h->surface = nullptr;
        *link = rec->next;
        delete rec;
    }

    // 5.
    radar_contact_count = -1;
}

// ---- sites into objects --------------------------------------------------------------------

void pte_site_to_spawn(object_header* header, const Pte2Site* site)
{
    xform3d_set_identity(&header->orientation);
    // The order z, y, x is part of the result, since rotations about different axes do not
    // commute.
    if (site->angle2 != 0.0f) xform3d_rotate_z(&header->orientation, binary_angle(site->angle2));
    if (site->angle1 != 0.0f) xform3d_rotate_y(&header->orientation, binary_angle(site->angle1));
    if (site->angle3 != 0.0f) xform3d_rotate_x(&header->orientation, binary_angle(site->angle3));
    const double half = pte_half_extent;
    // The reverse of cell_of: with a half extent of 409,600, site x 500,000 and z 300,000 become
    // game x 109,600 and y 90,400. pte_half_extent must already belong to the site's planet.
    const vec3d p{half - site->z, site->x - half, site->height};
    // Both copies are needed: place() reads this one for key 0, while the one in the orientation
    // is copied into a new object.
    header->position = p;
    header->orientation.position = p;
}

void pte_create_surface_object(region* r, int32_t id, int32_t key, object_header* owner, object_header* header,
                               const Pte2Site* site)
{
    // 1.
    tio_record* rec = region_find_tio(r, id, key);
    // Ends here for a site whose record carries a TIO_GONE bit; the record itself is what stops
    // the object from being made again.
    if (rec && (rec->flags & TIO_GONE)) return;
    dynamic* obj = nullptr;
    bool created = false;
    if (rec && rec->object) {
        // 2.
        surface_record_touch(rec);
        obj = static_cast<dynamic*>(rec->object);
    } else {
        // 3.
        if (!rec) {
            rec = new (std::nothrow) tio_record;
            if (!rec) {
                alloc_failed("vxpte2", __LINE__);
                return;
            }
            surface_record_init(rec, id, key, nullptr, 0);
            surface_record_touch(rec);
            region_add_tio(r, rec);
        }
        const object_def* def = objdef_at(header->def_index);
        if (!def || !(def->flags & 0x20)) rec->flags |= TIO_NO_DEF20;
        obj = new (std::nothrow) dynamic;
        // The record stays in the region with no object, so a later call finds it and tries again
        // from here.
        if (!obj) {
            alloc_failed("vxpte2", __LINE__);
            return;
        }
        dynamic_init(obj, r, header->def_index, nullptr, 0);
        if (dynamic_is_djp(obj) && obj->cls && object_class_table) {
            // Gives successive portals of a scene group successive classes: if the object's class
            // is at position 12, the first keeps 12 and the next two get 13 and 14. Past the end
            // of the table the class stays as it was, though the count still goes on.
            const int at = object_class_position(obj->cls) + portal_counter;
            if (at >= 0 && at < object_class_count) obj->cls = &object_class_table[at];
            ++portal_counter;
        }
        if (debug_above_2()) std::fprintf(DebugLog, "%s: %d,%d\n", info_object_label(obj), rec->id, rec->key);
        obj->orientation.rotation = header->orientation.rotation;
        obj->orientation.position = header->orientation.position;
        obj->orientation.rotated = header->orientation.rotated;
        obj->velocity = vec3d{};
        region_add_object(r, obj, nullptr);
        // A null site or one without a terrain region is allowed and looks up an empty name.
        int race = owner_override.on ? owner_override.race : race_by_name(site && site->region ? site->region->race : "");
        int caste =
            owner_override.on ? owner_override.caste : caste_by_name(site && site->region ? site->region->caste : "");
        // Limits the values before they are narrowed to a byte: races stop at 14, while a caste of
        // 20 or more becomes 0.
        if (race >= 15) race = 14;
        if (caste >= 20) caste = 0;
        obj->race = uint8_t(race);
        obj->caste = uint8_t(caste);
        object_moved(obj);
        if (debug_above_2()) std::fprintf(DebugLog, "%s id %d,%3d created on surface ", info_object_label(obj), id, key);
        // Record and object point at each other from here on. Whoever frees one must clear the
        // pointer in the other, as the purge does.
        rec->object = obj;
        obj->surface = rec;
        dynamic_halt(obj);
        created = true;
    }
    // 4.
    if (rec->flags & TIO_DESTROYED) {
        // A destroyed site's object may be made again, but it is taken out of play here, so the
        // destruction outlasts the object itself.
        const object_def* def = obj->def;
        obj->presence = def && (def->flags & 0x100000u) ? PRESENCE_OUTSIDE : PRESENCE_REMOVED;
    }
    // 5.
    if (!(rec->flags & TIO_PLACED)) place(rec, obj, owner, header, created);
}

void pte_place_scene_objects(region* r, double terrainX, double terrainZ)
{
    if (!r || !pte2CurrentPlanet) return;
    // 1.
    if (pte_refresh_objects) {
        pte_refresh_objects = 0;
        // A requested refresh works from the sites already in the table and queries the engine
        // only when there are none.
        if (pte2SiteTable.count <= 0) pte2SitesNear(pte2CurrentPlanetIndex, terrainX, terrainZ, 19200.0f, 0);
    } else {
        pte2SitesNear(pte2CurrentPlanetIndex, terrainX, terrainZ, 19200.0f, 0);
    }
    // 2.
    const int count = pte2SiteTable.count;
    // The count is also held to the table's capacity, so a larger one cannot read past the array.
    for (int i = 0; i < count && i < PTE2_SITES; ++i) {
        const Pte2Site& site = pte2SiteTable.sites[i];
        const char* name = site.model ? site.model->name : "";
        if (debug_above_2()) std::fprintf(DebugLog, "%s Height: %f\n", name, site.height);
        char file[48];
        std::snprintf(file, sizeof file, "%s.3D", name);
        const int def = model_find_index(file);
        // An index equal to the count means no single model has that name, and the site is then
        // tried as a scene group.
        if (def < object_def_count) {
            model_group* group = group_find_or_load(objdef_model_file(def));
            if (!group) continue;
            object_header header;
            object_header_init(&header);
            object_header_setup(&header, r, def, group, 0, 0, 0);
            pte_site_to_spawn(&header, &site);
            // One header serves as both owner and member; with key 0, place() does not read the
            // owner.
            pte_create_surface_object(r, site.id, 0, &header, &header, &site);
            dynamic_free_model(&header);
            continue;
        }
        std::snprintf(file, sizeof file, "%s.3DG", name);
        model_group* group = group_load_instances(file);
        if (!group || !(group->flags & GROUP_FROM_INSTANCES)) {
            char text[96];
            std::snprintf(text, sizeof text, "PTE reference to unknown object: %s\n", name);
            if (DebugLog) std::fputs(text, DebugLog);
            fatal_error(text);
            game_shutdown();
            std::exit(0);
        }
        scene_group(r, site, group);
    }
}

// ---- surface markers -----------------------------------------------------------------------

void pte_add_surface_marker(region* r, double x, double y, double, float size)
{
    // Markers are taken only for the planet that is current, matched by the region's key without
    // regard to case; otherwise the call does nothing.
    if (!r || !r->key || !pte2CurrentPlanet || strcasecmp(r->key, pte2CurrentPlanet->name) != 0) return;
    const float half = float(double(pte2CurrentPlanet->size) * 256.0 * 800.0 * 0.5);
    // The zero fill covers the fields not set below. Memory from calloc has to be released with
    // free, not delete.
    auto* m = static_cast<surface_marker*>(std::calloc(1, sizeof(surface_marker)));
    if (!m) {
        alloc_failed("vxpte2", __LINE__);
        return;
    }
    m->x = double(half) + y;
    m->z = double(half) - x;
    // Whole units of 800, rounded down: 2,000 gives 2, and anything below 800 gives 0.
    m->size = int32_t(size / 800.0f);
    // The marker goes to the front of the region's list, and the engine gets the same position and
    // size below.
    m->next = r->list_154;
    r->list_154 = reinterpret_cast<plain_node*>(m);
    pte2AddMarker(pte2CurrentPlanet->name, m->x, m->z, int32_t(size / 800.0f));
}
