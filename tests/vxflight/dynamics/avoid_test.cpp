// Collision avoidance: the path around a box and the turn toward a world
// axis, the side re-tests that end the manoeuvre, and the debug keys' ring
// of cargo pods.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "tests/vxflight/dynamics/launch_fixture.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/dynamics/avoid.h"
#include "vxflight/dynamics/hull.h"
#include "vxflight/shell/mainloop.h"

namespace {

using namespace launch_world;

// Checks how a craft plans a way around an obstacle, when it stops avoiding it, and how the debug
// pods come and go. The fixture's helpers set an obstacle's bounds state, which steers
// dynamic_plan_avoidance: state 1 gives a turn picked from the global collision_hit_point, state 2
// a two-point path around the box. Both outcomes start avoid_retest_ms at 5,000, which
// dynamic_check_avoidance then counts down by frame_ms. The contact point must therefore be set
// before a planned turn, and frame_ms before a check.
class Avoidance : public World {
protected:
    static void set_bounds(dynamic* d, vec3d lo, vec3d hi)
    {
        d->bounds_min = lo;
        d->bounds_max = hi;
        d->bounds_state = 2;
    }
    static void no_bounds(dynamic* d) { d->bounds_state = 1; }
    static vec3d avoid_point(const dynamic* d, int i) { return path_point_position(d->avoid_path, i); }
};

TEST_F(Avoidance, TheTurnHeadsForTheWorldAxisAwayFromTheContact)
{
    dynamic* self = make(space, FIGHTER);
    dynamic* rock = make(space, STATION, {100, 0, 0});
    no_bounds(rock);
    // The turn runs along the axis of the contact's smaller component and takes that component's
    // sign: (10, 5) gives (0, 1) and (5, -10) gives (1, 0). If the smaller component is zero,
    // either sign is accepted.
    const struct {
        vec3d contact;
        std::set<std::pair<double, double>> allowed;   // (x, y) of the direction
    } cases[] = {
        {{10, 0, 0}, {{0, 1}, {0, -1}}},     // b = 0: +y or -y
        {{-10, 0, 0}, {{0, 1}, {0, -1}}},
        {{0, 10, 0}, {{1, 0}, {-1, 0}}},     // a = 0: +x or -x
        {{10, 5, 0}, {{0, 1}}},              // a > b > 0
        {{5, 10, 0}, {{1, 0}}},
        {{-10, 5, 0}, {{0, 1}}},             // b < -a
        {{-5, 10, 0}, {{-1, 0}}},
        {{5, -10, 0}, {{1, 0}}},             // a <= -b
        {{10, -5, 0}, {{0, -1}}},
        {{-5, -10, 0}, {{-1, 0}}},           // -a <= -b
        {{-10, -5, 0}, {{0, -1}}},
    };
    for (const auto& c : cases) {
        for (int seed = 0; seed < 4; ++seed) {
            crt_srand(static_cast<unsigned>(seed));
            // No planned turn yields 9, so a direction the planner failed to write would show up
            // in the checks below.
            ai_avoid_direction(self) = {9, 9, 9};
            collision_hit_point = c.contact;
            dynamic_plan_avoidance(self, rock);
            EXPECT_EQ(self->manoeuvre, MANOEUVRE_AVOID_COLLISION_TURN);
            EXPECT_EQ(self->avoid_retest_ms, 5000);
            const vec3d d = ai_avoid_direction(self);
            EXPECT_EQ(d.z, 0.0);
            EXPECT_TRUE(c.allowed.count({d.x, d.y})) << c.contact.x << "," << c.contact.y << " -> " << d.x << ","
                                                     << d.y;
        }
    }
    // Straight above: the direction stays as it was.
    ai_avoid_direction(self) = {9, 9, 9};
    // With neither an x nor a y part there is no axis to pick, so the 9 must survive the call.
    collision_hit_point = {0, 0, 10};
    dynamic_plan_avoidance(self, rock);
    EXPECT_EQ(ai_avoid_direction(self).x, 9.0);
}

TEST_F(Avoidance, APathGoesOverTwoAdjacentScaledCornersOfTheBottomRectangle)
{
    dynamic* self = make(space, FIGHTER);
    self->radius = 5.0f;
    dynamic* rock = make(space, STATION, {1000, 2000, 0});
    rock->radius = 10.0f;
    set_bounds(rock, {-4, -6, -3}, {4, 6, 3});
    // The corners are pushed out from the rock's centre by this factor. Corner (-4, -6) lands at
    // (1000 - 8, 2000 - 12) = (992, 1988), and the bottom height -3 becomes -6.
    const double k = 5.0 * 2 / 10.0 + 1;   // 2
    const vec3d corners[4] = {{-4, -6, -3}, {4, -6, -3}, {4, 6, -3}, {-4, 6, -3}};
    std::set<int> starts;
    for (int seed = 0; seed < 16; ++seed) {
        crt_srand(static_cast<unsigned>(seed));
        // Resetting the mode makes every pass prove that the planner set it again.
        self->manoeuvre = MANOEUVRE_FOLLOW;
        dynamic_plan_avoidance(self, rock);
        ASSERT_EQ(self->manoeuvre, MANOEUVRE_AVOID_FOLLOW);
        ASSERT_EQ(self->avoid_count, 2);   // the old path was dropped
        EXPECT_EQ(self->avoid_retest_ms, 5000);
        int first = -1;
        for (int j = 0; j < 4; ++j) {
            const vec3d p = avoid_point(self, 0);
            if (std::fabs(p.x - (1000 + corners[j].x * k)) < 1e-6 && std::fabs(p.y - (2000 + corners[j].y * k)) < 1e-6)
                first = j;
        }
        ASSERT_GE(first, 0);
        const vec3d q = avoid_point(self, 1);
        // The mask wraps the last corner to the first: a path starting at corner 3 goes on to
        // corner 0.
        const vec3d& next = corners[(first + 1) & 3];
        EXPECT_NEAR(q.x, 1000 + next.x * k, 1e-6);
        EXPECT_NEAR(q.y, 2000 + next.y * k, 1e-6);
        EXPECT_NEAR(q.z, -3 * k, 1e-6);
        starts.insert(first);
    }
    EXPECT_EQ(starts.size(), 4u);   // the start corner is drawn, not chosen

    // A planner that flies on planets turns instead.
    objdef_at(FIGHTER)->flags |= OBJDEF_FREE_FLYING;
    collision_hit_point = {1000, 2000, 0};
    // The box bounds are still set, so the definition flag alone turns the path into a turn.
    dynamic_plan_avoidance(self, rock);
    EXPECT_EQ(self->manoeuvre, MANOEUVRE_AVOID_COLLISION_TURN);
}

TEST_F(Avoidance, TheReTestEndsTheManoeuvreOnceBothSidesAreClear)
{
    frame_ms = 100;
    dynamic* self = make(space, FIGHTER);
    self->radius = 10.0f;
    give_hull(self, 10.0f);
    self->manoeuvre = MANOEUVRE_AVOID_COLLISION_TURN;
    self->avoid_retest_ms = 5000;
    // Only itself around: the first test after 5,000 ms ends it.
    for (int i = 0; i < 49; ++i) dynamic_check_avoidance(self);
    // 49 calls of 100 ms use up 4,900 of the 5,000 ms, so the mode must still hold here; the
    // fiftieth call reaches zero and runs the side test.
    EXPECT_EQ(self->avoid_retest_ms, 100);
    EXPECT_EQ(self->manoeuvre, MANOEUVRE_AVOID_COLLISION_TURN);
    dynamic_check_avoidance(self);
    EXPECT_EQ(self->avoid_retest_ms, 0);
    EXPECT_EQ(self->manoeuvre, MANOEUVRE_FOLLOW);

    // Something within ten radii on either side keeps it: a new test in
    // 1,000-1,499 ms.
    for (const double side : {1.0, -1.0}) {
        // The craft's radius is 10, so ten radii are 100 units and a rock at 60 is within reach.
        dynamic* rock = make(space, STATION, {0, side * 60.0, 0});
        give_hull(rock, 5.0f);
        self->manoeuvre = MANOEUVRE_AVOID_FOLLOW;
        // Less than one 100 ms frame is left, so a single call is enough to run the test.
        self->avoid_retest_ms = 50;
        dynamic_check_avoidance(self);
        EXPECT_GE(self->avoid_retest_ms, 1000) << side;
        EXPECT_LE(self->avoid_retest_ms, 1499) << side;
        EXPECT_EQ(self->manoeuvre, MANOEUVRE_AVOID_FOLLOW) << side;
        // The rock stays in the world for the second pass, so it has to be out of reach by then or
        // it would block the test of the other side.
        rock->position = rock->prev_position = {0, side * 500.0, 0};   // beyond ten radii
        self->avoid_retest_ms = 50;
        dynamic_check_avoidance(self);
        EXPECT_EQ(self->manoeuvre, MANOEUVRE_FOLLOW) << side;
    }

    // A person's mode is never reset here.
    dynamic* marine = make(space, MARINE);
    marine->manoeuvre = MANOEUVRE_AVOID_COLLISION_TURN;
    // The timer has already run out, so a craft in this state with clear sides would go back to
    // following.
    marine->avoid_retest_ms = 0;
    dynamic_check_avoidance(marine);
    EXPECT_EQ(marine->manoeuvre, MANOEUVRE_AVOID_COLLISION_TURN);
}

TEST_F(Avoidance, TheDebugKeysSpawnARingOfPodsAndRemoveThirteenDefinitions)
{
    dynamic* craft = make(space, FIGHTER, {1000, 0, 0});
    player_object = craft;
    dynamic* station = make(space, STATION, {0, 50000, 0});   // within the thirteen
    dynamic* other = make(space, FIGHTER, {0, 0, 50000});      // before them
    cargo_pods_spawn();
    int pods = 0;
    for (object_header* h = space.objects; h; h = h->next) {
        if (h->def_index != CARGO1) continue;
        dynamic* p = static_cast<dynamic*>(h);
        ++pods;
        EXPECT_EQ(p->ident_progress, 0x7FFFFFFF);
        EXPECT_EQ(p->race, 1);
        vec3d d;
        // Distances are measured from the craft, which stands off the origin, since the ring is
        // centred on the player's object.
        vec3d_sub(&d, &p->position, &craft->position);
        EXPECT_GE(vec3d_length(&d), 131071.0 - 1.0);
        EXPECT_LE(vec3d_length(&d), 262143.0 + 1.0);
    }
    EXPECT_EQ(pods, 14);
    cargo_pods_remove();
    // Removed objects are still in the region's list and only their presence changes, so one walk
    // can check both the removed and the kept ones.
    for (object_header* h = space.objects; h; h = h->next) {
        // The range is half open: CARGO1 itself counts, CARGO1 + 13 does not.
        const bool in_range = h->def_index >= CARGO1 && h->def_index < CARGO1 + 13;
        EXPECT_EQ(static_cast<dynamic*>(h)->presence == PRESENCE_REMOVED, in_range) << h->def_index;
    }
    EXPECT_EQ(station->presence, PRESENCE_REMOVED);
    EXPECT_EQ(other->presence, PRESENCE_IN_WORLD);
    // The global must not keep pointing at this test's craft once the test is over.
    player_object = nullptr;
}

}  // namespace
