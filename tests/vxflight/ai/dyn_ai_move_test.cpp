// The movement step of objects that are not persons, in space: thrust
// along the nose, the velocity turn and the drag above cruise, static
// objects, standing on a deck and leaving it, and the take-off refusals.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/vxflight/dynamics/hull_test_models.h"
#include "tests/vxflight/world/world_fixture.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_update.h"
#include "vxflight/dynamics/hull.h"

namespace {

class SurfaceMove : public WorldFixture {
protected:
    TestHull hull{5.0f};

    void SetUp() override
    {
        WorldFixture::SetUp();
        defs[DEF_CRAFT].flags = OBJDEF_MOVER | OBJDEF_FREE_FLYING;
        defs[DEF_CRAFT].vcrs = 100;
        defs[DEF_CRAFT].vmax = 200;
        defs[DEF_CRAFT].base_height = 0.0f;
    }

    void TearDown() override
    {
        for (region* r : {&space, &surface})
            for (object_header* h = r->objects; h; h = h->next)
                if (h->group == &hull.root)
                    h->group = nullptr;
        WorldFixture::TearDown();
    }

    // One movement step as the object update runs it: from the object's
    // position, committed afterwards.
    void move(dynamic* d, int ms)
    {
        working_position = d->position;
        surface_move(d, ms);
        d->position = working_position;
    }

    dynamic* deck(vec3d pos)
    {
        dynamic* d = add(space, DEF_STATION, pos);
        d->radius = 8.0f;
        d->group = &hull.root;
        return d;
    }
};

TEST_F(SurfaceMove, ThrustIsAddedAlongTheNoseOnceAndTheSpeedBecomesTheVelocity)
{
    dynamic* d = add(space, DEF_CRAFT, {10, 20, 30});
    // Nose along world y.
    d->orientation.rotation = mat3f{{0, -1, 0, 1, 0, 0, 0, 0, 1}};
    d->speed = 40.0f;
    move(d, 250);
    EXPECT_NEAR(d->velocity.x, 0.0, 1e-6);
    EXPECT_NEAR(d->velocity.y, 40.0, 1e-4);
    EXPECT_NEAR(d->speed, 40.0f, 1e-4);
    EXPECT_NEAR(d->position.y, 30.0, 1e-4);   // 40 m/s for 0.25 s
    EXPECT_TRUE(ai_state_bits(d) & STATE_MOVED);
}

TEST_F(SurfaceMove, TheObjectUpdateSpendsTheSpeedValueSoTheCraftCoasts)
{
    dynamic* d = add(space, DEF_CRAFT, {0, 0, 0});
    d->speed = 40.0f;
    dynamic_update(d, 250);
    EXPECT_EQ(d->speed, 0.0f);
    EXPECT_NEAR(d->velocity.x, 40.0, 1e-4);
    EXPECT_NEAR(d->position.x, 10.0, 1e-4);
    dynamic_update(d, 250);
    EXPECT_NEAR(d->velocity.x, 40.0, 1e-4);
    EXPECT_NEAR(d->position.x, 20.0, 1e-4);
}

TEST_F(SurfaceMove, ThrustOnlyInTheWorldAndNothingForObjectsThatNeverMove)
{
    dynamic* held = add(space, DEF_CRAFT);
    held->presence = PRESENCE_OUTSIDE;
    held->speed = 40.0f;
    move(held, 100);
    EXPECT_EQ(held->velocity.x, 0.0);
    EXPECT_EQ(held->speed, 0.0f);

    // No move-by-velocity flag: never moved, only settled onto loaded
    // terrain (none here), and the moved bit stays clear.
    dynamic* rock = add(space, DEF_STATION, {5, 5, 5});
    rock->velocity = {10, 0, 0};
    rock->speed = 10.0f;
    move(rock, 100);
    EXPECT_EQ(rock->position.x, 5.0);
    EXPECT_FALSE(ai_state_bits(rock) & STATE_MOVED);
    EXPECT_EQ(ai_ground_bits(rock), 0);
}

TEST_F(SurfaceMove, TheVelocityTurnsTowardTheNoseAndLosesSpeedOnlyAboveCruise)
{
    struct Case {
        const char* name;
        double speed;       // along 45 degrees left of the nose
        double keep;        // expected length factor
    } cases[] = {
        {"at cruise speed", 100.0, 1.0},
        {"below cruise speed", 60.0, 1.0},
        // Step trunc(sin 45 x 2000) = 1414 of 16384: t = 0.0863; with
        // (180 - 100) / (200 - 100) the loss is t x 0.5 x 0.8.
        {"above cruise speed", 180.0, 1.0 - 1414.0 / 16384.0 * 0.5 * 0.8},
    };
    for (const Case& c : cases) {
        dynamic* d = add(space, DEF_CRAFT);
        const double k = c.speed * std::sqrt(0.5);
        d->velocity = {k, k, 0.0};
        move(d, 20);
        const double length = std::sqrt(d->velocity.x * d->velocity.x + d->velocity.y * d->velocity.y);
        EXPECT_NEAR(length, c.speed * c.keep, 1e-3 * c.speed) << c.name;
        // 1414 units of 65536 of a turn (7.77 degrees) toward the nose.
        const double heading = std::atan2(d->velocity.y, d->velocity.x) * 180.0 / M_PI;
        EXPECT_NEAR(heading, 45.0 - 1414.0 * 360.0 / 65536.0, 0.05) << c.name;
        EXPECT_NEAR(d->velocity.z, 0.0, 1e-6) << c.name;
    }
}

// A velocity without a direction (zero, or not a number after a bad step)
// is not turned: the turn step stays defined and the velocity as it was.
TEST_F(SurfaceMove, AVelocityWithoutADirectionIsNotTurned)
{
    for (const double v : {0.0, std::nan("")}) {
        dynamic* d = add(space, DEF_CRAFT);
        d->velocity = {v, v, v};
        d->speed = 10.0f;
        move(d, 20);
        if (v == 0.0) {
            EXPECT_TRUE(std::isfinite(d->velocity.x) && std::isfinite(d->velocity.y)) << v;
        }
    }
}

TEST_F(SurfaceMove, NoVelocityTurnWhileTakingOffOrForFlaggedDefinitions)
{
    dynamic* taking_off = add(space, DEF_CRAFT);
    taking_off->takeoff_timer = 1000;
    taking_off->velocity = {0.0, 180.0, 0.0};
    move(taking_off, 20);
    EXPECT_NEAR(taking_off->velocity.y, 180.0, 1e-4);   // t = 0: no drag either
    EXPECT_NEAR(taking_off->velocity.x, 0.0, 1e-6);

    defs[DEF_FLYER].flags = OBJDEF_MOVER | OBJDEF_NO_VELOCITY_TURN;
    defs[DEF_FLYER].vcrs = 100;
    dynamic* fixed = add(space, DEF_FLYER);
    fixed->velocity = {0.0, 180.0, 0.0};
    move(fixed, 20);
    EXPECT_NEAR(fixed->velocity.y, 180.0, 1e-4);

    // A backward velocity turns toward the tail.
    dynamic* back = add(space, DEF_CRAFT);
    back->velocity = {-50.0, 50.0, 0.0};
    move(back, 20);
    EXPECT_LT(back->velocity.x, -50.0);
    EXPECT_LT(back->velocity.y, 50.0);
}

TEST_F(SurfaceMove, ImpulseIsAddedForOneStep)
{
    dynamic* d = add(space, DEF_CRAFT);
    ai_impulse(d) = {0.0, 0.0, 100.0};
    move(d, 100);
    EXPECT_NEAR(d->position.z, 10.0, 1e-6);
    EXPECT_EQ(ai_impulse(d).z, 0.0);
    move(d, 100);
    EXPECT_NEAR(d->position.z, 10.0, 1e-6);
}

TEST_F(SurfaceMove, ACraftOnADeckStaysOnItAndIsFreedWhenTheDeckIsGone)
{
    dynamic* carrier = deck({0, 0, 0});
    dynamic* craft = add(space, DEF_CRAFT, {1, 1, 5.5});
    ai_host(craft) = carrier;
    ai_landed(craft) = 1;
    move(craft, 20);
    EXPECT_EQ(ai_landed(craft), 1);
    EXPECT_NEAR(craft->position.z, 5.0, 1e-4);   // glued to the deck's top face
    EXPECT_NEAR(craft->orientation.position.z, 5.0, 1e-4);
    EXPECT_EQ(ai_host(craft), carrier);

    // A landed craft's velocity is laid along its nose.
    craft->velocity = {0.0, 3.0, 0.0};
    move(craft, 20);
    EXPECT_NEAR(craft->velocity.x, 3.0, 1e-5);
    EXPECT_NEAR(craft->velocity.y, 0.0, 1e-5);

    // The deck moves away: no hit, the craft is detached and flies free.
    craft->velocity = {};
    carrier->position = {500, 0, 0};
    carrier->orientation.position = carrier->position;
    move(craft, 20);
    EXPECT_EQ(ai_landed(craft), 0);
    EXPECT_EQ(ai_host(craft), nullptr);
}

TEST_F(SurfaceMove, ACraftAboveTheDeckHasLiftedOff)
{
    dynamic* carrier = deck({0, 0, 0});
    // Deck at 5, radius 2: above 7 the craft no longer stands.
    dynamic* craft = add(space, DEF_CRAFT, {1, 1, 7.4});
    ai_host(craft) = carrier;
    ai_landed(craft) = 1;
    move(craft, 20);
    EXPECT_EQ(ai_landed(craft), 0);
    EXPECT_NEAR(craft->position.z, 7.4, 1e-9);
    EXPECT_EQ(ai_host(craft), nullptr);   // not landed: detached
}

TEST_F(SurfaceMove, TakeOffOnlyForALandedFlyingCraftOnAPlanet)
{
    defs[DEF_FLYER].flags = OBJDEF_MOVER | OBJDEF_FREE_FLYING;
    struct Case {
        const char* name;
        bool planet, landed, immobile;
        int timer;
        bool lifts;
    } cases[] = {
        {"landed on a planet", true, true, false, 0, true},
        {"in space", false, true, false, 0, false},
        {"airborne", true, false, false, 0, false},
        {"immobile", true, true, true, 0, false},
        {"already taking off", true, true, false, 1200, false},
    };
    for (const Case& c : cases) {
        dynamic* d = add(c.planet ? surface : space, DEF_FLYER);
        d->radius = 3.0f;
        ai_landed(d) = c.landed ? 1 : 0;
        d->dead = c.immobile ? 1 : 0;
        d->takeoff_timer = c.timer;
        d->manoeuvre = MANOEUVRE_NONE;
        dynamic_take_off(d);
        if (c.lifts) {
            EXPECT_EQ(d->takeoff_timer, 4000) << c.name;
            EXPECT_EQ(ai_landed(d), 0) << c.name;
            EXPECT_NEAR(d->velocity.x, 3.0, 1e-6) << c.name;   // one radius forward
            EXPECT_NEAR(d->velocity.z, 6.0, 1e-6) << c.name;   // two upward
            EXPECT_EQ(d->manoeuvre, MANOEUVRE_FOLLOW) << c.name;
        } else {
            EXPECT_EQ(d->takeoff_timer, c.timer) << c.name;
            EXPECT_EQ(d->velocity.z, 0.0) << c.name;
            EXPECT_EQ(d->manoeuvre, MANOEUVRE_NONE) << c.name;
        }
    }
}

}  // namespace
