// Fragments of a breaking object, made from the demo universe's classes:
// how many, of which class, where they start and how they fly, rocks from
// an asteroid, and when there are none.

#include <gtest/gtest.h>

#include <strings.h>

#include <cmath>
#include <string>

#include "engine/effects/effectlist.h"
#include "engine/effects/smoke.h"
#include "engine/effects/sparks.h"
#include "engine/models/model_instance.h"
#include "host/win/crand.h"
#include "platform/settings.h"
#include "tests/support/testenv.h"
#include "tests/vxflight/world/objcomp_helper.h"
#include "vxflight/world/angles.h"
#include "vxflight/world/class.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "vxflight/dynamics/regupdate.h"

namespace {

// Finds a definition by its model file and gives its table index, or -1 when none matches. Case is
// ignored, so "freighter.3d" and "FRAG2.3D" need not be spelt as in the universe source, and
// definitions with a null model file are passed over.
int demo_def(const char* model)
{
    for (int i = 0; i < object_def_count; ++i)
        if (const char* m = objdef_model_file(i); m && strcasecmp(m, model) == 0) return i;
    return -1;
}

// Each test gets the demo universe, parsed anew, and an empty region with its own scene. Objects
// from make() go into that region, dynamic_blast() puts the fragments on its shot list, and the
// tests read them back from r.shots.
class Blast : public ::testing::Test {
protected:
    model_group scene;
    region r{};
    int32_t saved_frame_ms = 0;

    void SetUp() override
    {
        std::string source;
        ASSERT_TRUE(testenv::read_file(testenv::source_dir() + "/content/src/objects/universe.obj", source));
        ObjImages images = objcomp_run(source);
        ASSERT_EQ(images.exit_code, 0) << images.err;
        std::string err;
        ASSERT_GE(objdefs_parse(image_bytes(images.defs), images.defs.size(), &err), 0) << err;
        ASSERT_EQ(objclass_parse(image_bytes(images.classes), images.classes.size(), &err), 0) << err;
        sine_table_init();
        region_clear(&r);
        r.index = 3;
        r.key = "BLAST";
        r.scene = &scene;
        r.loaded = 1;
        // Either of these two can stop fragments by itself, so both are put in the state that lets
        // them through.
        event_camera_state = 0;
        game_settings().SettingSetBool("ExplosionFragments", true);
        // frame_ms is a global that outlives the fixture; TearDown puts the old value back.
        saved_frame_ms = frame_ms;
        frame_ms = 100;
    }

    void TearDown() override
    {
        // The objects go while the scene and the definitions they point to still exist. The scene
        // pointer is cut next because the scene is a member of this fixture, and the definition
        // tables are freed last.
        region_unload(&r);
        r.scene = nullptr;
        game_settings().SettingSetBool("ExplosionFragments", true);
        event_camera_state = 0;
        frame_ms = saved_frame_ms;
        object_classes_free();
        objdefs_free();
    }

    // Adds an object that is already exploding, ready to be passed straight to dynamic_blast().
    // The radius is set after dynamic_init() so that it replaces whatever the definition gave. The
    // region releases the object, so tests must not delete it. EXPECT is used because the ASSERT
    // macros cannot return from a function that yields a value.
    dynamic* make(const char* model, vec3d at, float radius)
    {
        const int def = demo_def(model);
        EXPECT_GE(def, 0) << model;
        dynamic* d = new dynamic;
        dynamic_init(d, &r, def, nullptr, 0);
        d->presence = PRESENCE_EXPLODING;
        dynamic_set_position(d, at);
        d->radius = radius;
        region_add_object(&r, d, nullptr);
        return d;
    }

    int shot_count() const
    {
        int n = 0;
        for (const object_header* s = r.shots; s; s = s->next)
            ++n;
        return n;
    }
};

TEST_F(Blast, ACraftThrowsFragmentsOfItsSizeLevel)
{
    // A fixed seed makes the random draws the same on every run.
    crt_srand(4);
    dynamic* ship = make("freighter.3d", {100, 0, 0}, 10.0f);   // kind 2: two groups of 20
    ship->velocity = {5, 0, 0};
    dynamic_blast(ship);
    ASSERT_EQ(shot_count(), 40);
    const int frag2 = demo_def("FRAG2.3D");   // 2 x 10 > 12: level 2
    for (const object_header* h = r.shots; h; h = h->next) {
        const shot* s = static_cast<const shot*>(h);
        EXPECT_EQ(s->def_index, frag2);
        EXPECT_TRUE(s->flags & 0x200000u);
        EXPECT_TRUE(s->flags & 0x10000u);
        EXPECT_EQ(s->owner, ship);
        // The ship stands at x = 100, so that is taken off first; what remains must be 10 units
        // long, the ship's radius, which puts every fragment on a sphere around its centre.
        const double dx = s->position.x - 100, dy = s->position.y, dz = s->position.z;
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), 10.0, 1e-3);
        // Thrown back along the ship's first axis by its size.
        EXPECT_NEAR(s->velocity.x, 5.0 - s->radius, 1e-3);
        // The ship moves along x and its first axis is x too, so only x changes: a fragment of
        // radius 2 would fly at 5 - 2 = 3, with nothing along y.
        EXPECT_NEAR(s->velocity.y, 0.0, 1e-3);
    }
}

TEST_F(Blast, AWeaponsFragmentsAreItsLaunchersAndACraftsItsOwn)
{
    // A missile is gone by the time its fragments strike: a kill by them
    // must still reach whoever fired it.
    dynamic* launcher = make("freighter.3d", {0, 0, 0}, 10.0f);
    dynamic* missile = make("freighter.3d", {500, 0, 0}, 10.0f);
    // The weapon flag goes on a local copy, since the table entry is shared with the launcher,
    // which has the same definition.
    object_def weapon = *missile->def;
    weapon.flags |= OBJDEF_WEAPON;
    missile->def = &weapon;
    missile->owner = launcher;
    crt_srand(4);
    dynamic_blast(missile);
    missile->def = objdef_at(missile->def_index);
    // Without this the loop below would pass on an empty list and check nothing.
    ASSERT_GT(shot_count(), 0);
    for (const object_header* h = r.shots; h; h = h->next)
        EXPECT_EQ(static_cast<const shot*>(h)->owner, launcher);

    // A weapon nobody fired (a mine laid by the mission) keeps its own.
    region_unload(&r);
    // Made with a null parent and given no owner, unlike the missile above.
    dynamic* mine = make("freighter.3d", {500, 0, 0}, 10.0f);
    mine->def = &weapon;
    dynamic_blast(mine);
    // The copy lives on this test's stack and is gone when TearDown unloads the region, so the
    // object must point into the table again by then.
    mine->def = objdef_at(mine->def_index);
    ASSERT_GT(shot_count(), 0);
    for (const object_header* h = r.shots; h; h = h->next)
        EXPECT_EQ(static_cast<const shot*>(h)->owner, mine);
}

TEST_F(Blast, GrenadeFragmentsTrailSmokeOrFireOneInFiveByKind)
{
    // Fragment models to anchor the trails to.
    std::vector<model_group*> groups;
    // Empty models under the names FRAG0.3D to FRAG6.3D are enough: a trail only needs a model
    // object to be anchored to.
    for (int i = 0; i < 7; ++i) {
        const std::string name = "FRAG" + std::to_string(i) + ".3D";
        model_group* g = model_group_new(name.c_str());
        g->model = new ModelInstance();
        model_group_cache_add(g);
        groups.push_back(g);
    }
    // The effect list is global and may not be empty, so the counts below are taken relative to
    // this.
    const int effects_before = EffectList::Global().Count();
    // The first three kinds leave trails; 22 is the counter-example that must leave none.
    for (int kind : {30, 38, 40, 22}) {
        SCOPED_TRACE(kind);
        crt_srand(11);
        dynamic* ship = make("freighter.3d", {0, 0, 0}, 10.0f);
        object_def grenade = *ship->def;
        grenade.kind = kind;
        ship->def = &grenade;
        dynamic_blast(ship);
        // The local definition ends with this pass of the loop while the ship stays in the region,
        // so the table entry is put back here.
        ship->def = objdef_at(ship->def_index);
        int smoke = 0, fire = 0, frags = 0;
        for (const object_header* h = r.shots; h; h = h->next) {
            const shot* s = static_cast<const shot*>(h);
            ++frags;
            if (!s->trail) continue;
            EXPECT_TRUE(EffectList::Global().Contains(s->trail));
            EXPECT_EQ(s->trail->anchor.GetObject(), s->model);
            EXPECT_TRUE(s->trail->held);   // kept listed, spent or not, until the shot goes
            if (dynamic_cast<SmokeEffect*>(s->trail)) ++smoke;
            if (dynamic_cast<SparksEffect*>(s->trail)) ++fire;
        }
        ASSERT_GT(frags, 0);
        if (kind == 30 || kind == 38 || kind == 40) {
            // About a fifth smoke and a fifth of the rest fire.
            EXPECT_GT(smoke, 0);
            EXPECT_GT(fire, 0);
            // Of 40 fragments about 8 would smoke and about 6 of the other 32 burn, some 14 in
            // all, well below the bound of 40 / 2 + 1 = 21.
            EXPECT_LT(smoke + fire, frags / 2 + 1);
        } else {
            EXPECT_EQ(smoke + fire, 0);
        }
        // The list must have grown by exactly the trails found on the shots, so no effect was
        // added without a shot holding it.
        EXPECT_EQ(EffectList::Global().Count(), effects_before + smoke + fire);
        // The purge of ended shots takes their trails with them.
        for (object_header* h = r.shots; h; h = h->next)
            static_cast<shot*>(h)->life_ms = -1;
        region_purge(&r, 0);
        // An empty list also lets the next kind start its count from zero.
        EXPECT_EQ(r.shots, nullptr);
        EXPECT_EQ(EffectList::Global().Count(), effects_before);
    }
    // The groups stay in the cache after the test, so each pointer is cleared once its model is
    // deleted.
    for (model_group* g : groups) {
        delete g->model;
        g->model = nullptr;
    }
}

TEST_F(Blast, AnAsteroidThrowsRocks)
{
    crt_srand(9);
    dynamic* rock = make("ASTEROID3.3D", {0, 0, 0}, 4.0f);   // kind 6: one group
    dynamic_blast(rock);
    ASSERT_EQ(shot_count(), 20);
    // The range check relies on the rock definitions standing next to each other in the table, 13
    // first and 18 last.
    const int first = demo_def("ASTEROID13.3D"), last = demo_def("ASTEROID18.3D");
    for (const object_header* h = r.shots; h; h = h->next) {
        const shot* s = static_cast<const shot*>(h);
        EXPECT_GE(s->def_index, first);
        EXPECT_LE(s->def_index, last);
        EXPECT_EQ(s->life_ms, 3000);
        EXPECT_FLOAT_EQ(s->radius, 8.0f);
    }
}

TEST_F(Blast, NoFragmentsForPersonsKindsWithoutGroupsOrWhenSwitchedOff)
{
    dynamic* person = make("MARINE_SFORCE.3D", {0, 0, 0}, 1.0f);
    dynamic_blast(person);
    EXPECT_EQ(shot_count(), 0);
    dynamic* plain = make("DUMMY.3D", {0, 0, 0}, 1.0f);   // kind 0, not a weapon: no group
    dynamic_blast(plain);
    EXPECT_EQ(shot_count(), 0);
    // The same ship throws 40 fragments in the first test, so a count of zero here can only come
    // from the switches.
    dynamic* ship = make("freighter.3d", {0, 0, 0}, 10.0f);
    game_settings().SettingSetBool("ExplosionFragments", false);
    dynamic_blast(ship);
    EXPECT_EQ(shot_count(), 0);
    // Switched on again, so that the camera state alone has to hold the fragments back.
    game_settings().SettingSetBool("ExplosionFragments", true);
    event_camera_state = 1;
    dynamic_blast(ship);
    EXPECT_EQ(shot_count(), 0);
}

TEST_F(Blast, TheDeathStepThrowsFragmentsWhenTheBreakUpEnds)
{
    crt_srand(2);
    dynamic* ship = make("freighter.3d", {0, 0, 0}, 10.0f);
    // make() leaves the ship exploding; it is put back in the world so that dynamic_kill() has to
    // start the break-up itself.
    ship->presence = PRESENCE_IN_WORLD;
    dynamic_kill(ship, nullptr, 0, "Excessive Damage");
    ASSERT_EQ(ship->presence, PRESENCE_EXPLODING);
    int frame = 0;
    // The limit of 100 frames makes a break-up that never ends fail the test instead of hanging
    // it.
    while (shot_count() == 0 && frame < 100 && region_holds(&r, ship)) {
        region_post_update(&r);
        ++frame;
    }
    // The loop stops at the first frame with any shot, so finding 40 shows that both groups of 20
    // are thrown in the same frame.
    EXPECT_EQ(shot_count(), 40);
    if (ship->model) {
        // 15,000 ms of break-up at ten times 100-ms frames.
        EXPECT_EQ(frame, 15);
    } else {
        EXPECT_EQ(frame, 1);   // nothing to break up: at once
    }
}

}  // namespace
