// The status operations of one object: beam emitters turned to the aim,
// base height, altitude text, damage level and decals, the person
// operations (prone, hit reaction, animation slices, death) and whether the
// commander is aboard a craft.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/bitmap.h"
#include "engine/models/model_instance.h"
#include "platform/settings.h"
#include "player_assets/papi.h"
#include "tests/player_assets/crew_fixture.h"
#include "tests/vxflight/world/world_fixture.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/dyn_status.h"
#include "vxflight/dynamics/dyn_update.h"
#include "vxflight/dynamics/xpldefs.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/planet/vxpte2.h"
#include "vxflight/shell/worldframe.h"
#include "vxflight/world/group.h"

namespace {

using Status = WorldFixture;

TEST_F(Status, EmittersFireAlongTheAimFromTheirPoints)
{
    vec3d points[4] = {{10, 2, 0}, {11, 2, 0}, {-4, 0, 3}, {-3, 0, 3}};
    defs[DEF_CRAFT].gun_tags.points = points;
    dynamic* o = add(space, DEF_CRAFT, {100, 200, 300});
    o->guns = static_cast<gun_record*>(std::calloc(2, sizeof(gun_record)));
    xform3d_rotate_z(&o->orientation, 0x40000000u);   // a quarter turn: the nose along +y
    xform3d aim;
    xform3d_rotate_z(&aim, 0x40000000u);              // and a quarter more: along -x
    dynamic_align_to(o, &aim);

    vec3d nose, left;
    mat3f_column(&o->orientation.rotation, &nose, 0);
    mat3f_column(&o->orientation.rotation, &left, 1);
    for (int i = 0; i < 2; ++i) {
        const gun_record& g = o->guns[i];
        const vec3d& p = points[2 * i];
        EXPECT_EQ(g.beam_ms, 1) << i;
        EXPECT_NEAR(g.beam_start.x, 100 + p.x * nose.x + p.y * left.x, 1e-3) << i;
        EXPECT_NEAR(g.beam_start.y, 200 + p.x * nose.y + p.y * left.y, 1e-3) << i;
        EXPECT_NEAR(g.beam_start.z, 300 + p.z, 1e-3) << i;
        EXPECT_NEAR(g.beam_end.x - g.beam_start.x, -536870912.0, 64.0) << i;
        EXPECT_NEAR(g.beam_end.y - g.beam_start.y, 0.0, 64.0) << i;
    }
    defs[DEF_CRAFT].gun_tags.points = nullptr;
}

// The base height: the model's lowest point below the origin, cached in
// the definition; an exact -1 is kept as 0; persons measure every call.
TEST_F(Status, BaseHeightIsCachedAndAPersonMeasuresAgain)
{
    dynamic* o = add(space, DEF_CRAFT);
    defs[DEF_CRAFT].base_height = -1.0f;
    EXPECT_EQ(dynamic_model_base_height(o), 0.0f) << "nothing to measure";
    EXPECT_EQ(defs[DEF_CRAFT].base_height, -1.0f) << "and nothing cached";

    struct Case { float lowest, offset, expected; };
    const Case cases[] = {{-3.0f, 0.0f, 3.0f}, {-3.0f, 0.5f, 2.5f}, {1.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.0f}, {2.0f, 0.0f, -2.0f}};
    o->model = new ModelInstance();
    for (const Case& c : cases) {
        defs[DEF_CRAFT].base_height = -1.0f;
        o->model->boundsMin = Vector4(0.0f, c.lowest, 0.0f);
        o->model->position = Vector4(0.0f, c.offset, 0.0f);
        EXPECT_EQ(dynamic_model_base_height(o), c.expected) << c.lowest << " " << c.offset;
    }
    o->model->boundsMin = Vector4(0.0f, -7.0f, 0.0f);
    EXPECT_EQ(dynamic_model_base_height(o), -2.0f) << "the cache holds";

    dynamic* p = add(space, DEF_PERSON);
    p->model = new ModelInstance();
    p->model->boundsMin = Vector4(0.0f, -0.9f, 0.0f);
    p->model->boundsMax = Vector4(0.0f, 0.9f, 0.0f);
    EXPECT_FLOAT_EQ(dynamic_model_base_height(p), 0.9f);
    p->model->boundsMin = Vector4(0.0f, -0.4f, 0.0f);   // lying down
    EXPECT_FLOAT_EQ(dynamic_model_base_height(p), 0.4f);
    defs[DEF_CRAFT].base_height = defs[DEF_PERSON].base_height = 0.0f;
}

double ground_at_100(const vec3d*) { return 100.0; }

// Altitude texts above sea level and above the ground.
TEST_F(Status, AltitudeTexts)
{
    dynamic* o = add(space, DEF_CRAFT);
    defs[DEF_CRAFT].base_height = 0.0f;
    planet_ground_test_hook = ground_at_100;
    struct Case { double feet; int suffix, above_sea, decimal; const char* text; long result; };
    const Case cases[] = {
        {1500, 1, 1, 1, "1.5 MSL", 1500}, {800, 1, 1, 1, "800 MSL", 800}, {1500, 1, 1, 0, "1500 MSL", 1500},
        {1500, 0, 1, 1, "1.5", 1500},      {12345, 0, 1, 1, "12.3", 12345},
        // 100 m of ground is 328 ft.
        {1500, 1, 0, 0, "1171 AGL", 1171}, {2000, 1, 0, 1, "1.6 AGL", 1671},
        // Below the ground: the sea-level form.
        {300, 1, 0, 1, "300 MSL", 300},    {300, 0, 0, 0, "300", 300},
    };
    for (const Case& c : cases) {
        o->position.z = c.feet * 0.3048 + 1e-6;
        char text[32] = "";
        EXPECT_EQ(dynamic_altitude_text(o, text, sizeof text, c.suffix, c.above_sea, c.decimal), c.result) << c.feet;
        EXPECT_STREQ(text, c.text) << c.feet;
    }
    // Without a buffer the height above the ground is answered even below it.
    o->position.z = 300 * 0.3048;
    EXPECT_LT(dynamic_altitude_text(o, nullptr, 0, 0, 0, 0), 0);
    planet_ground_test_hook = nullptr;
}

// The condition is the mean of the measures the kind's death mask selects.
TEST_F(Status, DamageLevelFromTheMaskedMeasures)
{
    dynamic* o = add(space, DEF_CRAFT);
    o->integrity[0] = 40;    // propulsion (mask 0x04)
    o->integrity[1] = 50;    // 0x02
    o->integrity[2] = 70;    // health (0x01)
    o->integrity[3] = 100;   // 0x08 and 0x10
    struct Case { int kind, mask, condition; };
    const Case cases[] = {{0, 0x00, 0},  {1, 0x02, 50},  {10, 0x0A, 75}, {24, 0x0F, 65},
                          {22, 0x0E, 63}, {20, 0x0D, 70}, {12, 0x0C, 70}, {2, 0x10, 100}};
    for (const Case& c : cases) {
        defs[DEF_CRAFT].kind = static_cast<int16_t>(c.kind);
        ASSERT_EQ(object_def_death_mask(&defs[DEF_CRAFT]), c.mask) << c.kind;
        o->lowest_condition = 100;
        o->damage_timer = 0;
        dynamic_update_damage_level(o);
        EXPECT_EQ(o->condition, c.condition) << c.kind;
        EXPECT_EQ(o->lowest_condition, c.condition) << c.kind;
    }
    o->damage_timer = 500;   // while the damage timer runs the low-water mark stays
    o->lowest_condition = 100;
    defs[DEF_CRAFT].kind = 1;
    dynamic_update_damage_level(o);
    EXPECT_EQ(o->condition, 50);
    EXPECT_EQ(o->lowest_condition, 100);
    defs[DEF_CRAFT].kind = 22;

    dynamic* person = add(space, DEF_PERSON);
    person->integrity[2] = 35;
    dynamic_update_damage_level(person);
    EXPECT_EQ(person->condition, 35) << "a person's own health";
}

// Stand-ins for the four decal bitmaps while a test runs.
struct LoadedDecals {
    BitmapNode fake[DAMAGE_DECAL_LEVELS] = {};
    BitmapNode* saved[DAMAGE_DECAL_LEVELS];
    LoadedDecals()
    {
        for (int i = 0; i < DAMAGE_DECAL_LEVELS; ++i) {
            saved[i] = bitmap_decal_slots[i];
            bitmap_decal_slots[i] = &fake[i];
        }
    }
    ~LoadedDecals()
    {
        for (int i = 0; i < DAMAGE_DECAL_LEVELS; ++i) bitmap_decal_slots[i] = saved[i];
    }
};

// The decal level: a loaded level stays, none (or one outside the four)
// is drawn at random; a changed optimisation setting makes the model again
// and a model that leaves no wreck is put back together.
TEST_F(Status, DecalLevelsAndTheModelRebuild)
{
    LoadedDecals decals;
    dynamic* o = add(space, DEF_CRAFT);
    o->decal_level = 2;
    dynamic_damage_decals(o);
    EXPECT_EQ(o->decal_level, 2);
    std::vector<int> drawn;
    for (int level : {-1, -1, -1, -1, -1, -1, 9, 4}) {
        o->decal_level = level;
        dynamic_damage_decals(o);
        EXPECT_GE(o->decal_level, 0) << level;
        EXPECT_LT(o->decal_level, DAMAGE_DECAL_LEVELS) << level;
        drawn.push_back(o->decal_level);
    }
    crt_srand(1);
    std::vector<int> again;
    for (int level : {-1, -1, -1, -1, -1, -1, 9, 4}) {
        o->decal_level = level;
        dynamic_damage_decals(o);
        again.push_back(o->decal_level);
    }
    EXPECT_EQ(again, drawn) << "the game's generator draws the levels";

    // A level whose bitmap is missing is loaded (no renderer here: it stays
    // missing, and the level is kept).
    bitmap_decal_slots[1] = nullptr;
    o->decal_level = 1;
    dynamic_damage_decals(o);
    EXPECT_EQ(o->decal_level, 1);

    // The model: made again when the setting changed; a break-up undone.
    SettingsFile& settings = game_settings();
    const bool before = settings.SettingGetBool("OptimizeModels");
    model_group group;
    char name[] = "nothing.3d";
    group.name = name;
    group.model = new ModelInstance();
    o->group = &group;
    o->model = new ModelInstance();
    o->model_optimised = 0;
    settings.SettingSetBool("OptimizeModels", true);
    // The old instance is marked: the new one may take its freed memory, so
    // the addresses cannot tell them apart.
    o->model->name = "the old instance";
    dynamic_damage_decals(o);
    EXPECT_EQ(o->model_optimised, 1);
    ASSERT_NE(o->model, nullptr);
    EXPECT_NE(o->model->name, "the old instance") << "made again";
    ModelInstance* old = o->model;
    old->breakupClock = 4000;
    dynamic_damage_decals(o);
    EXPECT_EQ(o->model, old) << "the same setting keeps the model";
    EXPECT_EQ(o->model->breakupClock, 0) << "no wreck: the break-up is undone";
    settings.SettingSetBool("OptimizeModels", before);
    dynamic_free_model(o);
    o->group = nullptr;
    delete group.model;
    group.model = nullptr;
    group.name = nullptr;
}

// Persons: prone, hit reaction, animation slices and the death step.
struct PersonStatus : WorldFixture {
    dynamic* p = nullptr;
    void SetUp() override
    {
        WorldFixture::SetUp();
        p = add(space, DEF_PERSON);
        p->fp_character = new FpCharacter;
    }
    void TearDown() override
    {
        person_character_release(p);
        WorldFixture::TearDown();
    }
};

TEST_F(PersonStatus, ProneOnceTheLieDownTimerRanOut)
{
    struct Case { int posture; int32_t timer; bool character; bool prone; };
    const Case cases[] = {{2, 0, true, true}, {2, 100, true, false}, {1, 0, true, false},
                          {8, 0, true, false}, {2, 0, false, false}};
    for (const Case& c : cases) {
        p->fp_character->posture = c.posture;
        dynamic_lie_down_timer(p) = c.timer;
        FpCharacter* kept = p->fp_character;
        if (!c.character) p->fp_character = nullptr;
        EXPECT_EQ(person_is_prone(p), c.prone) << c.posture << " " << c.timer << " " << c.character;
        p->fp_character = kept;
    }
    dynamic* craft = add(space, DEF_CRAFT);
    EXPECT_FALSE(person_is_prone(craft));
}

TEST_F(PersonStatus, AHitSetsTheReactionTimer)
{
    struct Case { int hit; int32_t before, after; };
    const Case cases[] = {{1, 0, 3000}, {1, 1200, 3000}, {0, 0, 3000}, {0, 1200, 1200}};
    for (const Case& c : cases) {
        dynamic_hit_reaction_timer(p) = c.before;
        person_react_to_hit(p, c.hit);
        EXPECT_EQ(dynamic_hit_reaction_timer(p), c.after) << c.hit << " " << c.before;
    }
    player_object = p;
    dynamic_hit_reaction_timer(p) = 0;
    person_react_to_hit(p, 1);
    EXPECT_EQ(dynamic_hit_reaction_timer(p), 0) << "not the player";
}

TEST_F(PersonStatus, AnimationInSlicesAndTheProneDive)
{
    FpCharacter* fp = p->fp_character;
    // The character's busy timer runs down by the seconds played.
    fp->busy_timer = 5.0f;
    person_animate_step(p, 10000);
    EXPECT_EQ(dynamic_last_animation_time(p), 10000) << "the first step starts at the clock";
    EXPECT_EQ(fp->busy_timer, 5.0f);

    person_animate_step(p, 10120);   // 50 + 50 + 20 ms
    EXPECT_EQ(dynamic_last_animation_time(p), 10120);
    EXPECT_NEAR(fp->busy_timer, 5.0f - 0.12f, 1e-5);

    person_animate_step(p, 9000);   // a clock set back (a loaded game)
    EXPECT_EQ(dynamic_last_animation_time(p), 9000);
    EXPECT_NEAR(fp->busy_timer, 5.0f - 0.12f, 1e-5);

    // A dive still under way (a body without its animation never lands):
    // the person is not carried forward.
    working_position = {5.0, 5.0, 0.0};
    fp->posture = 8;
    person_animate_step(p, 9060);
    EXPECT_NEAR(working_position.x, 5.0, 1e-6);
    EXPECT_NEAR(working_position.y, 5.0, 1e-6);
}

TEST_F(PersonStatus, DeathWaitsForTheCharactersAnimation)
{
    std::vector<std::string> sounds;
    static std::vector<std::string>* heard;
    heard = &sounds;
    dynamic_sound_trace = [](const char* name, int) { heard->push_back(name); };
    p->presence = 0;
    p->dead = 1;
    // A character whose body has no death animation falls and ends at once,
    // crying once.
    person_die(p, 16);
    EXPECT_FALSE(p->fp_character->DeathAnimationStarted());
    EXPECT_EQ(p->fp_character->GetPosture(), 6);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].rfind("player_death", 0), 0u);
    EXPECT_EQ(p->presence, 0);
    // While a death animation plays the step waits, without crying again.
    p->presence = 0;
    p->fp_character->death_started = 1;
    person_die(p, 16);
    EXPECT_EQ(sounds.size(), 1u);
    EXPECT_EQ(p->presence, 0);
    p->fp_character->death_started = 0;
    p->fp_character->animation_held = 1;
    person_die(p, 16);
    EXPECT_EQ(sounds.size(), 1u) << "the held last frame ends the death";

    // In play or removed: nothing.
    dynamic* q = add(space, DEF_PERSON);
    q->fp_character = new FpCharacter;
    person_die(q, 16);
    EXPECT_FALSE(q->fp_character->DeathAnimationStarted());
    q->presence = 5;   // still counting
    person_die(q, 16);
    EXPECT_FALSE(q->fp_character->DeathAnimationStarted());
    person_character_release(q);
    dynamic_sound_trace = nullptr;
}

// Whether the commander is aboard a craft, for every ship location of the
// craft interiors and outside.
TEST_F(Status, CommanderAboardByLocation)
{
    PlayerAssets assets;
    PlayerAssets* saved = papi;
    papi = &assets;
    TestCrew commander;
    std::vector<std::unique_ptr<ShipLocation>> places;
    assets.crew[0] = &commander;
    const int slots[] = {SLOT_COMMAND_CRAFT, 1, 5, 16, 17, 20, 32, 33, 40, 48, 49};
    for (int s : slots) man_slot(s, 0)->launch_state = LAUNCH_ABOARD;
    assets.shuttles[3].other_craft = 7;   // shuttle 3 (slot 20) carries other craft 7 (slot 40)

    auto aboard = [&](int location, int slot) {
        places.push_back(std::make_unique<ShipLocation>(static_cast<int16_t>(location)));
        commander.location = places.back().get();
        return craft_crew_location_matches(&craft_slots[slot]);
    };
    struct Case { int location, slot; bool aboard; };
    const Case cases[] = {
        // Fighter 5 (location 63).
        {63, 5, true}, {63, 1, false}, {63, SLOT_COMMAND_CRAFT, true}, {59, 1, true}, {74, 16, true},
        // Shuttle 1 (slot 17, location 75) and 16 (slot 32, location 90).
        {75, 17, true}, {75, 20, false}, {90, 32, true}, {90, SLOT_COMMAND_CRAFT, true},
        // Other craft 7 (slot 40, location 98), carried by shuttle 3.
        {98, 40, true}, {98, 20, true}, {98, 17, false}, {98, SLOT_COMMAND_CRAFT, true},
        // Other craft 0 (slot 33, location 91), carried by none.
        {91, 33, true}, {91, SLOT_COMMAND_CRAFT, true}, {106, 48, true},
        // Outside the ship, and the other locations.
        {107, SLOT_COMMAND_CRAFT, false}, {108, 5, false}, {3, SLOT_COMMAND_CRAFT, true}, {3, 5, false},
        {58, SLOT_COMMAND_CRAFT, true}, {63, 49, false},
    };
    for (const Case& c : cases) EXPECT_EQ(aboard(c.location, c.slot), c.aboard) << c.location << " " << c.slot;

    // Craft out of the ship no longer hold the commander for the command craft.
    craft_slots[5].launch_state = LAUNCH_IN_WORLD;
    EXPECT_FALSE(aboard(63, SLOT_COMMAND_CRAFT));
    EXPECT_TRUE(aboard(63, 5));
    craft_slots[20].launch_state = LAUNCH_IN_WORLD;   // the carrying shuttle is out
    EXPECT_FALSE(aboard(98, SLOT_COMMAND_CRAFT));
    EXPECT_TRUE(aboard(98, 20));
    craft_slots[20].launch_state = LAUNCH_ABOARD;
    craft_slots[40].launch_state = LAUNCH_IN_WORLD;   // the other craft is out
    EXPECT_FALSE(aboard(98, SLOT_COMMAND_CRAFT));
    commander.location = nullptr;
    EXPECT_TRUE(craft_crew_location_matches(&craft_slots[SLOT_COMMAND_CRAFT])) << "no location: the command craft";

    for (int s : slots) release_slot(&craft_slots[s]);
    assets.crew[0] = nullptr;
    papi = saved;
}

// The death step of an exploding object: the break-up runs at ten times the
// frame time (by hand when it never started) and its end runs the end effect
// once; a wreck then holds for its rebuild time with a decal and has no
// debris bursts on the way.
TEST_F(Status, TheBreakUpEndsOnceAndAWreckHolds)
{
    LoadedDecals decals;
    const bool debris = effect_settings.exploding_child_particles;
    defs[DEF_CARRIER].kind = 25;   // a kind that leaves a wreck with a rebuild time
    defs[DEF_CARRIER].rebuild_minutes = 3;
    dynamic* o = add(space, DEF_CARRIER);
    o->model = new ModelInstance();
    o->presence = PRESENCE_EXPLODING;
    o->decal_level = -1;
    effect_settings.exploding_child_particles = true;

    // Never started: timed by hand from the first step, ended once at 15 s.
    int ends = 0;
    for (int i = 0; i < 20; ++i) {
        person_die(o, 100);
        if (o->hold_timer != 0) {
            ++ends;
            EXPECT_EQ(o->hold_timer, 3 * 60000);
            EXPECT_EQ(o->model->breakupClock, 16000) << "past the end in this step";
            o->hold_timer = 0;
        }
    }
    EXPECT_EQ(ends, 1);
    EXPECT_GE(o->decal_level, 0);
    EXPECT_EQ(o->model->breakupClock, 20000);
    EXPECT_EQ(o->presence, 20);
    EXPECT_TRUE(effect_settings.exploding_child_particles) << "put back after the step";

    // A running break-up passes its end once.
    o->model->breakupClock = 14500;
    o->model->breakupOrigin = 0;
    person_die(o, 100);
    EXPECT_EQ(o->hold_timer, 3 * 60000);
    EXPECT_EQ(o->presence, 15);

    effect_settings.exploding_child_particles = debris;
    defs[DEF_CARRIER].rebuild_minutes = 0;
    defs[DEF_CARRIER].kind = 24;
}

}  // namespace
