/*
 * Steers an object round an obstacle, and places or removes cargo pods around the player. Planning
 * chooses a two-point path past the obstacle's bounds or a plain turn, sets the matching manoeuvre
 * and arms avoid_retest_ms. The check counts that timer down by the frame time, probes both sides
 * and lets a non-person follow its course again once they are clear. A planned turn reads the
 * shared collision_hit_point, which must already hold the current contact.
 */
#include "vxflight/dynamics/avoid.h"

#include "host/win/crand.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/hull.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"

namespace {

constexpr int32_t AVOID_FIRST_TEST_MS = 5000;

// The direction code of a turn away from a contact straight ahead along
// (a, b): 1 +x, 2 +y, 3 -x, 4 -y; 0 when the contact lies straight above
// or below.
int turn_code(double a, double b)
{
    if (a == 0.0 && b == 0.0) return 0;
    if (b == 0.0) return (crt_rand() & 1) ? 2 : 4;
    if (a == 0.0) return (crt_rand() & 1) ? 1 : 3;
    // Takes the axis with the smaller share of the direction and keeps its sign: (0.8, 0.3) gives
    // 2, +y, and (0.3, -0.8) gives 1, +x. Where that share is exactly 0, the cases above toss for
    // the side.
    if (a > 0.0 && b > 0.0) return a > b ? 2 : 1;
    if (a < 0.0 && b > 0.0) return b < -a ? 2 : 3;
    if (a > 0.0) return a <= -b ? 1 : 4;
    return -a <= -b ? 3 : 4;
}

void plan_path(dynamic* self, dynamic* obstacle, const vec3d& lo, const vec3d& hi)
{
    // Has to come before the manoeuvre is set, because clearing turns AVOID FOLLOW back into
    // FOLLOW.
    dynamic_clear_avoid_path(self);
    self->avoid_retest_ms = AVOID_FIRST_TEST_MS;
    self->manoeuvre = MANOEUVRE_AVOID_FOLLOW;
    // Pushes the corners outwards to leave room for the object itself: radius 50 against an
    // obstacle of 200 gives 100 / 200 + 1 = 1.5. A zero obstacle radius is kept out of the
    // division.
    const float k = obstacle->radius != 0.0f ? self->radius * 2.0f / obstacle->radius + 1.0f : 1.0f;
    const vec3d corners[4] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}};
    // The random start and the wrap with & 3 yield two neighbouring corners; a start of 3 uses
    // corners 3 and 0.
    const int j = crt_rand() & 3;
    for (int n = 0; n < 2; ++n) {
        vec3d turned, p;
        mat3f_transform(&turned, &corners[(j + n) & 3], &obstacle->orientation.rotation);
        vec3d_scale_by(&turned, k);
        vec3d_add(&p, &obstacle->position, &turned);
        dynamic_add_avoid_point(self, &p, n);
    }
}

void plan_turn(dynamic* self)
{
    vec3d d, to;
    vec3d_sub(&to, &collision_hit_point, &self->position);
    vec3d_normalize(&d, &to);
    static const vec3d directions[4] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {-1.0, 0.0, 0.0}, {0.0, -1.0, 0.0}};
    // Codes start at 1, hence the minus one; code 0 leaves the earlier direction in place.
    if (const int code = turn_code(d.x, d.y))
        ai_avoid_direction(self) = directions[code - 1];
    self->avoid_retest_ms = AVOID_FIRST_TEST_MS;
    self->manoeuvre = MANOEUVRE_AVOID_COLLISION_TURN;
}

// Whether a probe from the object's position ten radii along its side axis
// (side +1 or -1) meets another object of its region.
bool side_blocked(dynamic* self, shot& probe, double side)
{
    vec3d axis;
    mat3f_column(&self->orientation.rotation, &axis, 1);
    vec3d_scale_by(&axis, static_cast<float>(side * 10.0 * self->radius));
    probe.prev_position = self->position;
    vec3d_add(&probe.snapshot, &self->position, &axis);
    for (object_header* o = self->region_ptr ? self->region_ptr->objects : nullptr; o; o = o->next) {
        if (o == self) continue;
        const vec3d* origin = (o->flags & OBJFLAG_MOVING) ? &static_cast<shot*>(o)->prev_position : &o->position;
        if (dynamic_hits_model(o, &probe, origin, 1, 1, self->radius * 1.5f))
            return true;
    }
    return false;
}

} // namespace

void dynamic_plan_avoidance(dynamic* self, dynamic* obstacle)
{
    if (!self || !obstacle) return;
    vec3d lo, hi;
    const bool flies = self->def && (self->def->flags & OBJDEF_FREE_FLYING);
    // lo and hi are used only when the bounds call succeeds; free flyers and obstacles without
    // bounds get the turn.
    if (!flies && dynamic_model_bounds(obstacle, &lo, &hi))
        plan_path(self, obstacle, lo, hi);
    else
        plan_turn(self);
}

void dynamic_check_avoidance(dynamic* self)
{
    if (!self) return;
    const bool person = dynamic_is_person(self);
    if (self->avoid_retest_ms == 0) {
        if (!person) self->manoeuvre = MANOEUVRE_FOLLOW;
        return;
    }
    self->avoid_retest_ms -= frame_ms;
    if (self->avoid_retest_ms > 0) return;
    self->avoid_retest_ms = 0;
    shot probe;
    // Every path from here has to reach shot_release at the end, so no early return belongs in
    // between.
    shot_init(&probe);
    probe.flags = OBJFLAG_SHOT;
    probe.radius = self->radius;
    // One blocked side is enough to wait another 1000 to 1499 ms, and the manoeuvre stays as it is
    // meanwhile.
    if (side_blocked(self, probe, 1.0) || side_blocked(self, probe, -1.0))
        self->avoid_retest_ms = 1000 + crt_rand() % 500;
    if (self->avoid_retest_ms == 0 && !person)
        self->manoeuvre = MANOEUVRE_FOLLOW;
    shot_release(&probe);
}

namespace {

constexpr const char* POD_MODEL = "CARGO1.3D";
constexpr int POD_RING = 14;
constexpr int POD_DEFINITIONS = 13;

} // namespace

void cargo_pods_spawn()
{
    dynamic* craft = player_object;
    const int def = objdef_find_model(POD_MODEL);
    if (!craft || def < 0) return;
    for (int i = 0; i < POD_RING; ++i) {
        vec3d offset, facing, at, aim;
        vec3d_random_shell(&offset, 131071.0, 262143.0, 256);
        vec3d_random_shell(&facing, 2097151.0, 4194303.0, 256);
        vec3d_add(&at, &craft->position, &offset);
        vec3d_add(&aim, &craft->position, &facing);
        dynamic* pod = region_create_object(craft->region_ptr, def, &at, &aim);
        if (!pod) continue;
        pod->ident_progress = 0x7FFFFFFF;
        pod->race = 1;
        object_moved(pod);
    }
}

void cargo_pods_remove()
{
    dynamic* craft = player_object;
    if (!craft || !craft->region_ptr) return;
    int first = objdef_find_model(POD_MODEL);
    // Without the model the range starts past the last definition, so no defined object matches.
    if (first < 0) first = object_def_count;
    for (object_header* h = craft->region_ptr->objects; h;) {
        // Read before dynamic_vanish, which may take the object off the list.
        object_header* next = h->next;
        if (h->def_index >= first && h->def_index < first + POD_DEFINITIONS && (h->flags & OBJFLAG_DYNAMIC))
            dynamic_vanish(static_cast<dynamic*>(h));
        h = next;
    }
}
