// Person posture and locomotion: the posture rules (heavy weapons, the
// disabled, jumps and their launch vectors, space), motions and state texts,
// the gaits of the non-player movement step, halting and eye heights.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "host/win/crand.h"
#include "tests/vxflight/people/fp_fixture.h"
#include "tests/vxflight/world/world_fixture.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/people/dyn_fp_fields.h"
#include "vxflight/people/people.h"

namespace {

// A person of the world fixture with a character of the test weapon table
// (no body model), standing on the surface region and facing +x.
class Posture : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        fptest::install_weapon_table();
        defs[DEF_PERSON].yaw_rate = 90.0f;
        defs[DEF_PERSON].pitch_rate = 90.0f;
        p = person(surface, {0, 0, 0});
        p->fp_character->person.state_text = text;
    }
    void TearDown() override
    {
        steer_point = vec3d{};
        WorldFixture::TearDown();
        free_weapon_table();
    }
    dynamic* person(region& r, vec3d at)
    {
        dynamic* d = add(r, DEF_PERSON, at);
        d->radius = 0.5f;
        d->fp_character = new FpCharacter;
        d->fp_character->Init(nullptr, 0, 0, d);
        d->fp_character->posture = FP_STAND;
        d->fp_character->motion = FP_IDLE;
        person_on_surface(d) = 1;
        person_move_direction(d) = MOVE_NONE;
        return d;
    }
    // Puts a weapon in the hand at once.
    static void hold(dynamic* d, int slot)
    {
        d->fp_character->items[weapon_record(slot).item_kind] = 1;
        d->fp_character->selected_slot = slot;
        d->fp_character->ready = 1;
    }
    FpCharacter* fp() const { return p->fp_character; }
    // One movement step toward a goal at the distance (along +x unless
    // given).
    void step_toward(vec3d goal, int ms = 100)
    {
        steer_point = goal;
        vec3d d;
        vec3d_sub(&d, &goal, &p->position);
        person_goal_distance(p) = vec3d_length(&d);
        person_move_step(p, ms);
    }
    dynamic* p = nullptr;
    char text[40] = {};
};

TEST_F(Posture, HeavyWeaponsKeepAPersonOffTheGround)
{
    hold(p, 19);
    EXPECT_FALSE(person_can_go_prone(p));
    person_set_posture(p, FP_PRONE);
    EXPECT_EQ(fp()->GetPosture(), FP_CROUCH) << "prone with slot 18-22 in hand crouches";
    EXPECT_EQ(person_prone_timer(p), 0);

    // A disabled person only puts the weapon away.
    fp()->posture = FP_STAND;
    p->dead = 1;
    person_set_posture(p, FP_PRONE);
    EXPECT_EQ(fp()->GetPosture(), FP_STAND);
    EXPECT_EQ(fp()->pending_slot, -1);
    EXPECT_EQ(fp()->weapon_phase, FP_HOLSTERING);

    // With a pistol the person goes prone, with the prone time; a disabled
    // person on the ground is always made prone.
    hold(p, 1);
    p->dead = 0;
    person_set_posture(p, FP_PRONE);
    EXPECT_EQ(fp()->GetPosture(), FP_PRONE);
    EXPECT_EQ(person_prone_timer(p), 5000);
    fp()->posture = FP_STAND;
    p->dead = 1;
    person_set_posture(p, FP_CROUCH);
    EXPECT_EQ(fp()->GetPosture(), FP_PRONE);
}

TEST_F(Posture, JumpsLaunchByTheMotionInThePersonsAxes)
{
    struct Case {
        int motion, direction;
        vec3d launch;   // ahead, side, up
    };
    const Case cases[] = {
        {FP_IDLE, MOVE_NONE, {0, 0, 6}},      {FP_WALK, MOVE_AHEAD, {4, 0, 6}},
        {FP_WALK_LEFT, MOVE_LEFT, {0, -2, 6}}, {FP_WALK_RIGHT, MOVE_RIGHT, {0, 2, 6}},
        {FP_WALK_BACK, MOVE_BACK, {-4, 0, 6}}, {FP_RUN, MOVE_RUN_AHEAD, {6, 0, 6}},
        {FP_RUN_BACK, MOVE_BACK, {-5, 0, 6}},  {FP_IDLE, MOVE_RUN_BACK, {-5, 0, 6}},   // run back by direction 6
    };
    // Facing +y: ahead is +y, the second axis is -x.
    orientation_from_direction(&p->orientation.rotation, vec3d{0.0, 1.0, 0.0});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.motion) + "/" + std::to_string(c.direction));
        fp()->posture = FP_STAND;
        fp()->motion = c.motion;
        person_move_direction(p) = static_cast<uint8_t>(c.direction);
        person_on_surface(p) = 1;
        p->velocity = {9, 9, 9};
        person_set_posture(p, FP_JUMP);
        EXPECT_EQ(fp()->GetPosture(), FP_JUMP);
        EXPECT_EQ(person_on_surface(p), 0);
        EXPECT_NEAR(p->velocity.x, -c.launch.y, 1e-5);
        EXPECT_NEAR(p->velocity.y, c.launch.x, 1e-5);
        EXPECT_NEAR(p->velocity.z, c.launch.z, 1e-5);
    }
    // Refused in the air and while jumping.
    p->velocity = {1, 2, 3};
    person_set_posture(p, FP_JUMP);
    EXPECT_EQ(p->velocity.z, 3.0);
    person_on_surface(p) = 1;
    person_set_posture(p, FP_JUMP);
    EXPECT_EQ(p->velocity.z, 3.0) << "already jumping";
    fp()->posture = FP_SWIM;
    person_set_posture(p, FP_JUMP);
    EXPECT_EQ(fp()->GetPosture(), FP_SWIM);
}

TEST_F(Posture, SpaceOffTheFootingMeansFlying)
{
    dynamic* s = person(space, {0, 0, 0});
    person_in_space(s) = 1;
    person_on_surface(s) = 0;
    s->fp_character->posture = FP_FLY;
    person_set_posture(s, FP_CROUCH);
    EXPECT_EQ(s->fp_character->GetPosture(), FP_FLY) << "crouching there does nothing";
    // Any posture asked there becomes Fly; a body without a Fly animation
    // stands instead.
    s->fp_character->posture = FP_JUMP;
    person_set_posture(s, FP_PRONE);
    EXPECT_EQ(s->fp_character->GetPosture(), FP_STAND);
    // On a planet off the ground crouch and prone are refused.
    person_on_surface(p) = 0;
    person_set_posture(p, FP_CROUCH);
    person_set_posture(p, FP_PRONE);
    EXPECT_EQ(fp()->GetPosture(), FP_STAND);
    // The dead stay dead.
    fp()->posture = FP_DEAD;
    person_set_posture(p, FP_STAND);
    EXPECT_EQ(fp()->GetPosture(), FP_DEAD);
}

TEST_F(Posture, MotionsAndStateTextsFollowThePostureAndDirection)
{
    struct Case {
        int call;   // 0 stop, 1 walk, 2 run
        int posture, direction;
        int motion;
        const char* text;
    };
    const Case cases[] = {
        {0, FP_CROUCH, MOVE_AHEAD, FP_IDLE, "CROUCH"},
        {0, FP_FLOAT, MOVE_AHEAD, FP_IDLE, "WADE"},
        {1, FP_STAND, MOVE_AHEAD, FP_WALK, "WALK"},
        {1, FP_STAND, MOVE_LEFT, FP_WALK_LEFT, "WALK"},
        {1, FP_STAND, MOVE_BACK, FP_WALK_BACK, "WALK"},
        {1, FP_STAND, MOVE_RIGHT, FP_WALK_RIGHT, "WALK"},
        {1, FP_STAND, MOVE_RUN_AHEAD, FP_IDLE, "STAND "},   // no motion change
        {1, FP_CROUCH, MOVE_LEFT, FP_WALK_LEFT, "CROUCH"},
        {1, FP_CROUCH, MOVE_RUN_AHEAD, FP_WALK, "CROUCH"},
        {1, FP_PRONE, MOVE_LEFT, FP_WALK_BACK, "CRAWL"},     // prone direction 1 crawls back
        {1, FP_PRONE, MOVE_BACK, FP_WALK, "CRAWL"},
        {1, FP_SWIM, MOVE_AHEAD, FP_IDLE, "SWIM"},
        {1, FP_JUMP, MOVE_AHEAD, FP_IDLE, "JUMP"},
        {2, FP_STAND, MOVE_AHEAD, FP_RUN, "RUN "},
        {2, FP_STAND, MOVE_BACK, FP_RUN_BACK, "RUN "},
        {2, FP_CROUCH, MOVE_RUN_BACK, FP_RUN_BACK, "RUN "},
        {2, FP_FLOAT, MOVE_AHEAD, FP_IDLE, "WADE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.call) + "/" + std::to_string(c.posture) + "/" + std::to_string(c.direction));
        fp()->posture = c.posture;
        fp()->motion = FP_IDLE;
        person_move_direction(p) = static_cast<uint8_t>(c.direction);
        std::memset(text, 0, sizeof text);
        if (c.call == 0) person_motion_stop(p, text);
        else if (c.call == 1) person_motion_walk(p, text);
        else person_motion_run(p, text);
        EXPECT_EQ(fp()->GetMotion(), c.motion);
        EXPECT_STREQ(text, c.text);
    }
    // Off the ground in space the stop flies.
    person_on_surface(p) = 0;
    person_in_space(p) = 1;
    fp()->posture = FP_STAND;
    person_motion_walk(p, text);
    EXPECT_EQ(fp()->GetPosture(), FP_FLY);
    EXPECT_STREQ(text, "FLY");
    EXPECT_EQ(person_move_direction(p), MOVE_NONE);
}

TEST_F(Posture, GaitsWalkRunAndStopByTheGoal)
{
    // In the side-step band: a step ahead at 1.0.
    step_toward({5, 0, 0});
    EXPECT_EQ(fp()->GetMotion(), FP_WALK);
    EXPECT_FLOAT_EQ(person_walk_speed(p), 1.0f);
    EXPECT_NEAR(p->velocity.x, 1.0, 1e-6);
    EXPECT_STREQ(text, "WALK");
    const int32_t idle = person_idle_timer(p);
    EXPECT_GE(idle, 1000);
    EXPECT_LT(idle, 2000);
    // A goal 12 away waits for the idle time, then runs at 9.
    step_toward({12, 0, 0});
    EXPECT_EQ(fp()->GetMotion(), FP_WALK) << "no gait change while the idle time runs";
    person_idle_timer(p) = 0;
    step_toward({12, 0, 0});
    EXPECT_EQ(fp()->GetMotion(), FP_RUN);
    EXPECT_FLOAT_EQ(person_walk_speed(p), 9.0f);
    EXPECT_NEAR(p->velocity.x, 9.0, 1e-5);
    EXPECT_FLOAT_EQ(person_ground_speed(p), 9.0f);
    // Inside the near threshold: stop at once.
    step_toward({1.5, 0, 0});
    EXPECT_EQ(fp()->GetMotion(), FP_IDLE);
    EXPECT_FLOAT_EQ(person_walk_speed(p), 0.0f);
    EXPECT_EQ(p->velocity.x, 0.0);
    EXPECT_STREQ(text, "STAND");
    // A goal behind and one to the side step back and sideways.
    person_idle_timer(p) = 0;
    step_toward({-5, 0, 0});
    EXPECT_EQ(fp()->GetMotion(), FP_WALK_BACK);
    EXPECT_NEAR(p->velocity.x, -1.0, 1e-6);
    // A step in another direction than the one under way stops first.
    person_idle_timer(p) = 0;
    step_toward({0, -5, 0});
    EXPECT_EQ(fp()->GetMotion(), FP_IDLE);
    person_idle_timer(p) = 0;
    step_toward({0, -5, 0});
    EXPECT_EQ(fp()->GetMotion(), FP_WALK_LEFT) << "the goal lies against the second axis (+y)";
    EXPECT_NEAR(p->velocity.y, -1.0, 1e-6);
}

TEST_F(Posture, FollowersMatchARunningLeader)
{
    dynamic* leader = person(surface, {10, 0, 0});
    person_leader(p) = leader;
    person_ground_speed(leader) = 9.5f;
    step_toward({10, 0, 0});
    EXPECT_EQ(fp()->GetMotion(), FP_RUN);
    EXPECT_FLOAT_EQ(person_walk_speed(p), 9.5f * 1.01f);
    // A walking leader: the follower walks at 1.01 times its speed.
    person_idle_timer(p) = 0;
    person_ground_speed(leader) = 3.0f;
    step_toward({10, 0, 0});
    EXPECT_EQ(fp()->GetMotion(), FP_WALK);
    EXPECT_FLOAT_EQ(person_walk_speed(p), 3.0f * 1.01f);
    person_leader(p) = nullptr;
}

TEST_F(Posture, ASupplyPlatformNarrowsTheThresholds)
{
    dynamic* platform = add(surface, DEF_STATION, {20, 0, 0});
    person_dock_target(p) = platform;
    person_dock_port(p) = 0;
    ai_steer_offset(p) = {-18, 0, 0};   // the approach point at (2, 0, 0)
    // Not a supply platform: the dock target is walked to at 4.
    step_toward({2, 0, 0});
    EXPECT_EQ(fp()->GetMotion(), FP_WALK);
    EXPECT_FLOAT_EQ(person_walk_speed(p), 4.0f);
    // A supply platform: 2 from its approach point lies in the narrow
    // side-step band (1.0 to 2.5), and 0.4 inside its near threshold.
    const int saved = objdef_supply_platform_index;
    objdef_supply_platform_index = DEF_STATION;
    person_idle_timer(p) = 0;
    step_toward({50, 0, 0});
    EXPECT_FLOAT_EQ(person_goal_distance(p), 2.0f) << "measured to the approach point";
    EXPECT_FLOAT_EQ(person_walk_speed(p), 1.0f);
    p->position = {1.6, 0, 0};
    step_toward({50, 0, 0});
    EXPECT_EQ(fp()->GetMotion(), FP_IDLE);
    EXPECT_FLOAT_EQ(person_walk_speed(p), 0.0f);
    objdef_supply_platform_index = saved;
    person_dock_target(p) = nullptr;
}

TEST_F(Posture, HaltingKeepsAFallOnAPlanetOnly)
{
    fp()->motion = FP_WALK;
    person_walk_speed(p) = 1.0f;
    person_on_surface(p) = 0;
    p->velocity = {3, 4, -5};
    person_stop(p);
    EXPECT_EQ(fp()->GetMotion(), FP_IDLE);
    EXPECT_EQ(p->velocity.x, 0.0);
    EXPECT_EQ(p->velocity.y, 0.0);
    EXPECT_EQ(p->velocity.z, -5.0) << "a person in mid-air keeps falling";
    EXPECT_GE(person_idle_timer(p), 1000);
    EXPECT_EQ(person_walk_speed(p), 0.0f);
    person_on_surface(p) = 1;
    p->velocity = {3, 4, -5};
    person_stop(p);
    EXPECT_EQ(p->velocity.z, 0.0);
    dynamic* s = person(space, {0, 0, 0});
    person_on_surface(s) = 0;
    s->velocity = {3, 4, -5};
    person_stop(s);
    EXPECT_EQ(s->velocity.z, 0.0) << "no fall in space";
}

TEST_F(Posture, EyeHeightsByPostureAndMotion)
{
    struct Case {
        int posture, motion;
        float height;
    };
    const Case cases[] = {
        {FP_STAND, FP_IDLE, 1.2f}, {FP_CROUCH, FP_WALK, 0.6f}, {FP_CROUCH, FP_RUN, 1.2f},
        {FP_PRONE, FP_IDLE, 0.3f}, {FP_SWIM, FP_IDLE, 0.3f},   {FP_PRONE, FP_RUN_BACK, 1.2f},
        {FP_FLY, FP_IDLE, 1.2f},   {FP_PRONE_DIVE, FP_IDLE, 1.2f},   // no body: no frames played
    };
    for (const Case& c : cases) {
        fp()->posture = c.posture;
        fp()->motion = c.motion;
        EXPECT_FLOAT_EQ(person_eye_height(p), c.height) << c.posture << "/" << c.motion;
    }
}

TEST_F(Posture, SteeringTurnsTowardTheGoal)
{
    steer_point = {0, 10, 0};   // a quarter turn to the left
    const float before = std::atan2(p->orientation.rotation[3], p->orientation.rotation[0]);
    for (int i = 0; i < 20; ++i) person_steer(p, 0.05f);
    vec3d f;
    mat3f_column(&p->orientation.rotation, &f, 0);
    EXPECT_GT(f.y, std::sin(before) + 0.1) << "turned toward +y";
    // A beached person does not steer.
    p->manoeuvre = MANOEUVRE_BEACHED;
    const vec3d held = f;
    person_steer(p, 0.05f);
    mat3f_column(&p->orientation.rotation, &f, 0);
    EXPECT_EQ(f.y, held.y);
}

}  // namespace
