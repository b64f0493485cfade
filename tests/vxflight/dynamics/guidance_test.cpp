// Guided flight: a missile launched at a target flies to it through the
// region update, the lead by range, a weapon without a target coasting,
// the warnings of a missile at the controlled object, the orbital strike's
// impact height and blast, the entry from space into the planet below, and
// the jink switch.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "tests/vxflight/dynamics/launch_fixture.h"
#include "vxflight/view/camera.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/guidance.h"
#include "vxflight/planet/planets.h"
#include "vxflight/dynamics/regupdate.h"

namespace {

using namespace launch_world;

class Guidance : public World {
protected:
    // Terrain presence and strike state are globals that the strike tests set, so they go back to
    // 0 before the base teardown. WithoutTerrainTheStrikeOnlyFalls sets no terrain value itself.
    void TearDown() override
    {
        terrain_present = 0;
        strike_state = 0;
        World::TearDown();
    }

    // Launches in the launcher's own region, so the launcher must already stand in one. The result
    // can be null, and callers assert on it before they use it.
    dynamic* missile_at(dynamic* launcher, dynamic* target)
    {
        shot* s = dynamic_launch(launcher->region_ptr, LAUNCH_MISSILE, 0, target, launcher, MISSILE, nullptr,
                                 1.0f, -1);
        return static_cast<dynamic*>(s);
    }

    // Distance between centres; the radii are not taken off.
    static double gap(const dynamic* a, const dynamic* b)
    {
        vec3d d;
        vec3d_sub(&d, &a->position, &b->position);
        return vec3d_length(&d);
    }
};

TEST_F(Guidance, LeadByRange)
{
    struct Case {
        float d, lead;
    };
    // The lead is not monotonic. Up to 500 it is 0, then it falls as (500 - d) / 1000, so 750
    // gives -0.25. From 1500 on the values fit d / 1000 - 1, so 2500 gives 1.5, held at 2 from
    // 3000. The sign flips somewhere between 1000 and 1500.
    const Case cases[] = {
        {0, 0},    {400, 0},     {500, 0},     {750, -0.25f}, {1000, -0.5f},
        {1500, 0.5f}, {2500, 1.5f}, {3000, 2.0f}, {9000, 2.0f},
    };
    for (const Case& k : cases)
        EXPECT_NEAR(guidance_lead(k.d), k.lead, 1e-6) << k.d;
}

TEST_F(Guidance, MissileLaunchedAtATargetFliesToIt)
{
    struct Case {
        vec3d at;
        vec3d moving;
    };
    // Ahead, off to the side, behind the launcher, and crossing.
    const Case cases[] = {
        {{4000, 0, 0}, {}},
        {{2000, 2500, 300}, {}},
        {{-3000, 500, 0}, {}},
        {{3000, -1000, 0}, {0, 150, 0}},
    };
    // Hits are the collision pass's: here the missile flies on past.
    collisions_disabled = 1;
    for (const Case& k : cases) {
        dynamic* c = make(space, CARRIER, {0, 0, 0});
        dynamic* t = make(space, FIGHTER, k.at);
        t->velocity = k.moving;
        dynamic* m = missile_at(c, t);
        ASSERT_NE(m, nullptr);
        double closest = gap(m, t);
        // At most 300 frames of 50 ms, 15 seconds of flight. Membership is tested before the
        // missile is read, because the region update may have taken it out of the region.
        for (int frame = 0; frame < 300 && closest > 60.0 && region_holds(&space, m); ++frame) {
            // The target drifts by its velocity (it has no pilot here).
            vec3d step;
            // 0.05 s matches the 50 ms passed to the update, so the crossing target moves 150 x
            // 0.05 = 7.5 a frame.
            vec3d_scale(&step, &t->velocity, 0.05f);
            vec3d_add_to(&t->position, &step);
            // The position is held twice, and the copy in the orientation has to follow when a
            // test moves an object by hand.
            t->orientation.position = t->position;
            region_update_objects(50, &space, 1);
            if (region_holds(&space, m))
                closest = std::fmin(closest, gap(m, t));
        }
        // The loop also ends when the missile leaves the region, so this must pass before its
        // fields are read below.
        ASSERT_TRUE(region_holds(&space, m));
        EXPECT_LT(closest, 60.0) << k.at.x << "," << k.at.y;
        EXPECT_EQ(m->target, t);
        EXPECT_EQ(m->manoeuvre, MANOEUVRE_FOLLOW);
        for (dynamic* d : {m, t, c})
            d->presence = PRESENCE_REMOVED;
        // Purging drops the three objects just marked, so the next case does not meet this one's
        // craft.
        region_purge(&space, 0);
    }
    collisions_disabled = 0;
}

TEST_F(Guidance, WeaponWithoutTargetCoastsOn)
{
    dynamic* w = make(space, MISSILE, {0, 0, 0});
    w->velocity = {100, 0, 0};
    w->speed = 40.0f;   // last frame's thrust is still added once
    const mat3f before = w->orientation.rotation;
    // The first step folds the 40 of speed into the velocity of 100 and zeroes it. At 140, each
    // 100 ms frame then covers 14. Were the speed added again, the second position would pass 28.
    const double expect[3] = {14.0, 28.0, 42.0};
    for (double x : expect) {
        // Tests that call a step directly set the working position to the weapon's own position
        // first.
        working_position = w->position;
        dynamic_guidance_step(w, 100);
        EXPECT_EQ(w->speed, 0.0f);
        EXPECT_NEAR(w->position.x, x, 1e-6);
        EXPECT_NEAR(w->velocity.x, 140.0, 1e-3);
        EXPECT_NEAR(w->velocity.y, 0.0, 1e-9);
    }
    // Exact equality on purpose: without a target the weapon must not turn at all.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(w->orientation.rotation.m[i], before.m[i]);
}

TEST_F(Guidance, MissileAtTheControlledCraftRaisesItsWarnings)
{
    dynamic* c = make(space, CARRIER, {0, 0, 0});
    dynamic* ship = make(space, FIGHTER, {3000, 0, 0});
    player_object = ship;
    // Starts beyond any real range, so the missile's own distance has to replace it.
    incoming_missile_distance = 1.0e30f;
    incoming_missiles[0] = incoming_missiles[1] = 0;
    incoming_warning_light = incoming_warning_heavy = 0;
    // With this subkind the missile raises the light warning and leaves the heavy one at 0.
    object_def_table[MISSILE].weapon_subkind = 2;
    dynamic* m = missile_at(c, ship);
    ASSERT_NE(m, nullptr);
    working_position = m->position;
    dynamic_guidance_step(m, 50);
    EXPECT_EQ(incoming_missiles[0], 1);
    EXPECT_EQ(incoming_missiles[1], 1);
    EXPECT_EQ(incoming_warning_light, 1);
    EXPECT_EQ(incoming_warning_heavy, 0);
    EXPECT_NEAR(incoming_missile_distance, m->target_range, 1e-3);
    EXPECT_LT(incoming_missile_distance, 3000.0f);
}

TEST_F(Guidance, OrbitalStrikeImpactsBelow15MetresNotAtItsBlastRadius)
{
    // The strike reads the weapon's maximum range as its blast radius, so the near craft at 60 is
    // inside it and the far one at 500 is outside.
    object_def_table[MISSILE].max_range = 100.0f;   // blast radius
    terrain_present = 1;
    struct Case {
        double from;      // height before the frame (falls 9 m: 900 x 0.1 x 0.1)
        int32_t state;    // strike state after it
        bool impact;
    };
    const Case cases[] = {
        {300.0, 1, false},   // 291: above twice the blast radius
        {100.0, 2, false},   // 91: below the blast radius, above 15.24
        {24.5, 2, false},    // 15.5
        {24.0, 3, true},     // 15
    };
    for (const Case& k : cases) {
        dynamic* w = make(surface, MISSILE, {0, 0, k.from});
        w->order = ORDER_OTS_TARGET_LOCK;
        w->velocity = {0, 0, -10};
        dynamic* near = make(surface, FIGHTER, {60, 0, 0});
        dynamic* far = make(surface, FIGHTER, {500, 0, 0});
        strike_point = {0, 0, 0};
        // Each height starts again from state 1, so the state checked below comes from a single
        // frame.
        strike_state = 1;
        working_position = w->position;
        orbital_strike(w, 100);
        EXPECT_NEAR(w->position.z, k.from - 9.0, 1e-6) << k.from;
        EXPECT_EQ(strike_state, k.state) << k.from;
        EXPECT_EQ(w->presence == PRESENCE_REMOVED, k.impact) << k.from;
        // At 91 the near craft is already within the blast radius yet stays unharmed; only the
        // impact sets it exploding.
        EXPECT_EQ(near->presence == PRESENCE_EXPLODING, k.impact) << k.from;
        EXPECT_EQ(far->presence == PRESENCE_EXPLODING, false) << k.from;
        if (k.impact) {
            EXPECT_STREQ(dynamic_last_kill_reason, "OTS Weapon");
            EXPECT_TRUE(w->object_flags & 0x40);
            EXPECT_EQ(w->speed, 0.0f);
        }
        for (dynamic* d : {w, near, far})
            d->presence = PRESENCE_REMOVED;
        region_purge(&surface, 0);
    }
}

TEST_F(Guidance, WithoutTerrainTheStrikeOnlyFalls)
{
    object_def_table[MISSILE].max_range = 100.0f;
    dynamic* w = make(surface, MISSILE, {0, 0, 10});
    w->order = ORDER_OTS_TARGET_LOCK;
    // The drop is 9 here as well, though the impact test starts at -10: the starting speed does
    // not change it.
    w->velocity = {0, 0, -1};
    strike_state = 1;
    working_position = w->position;
    orbital_strike(w, 100);
    // The weapon ends at 10 - 9 = 1, well under the 15.24 impact height, and still neither changes
    // state nor goes off.
    EXPECT_EQ(strike_state, 1);
    EXPECT_EQ(w->presence, PRESENCE_IN_WORLD);
    EXPECT_NEAR(w->position.z, 1.0, 1e-6);
}

TEST_F(Guidance, WeaponEntersThePlanetBelowNearItsSite)
{
    // A region table of a star system (1) and its planet (2), whose site
    // object stands in the system.
    region table[3];
    for (int i = 0; i < 3; ++i) {
        region_clear(&table[i]);
        table[i].index = static_cast<int16_t>(i);
        table[i].loaded = 1;
        // All three regions borrow the fixture's scene.
        table[i].scene = &scenes[0];
    }
    table[1].key = "SYSTEM";
    table[2].key = "PLANET";
    table[2].kind = 1;
    table[2].parent = &table[1];
    dynamic* site_obj = make(space, FIGHTER, {100000, 0, 0});
    site_obj->radius = 6000.0f;
    // The fixture creates objects in its own region, so each is taken out there before it joins
    // the system.
    region_remove_object(&space, site_obj, 0);
    region_add_object(&table[1], site_obj, nullptr);
    region_site site;
    site.type = 1;
    site.object = site_obj;
    table[2].entrance = &site;
    region* saved_table = region_table;
    const int saved_count = region_count;
    // The global table points at a local array from here on and must be restored before the test
    // returns.
    region_table = table;
    region_count = 3;

    object_def_table[MISSILE].max_range = 100.0f;
    dynamic* w = make(space, MISSILE, {100000 - 60000, 0, 0});
    region_remove_object(&space, w, 0);
    region_add_object(&table[1], w, nullptr);
    w->order = ORDER_ENTER_ATMOSPHERE;
    // An index into the region table: 2 is the planet.
    w->order_region = 2;
    w->home_point = {1234, 567, 0};
    w->target = site_obj;
    working_position = w->position;
    dynamic_guidance_step(w, 100);
    // 60,000 out is beyond 6,000 + 50,000 + its radius: still in space.
    EXPECT_EQ(w->region_ptr, &table[1]);
    EXPECT_EQ(w->order, ORDER_ENTER_ATMOSPHERE);
    // 50,000 out is inside the limit of at least 56,000, so this step makes the crossing.
    w->position = {100000 - 50000, 0, 0};
    working_position = w->position;
    dynamic_guidance_step(w, 100);
    EXPECT_EQ(w->region_ptr, &table[2]);
    EXPECT_EQ(w->order, ORDER_OTS_TARGET_LOCK);
    EXPECT_EQ(w->target, nullptr);
    // Placed above the strike point pointing down, it has already flown
    // one frame of its fall (no terrain: nothing more).
    EXPECT_NEAR(w->position.x, 1234.0, 10.0);
    EXPECT_NEAR(w->position.y, 567.0, 1e-6);
    // 2 x 100 + 15240 = 15440 is the height of entry; the tolerance of 10 takes in the 9 fallen in
    // this 100 ms frame.
    EXPECT_NEAR(w->position.z, 2 * 100.0 + 15240.0, 10.0);
    vec3d nose;
    mat3f_column(&w->orientation.rotation, &nose, 0);
    EXPECT_NEAR(nose.z, -1.0, 1e-5);
    EXPECT_EQ(strike_state, 1);
    EXPECT_EQ(strike_camera_region, &table[2]);
    EXPECT_EQ(view_state, 31);

    for (region& r : table) {
        region_unload(&r);
        // Cleared after the unload, since the scene belongs to the fixture and not to this table.
        r.scene = nullptr;
    }
    region_table = saved_table;
    region_count = saved_count;
}

TEST_F(Guidance, OnlyTheSwitchLetsFightersJink)
{
    struct Case {
        int sw;
        int def;
        uint8_t tactical;
        bool jinks;
    };
    // The switch is needed but not enough: a carrier does not jink, nor does a fighter told to
    // halt or land.
    const Case cases[] = {
        {0, FIGHTER, TACTICAL_PURSUE, false},
        {1, FIGHTER, TACTICAL_PURSUE, true},
        {1, CARRIER, TACTICAL_PURSUE, false},
        {1, FIGHTER, TACTICAL_HALT, false},
        {1, FIGHTER, TACTICAL_LAND, false},
    };
    for (const Case& k : cases) {
        opt_jinking = k.sw;
        dynamic* f = make(space, k.def);
        f->tactical = k.tactical;
        start_jink(f);
        EXPECT_EQ(f->jink_timer != 0, k.jinks) << k.sw << " " << k.def << " " << int(k.tactical);
        if (k.jinks) {
            EXPECT_GE(f->jink_timer, 500);
            EXPECT_LT(f->jink_timer, 1500);
            EXPECT_GE(f->jink_count, 1);
            EXPECT_LE(f->jink_count, 10);
            const int32_t t = f->jink_timer;
            start_jink(f);   // one under way is not restarted
            EXPECT_EQ(f->jink_timer, t);
        }
    }
    // A gun shot at a fighter makes it jink.
    opt_jinking = 1;
    dynamic* c = make(space, CARRIER);
    dynamic* f = make(space, FIGHTER, {500, 0, 0});
    // Nothing here calls start_jink directly; the launch itself has to set it off in the target.
    ASSERT_NE(dynamic_launch(&space, LAUNCH_GUN, 0, f, c, 0, nullptr, 1.0f, -1), nullptr);
    EXPECT_NE(f->jink_timer, 0);
}

} // namespace
