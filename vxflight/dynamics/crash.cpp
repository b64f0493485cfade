#include "vxflight/dynamics/crash.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "vxflight/view/asteroid.h"
#include "vxflight/dynamics/attach.h"
#include "vxflight/dynamics/crash_sweep.h"
#include "vxflight/dynamics/avoid.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/dyn_status.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/dynamics/guidance.h"
#include "vxflight/dynamics/hull.h"
#include "vxflight/hud/info.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "vxflight/dynamics/regupdate.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/planet/vxpte2.h"

int32_t collision_candidate_count = 0;
int32_t collision_box_count = 0;
uint8_t collision_near_flag = 0;
uint8_t collision_pair_filter = 1;

void collision_counters_clear()
{
    collision_candidate_count = 0;
    collision_box_count = 0;
}

namespace {

constexpr int KIND_GRENADE_40 = 40;
constexpr double FAR = 1152921504606846976.0;   // 2^60

bool is_full(const object_header* h)
{
    return h && (h->flags & OBJFLAG_DYNAMIC);
}

bool is_weapon(const dynamic* d)
{
    return d->def && (d->def->flags & OBJDEF_WEAPON);
}

bool is_armed_weapon(const dynamic* d)
{
    return is_weapon(d) && !object_def_is_grenade(d->def);
}

bool is_grenade(const dynamic* d)
{
    return d->def && object_def_is_grenade(d->def);
}

bool is_person(const dynamic* d)
{
    return d && d->def && object_def_is_person(d->def);
}

int kind_of(const dynamic* d)
{
    return d && d->def ? d->def->kind : -1;
}

bool is_platform(const dynamic* d)
{
    return dynamic_is_live_weapon(d);
}

bool is_anchored(const dynamic* d)
{
    return (d->surface && (d->surface->flags & TIO_NO_DEF20)) || d->manoeuvre == MANOEUVRE_FIXED_ORBIT;
}

bool is_walking(const dynamic* d)
{
    return is_person(d) && (d->tactical == TACTICAL_WALK_AHEAD || d->tactical == TACTICAL_WALK_REV_BACK ||
                            d->tactical == TACTICAL_WALK_REV_LEFT || d->tactical == TACTICAL_WALK_REV_RIGHT);
}

bool collidable(const dynamic* d)
{
    return (d->object_flags & OBJBIT_COLLIDABLE) != 0;
}

uint32_t class_flags(const dynamic* d)
{
    return static_cast<uint32_t>(info_object_class_flags(d));
}

// std::fmin and std::fmax (a NaN gives way to a number) without their call
// into the maths library: the pass takes them for every candidate. Only
// the sign of a zero result may differ, and the pass only compares these.
double least(double a, double b)
{
    return b < a || a != a ? b : a;
}

double most(double a, double b)
{
    return b > a || a != a ? b : a;
}

float moved_squared(const shot* s)
{
    vec3d d;
    vec3d_sub(&d, &s->snapshot, &s->prev_position);
    return vec3d_dot(&d, &d);
}

// A swept box in single precision: the segment from previous to snapshot
// widened by a margin.
struct swept_box {
    float lo[3];
    float hi[3];
};

swept_box box_of(const vec3d& a, const vec3d& b, float margin)
{
    const double pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z};
    swept_box box{};
    for (int i = 0; i < 3; ++i) {
        box.lo[i] = static_cast<float>(least(pa[i], pb[i])) - margin;
        box.hi[i] = static_cast<float>(most(pa[i], pb[i])) + margin;
    }
    return box;
}

bool boxes_overlap(const swept_box& a, const swept_box& b)
{
    for (int i = 0; i < 3; ++i)
        if (a.hi[i] < b.lo[i] || b.hi[i] < a.lo[i])
            return false;
    return true;
}

bool both_points_outside(const swept_box& box, const vec3d& a, const vec3d& b)
{
    const float pa[3] = {static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(a.z)};
    const float pb[3] = {static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(b.z)};
    for (int i = 0; i < 3; ++i) {
        if (pa[i] < box.lo[i] && pb[i] < box.lo[i])
            return true;
        if (pa[i] > box.hi[i] && pb[i] > box.hi[i])
            return true;
    }
    return false;
}

float squared_distance(const vec3d& a, const vec3d& b)
{
    vec3d d;
    vec3d_sub(&d, &a, &b);
    return vec3d_dot(&d, &d);
}

// The -A look-ahead of a surface mover: a probe four velocities ahead
// along the nose against the other's box widened by 1.5 radii.
void look_ahead(dynamic* a, dynamic* b)
{
    if (!(a->def && (a->def->flags & OBJDEF_MOVER)))
        return;
    if (a->velocity.x == 0.0 && a->velocity.y == 0.0)
        return;
    if (a->manoeuvre == MANOEUVRE_AVOID_COLLISION_TURN || a->manoeuvre == MANOEUVRE_AVOID_FOLLOW)
        return;
    shot t;
    shot_init(&t);
    t.flags = OBJFLAG_SHOT;
    t.radius = a->radius;
    t.prev_position = a->position;
    vec3d nose;
    mat3f_column(&a->orientation.rotation, &nose, 0);
    vec3d_scale_by(&nose, 4.0f * vec3d_length(&a->velocity));
    vec3d_add(&t.snapshot, &a->position, &nose);
    if (dynamic_hits_model(b, &t, &b->prev_position, 1, 1, a->radius * 1.5f) && opt_collision_avoidance)
        dynamic_plan_avoidance(a, b);
    shot_release(&t);
}

}  // namespace

bool collision_test_pair(dynamic* a, dynamic* b, int mode, int same_target, int coarse)
{
    collision_near_flag = 0;
    float R = a->radius + b->radius;
    bool mine = false;
    if (dynamic_is_plain_mine(a) && is_full(b) && b != a->owner) {
        R += 250.0f;
        mine = true;
    }
    if (dynamic_is_plain_mine(b) && is_full(a) && a != b->owner) {
        R += 250.0f;
        mine = true;
    }
    R = 2.0f * R;
    if (mode == 0)
        R = 3.0f * R;
    if (same_target)
        R = 4.0f * R;

    if (region_is_surface(a->region_ptr)) {
        vec3d d;
        vec3d_sub(&d, &a->snapshot, &b->snapshot);
        if (vec3d_within_inclusive(&d, 4.0f * R) && is_full(a) && is_full(b) && !is_weapon(a) &&
            a->position.z - b->position.z < R &&
            (!(b->def && (b->def->flags & OBJDEF_MOVER)) || b->contact_flag) && !(is_person(a) && is_person(b)))
            look_ahead(a, b);
    }

    const bool a_moved_less = moved_squared(a) < moved_squared(b);
    const shot* still = a_moved_less ? a : b;
    const shot* mover = a_moved_less ? b : a;
    if (both_points_outside(box_of(mover->prev_position, mover->snapshot, R), still->prev_position,
                            still->snapshot))
        return false;

    vec3d d0, d1, dv;
    vec3d_sub(&d0, &a->prev_position, &b->prev_position);
    vec3d_sub(&d1, &a->snapshot, &b->snapshot);
    vec3d_sub(&dv, &d1, &d0);
    if (dv.x != 0.0 || dv.y != 0.0 || dv.z != 0.0) {
        const double s = -(d0.x * dv.x + d0.y * dv.y + d0.z * dv.z);
        if (s > 0.0) {
            const double vv = dv.x * dv.x + dv.y * dv.y + dv.z * dv.z;
            if (s < vv)
                vec3d_set(&dv, dv.x * s / vv, dv.y * s / vv, dv.z * s / vv);
            vec3d_add_to(&d0, &dv);
        }
    }
    if (!vec3d_within_inclusive(&d0, R))
        return false;

    collision_near_flag = 1;
    vec3d_sub(&collision_hit_point, &a->prev_position, &d0);
    vec3d to, n;
    vec3d_sub(&to, &collision_hit_point, &a->prev_position);
    vec3d_normalize(&n, &to);
    collision_hit_normal = Vector4(static_cast<float>(-n.y), static_cast<float>(n.z), static_cast<float>(n.x));
    if (mine || mode != 2)
        return true;

    if (is_full(a) && is_full(b)) {
        dynamic* hull = b->radius > a->radius ? b : a;
        dynamic* other = hull == a ? b : a;
        return dynamic_hits_model(hull, other, &hull->prev_position, 0, coarse, 0.0f);
    }
    return dynamic_hits_model(a, b, &a->prev_position, 0, coarse, 0.0f);
}

namespace {

// Stage 1: the per-frame marks of every object; each(o) is given every
// object after its marks, in list order (with `spans`, the fields a span
// copy reads are asked for ahead too).
template <typename Each>
void mark_objects(region* r, bool spans, Each&& each)
{
    // The records lie far apart: the fields read here are asked for ahead
    // (not the tractor holder, read only for the few in an anomaly).
    size_t hints = 0;
    object_header* const* hint = region_list_hint(r, &hints);
    size_t k = 0;
    for (object_header* h = r->objects; h; h = h->next, ++k) {
        dynamic* o = static_cast<dynamic*>(h);
        if (k + 8 < hints && hint[k] == h) {
            const dynamic* n = static_cast<const dynamic*>(hint[k + 8]);
            __builtin_prefetch(&n->object_flags);
            __builtin_prefetch(&n->velocity);
            __builtin_prefetch(&n->work_411);
            __builtin_prefetch(&n->presence);
            __builtin_prefetch(&n->tactical);
            __builtin_prefetch(&n->def);
            __builtin_prefetch(&n->anomaly);
            if (spans) {
                __builtin_prefetch(&n->radius);
                __builtin_prefetch(&n->prev_position);
                __builtin_prefetch(&n->snapshot);
            }
        }
        o->object_flags = static_cast<uint8_t>(o->object_flags & ~(OBJBIT_COLLIDABLE | OBJBIT_PUSHED));
        vec3d_normalize(&o->work_411, &o->velocity);
        const object_def* def = o->def;
        each(o);
        if (!def)
            continue;
        const bool ok = static_cast<int8_t>(o->presence) < 1 && o->tactical != TACTICAL_BEAM_UP &&
                        o->tactical != TACTICAL_BEAM_DOWN && (!o->anomaly || o->tractor_holder) &&
                        !(def->flags & OBJDEF_NOT_COLLIDABLE) && o->order != ORDER_OTS_TARGET_LOCK &&
                        (o->presence == PRESENCE_IN_WORLD || !(def->flags & OBJDEF_WEAPON));
        if (ok)
            o->object_flags |= OBJBIT_COLLIDABLE;
    }
}

// One of a pair sets the other back; the skips of step 2.
bool ignores(const dynamic* a, const dynamic* b)
{
    if (is_weapon(a))
        return a->owner == b;
    return a->target == b && a->tactical == TACTICAL_COLLIDE;
}

bool holds_in_tractor(const dynamic* a, const dynamic* b)
{
    return a->tractor_target == b && b->tractor_holder == a;
}

// The mode of a weapon pair by the radius of what the weapon struck.
int mode_by_radius(float radius)
{
    if (radius > 250.0f)
        return 2;
    if (radius < 50.0f)
        return 0;
    return 1;
}

int weapon_mode(const dynamic* w, const dynamic* other, int mode)
{
    if (!is_weapon(w))
        return mode;
    if (w->target != other)
        return 2;
    return vec3d_within(&w->velocity, 50.0f) ? 2 : mode;
}

bool rests_on(dynamic* top, dynamic* base)
{
    const bool carrier = is_platform(base) || kind_of(top) == KIND_GRENADE_40;
    const bool where = region_is_surface(base->region_ptr) || is_person(top);
    const bool body = !is_grenade(top) || (kind_of(top) == KIND_GRENADE_40 && !is_person(base));
    return carrier && where && body && dynamic_touches(top, base, 1);
}

// On a planet a person coming down onto a face of a structure level enough
// to stand on (a landing pad, a roof) stands there, riding the structure as
// a deck, and one standing so is not set back by the deck under its feet.
// Set back above it instead, it would fall again the next frame and be set
// back again: never on its feet, it could not walk off.
bool stands_on(dynamic* p, dynamic* other)
{
    if (!region_is_surface(p->region_ptr) || !(p->work_411.z < 0.0 || p->tower == other))
        return false;
    return dynamic_touches(p, other, 1) && p->tower == other;
}

void set_back_person(dynamic* p, dynamic* other)
{
    if (p->object_flags & OBJBIT_PUSHED)
        return;
    if (stands_on(p, other)) {
        p->object_flags |= OBJBIT_PUSHED;
        return;
    }
    vec3d back, at;
    vec3d_scale(&back, &p->work_411, 2.0f * p->radius);
    vec3d_sub(&at, &collision_hit_point, &back);
    dynamic_set_position(p, at);
    person_stop(p);
    // Set back, the person is at rest, a falling one too: the fall speed
    // would grow while the hull holds it up and strike all at once where it
    // steps off.
    vec3d_zero(&p->velocity);
    person_react_to_hit(p, 1);
    p->object_flags |= OBJBIT_PUSHED;
    dynamic_plan_avoidance(p, other);
    dynamic* host = p->tower;
    if (!host)
        return;
    for (attach_node* n = host->attachments; n; n = n->next)
        if (n->object == p) {
            vec3d d;
            vec3d_sub(&d, &p->position, &host->position);
            mat3f_transform_transposed(&n->offset, &d, &host->orientation.rotation);
            break;
        }
}

void persons_collide(dynamic* a, dynamic* b)
{
    const bool pa = is_person(a), pb = is_person(b);
    if (pa && pb) {
        collide_ship_ship(a, b, 0, 0, 0);
        vec3d d, n, step;
        vec3d_sub(&d, &a->position, &b->position);
        vec3d_normalize(&n, &d);
        vec3d_scale(&step, &n, a->radius * 0.35f);
        vec3d_add_to(&a->position, &step);
        vec3d_scale(&step, &n, b->radius * 0.35f);
        vec3d_sub(&b->position, &b->position, &step);
        object_moved(a);
        object_moved(b);
        person_stop(a);
        person_stop(b);
        person_react_to_hit(a, 1);
        person_react_to_hit(b, 1);
    } else if (pb) {
        set_back_person(b, a);
    } else {
        set_back_person(a, b);
    }
}

void bodies_collide(dynamic* a, dynamic* b)
{
    bool big_a = is_anchored(a), big_b = is_anchored(b);
    if (!big_a && !big_b) {
        big_a = a->radius > 5.0f * b->radius;
        big_b = b->radius > 5.0f * a->radius;
    }
    if (!big_a && !big_b) {
        collide_ship_ship(a, b, 1, 0, 0);
        return;
    }
    dynamic* s = big_a ? b : a;
    dynamic* big = big_a ? a : b;
    collide_ship_ship(s, big, 0, 0, 1);
    vec3d back;
    vec3d_scale(&back, &s->work_411, s->radius);
    vec3d_sub(&s->position, &collision_hit_point, &back);
    object_moved(s);
    s->orientation.position = s->position;
    s->prev_position = s->position;
    s->object_flags |= OBJBIT_PUSHED;
}

// The response of two objects neither of which is an armed weapon.
void objects_collide(dynamic* a, dynamic* b)
{
    if (rests_on(b, a) || rests_on(a, b))
        return;
    const bool wa = is_walking(a), wb = is_walking(b);
    if (wa)
        dynamic_walk_bump(a);
    if (wb)
        dynamic_walk_bump(b);
    if (wa || wb)
        return;
    if (is_person(a) || is_person(b)) {
        persons_collide(a, b);
        return;
    }
    const bool ga = is_grenade(a), gb = is_grenade(b);
    if (ga && gb)
        return;
    if (ga || gb) {
        dynamic_bounce_step(ga ? a : b);
        collide_ship_ship(a, b, 0, gb ? 1 : 0, ga ? 1 : 0);
        return;
    }
    bodies_collide(a, b);
}

// Stage 2 for one ordered pair of collidable objects.
void pair(dynamic* a, dynamic* b)
{
    if (ignores(a, b) || ignores(b, a))
        return;
    if (holds_in_tractor(a, b) || holds_in_tractor(b, a))
        return;
    const int g = (is_armed_weapon(a) ? 1 : 0) + (is_armed_weapon(b) ? 2 : 0);
    if (g == 3 && kind_of(a) != OBJKIND_MINE && kind_of(b) != OBJKIND_MINE)
        return;
    if (is_anchored(a) && is_anchored(b))
        return;

    if (g != 0) {
        int m = 1;
        if (g == 1)
            m = mode_by_radius(b->radius);
        else if (g == 2)
            m = mode_by_radius(a->radius);
        m = weapon_mode(a, b, m);
        m = weapon_mode(b, a, m);
        if (!collision_test_pair(a, b, m, 0, 0))
            return;
    } else {
        const int coarse = (is_platform(a) || is_platform(b)) ? 0 : 1;
        if (a->target && b->target == a->target) {
            const bool hit = collision_test_pair(a, b, 2, 1, coarse);
            if (collision_near_flag)
                collide_separate(a, b);
            if (!hit)
                return;
        } else if (!collision_test_pair(a, b, 2, 0, coarse)) {
            return;
        }
    }

    switch (g) {
    case 1:
        collide_shield_bounce(b, a);
        weapon_impact(a, b);
        break;
    case 2:
        collide_shield_bounce(a, b);
        weapon_impact(b, a);
        break;
    case 3:
        if (a->owner == b->owner && kind_of(a) == kind_of(b))
            break;
        weapon_impact(a, nullptr);
        weapon_impact(b, nullptr);
        break;
    default:
        objects_collide(a, b);
        break;
    }
}

struct beam_hit {
    dynamic* best = nullptr;
    vec3d point;
    vec3d normal;   // world axes, not normalized
};

// The objects of the region whose stage 2 box reaches the box of a beam from
// start to end, in list order, and the count of the list; false when the
// index cannot answer (it is not over the list as it stands, or has nothing
// to pass over). Defined with the span copy below.
bool beam_candidates(const region* r, const vec3d& start, const vec3d& end, float margin,
                     std::vector<dynamic*>* out, size_t* listed);
std::vector<dynamic*> beam_near;

// Traces a beam from start to end against the objects of the region; with
// `swept` through the stage 2 index when it can answer.
beam_hit trace_beam(dynamic* self, const vec3d& start, const vec3d& end, bool include_self, bool swept)
{
    beam_hit hit;
    shot t;
    shot_init(&t);
    t.flags = OBJFLAG_SHOT;
    t.radius = 10.0f;
    t.prev_position = start;
    t.snapshot = end;
    double best_distance = FAR;
    const swept_box beam = box_of(start, end, t.radius * 1.1f);
    const auto try_object = [&](dynamic* o) {
        if (o->presence != PRESENCE_IN_WORLD)
            return;
        if (!boxes_overlap(beam, box_of(o->prev_position, o->snapshot, o->radius * 1.1f)))
            return;
        const float d = squared_distance(o->position, start);
        if (d > best_distance)
            return;
        ++collision_box_count;
        if (!dynamic_hits_model(o, &t, &o->prev_position, 1, 0, 0.0f))
            return;
        hit.best = o;
        best_distance = d;
        hit.point = collision_hit_point;
        vec3d_set(&hit.normal, collision_hit_normal.z, -collision_hit_normal.x, collision_hit_normal.y);
    };
    size_t listed = 0;
    if (swept && beam_candidates(self->region_ptr, start, end, t.radius * 1.1f, &beam_near, &listed)) {
        // Every object of the list but the excluded self is a candidate.
        collision_candidate_count += static_cast<int32_t>(listed - (include_self ? 0 : 1));
        for (dynamic* o : beam_near)
            if (o != self || include_self)
                try_object(o);
        shot_release(&t);
        return hit;
    }
    // The records lie far apart: the fields read here are asked for ahead.
    size_t hints = 0;
    object_header* const* hint = region_list_hint(self->region_ptr, &hints);
    size_t k = 0;
    for (object_header* h = self->region_ptr->objects; h; h = h->next, ++k) {
        dynamic* o = static_cast<dynamic*>(h);
        if (k + 8 < hints && hint[k] == h) {
            const dynamic* n = static_cast<const dynamic*>(hint[k + 8]);
            __builtin_prefetch(&n->presence);
            __builtin_prefetch(&n->prev_position);
            __builtin_prefetch(&n->snapshot);
        }
        if (o == self && !include_self)
            continue;
        ++collision_candidate_count;
        try_object(o);
    }
    shot_release(&t);
    return hit;
}

int32_t weapon_energy(int def_index)
{
    const object_def* def = objdef_at(def_index);
    return def ? def->energy : 0;
}

void hit_effect_at(dynamic* obj, const beam_hit& hit)
{
    hit_record r{};
    r.point = hit.point;
    vec3d_normalize(&r.normal, &hit.normal);
    r.size = 0;
    dynamic_hit_effect(obj, &r);
}

// A beam's damage on what it struck, and its impact effect every 50 ms.
void beam_strikes(dynamic* self, const beam_hit& hit, int weapon_def, int32_t* effect_timer, const char* text)
{
    if (!(class_flags(hit.best) & (CLASS_NO_COLLISION_DAMAGE | CLASS_NO_BEAM_DAMAGE)))
        dynamic_apply_damage(hit.best, mul_div(frame_ms, weapon_energy(weapon_def), 1000) + 1, self, text, 0, 0);
    if (*effect_timer == 0) {
        *effect_timer = 50;
        if (!is_person(self))
            hit_effect_at(hit.best, hit);
    }
}

// Stage 3: the gun and turret beams of one object.
void trace_beams(dynamic* a, bool swept)
{
    // A strike may change the list and move objects: the traces after one
    // walk the list.
    if (!a->def || !a->region_ptr)
        return;
    if (a->guns)
        for (int i = 0; i < a->def->gun_tags.count; ++i) {
            gun_record& gun = a->guns[i];
            if (gun.beam_ms == 0)
                continue;
            const beam_hit hit = trace_beam(a, gun.beam_start, gun.beam_end, false, swept);
            if (!is_full(hit.best))
                continue;
            gun.beam_end = hit.point;
            swept = false;
            beam_strikes(a, hit, gun.weapon_def, &gun.hold_ms, "beam");
        }
    if (a->turrets)
        for (int i = 0; i < a->def->turret_tags.count; ++i) {
            turret_record& turret = a->turrets[i];
            if (turret.beam_ms == 0)
                continue;
            const beam_hit hit = trace_beam(a, turret.beam_start, turret.beam_end, true, swept);
            if (hit.best == a) {
                // The beam would cut its own ship: it stops and waits.
                turret.beam_ms = 0;
                turret.target = nullptr;
                turret.next_fire_ms = a->def->gun_recharge_ms + 1000;
                continue;
            }
            if (!is_full(hit.best))
                continue;
            turret.beam_end = hit.point;
            swept = false;
            beam_strikes(a, hit, turret.weapon_def, &turret.charge2, "turret beam");
        }
}

// The box an object swept this frame and its share of the widest reach of a
// pair test: its radius with the plain-mine margin (times the multiple of
// pair_multiple); and the points and radius it was taken from.
struct pass_span {
    dynamic* obj;
    double lo[3], hi[3];
    double reach;
    float radius;
    vec3d prev, snapshot;
};

// Inline: a span returned from a call was copied into the list through the
// stack, a wide load of narrow stores for every object.
inline __attribute__((always_inline)) pass_span span_of(dynamic* d)
{
    // Every field is set below: the span is not cleared first (it is taken
    // for every object several times a frame).
    pass_span s;
    s.obj = d;
    const double a[3] = {d->prev_position.x, d->prev_position.y, d->prev_position.z};
    const double b[3] = {d->snapshot.x, d->snapshot.y, d->snapshot.z};
    for (int k = 0; k < 3; ++k) {
        s.lo[k] = least(a[k], b[k]);
        s.hi[k] = most(a[k], b[k]);
    }
    s.reach = d->radius + (dynamic_is_plain_mine(d) ? 250.0 : 0.0);
    s.radius = d->radius;
    s.prev = d->prev_position;
    s.snapshot = d->snapshot;
    return s;
}

bool same_point(const vec3d& a, const vec3d& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Whether the object's swept segment or radius is no longer the span's. A
// reach that shrank without either (a mine that went off) is left larger:
// that only tests pairs the plain walk tests too.
bool moved(const pass_span& s)
{
    const dynamic* d = s.obj;
    return !same_point(d->prev_position, s.prev) || !same_point(d->snapshot, s.snapshot) || d->radius != s.radius;
}

// The copy of the region list's spans that the swept walks use, and the
// index over their boxes.
std::vector<pass_span> spans;
std::vector<sweep_box> boxes;
sweep_index index;
std::vector<uint32_t> candidates;
std::vector<uint32_t> beam_list;
// The region whose list the stage 2 index is over (the stage 4 index
// replaces it after the walk), and the multiple of its boxes.
const region* pair_index_region = nullptr;
double pair_index_multiple = 0.0;
// Whether the last stage 4 index was the stage 2 one kept (for the tests).
bool shots_on_pair_index = false;

// The list the copy was last taken of, to take it again from the copy's
// own records, which can be asked for ahead.
const region* spans_region = nullptr;
uint32_t spans_list_changes = 0;
uint32_t spans_reorders = 0;

// Asks for the lines of a record that span_of reads.
void ask_for_span_fields(const dynamic* d)
{
    __builtin_prefetch(d);
    __builtin_prefetch(&d->weapon_def);
    __builtin_prefetch(&d->prev_position);
    __builtin_prefetch(&d->snapshot);
}

void copy_spans(region* r)
{
    constexpr size_t ahead = 8;
    const auto ask = ask_for_span_fields;
    if (r == spans_region && spans_list_changes == region_list_changes && spans_reorders == attach_reorder_count) {
        // The same records in the same order.
        for (size_t k = 0; k < spans.size(); ++k) {
            if (k + ahead < spans.size())
                ask(spans[k + ahead].obj);
            spans[k] = span_of(spans[k].obj);
        }
        return;
    }
    spans.clear();
    for (object_header* h = r->objects; h; h = h->next) {
        if (h->next)
            ask(static_cast<const dynamic*>(h->next));
        spans.push_back(span_of(static_cast<dynamic*>(h)));
    }
    spans_region = r;
    spans_list_changes = region_list_changes;
    spans_reorders = attach_reorder_count;
}

// The largest coordinate of a span or segment on one axis, for the rounding
// of the single-precision boxes.
double magnitude(double lo, double hi)
{
    return most(std::fabs(lo), std::fabs(hi));
}

// The box of a span widened by a margin on every axis, with room for the
// rounding of the index's own sums (its answers are checked exactly).
sweep_box widened(const double lo[3], const double hi[3], const double margin[3])
{
    sweep_box b{};
    for (int k = 0; k < 3; ++k) {
        b.lo[k] = lo[k] - margin[k] - 1.0;
        b.hi[k] = hi[k] + margin[k] + 1.0;
    }
    return b;
}

// The stage 4 margin on one axis of an object or shot of radius r: its share
// of the box margins and of the rounding allowed for by trace_shot.
double shot_margin(double lo, double hi, double radius)
{
    return radius * 1.1 * 1.01 + 0.5 + 1e-6 * magnitude(lo, hi);
}

// The stage 4 box of an object or shot of radius r.
sweep_box shot_box(const double lo[3], const double hi[3], double radius)
{
    double margin[3];
    for (int k = 0; k < 3; ++k)
        margin[k] = shot_margin(lo[k], hi[k], radius);
    return widened(lo, hi, margin);
}

// The hull test of a shot against an object that moves too: the shot's
// segment taken relative to the object's own motion of the frame, against
// the hull where the object started it. Against the hull alone, an object
// flying at the shot (head-on, the two closing by both speeds) would slip
// through it whenever it moves more than its length in a frame: the
// segment ends short of where the object starts the frame and begins, the
// next frame, beyond where it has got to. For an object at rest the segment
// is the shot's own.
bool shot_meets(dynamic* o, shot* s)
{
    const vec3d end = s->snapshot;
    vec3d moved;
    vec3d_sub(&moved, &o->snapshot, &o->prev_position);
    vec3d_sub(&s->snapshot, &end, &moved);
    const bool hit = dynamic_hits_model(o, s, &o->prev_position, 1, 0, 0.0f);
    s->snapshot = end;
    return hit;
}

// Stage 4: one gun shot or rock against the objects of its region; with
// `swept` the objects come from the span copy: those the index gives whose
// box reaches the shot's on every axis (beyond both box margins and the
// rounding of the single-precision boxes) are tried, the others only counted.
void trace_shot(region* r, shot* s, bool swept)
{
    const object_def* def = moving_record_def(s);
    beam_hit hit;
    double best_distance = FAR;
    const swept_box box = box_of(s->prev_position, s->snapshot, s->radius * 1.1f);
    const auto try_object = [&](dynamic* o) {
        ++collision_candidate_count;
        if (o == s->owner || o->presence != PRESENCE_IN_WORLD)
            return;
        if ((s->flags & SHOTFLAG_GRAVITY) && kind_of(o) == OBJKIND_CARGO)
            return;
        if (is_weapon(o) && kind_of(o) != OBJKIND_MINE)
            return;
        if (!boxes_overlap(box, box_of(o->prev_position, o->snapshot, o->radius * 1.1f)))
            return;
        ++collision_box_count;
        const float d = squared_distance(o->position, s->prev_position);
        if (d > best_distance || !shot_meets(o, s))
            return;
        hit.best = o;
        best_distance = d;
        hit.point = collision_hit_point;
        vec3d_set(&hit.normal, collision_hit_normal.z, -collision_hit_normal.x, collision_hit_normal.y);
    };
    if (swept) {
        const double a[3] = {s->prev_position.x, s->prev_position.y, s->prev_position.z};
        const double b[3] = {s->snapshot.x, s->snapshot.y, s->snapshot.z};
        double lo[3], hi[3], rounding[3];
        for (int k = 0; k < 3; ++k) {
            lo[k] = least(a[k], b[k]);
            hi[k] = most(a[k], b[k]);
            rounding[k] = 1e-6 * magnitude(lo[k], hi[k]) + 1.0;
        }
        const auto clear_of = [&](const pass_span& o) {
            for (int k = 0; k < 3; ++k) {
                const double gap = most(o.lo[k] - hi[k], lo[k] - o.hi[k]);
                if (gap > (s->radius + o.radius) * 1.1 * 1.01 + rounding[k] + 1e-6 * magnitude(o.lo[k], o.hi[k]))
                    return true;
            }
            return false;
        };
        size_t tried = 0;
        const auto visit = [&](size_t k) {
            if (!clear_of(spans[k])) {
                try_object(spans[k].obj);
                ++tried;
            }
        };
        if (index.query(shot_box(lo, hi, s->radius), 0, &candidates)) {
            for (uint32_t k : candidates)
                visit(k);
        } else {
            for (size_t k = 0; k < spans.size(); ++k)
                visit(k);
        }
        collision_candidate_count += static_cast<int32_t>(spans.size() - tried);
    } else {
        for (object_header* h = r->objects; h; h = h->next)
            try_object(static_cast<dynamic*>(h));
    }
    dynamic* b = hit.best;
    if (!is_full(b))
        return;
    const bool person_owner = is_person(s->owner);
    if (debug_level > 2 || (!(def && (def->flags & OBJDEF_NO_SHOCKWAVE)) && !person_owner))
        hit_effect_at(b, hit);
    uint32_t mask = CLASS_NO_COLLISION_DAMAGE | CLASS_NO_BEAM_DAMAGE;
    if (s->owner && !(def && (def->flags & OBJDEF_WEAPON)) && person_owner)
        mask |= CLASS_NO_PERSON_SHOT_DAMAGE;
    if (!(class_flags(b) & mask))
        dynamic_apply_damage(b, mul_div(frame_ms, s->energy, 1000) + 1, nullptr, "laser", 0, 0);
    if (is_walking(b))
        dynamic_walk_bump(b);
    // The responses read the contact of the best hit.
    collision_hit_point = hit.point;
    if (is_weapon(b)) {
        weapon_impact(b, nullptr);
    } else if (s->flags & SHOTFLAG_ROCK) {
        collide_ship_asteroid(b, s);
        asteroid_promote(s);
    } else {
        collide_shield_bounce(b, s);
    }
    start_jink(b);
    collide_debris(b, s);
}

}  // namespace

namespace {

// The largest multiple of the radii in a pair test: doubled, and then either
// tripled for mode 0 (only a weapon's pairs) or four times for one target
// (only pairs without an armed weapon), never both; the look-ahead of a
// surface region reaches four times as far again.
double pair_multiple(const region* r)
{
    return region_is_surface(r) ? 32.0 : 8.0;
}

// True when no test of the pair can reach across the gap between the two
// spans on some axis (with room for the single-precision box test).
bool out_of_reach(const pass_span& a, const pass_span& b, double multiple)
{
    const double reach = (a.reach + b.reach) * multiple * 1.01 + 1.0;
    for (int k = 0; k < 3; ++k)
        if (most(b.lo[k] - a.hi[k], a.lo[k] - b.hi[k]) > reach)
            return true;
    return false;
}

// False once a span's reach was negative or not finite since the copy: its
// stage 2 box may then not hold the box the beam test reads.
bool reaches_hold = true;

double pair_margin(const pass_span& s, double multiple)
{
    return s.reach * multiple * 1.01 + 0.5;
}

// The stage 2 box of a span: two boxes overlap unless the pair is out of reach.
sweep_box pair_box(const pass_span& s, double multiple)
{
    reaches_hold = reaches_hold && s.reach >= 0.0 && std::isfinite(s.reach);
    const double m = pair_margin(s, multiple);
    const double margin[3] = {m, m, m};
    return widened(s.lo, s.hi, margin);
}

// Whether a span's stage 2 box holds its stage 4 box (the two are widened
// alike, so a margin no smaller on every axis is enough).
bool pair_box_holds_shot_box(const pass_span& s, double multiple)
{
    const double m = pair_margin(s, multiple);
    for (int k = 0; k < 3; ++k)
        if (!(m >= shot_margin(s.lo[k], s.hi[k], s.radius)))
            return false;
    return true;
}

bool takes_part(const dynamic* a)
{
    return collidable(a) && a->tactical != TACTICAL_WALK_PAUSE && a->tactical != TACTICAL_WALK_TURN_LEFT &&
           a->tactical != TACTICAL_WALK_TURN_RIGHT;
}

// Stages 2 and 3 as they stand: every ordered pair is tested.
void all_pairs(region* r)
{
    object_header* next = nullptr;
    for (object_header* h = r->objects; h; h = next) {
        next = h->next;
        dynamic* a = static_cast<dynamic*>(h);
        if (!takes_part(a))
            continue;
        object_header* next_b = nullptr;
        for (object_header* hb = r->objects; hb; hb = next_b) {
            next_b = hb->next;
            dynamic* b = static_cast<dynamic*>(hb);
            if (b != a && collidable(b))
                pair(a, b);
        }
        trace_beams(a, false);
    }
}

size_t span_index(const dynamic* d)
{
    if (!d)
        return spans.size();
    for (size_t k = 0; k < spans.size(); ++k)
        if (spans[k].obj == d)
            return k;
    return spans.size();
}

// The span copy of the region's list with the stage 2 index over it (with
// `taken`, the copy was just taken).
void copy_pair_spans(region* r, double multiple, bool taken = false)
{
    if (!taken)
        copy_spans(r);
    boxes.clear();
    reaches_hold = true;
    for (const pass_span& s : spans)
        boxes.push_back(pair_box(s, multiple));
    index.build(boxes);
    pair_index_region = r;
    pair_index_multiple = multiple;
}

bool beam_candidates(const region* r, const vec3d& start, const vec3d& end, float margin,
                     std::vector<dynamic*>* out, size_t* listed)
{
    // The stage 2 copy of this list as it stands (the walk keeps the spans
    // of the objects it moves), every object's box beam test within its box.
    if (r != pair_index_region || r != spans_region || spans_list_changes != region_list_changes ||
        spans_reorders != attach_reorder_count || !reaches_hold)
        return false;
    const double a[3] = {start.x, start.y, start.z};
    const double b[3] = {end.x, end.y, end.z};
    double lo[3], hi[3];
    for (int k = 0; k < 3; ++k) {
        lo[k] = least(a[k], b[k]);
        hi[k] = most(a[k], b[k]);
    }
    if (!index.query(shot_box(lo, hi, double(margin)), 0, &beam_list))
        return false;
    out->clear();
    for (const uint32_t k : beam_list)
        out->push_back(spans[k].obj);
    *listed = spans.size();
    return true;
}

// Asks for the lines of a shot that its trace reads: the energy, the
// definition, the swept segment and the owner it compares with each
// candidate (the fields lie on up to five lines).
void ask_for_shot_fields(const shot* s)
{
    __builtin_prefetch(s);
    __builtin_prefetch(&s->radius);
    __builtin_prefetch(&s->owner);
    __builtin_prefetch(&s->weapon_def);
    __builtin_prefetch(&s->energy);
    __builtin_prefetch(&s->prev_position);
    __builtin_prefetch(&s->snapshot.z);
}

// Asks for the lines of a record that the first checks of a pair read (the
// records lie far apart: at fleet scale these reads were the walk's stalls).
void ask_for_pair_fields(const dynamic* d)
{
    __builtin_prefetch(d);
    __builtin_prefetch(&d->object_flags);
    __builtin_prefetch(&d->def);
    __builtin_prefetch(&d->surface);
    __builtin_prefetch(&d->owner);
    __builtin_prefetch(&d->tactical);
    __builtin_prefetch(&d->target);
    __builtin_prefetch(&d->tractor_target);
    __builtin_prefetch(&d->tractor_holder);
}

// The index's answer for the next object's whole walk, asked one object
// ahead so that its candidates' records can be asked for while this object's
// pairs are tested. It holds while the index's version does.
struct next_query {
    size_t entry = ~size_t{0};
    uint64_t version = 0;
    bool answered = false;
    std::vector<uint32_t> found;

    void ask(size_t a, double index_multiple)
    {
        entry = a;
        version = index.version();
        answered = index.query(pair_box(spans[a], index_multiple), 0, &found);
        if (answered)
            for (uint32_t k : found)
                ask_for_pair_fields(spans[k].obj);
    }

    bool holds_for(size_t a) const { return entry == a && version == index.version(); }
};
next_query ahead_query;

// The B side of one object's pairs: the entries the index gives for A's
// box, from a list position on, in list order; or, when the index has
// nothing to pass over, every entry from there.
struct pair_walk {
    bool every = false;
    size_t at = 0;     // the next entry (every) or the next candidate
    size_t from = 0;

    void start(size_t a, size_t first, double multiple, double index_multiple)
    {
        from = first;
        if (multiple != index_multiple) {
            every = true;
        } else if (first == 0 && ahead_query.holds_for(a)) {
            every = !ahead_query.answered;
            candidates.swap(ahead_query.found);
            ahead_query.entry = ~size_t{0};
        } else {
            every = !index.query(pair_box(spans[a], index_multiple), static_cast<uint32_t>(first), &candidates);
            // The candidates' records lie far apart: the fields the pair
            // reads first are asked for before the walk reads them.
            if (!every)
                for (uint32_t k : candidates)
                    ask_for_pair_fields(spans[k].obj);
        }
        at = every ? first : 0;
    }

    // The next entry to look at, or spans.size().
    size_t next()
    {
        if (every)
            return at < spans.size() ? at++ : spans.size();
        return at < candidates.size() ? candidates[at++] : spans.size();
    }
};

// Stages 2 and 3 over a copy of the list's spans: the same walk in the same
// order, passing over the pairs that are out of reach, which the index keeps
// from being looked at. The spans of the two objects of a tested pair are
// taken again after it (a response may have moved them; when A moved, its
// remaining candidates are asked for again); when the list changed (a rider
// moved behind its host, an object made) the copy is taken again and the
// walk goes on from the object the list walk would have gone on from.
void swept_pairs(region* r, bool spans_taken)
{
    const double index_multiple = pair_multiple(r);
    copy_pair_spans(r, index_multiple, spans_taken);
    uint32_t order = attach_reorder_count;
    int16_t count = r->object_count;
    const auto list_changed = [&]() {
        if (order == attach_reorder_count && count == r->object_count)
            return false;
        copy_pair_spans(r, index_multiple);
        order = attach_reorder_count;
        count = r->object_count;
        return true;
    };
    pair_walk walk;
    size_t i = 0;
    while (i < spans.size()) {
        if (i + 4 < spans.size()) {
            const dynamic* ahead = spans[i + 4].obj;
            __builtin_prefetch(&ahead->region_ptr);
            __builtin_prefetch(&ahead->guns);
            __builtin_prefetch(&ahead->turrets);
            ask_for_pair_fields(ahead);
        }
        if (i + 2 < spans.size()) {
            // The beam step reads the guns and turrets, records of their own.
            const dynamic* soon = spans[i + 2].obj;
            if (soon->guns)
                __builtin_prefetch(soon->guns);
            if (soon->turrets)
                __builtin_prefetch(soon->turrets);
        }
        dynamic* a = spans[i].obj;
        dynamic* next_a = static_cast<dynamic*>(a->next);
        bool copied = false;
        if (takes_part(a)) {
            const double multiple = pair_multiple(a->region_ptr);
            walk.start(i, 0, multiple, index_multiple);
            if (i + 1 < spans.size())
                ahead_query.ask(i + 1, index_multiple);
            for (size_t j = walk.next(); j < spans.size(); j = walk.next()) {
                dynamic* b = spans[j].obj;
                if (b == a || out_of_reach(spans[i], spans[j], multiple) || !collidable(b))
                    continue;
                dynamic* next_b = static_cast<dynamic*>(b->next);
                pair(a, b);
                if (list_changed()) {
                    copied = true;
                    i = span_index(a);
                    if (i == spans.size())
                        break;   // A left the list: none of its pairs remain
                    walk.start(i, span_index(next_b), multiple, index_multiple);
                    continue;
                }
                const bool a_moved = moved(spans[i]);
                if (a_moved) {
                    spans[i] = span_of(a);
                    index.update(static_cast<uint32_t>(i), pair_box(spans[i], index_multiple));
                }
                if (moved(spans[j])) {
                    spans[j] = span_of(b);
                    index.update(static_cast<uint32_t>(j), pair_box(spans[j], index_multiple));
                }
                if (a_moved && !walk.every)
                    walk.start(i, j + 1, multiple, index_multiple);
            }
            // Through the index while A is on the list the copy is of.
            trace_beams(a, i < spans.size() && spans[i].obj == a);
            copied = list_changed() || copied;
        }
        i = copied ? span_index(next_a) : i + 1;
    }
}

bool same_span(const pass_span& a, const pass_span& b)
{
    return same_point(a.prev, b.prev) && same_point(a.snapshot, b.snapshot) && a.radius == b.radius &&
           a.reach == b.reach;
}

// The span copy for stage 4, with its index. When the stage 2 index is over
// the same list, the spans are taken again, those that changed get their
// stage 2 box anew, and that index serves stage 4 too where every stage 2
// box holds the stage 4 box of its span: a query then gives every entry the
// stage 4 index would give (and some more that trace_shot's own test passes
// over), in the same order.
void copy_shot_spans(region* r)
{
    const bool pair_index_of_list = r == pair_index_region && r == spans_region &&
                                    spans_list_changes == region_list_changes &&
                                    spans_reorders == attach_reorder_count && index.size() == spans.size();
    pair_index_region = nullptr;
    shots_on_pair_index = false;
    if (pair_index_of_list) {
        constexpr size_t ahead = 8;
        bool holds = true;
        for (size_t k = 0; k < spans.size(); ++k) {
            if (k + ahead < spans.size())
                ask_for_span_fields(spans[k + ahead].obj);
            const pass_span now = span_of(spans[k].obj);
            if (!same_span(now, spans[k])) {
                spans[k] = now;
                index.update(static_cast<uint32_t>(k), pair_box(now, pair_index_multiple));
            }
            holds = holds && pair_box_holds_shot_box(spans[k], pair_index_multiple);
        }
        if (holds && reaches_hold) {
            shots_on_pair_index = true;
            return;
        }
    } else {
        copy_spans(r);
    }
    boxes.clear();
    for (const pass_span& s : spans)
        boxes.push_back(shot_box(s.lo, s.hi, s.radius));
    index.build(boxes);
}

}  // namespace

bool collision_shots_used_pair_index()
{
    return shots_on_pair_index;
}

void region_collisions(region* r)
{
    if (!r)
        return;
    if (collision_pair_filter) {
        // The span copy is taken in the marks' walk: the marks change no
        // field a span reads.
        spans.clear();
        mark_objects(r, true, [](dynamic* o) { spans.push_back(span_of(o)); });
        spans_region = r;
        spans_list_changes = region_list_changes;
        spans_reorders = attach_reorder_count;
        swept_pairs(r, true);
    } else {
        mark_objects(r, false, [](dynamic*) {});
        all_pairs(r);
    }
    if (collision_pair_filter)
        copy_shot_spans(r);
    int16_t count = r->object_count;
    size_t at = 0;
    for (object_header* h = r->shots; h; h = h->next) {
        shot* s = static_cast<shot*>(h);
        // The shots lie apart: asked for ahead from the shot pass's copy of
        // the list, else the next one.
        const object_header* n = region_shot_hint.after(r, &at, h, 8);
        if (!n)
            n = h->next;
        if (n)
            ask_for_shot_fields(static_cast<const shot*>(n));
        const object_def* def = moving_record_def(s);
        if (s->energy == 0 || (def && (def->flags & OBJDEF_NOT_COLLIDABLE)))
            continue;
        if (collision_pair_filter && count != r->object_count) {
            copy_shot_spans(r);   // an object was made
            count = r->object_count;
        }
        trace_shot(r, s, collision_pair_filter != 0);
    }
}
