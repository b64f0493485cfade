// The orbit, route, planet, transporter and ground states of the craft
// tactical step: the orbit entered and held about its body, the transporter
// states ending with their effect, a route flown to its waypoints (arriving early on a planet where the craft waits,
// a REPEAT cycle stopping within the frame), the dust-off a landed craft's
// waypoint gives, the climb out of a planet into the region above, and the
// walking cycle's rates.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/vxflight/ai/dyn_ai_stand_ins.h"
#include "tests/vxflight/dynamics/launch_fixture.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_update.h"
#include "vxflight/dynamics/probes.h"
#include "vxflight/menus/tacops.h"
#include "engine/models/model_instance.h"
#include "host/win/clock.h"
#include "vxflight/planet/vxpte2.h"
#include "vxflight/world/waypoint.h"

namespace {

using namespace launch_world;

double flat_ground(const vec3d*) { return 0.0; }

class RouteStates : public World {
protected:
    dyn_ai_test::StandIns stand_ins;
    double (*saved_hook)(const vec3d*) = nullptr;
    static constexpr int SET = 17;   // the set of a shuttle slot

    void SetUp() override
    {
        World::SetUp();
        fighter_flight_values(object_def_table[FIGHTER]);
        waypoint_init_all();
        saved_hook = planet_ground_test_hook;
        planet_ground_test_hook = flat_ground;
    }
    std::vector<dynamic*> crafts;

    void TearDown() override
    {
        for (dynamic* d : crafts) d->slot_index = SLOT_NONE;   // plain objects: the region frees them
        planet_ground_test_hook = saved_hook;
        waypoint_init_all();
        World::TearDown();
    }
    // A craft of the shuttle slot's set (its record is a plain object).
    dynamic* craft(region& r, vec3d p, uint8_t state)
    {
        dynamic* f = make(r, FIGHTER, p);
        f->slot_index = SET;
        crafts.push_back(f);
        f->integrity[0] = 100;
        f->order = ORDER_NONE;
        f->tactical = state;
        return f;
    }
    static waypoint_set& set() { return waypoint_table[SET]; }
    static void waypoint(int i, int code, vec3d p, region* r)
    {
        set().kind[i] = WAYPOINT_POINT;
        set().action[i] = uint8_t(code);
        set().points[i] = p;
        set().regions[i] = r;
        set().ground[i] = 1;
    }
    static void step(dynamic* obj, int ms = 100)
    {
        working_position = obj->position;
        working_goal_set = 0;
        craft_tactical_step(obj, ms);
    }
};

TEST_F(RouteStates, OnAPlanetAFastCraftArrivesAtFourArriveRadiiWhereItWaits)
{
    const struct {
        double distance;
        double speed;
        int code;
        bool lands;
    } cases[] = {
        {40.0, 10.0, WAYPOINT_WAIT, true},     // within one arrive radius (50)
        {150.0, 100.0, WAYPOINT_WAIT, true},   // fast: within four
        {150.0, 5.0, WAYPOINT_WAIT, false},    // slow: not yet
        {210.0, 100.0, WAYPOINT_WAIT, false},  // beyond four
        {150.0, 100.0, WAYPOINT_PROCEED, false},   // no wait: one radius
    };
    for (const auto& c : cases) {
        waypoint_init_all();
        waypoint(0, c.code, {c.distance, 0, 0}, &surface);
        waypoint(1, WAYPOINT_PROCEED, {5000, 0, 0}, &surface);
        dynamic* f = craft(surface, {0, 0, 0}, TACTICAL_WAYFOLLOW);
        f->velocity = {c.speed, 0, 0};
        step(f);
        EXPECT_EQ(f->tactical == TACTICAL_LAND, c.lands) << c.distance << " at " << c.speed;
        if (c.lands) {
            EXPECT_DOUBLE_EQ(ai_land_point(f).x, c.distance);
            EXPECT_EQ(ai_landing_key(f), -1);
        }
    }
}

TEST_F(RouteStates, AProceedRepeatRouteCyclesOnceAFrameAndGoesOn)
{
    dynamic* f = craft(space, {0, 0, 0}, TACTICAL_WAYFOLLOW);
    waypoint(0, WAYPOINT_PROCEED, {10, 0, 0}, &space);
    waypoint(1, WAYPOINT_REPEAT, {-10, 0, 0}, &space);
    step(f);   // both within reach: round once, back to waypoint 0
    EXPECT_EQ(set().executing, -1);
    EXPECT_EQ(f->tactical, TACTICAL_WAYFOLLOW);
    set().points[1] = {3000, 0, 0};
    step(f);   // waypoint 0 passed, flying to 1
    EXPECT_EQ(set().executing, 0);
    EXPECT_NEAR(steer_point.x, 3000.0, 1e-9);
}

TEST_F(RouteStates, AComputerCraftWithoutARouteSearchesAndAFastOneSlows)
{
    dynamic* f = make(space, FIGHTER, {0, 0, 0});
    f->integrity[0] = 100;
    f->tactical = TACTICAL_WAYFOLLOW;
    f->velocity = {4000, 0, 0};
    f->speed = 300.0f;
    step(f);
    EXPECT_EQ(f->tactical, TACTICAL_TARGET_SEARCH);
    EXPECT_EQ(f->speed, 0.0f);
}

TEST_F(RouteStates, ALandedCraftsWaypointGivesItsDustOff)
{
    const struct {
        int code;
        int dustoff;
        uint8_t state;
    } cases[] = {
        {212, 999, TACTICAL_HALT},                   // a delivery
        {216, 301000, TACTICAL_HALT},                // collect cargo
        {WAYPOINT_WAIT, 0, TACTICAL_LANDING_OPS},    // stays until told
        {WAYPOINT_PROCEED, 0, TACTICAL_HALT},        // no wait here
    };
    for (const auto& c : cases) {
        waypoint_init_all();
        waypoint(0, c.code, {0, 0, 0}, &surface);
        dynamic* f = craft(surface, {0, 0, 0}, TACTICAL_LANDING_OPS);
        f->order = ORDER_HOLD;
        ai_dustoff_timer(f) = 0;
        step(f);
        EXPECT_EQ(f->tactical, c.state) << c.code;
        EXPECT_EQ(ai_dustoff_timer(f), c.dustoff) << c.code;
    }
}

TEST_F(RouteStates, LeavingAPlanetClimbsTo15240AndAppearsAboveItsSite)
{
    surface.parent = &space;
    dynamic* f = make(surface, FIGHTER, {0, 0, 15000});
    f->integrity[0] = 100;
    f->tactical = TACTICAL_LEAVE_PLANET;
    step(f);
    EXPECT_EQ(f->region_ptr, &surface);   // still below 50,000 ft
    EXPECT_NEAR(steer_point.z, 15000 + 18288, 1e-6);
    EXPECT_NEAR(steer_point.x, 3048, 1e-6);
    f->position.z = 15240;
    step(f);
    EXPECT_EQ(f->region_ptr, &space);
    EXPECT_EQ(f->tactical, TACTICAL_TARGET_SEARCH);
    // No site leads down to the surface: the point (0, 0, 0).
    EXPECT_NEAR(f->position.x, 0.0, 1e-6);
    EXPECT_NEAR(f->position.y, 0.0, 1e-6);
    EXPECT_NEAR(f->position.z, 0.0, 1e-6);

    // With the planet's site above: out from it by 150,000 and both radii.
    region* down[1] = {&surface};
    region_site site;
    site.type = 1;
    site.position = {1000, 2000, 3000};
    site.links = down;
    site.link_count = 1;
    space.sites = &site;
    space.site_count = 1;
    dynamic* g = make(surface, FIGHTER, {0, 0, 16000});
    g->integrity[0] = 100;
    g->tactical = TACTICAL_LEAVE_PLANET;
    step(g);
    space.sites = nullptr;
    space.site_count = 0;
    site.links = nullptr;
    surface.parent = nullptr;
    EXPECT_EQ(g->region_ptr, &space);
    EXPECT_NEAR(g->position.x, 1000.0, 1e-6);
    EXPECT_NEAR(g->position.y, 2000.0 + 150000.0 + g->radius, 1e-3);
    EXPECT_NEAR(g->position.z, 3000.0, 1e-6);
}

TEST_F(RouteStates, WithinTwoArriveRadiiALandingCraftDropsItsModeAndFliesTheFinalApproach)
{
    const struct {
        double distance;
        uint8_t mode_after;
        double speed_after;
    } cases[] = {
        // The forward speed is damped by a tenth (100 ms) to 9, then
        // (60 - 6) x 9 x 0.05 = 24.3 along the ground toward the point.
        {60.0, MANOEUVRE_NONE, 24.3},
        // Between two and three radii the approach goes on as it was.
        {120.0, MANOEUVRE_FOLLOW, -1.0},
    };
    for (const auto& c : cases) {
        dynamic* f = craft(surface, {0, 0, 10}, TACTICAL_LAND);
        f->manoeuvre = MANOEUVRE_FOLLOW;
        f->velocity = {10, 0, 0};
        ai_land_point(f) = {c.distance, 0, 0};
        step(f);
        EXPECT_EQ(f->tactical, TACTICAL_LAND);
        EXPECT_EQ(f->manoeuvre, c.mode_after) << c.distance;
        if (c.speed_after > 0.0) {
            EXPECT_NEAR(f->velocity.x, c.speed_after, 1e-4);
            EXPECT_EQ(f->velocity.z, 0.0);
        }
        f->tactical = TACTICAL_HALT;
    }
}

TEST_F(RouteStates, TheWalkingCycleRates)
{
    dynamic* w = make(surface, FIGHTER, {0, 0, 0});
    w->integrity[0] = 100;
    const struct {
        uint8_t state;
        float before, after;
    } cases[] = {
        {TACTICAL_WALK_AHEAD, 0.0f, 40.0f},        {TACTICAL_WALK_AHEAD, 12790.0f, 12800.0f},
        {TACTICAL_WALK_PAUSE, 100.0f, 60.0f},      {TACTICAL_WALK_PAUSE, -100.0f, -20.0f},
        {TACTICAL_WALK_PAUSE, 30.0f, 0.0f},        {TACTICAL_WALK_REV_BACK, 0.0f, -80.0f},
        {TACTICAL_WALK_REV_LEFT, -6350.0f, -6400.0f},
    };
    for (const auto& c : cases) {
        w->tactical = c.state;
        ai_walk_speed(w) = c.before;
        w->velocity = {1, 1, 1};
        step(w);
        EXPECT_FLOAT_EQ(ai_walk_speed(w), c.after) << int(c.state) << " from " << c.before;
        vec3d f;
        mat3f_column(&w->orientation.rotation, &f, 0);
        EXPECT_NEAR(vec3d_length(&w->velocity), std::fabs(w->radius * c.after * 0.001), 1e-3);
    }
    // A turn step is 0x00C80000 of a full turn about the up axis, left positive.
    w->orientation = xform3d{};
    w->tactical = TACTICAL_WALK_TURN_LEFT;
    step(w);
    vec3d f;
    mat3f_column(&w->orientation.rotation, &f, 0);
    EXPECT_NEAR(std::atan2(f.y, f.x) * 180.0 / 3.14159265358979323846, 1.0986, 1e-3);
    w->tactical = TACTICAL_WALK_TURN_RIGHT;
    step(w);
    step(w);
    mat3f_column(&w->orientation.rotation, &f, 0);
    EXPECT_NEAR(std::atan2(f.y, f.x) * 180.0 / 3.14159265358979323846, -1.0986, 1e-3);
}

// The orbit is flown about the target: entered once the orbit point is
// within the arrive radius, the point kept at 8,000 from the body's
// navigation point; without a body the craft halts.
TEST_F(RouteStates, AnOrbitIsEnteredAtItsPointAndHeldAboutItsBody)
{
    dynamic* body = make(space, FIGHTER, {100000, 0, 0});
    dynamic* f = craft(space, {0, 0, 0}, TACTICAL_ENTER_ORBIT);
    step(f);
    EXPECT_EQ(f->tactical, TACTICAL_HALT) << "no body to orbit";

    // Far from the point: it flies on, the point untouched.
    f->target = body;
    f->tactical = TACTICAL_ENTER_ORBIT;
    ai_orbit_point(f) = {92000, 0, 0};
    step(f);
    EXPECT_EQ(f->tactical, TACTICAL_ENTER_ORBIT);
    EXPECT_DOUBLE_EQ(ai_orbit_point(f).x, 92000.0);

    // Within 1,000 but beyond the arrive radius (50): the point moves on and
    // back to 8,000 from the body.
    ai_orbit_point(f) = {0, 600, 0};
    step(f);
    vec3d out;
    vec3d_sub(&out, &ai_orbit_point(f), &body->position);
    EXPECT_NEAR(vec3d_length(&out), 8000.0, 1e-3);
    EXPECT_EQ(f->tactical, TACTICAL_ENTER_ORBIT);

    // At the point once it is moved on: 8,000 short of the body, facing it.
    // In orbit, the map camera reset.
    tacops_camera_pos = {1, 2, 3};
    f->position = {92000, 0, 0};
    f->orientation = xform3d{};
    ai_orbit_point(f) = {92010, 0, 0};
    step(f);
    EXPECT_EQ(f->tactical, TACTICAL_ORBIT);
    EXPECT_DOUBLE_EQ(tacops_camera_pos.z, 500000.0);
    EXPECT_DOUBLE_EQ(tacops_camera_pos.x, 0.0);

    // Held: each step keeps the point at 8,000 from the body.
    ai_orbit_point(f) = {92000, 3000, 0};
    step(f);
    vec3d_sub(&out, &ai_orbit_point(f), &body->position);
    EXPECT_NEAR(vec3d_length(&out), 8000.0, 1e-3);
    EXPECT_EQ(f->tactical, TACTICAL_ORBIT);
    f->target = nullptr;
    step(f);
    EXPECT_EQ(f->tactical, TACTICAL_HALT) << "the body gone";
}

uint32_t beam_now = 100000;
uint32_t beam_clock() { return beam_now; }

// The transporter states wait for the model's effect: beamed down, the craft
// holds or goes on by its order; beamed up, it leaves with a report.
TEST_F(RouteStates, TheTransporterStatesEndWithTheirEffect)
{
    mm_clock_inject(beam_clock);
    ModelInstance model;
    const struct {
        uint8_t order;
        uint8_t after;
    } downs[] = {
        {ORDER_HOLD, TACTICAL_HALT},
        {ORDER_BAIL_OUT, TACTICAL_HALT},
        {ORDER_NONE, TACTICAL_WAYFOLLOW},
        {ORDER_SAD, TACTICAL_WAYFOLLOW},
    };
    for (const auto& c : downs) {
        dynamic* f = craft(space, {0, 0, 0}, TACTICAL_BEAM_DOWN);
        f->order = c.order;
        f->model = &model;
        model.effectStart = -1;   // not started: waits
        ai_state_bits(f) = STATE_TRANSIT_EFFECT | STATE_MOVED;
        step(f);
        EXPECT_EQ(f->tactical, TACTICAL_BEAM_DOWN);
        EXPECT_EQ(ai_effect_timer(f), 0);
        model.SetEmitterDuration(2.0f);
        model.effectStart = int32_t(beam_now - 2500);   // past its two seconds
        step(f);
        EXPECT_EQ(f->tactical, c.after) << int(c.order);
        EXPECT_EQ(ai_effect_timer(f), 5000);
        EXPECT_EQ(ai_state_bits(f), STATE_MOVED) << "the effect bit alone cleared";
        f->model = nullptr;
    }

    space.display = "Deep Reach";
    dynamic* up = craft(space, {0, 0, 0}, TACTICAL_BEAM_UP);
    up->model = &model;
    model.effectStart = int32_t(beam_now - 500);   // a quarter through
    step(up);
    EXPECT_EQ(up->presence, PRESENCE_IN_WORLD) << "still beaming";
    model.effectStart = int32_t(beam_now - 2000);
    step(up);
    EXPECT_NE(up->presence, PRESENCE_IN_WORLD) << "gone";
    EXPECT_EQ(ai_effect_timer(up), 5000);
    const std::string report = probe_report_text;
    EXPECT_EQ(report.substr(report.size() - 11), " Deep Reach") << report;
    up->model = nullptr;
    mm_clock_inject(nullptr);
}

}  // namespace
