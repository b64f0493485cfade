// Ground contact on a planet: touchdown damage and landing, the edge of the
// loaded terrain window, splashing down, a disabled craft's end, jinking
// near the ground, the sink of a craft without lift, and landed objects
// fitted to the slope under their four bottom corners.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/testenv.h"
#include "tests/vxflight/world/world_fixture.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/shell/vxmain.h"

namespace {

double flat_ground(double, double) { return 0.0; }
double raised_ground(double, double) { return 300.0; }
double sea(double, double) { return -100.0; }
double gentle_slope(double x, double) { return 0.25 * x; }
double cliff(double x, double) { return 10.0 * x; }

struct Damage {
    int amount;
    std::string text;
    int bypass;
};
std::vector<Damage> damages;
void record_damage(dynamic*, int amount, dynamic*, const char* text, int bypass, int)
{
    damages.push_back({amount, text ? text : "", bypass});
}
std::vector<std::string> sounds;
void record_sound(const char* wav, dynamic*) { sounds.push_back(wav); }

class GroundContact : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        defs[DEF_FLYER].flags = OBJDEF_FREE_FLYING | OBJDEF_MOVER | OBJDEF_PROPULSION;
        defs[DEF_FLYER].base_height = 2.0f;
        defs[DEF_FLYER].vmin = 50;
        defs[DEF_CRAFT].flags = OBJDEF_MOVER;   // a ground vehicle here
        defs[DEF_CRAFT].base_height = 1.0f;
        damages.clear();
        sounds.clear();
        dynamic_damage_hook = record_damage;
        dyn_ai_play_sound = record_sound;
        fade_in = 1.0f;
    }
    void TearDown() override
    {
        dynamic_damage_hook = nullptr;
        dyn_ai_play_sound = saved_sound_;
        if (slot_) release_slot(slot_);
        WorldFixture::TearDown();
    }

    dynamic* flyer(vec3d pos, vec3d velocity = {})
    {
        dynamic* d = add(surface, DEF_FLYER, pos);
        d->velocity = velocity;
        d->integrity[0] = 100;
        ai_ground_bits(d) = GROUND_ON_WINDOW;
        return d;
    }
    // One ground step from the object's position, committed afterwards.
    static void contact(dynamic* d, int ms = 20)
    {
        working_position = d->position;
        ground_contact_move(d, ms);
        d->position = working_position;
    }
    craft_slot* player(int index, int kind_flag, vec3d pos, vec3d velocity)
    {
        slot_ = man_slot(index, kind_flag);
        slot_->def = &defs[DEF_FLYER];
        slot_->region_ptr = &surface;
        slot_->position = pos;
        slot_->velocity = velocity;
        slot_->integrity[0] = 100;
        ai_ground_bits(slot_) = GROUND_ON_WINDOW;
        player_object = slot_;
        return slot_;
    }
    craft_slot* slot_ = nullptr;
    void (*saved_sound_)(const char*, dynamic*) = dyn_ai_play_sound;
};

// (a + b) / 4 where a is the sinking speed from 50 and b the speed from 100.
TEST_F(GroundContact, TouchdownDamageNeedsEitherPartOverItsThreshold)
{
    TestGround ground(flat_ground);
    struct Case {
        const char* name;
        vec3d velocity;
        int damage;   // 0: none
    } cases[] = {
        {"40 down, 90 across", {90, 0, -40}, 0},
        {"60 down, 120 in all", {std::sqrt(10800.0), 0, -60}, 45},
        {"49 down, 99 in all", {std::sqrt(99.0 * 99.0 - 49.0 * 49.0), 0, -49}, 0},
        {"straight down at 2000", {0, 0, -2000}, 1000},
    };
    for (const Case& c : cases) {
        damages.clear();
        dynamic* d = flyer({0, 0, 1}, c.velocity);
        contact(d);
        EXPECT_EQ(ai_landed(d), 1) << c.name;
        ASSERT_EQ(damages.size(), c.damage ? 1u : 0u) << c.name;
        if (c.damage) {
            EXPECT_EQ(damages[0].amount, c.damage) << c.name;
            EXPECT_EQ(damages[0].text, "Ground collision") << c.name;
            EXPECT_EQ(damages[0].bypass, 1) << c.name;
        }
        EXPECT_EQ(d->velocity.x, 0.0) << c.name;
        EXPECT_EQ(d->speed, 0.0f) << c.name;
        EXPECT_NEAR(d->position.z, 2.0, 1e-9) << "set on the ground at its base height: " << c.name;
    }
    EXPECT_TRUE(sounds.empty()) << "only the controlled object plays the hit";
    // A bouncing definition takes no damage.
    defs[DEF_FLYER].bounce = 0.5f;
    damages.clear();
    dynamic* b = flyer({0, 0, 1}, {0, 0, -2000});
    contact(b);
    EXPECT_TRUE(damages.empty());
    EXPECT_EQ(ai_landed(b), 1);
}

// Coming onto the window lifts the object by the ground there (none over
// water); leaving it lowers the object by exactly that lift.
TEST_F(GroundContact, TheWindowEdgeLiftIsTakenBackExactly)
{
    std::FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    std::FILE* saved_log = DebugLog;
    const int saved_level = debug_level;
    DebugLog = log;
    debug_level = 3;
    struct Case {
        const char* name;
        double (*height)(double, double);
        double lift;
    } cases[] = {{"over land", raised_ground, 300.0}, {"over water", sea, 0.0}};
    for (const Case& c : cases) {
        TestGround ground(c.height, 1000.0);
        dynamic* d = flyer({5000, 0, 1000.25}, {200, 0, 0});
        ai_ground_bits(d) = 0;
        contact(d);
        EXPECT_EQ(d->position.z, 1000.25) << c.name << ": off the window nothing changes";
        d->position.x = 0;
        contact(d);
        EXPECT_TRUE(ai_ground_bits(d) & GROUND_ON_WINDOW) << c.name;
        EXPECT_EQ(d->position.z, 1000.25 + c.lift) << c.name;
        EXPECT_EQ(ai_map_lift(d), c.lift) << c.name;
        d->position.x = 5000;
        contact(d);
        EXPECT_FALSE(ai_ground_bits(d) & GROUND_ON_WINDOW) << c.name;
        EXPECT_EQ(d->position.z, 1000.25) << c.name;
        EXPECT_EQ(ai_map_lift(d), 0.0f) << c.name;
    }
    DebugLog = saved_log;
    debug_level = saved_level;
    const std::vector<std::string> lines = testenv::log_file_lines(log);
    std::fclose(log);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find("returned to map, moved 300.000000"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("left map, moved -300.000000"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("returned to map, moved -100.000000"), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find("left map, moved -0.000000"), std::string::npos) << lines[3];
}

// Off the loaded window nothing touches down, whatever the height.
TEST_F(GroundContact, NothingTouchesDownOffTheWindow)
{
    TestGround ground(flat_ground, 100.0);
    dynamic* d = flyer({5000, 0, -50}, {0, 0, -10});
    ai_ground_bits(d) = 0;
    contact(d);
    EXPECT_EQ(ai_landed(d), 0);
    EXPECT_TRUE(damages.empty());
}

// A player's shuttle splashing down stops its engines and reactor,
// releases its tractor beam, makes its weapons safe, floats and starts the
// two-minute countdown to listing; a definition that floats keeps going.
TEST_F(GroundContact, APlayerShuttleSplashesDownAndStartsToList)
{
    TestGround ground(sea);
    craft_slot* s = player(SLOT_FIRST_SHUTTLE, KIND_FLAG_SHUTTLE, {0, 0, 1}, {30, 0, -5});
    s->engines_running = 1;
    s->weapons_armed = 1;
    s->throttle = 100;
    dynamic* held = flyer({50, 0, 10});
    s->tractor_target = held;
    held->tractor_holder = s;
    contact(s);
    EXPECT_EQ(s->manoeuvre, MANOEUVRE_FLOATING);
    EXPECT_EQ(ai_list_timer(s), 120000);
    EXPECT_TRUE(ai_sea_bits(s) & SEA_TIMER_RUNNING);
    EXPECT_EQ(s->engines_running, 0);
    EXPECT_EQ(s->throttle, 0);
    EXPECT_EQ(s->weapons_armed, 0);
    EXPECT_EQ(s->tractor_target, nullptr);
    EXPECT_EQ(held->tractor_holder, nullptr);
    EXPECT_EQ(ai_landed(s), 0) << "a splash is no landing";
    EXPECT_EQ(sounds, std::vector<std::string>{"WATER_SPLASH_BIG.WAV"});

    defs[DEF_FLYER].flags |= OBJDEF_FLOAT_MOBILE;
    dynamic* boat = flyer({0, 0, 1}, {30, 0, -5});
    contact(boat);
    EXPECT_EQ(boat->manoeuvre, MANOEUVRE_FLOATING);
    EXPECT_EQ(ai_list_timer(boat), 0);
}

TEST_F(GroundContact, ADisabledCraftTouchingTheGroundIsDestroyed)
{
    TestGround ground(flat_ground);
    dynamic* d = flyer({0, 0, 1}, {10, 0, -5});
    d->dead = 1;
    contact(d);
    ASSERT_NE(dynamic_last_kill_reason, nullptr);
    EXPECT_STREQ(dynamic_last_kill_reason, "Self-Destruct");
}

// A landing craft raises the landing event with its key and goes on with
// its landing work.
TEST_F(GroundContact, ALandingCraftSignalsTheLandingAndStartsItsWork)
{
    TestGround ground(flat_ground);
    dynamic* d = flyer({0, 0, 1}, {10, 0, -5});
    d->tactical = TACTICAL_LAND;
    ai_landing_key(d) = 7;
    contact(d);
    EXPECT_EQ(d->tactical, TACTICAL_LANDING_OPS);
    EXPECT_EQ(ai_landed(d), 1);
}

TEST_F(GroundContact, NoJinkingWithin1000FeetOfTheGround)
{
    TestGround ground(raised_ground);
    struct Case {
        double z;      // over ground 300, with a base height of 2
        bool stopped;
    } cases[] = {{500.0, true}, {602.0, true}, {603.0, false}, {1300.0, false}};
    for (const Case& c : cases) {
        dynamic* d = flyer({0, 0, c.z}, {300, 0, 0});
        ai_jink_pattern(d) = 3;
        d->jink_timer = 500;
        contact(d);
        EXPECT_EQ(ai_jink_pattern(d) == 0 && d->jink_timer == 0, c.stopped) << c.z;
    }
}

// Without enough forward speed for its lift an airborne craft sinks by
// 1.2192 per ms of the shortfall's share; near its ceiling it is pushed down.
TEST_F(GroundContact, ACraftWithoutEnoughLiftSinks)
{
    TestGround ground(flat_ground);
    struct Case {
        const char* name;
        double fwd, z;
        float ceiling;
        uint8_t disabled;
        double vz;   // after one 20-ms step
    } cases[] = {
        {"fast enough", 100, 500, 0.0f, 0, 0.0},
        {"slow", 80, 500, 0.0f, 0, 20 * -1.2192 * 5000.0 / 85000.0},
        {"disabled", 100, 500, 0.0f, 1, 20 * -1.2192},
        {"a ceiling below 1 counts as none", 80, 500, 0.5f, 0, 20 * -1.2192 * 5000.0 / 85000.0},
        // demand 85000 x 948 / 1000 < lift 100000: no sink, but the push
        // from 0.9 of the ceiling.
        {"near the ceiling", 100, 950, 1000.0f, 0, 20 * -1.2192 * (948.0 - 900.0) / 100.0},
    };
    for (const Case& c : cases) {
        defs[DEF_FLYER].ceiling = c.ceiling;
        dynamic* d = flyer({0, 0, c.z}, {c.fwd, 0, 0});
        d->dead = c.disabled;
        contact(d);
        EXPECT_NEAR(d->velocity.z, c.vz, 1e-4) << c.name;
    }
}

// A landed vehicle on a slope turns its up axis toward the plane of three of
// its bottom corners and stands on the ground; where one corner lies
// farther from the ground than its radius the attitude is kept.
TEST_F(GroundContact, ALandedVehicleFitsItsAttitudeToTheSlope)
{
    const auto vehicle = [&](vec3d pos) {
        dynamic* d = add(surface, DEF_CRAFT, pos);
        d->radius = 4.0f;
        // Corners in game axes as the model's bounds give them (y swapped).
        d->bounds_state = 2;
        d->bounds_min = {-2, 1, -1};
        d->bounds_max = {2, -1, 1};
        return d;
    };
    {
        TestGround ground(gentle_slope);
        dynamic* d = vehicle({0, 0, 5});
        for (int i = 0; i < 20; ++i)
            contact(d, 50);
        EXPECT_EQ(ai_landed(d), 1);
        const vec3d up = dynamic_axis(d, 2);
        const double want = 1.0 / std::sqrt(1.0 + 0.0625);
        EXPECT_NEAR(up.z, want, 0.01) << "tilted with the slope";
        EXPECT_LT(up.x, -0.2);
        EXPECT_NEAR(up.y, 0.0, 1e-3);
    }
    {
        TestGround ground(cliff);
        dynamic* d = vehicle({0, 0, 5});
        const mat3f before = d->orientation.rotation;
        contact(d, 50);
        EXPECT_EQ(std::memcmp(&before, &d->orientation.rotation, sizeof before), 0);
        EXPECT_NEAR(d->position.z, 1.0, 1e-9) << "only the centre is set on the ground";
    }
}

}  // namespace
