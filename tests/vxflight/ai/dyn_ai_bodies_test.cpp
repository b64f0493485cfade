// Celestial-body keep-out: the three shells round a planet, the objects
// left alone, and in the demo world a fighter flying at the planet EARTH
// that is kept outside the inner shell while one sent to it passes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "tests/vxflight/world/demo_archive.h"
#include "tests/vxflight/world/world_fixture.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/dyn_update.h"
#include "vxflight/world/region.h"

namespace {

double distance(const vec3d& a, const vec3d& b)
{
    const double x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return std::sqrt(x * x + y * y + z * z);
}

class BodyKeepOut : public WorldFixture {
protected:
    object_header planet{};
    region_site sites[2]{};

    void SetUp() override
    {
        WorldFixture::SetUp();
        planet.radius = 1000000.0f;
        planet.position = {0, 0, 0};
        planet.orientation.position = planet.position;
        sites[0].type = 8;   // not a body: never counted
        sites[0].object = &planet;
        sites[1].type = 1;
        sites[1].object = &planet;
        space.sites = sites;
        space.site_count = 2;
        frame_ms = 100;
    }
    void TearDown() override
    {
        space.sites = nullptr;
        space.site_count = 0;
        WorldFixture::TearDown();
    }
    // The three shell radii for an object of radius 2.
    double r1() const { return planet.radius + 2.0 + 200000.0; }
    double r2() const { return planet.radius + 2.0 + 100000.0; }
    double r3() const { return planet.radius + 2.0 + 55000.0; }

    // One keep-out step from the object's position; the moved distance
    // along +x (the object sits on the x axis).
    double step(dynamic* d)
    {
        working_position = d->position;
        body_keep_out(d);
        return working_position.x - d->position.x;
    }
};

TEST_F(BodyKeepOut, TheShellsDrawInPushOutAndPutBack)
{
    struct Case {
        const char* name;
        double x;
        double moved;   // in 100 ms with a velocity of 0
    } cases[] = {
        {"beyond the outer shell", r1() + 10.0, 0.0},
        {"half way in the outer band", (r1() + r2()) / 2, -1000.0 * 0.5 * 0.05 * 0.1},
        {"at the middle shell", r2(), 0.0},
        {"half way in the middle band", (r2() + r3()) / 2, 10000.0 * 0.5 * 0.05 * 0.1},
        {"just outside the inner shell", r3() + 1.0, 10000.0 * (1.0 - 1.0 / 45000.0) * 0.05 * 0.1},
    };
    for (const Case& c : cases) {
        dynamic* d = add(space, DEF_CRAFT, {c.x, 0, 0});
        EXPECT_NEAR(step(d), c.moved, 1e-6) << c.name;
    }
    // Inside the inner shell, however fast: put 1 % beyond it at once.
    dynamic* fast = add(space, DEF_CRAFT, {r3() - 30000.0, 0, 0});
    fast->velocity = {-250000, 0, 0};
    step(fast);
    EXPECT_NEAR(working_position.x, r3() * 1.01, 1e-6);
    EXPECT_EQ(working_position.y, 0.0);
    // The push grows with the object's speed.
    dynamic* moving = add(space, DEF_CRAFT, {(r2() + r3()) / 2, 0, 0});
    moving->velocity = {0, 5000, 0};
    EXPECT_NEAR(step(moving), 15000.0 * 0.5 * 0.05 * 0.1, 1e-6);
}

// The box test of the outer shell decides: a point inside the box's corner
// but outside the sphere feels nothing.
TEST_F(BodyKeepOut, TheOuterShellIsABoxAndSphereTest)
{
    const double k = r1() * 0.99 / std::sqrt(2.0) * 1.02;   // just outside the sphere
    dynamic* d = add(space, DEF_CRAFT, {k, k, 0});
    working_position = d->position;
    body_keep_out(d);
    EXPECT_EQ(working_position.x, d->position.x);
    EXPECT_EQ(working_position.y, d->position.y);
}

// Objects heading for the body, in a transit, in a tractor beam, in orbit,
// on a deck, and the controlled object are left alone.
TEST_F(BodyKeepOut, SomeObjectsAreLeftAlone)
{
    const double inside = r3() - 1000.0;
    // Sent to the planet: the planet is its navigation object.
    planet.region_ptr = &space;
    planet.presence = PRESENCE_IN_WORLD;
    dynamic* heading = add(space, DEF_CRAFT, {inside, 0, 0});
    heading->target = static_cast<dynamic*>(&planet);
    heading->order_region = -1;
    dynamic* held = add(space, DEF_CRAFT, {inside, 0, 0});
    dynamic* holder = add(space, DEF_CARRIER, {inside + 500.0, 0, 0});
    held->tractor_holder = holder;
    holder->tractor_target = held;
    dynamic* orbiting = add(space, DEF_CRAFT, {inside, 0, 0});
    orbiting->orbit_body = holder;
    dynamic* resting = add(space, DEF_CRAFT, {inside, 0, 0});
    ai_host(resting) = holder;
    dynamic* controlled = add(space, DEF_CRAFT, {inside, 0, 0});
    player_object = controlled;
    for (dynamic* d : {heading, held, orbiting, resting, controlled})
        EXPECT_EQ(step(d), 0.0);
    // A tractor holder that lets go: the object is handled again.
    holder->tractor_target = nullptr;
    EXPECT_GT(step(held), 0.0);
    player_object = nullptr;
}

// The demo world: a raider flying at EARTH is held outside the inner shell;
// one whose navigation object is the planet flies on inside it.
class DemoKeepOut : public demo_archive::World {
protected:
    DemoKeepOut() : demo_archive::World("DemoKeepOut", false) {}
};

TEST_F(DemoKeepOut, AFighterAtEarthStaysOutsideTheInnerShellAndOneSentThereGoesIn)
{
    restart();
    region* earthz = region_find("EARTHZ");
    ASSERT_NE(earthz, nullptr);
    object_header* earth = nullptr;
    for (int i = 0; i < earthz->site_count; ++i)
        if (earthz->sites[i].type == 1) earth = earthz->sites[i].object;
    ASSERT_NE(earth, nullptr);
    dynamic* fighter = nullptr;
    for (object_header* h = earthz->objects; h; h = h->next)
        if ((h->flags & OBJFLAG_DYNAMIC) && static_cast<dynamic*>(h)->call_sign &&
            std::string(static_cast<dynamic*>(h)->call_sign) == "BLUE 1")
            fighter = static_cast<dynamic*>(h);
    ASSERT_NE(fighter, nullptr);
    frame_ms = 50;
    const double r3 = earth->radius + fighter->radius + 55000.0;
    const double speed = 2000.0;

    // From 150,000 above the surface straight at the planet's centre, frame
    // by frame as the object update moves it: movement, keep-out, commit.
    const auto fly = [&](int frames) {
        const vec3d start{earth->position.x, earth->position.y, earth->position.z + earth->radius + 150000.0};
        dynamic_set_position(fighter, start);
        fighter->orientation.rotation = mat3f{{0, 0, 1, 0, 1, 0, -1, 0, 0}};   // nose down
        double closest = 1e300;
        for (int i = 0; i < frames; ++i) {
            fighter->velocity = {0, 0, -speed};
            fighter->speed = 0.0f;
            working_position = fighter->position;
            surface_move(fighter, frame_ms);
            body_keep_out(fighter);
            dynamic_commit_position(fighter);
            closest = std::min(closest, distance(fighter->position, earth->position));
        }
        return closest;
    };
    fighter->target = nullptr;
    fighter->order_region = -1;
    const double kept = fly(1200);   // 60 s: far enough to meet the surface
    EXPECT_GT(kept, r3 - speed * 0.05) << "at most one frame inside the inner shell";
    EXPECT_GT(distance(fighter->position, earth->position), r3);

    fighter->target = static_cast<dynamic*>(earth);
    const double passed = fly(1200);
    EXPECT_LT(passed, r3 - 20000.0) << "sent to the planet it flies on in";
}

}  // namespace
