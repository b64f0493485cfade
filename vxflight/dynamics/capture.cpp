/*
 * Moves an object to the captor's side, and builds the routes an object can follow. In a capture
 * the order matters: bay units are released and other objects' links dropped while the object
 * still carries its old race and caste, because the hostility tests need the old side; only then
 * are they overwritten. The routes are calloc'd arrays hung on the object: a shuffled list of site
 * objects, rebuilt on every call, and a surface patrol path, made once and afterwards only read.
 */
#include "vxflight/dynamics/capture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "host/win/crand.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/world/angles.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"

#include "vxflight/ai/dyn_ai.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/probes.h"
#include "vxflight/hud/info.h"
#include "vxflight/people/people.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/dynamics/dyn_remove.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"

namespace {

void clear_if(dynamic*& link, const dynamic* obj)
{
    if (link == obj) link = nullptr;
}

// The units the object launched are cut loose: their bay slots wait for a
// new craft and the units flee unless they were escorting.
void release_bays(dynamic* obj)
{
    for (int i = 0; obj->bays && i < obj->bay_count; ++i) {
        bay_slot& b = obj->bays[i];
        dynamic* unit = b.object;
        // An empty slot keeps its state and timer; only slots with a unit out are put to waiting.
        if (!unit) continue;
        unit->owner = nullptr;
        b.state = 4;
        // The timer holds a moment on the game_minute scale, not a time remaining: at game_minute
        // 200 the slot gets 2000.
        b.ready_timer = game_minute + 1800;
        if (unit->order != ORDER_ESCORT) dynamic_flee(unit, ORDER_LEAVE);
        b.object = nullptr;
    }
}

// What another object o keeps of the captured object: an enemy of the old
// side forgets its order against it, a friend of the old side that is the
// captor's enemy drops every link it had to it.
void others_forget(dynamic* o, dynamic* obj, dynamic* captor)
{
    dynamic_drop_relations(o, obj);
    // Each test once: they only read o, the two objects and the tables.
    const bool hostile_to_obj = alliance_is_hostile(o, obj, false);
    const bool hostile_to_captor = alliance_is_hostile(o, captor, false);
    // At most one of the two flags can be true. An object hostile to both sides, or to neither,
    // sets none, so the order and link clearing below passes it by, while a target on the captured
    // object is still dropped.
    const bool was_enemy = hostile_to_obj && !hostile_to_captor;
    const bool was_friend = !hostile_to_obj && hostile_to_captor;
    if (was_enemy) clear_if(o->order_object, obj);
    if (o->target == obj) dynamic_set_target(o, nullptr);
    if (was_friend) {
        clear_if(o->owner, obj);
        clear_if(o->escorted, obj);
        clear_if(o->home_station, obj);
        clear_if(o->tractor_target, obj);
        clear_if(o->tractor_holder, obj);
        clear_if(o->tower, obj);
        // Losing the leader also replaces the order; the links above are merely cleared.
        if (o->wing_leader == obj) {
            o->wing_leader = nullptr;
            o->order = ORDER_SAD;
        }
    }
    dynamic_forget_as_target(o, obj);
}

void each_object_of(region* r, dynamic* obj, dynamic* captor)
{
    // The flag test must precede the cast, since the list may hold headers that are not full
    // dynamics. h->next is read after others_forget returns, so that call has to leave h on the
    // list.
    for (object_header* h = r ? r->objects : nullptr; h; h = h->next)
        if ((h->flags & OBJFLAG_DYNAMIC) && h != obj) others_forget(static_cast<dynamic*>(h), obj, captor);
}

void announce(dynamic* obj, dynamic* captor)
{
    static const char* const voices[2] = {"BEEP12.WAV", "BEEP12.WAV"};
    std::snprintf(kill_message_line, sizeof kill_message_line, "%s %s", info_object_label(obj),
                  msg_lookup("CAPTURED"));
    people_say(0, kill_message_line, voices, 1500, 15, 0);
    // The shared line is overwritten with the longer text, which names the captor's race and
    // caste, and the probe report takes its copy from that.
    std::snprintf(kill_message_line, sizeof kill_message_line, "%s %s %s (%s/%s)", info_object_label(obj),
                  msg_lookup("CAPTURED_BY"), info_object_label(captor), race_name(captor->race),
                  caste_name(captor->caste));
    std::snprintf(probe_report_text, sizeof probe_report_text, "%s", kill_message_line);
    probe_report_event(6, obj->region_ptr);
}

} // namespace

void dynamic_capture(dynamic* obj, dynamic* capturer)
{
    if (!obj || !capturer || obj == capturer) return;
    // Hostility is asked in both directions and either one is enough, so a one-sided enmity also
    // releases the units.
    if (alliance_is_hostile(obj, capturer, false) || alliance_is_hostile(capturer, obj, false))
        release_bays(obj);
    // Every loaded region, and the two objects' own ones even when they are
    // not on the loaded list.
    bool own_seen = false, captor_seen = false;
    for (region* r = region_loaded_first(); r; r = region_loaded_next(r)) {
        own_seen |= r == obj->region_ptr;
        captor_seen |= r == capturer->region_ptr;
        each_object_of(r, obj, capturer);
    }
    if (!own_seen) each_object_of(obj->region_ptr, obj, capturer);
    // The second test keeps a region from being walked twice: when both objects share a region
    // that is not on the loaded list, the line above has already covered it.
    if (!captor_seen && capturer->region_ptr != obj->region_ptr) each_object_of(capturer->region_ptr, obj, capturer);

    obj->race = capturer->race;
    obj->caste = capturer->caste;
    object_moved(obj);
    obj->tractor_target = nullptr;
    obj->damage_flags = 0;
    // Clears bits 2 to 5 and sets bit 6, leaving the rest: 0x3D becomes 0x01, then 0x41.
    obj->frame_marks = static_cast<uint8_t>((obj->frame_marks & ~0x3Cu) | 0x40u);
    obj->lowest_condition = 100;
    dynamic_drop_own_links(obj);
    obj->damage_timer = 600000;
    announce(obj, capturer);
}

namespace {

// Site types a site walk visits: gates, flux fields, wormholes and the
// fixed places of types 8, 9 and 11.
bool walked_site(int type)
{
    return type == 4 || type == 5 || type == 6 || type == 8 || type == 9 || type == 11;
}

} // namespace

void dynamic_make_site_path(dynamic* obj)
{
    // Done before any early return, so an object whose region has no walked sites ends up without
    // a path instead of keeping the old one.
    dynamic_clear_paths(obj);
    region* r = obj->region_ptr;
    int count = 0;
    for (int i = 0; r && r->sites && i < r->site_count; ++i)
        if (walked_site(r->sites[i].type)) ++count;
    if (count == 0) return;
    auto* path = static_cast<dynamic**>(std::calloc(static_cast<size_t>(count), sizeof(dynamic*)));
    if (!path)
        alloc_failed("Dyn_ai", __LINE__);
    int n = 0;
    // No null tests are needed here, as a count above zero proves that the region and its sites
    // exist. The filter must stay the same as in the counting loop, or the writes would not match
    // the array's size.
    for (int i = 0; i < r->site_count; ++i) {
        const region_site& s = r->sites[i];
        if (!walked_site(s.type)) continue;
        object_header* o = s.object;
        path[n++] = o && (o->flags & OBJFLAG_DYNAMIC) ? static_cast<dynamic*>(o) : nullptr;
    }
    // Always sixteen draws, even with a single site, where every pick is 0 and nothing moves.
    for (int k = 0; k < 8; ++k) {
        const int a = crt_rand() % count, b = crt_rand() % count;
        if (a != b) std::swap(path[a], path[b]);
    }
    obj->site_path = path;
    obj->site_path_count = static_cast<int16_t>(count);
    obj->site_path_index = 0;
}

namespace {

void put_path_point(void* path, int i, const vec3d& p)
{
    // The path is untyped memory with a stride of PATH_POINT_SIZE; only the coordinates at the
    // start of a record are written, so the rest keeps its zeroes from calloc.
    std::memcpy(static_cast<char*>(path) + static_cast<size_t>(i) * PATH_POINT_SIZE, &p, sizeof p);
}

}  // namespace

vec3d* dynamic_make_patrol_path(dynamic* obj, vec3d* result)
{
    if (!region_is_surface(obj->region_ptr)) {
        *result = vec3d{0.0, 0.0, 0.0};
        return result;
    }
    if (!obj->patrol_path) {
        const int count = crt_rand() % 6 + 5;
        void* path = std::calloc(static_cast<size_t>(count), PATH_POINT_SIZE);
        if (!path)
            alloc_failed("Dyn_ai", __LINE__);
        obj->patrol_path = path;
        obj->patrol_count = static_cast<int16_t>(count);
        // Point 0 is where the object already stands, so the patrol heads for point 1 first.
        obj->patrol_index = 1;
        vec3d p = obj->position;
        put_path_point(path, 0, p);
        const int32_t none = -1;
        // The integer right behind point 0's coordinates becomes -1; in later points it stays
        // zero.
        std::memcpy(static_cast<char*>(path) + sizeof(vec3d), &none, sizeof none);
        const int vcrs = obj->def ? obj->def->vcrs : 0;
        const bool aircraft = obj->def && (obj->def->flags & 0x08);
        for (int i = 1; i < count; ++i) {
            vec3d dir;
            if (i == 1) {
                mat3f_column(&obj->orientation.rotation, &dir, 0);
            } else {
                const int a = crt_rand(), b = crt_rand(), c = crt_rand(), d = crt_rand();
                // Differences of two draws give either sign, so the heading can fall in any
                // quadrant. With z at zero, only the first leg can change the height.
                dir = vec3d{static_cast<double>(a - b), static_cast<double>(c - d), 0.0};
                vec3d_normalize(&dir, &dir);
            }
            // A draw of 15,000 with vcrs 250 gives 7,500 units, or 30,000 for aircraft. The cap
            // comes after the factor of four, so it limits aircraft legs too. Without a definition
            // vcrs is 0 and all points coincide.
            double length = static_cast<double>(crt_rand() % 10000 + 10000) * vcrs / 500.0;
            if (aircraft)
                length *= 4.0;
            length = std::min(length, 100000.0);
            vec3d leg;
            vec3d_scale(&leg, &dir, static_cast<float>(length));
            vec3d_add_to(&p, &leg);
            put_path_point(path, i, p);
        }
    }
    // An index outside the path reads the nearest end: with 5 points, index 7 gives point 4. The
    // stored index is not changed.
    const int index = std::clamp<int>(obj->patrol_index, 0, obj->patrol_count - 1);
    *result = path_point_position(obj->patrol_path, index);
    return result;
}
