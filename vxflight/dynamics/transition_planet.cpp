// The player's craft near planets and gates: the per-frame proximity
// warnings, the approach to a planet and the planetfall, the climb from a
// surface back to space, the camera sequence these and the losses of the
// player's craft run, the orbit entry, the planet site a craft slot
// remembers, the placement at a site and the altitude ceiling.
#include <cmath>
#include <cstdio>

#include "engine/models/model_instance.h"
#include "host/win/crand.h"
#include "player_assets/papi.h"
#include "player_assets/papi_cargo.h"
#include "player_assets/papi_crew.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/hud/radar.h"
#include "vxflight/people/people.h"
#include "vxflight/planet/vxpte2.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/horizon.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "vxflight/world/waypoint.h"

// Milliseconds left in the current stage. player_planet_entry_step takes frame_ms off it after
// moving the camera, and calls player_planetfall once it reaches zero or below; time overrun is
// not carried into the next stage, which sets a full duration.
int32_t camera_sequence_timer_ms = 0;
// A second name for the same integer: a write through either name changes the sequence state.
int32_t& planet_entry_state = camera_sequence_state;
// Shared by the black hole voice and the middle and outer band messages. Each is given only while
// this is zero and then sets it to 3000 or 5000, so one message holds back the others.
int32_t transit_warning_timer = 0;
int32_t transit_wormhole_pull = 0;

namespace {

// The altitude ceiling of an atmosphere (14,000 ft).
constexpr double CEILING_M = 4267.2;
// Beyond this distance from the origin a craft falls into the null space.
constexpr double SPACE_EDGE = 53687091200.0;
// Distances added to a body's radius. The climb's exit at 75,000 lies beyond the 50,000 inner band
// of bands_of, so a craft released there is not sent straight back into the planet entry.
constexpr double ORBIT_EXTRA = 50000.0, CLIMB_EXTRA = 75000.0, APPROACH_EXTRA = 150000.0;
constexpr uint8_t EFFECT_BURST = 0x10;

// Type 7 is in neither group, so bands_of refuses it; transit_proximity_warnings handles it in a
// loop of its own.
bool planetary(int type) { return type >= 1 && type <= 3; }
bool passage(int type) { return type >= 4 && type <= 6; }

// Where a site stands and how big it is: its object's drawn position and
// radius, or the site's own point with radius 1.
const vec3d& site_centre(const region_site& site)
{
    return site.object ? site.object->orientation.position : *region_site_point(&site);
}
double site_radius(const region_site& site) { return site.object ? site.object->radius : 1.0; }

// The site's object, the body the craft orbits and enters. A planet is a
// scene object, not a full dynamic: the orbit and the planet entry read
// only its header (position, radius, region), as the radar's target does.
dynamic* site_dynamic(const region_site* site)
{
    return site ? static_cast<dynamic*>(site->object) : nullptr;
}

// The three distance bands of a site type; false for a type without bands.
bool bands_of(int type, double* inner, double* middle, double* outer)
{
    // The bands apply to the gap between the two surfaces, not between centres. The outputs stay
    // unwritten when the result is false, so the caller must test it first.
    if (planetary(type)) {
        *inner = 50000.0, *middle = 75000.0, *outer = 100000.0;
        return true;
    }
    if (passage(type)) {
        *inner = 500.0, *middle = 1500.0, *outer = 3000.0;
        return true;
    }
    return false;
}

bool career_lands(const PlayerAssets* p)
{
    // Without player assets the career counts as 0, which is among the accepted ones.
    const int c = p ? p->career : 0;
    return c == 0 || c == 2 || c == 9;
}

double height_above_ground(const dynamic* p)
{
    return p->position.z - planet_ground_height(&p->position);
}

vec3d unit_from(const vec3d& from, const vec3d& to)
{
    vec3d d;
    vec3d_sub(&d, &to, &from);
    // Two equal points give the zero vector instead of a division by zero; a point built from it
    // then falls on the centre itself.
    if (vec3d_length(&d) > 0.0f) vec3d_normalize(&d, &d);
    return d;
}

void clear_target(dynamic* p)
{
    dynamic_set_target(p, nullptr);
}

void back_to_flight(craft_slot* s)
{
    // The keys reach the craft again (level 2).
    if (DebugLog && debug_level >= 2 && camera_sequence_state != 0) std::fprintf(DebugLog, "Camera sequence over\n");
    // Cleared before the null test, so the sequence ends and the external view is switched off
    // even when the player has no craft slot.
    camera_sequence_state = 0;
    camera_sequence_timer_ms = 0;
    external_view_on = 0;
    watched_object = nullptr;
    camera_mode = 1;
    if (!s) return;
    clear_target(s);
    s->selected_target = nullptr;
    s->target_lock = 0;
    // Fighters and persons on foot both fall through to view 6.
    view_state = s->kind_flags[KIND_FLAG_COMMAND_CRAFT] ? 0
                 : s->kind_flags[KIND_FLAG_SHUTTLE]     ? 12
                 : s->kind_flags[KIND_FLAG_OTHER_CRAFT] ? 18
                                                        : 6;
    radar_contact_count = -1;
    sun_on_screen = 0;
    radar_cycle_target(0);
}

void start_sequence(int state, int32_t ms)
{
    // Planet entry runs 5 (6000 ms), 6 (4000 ms), 7 (1500 ms) and then back_to_flight, 11.5
    // seconds in all; the climb is the single state 1 of 7000 ms. player_planetfall makes each
    // change of state.
    camera_sequence_state = state;
    camera_sequence_timer_ms = ms;
}

craft_slot* player_slot_or_null()
{
    return player_object ? craft_slot_of(player_object) : nullptr;
}

// The messages of the middle and outer bands by site type.
const char* close_key(int type)
{
    return planetary(type) ? "TRANSIT_CLOSE_TO_PLANET"
           : type == 4     ? "TRANSIT_CLOSE_TO_JUMPGATE"
           : type == 5     ? "TRANSIT_CLOSE_TO_FLUXFIELD"
                           : "TRANSIT_CLOSE_TO_WORMHOLE";
}
const char* near_key(int type)
{
    // Type 2 is planetary as well, so it has to be tested before the general case.
    return type == 2   ? "TRANSIT_NEAR_TO_MOON"
           : planetary(type) ? "TRANSIT_NEAR_TO_PLANET"
           : type == 4 ? "TRANSIT_NEAR_TO_JUMPGATE"
           : type == 5 ? "TRANSIT_NEAR_TO_FLUXFIELD"
                       : "TRANSIT_NEAR_TO_WORMHOLE";
}

void inner_band(craft_slot* s, region_site* site)
{
    if (passage(site->type)) {
        // Coming within 500 is not enough to jump: the site's object must be the selected target,
        // the right display must be 1 and nothing may hold the craft by tractor. Otherwise the
        // inner band of a passage does nothing.
        if (site->object && site->object == s->selected_target && s->right_display == 1 && !s->tractor_holder)
            jump_region(s, site, nullptr);
        return;
    }
    // A craft in orbit may stay inside this band; without this return every check would start the
    // planet entry again.
    if (s->orbit_state == 1 || s->orbit_state == 2) return;
    // A person on foot gets no entry sequence: crew slot 0, the member prepare_kind sends out with
    // the walker, is killed instead.
    if (s->kind_flags[KIND_FLAG_ON_FOOT]) {
        papi_kill_crew_slot(0);
        return;
    }
    if (s->tractor_holder) return;
    player_enter_planet(site_centre(*site));
}

void outer_band(craft_slot* s, region_site* site)
{
    // The near message comes once per site, as the flag is not reset here. While the timer runs
    // the flag stays clear, so the message is only put off. A craft in orbit uses up both flag and
    // timer without a word.
    if (site->arrived || transit_warning_timer != 0) return;
    site->arrived = 1;
    transit_warning_timer = 5000;
    if (planetary(site->type)) {
        if (s->orbit_state == 1 || s->orbit_state == 2) return;
        char text[256];
        std::snprintf(text, sizeof text, "%s %s", msg_lookup(near_key(site->type)), site->name ? site->name : "");
        transit_say(0, text, nullptr, 1000);
        return;
    }
    transit_say(4, msg_lookup(near_key(site->type)), nullptr, 1000);
}

}  // namespace

// --- the proximity check ------------------------------------------------------------------

void transit_proximity_warnings()
{
    craft_slot* s = player_slot_or_null();
    if (!s || s->anomaly) return;
    // Cleared before the region, surface and band tests, so the pull of a wormhole the craft has
    // left does not linger.
    transit_wormhole_pull = 0;
    region* r = s->region_ptr;
    if (!r) return;
    // On a surface a landing career gets only the climb test, then the check ends. Other careers
    // go on to the distance and site tests below.
    if (region_is_surface(r) && career_lands(papi)) {
        if (s->autopilot != 0 && s->tactical == TACTICAL_LEAVE_PLANET &&
            height_above_ground(s) > dynamic_ceiling_altitude(s))
            transit_climb_to_space();
        return;
    }
    if (vec3d_length(&s->position) > SPACE_EDGE) {
        jump_region(s, nullptr, nullptr);
        return;
    }
    if (!r->sites) return;
    for (int i = 0; i < r->site_count; ++i) {
        // There is no distance test: one type 7 site anywhere in the region damages the craft on
        // every call and keeps the bands of all other sites from being looked at. Only the voice
        // is limited by the timer.
        if (r->sites[i].type != 7) continue;
        dynamic_apply_damage(s, 100, nullptr, "blackhole", 1, 0);
        if (transit_warning_timer == 0) {
            transit_queue_voice("VXV7.WAV", 2000);
            transit_warning_timer = 3000;
        }
        return;
    }
    for (int i = 0; i < r->site_count; ++i) {
        region_site* site = &r->sites[i];
        double inner, middle, outer;
        if (!bands_of(site->type, &inner, &middle, &outer)) continue;
        vec3d d;
        vec3d_sub(&d, &s->position, &site_centre(*site));
        // With a centre distance of 130,000, a site radius of 60,000 and a craft radius of 20 the
        // gap is 49,980, which is inside the planetary inner band.
        const double gap = vec3d_length(&d) - site_radius(*site) - s->radius;
        if (gap > outer) continue;
        // Must come before inner_band: player_enter_planet reads this site back for the radius and
        // the orbit body.
        if (planetary(site->type)) craft_slot_set_planet_site(s, site);
        if (gap < inner) {
            inner_band(s, site);
        } else if (gap < middle) {
            // Grows as the craft closes in: a gap of 1,000 gives 19,000 / 50 = 380, and the band
            // as a whole runs from 370 at its outer edge to 390 at 500. It is set whether or not a
            // message is due.
            if (site->type == 6) transit_wormhole_pull = static_cast<int32_t>((20000.0 - gap) / 50.0);
            if (transit_warning_timer == 0) {
                people_say(0, msg_lookup(close_key(site->type)), nullptr, 1000, 15, 0);
                transit_warning_timer = 5000;
            }
        } else {
            outer_band(s, site);
        }
        // Only the first site in list order whose outer band holds the craft is handled, so the
        // order of the sites decides where bands overlap.
        return;
    }
}

// --- approach, climb and the sequence ---------------------------------------------------------

void player_enter_planet(const vec3d& point)
{
    craft_slot* s = player_slot_or_null();
    if (!s) return;
    const region_site* site = craft_slot_planet_site(s);
    const double radius = site ? site_radius(*site) : 0.0;
    s->orbit_body = site_dynamic(site);
    ai_orbit_radius(s) = static_cast<int32_t>(radius + ORBIT_EXTRA);
    // The entry point lies on the craft's side of the planet. With a radius of 60,000 and the
    // craft along +x from the centre, it is the centre plus (110000, 0, 0).
    const vec3d out = unit_from(point, s->position);
    vec3d_scale(&s->planet_entry, &out, static_cast<float>(radius + ORBIT_EXTRA));
    vec3d_add_to(&s->planet_entry, &point);
    s->planet_position = point;
    external_view_on = 1;
    camera_mode = 1;
    watched_object = s;
    external_yaw = 0;
    external_pitch = 0xD8000000u;
    external_roll = 0;
    s->external_view = 0;
    s->script_nav[1] = 0;
    s->script_nav[0] = 0x7FFF;
    s->planetfall_step = 1;
    clear_target(s);
    s->dock_position = -1;
    s->autopilot = static_cast<uint8_t>(s->autopilot | 1);
    view_state = 31;
    s->manoeuvre = MANOEUVRE_FIXED_ORBIT;
    s->tactical = TACTICAL_ORBIT;
    // A radius of 60,000 gives 3,000. This top speed is for the sequence only;
    // player_planet_entry_start puts the definition's vcrs in its place.
    s->speed = s->top_speed = static_cast<float>(radius * 0.05);
    // The 6000 must match the divisor in state 5 of player_planet_entry_step, which works out the
    // camera from the time left.
    start_sequence(5, 6000);
    s->forward_thrust = 0;
    dynamic_remove_contrail(s);
    dynamic_burst_start(s);
}

void transit_planetfall()
{
    craft_slot* s = player_slot_or_null();
    // Acts only on a surface and for a landing career, where it starts the climb; anywhere else
    // the call has no effect.
    if (s && s->region_ptr && region_is_surface(s->region_ptr) && career_lands(papi)) transit_climb_to_space();
}

void transit_climb_to_space()
{
    craft_slot* s = player_slot_or_null();
    if (!s || !s->region_ptr) return;
    region* surface = s->region_ptr;
    region* parent = region_parent(surface);
    if (!parent) return;
    // Looked up before change_region: with no remembered site the search starts from the slot's
    // region, which must still be the surface.
    const region_site* site = craft_slot_planet_site(s);
    const double radius = site ? site_radius(*site) : 0.0;
    s->orbit_body = site_dynamic(site);
    ai_orbit_radius(s) = static_cast<int32_t>(radius + ORBIT_EXTRA);
    const vec3d centre = site ? site_centre(*site) : vec3d{};
    vec3d exit = centre;
    // The exit is always along +y from the centre. For a radius of 60,000 at the origin the craft
    // arrives at (0, 110000, 0) and the exit is (0, 135000, 0), a leg of 25,000.
    exit.y += radius + CLIMB_EXTRA;
    // Used here for the way out: when state 1 ends, player_planetfall puts the craft on this
    // point, however far it has flown by then.
    s->planet_entry = exit;
    const vec3d up = unit_from(centre, exit);
    vec3d arrival;
    vec3d_scale(&arrival, &up, static_cast<float>(radius + ORBIT_EXTRA));
    vec3d_add_to(&arrival, &centre);
    pte_request_refresh();
    region_load(parent, 1, 1);
    change_region(s, &arrival, &exit, surface, parent);
    vec3d rise;
    vec3d_sub(&rise, &exit, &arrival);
    vec3d_scale(&rise, &rise, 0.1f);
    // The fixed camera stands a tenth of the way from arrival to exit, 2,500 along the leg, then
    // shifted by multiples of the craft's radius so that it looks on from the side and below.
    vec3d_add(&static_aim_point, &arrival, &rise);
    static_aim_point.x -= 4.0 * s->radius;
    static_aim_point.z -= 8.0 * s->radius;
    external_anchor = static_aim_point;
    external_view_on = 1;
    camera_mode = 3;
    watched_object = s;
    s->external_view = 0;
    s->autopilot = static_cast<uint8_t>(s->autopilot | 1);
    view_state = 31;
    s->speed = s->top_speed = 500.0f;
    const vec3d along = unit_from(arrival, exit);
    vec3d_scale(&s->velocity, &along, 500.0f);
    s->planetfall_step = 1;
    s->climb_exit = exit;
    clear_target(s);
    s->dock_position = -1;
    s->tactical = TACTICAL_WAYFOLLOW;
    start_sequence(1, 7000);
}

void player_planet_entry_step()
{
    if (camera_sequence_state == 0) return;
    // The external camera's subject; none set means the controlled craft.
    dynamic* subject = watched_object ? watched_object : player_object;
    const int32_t t = camera_sequence_timer_ms;
    if (subject) {
        switch (camera_sequence_state) {
        case 3:
            // The camera holds still until less than 6000 ms are left. Scaling by frame_ms keeps
            // the turn independent of the frame rate, and the unsigned angles may wrap freely.
            if (t < 6000) {
                external_yaw -= 0x30000u * static_cast<uint32_t>(frame_ms);
                external_pitch -= 0x10000u * static_cast<uint32_t>(frame_ms);
            }
            break;
        case 4:
            external_yaw -= 0x30000u * static_cast<uint32_t>(frame_ms);
            external_pitch -= 0x10000u * static_cast<uint32_t>(frame_ms);
            break;
        case 5: {
            const region_site* site = craft_slot_planet_site(craft_slot_of(subject));
            const double radius = site ? site_radius(*site) : 0.0;
            // Replaces the radius set by player_enter_planet: the orbit starts 290,000 above the
            // surface at t = 6000 and shrinks to 50,000 at zero, while the camera distance falls
            // from 3.4 to 0.4.
            ai_orbit_radius(subject) = static_cast<int32_t>(t * 40.0 + ORBIT_EXTRA + radius);
            external_distance = static_cast<float>(t * 0.0005 + 0.4);
            external_yaw = static_cast<uint32_t>(mul_div(t, 0x10000000, 6000) + 0x41000000);
            external_pitch = static_cast<uint32_t>(mul_div(static_cast<int32_t>(0xD8000000u), 36000 - t, 36000));
            break;
        }
        case 6:
            // The view rests for the first 1000 of the 4000 ms, then sweeps. At u = 0 yaw and
            // distance equal the end values of state 5, and -670883585 is close to 0xD8000000 read
            // as signed, so the picture does not jump. The distance ends at 1.6.
            if (t < 3000) {
                const int32_t u = 3000 - t;
                external_yaw = static_cast<uint32_t>(0x41000000 - mul_div(u, 0x10000000, 6000));
                external_pitch = static_cast<uint32_t>(mul_div(u, 0x41000000, 3000) - 670883585);
                external_distance = static_cast<float>(u * 0.0004 + 0.4);
            }
            break;
        default: break;
        }
    }
    camera_sequence_timer_ms -= frame_ms;
    // With nothing to watch the stage ends at once instead of running out its time.
    if (camera_sequence_timer_ms <= 0 || !subject) player_planetfall();
}

void player_planetfall()
{
    camera_sequence_timer_ms = 0;
    craft_slot* s = player_slot_or_null();
    switch (camera_sequence_state) {
    case 0: return;
    case 1:
        if (s) {
            s->position = s->planet_entry;
            object_moved(s);
            s->orientation.position = s->planet_entry;
            s->autopilot = static_cast<uint8_t>(s->autopilot & ~3u);
            if (s->def) s->top_speed = static_cast<float>(s->def->vmax);
            s->planetfall_step = 0;
        }
        back_to_flight(s);
        return;
    case 3:
        // The loss states 3 and 4 clear the state themselves and skip back_to_flight, so the
        // external view and the watched object stay as they are.
        camera_sequence_state = 0;
        // With the pod out, the fighter is neither reported destroyed nor set back to aboard here.
        if (s && s->launch_state != LAUNCH_POD_OUT) {
            if (s->kind_flags[KIND_FLAG_FIGHTER]) {
                papi_fighter_destroyed(static_cast<int>(s - craft_slots) - SLOT_FIRST_FIGHTER);
                s->launch_state = LAUNCH_ABOARD;
            }
        }
        people_clear();
        return;
    case 4:
        camera_sequence_state = 0;
        craft_slots[SLOT_COMMAND_CRAFT].launch_state = LAUNCH_ABOARD;
        papi_lose_all_craft(papi);
        people_clear();
        return;
    case 5:
        if (!s) break;
        s->manoeuvre = MANOEUVRE_FOLLOW;
        s->tactical = TACTICAL_WAYFOLLOW;
        player_planet_entry_start();
        // Must follow player_planet_entry_start, which clears these same two bits.
        s->autopilot = static_cast<uint8_t>(s->autopilot | 3);
        start_sequence(6, 4000);
        if (!s->kind_flags[KIND_FLAG_OTHER_CRAFT] && !s->kind_flags[KIND_FLAG_ON_FOOT]) s->throttle = 250;
        s->forward_thrust = 0;
        if (s->kind_flags[KIND_FLAG_FIGHTER]) transit_queue_voice("VXV6.WAV", 4000);
        return;
    case 6:
        if (!s) break;
        if (s->kind_flags[KIND_FLAG_FIGHTER]) craft_report(s->slot_index, msg_lookup("PILOT_PLANETFALL"));
        else transit_queue_voice("VXV6.WAV", 4000);
        make_contrail(s);
        start_sequence(7, 1500);
        return;
    case 7:
        // Ends the burst begun in player_enter_planet; the contrail removed there was already made
        // anew at the end of state 6.
        if (s) dynamic_burst_stop(s);
        break;
    default: break;
    }
    back_to_flight(s);
}

void player_planet_entry_start()
{
    craft_slot* s = player_slot_or_null();
    if (!s) return;
    pte_request_refresh();
    const region_site* site = craft_slot_planet_site(s);
    dynamic_planet_entry(s, site_dynamic(site), 0.0, waypoint_set_of(s));
    s->autopilot = static_cast<uint8_t>(s->autopilot & ~3u);
    if (s->def) s->top_speed = static_cast<float>(s->def->vcrs);
    s->lookahead_clearance = -1.0f;
}

void craft_set_planet_approach(dynamic* craft, dynamic* planet)
{
    craft_slot* s = craft ? craft_slot_of(craft) : nullptr;
    if (!s || !planet) return;
    s->planet_position = planet->position;
    const vec3d out = unit_from(planet->position, s->position);
    // 150,000 above the surface is outside the 100,000 outer band, so a craft at this point has
    // not yet set off the planet's messages.
    vec3d_scale(&s->planet_entry, &out, static_cast<float>(planet->radius + APPROACH_EXTRA));
    vec3d_add_to(&s->planet_entry, &planet->position);
}

void player_orbit_entry(dynamic* obj)
{
    craft_slot* o = obj ? craft_slot_of(obj) : nullptr;
    const craft_slot* p = player_slot_or_null();
    if (!o || o - craft_slots > SLOT_LAST_FIGHTER) return;
    // Tests the player's state, not the craft's. Once the player's own craft has gone from 1 to 2
    // here, a later call for any craft takes the release path below, so the others have to be
    // entered first.
    if (p && p->orbit_state == 1) {
        o->orbit_state = 2;
        o->manoeuvre = MANOEUVRE_FIXED_ORBIT;
        if (obj == player_object) {
            transit_say(2, msg_lookup("VXV81LFO"), "VXV81LFO.WAV", 1000);
            transit_queue_voice("VXV26.WAV", 10000);
        }
        return;
    }
    o->orbit_state = 0;
    o->manoeuvre = MANOEUVRE_FOLLOW;
    o->orbit_body = nullptr;
    if (obj == player_object) transit_say(2, msg_lookup("VXV81MFO"), "VXV81MFO.WAV", 500);
}

void dynamic_burst_start(dynamic* obj)
{
    // The flag makes a repeated start harmless and is set even without a model; dynamic_burst_stop
    // relies on it in the same way.
    if (!obj || (obj->effect_flags & EFFECT_BURST)) return;
    obj->effect_flags = static_cast<uint8_t>(obj->effect_flags | EFFECT_BURST);
    if (obj->model) obj->model->StartBurst();
}

void dynamic_burst_stop(dynamic* obj)
{
    if (!obj || !(obj->effect_flags & EFFECT_BURST)) return;
    obj->effect_flags = static_cast<uint8_t>(obj->effect_flags & ~EFFECT_BURST);
    if (obj->model) obj->model->StopBurst();
}

// --- sites and the ceiling ----------------------------------------------------------------------

void dynamic_place_at_site(dynamic* obj, region* r, int index, vec3d* position, vec3d* aim)
{
    if (!r || r->site_count <= 0 || !r->sites) {
        vec3d_set(position, 0.0, 0.0, 0.0);
        vec3d_set(aim, 10000000.0, 0.0, 0.0);
        return;
    }
    // An index out of range, such as -1, picks a random site.
    if (index < 0 || index >= r->site_count) index = crt_rand() % r->site_count;
    const region_site& site = r->sites[index];
    const object_header* s = site.object;
    const double spread = planetary(site.type) ? crt_rand() % 200000 + 400000 : crt_rand() % 15000 + 15000;
    // Passages: a site radius of 100, a craft radius of 20 and the least spread of 15,000 give d =
    // 15,120. The sideways parts are a half of 0 to d - 1, so 0 to 7,559 and never negative.
    const int32_t d = static_cast<int32_t>(site_radius(site) + obj->radius + spread);
    const int32_t a = crt_rand() % d;
    const int32_t b = crt_rand() % d;
    vec3d offset;
    vec3d_set(&offset, d, a / 2, b / 2);
    // A site whose scene object is not loaded stands at its own point,
    // unturned.
    if (s) mat3f_transform(&offset, &offset, &s->orientation.rotation);
    vec3d_add(position, region_site_point(&site), &offset);
    // Adds the offset a second time, so the aim lies further out on the same line and the craft
    // faces away from the site.
    vec3d_add(aim, position, &offset);
}

region_site* craft_slot_planet_site(const craft_slot* slot)
{
    if (!slot) return nullptr;
    // The remembered site wins, then the region's entrance, then a planetary site whose first link
    // leads here. The parent is searched before the other loaded regions, so its site is taken
    // when several lead here.
    if (slot->planet_site) return slot->planet_site;
    region* here = slot->region_ptr;
    if (!here) return nullptr;
    if (here->entrance) return here->entrance;
    auto leading_here = [here](region* r) -> region_site* {
        if (!r || !r->sites) return nullptr;
        for (int i = 0; i < r->site_count; ++i) {
            region_site& s = r->sites[i];
            if (planetary(s.type) && s.link_count > 0 && s.links && s.links[0] == here) return &s;
        }
        return nullptr;
    };
    if (region_site* s = leading_here(region_parent(here))) return s;
    for (region* r = region_loaded_first(); r; r = region_loaded_next(r))
        if (region_site* s = leading_here(r)) return s;
    return nullptr;
}

void craft_slot_set_planet_site(craft_slot* slot, region_site* site)
{
    if (!slot) return;
    // Null is stored as well, and sends later lookups back to the search in
    // craft_slot_planet_site.
    slot->planet_site = site;
    if (!site && DebugLog) std::fputs("NULL STATIC DATA STORED IN PLANET POINTER\n", DebugLog);
}

double dynamic_ceiling_altitude(const dynamic* craft)
{
    const object_def* def = craft ? craft->def : nullptr;
    // Only kinds 20, 22 and 24 with a higher ceiling of their own get past the default: 10,000
    // gives 8,500. transit_proximity_warnings compares the height above ground with this to start
    // the climb.
    if (def && def->ceiling > CEILING_M && (def->kind == 20 || def->kind == 22 || def->kind == 24))
        return 0.85 * def->ceiling;
    return CEILING_M;
}
