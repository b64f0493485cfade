// The movement step of every object that is not a person, and the take-off
// of a landed craft.

#include <cmath>

#include "vxflight/world/anomaly.h"
#include "vxflight/dynamics/attach.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/dyn_status.h"
#include "vxflight/dynamics/dyn_turn.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/dynamics/hull.h"
#include "vxflight/shell/keymap.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/people/people.h"
#include "vxflight/planet/planets.h"
#include "vxflight/world/region.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/dynamics/transition.h"

namespace {

// An object without a region counts as off the planet, so surface_move sends it to the deck test
// instead of the ground test.
bool on_planet(const dynamic* obj)
{
    return obj->region_ptr && region_is_surface(obj->region_ptr);
}

// Sinking while listed and lying on the seabed count as well, so a wreck stays with sea_state_move
// after it has gone under.
bool in_sea_mode(const dynamic* obj)
{
    switch (obj->manoeuvre) {
    case MANOEUVRE_FLOATING:
    case MANOEUVRE_LISTING:
    case MANOEUVRE_SINKING:
    case MANOEUVRE_SINKING_LISTED:
    case MANOEUVRE_ON_SEABED:
        return true;
    default:
        return false;
    }
}

bool is_zero(const vec3d& v)
{
    return v.x == 0.0 && v.y == 0.0 && v.z == 0.0;
}

// The end of a hyperspace transit: a player craft that asked to enter the
// planet at its end is brought to the planet's approach.
void transit_end(dynamic* obj)
{
    // Does nothing until the anomaly reports its finished state, so calling it on every transit
    // step is harmless.
    if (!obj->anomaly || anomaly_state(obj->anomaly) != ANOMALY_FINISHED || !dynamic_is_player_unit(obj))
        return;
    craft_slot* slot = craft_slot_of(obj);
    if (!slot)
        return;
    if (slot->flags_5008 & SLOT_STATUS_ENTER_PLANET) {
        region_site* site = craft_slot_planet_site(slot);
        if (!slot->tractor_holder && site)
            player_enter_planet(*region_site_point(site));
    }
    // Cleared even when a tractor holder or an absent site prevented the entry, so one request
    // serves one transit only.
    slot->flags_5008 &= static_cast<uint8_t>(~SLOT_STATUS_ENTER_PLANET);
}

// Objects that never move are set down on the ground once the terrain
// under them is loaded.
void settle_static(dynamic* obj)
{
    uint8_t& bits = ai_ground_bits(obj);
    // Without GROUND_ON_CELL the placement is repeated on each step. With it, only an object
    // marked landed but not yet settled is placed once more.
    if ((bits & GROUND_ON_CELL) && !(ai_landed(obj) && !(bits & GROUND_SETTLED)))
        return;
    vec3d& work = working_position;
    if (!planet_on_terrain(work.x, work.y))
        return;
    work.z = planet_ground_height(&work) + dynamic_model_base_height(obj);
    // Copied before dynamic_set_position, so that the flag tested below is the one left by the
    // height query, whatever that call does.
    const bool on_cell = planet_ground_on_cell != 0;
    dynamic_set_position(obj, work);
    bits |= GROUND_SETTLED;
    if (on_cell)
        bits |= GROUND_ON_CELL;
}

}  // namespace

// Off-planet counterpart of ground_contact_move. It probes one radius above and below
// working_position along the object's own up axis, against the host's mesh. Where it clears the
// landed flag but keeps the link, surface_move drops the link right afterwards.
void dynamic_stand_on_deck(dynamic* obj, int ms)
{
    dynamic* host = ai_host(obj);
    if (!host || planet_entry_state != 0) {
        ai_landed(obj) = 0;
        return;
    }
    if (!ai_landed(obj))
        return;
    vec3d up = dynamic_axis(obj, 2), u, a, b;
    vec3d_scale(&u, &up, obj->radius);
    vec3d_add(&a, &working_position, &u);
    vec3d_sub(&b, &working_position, &u);
    // Cleared first so that the test after the query reflects this query alone and not an earlier
    // hit.
    ground_hit_structure = 0;
    const double h = segment_hits_terrain(obj->region_ptr, &a, &b, host);
    if (!ground_hit_structure) {
        dynamic_unlink_attachment(obj);
        ai_landed(obj) = 0;
        return;
    }
    const double base = dynamic_model_base_height(obj);
    // One radius of play is allowed before the object counts as airborne. With the deck at 100, a
    // base height of 2 and a radius of 10, it rests at 102. Up to 112 it is pulled back down to
    // 102, and above that it is free.
    if (h + base + obj->radius < working_position.z) {
        ai_landed(obj) = 0;   // lifted off the deck
        return;
    }
    const double z = h + base;
    working_position.z = z;
    obj->position.z = z;
    object_moved(obj);
    obj->orientation.position.z = z;
    dynamic_turn_up_toward(obj, ground_normal, ms);
}

namespace {

// Turns the velocity toward the nose: the rotation that would swing the
// nose toward the velocity, applied the other way to the velocity. A
// velocity pointing backward turns toward the tail. Returns the step.
int velocity_turn(dynamic* obj)
{
    const vec3d f = dynamic_axis(obj, 0);
    vec3d dir, r;
    vec3d_normalize(&dir, &obj->velocity);
    int sign = vec3d_dot(&dir, &f) >= 0.0f ? 1 : -1;
    vec3d_cross(&r, &dir, &f);
    // A velocity of zero has no direction: nothing to turn (the cast of its
    // NaN length was undefined and overflowed the step).
    const float length = vec3d_length(&r);
    if (!std::isfinite(length))
        return 0;
    // The length is the sine of the angle between velocity and nose, so 30 degrees gives a step of
    // 1000 and a right angle 2000. A sine below 0.0005 truncates to step 0 and leaves the velocity
    // alone.
    const float scaled = length * 2000.0f;
    int step = is_zero(r) ? 16 : scaled > 16384.0f ? 16384 : static_cast<int>(scaled);
    if (step == 0)
        return 0;
    vec3d n;
    vec3d_normalize(&n, &r);
    xform3d rot;
    orientation_rotate_axis(&rot, n.x, n.y, n.z, static_cast<uint32_t>(sign * step) << 16);
    mat3f_transform(&obj->velocity, &obj->velocity, &rot.rotation);
    return step;
}

// Loses speed above cruise in proportion to how hard the velocity turned.
void drag_above_cruise(dynamic* obj, float t)
{
    const object_def* def = obj->def;
    const float vcrs = static_cast<float>(def->vcrs);
    const float vmax = static_cast<float>(def->vmax);
    // Written as a negated comparison so that a NaN speed also returns here.
    if (!(vcrs < obj->speed))
        return;
    float l = t * 0.5f;
    // Equal cruise and maximum speeds would divide by zero, so the loss then depends on the turn
    // alone. With cruise 200, maximum 400, speed 300 and t 0.06, l is 0.03 * 0.5 = 0.015, a loss
    // of 1.5 percent.
    if (def->vmax != def->vcrs)
        l *= (obj->speed - vcrs) / (vmax - vcrs);
    if (l < 0.0f)
        l = 0.0f;
    // A factor above 1 would reverse the velocity.
    if (l > 1.0f)
        l = 1.0f;
    vec3d_scale_by(&obj->velocity, 1.0f - l);
}

}  // namespace

// Reads a column of the rotation matrix. The callers here use column 0 as the nose and column 2 as
// the up direction.
vec3d dynamic_axis(const dynamic* obj, int i)
{
    vec3d a;
    mat3f_column(&obj->orientation.rotation, &a, i);
    return a;
}

// The turn rate grows with the frame time, 1600 for a step of 16 ms, so that levelling does not
// depend on the frame rate.
void dynamic_turn_up_toward(dynamic* obj, const vec3d& target, int ms)
{
    turn_request req;
    req.mode = 3;
    req.target = target;
    req.reference = dynamic_axis(obj, 2);
    req.rate = static_cast<float>(ms * 100);
    req.cap = 4096;
    dynamic_turn_toward(obj, req);
}

// Picks one kind of movement: transit, sea, static or free. The free path adds thrust to the
// velocity, moves working_position, resolves ground or deck contact, and only then bends the
// velocity toward the nose. The move is made on working_position, which must hold the object's
// place on entry; this function does not itself copy it back to obj->position.
void surface_move(dynamic* obj, int ms)
{
    if (obj->anomaly) {
        anomaly_transit_move(obj, ms);
        transit_end(obj);
        return;
    }
    uint8_t& state = ai_state_bits(obj);
    // Cleared ahead of the sea, static and fixed orbit returns, so after those the bit stays off.
    // A transit returns earlier and leaves it as it was.
    state &= static_cast<uint8_t>(~STATE_MOVED);
    const object_def* def = obj->def;
    const uint32_t flags = def ? def->flags : 0;

    // An object that can move on the seabed but not afloat skips the sea step, even in a sea mode.
    if ((!(flags & OBJDEF_SEABED_MOBILE) || (flags & OBJDEF_FLOAT_MOBILE)) &&
        (dynamic_is_naval(obj) || in_sea_mode(obj))) {
        const bool over_land = def && def->kind == 33 && planet_ground_height(&working_position) > 0.0;
        if (!over_land) {
            sea_state_move(obj, ms);
            return;
        }
    }

    // A missing definition gives flags of 0 and also ends here, which is why the code below may
    // use def without a null test.
    if (!(flags & OBJDEF_MOVER)) {
        settle_static(obj);
        return;
    }

    const vec3d f = dynamic_axis(obj, 0);
    vec3d thrust;
    if (obj->presence == PRESENCE_IN_WORLD)
        vec3d_scale(&thrust, &f, obj->speed);
    else
        vec3d_zero(&thrust);

    const bool planet = on_planet(obj);
    if (obj->manoeuvre == MANOEUVRE_FIXED_ORBIT) {
        // Replaces the velocity instead of adding to it, so an object in fixed orbit keeps the
        // same speed from step to step.
        obj->velocity = thrust;
    } else if ((!(flags & OBJDEF_FREE_FLYING) && planet) || ai_landed(obj)) {
        // Vehicles and landed craft move along their nose only.
        const float v = vec3d_length(&obj->velocity);
        // The whole length is folded onto the nose, sideways drift included. With speed 3, a
        // velocity of 10 forward becomes 13, and 10 backward becomes -7.
        const float along = vec3d_dot(&obj->velocity, &f) < 0.0f ? obj->speed - v : v + obj->speed;
        vec3d_scale(&obj->velocity, &f, along);
    } else {
        vec3d_add_to(&obj->velocity, &thrust);
    }
    // Until now speed was the push to add along the nose; from here on it is the length of the
    // resulting velocity.
    obj->speed = vec3d_length(&obj->velocity);

    vec3d& impulse = ai_impulse(obj);
    // The impulse shifts the object for this one step without entering its velocity, and is zeroed
    // once used. It moves even an object that is otherwise at rest.
    if (obj->speed >= 0.0001f || !is_zero(impulse)) {
        vec3d step;
        vec3d_add(&step, &impulse, &obj->velocity);
        vec3d_scale_by(&step, static_cast<float>(ms * 0.001));
        vec3d_add_to(&working_position, &step);
        vec3d_zero(&impulse);
        if (vec3d_dot(&obj->velocity, &f) > 0.05f * static_cast<float>(def->vcrs))
            make_contrail(obj);
        else
            dynamic_remove_contrail(obj);
    } else {
        dynamic_remove_contrail(obj);
    }

    if (planet)
        ground_contact_move(obj, ms);
    else
        dynamic_stand_on_deck(obj, ms);

    if (obj->manoeuvre == MANOEUVRE_FIXED_ORBIT)
        return;

    // Read again here because the contact step above may have changed it.
    if (!ai_landed(obj)) {
        if (ai_host(obj))
            dynamic_unlink_attachment(obj);
        const craft_slot* slot = obj == player_object ? craft_slot_of(obj) : nullptr;
        const bool held = slot && slot->lift_mode != GROUND_AIRBORNE;
        if (!held && obj->speed > 0.5f && !(flags & OBJDEF_NO_VELOCITY_TURN)) {
            float t = 0.0f;
            // During the take-off timer t stays 0, so the climb is neither bent toward the nose
            // nor slowed by drag.
            if (obj->takeoff_timer == 0)
                t = static_cast<float>(velocity_turn(obj)) / 16384.0f;
            drag_above_cruise(obj, t);
        }
    }
    state |= STATE_MOVED;
}

void dynamic_take_off(dynamic* obj)
{
    const object_def* def = obj->def;
    if (!on_planet(obj) || dynamic_is_immobile(obj) || !ai_landed(obj) || !def ||
        !(def->flags & OBJDEF_FREE_FLYING) || obj->takeoff_timer != 0)
        return;
    script_id_flag_clear(0x10000, dynamic_id(obj));
    obj->takeoff_timer = 4000;
    // Must be cleared, since surface_move folds a landed craft's velocity onto its nose and would
    // lose the climb set below.
    ai_landed(obj) = 0;
    // In the craft's own axes, one radius per second forward and two up: a radius of 10 gives (10,
    // 0, 20), a speed of about 22.
    const vec3d local{static_cast<double>(obj->radius), 0.0, 2.0 * obj->radius};
    mat3f_transform(&obj->velocity, &local, &obj->orientation.rotation);
    obj->manoeuvre = MANOEUVRE_FOLLOW;
    if (dynamic_is_player_unit(obj)) {
        craft_engines_start(obj);
        // Leaving GROUND_RESTING matters: ground_contact_move would mark a resting craft landed
        // again. In this mode it also ignores touchdown while the craft climbs or the timer runs.
        if (craft_slot* slot = craft_slot_of(obj))
            slot->lift_mode = GROUND_TAKING_OFF;
    }
}
