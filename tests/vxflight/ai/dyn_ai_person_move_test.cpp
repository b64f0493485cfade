// Persons moving on land, in the air and in water: fall damage, floating in
// deep water, the jetpack's ceiling and thin air, tilting on slopes, wading,
// the sea floor, surfacing for air, choking, and the limits of a frame.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "player_assets/crew_workers.h"
#include "player_assets/papi.h"
#include "tests/vxflight/world/world_fixture.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/dyn_update.h"
#include "vxflight/hud/info.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/camera.h"

namespace {

// The ground functions give the height at x, y, with the water surface at 0, so -2.5 means water
// 2.5 deep. The depths sit on either side of two limits: one standing still stands at 2.0 and
// floats at 2.5, while one already floating stands up at 1.0 but not at 1.5.
double flat(double, double) { return 0.0; }
double shallow(double, double) { return -1.0; }
double wading_limit(double, double) { return -1.5; }
double ledge(double, double) { return -2.0; }
double deep(double, double) { return -2.5; }
double sea(double, double) { return -10.0; }
double steep(double x, double) { return x; }

// The damage and sound hooks are plain function pointers and carry no state, so the recorders
// write to file-scope vectors that SetUp empties before a test.
std::vector<int> damages;
void record_damage(dynamic*, int amount, dynamic*, const char*, int, int) { damages.push_back(amount); }
std::vector<std::string> sounds;
void record_sound(const char* wav, dynamic*) { sounds.push_back(wav); }

constexpr double BASE = 1.0;   // the person's origin above its feet

// Puts persons on the surface region and calls the movement step directly, without the object
// update around it. Damage and sounds go to the recorders, so a test can count them.
class PersonMove : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        defs[DEF_PERSON].base_height = static_cast<float>(BASE);
        damages.clear();
        sounds.clear();
        dynamic_damage_hook = record_damage;
        dyn_ai_play_sound = record_sound;
        fade_in = 1.0f;
        saved_frame_ms = frame_ms;
        // Breath is spent by this global frame time and not by the ms passed to a step, so it is
        // fixed at 100 to make the expected air figures exact.
        frame_ms = 100;
    }
    void TearDown() override
    {
        dynamic_damage_hook = nullptr;
        dyn_ai_play_sound = saved_sound;
        frame_ms = saved_frame_ms;
        view_state = -1;
        // The characters are released through the person pointers, so this has to come before the
        // base class takes the world down.
        for (dynamic* p : people)
            person_character_release(p);
        WorldFixture::TearDown();
    }

    // A person on the surface with a character (posture p, weapon slot 3
    // in hand), on the loaded window.
    dynamic* person(vec3d pos, int posture = FP_STAND)
    {
        dynamic* p = add(surface, DEF_PERSON, pos);
        p->fp_character = new FpCharacter;
        p->fp_character->posture = posture;
        p->fp_character->selected_slot = 3;
        p->integrity[2] = 100;
        ai_ground_bits(p) = GROUND_ON_WINDOW;
        // Starting from a full supply lets a test read the air used as the supply minus what is
        // left.
        ai_air_left(p) = person_air_supply(p);
        people.push_back(p);
        return p;
    }
    // One movement step from the person's position, committed afterwards.
    static void step(dynamic* p, int ms = 20)
    {
        // on_foot_move works on the global working_position, so the position is loaded first and
        // written back afterwards. The orientation holds a second copy of the position, which must
        // be kept equal for the next step.
        working_position = p->position;
        on_foot_move(p, ms);
        p->position = working_position;
        p->orientation.position = working_position;
    }

    std::vector<dynamic*> people;
    int32_t saved_frame_ms = 0;
    // Initialised when the fixture is constructed, before SetUp installs the recorder, so it holds
    // the hook that was there before.
    void (*saved_sound)(const char*, dynamic*) = dyn_ai_play_sound;
};

TEST_F(PersonMove, AFallHurtsFromTenUnitsASecond)
{
    TestGround ground(flat);
    // Damage is half the downward speed: 12 gives 6 and 40 gives 20, while 9 is under the
    // threshold and reports no damage at all, not a damage of 0.
    struct Case {
        double down;
        int damage;
    } cases[] = {{12.0, 6}, {9.0, 0}, {40.0, 20}};
    for (const Case& c : cases) {
        damages.clear();
        // The feet start 0.01 inside the ground, so the person lands within the one step. A step
        // of 1 ms leaves gravity almost no time to add to the speed under test.
        dynamic* p = person({0, 0, BASE - 0.01});
        p->velocity = {0, 0, -c.down};
        step(p, 1);
        EXPECT_EQ(ai_landed(p), 1) << c.down;
        EXPECT_EQ(p->takeoff_timer, 4000) << c.down;
        EXPECT_NEAR(p->position.z, BASE, 1e-6) << c.down;
        ASSERT_EQ(damages.size(), c.damage ? 1u : 0u) << c.down;
        if (c.damage) {
            EXPECT_EQ(damages[0], c.damage) << c.down;
        }
    }
}

TEST_F(PersonMove, DeepWaterUnderTheFeetFloatsThePersonAndTakesItsWeapon)
{
    struct Case {
        TestGround::Height ground;
        bool floats;
    } cases[] = {{deep, true}, {ledge, false}};
    for (const Case& c : cases) {
        TestGround ground(c.ground);
        // The person starts with its feet on the bottom, at -1.5 for the deep ground and -1 for
        // the ledge, so the water depth alone decides the outcome.
        dynamic* p = person({0, 0, c.ground(0, 0) + BASE});
        ai_landed(p) = 1;
        step(p);
        EXPECT_EQ(p->manoeuvre == MANOEUVRE_FLOATING, c.floats);
        EXPECT_EQ(ai_landed(p), c.floats ? 0 : 1);
        EXPECT_EQ(person_selected_slot(p), c.floats ? -1 : 3);
    }
}

TEST_F(PersonMove, NearTheJetpackCeilingThePushDownGrowsAndThinAirLoadsTheBreath)
{
    TestGround ground(flat);
    // The band covers the top 5 % of the ceiling, 20 units here. At 385 the push is 5/20 of
    // 1219.2, or 304.8 per second, which makes 30.48 in the 100 ms step.
    defs[DEF_PERSON].ceiling = 400.0f;   // the band starts at 380
    struct Case {
        int above;
        double push;   // per second, over gravity-free flight
        int air_used;  // of a 100-ms main-loop frame
    } cases[] = {
        {150, 0.0, 0},                                  // below 500 ft
        {266, 0.0, 49},                                 // half way to the band
        {379, 0.0, 99},
        {385, -1219.2 * 5.0 / 20.0, 100},
        {395, -1219.2 * 15.0 / 20.0, 100},
    };
    for (const Case& c : cases) {
        // The extra half unit must drop out, as heights count in whole units: 385.5 is pushed as
        // 385. For the air, 500 ft is 152.4, so 266 gives (266 - 152.4) / (380 - 152.4) = 0.499
        // and 49 of the 100 ms are used, cut down and not rounded.
        dynamic* p = person({0, 0, BASE + c.above + 0.5});
        dynamic_jetpack_on(p) = 1;
        step(p, 100);
        EXPECT_NEAR(p->velocity.z, c.push * 0.1, 1e-3) << c.above;
        EXPECT_EQ(person_air_supply(p) - ai_air_left(p), c.air_used) << c.above;
    }
}

TEST_F(PersonMove, ALowCeilingLeavesTheBreathAlone)
{
    TestGround ground(flat);
    // Both ceilings put the start of the band below 500 ft (152.4): 95 % of 160 is 152 and of 10
    // is 9.5. No height range is left over which the air use could grow, and a person 1.5 above
    // the ground must still keep its full breath.
    for (float ceiling : {10.0f, 160.0f}) {
        defs[DEF_PERSON].ceiling = ceiling;
        dynamic* p = person({0, 0, BASE + 1.5});
        dynamic_jetpack_on(p) = 1;
        step(p, 100);
        EXPECT_EQ(ai_air_left(p), person_air_supply(p)) << ceiling;
    }
}

TEST_F(PersonMove, OnASlopeACrouchingPersonTiltsButThePlayerInItsOwnViewDoesNot)
{
    TestGround ground(steep);   // 45 degrees
    struct Case {
        bool player;
        int view;
        bool tilts;
    } cases[] = {{false, 24, true}, {true, 24, false}, {true, 0, true}};
    // The same view state 24 tilts another person but not the player, so both the view and the
    // player's identity count.
    for (const Case& c : cases) {
        dynamic* p = person({0, 0, BASE}, FP_CROUCH);
        ai_landed(p) = 1;
        player_object = c.player ? p : nullptr;
        view_state = c.view;
        step(p);
        // The z part of the up axis is 1 for an upright person and would be about 0.71 when fully
        // laid on the 45 degree slope; anything under 0.9999 counts as tilted.
        EXPECT_EQ(dynamic_axis(p, 2).z < 0.9999, c.tilts) << c.player << " " << c.view;
        player_object = nullptr;
    }
}

TEST_F(PersonMove, TheOnFootPlayerIsAirborneWithTheJetpackOrOffTheGround)
{
    craft_slot* s = &craft_slots[SLOT_ON_FOOT];
    s->slot_index = SLOT_ON_FOOT;
    struct Case {
        int jetpack;
        int landed;
        bool airborne;
    } cases[] = {{0, 1, false}, {1, 1, true}, {0, 0, true}};
    for (const Case& c : cases) {
        dynamic_jetpack_on(s) = c.jetpack;
        ai_landed(s) = static_cast<uint8_t>(c.landed);
        EXPECT_EQ(fp_player_airborne(s), c.airborne);
    }
    dynamic_jetpack_on(s) = 0;
    ai_landed(s) = 0;
    // This person hangs above the ground too, but it is not the on-foot slot, so the answer is
    // false.
    dynamic* npc = person({0, 0, 5});
    EXPECT_FALSE(fp_player_airborne(npc));
}

TEST_F(PersonMove, AFloatingPersonStandsWhereTheWaterIsShallowerThanTheWadingDepth)
{
    // The limit itself does not count as shallow: at exactly 1.5 the person goes on floating. With
    // the origin at -0.2 the feet are at -1.2, already below the shallow bottom at -1.
    struct Case {
        TestGround::Height ground;
        bool stands;
    } cases[] = {{shallow, true}, {wading_limit, false}};
    for (const Case& c : cases) {
        TestGround ground(c.ground);
        dynamic* p = person({0, 0, -0.2}, FP_FLOAT);
        p->manoeuvre = MANOEUVRE_FLOATING;
        step(p);
        EXPECT_EQ(ai_landed(p), c.stands ? 1 : 0);
        EXPECT_EQ(p->manoeuvre, c.stands ? MANOEUVRE_FOLLOW : MANOEUVRE_FLOATING);
    }
}

TEST_F(PersonMove, OneThatWentInCrouchingDropsItsWeaponAndWalksTheSeaFloor)
{
    TestGround ground(sea);
    dynamic* p = person({0, 0, -3}, FP_CROUCH);
    p->manoeuvre = MANOEUVRE_FLOATING;
    // Twenty steps of 20 ms give it 0.4 s to get from -3 to the floor, where its origin rests one
    // base height above the bottom, at -9.
    for (int i = 0; i < 20; ++i)
        step(p);
    EXPECT_EQ(p->manoeuvre, MANOEUVRE_ON_SEABED);
    EXPECT_EQ(ai_landed(p), 1);
    EXPECT_EQ(person_selected_slot(p), -1);
    EXPECT_NEAR(p->position.z, -10.0 + BASE, 0.5);
}

TEST_F(PersonMove, ASwimmerAtTheSurfaceGetsItsAirBackAndHearsItOnlyWhenItWasShort)
{
    TestGround ground(sea);
    dynamic* p = person({0, 0, 0}, FP_FLOAT);   // chest 0.2 above the water
    p->manoeuvre = MANOEUVRE_FLOATING;
    player_object = p;
    ai_air_left(p) = 1000;
    step(p);
    EXPECT_EQ(ai_air_left(p), person_air_supply(p));
    // The supply is full again by now, so this second step at the surface must not add another
    // inhale sound.
    step(p);
    player_object = nullptr;
    EXPECT_EQ(sounds, std::vector<std::string>{"PLAYER_O2_INHALE.WAV"});
}

TEST_F(PersonMove, AJumpOutOfTheWaterWithoutAJetpackIsHeldAtTheSurface)
{
    TestGround ground(sea);
    dynamic* p = person({0, 0, 3}, FP_JUMP);
    p->manoeuvre = MANOEUVRE_FLOATING;
    // At this speed 20 ms of falling covers about 0.02, so ending at the surface from a height of
    // 3 shows that the person was put there. Its downward speed is kept and goes on growing.
    p->velocity = {0, 0, -1};   // falling back
    step(p);
    EXPECT_LE(p->position.z, 0.0);
    EXPECT_GT(p->position.z, -0.1);
    EXPECT_LT(p->velocity.z, -1.0);
}

TEST_F(PersonMove, AFrameOver250MsMovesNoSwimmer)
{
    TestGround ground(sea);
    dynamic* p = person({0, 0, -0.5}, FP_SWIM);
    p->manoeuvre = MANOEUVRE_FLOATING;
    p->velocity = {1, 0, 0};
    // The 300 ms step is skipped as a whole, not shortened. 250 ms is still accepted, and moving
    // the same person with it shows that the length of the frame made the difference.
    step(p, 300);
    EXPECT_EQ(p->position.x, 0.0);
    step(p, 250);
    EXPECT_GT(p->position.x, 0.0);
}

TEST_F(PersonMove, ASwimmerHeadingUpJustBelowTheSurfaceTurnsDownAtMostAQuarterTurn)
{
    TestGround ground(sea);
    // The smallest depth checks that the turn stays finite when the distance to the surface is
    // almost nothing.
    for (double z : {-0.000001, -0.5, -5.0}) {
        dynamic* p = person({0, 0, z}, FP_SWIM);
        p->manoeuvre = MANOEUVRE_FLOATING;
        // A full turn is 2^32, so 0x20000000 is one eighth of it. The nose then has a z part of
        // about 0.71, and the assertion below confirms that the rotation went upward.
        xform3d_rotate_y(&p->orientation, 0x20000000u);   // nose 45 degrees up
        const double before = dynamic_axis(p, 0).z;
        ASSERT_GT(before, 0.5);
        step(p, 20);
        const vec3d f = dynamic_axis(p, 0);
        EXPECT_TRUE(std::isfinite(f.x) && std::isfinite(f.z)) << z;
        EXPECT_LT(f.z, before) << z;
        EXPECT_GT(f.x, -0.01) << z << ": no more than a quarter turn";
    }
}

// Swaps the global player assets for a fresh set, so that crew members can be put into its slots
// and their health read back as the air runs out.
class PersonBreath : public PersonMove {
protected:
    void SetUp() override
    {
        PersonMove::SetUp();
        saved_papi = papi;
        papi = papi_reset();
    }
    void TearDown() override
    {
        for (auto& [slot, member] : members) {
            // The slot is emptied before its member is deleted, so papi_delete finds no dangling
            // pointer in the crew table.
            papi->crew[slot] = nullptr;
            delete member;
        }
        papi_delete(papi, 1);
        papi = saved_papi;
        DebugLog = nullptr;
        opt_cheats = 0;
        PersonMove::TearDown();
    }
    dynamic* crew_person(int slot)
    {
        dynamic* p = person({0, 0, -20}, FP_SWIM);
        // The index ties the person to the member in that slot, whose health the choking takes.
        // With no air left, choking begins at the first step.
        p->crew_index = static_cast<int16_t>(slot);
        CrewMember* m = new Medic;
        papi->crew[slot] = m;
        members.emplace_back(slot, m);
        m->SetFlags(CREW_ACTIVE);
        m->SetHealth(100);
        ai_air_left(p) = 0;
        return p;
    }
    PlayerAssets* saved_papi = nullptr;
    std::vector<std::pair<int, CrewMember*>> members;
};

TEST_F(PersonBreath, WithoutAirACrewMemberOfHealth100DiesAfter100StepsOf300Ms)
{
    dynamic* p = crew_person(40);
    // One point goes with each 300 ms, so 99 steps leave 1 of 100 and the person is still in the
    // world; the hundredth takes the last point and the person with it.
    for (int i = 0; i < 99; ++i)
        person_air_step(p, 300, 100);
    EXPECT_EQ(crew_member(40)->GetHealth(), 1);
    EXPECT_EQ(p->presence, PRESENCE_IN_WORLD);
    person_air_step(p, 300, 100);
    EXPECT_EQ(crew_member(40)->GetHealth(), 0);
    EXPECT_NE(p->presence, PRESENCE_IN_WORLD);
}

TEST_F(PersonBreath, ThePlayerChokesAudiblyEveryTenPoints)
{
    dynamic* p = crew_person(0);
    player_object = p;
    // Twenty steps cost 20 points, which makes two choke sounds.
    for (int i = 0; i < 20; ++i)
        person_air_step(p, 300, 100);
    player_object = nullptr;
    EXPECT_EQ(sounds, (std::vector<std::string>{"PLAYER_CHOKE.WAV", "PLAYER_CHOKE.WAV"}));
}

TEST_F(PersonBreath, AirRunsDownByTheMainLoopFrameAndOnlyCheatsOutliveIt)
{
    dynamic* p = crew_person(41);
    ai_air_left(p) = 120;
    // 120 less the frame of 50 leaves 70; the ms argument would have left 115. The next frame of
    // 100 is more than what remains, and the air stops at 0 instead of going negative.
    person_air_step(p, 5, 50);   // the frame, not the ms argument
    EXPECT_EQ(ai_air_left(p), 70);
    person_air_step(p, 5, 100);
    EXPECT_EQ(ai_air_left(p), 0);

    // Without a member there is no health to use up, so a single step without air decides whether
    // this person stays.
    dynamic* nobody = person({0, 0, -20}, FP_SWIM);   // no crew member
    ai_air_left(nobody) = 0;
    DebugLog = stderr;
    opt_cheats = 1;
    person_air_step(nobody, 300, 100);
    EXPECT_EQ(nobody->presence, PRESENCE_IN_WORLD);
    // The log stays open while the cheats are switched off, which separates the two conditions.
    opt_cheats = 0;
    person_air_step(nobody, 300, 100);
    EXPECT_NE(nobody->presence, PRESENCE_IN_WORLD) << "the debug log alone is no cheat";
}

}  // namespace
