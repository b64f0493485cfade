// Sea states: the list and seabed countdowns (acting at 0 or less), the
// list and sink angles, buoyancy and the kept share of horizontal speed,
// long frames, the seabed times by owner, the settling factor, and a
// swamped craft's way from floating to its end on the sea floor.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "tests/vxflight/world/world_fixture.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/dyn_status.h"
#include "vxflight/shell/vxmain.h"

namespace {

double deep_sea(double, double) { return -200.0; }

constexpr double DEG = M_PI / 180.0;

class SeaStates : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        defs[DEF_CARRIER].base_height = 4.0f;   // kind 24 without flight: naval
        defs[DEF_CRAFT].base_height = 1.0f;
        defs[DEF_CRAFT].flags = OBJDEF_MOVER;
        fade_in = 1.0f;
        wave_clock[0] = wave_clock[1] = 0;
        saved_log_ = DebugLog;
        DebugLog = nullptr;
    }
    void TearDown() override
    {
        DebugLog = saved_log_;
        wave_clock[0] = wave_clock[1] = 0;
        WorldFixture::TearDown();
    }
    dynamic* ship(vec3d pos = {0, 0, 2.0})
    {
        dynamic* d = add(surface, DEF_CARRIER, pos);
        d->radius = 10.0f;
        d->manoeuvre = MANOEUVRE_FLOATING;
        return d;
    }
    static void sea(dynamic* d, int ms)
    {
        working_position = d->position;
        sea_state_move(d, ms);
        d->position = working_position;
    }
    std::FILE* saved_log_ = nullptr;
};

// The countdowns act once they reach 0 or less, also when a frame lands
// exactly on 0.
TEST_F(SeaStates, TimersActAtZeroOrLess)
{
    TestGround ground(deep_sea);
    struct Case {
        const char* name;
        uint8_t mode;
        int32_t list, ms;
        uint8_t mode_after;
        int32_t list_after;
    } cases[] = {
        {"listing ends exactly", MANOEUVRE_LISTING, 20, 20, MANOEUVRE_SINKING, 10000},
        {"listing ends past 0", MANOEUVRE_LISTING, 20, 30, MANOEUVRE_SINKING, 10000},
        {"swamped, exactly", MANOEUVRE_FLOATING, 20, 20, MANOEUVRE_LISTING, 8000},
        {"still running", MANOEUVRE_FLOATING, 21, 20, MANOEUVRE_FLOATING, 1},
        {"sinking runs out", MANOEUVRE_SINKING, 20, 20, MANOEUVRE_SINKING, 0},
    };
    for (const Case& c : cases) {
        dynamic* d = ship();
        d->manoeuvre = c.mode;
        ai_list_timer(d) = c.list;
        sea(d, c.ms);
        EXPECT_EQ(d->manoeuvre, c.mode_after) << c.name;
        EXPECT_EQ(ai_list_timer(d), c.list_after) << c.name;
        EXPECT_TRUE(ai_sea_bits(d) & SEA_TIMER_RUNNING) << c.name;
    }
    dynamic* wreck = ship({0, 0, -190});
    wreck->manoeuvre = MANOEUVRE_ON_SEABED;
    ai_seabed_timer(wreck) = 20;
    sea(wreck, 20);
    ASSERT_NE(dynamic_last_kill_reason, nullptr);
    EXPECT_STREQ(dynamic_last_kill_reason, "Sinking");
    EXPECT_EQ(ai_seabed_timer(wreck), 0);
}

// While the debug log is open the command craft never dies on the sea floor.
TEST_F(SeaStates, TheCommandCraftStaysOnTheSeabedWhileTheLogIsOpen)
{
    std::FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    DebugLog = log;
    craft_slot* cc = man_slot(SLOT_COMMAND_CRAFT, KIND_FLAG_COMMAND_CRAFT);
    cc->region_ptr = &surface;
    cc->manoeuvre = MANOEUVRE_ON_SEABED;
    ai_seabed_timer(cc) = 10;
    sea(cc, 20);
    EXPECT_EQ(ai_seabed_timer(cc), 1800000);
    EXPECT_EQ(dynamic_last_kill_reason, nullptr);
    release_slot(cc);
    DebugLog = nullptr;
    std::fclose(log);
}

// A listing ship rolls to 33.75 degrees over 8 s; sinking, within 10 s the
// roll fades out while the bow goes down by 88.6 degrees. The ship is held
// at the surface here so that its attitude keeps following the waves.
TEST_F(SeaStates, ListingAndSinkingAngles)
{
    TestGround ground(deep_sea);
    dynamic* d = ship();
    d->manoeuvre = MANOEUVRE_LISTING;
    ai_list_timer(d) = 8000;
    fade_in = 0.0f;   // no wave tilt: the angles alone
    const auto held = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            d->position = {0, 0, 2.0};
            d->velocity = {};
            sea(d, 20);
        }
    };
    held(200);   // 4 s: half the list
    EXPECT_NEAR(std::acos(dynamic_axis(d, 2).z), 33.75 / 2 * DEG, 0.7 * DEG);
    held(199);   // 7.98 s
    EXPECT_NEAR(std::acos(dynamic_axis(d, 2).z), 33.75 * DEG, 0.7 * DEG);
    EXPECT_NEAR(dynamic_axis(d, 2).x, 0.0, 1e-3) << "a roll only";
    held(1);
    EXPECT_EQ(d->manoeuvre, MANOEUVRE_SINKING);
    EXPECT_EQ(ai_list_timer(d), 10000);
    held(250);   // 5 s: half the list left, half the pitch: up 46.8 degrees off vertical
    EXPECT_NEAR(std::acos(dynamic_axis(d, 2).z), std::acos(std::cos(44.3 * DEG) * std::cos(16.875 * DEG)), 1.5 * DEG);
    held(249);
    const vec3d u = dynamic_axis(d, 2);
    EXPECT_NEAR(std::acos(u.z), 88.6 * DEG, 2.5 * DEG);
    EXPECT_GT(u.x, 0.99) << "the bow down, not up";
    EXPECT_NEAR(u.y, 0.0, 0.03) << "the roll gone";
}

// In the sea states objects keep 15 % of their horizontal velocity a frame,
// unless their definition lets them move on the water.
TEST_F(SeaStates, OnlyFifteenPercentOfTheHorizontalVelocityIsKept)
{
    for (const bool mobile : {false, true}) {
        defs[DEF_CARRIER].flags = mobile ? OBJDEF_FLOAT_MOBILE : 0u;
        dynamic* d = ship();
        d->velocity = {100, 40, 0};
        sea(d, 20);
        EXPECT_NEAR(d->velocity.x, mobile ? 100.0 : 15.0, 1e-9) << mobile;
        EXPECT_NEAR(d->velocity.y, mobile ? 40.0 : 6.0, 1e-9) << mobile;
        EXPECT_NEAR(d->position.x, d->velocity.x * 0.02, 1e-9) << "moved by what it kept";
    }
}

// Above the surface band a floating definition leaves the sea states and
// falls; one that does not float stays in its state.
TEST_F(SeaStates, AboveTheBandOnlyAFloatingDefinitionLeavesTheSea)
{
    for (const bool mobile : {false, true}) {
        defs[DEF_CARRIER].flags = mobile ? OBJDEF_FLOAT_MOBILE : 0u;
        dynamic* d = ship({0, 0, 40});
        sea(d, 20);
        EXPECT_EQ(d->manoeuvre, mobile ? MANOEUVRE_NONE : MANOEUVRE_FLOATING) << mobile;
        EXPECT_LT(d->velocity.z, 0.0) << mobile;
    }
}

// A frame longer than 250 ms only advances the timers.
TEST_F(SeaStates, AFrameOver250MsOnlyAdvancesTheTimers)
{
    dynamic* d = ship();
    d->manoeuvre = MANOEUVRE_LISTING;
    ai_list_timer(d) = 8000;
    d->velocity = {100, 0, -5};
    const mat3f before = d->orientation.rotation;
    sea(d, 300);
    EXPECT_EQ(ai_list_timer(d), 7700);
    EXPECT_EQ(d->velocity.x, 100.0);
    EXPECT_EQ(d->position.z, 2.0);
    EXPECT_EQ(std::memcmp(&before, &d->orientation.rotation, sizeof before), 0);
}

// Going down and meeting the sea floor: 30 minutes there for the player's
// side, 15 for other naval objects, one for anything else.
TEST_F(SeaStates, SeabedTimesByOwner)
{
    TestGround ground(deep_sea);
    craft_slot* shuttle = man_slot(SLOT_FIRST_SHUTTLE, KIND_FLAG_SHUTTLE);
    shuttle->region_ptr = &surface;
    struct Case {
        const char* name;
        dynamic* obj;
        int32_t time;
    } cases[] = {
        {"the player's shuttle", shuttle, 1800000},
        {"a naval object", ship(), 900000},
        {"anything else", add(surface, DEF_CRAFT), 60000},
    };
    for (const Case& c : cases) {
        c.obj->manoeuvre = MANOEUVRE_SINKING;
        c.obj->position = {0, 0, -199.5};
        c.obj->velocity = {0, 0, -10};
        sea(c.obj, 20);
        EXPECT_EQ(c.obj->manoeuvre, MANOEUVRE_ON_SEABED) << c.name;
        EXPECT_EQ(ai_seabed_timer(c.obj), c.time) << c.name;
        EXPECT_EQ(c.obj->velocity.z, 0.0) << c.name;
        EXPECT_NEAR(c.obj->position.z, -200.0 + dynamic_model_base_height(c.obj), 1e-9) << c.name;
    }
    release_slot(shuttle);
}

// Right after a world start (settling factor 0) the depth is the base
// height and the waves tilt nothing; settled, the waves rock the ship.
TEST_F(SeaStates, TheSettlingFactorHoldsTheWavesBack)
{
    wave_clock[0] = 1234;
    wave_clock[1] = 5678;
    fade_in = 0.0f;
    dynamic* calm = ship({0, 0, -50});   // depth := base 4: within the band
    sea(calm, 20);
    EXPECT_EQ(dynamic_axis(calm, 2).z, 1.0);
    EXPECT_LT(calm->velocity.z, 0.0) << "above the middle: it sinks into the water";
    fade_in = 1.0f;
    dynamic* rocked = ship();
    sea(rocked, 20);
    EXPECT_LT(dynamic_axis(rocked, 2).z, 1.0);
    EXPECT_GT(dynamic_axis(rocked, 2).z, std::cos(1.5 * DEG));
}

// A swamped craft floats for two minutes, lists, sinks to the sea floor and
// is destroyed there after its minute ("Sinking").
TEST_F(SeaStates, ASwampedCraftFloatsListsSinksAndEndsOnTheSeabed)
{
    TestGround ground(deep_sea);
    defs[DEF_CRAFT].kind = 20;
    dynamic* d = add(surface, DEF_CRAFT, {0, 0, 0.5});
    d->manoeuvre = MANOEUVRE_FLOATING;
    ai_list_timer(d) = 120000;
    int t = 0;
    double lowest_floating = 0.0;
    const auto run_until = [&](auto done, int limit) {
        while (!done() && t < limit) {
            working_position = d->position;
            surface_move(d, 50);
            d->position = working_position;
            t += 50;
            if (d->manoeuvre == MANOEUVRE_FLOATING)
                lowest_floating = std::min(lowest_floating, d->position.z);
        }
    };
    run_until([&] { return d->manoeuvre != MANOEUVRE_FLOATING; }, 200000);
    EXPECT_EQ(t, 120000);
    EXPECT_EQ(d->manoeuvre, MANOEUVRE_LISTING);
    EXPECT_GT(lowest_floating, -d->radius) << "it floated at the surface";
    run_until([&] { return d->manoeuvre != MANOEUVRE_LISTING; }, 200000);
    EXPECT_EQ(t, 128000);
    run_until([&] { return d->manoeuvre == MANOEUVRE_ON_SEABED; }, 400000);
    ASSERT_EQ(d->manoeuvre, MANOEUVRE_ON_SEABED);
    EXPECT_LT(t, 138000) << "on the sea floor before the sinking countdown's end";
    EXPECT_EQ(ai_list_timer(d), 0) << "which the sea floor ends";
    EXPECT_NEAR(d->position.z, -199.0, 1e-6);
    const int landed_at = t;
    run_until([&] { return dynamic_last_kill_reason != nullptr || d->manoeuvre != MANOEUVRE_ON_SEABED; },
              landed_at + 70000);
    EXPECT_EQ(d->manoeuvre, MANOEUVRE_ON_SEABED) << "it stays down";
    ASSERT_NE(dynamic_last_kill_reason, nullptr);
    EXPECT_STREQ(dynamic_last_kill_reason, "Sinking");
    EXPECT_NEAR(t - landed_at, 60000, 50);
}

}  // namespace
