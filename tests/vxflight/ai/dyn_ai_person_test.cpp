// The person decision and tactical steps: escorts that leave attackers to
// their leader, strike orders without an object, persons bound for a
// platform, the choice of a supply-platform position, the bump of a walking
// person, closing on hostiles, standing fire, deployment from a craft, the
// jump to the leader's platform and the transporter.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/models/model_instance.h"
#include "engine/models/model_tag.h"
#include "tests/vxflight/ai/dyn_ai_stand_ins.h"
#include "tests/vxflight/dynamics/launch_fixture.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/dyn_update.h"
#include "vxflight/dynamics/probes.h"
#include "host/win/clock.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/objdefs.h"

namespace {

using namespace launch_world;

// The AI's own sounds stay silent in these tests.
void no_sound(const char*, dynamic*) {}

// Puts persons into the regions that World builds, writes the AI fields a situation needs straight
// into them, runs a step and compares order, tactical state, target or position. fp_ai is the
// decision step and tactical() the movement step; dynamic_pick_dock_port and dynamic_walk_bump are
// called on their own. enemies() supplies hostility and bound_for() taken platform positions. The
// engage table, the two definition indices and the sound hook are globals that outlive the
// fixture, so SetUp replaces them and TearDown must put them back for the tests that follow.
class PersonAi : public World {
protected:
    dyn_ai_test::StandIns stand_ins;
    int8_t saved_engage[KIND_COUNT][KIND_COUNT];
    int saved_platform = 0, saved_djp = 0;
    // Read when googletest constructs the fixture, before SetUp installs no_sound, so it keeps the
    // handler that was in place and not the silent one.
    void (*saved_sound)(const char*, dynamic*) = dyn_ai_play_sound;

    void SetUp() override
    {
        World::SetUp();
        // The whole table is copied, not just the cell changed below, so a test may alter other
        // pairs and still be undone. saved_engage is an array member, so sizeof gives its full
        // size.
        std::memcpy(saved_engage, kind_engage_table, sizeof saved_engage);
        kind_engage_table[5][5] = 1;
        transit_state = 0;
        saved_platform = objdef_supply_platform_index;
        saved_djp = objdef_djp_index;
        // Objects made as STATION now count as supply platforms and those made as CARGO1 as the
        // platforms of the leader jump; platform() and the follow-mode test depend on these two
        // choices.
        objdef_supply_platform_index = STATION;
        objdef_djp_index = CARGO1;
        dyn_ai_play_sound = no_sound;
        tactical_fire_request = 0;
    }
    void TearDown() override
    {
        std::memcpy(kind_engage_table, saved_engage, sizeof saved_engage);
        objdef_supply_platform_index = saved_platform;
        objdef_djp_index = saved_djp;
        dyn_ai_play_sound = saved_sound;
        World::TearDown();
    }
    // Both directions are linked, so the pair is hostile whichever of the two the AI is deciding
    // for.
    static void enemies(dynamic* a, dynamic* b)
    {
        alliance_link(a, b, true);
        alliance_link(b, a, true);
    }
    dynamic* marine(vec3d p, region& r)
    {
        dynamic* m = make(r, MARINE, p);
        // Minus one means that no position is held. Zero would not do, since it is the first real
        // position.
        ai_platform_slot(m) = -1;
        return m;
    }
    // A supply platform whose model has n positions, position i running
    // from (i, 0, 0) to (i, 0, 1) in game axes (engine z is the game's x,
    // engine y its height).
    dynamic* platform(vec3d p, int n)
    {
        dynamic* s = make(space, STATION, p);
        ModelInstance* m = new ModelInstance;
        for (int i = 0; i < n; ++i) {
            ModelNodeTag t;
            t.kind = 5;
            // Position 2, for example, gets the engine points (0, 0, 2) and (0, 1, 2), which are
            // (2, 0, 0) and (2, 0, 1) in game axes. The position test relies on the one-unit
            // length.
            t.points[0] = Vector4(0, 0, static_cast<float>(i));
            t.points[1] = Vector4(0, 1, static_cast<float>(i));
            m->AddHardpoint(t);
        }
        // The model the object came with is freed here because the next line overwrites the
        // pointer to it.
        delete s->model;
        s->model = m;
        return s;
    }
    // A marine standing on the ground with its character, as the persons
    // put out on a surface are: only such a person walks.
    dynamic* standing_marine(vec3d p)
    {
        dynamic* m = marine(p, surface);
        m->fp_character = new FpCharacter;
        m->fp_character->Init(nullptr, 0, 0, m);
        // Posture and motion are set after Init so that they hold whatever Init itself writes.
        m->fp_character->posture = FP_STAND;
        m->fp_character->motion = FP_IDLE;
        ai_landed(m) = 1;
        return m;
    }
    // Books a position by writing the two fields directly, without dynamic_pick_dock_port, so a
    // test can occupy a given number or let a hostile hold one.
    dynamic* bound_for(dynamic* s, int slot, vec3d p = {50, 50, 0})
    {
        dynamic* m = marine(p, space);
        ai_nav_object(m) = s;
        ai_platform_slot(m) = slot;
        return m;
    }
    // One tactical step from the person's position.
    static void tactical(dynamic* p, int ms = 20)
    {
        // The step works on these globals as well as on the person. Loading them for each call
        // keeps a step from starting at the place or goal of the person moved before.
        working_position = p->position;
        working_goal_set = 0;
        tactical_order_step(p, ms);
    }
};

TEST_F(PersonAi, AnEscortInItsLeadersRegionLeavesTheAttackersToTheLeader)
{
    dynamic* m = marine({0, 0, 0}, space);
    dynamic* leader = marine({10, 0, 0}, space);
    dynamic* hostile = marine({200, 0, 0}, space);
    enemies(m, hostile);
    enemies(leader, hostile);
    // The hostile is linked to both persons and busy with the leader, so a candidate exists. A
    // null target afterwards shows that the escort declined it, not that it found nobody.
    dynamic_set_target(hostile, leader);
    ai_leader(m) = leader;
    m->order = ORDER_ESCORT;
    fp_ai(m);
    EXPECT_EQ(m->target, nullptr);
    EXPECT_EQ(ai_leader(m), leader);

    // Without a leader the same attacker, turned on the person, is taken.
    ai_leader(m) = nullptr;
    m->order = ORDER_SAD;
    dynamic_set_target(hostile, m);
    fp_ai(m);
    EXPECT_EQ(m->target, hostile);
    EXPECT_EQ(ai_order_target(m), hostile);
    EXPECT_EQ(m->tactical, TACTICAL_PURSUE);
}

TEST_F(PersonAi, StrikeWithoutAnOrderObjectStaysStrike)
{
    dynamic* m = marine({0, 0, 0}, space);
    m->owner = make(space, CARRIER, {5000, 0, 0});
    // A craft in this state is turned to ORDER_SAD by dynamic_order_fallback; a person keeps the
    // strike while the order object is null.
    m->order = ORDER_STRIKE;
    fp_ai(m);
    EXPECT_EQ(m->order, ORDER_STRIKE);

    // An order object gone to another region ends the strike (a hostile at
    // hand keeps the person from idling).
    dynamic* hostile = marine({3000, 0, 0}, space);
    enemies(m, hostile);
    // It has the same coordinates as the person, so distance cannot be what ends the strike; only
    // the region differs.
    dynamic* far = marine({0, 0, 0}, surface);
    ai_order_target(m) = far;
    fp_ai(m);
    EXPECT_EQ(m->order, ORDER_SAD);
    EXPECT_EQ(ai_order_target(m), nullptr);
}

// The orders that end a craft's step do not all end a person's: a holding
// person (of any kind) goes on to choose its target, the area and travel
// orders end the step as they do for craft.
TEST_F(PersonAi, HoldingGoesOnToTheTargetChoiceAndTheAreaOrdersEndTheStep)
{
    const struct {
        const char* name;
        uint8_t order;
        bool takes_the_hostile;
    } cases[] = {
        {"hold", ORDER_HOLD, true},
        {"sad", ORDER_SAD, true},
        {"navigate", ORDER_NAVIGATE, false},
        {"lay", ORDER_LAY, false},
        {"sweep", ORDER_SWEEP, false},
    };
    for (const auto& c : cases) {
        dynamic* m = marine({0, 0, 0}, space);
        dynamic* hostile = marine({300, 0, 0}, space);
        enemies(m, hostile);
        m->order = c.order;
        fp_ai(m);
        // Persons of earlier rounds stay in the region, but enemies() links just this round's
        // pair, so the comparison is with the one hostile meant for this person.
        EXPECT_EQ(m->target == hostile, c.takes_the_hostile) << c.name;
        EXPECT_EQ(m->order, c.order) << c.name;
    }
}

TEST_F(PersonAi, APersonBoundForAPlatformDecidesNothingUnlessItIsThePlayers)
{
    dynamic* s = platform({1000, 0, 0}, 6);
    dynamic* m = marine({0, 0, 0}, space);
    ai_nav_object(m) = s;
    m->order = ORDER_NONE;
    // Searching without an order is a state the decision step does change, as the second call
    // shows, so finding both fields untouched proves that the first call decided nothing.
    m->tactical = TACTICAL_TARGET_SEARCH;
    fp_ai(m);
    EXPECT_EQ(m->order, ORDER_NONE);
    EXPECT_EQ(m->tactical, TACTICAL_TARGET_SEARCH);
    ai_nav_object(m) = nullptr;
    fp_ai(m);
    EXPECT_NE(m->order, ORDER_NONE) << "it searches (and, with nothing found, leaves)";
}

TEST_F(PersonAi, APlatformPositionIsTheLowestFreeOneOfItsTags)
{
    dynamic* s = platform({1000, 0, 0}, 6);
    bound_for(s, 0);
    bound_for(s, 1);
    dynamic* m = marine({0, 0, 0}, space);
    dynamic_pick_dock_port(m);
    EXPECT_EQ(ai_nav_object(m), s);
    EXPECT_EQ(ai_platform_slot(m), 2);
    // This is the start of position 2 as platform() lays it out. Turned by the platform's rotation
    // and moved by its position it is the expected world point, (1002, 0, 0) if the platform is
    // unrotated.
    const vec3d local{2, 0, 0};
    vec3d start;
    mat3f_transform(&start, &local, &s->orientation.rotation);
    vec3d_add_to(&start, &s->position);
    EXPECT_NEAR(ai_steer_offset(m).x, start.x, 1e-3);
    EXPECT_NEAR(ai_steer_offset(m).y, start.y, 1e-3);
    EXPECT_NEAR(ai_steer_offset(m).z, start.z, 1e-3);
    // The end is checked by its distance from the start, which no rotation changes: the tag is one
    // unit long.
    const vec3d e = ai_steer_end(m);
    vec3d d;
    vec3d_sub(&d, &e, &ai_steer_offset(m));
    EXPECT_NEAR(vec3d_length(&d), 1.0, 1e-3);
}

TEST_F(PersonAi, NoPlatformIsChosenWhenEveryPositionItHasIsTaken)
{
    struct Case {
        const char* name;
        // The limit is the number of tags on the model: with two tags and both taken, no third
        // position is offered, and a platform without tags offers none at all.
        int tags;
        int taken;
    } cases[] = {{"all six taken", 6, 6}, {"both of two tags taken", 2, 2}, {"no tags", 0, 0}};
    for (const Case& c : cases) {
        reset_space();
        dynamic* s = platform({1000, 0, 0}, c.tags);
        for (int i = 0; i < c.taken; ++i)
            bound_for(s, i);
        dynamic* m = marine({0, 0, 0}, space);
        // A marker value: a search that finds no platform must leave the steering as it was.
        m->steering = {7, 7, 7};
        dynamic_pick_dock_port(m);
        EXPECT_EQ(ai_nav_object(m), nullptr) << c.name;
        EXPECT_EQ(ai_platform_slot(m), -1) << c.name;
        EXPECT_EQ(m->steering.x, 7.0) << c.name;
    }
}

TEST_F(PersonAi, TheFirstPlatformOfTheListIsKeptUnlessANearerOneIsWithin5000)
{
    // The first platform stands 8000 away. A second at 9000 is farther, so the first is kept
    // although it lies beyond 5000 itself; a second at 3000 is both nearer and within 5000, so it
    // replaces the first.
    struct Case {
        double second_at;
        bool second_chosen;
    } cases[] = {{9000, false}, {3000, true}};
    for (const Case& c : cases) {
        reset_space();
        dynamic* a = platform({}, 6);
        dynamic* b = platform({}, 6);
        dynamic* first = nullptr;
        // The list order decides which platform is first, and it need not be the order of
        // creation, so it is looked up before the distances are handed out.
        for (object_header* h = space.objects; h && !first; h = h->next)
            if (h == a || h == b)
                first = static_cast<dynamic*>(h);
        dynamic* second = first == a ? b : a;
        dynamic_set_position(first, {8000, 0, 0});
        dynamic_set_position(second, {c.second_at, 0, 0});
        dynamic* m = marine({0, 0, 0}, space);
        dynamic_pick_dock_port(m);
        EXPECT_EQ(ai_nav_object(m), c.second_chosen ? second : first) << c.second_at;
    }
}

TEST_F(PersonAi, AHostileHeadingForAPlatformSpoilsItForEveryPosition)
{
    dynamic* spoiled = platform({100, 0, 0}, 6);
    dynamic* other = platform({200, 0, 0}, 6);
    dynamic* m = marine({0, 0, 0}, space);
    // Only position 5 is booked, and 0 to 4 are free, yet the nearer platform is refused as a
    // whole; the person gets position 0 of the one at 200.
    dynamic* hostile = bound_for(spoiled, 5);
    enemies(m, hostile);
    dynamic_pick_dock_port(m);
    EXPECT_EQ(ai_nav_object(m), other);
    EXPECT_EQ(ai_platform_slot(m), 0);
}

TEST_F(PersonAi, ABumpWhileWalkingBacksOffFor2500MsThenWalksAhead)
{
    // Going ahead, pausing or turning changes to a reverse state; a person already reversing has
    // no further way back and pauses instead.
    struct Case {
        uint8_t state;
        bool backs_off;
    } cases[] = {
        {TACTICAL_WALK_AHEAD, true},      {TACTICAL_WALK_PAUSE, true},     {TACTICAL_WALK_TURN_LEFT, true},
        {TACTICAL_WALK_TURN_RIGHT, true}, {TACTICAL_WALK_REV_BACK, false}, {TACTICAL_WALK_REV_LEFT, false},
        {TACTICAL_WALK_REV_RIGHT, false},
    };
    for (const Case& c : cases) {
        dynamic* m = marine({0, 0, 0}, space);
        m->tactical = c.state;
        ai_walk_speed(m) = 400.0f;
        dynamic_walk_bump(m);
        EXPECT_EQ(ai_walk_speed(m), 0.0f) << int(c.state);
        if (c.backs_off) {
            // The bounds accept any of the three reverse states, and rely on their constants being
            // consecutive.
            EXPECT_GE(m->tactical, TACTICAL_WALK_REV_BACK) << int(c.state);
            EXPECT_LE(m->tactical, TACTICAL_WALK_REV_RIGHT) << int(c.state);
            EXPECT_EQ(ai_timer(m), 2500) << int(c.state);
            EXPECT_EQ(ai_interval(m), 2500) << int(c.state);
            fp_ai(m);
            EXPECT_EQ(m->tactical, TACTICAL_WALK_AHEAD) << int(c.state);
        } else {
            EXPECT_EQ(m->tactical, TACTICAL_WALK_PAUSE) << int(c.state);
        }
    }
    dynamic* halted = marine({0, 0, 0}, space);
    halted->tactical = TACTICAL_HALT;
    dynamic_walk_bump(halted);
    EXPECT_EQ(halted->tactical, TACTICAL_HALT);
}

TEST_F(PersonAi, AHostileTargetNeeds60MoreToCountAsClose)
{
    // Both rounds start in BREAK with the target 40 away. For a hostile that still counts as close
    // and the break goes on; for anyone else 40 is far enough and the person turns to PURSUE.
    struct Case {
        bool hostile;
        uint8_t after;
    } cases[] = {{true, TACTICAL_BREAK}, {false, TACTICAL_PURSUE}};
    for (const Case& c : cases) {
        reset_space();
        dynamic* m = marine({0, 0, 0}, space);
        dynamic* t = marine({40, 0, 0}, space);
        if (c.hostile)
            enemies(m, t);
        m->order = ORDER_SAD;
        dynamic_set_target(m, t);
        m->tactical = TACTICAL_BREAK;
        tactical(m);
        EXPECT_EQ(m->tactical, c.after) << c.hostile;
    }
}

TEST_F(PersonAi, AStandingPersonRaisesTheFireRequestEveryFrame)
{
    dynamic* m = marine({0, 0, 0}, space);
    m->tactical = TACTICAL_HALT;
    for (int i = 0; i < 3; ++i) {
        // Cleared before every step, so the 1 must come from that very step and not from an
        // earlier frame.
        tactical_fire_request = 0;
        tactical(m);
        EXPECT_EQ(tactical_fire_request, 1) << i;
    }
}

TEST_F(PersonAi, ADeployedMarineWalksOnWhileItsCraftLandsThenHunts)
{
    dynamic* shuttle = make(surface, FIGHTER, {0, 0, 0});
    shuttle->tactical = TACTICAL_LANDING_OPS;
    dynamic* m = standing_marine({20, 0, 0});
    m->owner = shuttle;
    // The slot number makes this person a marine. The crew member further down is given none and
    // so ends in HALT instead of hunting.
    m->crew_index = 80;
    m->order = ORDER_NONE;
    m->tactical = TACTICAL_DEPLOYING;
    tactical(m);
    EXPECT_EQ(m->tactical, TACTICAL_DEPLOYING);
    EXPECT_FLOAT_EQ(ai_steer_distance(m), 50.0f);
    EXPECT_GT(m->velocity.x, 0.0) << "walks straight ahead";

    // Only the craft's state changes between the two steps; its leaving LANDING_OPS is what
    // releases the marine.
    shuttle->tactical = TACTICAL_HALT;
    tactical(m);
    EXPECT_EQ(m->order, ORDER_SAD);
    EXPECT_EQ(m->tactical, TACTICAL_TARGET_SEARCH);

    dynamic* crew = marine({20, 5, 0}, surface);   // not a marine slot
    crew->owner = shuttle;
    crew->order = ORDER_NONE;
    crew->tactical = TACTICAL_DEPLOYING;
    tactical(crew);
    EXPECT_EQ(crew->tactical, TACTICAL_HALT);
}

TEST_F(PersonAi, FollowModeOneAtTheHoldPointJumpsToTheLeadersPlatform)
{
    dynamic* mine = make(surface, CARGO1, {100, 0, 0});
    dynamic* theirs = make(surface, CARGO1, {10000, 0, 0});
    dynamic* leader = marine({10050, 0, 0}, surface);
    dynamic* m = marine({0, 0, 0}, surface);
    ai_leader(m) = leader;
    ai_set_follow_mode(m, 1);
    // About 1.4 from the person, near enough to count as having arrived, which the jump requires.
    m->hold_point = {1, 1, 0};
    m->tactical = TACTICAL_HALT;
    tactical(m);
    (void)mine;
    // The portal puts the person 3 before the leader's platform (it plays
    // the transporter's sound itself, not through the AI's sound call).
    EXPECT_NEAR(m->position.x, theirs->position.x - 3.0, 1e-3);
    EXPECT_NEAR(m->position.y, theirs->position.y, 1e-3);
}

// The clock stands still during the test. Time is made to pass by moving effectStart back, and the
// large value keeps those differences positive.
uint32_t beam_now = 100000;
uint32_t beam_clock() { return beam_now; }

// A person on the transporter stands while the effect runs on its model;
// beamed down it holds or follows its route by its order, beamed up it is
// gone with a report.
TEST_F(PersonAi, APersonBeamedStandsUntilTheEffectHasRun)
{
    mm_clock_inject(beam_clock);
    ModelInstance model;
    model.SetEmitterDuration(2.0f);
    const struct {
        uint8_t order;
        uint8_t after;
    } downs[] = {
        {ORDER_HOLD, TACTICAL_HALT},
        {ORDER_BAIL_OUT, TACTICAL_HALT},
        {ORDER_SAD, TACTICAL_WAYFOLLOW},
    };
    for (const auto& c : downs) {
        dynamic* m = standing_marine({0, 0, 0});
        ModelInstance* own = m->model;
        // The model is a local lent to the person. The person's own one is put back before the
        // round ends, so nothing keeps a pointer to the local after it is gone.
        m->model = &model;
        m->order = c.order;
        m->tactical = TACTICAL_BEAM_DOWN;
        ai_state_bits(m) = STATE_TRANSIT_EFFECT;
        ai_steer_distance(m) = 40.0f;
        model.effectStart = int32_t(beam_now - 1000);   // half way
        tactical(m);
        EXPECT_EQ(m->tactical, TACTICAL_BEAM_DOWN);
        EXPECT_EQ(ai_steer_distance(m), 0.0f) << "standing";
        model.effectStart = int32_t(beam_now - 2500);
        tactical(m);
        EXPECT_EQ(m->tactical, c.after) << int(c.order);
        EXPECT_EQ(ai_effect_timer(m), 5000);
        EXPECT_EQ(ai_state_bits(m) & STATE_TRANSIT_EFFECT, 0);
        m->model = own;
    }

    surface.display = "Shore";
    dynamic* up = standing_marine({5, 0, 0});
    ModelInstance* own = up->model;
    up->model = &model;
    up->tactical = TACTICAL_BEAM_UP;
    model.effectStart = int32_t(beam_now - 500);
    tactical(up);
    EXPECT_EQ(up->presence, PRESENCE_IN_WORLD) << "still beaming";
    // Exactly the 2 seconds of the emitter: an effect that has just reached its duration counts as
    // over.
    model.effectStart = int32_t(beam_now - 2000);
    tactical(up);
    EXPECT_NE(up->presence, PRESENCE_IN_WORLD);
    EXPECT_EQ(ai_effect_timer(up), 5000);
    const std::string report = probe_report_text;
    // Six is the length of " Shore". A shorter report makes substr throw, so an empty one fails
    // the test as well.
    EXPECT_EQ(report.substr(report.size() - 6), " Shore") << report;
    up->model = own;
    mm_clock_inject(nullptr);
}

}  // namespace
