// Starting a scripted object and stepping it through the navigation
// preamble of its script. The start instruction places the object (near an
// object, in a planet zone, in orbit, anywhere in the region, in formation)
// and gives it its first manoeuvre; each later step gives it the order of
// the next navigation instruction. The manoeuvre code flies them; when a
// step is done it calls script_step_navigation again.
#include <algorithm>
#include <cstdio>

#include "engine/math/bytes.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/dynamics/deploy.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/hud/info.h"
#include "vxflight/scripts/script_code.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/angles.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "host/win/crand.h"
#include "terrain/pte.h"
#include "vxflight/planet/vxpte2.h"

namespace {

// Where the navigation step keeps the landing point of a "land there"
// instruction for the landing manoeuvre.
vec3d& landing_point(dynamic* d)
{
    return d->work_411;
}

const uint8_t* position_of(const dynamic* obj, int32_t stored)
{
    const uint8_t* begin = script_begin(obj);
    if (!begin || stored <= 0 || stored > script_end(obj) - begin) return nullptr;
    return begin + stored - 1;
}

int32_t stored_of(const dynamic* obj, const uint8_t* pos)
{
    const uint8_t* begin = script_begin(obj);
    if (!begin || !pos || pos < begin || pos >= script_end(obj)) return 0;
    return int32_t(pos - begin) + 1;
}

// The object a selector of obj's script names; site objects are header-only
// records that the order setters take as their destination like any object.
dynamic* named(dynamic* obj, int selector)
{
    return static_cast<dynamic*>(script_find_object(obj, selector));
}

void log_unplaced(const dynamic* obj, const char* what, int selector)
{
    if (DebugLog)
        std::fprintf(DebugLog, "SCRIPT ERROR: %s has no %s (id %d) and is left unplaced\n", info_object_label(obj),
                     what, selector);
}

// The orbit fields about centre c: radius extra + c's radius, the orbit
// point above c, the two orbit values and the rate (the orbit step flies
// the object at its speed).
vec3d set_orbit(dynamic* obj, dynamic* c, int32_t extra, int32_t rate, int16_t a, int16_t b)
{
    const int32_t r = int32_t(float(extra) + c->radius);
    vec3d point = c->position;
    point.y += r;
    ai_orbit_attitude(obj)[0] = a;
    ai_orbit_attitude(obj)[1] = b;
    obj->speed = float(rate);
    obj->orbit_body = c;
    ai_orbit_radius(obj) = r;
    ai_orbit_point(obj) = point;
    obj->manoeuvre = MANOEUVRE_FIXED_ORBIT;
    obj->tactical = TACTICAL_ORBIT;
    return point;
}

// Placed at start facing aim, without a target, flying on; its navigation
// is stepped once the world is built.
void set_off(dynamic* obj, const vec3d& start, const vec3d& aim)
{
    obj->manoeuvre = MANOEUVRE_FOLLOW;
    dynamic_place_facing(obj, &start, &aim);
    dynamic_set_target(obj, nullptr);
    obj->object_flags |= SCRIPT_STATE_START_NAV;
}

void start_near(dynamic* obj, const uint8_t* s)
{
    const dynamic* n = named(obj, bytes_get<int16_t>(s + 6));
    vec3d start{}, aim{1000.0, 0.0, 0.0};
    if (n) {
        // The script's count of thousands may be anything: the distance is
        // held to what an integer takes.
        const float want = float(crt_rand() % 500) + n->radius + obj->radius + 500.0f +
                           1000.0f * float(bytes_get<int32_t>(s + 8));
        const int32_t d = int32_t(std::clamp(want, -2.0e9f, 2.0e9f));
        const int half = d / 2 > 0 ? d / 2 : 1;
        const int a = crt_rand() % half;
        const int b = crt_rand() % half;
        const vec3d local{double(d), double(a), double(b)};
        vec3d offset;
        mat3f_transform(&offset, &local, &n->orientation.rotation);
        vec3d_add(&start, &n->position, &offset);
        vec3d twice;
        vec3d_scale(&twice, &offset, 2.0f);
        vec3d_add(&aim, &n->position, &twice);
    }
    const dynamic* toward = named(obj, bytes_get<int16_t>(s + 12));
    if (toward) aim = toward->position;
    obj->tactical = toward ? TACTICAL_PURSUE : TACTICAL_WAYFOLLOW;
    set_off(obj, start, aim);
}

void start_in_zone(dynamic* obj, const uint8_t* s)
{
    // Text 0 is always empty: no need to load the string table for it.
    const int zone = bytes_get<int16_t>(s + 8);
    const int index = bytes_get<int16_t>(s + 6);
    region* r = index >= 0 && index < region_count ? &region_table[index] : nullptr;
    if (r)
        dynamic_place_in_zone(obj, r, zone > 0 ? script_string(zone) : "", bytes_get<float>(s + 10),
                              bytes_get<float>(s + 14), bytes_get<int32_t>(s + 18), bytes_get<int16_t>(s + 22));
    script_step_navigation(obj);
    switch (obj->def ? obj->def->kind : -1) {
    case 3: case 11: case 14: case 17: case 18: case 25: case 27: case 28: case 32:
        dynamic_order_sad(obj, -1, -1);
        break;
    default:
        break;
    }
}

void start_in_orbit(dynamic* obj, const uint8_t* s)
{
    const int selector = bytes_get<int16_t>(s + 6);
    dynamic* c = named(obj, selector);
    if (!c) return log_unplaced(obj, "orbit centre", selector);
    const vec3d point = set_orbit(obj, c, bytes_get<int32_t>(s + 8), bytes_get<int32_t>(s + 12),
                                  bytes_get<int16_t>(s + 16), bytes_get<int16_t>(s + 18));
    obj->order = ORDER_STANDARD_ORBIT;
    vec3d aim = point;
    aim.x += 1024.0;
    dynamic_place_facing(obj, &point, &aim);
}

void start_anywhere(region* r, dynamic* obj)
{
    vec3d base, s, start;
    region_random_point(r, &base);
    vec3d_random_shell(&s, 65536.0, 3145727.0, 65536);
    vec3d_add(&start, &base, &s);
    set_off(obj, start, s);
}

void start_in_formation(dynamic* obj, const uint8_t* s)
{
    const int selector = bytes_get<int16_t>(s + 6);
    // The escort code flies on the leader's motion: only a full object leads.
    dynamic* leader = script_find_full_object(obj, selector);
    if (!leader) return log_unplaced(obj, "formation leader", selector);
    int32_t d = int32_t(float(bytes_get<int32_t>(s + 8)) + obj->radius);
    d = int32_t(float(d) + leader->radius);
    int32_t c = 0, sn = 0;
    angle_sin_cos(&c, &sn, uint32_t(int8_t(s[12])) * 0x15550000u);
    const double unit = 1.0 / double(1 << 30);
    const vec3d offset{double(c) * unit * d, double(sn) * unit * d, 0.0};
    vec3d turned, start, axis, aim;
    mat3f_transform(&turned, &offset, &leader->orientation.rotation);
    vec3d_add(&start, &leader->position, &turned);
    mat3f_column(&leader->orientation.rotation, &axis, 0);
    vec3d_scale_by(&axis, 1000.0f);
    vec3d_add(&aim, &start, &axis);
    dynamic_place_facing(obj, &start, &aim);
    dynamic_set_target(obj, nullptr);
    ai_steer_offset(obj) = offset;
    obj->escorted = leader;
    obj->wing_leader = leader;
    obj->target = leader;
    object_moved(obj);
    if (obj->def) obj->top_speed = float(obj->def->vcrs);
    obj->order = ORDER_ESCORT;
    obj->tactical = TACTICAL_ESCORT;
    obj->manoeuvre = MANOEUVRE_FOLLOW;
}

// "Navigate on planet" for the object itself: a waypoint in a zone of its
// planet region.
void navigate_on_planet(dynamic* obj, const uint8_t* op)
{
    const int zone_id = bytes_get<int16_t>(op + 5);
    const char* zone = zone_id > 0 ? script_string(zone_id) : "";
    const float a = bytes_get<float>(op + 7), b = bytes_get<float>(op + 11);
    const int32_t feet = bytes_get<int32_t>(op + 15);
    const int land = op[21];
    double h = 0.0;
    const Pte2Mzone* z = obj->region_ptr ? pte_find_mzone(region_name(obj->region_ptr), zone, &h) : nullptr;
    if (z) {
        const vec3d point{h - z->zCell * 204800.0 - b, a + z->xCell * 204800.0 - h, feet * 0.3048};
        dynamic_add_waypoint(obj, &point, bytes_get<int16_t>(op + 19), land != 0);
    }
    obj->tactical = TACTICAL_TARGET_SEARCH;
    obj->order = ORDER_NAVIGATE;
    if (DebugLog)
        std::fprintf(DebugLog, "NAVIGATE TO %s %s (%f,%f) %d %s\n", info_object_label(obj), zone, double(a), double(b),
                     int(feet), land ? "LAND" : "");
}

}  // namespace

const uint8_t* script_nav_cursor(const dynamic* obj)
{
    return obj ? position_of(obj, obj->script_nav_target) : nullptr;
}

void script_set_nav_cursor(dynamic* obj, const uint8_t* pos)
{
    obj->script_nav_target = stored_of(obj, pos);
}

const uint8_t* script_event_start(const dynamic* obj)
{
    return obj ? position_of(obj, obj->script_value_699) : nullptr;
}

void script_set_event_start(dynamic* obj, const uint8_t* pos)
{
    obj->script_value_699 = stored_of(obj, pos);
}

void script_object_start(region* r, dynamic* obj)
{
    // 1.
    obj->region_ptr = r;
    obj->flags &= ~OBJFLAG_IN_PLAY;
    script_set_event_start(obj, script_first_group(obj));
    // 2.
    const uint8_t* end = script_end(obj);
    const uint8_t* s = script_begin(obj);
    while (s && *s != SOP_START) s = script_next_instruction(obj, s);
    // A start cut short by the end of the script (it walks as one byte)
    // has no hold time or kind to read.
    if (!s || instr_length(s, end) == 0 || end - s < 6) return;
    // 3.
    script_set_nav_cursor(obj, s);
    obj->hold_timer = bytes_get<int32_t>(s + 1);
    obj->object_flags &= uint8_t(~SCRIPT_STATE_START_NAV);
    // 4.
    switch (s[5]) {
    case SSTART_NEAR: start_near(obj, s); break;
    case SSTART_ZONE: start_in_zone(obj, s); break;
    case SSTART_ORBIT: start_in_orbit(obj, s); break;
    case SSTART_ANYWHERE: start_anywhere(r, obj); break;
    case SSTART_FORMATION: start_in_formation(obj, s); break;
    default: return;
    }
    // 5.
    if (obj->hold_timer == 0) obj->flags |= OBJFLAG_IN_PLAY;
    else obj->presence = PRESENCE_OUTSIDE;
}

void script_step_navigation(dynamic* obj)
{
    // 1., 2.
    const uint8_t* cursor = script_nav_cursor(obj);
    if (!cursor) return;
    const uint8_t* end = script_end(obj);
    const int len = instr_length(cursor, end);
    const uint8_t* next = len ? cursor + len : nullptr;
    script_set_nav_cursor(obj, nullptr);
    if (!next || next >= end || *next == SOP_NAV_END || instr_length(next, end) == 0) return;
    // 3.
    script_set_nav_cursor(obj, next);
    obj->waypoint_index = 0;
    // 4.
    switch (*next) {
    case 10:
        if (dynamic* c = named(obj, bytes_get<int16_t>(next + 1)))
            set_orbit(obj, c, bytes_get<int32_t>(next + 3), bytes_get<int32_t>(next + 7), bytes_get<int16_t>(next + 11),
                      bytes_get<int16_t>(next + 13));
        break;
    case 14:
        dynamic_attack(obj, named(obj, bytes_get<int16_t>(next + 1)));
        break;
    case 15: {
        obj->escorted = nullptr;
        obj->wing_leader = nullptr;
        dynamic_set_target(obj, nullptr);
        dynamic* destination = named(obj, bytes_get<int16_t>(next + 3));
        if (destination) {
            dynamic_attack(obj, destination);
            if (next[5]) {
                landing_point(obj) = destination->position;
                obj->tactical = TACTICAL_LAND;
            }
        }
        break;
    }
    case 16:
        navigate_on_planet(obj, next);
        break;
    case 17:
        dynamic_order_dock(obj, named(obj, bytes_get<int16_t>(next + 1)), bytes_get<int32_t>(next + 3), 0);
        break;
    case 18: {
        const int region_index = bytes_get<int16_t>(next + 1);
        if (region_index != region_count) dynamic_order_leave(obj, region_index);
        break;
    }
    default:
        break;
    }
}
