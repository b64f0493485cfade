// Collision responses: the momentum exchange, bounces off weapons and
// shots, spin from hits, craft against rocks and against each other,
// weapons detonating on impact, the damage of gun shots and rocks, and the
// spreading of two craft that attack the same target.

#include <cmath>
#include <cstdio>

#include "host/win/crand.h"
#include "vxflight/world/angles.h"
#include "vxflight/dynamics/cloak.h"
#include "vxflight/dynamics/crash.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/dynamics/hull.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/info.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "vxflight/view/camera.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/sound/vxsound.h"

namespace {

// Milliseconds a contact guard runs. While it runs, collide_ship_ship lets the same two bodies
// touch again without damage.
constexpr int32_t CONTACT_GUARD_MS = 1000;

// Tells whether a shot record is really a whole dynamic. Null gives false, so callers need no
// check of their own.
bool is_full(const shot* s)
{
    return s && (s->flags & OBJFLAG_DYNAMIC);
}

// The cast checks nothing. Read fields that only a dynamic has through the result only after
// is_full has passed, as collide_shield_bounce does for contact_flag.
dynamic* as_dynamic(shot* s)
{
    return static_cast<dynamic*>(s);
}

uint32_t class_flags(const dynamic* d)
{
    return static_cast<uint32_t>(info_object_class_flags(d));
}

// Accepts null and an object without a definition, so a shot's owner can be passed straight in.
bool is_person(const dynamic* d)
{
    return d && d->def && object_def_is_person(d->def);
}

// The label of a record for the log; a bare shot or rock has none.
const char* record_label(const shot* s)
{
    return is_full(s) ? info_object_label(static_cast<const dynamic*>(s)) : "";
}

// Whether the contact guard of obj names other and still runs.
bool guarded_by(const shot* obj, const shot* other)
{
    // Both parts must hold: an expired timer ends the guard although last_collided still names the
    // partner.
    return obj->last_collided == other && obj->owner_guard_ms > 0;
}

// There is room for one partner only, so a contact with a third body replaces the earlier guard.
// The guard is one-sided; a caller that wants both bodies guarded calls this twice.
void set_guard(shot* obj, shot* other)
{
    obj->last_collided = static_cast<dynamic*>(other);
    obj->owner_guard_ms = CONTACT_GUARD_MS;
}

// The controlled craft's bump: a fall on foot, else the shield.
void play_bump(dynamic* at)
{
    const craft_slot* slot = craft_slot_of(player_object);
    const bool on_foot = slot && slot->kind_flags[KIND_FLAG_ON_FOOT];
    sound_play(on_foot ? "PLAYER_FALL.WAV" : "HIT_SHIELD3.WAV", nullptr, at, 0.0f, 1.0f, 0.0f);
}

// Writes a body's new velocity, limited to the vmax of its definition with the direction kept:
// with a vmax of 300, (600, 0, 0) becomes (300, 0, 0). A body without a definition has no limit.
void set_velocity(shot* body, const vec3d& v)
{
    const object_def* def = moving_record_def(body);
    if (!def || vec3d_within(&v, static_cast<float>(def->vmax))) {
        body->velocity = v;
        return;
    }
    vec3d_normalize(&body->velocity, &v);
    vec3d_scale_by(&body->velocity, static_cast<float>(def->vmax));
}

vec3d difference(const vec3d& a, const vec3d& b)
{
    vec3d d;
    vec3d_sub(&d, &a, &b);
    return d;
}

// The exchange of obj (body B) with other (body A) at the last contact, in
// obj's region.
void exchange(dynamic* obj, shot* other, float size_other, float size_obj, bool skip_other, bool skip_obj)
{
    collision_exchange e{};
    // The contact comes from the shared result of the last hit test, so a response has to run
    // before another test overwrites it.
    e.contact = collision_hit_point;
    e.position_b = obj->position;
    e.velocity_a = other->velocity;
    e.velocity_b = obj->velocity;
    e.body_a = other;
    e.body_b = obj;
    e.size_a = size_other;
    e.size_b = size_obj;
    e.restitution = 0.75f;
    // An object without a region counts as being in free space, which selects the cubed masses in
    // collision_response_basis.
    e.surface = obj->region_ptr ? obj->region_ptr->kind : 0;
    e.skip_a = skip_other ? 1 : 0;
    e.skip_b = skip_obj ? 1 : 0;
    collision_response_basis(e);
}

}  // namespace

// For radius 2 the divisor is 21: a speed of 1 gives 20/21 and so 0, a speed of 2 gives exactly 1,
// and a speed of 100 gives 119/21, truncated to 5. The larger the body, the less the same speed
// hurts it.
int32_t collision_damage(int32_t speed, float radius)
{
    const float ten_r = 10.0f * radius;
    return truncate_to_int32((static_cast<float>(speed) + ten_r - 1.0f) / (ten_r + 1.0f));
}

// Turns both velocities into a frame whose x axis is the contact normal, changes only x there and
// turns them back, so the sideways motion of each body survives the bounce.
void collision_response_basis(collision_exchange e)
{
    float ma = 4.0f * e.size_a, mb = 4.0f * e.size_b;
    // Mass grows with the square of the size on a surface and with the cube elsewhere. Sizes 1 and
    // 2 weigh 16 and 64 on a surface, but 64 and 512 in space, where the smaller body counts for
    // less.
    if (e.surface) {
        ma = ma * ma;
        mb = mb * mb;
    } else {
        ma = ma * ma * ma;
        mb = mb * mb * mb;
    }
    // The normal points from the contact to B. When the contact lies on B's centre there is no
    // direction to normalise, so random components are drawn until the vector is long enough.
    vec3d r = difference(e.position_b, e.contact);
    while (vec3d_within(&r, 0.001f))
        vec3d_set(&r, crt_rand() / 8, crt_rand() / 8, crt_rand() / 8);
    vec3d n;
    vec3d_normalize(&n, &r);
    mat3f M;
    orientation_from_direction(&M, n);
    vec3d a, b;
    mat3f_transform_transposed(&a, &e.velocity_a, &M);
    mat3f_transform_transposed(&b, &e.velocity_b, &M);
    const double p = a.x * ma + b.x * mb;
    double d = b.x - a.x;
    // Slow contacts get a fixed separation made from the sizes, so bodies that barely move are
    // still driven apart. Sizes 10 and 20 give d = 60 and, at a restitution of 0.75, restitution_d
    // = -45. Only d carries on from here: p already holds the real momentum, and both x values are
    // overwritten below.
    if (std::fabs(d) < 1000.0) {
        b.x = e.size_a + e.size_b;
        a.x = -(e.size_a + e.size_b);
        d = b.x - a.x;
    }
    const double restitution_d = -e.restitution * d;
    const double v = p / (ma + mb);
    const double u = restitution_d / (ma + mb);
    // Both normal speeds are v - m·u: the two bodies leave the contact along
    // the normal together (the exchange as it has always been made).
    a.x = v - mb * u;
    b.x = v - ma * u;
    vec3d wa, wb;
    mat3f_transform(&wa, &a, &M);
    mat3f_transform(&wb, &b, &M);
    if (!e.skip_a && e.body_a)
        set_velocity(e.body_a, wa);
    if (!e.skip_b && e.body_b)
        set_velocity(e.body_b, wb);
}

// Sets a spin from the latest contact. Very large bodies, those that are not free flying and those
// with contact_flag set are left alone. The spin is assigned, not added, so a later call in the
// same response replaces an earlier one.
void collision_impulse(dynamic* obj, int size, vec3d relative_velocity)
{
    if (obj->radius > 1000.0f || !obj->def || !(obj->def->flags & OBJDEF_FREE_FLYING) || obj->contact_flag)
        return;
    vec3d c, v, axis;
    const vec3d to_contact = difference(collision_hit_point, obj->position);
    vec3d_normalize(&c, &to_contact);
    vec3d_normalize(&v, &relative_velocity);
    vec3d_cross(&axis, &c, &v);
    // A sideways hit of size equal to the radius turns the body an eighth of
    // a turn per second (0x10000 is a full turn per second).
    const double sideways = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    const double radius = obj->radius > 1.0f ? obj->radius : 1.0f;
    double rate = sideways * size / radius * 8192.0;
    // The limit is four full turns per second. A sideways hit of size 400 on a radius of 10 would
    // give 327680 and is cut to 262144.
    if (rate > 0x40000)
        rate = 0x40000;
    if (rate < -0x40000)
        rate = -0x40000;
    obj->value_275 = static_cast<float>(static_cast<int32_t>(rate));
    vec3d_normalize(&obj->motion_work, &axis);
    if (obj->manoeuvre == MANOEUVRE_ROLL_ALIGN || obj->manoeuvre == MANOEUVRE_PITCH_ALIGN ||
        obj->manoeuvre == MANOEUVRE_YAW_ALIGN)
        obj->manoeuvre = MANOEUVRE_FOLLOW;
}

void collide_shield_bounce(dynamic* obj, shot* other)
{
    // Saved before the exchange overwrites them, because the resting test below needs the speeds
    // from before the bounce.
    const vec3d obj_velocity = obj->velocity;
    const vec3d other_velocity = other->velocity;
    // The striker's size is scaled by its energy: at 500 it counts with its own radius, at 250
    // with half of it, which in space is an eighth of the mass.
    exchange(obj, other, other->energy * other->radius * 0.002f, obj->radius, false, false);

    const bool other_rests = is_full(other) && as_dynamic(other)->contact_flag;
    // A resting body that was nearly still is not moved by something that does not rest itself.
    // The limit is on the squared speed: 3 gives 9 and keeps the old velocity, 4 gives 16 and
    // takes the bounce. When both rest, both take the bounce.
    if (obj->contact_flag && vec3d_dot(&obj_velocity, &obj_velocity) < 10.0f && !other_rests)
        obj->velocity = obj_velocity;
    if (other_rests && vec3d_dot(&other_velocity, &other_velocity) < 10.0f && !obj->contact_flag)
        other->velocity = other_velocity;

    if (obj->shields == 0)
        collision_impulse(obj, static_cast<int>(other->radius), difference(obj->velocity, other->velocity));
    else if (obj == player_object && obj->last_collided != other)
        sound_play("HIT_SHIELD1.WAV", nullptr, obj, 0.0f, 1.0f, 0.0f);
    set_guard(obj, other);
}

void collide_ship_asteroid(dynamic* ship, shot* rock)
{
    exchange(ship, rock, rock->radius, ship->radius, true, false);   // the rock keeps its motion
    dynamic_cloak_disturb(ship);
    if (ship->shields == 0)
        collision_impulse(ship, static_cast<int>(rock->radius), difference(ship->velocity, rock->velocity));
    // Measured after the exchange, so spin and damage follow the speed at which the ship leaves
    // the rock. A relative speed below 1 truncates to 0 and does no damage.
    const vec3d rel = difference(ship->velocity, rock->velocity);
    const int32_t s = truncate_to_int32(vec3d_length(&rel));
    if (s != 0 && !(class_flags(ship) & CLASS_NO_COLLISION_DAMAGE)) {
        // For a ship without shields this replaces the spin set just above from the rock's radius.
        collision_impulse(ship, s, rel);
        dynamic_apply_damage(ship, collision_damage(s, ship->radius), as_dynamic(rock), "ship/asteroid", 1, 0);
    }
    if (ship == player_object && ship->last_collided != rock)
        play_bump(ship);
    set_guard(ship, rock);
    if (DebugLog)
        fprintf(DebugLog, "%s:%s and %s collided (dmg:%d)\n",
                ship->region_ptr && ship->region_ptr->key ? ship->region_ptr->key : "", record_label(ship),
                record_label(rock), s);
}

// With damage clear the bodies still bounce, lose their cloak's calm and get their guards, but
// neither spin nor damage follows. A skip flag only keeps that body's velocity as it was.
void collide_ship_ship(dynamic* obj, dynamic* other, int damage, int skip_obj, int skip_other)
{
    exchange(obj, other, other->radius, obj->radius, skip_other != 0, skip_obj != 0);
    dynamic_cloak_disturb(obj);
    dynamic_cloak_disturb(other);
    if (obj->tactical == TACTICAL_BREAK)
        dynamic_pick_holding_point(obj);
    if (other->tactical == TACTICAL_BREAK)
        dynamic_pick_holding_point(other);

    int32_t s = 0;
    if (damage) {
        if (obj->shields == 0)
            collision_impulse(obj, static_cast<int>(other->radius), difference(obj->velocity, other->velocity));
        if (other->shields == 0)
            collision_impulse(other, static_cast<int>(obj->radius), difference(other->velocity, obj->velocity));
        const vec3d rel = difference(obj->velocity, other->velocity);
        s = truncate_to_int32(vec3d_length(&rel));
        // Bodies that belong together, or that touched a moment ago, do not hurt each other; a
        // guard on either side is enough. The wing leader must be non-null, or any two craft
        // without a leader would pass as wingmen. Spin has been applied by now and stays.
        const bool friendly =
            obj->owner == other || other->owner == obj || obj->tractor_target == other ||
            other->tractor_target == obj || obj->escorted == other || other->escorted == obj ||
            obj->wing_leader == other || other->wing_leader == obj || guarded_by(obj, other) ||
            guarded_by(other, obj) || (obj->wing_leader && obj->wing_leader == other->wing_leader);
        if (s != 0 && friendly)
            s = 0;
        if (s != 0) {
            // Each body is hurt according to its own radius at the shared speed: at 100, a radius
            // of 2 takes 5 and a radius of 20 takes 1.
            if (!(class_flags(obj) & CLASS_NO_COLLISION_DAMAGE))
                dynamic_apply_damage(obj, collision_damage(s, obj->radius), other, "ship/ship", 1, 0);
            if (!(class_flags(other) & CLASS_NO_COLLISION_DAMAGE))
                dynamic_apply_damage(other, collision_damage(s, other->radius), obj, "ship/ship", 1, 0);
        }
    }
    if (other == player_object && other->last_collided != obj)
        play_bump(other);
    else if (obj == player_object && obj->last_collided != other)
        play_bump(obj);
    // The guards are set last because the friendly test and the bump sound read the previous ones.
    // Set earlier, they would make every pair count as guarded, and no collision would do damage.
    set_guard(obj, other);
    set_guard(other, obj);
    if (DebugLog && s != 0)
        fprintf(DebugLog, "%s:%s and %s collided (dmg:%d)\n",
                obj->region_ptr && obj->region_ptr->key ? obj->region_ptr->key : "", record_label(obj),
                record_label(other), s);
}

namespace {

// Moves the steering offset of `mover` away from `from`, across the
// direction to its target.
void spread_from(dynamic* mover, const dynamic* from)
{
    if (is_person(mover))
        return;
    const mat3f identity{{1, 0, 0, 0, 1, 0, 0, 0, 1}};
    // The offset is worked out in the target's own axes, or in world axes when there is no target.
    const mat3f& R = mover->target ? mover->target->orientation.rotation : identity;
    const vec3d away = difference(mover->position, from->position);
    vec3d d, n;
    mat3f_transform_transposed(&d, &away, &R);
    // Dropping x leaves a push across the target's x axis. With d = (50, 3, 4) and a radius of 40
    // for the other craft, steering gains (0, 12, 16).
    d.x = 0.0;
    vec3d_normalize(&n, &d);
    vec3d_scale_by(&n, from->radius * 0.5f);
    vec3d_add_to(&mover->steering, &n);
}

}  // namespace

// The smaller craft gives way and the larger keeps its approach; equal radii move both. With radii
// 10 and 25 only the first moves, by 12.5.
void collide_separate(dynamic* a, dynamic* b)
{
    const bool both = a->radius == b->radius;
    if (both || b->radius < a->radius)
        spread_from(b, a);
    if (both || a->radius < b->radius)
        spread_from(a, b);
}

void weapon_impact(dynamic* weapon, dynamic* struck)
{
    // Cleared before the weapon is ended below, so the HUD does not go on tracking it.
    if (weapon == hud_tracked_missile)
        hud_tracked_missile = nullptr;
    weapon->orientation.position = collision_hit_point;
    if (struck && !(class_flags(struck) & CLASS_NO_COLLISION_DAMAGE))
        dynamic_apply_damage(struck, weapon->energy, weapon->owner, "weapon", 0, 0);
    vec3d_zero(&weapon->velocity);
    weapon->speed = 0.0f;
    // The position must be in place before object_moved is told of the change.
    weapon->position = collision_hit_point;
    object_moved(weapon);
    if (object_def_kind_group(weapon->def) != 0)
        dynamic_kill(weapon, nullptr, 1, "Collision");
    else
        dynamic_vanish(weapon);
}

void collide_debris(dynamic* struck, shot* s)
{
    const uint32_t cls = class_flags(struck);
    const object_def* def = moving_record_def(s);
    if (!(s->flags & SHOTFLAG_ROCK)) {
        // The shot is spent even when the struck object takes no damage. A rock's life_ms is not
        // touched.
        s->life_ms = -1;
        if (!(cls & CLASS_NO_COLLISION_DAMAGE)) {
            // A person's shot counts as such only if its definition lacks the weapon flag or it
            // has no definition. CLASS_NO_PERSON_SHOT_DAMAGE therefore does not stop
            // weapon-flagged shots.
            const bool person_fire = !(def && (def->flags & OBJDEF_WEAPON)) && is_person(s->owner);
            const uint32_t mask = person_fire ? (CLASS_NO_BEAM_DAMAGE | CLASS_NO_PERSON_SHOT_DAMAGE)
                                              : CLASS_NO_BEAM_DAMAGE;
            // The definition flag overrides both bits of the mask, but not
            // CLASS_NO_COLLISION_DAMAGE, which was tested first.
            if (!(cls & mask) || (def && (def->flags & 0x200000)))
                dynamic_apply_damage(struck, s->energy, s->owner, "fragment", 0, 1);
        }
    } else if (!(cls & CLASS_NO_COLLISION_DAMAGE)) {
        dynamic_apply_damage(struck, s->energy, nullptr, "asteroid field debris", 0, 0);
    }
    s->position = collision_hit_point;
    s->orientation.position = collision_hit_point;
}
