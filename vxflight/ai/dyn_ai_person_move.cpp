// The movement step of persons: walking, falling and flying with the
// jetpack on land and in space, swimming, wading and walking the sea floor
// in water, and breathing from the air supply under water and in thin air.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "player_assets/crewmember.h"
#include "player_assets/papi.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/dynamics/attach.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/dyn_status.h"
#include "vxflight/dynamics/dyn_turn.h"
#include "vxflight/dynamics/dyn_update.h"
#include "vxflight/dynamics/hull.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/hud/info.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/planet/planets.h"
#include "vxflight/shell/keymap.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"

namespace {

constexpr double GRAVITY = 9.7536;
// Applied to the downward speed and to the total speed separately in touch_down, so either one can
// count while the other is dropped.
constexpr int FALL_THRESHOLD = 10;
constexpr int FALL_DAMAGE_CAP = 1000;
constexpr float STOP_SPEED = 0.3f;
// Ground heights here are relative to the sea surface at 0. A walker starts to float once the
// ground is below -2.2, while a swimmer stands up once it is above WADING_DEPTH, -1.2. The gap
// keeps a walker or a floating swimmer over ground at -1.7 in its present mode, rather than
// switching back and forth between frames.
constexpr double DEEP_WATER = -2.2;
constexpr double CEILING_BAND = 0.95;
constexpr double CEILING_PUSH = -1219.2;
constexpr double THIN_AIR = 152.4;
constexpr double STEEP_SLOPE = 0.81;
constexpr double WADING_DEPTH = -1.2;
constexpr double SWIM_FLOOR = -2.0;
constexpr double NPC_RISE = 12.192;
constexpr double SINK_RATE = -97.536;
constexpr double SURFACE_SPRING = 0.003;
constexpr double SURFACE_PITCH = 1000000.0;
constexpr int SWIM_FRAME_LIMIT = 250;
constexpr int CHOKE_STEP = 300;
constexpr int ON_FOOT_VIEW = 24;
// A quarter turn in 32-bit angle units: the most the surface pitch-down
// turns a swimmer in one frame.
constexpr double QUARTER_TURN = 1073741824.0;

bool in_world(const dynamic* o)
{
    return o->presence == PRESENCE_IN_WORLD;
}

bool on_planet(const dynamic* o)
{
    return o->region_ptr && region_is_surface(o->region_ptr);
}

// The modes in which person_ground_move leaves gravity off. on_foot_move adds
// MANOEUVRE_SINKING_LISTED and MANOEUVRE_ON_SEABED to them for its own, wider test.
bool water_mode(uint8_t m)
{
    return m == MANOEUVRE_FLOATING || m == MANOEUVRE_LISTING || m == MANOEUVRE_SINKING;
}

bool jetpack_running(dynamic* p)
{
    return dynamic_jetpack_on(p) != 0;
}

// The controlled person breathes from the air supply no longer.
void clear_air_bit(dynamic* p)
{
    if (p != player_object)
        return;
    if (craft_slot* s = craft_slot_of(p))
        s->flags_5008 &= static_cast<uint8_t>(~SLOT_STATUS_AIR_SUPPLY);
}

void detach(dynamic* p)
{
    if (ai_host(p))
        dynamic_unlink_attachment(p);
}

void set_z(dynamic* p, double z)
{
    // The height is held in three places, the shared working position and two in the object; all
    // are written together so that code reading any of them later in the step sees the same value.
    working_position.z = z;
    p->position.z = z;
    p->orientation.position.z = z;
    object_moved(p);
}

void put_weapon_away(dynamic* p)
{
    person_select_weapon(p, -1, -1);
}

// The up axis turned toward a direction (mode 3) at a rate per ms.
void turn_up(dynamic* p, const vec3d& toward, int ms, float rate_per_ms)
{
    // The rate grows with the frame time, so turning does not depend on the frame rate: 20 ms at
    // 100 per ms gives 2000, at the 20 per ms used in water 400.
    turn_request req;
    req.mode = 3;
    req.target = toward;
    req.reference = dynamic_axis(p, 2);
    req.rate = static_cast<float>(ms) * rate_per_ms;
    req.cap = 4096;
    dynamic_turn_toward(p, req);
}

// The controlled person seen from its own eyes on foot.
bool in_on_foot_view(const dynamic* p)
{
    return p == player_object && view_state == ON_FOOT_VIEW;
}

void add_forward_speed(dynamic* p)
{
    // Adds to the velocity rather than setting it, so falling and drifting motion carries on. It
    // must run once per step: on_foot_move hands swimmers over before its own call because
    // person_swim_move makes the call itself.
    const vec3d f = dynamic_axis(p, 0);
    vec3d push;
    vec3d_scale(&push, &f, p->speed);
    vec3d_add_to(&p->velocity, &push);
}

// Coming onto the loaded terrain window lifts the person by the ground
// there (below the sea too); leaving it lowers it by the same amount.
void window_edge(dynamic* p, double h)
{
    // GROUND_ON_WINDOW remembers which side of the edge the person was on, so the lift is applied
    // once per crossing and not on each frame spent on the window.
    uint8_t& bits = ai_ground_bits(p);
    const bool log = DebugLog && debug_level > 2;
    if (planet_ground_on_cell && !(bits & GROUND_ON_WINDOW)) {
        bits |= GROUND_ON_WINDOW;
        ai_set_map_lift(p, static_cast<float>(h));
        // Adds the stored float, not h, so that leaving takes off exactly what was added. A person
        // lifted by 120 on entry goes down by 120 on exit, even if the ground height is 90 by
        // then.
        working_position.z += ai_map_lift(p);
        if (log)
            std::fprintf(DebugLog, "%s returned to map, moved %f\n", info_object_label(p), ai_map_lift(p));
    } else if (!planet_ground_on_cell && (bits & GROUND_ON_WINDOW)) {
        bits = static_cast<uint8_t>(bits & ~GROUND_ON_WINDOW);
        working_position.z -= ai_map_lift(p);
        if (log)
            std::fprintf(DebugLog, "%s left map, moved %f\n", info_object_label(p), ai_map_lift(p));
        ai_set_map_lift(p, 0.0f);
    }
}

// Touchdown on the ground or splashdown into water from a fall or a jump.
void touch_down(dynamic* p, bool touch, bool splash)
{
    clear_air_bit(p);
    // A splash without ground contact leaves the person unlanded; the floating mode set below then
    // hands it to the swim step.
    if (touch)
        ai_landed(p) = 1;
    // While this timer runs, the ceiling rule is skipped and person_ground_move still goes through
    // its placement step for someone who is not landed, such as a swimmer who has just splashed
    // down.
    p->takeoff_timer = 4000;
    // Damage is a quarter of the downward speed plus the total speed, in whole numbers. A straight
    // fall at 30 gives (30 + 30) / 4 = 15; coming down at 8 with a total of 20 gives (0 + 20) / 4
    // = 5. A rising person has a negative first term, which becomes 0.
    int a = truncate_to_int32(-p->velocity.z);
    if (a < FALL_THRESHOLD)
        a = 0;
    int b = truncate_to_int32(vec3d_length(&p->velocity));
    if (b < FALL_THRESHOLD)
        b = 0;
    const int d = (a + b) / 4;
    if (d > 0) {
        dynamic_apply_damage(p, std::min(d, FALL_DAMAGE_CAP), nullptr, "Ground collision", 1, 0);
        if (touch && p == player_object)
            dyn_ai_play_sound("HIT_SHIELD3.WAV", p);
    }
    if (dynamic_is_player_unit(p))
        if (craft_slot* s = craft_slot_of(p))
            ai_flight_mode_bits(s) = static_cast<uint8_t>(ai_flight_mode_bits(s) & ~0x2);
    if (splash) {
        p->manoeuvre = MANOEUVRE_FLOATING;
        if (dynamic_is_fp_player(p))
            dyn_ai_play_sound("WATER_SPLASH_SMALL.WAV", p);
    }
    if (p->tactical == TACTICAL_LAND)
        p->tactical = TACTICAL_LANDING_OPS;
    if (ai_disabled(p))
        dynamic_kill(p, nullptr, 0, "Self-Destruct");
    // Comes after the damage, which needs the falling speed. Speed then keeps 80 % of the
    // horizontal part: a velocity of (3, 4, -30) becomes (3, 4, 0) with speed 4.
    p->velocity.z = 0.0;
    p->speed = vec3d_length(&p->velocity) * 0.8f;
}

// Near the jetpack's ceiling the person is pushed down, the harder the
// closer it is; above 500 ft it breathes from its air supply at a load
// that grows to 100 % at 95 % of the ceiling.
void ceiling_and_thin_air(dynamic* p, double h, double base, float t)
{
    // The caller has checked that def exists and that the ceiling is not 0.
    const double ceiling = p->def->ceiling;
    // Height of the feet over the ground, with ground below the sea counted as 0, so over water it
    // is the height above the surface.
    const int above = std::max(0, truncate_to_int32(working_position.z - (std::max(0, truncate_to_int32(h)) + base)));
    const double lim = CEILING_BAND * ceiling;
    // With a ceiling of 1000 the band starts at 950. At 975 the factor is 25 / 50, half the full
    // push; it reaches 1 at the ceiling and keeps growing above it.
    if (above > lim)
        p->velocity.z += t * CEILING_PUSH * world_settle() * (above - lim) / (ceiling - lim);
    // With a ceiling this low the band's divisor would be 0 or negative and
    // a person a few units up would choke: the rule needs room above 500 ft.
    if (lim > THIN_AIR) {
        // For the same ceiling the range is 152.4 to 950: a height of 551 gives 398.6 * 100 /
        // 797.6, just under 50, which is passed on as 49. The early return keeps the air bit that
        // person_air_step may have set from being cleared again below.
        const double pct = (above - THIN_AIR) * 100.0 / (lim - THIN_AIR);
        if (pct >= 1.0) {
            person_air_step(p, truncate_to_int32(t * 1000.0), truncate_to_int32(std::min(pct, 100.0)));
            return;
        }
    }
    clear_air_bit(p);
}

// The fall of a person in a frame of its swim step: a swimmer near the
// surface heading up is pitched down, bounded so that it neither divides by
// a depth near 0 nor turns more than a quarter turn in a frame.
void surface_pitch(dynamic* p, int ms)
{
    const vec3d f = dynamic_axis(p, 0);
    if (!(f.z > 0.0) || !(p->position.z > -10.0))
        return;
    // Steeper and shallower means a stronger turn. With f.z 0.5, a depth of 5 and 20 ms, m is
    // 100000 and the angle -2000000 units, about 0.17 degrees.
    double m = f.z * SURFACE_PITCH;
    if (p->position.z < 0.0)
        m /= std::max(1.0, -p->position.z);
    const double angle = std::clamp(-ms * m, -QUARTER_TURN, QUARTER_TURN);
    // Goes through a signed integer first, so that a negative angle wraps to the matching unsigned
    // angle, where a full turn is 2 to the 32nd.
    xform3d_rotate_y(&p->orientation, static_cast<uint32_t>(truncate_to_int32(angle)));
}

// The person's crew member, when it has one that is active.
CrewMember* crew_of(const dynamic* p)
{
    if (p->crew_index < 0)
        return nullptr;
    CrewMember* m = crew_member(p->crew_index);
    return m && m->IsActive() ? m : nullptr;
}

}  // namespace

bool fp_player_airborne(dynamic* obj)
{
    return dynamic_is_fp_player(obj) && (jetpack_running(obj) || !ai_landed(obj));
}

void person_ground_move(dynamic* obj, float t, int posture_at_start)
{
    // A negative value means the caller has no earlier posture to give. on_foot_move passes the
    // one it read before it could change it to standing.
    if (posture_at_start < 0)
        posture_at_start = person_posture(obj);
    const int ms = truncate_to_int32(t * 1000.0f);
    const vec3d up = dynamic_axis(obj, 2);
    vec3d u, a, b;
    // The probe runs one radius either way along the body's own up axis, so for a tilted person it
    // is tilted too.
    vec3d_scale(&u, &up, obj->radius);
    const double base = dynamic_model_base_height(obj);
    // 1. The ground, or the deck of the host, under the person.
    vec3d_add(&a, &working_position, &u);
    vec3d_sub(&b, &working_position, &u);
    // Reset before the probe, because its value afterwards decides whether the person is still on
    // a structure.
    ground_hit_structure = 0;
    const double h = segment_hits_terrain(obj->region_ptr, &a, &b, ai_host(obj));
    vec3d normal = ground_normal;
    const bool over_water = h < 0.0;
    // Stepping off a deck. The landed state survives if there is ground at sea level or higher
    // that reaches the feet. With base 1, a person at 12 over ground at 10 has 11 against 12, so
    // it loses the landed state and falls.
    if (!ground_hit_structure && ai_host(obj)) {
        dynamic_unlink_attachment(obj);
        if (!(h >= 0.0 && h + base > working_position.z))
            ai_landed(obj) = 0;
    }
    // 2.
    window_edge(obj, h);

    if (ai_landed(obj)) {
        // 3.
        clear_air_bit(obj);
        // A deck over deep water is exempt, since there the host carries the person.
        if (!ai_host(obj) && h < DEEP_WATER) {
            put_weapon_away(obj);
            ai_landed(obj) = 0;
            obj->manoeuvre = MANOEUVRE_FLOATING;
        }
        // Starting the jetpack lifts the first-person player off. The deep-water case above has
        // just cleared the landed state, so that player comes through here as well and is
        // detached.
        if (fp_player_airborne(obj) && obj->tactical != TACTICAL_LAND) {
            ai_landed(obj) = 0;
            detach(obj);
        } else if (obj->speed < STOP_SPEED) {
            vec3d_zero(&obj->velocity);
            obj->speed = 0.0f;
        }
    } else {
        // 4.
        if (!water_mode(obj->manoeuvre) && !jetpack_running(obj))
            obj->velocity.z += t * -GRAVITY;
        const int posture = person_posture(obj);
        // base is the height of the working position over the feet, so this asks whether the feet
        // are below the ground.
        bool touch = h + base > working_position.z;
        // Needs feet below sea level and a person that is not rising, so someone climbing out of
        // the water does not splash back in.
        const bool splash = over_water && base > working_position.z && obj->velocity.z <= 0.0;
        // In the first frames of a leap the feet may still be at ground level; counting that as a
        // touch would end the jump before it began.
        if ((posture == FP_JUMP || posture == FP_PRONE_DIVE) && obj->velocity.z > 0.0)
            touch = false;
        if (touch || splash) {
            touch_down(obj, touch, splash);
            // The damage or the self-destruct in touch_down can take the person out of the world,
            // and the placement below must not run on it then.
            if (!in_world(obj))
                return;
        } else if (obj->takeoff_timer == 0 && obj->def && obj->def->ceiling != 0.0f) {
            ceiling_and_thin_air(obj, h, base, t);
        }
    }

    // 5. Placement on the ground.
    if (!ai_landed(obj) && obj->takeoff_timer == 0)
        return;
    if (ai_landed(obj))
        set_z(obj, h + base);
    else if (over_water)
        vec3d_set(&normal, 0.0, 0.0, 1.0);
    // An up axis with z below 0.81 leans more than about 36 degrees from the vertical; such a
    // person goes prone, or crouches where it cannot.
    if (!in_on_foot_view(obj) && dynamic_axis(obj, 2).z < STEEP_SLOPE)
        person_set_posture(obj, person_can_go_prone(obj) ? FP_PRONE : FP_CROUCH);
    // Persons who began the step upright stay vertical on a slope; those crouching or prone lie
    // along it. Because the starting posture counts, someone put prone just above is aligned to
    // the slope from a later step.
    if (posture_at_start != FP_CROUCH && posture_at_start != FP_PRONE)
        vec3d_set(&normal, 0.0, 0.0, 1.0);
    if (!(in_on_foot_view(obj) && !external_view_on))
        turn_up(obj, normal, ms, 100.0f);
    if (ai_landed(obj)) {
        // Second placement, for the final normal. The foot point lies base along the normal from
        // the body, so on a slope it is beside the point probed first and its ground can differ.
        // With g2 at 10, base 1 and normal.z 0.9 the body goes to 10.9; with a vertical normal the
        // full base is added.
        vec3d q, p;
        vec3d_scale(&q, &normal, static_cast<float>(base));
        vec3d_sub(&p, &working_position, &q);
        double g2;
        if (ai_host(obj)) {
            vec3d_add(&a, &p, &u);
            vec3d_sub(&b, &p, &u);
            g2 = segment_hits_terrain(obj->region_ptr, &a, &b, ai_host(obj));
        } else {
            g2 = planet_ground_height(&p);
        }
        set_z(obj, g2 + normal.z * base);
    }
}

void on_foot_move(dynamic* obj, int ms)
{
    // 1.
    ai_state_bits(obj) &= static_cast<uint8_t>(~STATE_MOVED);
    // Read before the water exit below can change it, since person_ground_move needs the posture
    // the step began with.
    const int posture = person_posture(obj);
    const bool jetpack = jetpack_running(obj);
    const uint8_t m = obj->manoeuvre;
    const bool wet = water_mode(m) || m == MANOEUVRE_SINKING_LISTED || m == MANOEUVRE_ON_SEABED;
    // 2.
    if (wet && (!jetpack || obj->velocity.z < 0.0)) {
        // A running jetpack takes a person out of the swim step unless it is moving down. The swim
        // step does the whole move itself, so nothing below may run after it.
        person_swim_move(obj, ms);
        return;
    }
    // 3. Rising out of the water on the jetpack.
    if (wet && m != MANOEUVRE_SINKING_LISTED) {
        person_set_posture(obj, FP_STAND);
        obj->manoeuvre = MANOEUVRE_FOLLOW;
    }
    // 4.
    if (in_world(obj)) {
        add_forward_speed(obj);
        // Speed now holds the length of the whole velocity, including falling, and the movement
        // test below depends on it.
        obj->speed = vec3d_length(&obj->velocity);
    }
    // 5.
    if (on_planet(obj)) {
        person_ground_move(obj, static_cast<float>(ms) * 0.001f, posture);
        // A fatal landing ends the step, leaving STATE_MOVED cleared.
        if (!in_world(obj))
            return;
    } else if (!ai_host(obj) || jetpack || planet_entry_state != 0) {
        // Free flight in space: without a host, on the jetpack, or during a planet entry the
        // person lets go of the deck. A dead person's motion is kept, as idling would replace it.
        detach(obj);
        ai_landed(obj) = 0;
        if (person_motion(obj) != FP_MOTION_DEAD)
            person_set_motion(obj, FP_IDLE);
    } else if (ai_landed(obj)) {
        dynamic_stand_on_deck(obj, ms);
    }
    // 6.
    vec3d& impulse = ai_impulse(obj);
    // The impulse acts like extra velocity for a single step and is then used up. A velocity of 2
    // over 50 ms moves the person by 0.1.
    if (obj->speed >= 0.0001f || impulse.x != 0.0 || impulse.y != 0.0 || impulse.z != 0.0) {
        vec3d step;
        vec3d_add(&step, &impulse, &obj->velocity);
        vec3d_scale_by(&step, static_cast<float>(ms * 0.001));
        vec3d_add_to(&working_position, &step);
        vec3d_zero(&impulse);
    }
    // 7.
    if (!ai_landed(obj))
        detach(obj);
    ai_state_bits(obj) |= STATE_MOVED;
}

void person_swim_move(dynamic* obj, int ms)
{
    // 1.
    int p = person_posture(obj);
    // Starts each swim step without the bit; person_air_step sets it again if the person turns out
    // to be breathing from its supply.
    clear_air_bit(obj);
    // 2. Entering or staying in the water.
    if (obj->manoeuvre == MANOEUVRE_ON_SEABED) {
        // A jump is the way off the sea floor by choice: the mode changes to floating, and the
        // sea-floor test further down leaves jumpers alone.
        if (p == FP_JUMP) {
            put_weapon_away(obj);
            obj->manoeuvre = MANOEUVRE_FLOATING;
        } else {
            ai_landed(obj) = 1;
        }
    } else if (p == FP_FLOAT || p == FP_SWIM || p == FP_JUMP) {
        ai_landed(obj) = 0;
        detach(obj);
    } else {
        // The posture on entry decides the mode. Someone standing just begins to float, while
        // someone crouching or prone goes to the sea-floor mode. p is read back after each change
        // so that later tests use the posture actually in force.
        const int before = p;
        person_set_motion(obj, FP_IDLE);
        person_set_posture(obj, FP_FLOAT);
        p = person_posture(obj);
        if (before != FP_FLOAT && before != FP_JUMP && before != FP_STAND) {
            put_weapon_away(obj);
            person_set_posture(obj, FP_FLOAT);
            p = person_posture(obj);
            obj->manoeuvre = MANOEUVRE_ON_SEABED;
        }
    }
    // 3.
    if (p == FP_SWIM)
        dynamic_smooth_yaw(obj, ms);
    // 4.
    add_forward_speed(obj);
    // 5. The ground under the water.
    const double g = planet_ground_height(&working_position);
    const double base = dynamic_model_base_height(obj);
    // Shallow enough to wade: the person stands and leaves the water modes. The step ends without
    // moving; on_foot_move takes its land path the next time.
    if (g > WADING_DEPTH) {
        ai_landed(obj) = 1;
        obj->manoeuvre = MANOEUVRE_FOLLOW;
        person_set_posture(obj, FP_STAND);
        return;
    }
    if (g < SWIM_FLOOR && p != FP_JUMP) {
        // With ground at -8 and base 1, a person below -7 has reached the sea floor. Standing,
        // crouching and prone are kept there; other postures become standing.
        if (g + base > working_position.z) {
            ai_landed(obj) = 1;
            obj->manoeuvre = MANOEUVRE_ON_SEABED;
            if (p != FP_STAND && p != FP_CROUCH && p != FP_PRONE)
                person_set_posture(obj, FP_STAND);
            p = person_posture(obj);
        } else if (obj != player_object) {
            // Persons other than the controlled one rise by themselves over deep water, gaining
            // about 0.61 of upward speed in a 50 ms step.
            obj->velocity.z += ms * NPC_RISE * 0.001;
        }
    } else if (obj->manoeuvre == MANOEUVRE_ON_SEABED) {
        // The floor has risen to between -2.0 and -1.2, too shallow for the sea-floor mode but too
        // deep to wade, so the person floats.
        ai_landed(obj) = 0;
        detach(obj);
        obj->manoeuvre = MANOEUVRE_FLOATING;
        person_set_posture(obj, FP_FLOAT);
        p = person_posture(obj);
    }
    // 6.
    if (ms > SWIM_FRAME_LIMIT)
        return;
    // A frame longer than 250 ms has already returned: the sinking and spring terms grow with the
    // frame time and would throw the person far off. Its impulse stays stored for the next step.
    if (obj->manoeuvre == MANOEUVRE_ON_SEABED) {
        // 7.
        const double z = planet_ground_height(&working_position) + base;
        if (planet_ground_on_cell && person_posture(obj) != FP_JUMP) {
            set_z(obj, z);
            turn_up(obj, ground_normal, ms, 100.0f);
        }
        person_air_step(obj, ms, 100);
    } else {
        // 8.
        if (p == FP_SWIM)
            surface_pitch(obj, ms);
        const double k = p == FP_SWIM ? 0.55 : 0.6;
        // Signed distance from the resting height, positive above it. With radius 1 and base 0.9,
        // a floating person rests at z 0.3 and a swimmer at 0.35, where the spring below has no
        // effect.
        const double depth = obj->radius * k + obj->position.z - base;
        const bool still = ai_disabled(obj) || !in_world(obj);
        const double r = obj->radius;
        if (depth > r) {
            if (jetpack_running(obj)) {
                obj->manoeuvre = MANOEUVRE_NONE;
            } else {
                // Without a jetpack a person cannot hang above the water: it is set back to the
                // surface and loses half its horizontal speed per step.
                working_position.z = 0.0;
                obj->velocity.x *= 0.5;
                obj->velocity.y *= 0.5;
            }
            obj->velocity.z += ms * SINK_RATE * 0.001;
        } else if (depth > -r && depth < r) {
            // Within one radius of the resting height the person breathes freely and its supply is
            // refilled at once. The sound depends on the supply not being full, so it is not
            // repeated while the person stays up.
            const int32_t full = person_air_supply(obj);
            if (obj == player_object && ai_air_left(obj) != full)
                dyn_ai_play_sound("PLAYER_O2_INHALE.WAV", obj);
            ai_air_left(obj) = full;
            if (!jetpack_running(obj))
                vec3d_scale_by(&obj->velocity, 0.5f);
            // Pulls toward the resting height: radius 1, 0.5 too low and 20 ms give a lift of
            // 0.03. A person below that height and moving down is left out, otherwise it could not
            // dive.
            if (depth > 0.0 || still || obj->velocity.z >= 0.0)
                working_position.z += -r * depth * ms * SURFACE_SPRING;
        } else {
            person_air_step(obj, ms, 100);
            // A disabled person sinks. One that is merely not swimming loses half its velocity per
            // step and so comes to hang in the water.
            if (still && obj->manoeuvre != MANOEUVRE_ON_SEABED)
                obj->velocity.z += ms * SINK_RATE * 0.001;
            else if (!still && p != FP_SWIM)
                vec3d_scale_by(&obj->velocity, 0.5f);
        }
    }
    // 10.
    ai_state_bits(obj) &= static_cast<uint8_t>(~STATE_MOVED);
    vec3d& impulse = ai_impulse(obj);
    vec3d step;
    vec3d_add(&step, &obj->velocity, &impulse);
    vec3d_scale_by(&step, static_cast<float>(ms * 0.001));
    vec3d_add_to(&working_position, &step);
    vec3d_zero(&impulse);
    // 11.
    if (p != FP_SWIM)
        turn_up(obj, world_up, ms, 20.0f);
}

void person_air_step(dynamic* obj, int ms, int percent)
{
    clear_air_bit(obj);
    // A reference, so the changes below go straight into the person's stored supply.
    int32_t& air = ai_air_left(obj);
    if (air > 0) {
        // The air runs out by the main loop's frame time.
        air -= mul_div(frame_ms, percent, 100);
        if (obj == player_object && air > 0 && air_supply_option != 0)
            if (craft_slot* s = craft_slot_of(obj))
                s->flags_5008 |= SLOT_STATUS_AIR_SUPPLY;
        // The step that empties the supply does no harm yet; choking begins with the next one.
        if (air < 0)
            air = 0;
        return;
    }
    // One health point is lost per 300 ms. A timer at 310 and a 20 ms step give 290, which is
    // under the limit, so 300 is added back to make 590 and a point is taken. However long the
    // step, it costs one point.
    int32_t choke = ai_choke_timer(obj) - ms;
    if (choke >= CHOKE_STEP) {
        ai_set_choke_timer(obj, choke);
        return;
    }
    choke += CHOKE_STEP;
    ai_set_choke_timer(obj, choke);
    CrewMember* member = crew_of(obj);
    // Stays 0 for a person without an active crew member, who therefore dies at the first choke
    // instead of losing health gradually.
    int health = 0;
    if (member) {
        health = std::max(0, member->GetHealth() - 1);
        member->SetHealth(health);
        // Sounds at multiples of ten, including 0, and not at each point lost.
        if (obj == player_object && health % 10 == 0)
            dyn_ai_play_sound("PLAYER_CHOKE.WAV", obj);
    }
    if (health == 0 && !(DebugLog && opt_cheats))
        dynamic_explode(obj, nullptr, 0, "Insufficient Air");
}
