/*
 * Flies guided weapons one frame at a time and carries an orbital weapon from space down to its
 * impact. dynamic_guidance_step moves working_position, then steers and sets the speed change for
 * the next frame. A weapon ordered into the atmosphere goes through enter_planet, which changes
 * its order so that orbital_strike takes over, and strike_impact deals the damage once. Along the
 * way the step raises the player's missile warnings and may make the target switch on its
 * disruptor and jink. The strike and warning variables are globals shared with the view and the
 * cockpit.
 */
#include "vxflight/dynamics/guidance.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "host/win/crand.h"
#include "vxflight/view/camera.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/dyn_turn.h"
#include "vxflight/dynamics/dyn_update.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/view/g2d.h"
#include "vxflight/hud/info.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/objdefs.h"
#include "terrain/pte.h"
#include "vxflight/planet/planets.h"
#include "vxflight/world/region.h"
#include "vxflight/dynamics/regupdate.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/sound/vxsound.h"

// enter_planet sets 1, and orbital_strike moves it from 1 to 2 and from 2 to 3 only, so each stage
// needs the one before.
int32_t strike_state = 0;
vec3d strike_point;
double strike_ground_height = 0.0;
uint8_t strike_planet_killer = 0;
region* strike_camera_region = nullptr;
float strike_camera_values[2] = {};
// Starts far beyond real ranges so that the first missile reported is taken as the closest.
float incoming_missile_distance = 1.0e30f;
vec3d incoming_missile_point;
int incoming_missiles[2] = {};
uint8_t incoming_warning_light = 0;
uint8_t incoming_warning_heavy = 0;
vec3d guidance_nav_goal;

namespace {

constexpr uint8_t OBJFLAG_STRIKE_DONE = 0x40;
constexpr uint8_t OBJFLAG_DISRUPTOR_ON = 0x80;
constexpr uint8_t SUBKIND_PLANET_KILLER = 10;

bool in_world(const dynamic* o) { return o->presence == PRESENCE_IN_WORLD; }

vec3d heading(const dynamic* o)
{
    vec3d h;
    mat3f_column(&o->orientation.rotation, &h, 0);
    return h;
}

// The surface region whose planet site object is `site`, null when none.
region* planet_of_site(const dynamic* site)
{
    if (!site)
        return nullptr;
    for (int i = 0; region_table && i < region_count; ++i) {
        region* r = &region_table[i];
        const region_site* e = r->entrance;
        if (r->kind != 0 && e && e->object == site && e->type >= 1 && e->type <= 3)
            return r;
    }
    return nullptr;
}

// The weapon reaches the planet below: it leaves its region for the planet
// region and falls on its strike point, and the view follows it.
void enter_planet(dynamic* obj)
{
    make_contrail(obj);
    dynamic* nav = dynamic_next_nav_object(obj);
    region* planet = planet_of_site(nav);
    // Also covers a missing nav object, since planet_of_site gives null for null; nav can be read
    // freely below.
    if (!planet)
        return;
    vec3d p, d;
    dynamic_nav_point(obj, &p, 0);
    vec3d_sub(&d, &p, &working_position);
    const double reach = static_cast<double>(nav->radius) + 50000.0 + obj->radius;
    if (vec3d_length(&d) >= reach)
        return;
    const float blast = obj->def ? obj->def->max_range : 0.0f;
    // With the target gone and the order changed, the rest of this guidance step passes over its
    // lost-target exit and runs orbital_strike in the same frame.
    dynamic_set_target(obj, nullptr);
    obj->order = ORDER_OTS_TARGET_LOCK;
    if (obj->region_ptr)
        region_remove_object(obj->region_ptr, obj, 0);
    region_add_object(planet, obj, nullptr);
    strike_point = obj->home_point;
    vec3d at = strike_point;
    // The fall starts above the height where the second strike stage begins: a blast radius of
    // 1,000 gives 17,240, against 2,000 for that stage.
    at.z = 2.0 * blast + 15240.0;
    obj->speed = 0.0f;
    vec3d_set(&obj->velocity, 10.0, 0.0, 0.0);
    xform3d_set_identity(&obj->orientation);
    xform3d_rotate_y(&obj->orientation, static_cast<uint32_t>(-0x40000000));
    dynamic_set_position(obj, at);
    // The rest of the frame moves working_position, so it must start from the new place and not
    // from the one in the old region.
    working_position = at;
    if (viewed_region) tacops_exit();
    set_external_view(4, 0, 2.0f);
    view_state = 31;
    strike_camera_region = planet;
    strike_camera_values[0] = 45.72f;
    strike_camera_values[1] = 2.0f * blast;
    strike_state = 1;
    if (obj->def && obj->def->weapon_subkind == SUBKIND_PLANET_KILLER)
        strike_planet_killer = 1;
    sound_play("TWEET.WAV", nullptr, nullptr, 0.0f, 0.9f, 0.0f);
}

void warn_player(dynamic* obj, float d)
{
    if (!player_object || obj->region_ptr != player_object->region_ptr)
        return;
    // Only the nearest missile's range and point are kept, while the counters below take in every
    // one reported.
    if (d < incoming_missile_distance) {
        incoming_missile_distance = d;
        incoming_missile_point = working_position;
    }
    ++incoming_missiles[0];
    ++incoming_missiles[1];
    // Subkinds 1 to 4 raise the light warning, 5 to 9 and 11 the heavy one. A planet killer (10)
    // or a weapon without a definition raises neither but is still counted.
    const int k = obj->def ? obj->def->weapon_subkind : 0;
    if (k >= 1 && k <= 4)
        incoming_warning_light = 1;
    else if ((k >= 5 && k <= 9) || k == 11)
        incoming_warning_heavy = 1;
}

// A target with a disruptor may switch it on against a weapon that has
// flown long enough.
void disruptor_reaction(dynamic* obj, dynamic* target, float lead)
{
    // guidance_lead reaches 2.0 at a range of 3,000, so the target reacts only when the weapon is
    // closer than that.
    if (!info_emd_available(target) || !(lead < 2.0f) || !obj->def)
        return;
    // life_ms runs down from the definition's value: a weapon with 60,000 ms must be below 50,000,
    // so more than ten seconds of its life are used up.
    if (!(obj->life_ms < obj->def->life_ms - 10000) || obj->owner_guard_ms != 0)
        return;
    if ((target->object_flags & OBJFLAG_DISRUPTOR_ON) || target->shields <= 0)
        return;
    // One chance in ten on each call, so the reaction comes at a varying moment.
    if (crt_rand() % 10 != 0)
        return;
    // A craft the player flies by hand is left to him; only on autopilot does it react by itself.
    if (target->slot_index >= 0 && target == player_object) {
        const craft_slot* slot = craft_slot_of(target);
        if (slot && slot->autopilot == 0)
            return;
    }
    target->object_flags |= OBJFLAG_DISRUPTOR_ON;
    if (DebugLog && debug_level > 1)
        std::fprintf(DebugLog, "%s EMD enabled\n", info_object_label(target));
    start_jink(target);
}

} // namespace

// Examples: 1,500 gives 0.5, 750 gives -0.25, and 5,000 gives 4, cut to 2. At exactly 1,000 the
// second branch applies and gives -0.5.
float guidance_lead(float d)
{
    float l = 0.0f;
    if (d > 1000.0f)
        l = (d - 1000.0f) * 0.001f;
    else if (d > 500.0f)
        l = -(d - 500.0f) * 0.001f;
    if (l < -1.5f)
        l = -1.5f;
    if (l > 2.0f)
        l = 2.0f;
    return l;
}

namespace {

// Needs obj->def, which orbital_strike has checked. The done flag goes up first and keeps the
// damage from being dealt twice.
void strike_impact(dynamic* obj, double g)
{
    region* r = obj->region_ptr;
    const float blast = obj->def->max_range;
    obj->object_flags |= OBJFLAG_STRIKE_DONE;
    screen_flash_level = 500;
    sound_play("EXPLODE_PLANET3.WAV", nullptr, nullptr, 0.0f, 0.9f, 0.0f);
    // Distances are measured from the strike point at the ground height passed in, not from the
    // weapon's own position.
    const vec3d ground{strike_point.x, strike_point.y, g};
    dynamic* ship = &craft_slots[SLOT_COMMAND_CRAFT];
    for (object_header* h = r ? r->objects : nullptr; h; h = h->next) {
        dynamic* o = static_cast<dynamic*>(h);
        if (o == obj)
            continue;
        vec3d d;
        vec3d_sub(&d, &o->position, &ground);
        if (vec3d_length(&d) <= blast)
            dynamic_kill(o, ship, 0, "OTS Weapon");
    }
    // An ordinary weapon ends here; what follows destroys the whole planet region.
    if (obj->def->weapon_subkind != SUBKIND_PLANET_KILLER || !r)
        return;
    region_set_flags(r, region_flags(r) | 0x20);
    char name[64] = {};
    // The key is copied in lower case and cut at 63 characters; the zeroed buffer keeps the name
    // terminated.
    for (int i = 0; r->key && r->key[i] && i < 63; ++i)
        name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(r->key[i])));
    pte2DestroyPlanet(name);
    for (object_header* h = r->objects; h; h = h->next) {
        dynamic* o = static_cast<dynamic*>(h);
        if (o == obj || !(o->flags & OBJFLAG_DYNAMIC))
            continue;
        // Player units and objects with a crew index go through dynamic_kill with the command
        // craft as the killer, and the rest simply vanish.
        if (dynamic_is_player_unit(o) || o->crew_index >= 0)
            dynamic_kill(o, ship, 0, "RANDOM Weapon");
        else
            dynamic_vanish(o);
    }
    // Takes the head of the list until it is empty, so region_remove_tio must unlink the record
    // for the loop to end. The object's surface link is cleared before it vanishes, as its record
    // is about to go.
    while (tio_record* t = r->tios) {
        if (t->object && (t->object->flags & OBJFLAG_DYNAMIC)) {
            t->object->surface = nullptr;
            dynamic_vanish(static_cast<dynamic*>(t->object));
        }
        region_remove_tio(r, t);
    }
    // The region update purges the region at the end of this frame; purging
    // here would free objects the update still walks.
}

} // namespace

void start_jink(dynamic* obj)
{
    if (!opt_jinking || !obj || !(obj->flags & OBJFLAG_DYNAMIC) || !obj->def || obj->def->kind != OBJKIND_FIGHTER)
        return;
    // A running jink is not restarted, and a halted or landing fighter does not begin one.
    if (obj->jink_timer != 0 || obj->tactical == TACTICAL_HALT || obj->tactical == TACTICAL_LAND)
        return;
    // The timer gets 500 to 1,499 and the count 1 to 10.
    obj->jink_timer = crt_rand() % 1000 + 500;
    obj->jink_count = static_cast<uint8_t>(crt_rand() % 10 + 1);
    if (DebugLog && debug_level > 1)
        std::fprintf(DebugLog, "%s performing jink\n", info_object_label(obj));
}

void dynamic_guidance_step(dynamic* obj, int ms)
{
    region* r = obj->region_ptr;
    if (r)
        region_set_flags(r, region_flags(r) | REGION_MOVED_FREE);
    // Read before enter_planet can change the order, so a weapon entering the planet makes its
    // normal move first in that frame.
    const bool strike = obj->order == ORDER_OTS_TARGET_LOCK;
    if (!strike) {
        vec3d h = heading(obj), dv, step;
        // Between frames obj->speed holds the speed change worked out at the end of the last step,
        // not the speed. It is added along the heading here, and the true speed is taken from the
        // velocity further down.
        vec3d_scale(&dv, &h, obj->speed);
        vec3d_add_to(&obj->velocity, &dv);
        vec3d_scale(&step, &obj->velocity, static_cast<float>(ms * 0.001));
        vec3d_add_to(&working_position, &step);
        if (r && region_is_surface(r) && working_position.z < planet_ground_height(&working_position)) {
            if (in_world(obj))
                dynamic_kill(obj, nullptr, 0, "Ground Impact");
            return;
        }
    }
    if (!in_world(obj)) {
        // Zero means no speed change next frame, so the weapon coasts on its velocity.
        obj->speed = 0.0f;
        dynamic_commit_position(obj);
        return;
    }
    if (obj->order == ORDER_ENTER_ATMOSPHERE)
        enter_planet(obj);
    obj->speed = vec3d_length(&obj->velocity);
    // The velocity is the vector to be turned, with the heading as its goal, so the path follows
    // the nose. Below 0.5 its direction is too poorly defined to use.
    if (obj->speed > 0.5f) {
        turn_request q;
        q.mode = 1;
        q.target = heading(obj);
        vec3d_normalize(&q.reference, &obj->velocity);
        q.rate = 2000.0f;
        q.cap = 16384;
        q.vector = &obj->velocity;
        dynamic_turn_toward(obj, q);
    }
    // Read after enter_planet, which clears it. A weapon that lost its target flies straight on.
    dynamic* target = obj->target;
    if (!target && obj->order != ORDER_OTS_TARGET_LOCK) {
        obj->speed = 0.0f;
        dynamic_commit_position(obj);
        return;
    }
    if (obj->order == ORDER_OTS_TARGET_LOCK) {
        orbital_strike(obj, ms);
        return;
    }
    dynamic_nav_point(obj, &guidance_nav_goal, 1);
    working_vector_a = guidance_nav_goal;
    working_goal_set = 1;
    vec3d to_goal;
    vec3d_sub(&to_goal, &guidance_nav_goal, &working_position);
    const float d = vec3d_length(&to_goal);
    obj->target_range = d;
    if (target == player_object)
        warn_player(obj, d);
    // Range as 0 to 1, full from 1,000 outward. It sets turn rate and speed goal: the rate is 750
    // at 1,000 and beyond, 1,375 at 500 and 2,000 at the goal.
    float c = d / 1000.0f;
    if (c > 1.0f)
        c = 1.0f;
    vec3d desired, t;
    // Only a full dynamic has a velocity to lead by; for other targets the weapon aims straight at
    // the goal.
    if (target->flags & OBJFLAG_DYNAMIC) {
        const float lead = guidance_lead(d);
        vec3d ahead;
        vec3d_scale(&ahead, &target->velocity, lead);
        vec3d_add(&t, &guidance_nav_goal, &ahead);
        vec3d_sub(&t, &t, &working_position);
        vec3d_normalize(&desired, &t);
        disruptor_reaction(obj, target, lead);
    } else {
        vec3d_normalize(&desired, &to_goal);
    }
    bool accelerate = false, brake = false;
    const vec3d h = heading(obj);
    // The goal lies behind the weapon. It slows down and, beyond 2,000, pitches round at a fixed
    // 750, since c is 1 there.
    if (vec3d_dot(&h, &to_goal) < 0.0f) {
        brake = true;
        if (d > 2000.0f)
            xform3d_rotate_y(&obj->orientation, static_cast<uint32_t>((1.0f - c) * 1250.0f + 750.0f) << 16);
    } else {
        turn_request q;
        q.mode = 1;
        q.target = desired;
        q.reference = h;
        q.rate = (1.0f - c) * 1250.0f + 750.0f;
        q.cap = 32768;
        const int turn = dynamic_turn_toward(obj, q);
        if (turn < 175) {
            accelerate = d > 50.0f;
            brake = d > 10.0f;
        }
        if (turn > 300)
            brake = true;
        obj->manoeuvre = MANOEUVRE_FOLLOW;
    }
    const object_def* def = obj->def;
    if (def && (accelerate || brake)) {
        // When braking, the goal rises with range from vmin to vcrs: with 100 and 300, c = 0.5
        // gives 200.
        const float goal = brake ? (def->vcrs - def->vmin) * c + def->vmin : (def->vmax - def->vcrs) * c + def->vcrs;
        // The gain of one frame is held at 1: above it the speed would
        // overshoot its goal further each frame.
        float gain = def->acc * static_cast<float>(ms * 0.001);
        if (gain > 1.0f)
            gain = 1.0f;
        // Stores the change and not the new speed: goal 200, speed 300 and gain 0.5 leave -50,
        // which the next frame adds along the heading.
        obj->speed = (goal - obj->speed) * gain;
    } else {
        obj->speed = 0.0f;
    }
    dynamic_commit_position(obj);
}

void orbital_strike(dynamic* obj, int ms)
{
    make_contrail(obj);
    // A halted weapon keeps its place, and one without a definition has no blast radius or speeds
    // to work with.
    if (obj->tactical == TACTICAL_HALT || !obj->def) {
        dynamic_commit_position(obj);
        return;
    }
    const float blast = obj->def->max_range;
    const double top = strike_state < 0 ? obj->def->vcrs : obj->def->vmax;
    vec3d u, step;
    vec3d_normalize(&u, &obj->velocity);
    vec3d_scale(&obj->velocity, &u, static_cast<float>(top * ms * 0.001));
    vec3d_scale(&step, &obj->velocity, static_cast<float>(ms * 0.001));
    vec3d_add_to(&working_position, &step);
    guidance_nav_goal = strike_point;
    double g = planet_ground_height(&working_position);
    // Ground below zero counts as zero, so the weapon never goes deeper than that before it
    // strikes.
    if (g < 0.0)
        g = 0.0;
    strike_ground_height = g;
    // Without terrain the ground height cannot decide an impact, so the weapon only moves.
    if (!terrain_present) {
        dynamic_commit_position(obj);
        return;
    }
    const double above = working_position.z - g;
    if (above < 2.0 * blast) {
        if (strike_state == 1)
            strike_state = 2;
        obj->gun_recharge -= ms;
    }
    // Both limits must hold: with a blast radius of 1,000 it strikes below 15.24, with one of 10
    // below 10.
    if (!(above < blast && above < 15.24)) {
        dynamic_commit_position(obj);
        return;
    }
    if (strike_state == 2)
        strike_state = 3;
    dynamic_commit_position(obj);
    if (!(obj->object_flags & OBJFLAG_STRIKE_DONE))
        strike_impact(obj, g);
    dynamic_vanish(obj);
    vec3d_zero(&obj->velocity);
    obj->speed = 0.0f;
    pte_add_surface_marker(obj->region_ptr, strike_point.x, strike_point.y, g, blast);
}
