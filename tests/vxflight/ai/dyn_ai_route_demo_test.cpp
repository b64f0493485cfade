// The craft AI's route and planet states in the demo world, frame by frame
// through the object update on a flat test ground over EARTH: shuttle 1
// flies its route, arrives early where a waypoint has a wait time, flies on
// to land there and drops its cargo as a pod, which it collects again when
// sent to recover it, with its report in the crew message queue; a craft
// climbing out of the planet comes out in EARTHZ; with a second shuttle, a
// route of PROCEED, WAIT, DEL CARGO and COL CARGO whose drop the second
// shuttle collects.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "host/win/crand.h"
#include "player_assets/assetclass.h"
#include "player_assets/papi_damage.h"
#include "tests/vxflight/dynamics/deploy_fixture.h"
#include "vxflight/ai/cargo.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/dyn_update.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/people/people.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/world/angles.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/waypoint.h"

namespace {

using deploy_fixture::Deploy;

class RouteDemoWorld : public Deploy {
protected:
    void SetUp() override
    {
        Deploy::SetUp();
        if (HasFatalFailure()) return;
        crt_srand(88);
        frame_ms = 50;
        waypoint_init_all();
        people_clear();
    }
    void TearDown() override
    {
        waypoint_init_all();
        Deploy::TearDown();
    }
    // Frames of the object update until done() holds (at most n frames);
    // the frames run.
    template <class Done>
    int frames(dynamic* d, int n, Done done)
    {
        int k = 0;
        for (; k < n && !done(); ++k)
            if (d->presence == PRESENCE_IN_WORLD) dynamic_update(d, frame_ms);
        return k;
    }
    // Point waypoints over EARTH with their commands, flown from the start.
    struct Stop {
        int code;
        vec3d at;
    };
    void set_route(waypoint_set& w, const std::vector<Stop>& route)
    {
        for (size_t i = 0; i < route.size(); ++i) {
            w.kind[i] = WAYPOINT_POINT;
            w.action[i] = uint8_t(route[i].code);
            w.points[i] = route[i].at;
            w.regions[i] = earth_;
            w.ground[i] = 1;
        }
        w.executing = -1;
    }
};

TEST_F(RouteDemoWorld, ACraftLeavingThePlanetClimbsTo15240AndComesOutInEarthz)
{
    region* earthz = region_find("EARTHZ");
    ASSERT_NE(earthz, nullptr);
    dynamic* d = new dynamic;
    dynamic_init(d, earth_, shuttle().def_index, nullptr, 0);
    const vec3d at{3000.0, 3000.0, 15000.0};
    dynamic_set_position(d, at);
    d->prev_position = at;
    d->reaction_timer = 10000000;   // no decisions of its own meanwhile
    d->order = ORDER_NONE;
    d->tactical = TACTICAL_LEAVE_PLANET;
    const vec3d f = dynamic_axis(d, 0);
    vec3d_scale(&d->velocity, &f, 200.0f);
    region_add_object(earth_, d, nullptr);
    double highest = 0.0;
    const int n = frames(d, 2400, [&] {
        if (d->region_ptr == earth_ && d->position.z > highest) highest = d->position.z;
        return d->region_ptr != earth_;
    });
    ASSERT_EQ(d->region_ptr, earthz) << "after " << n << " frames at " << d->position.z;
    EXPECT_GT(highest, 15000.0) << "it climbed";
    EXPECT_EQ(d->tactical, TACTICAL_TARGET_SEARCH);
    EXPECT_GT(vec3d_length(&d->position), 150000.0) << "out beyond the planet's site";
}

// Fighter 1 shot down over EARTH with its pilot aboard (the slot posing
// with the freighter's definition, whose model has the pod points and whose
// class the escape pod): the slot carries on as the pod, of the pod's
// model, the fighter's wreck exploding beside it; the pod comes down where
// it bailed out, sets down without a ground hit, and its landing ops let
// the pilot out.
TEST_F(RouteDemoWorld, AShotDownFightersPodLandsWhereItBailedOutAndLetsThePilotOut)
{
    const int freighter = objdef_find_model("freighter.3d");
    ASSERT_GE(freighter, 0);
    craft_slot& f = craft_slots[SLOT_FIRST_FIGHTER];
    dynamic_init(&f, earth_, freighter, nullptr, 1);
    f.slot_index = SLOT_FIRST_FIGHTER;
    f.launch_state = LAUNCH_IN_WORLD;
    f.engines_running = 1;
    ASSERT_GT(f.pod_count, 0) << "the model's pod points";
    const vec3d at{2500.0, 2500.0, 410.0};
    dynamic_set_position(&f, at);
    f.prev_position = at;
    const vec3d ahead = dynamic_axis(&f, 0);
    vec3d_scale(&f.velocity, &ahead, 120.0f);
    region_add_object(earth_, &f, nullptr);
    auto* pilot = new TestCrew;
    replace_crew(papi->crew[PAPI_FIRST_PILOT], pilot);
    pilot->assignment = 777;   // in the pod of fighter 1
    pilot->location_id = CREW_AT_FLIGHT_DECK;
    pilot->SetFlags(CREW_ACTIVE);
    // With the evacuation word 1 the crew of a pod live on.
    kept_.keep(papi_evacuation_word);
    papi_evacuation_word = 1;

    dynamic_kill(&f, nullptr, 1, "Excessive Damage");
    ASSERT_EQ(f.presence, PRESENCE_IN_WORLD) << "the slot flies on";
    EXPECT_EQ(f.launch_state, LAUNCH_POD_OUT);
    EXPECT_STREQ(objdef_model_file(f.def_index), "EJECTPOD.3D") << "the pod's record";
    EXPECT_EQ(f.group, group_find_or_load("EJECTPOD.3D"));
    EXPECT_EQ(f.slot_index, SLOT_FIRST_FIGHTER);
    EXPECT_EQ(f.owner, &cc());
    EXPECT_EQ(f.tactical, TACTICAL_LAND);
    EXPECT_EQ(f.order, ORDER_BAIL_OUT);
    const vec3d bailed = f.position;
    EXPECT_NEAR(ai_land_point(&f).x, bailed.x, 0.01);
    EXPECT_NEAR(ai_land_point(&f).y, bailed.y, 0.01);
    dynamic* wreck = nullptr;
    for (object_header* h = earth_->objects; h; h = h->next) {
        auto* d = static_cast<dynamic*>(h);
        if (d != &f && (h->flags & OBJFLAG_DYNAMIC) && d->def_index == freighter) wreck = d;
    }
    ASSERT_NE(wreck, nullptr) << "the fighter's record went to the pod's place";
    EXPECT_EQ(wreck->presence, PRESENCE_EXPLODING);
    EXPECT_EQ(wreck->slot_index, SLOT_NONE);

    const int32_t hull = f.hull;
    std::string said;
    const int n = frames(&f, 6000, [&] {
        if (people_said_count() > 0) said = people_last_text();
        return said.find(" escape pod landed on ") != std::string::npos;
    });
    ASSERT_NE(said.find(" escape pod landed on "), std::string::npos)
        << "after " << n << " frames at " << f.position.x << ", " << f.position.y << ", " << f.position.z;
    EXPECT_EQ(f.hull, hull) << "set down without a ground hit";
    EXPECT_LT(std::hypot(f.position.x - bailed.x, f.position.y - bailed.y), 200.0) << "down where it bailed out";
    EXPECT_LT(f.position.z, 60.0) << "on the ground";
    dynamic* out = nullptr;
    for (object_header* h = earth_->objects; h; h = h->next) {
        auto* d = static_cast<dynamic*>(h);
        if ((h->flags & OBJFLAG_DYNAMIC) && d->crew_index == PAPI_FIRST_PILOT && d->def && object_def_is_person(d->def))
            out = d;
    }
    ASSERT_NE(out, nullptr) << "the pilot stands beside the pod";
    EXPECT_EQ(pilot->GetAssignment(), CREW_AWAY);
    out->slot_index = SLOT_NONE;   // a plain person: the region frees it
    f.launch_state = LAUNCH_ABOARD;
    f.engines_running = 0;
}

// Rolling hills some 3,000 high, 120 from trough to crest.
double hills(double x, double y)
{
    return 3000.0 + 60.0 * std::sin(x / 250.0) * std::cos(y / 310.0);
}

// The player's ship of instant action (fighter 1 posing with its
// definition) pressed into landing as it comes down over EARTH at its
// ceiling, 15,000 ft above hilly ground, its landing point 5 km ahead: at
// short frames and at the long ones of a loaded machine it glides down onto
// the point without a ground hit, never sinking faster than it may, never
// climbing away, and never flying fast near the ground.
TEST_F(RouteDemoWorld, AShipPressedIntoLandingAtItsCeilingGlidesDownOntoItsPointWithoutAHit)
{
    const int ship = objdef_find_model("icmk2.3d");
    ASSERT_GE(ship, 0);
    TestGround::height = hills;
    for (const int ms : {50, 200, 500}) {
        craft_slot& f = craft_slots[SLOT_FIRST_FIGHTER];
        dynamic_init(&f, earth_, ship, nullptr, 1);
        f.slot_index = SLOT_FIRST_FIGHTER;
        f.launch_state = LAUNCH_IN_WORLD;
        f.engines_running = 1;
        f.reaction_timer = 10000000;   // no decisions of its own meanwhile
        f.order = ORDER_HOLD;
        f.tactical = TACTICAL_LAND;
        vec3d at{0.0, 0.0, 4572.0}, aim{5000.0, 0.0, 4572.0};
        dynamic_place_facing(&f, &at, &aim);
        f.prev_position = at;
        const vec3d ahead = dynamic_axis(&f, 0);
        vec3d_scale(&f.velocity, &ahead, 250.0f);
        ai_land_point(&f) = {5000.0, 0.0, hills(5000.0, 0.0)};
        region_add_object(earth_, &f, nullptr);
        frame_ms = ms;
        const int32_t hull = f.hull;
        double top = 0.0, sink = 0.0, near_fast = 0.0;
        const int n = frames(&f, 400000 / ms, [&] {
            const double above = f.position.z - dynamic_model_base_height(&f) - hills(f.position.x, f.position.y);
            if (ai_ground_bits(&f) & GROUND_ON_WINDOW) top = std::max(top, above);
            sink = std::max(sink, double(-f.velocity.z));
            if (above < 30.0) near_fast = std::max(near_fast, std::hypot(f.velocity.x, f.velocity.y));
            return f.tactical != TACTICAL_LAND;
        });
        EXPECT_TRUE(f.tactical == TACTICAL_LANDING_OPS || f.tactical == TACTICAL_HALT) << ms << " ms: after " << n * ms / 1000 << " s at " << f.position.x
                                                    << ", " << f.position.y << ", " << f.position.z;
        EXPECT_EQ(f.hull, hull) << ms << " ms: set down without a ground hit";
        EXPECT_LT(std::hypot(f.position.x - 5000.0, f.position.y), 60.0) << ms << " ms: on its point";
        EXPECT_LT(top, 4572.0 + 50.0) << ms << " ms: it never climbs away";
        EXPECT_LT(sink, 0.75 * 75.0 + 0.1) << ms << " ms";
        EXPECT_LT(near_fast, 75.0) << ms << " ms: near the ground no faster than its landing speed";
        region_remove_object(earth_, &f, 0);
        dynamic_free(&f, 0);
        f.launch_state = LAUNCH_ABOARD;
        f.engines_running = 0;
    }
    TestGround::height = deploy_fixture::flat_ground;
}

TEST_F(RouteDemoWorld, TheShuttleFliesItsRouteLandsToDropItsCargoAndTheDropIsCollected)
{
    craft_slot& s = shuttle();
    const int kind = 60;
    papi->shuttles[0].cargo[kind] = 4;
    // PROCEED to a point ahead in the air, then DEL CARGO on the ground
    // beyond it: the craft lands there (the delivery has a wait time).
    waypoint_set& w = waypoint_table[SLOT_FIRST_SHUTTLE];
    const vec3d proceed{s.position.x + 1500.0, s.position.y, 200.0};
    const vec3d drop{s.position.x + 4000.0, s.position.y, 10.0};
    set_route(w, {{WAYPOINT_PROCEED, proceed}, {212, drop}});
    s.order = ORDER_NONE;
    s.tactical = TACTICAL_WAYFOLLOW;
    s.reaction_timer = 10000000;
    const float arrive = s.def->close_distance;
    int n = frames(&s, 2000, [&] { return s.tactical == TACTICAL_LAND; });
    ASSERT_EQ(s.tactical, TACTICAL_LAND) << "after " << n << " frames at " << s.position.x;
    EXPECT_EQ(w.executing, 0) << "past the PROCEED waypoint";
    vec3d off;
    vec3d_sub(&off, &drop, &s.position);
    off.z = 0.0;
    // Fast over the ground, it counts as there within four arrive radii.
    EXPECT_LE(vec3d_length(&off), 4.0f * arrive + 50.0f);
    EXPECT_GT(vec3d_length(&off), 2.0f * arrive) << "beyond the final approach";

    // It flies on into its final approach and settles on the drop point.
    // Touching down puts it into its ground operations, which drop the
    // cargo as a pod in the same frame; then it waits for a short dust-off.
    n = frames(&s, 3000, [&] { return s.tactical == TACTICAL_HALT; });
    ASSERT_EQ(s.tactical, TACTICAL_HALT) << "after " << n << " frames at " << s.position.x << " " << s.position.z;
    EXPECT_EQ(ai_dustoff_timer(&s), 999) << "a delivery's dust-off";
    vec3d_sub(&off, &drop, &s.position);
    off.z = 0.0;
    EXPECT_LT(vec3d_length(&off), 20.0) << "down on the point";
    EXPECT_EQ(papi->shuttles[0].cargo[kind], 0) << "the hold emptied";
    dynamic* pod = nullptr;
    for (object_header* h = earth_->objects; h && !pod; h = h->next) {
        auto* d = static_cast<dynamic*>(h);
        if ((h->flags & OBJFLAG_DYNAMIC) && d->def && d->def->kind == OBJKIND_CARGO) pod = d;
    }
    ASSERT_NE(pod, nullptr);
    cargo_scratch_clear();
    cargo_load_scratch(pod);
    EXPECT_EQ(cargo_scratch[kind], 4);
    cargo_scratch_clear();

    // A shuttle sent to recover the pod flies to it and takes the load.
    vec3d_zero(&s.velocity);
    s.target = pod;
    s.order_object = pod;
    dynamic_order_recover(&s, pod, 0);
    people_clear();
    n = frames(&s, 3000, [&] { return pod->presence != PRESENCE_IN_WORLD; });
    EXPECT_NE(pod->presence, PRESENCE_IN_WORLD) << "after " << n << " frames, in " << int(s.tactical);
    EXPECT_EQ(papi->shuttles[0].cargo[kind], 4);
    const std::string said = people_last_text() ? people_last_text() : "";
    EXPECT_EQ(said, std::string("SC-1: ") + msg_lookup("DYN_AI_LOADED"));
}

}  // namespace

namespace {

using deploy_fixture::Deploy;

// Two shuttles over EARTH: shuttle 1 flies PROCEED, WAIT, DEL CARGO and COL
// CARGO, landing where a waypoint has a wait time; shuttle 2 collects the
// pod shuttle 1 dropped. The demo carrier holds one shuttle, so the test
// gives its class a second of the same kind.
class TwoShuttleRoute : public RouteDemoWorld {
protected:
    void SetUp() override
    {
        RouteDemoWorld::SetUp();
        if (HasFatalFailure()) return;
        AssetClass* cls = papi_asset_class(papi);
        ASSERT_NE(cls, nullptr);
        ASSERT_EQ(cls->shuttle_classes.size(), 1u);
        cls->shuttle_classes.push_back(cls->shuttle_classes[0]);
        ShuttleRecord& r = papi->shuttles[1];
        r.state = CRAFT_READY;
        r.unit = -1;
        r.other_craft = -1;
        TestCrew* crew = new TestCrew;
        replace_crew(papi->crew[PAPI_CREW_SLOTS - 2], crew);
        crew->assignment = CREW_SHUTTLE_POST_1 + 1;
        crew->location_id = CREW_AT_SHUTTLE_1 + 1;
        ASSERT_NE(launch_craft(&second(), &cc(), earth_), nullptr);
        land(second(), {1000.0, 3500.0});
    }
    static craft_slot& second() { return craft_slots[SLOT_FIRST_SHUTTLE + 1]; }

    // One frame of the object update for both shuttles; what was said goes
    // to said_.
    void frame()
    {
        for (craft_slot* s : {&shuttle(), &second()}) {
            const int before = people_said_count();
            if (s->presence == PRESENCE_IN_WORLD) dynamic_update(s, frame_ms);
            if (people_said_count() != before) said_.push_back(people_last_text());
        }
    }
    template <class Done>
    int run(int n, Done done)
    {
        int k = 0;
        for (; k < n && !done(); ++k) frame();
        return k;
    }
    int count_said(const std::string& text) const
    {
        int n = 0;
        for (const std::string& s : said_) n += s == text;
        return n;
    }
    std::vector<std::string> said_;
};

TEST_F(TwoShuttleRoute, WaitAsksForOrdersDeliveryAndCollectionLandAndTheSecondShuttleCollectsThePod)
{
    craft_slot& s = shuttle();
    const int kind = 60;
    papi->shuttles[0].cargo[kind] = 4;
    papi->shuttles[1].cargo[kind] = 0;
    waypoint_set& w = waypoint_table[SLOT_FIRST_SHUTTLE];
    const double x = s.position.x, y = s.position.y;
    const std::vector<Stop> route = {
        {WAYPOINT_PROCEED, {x + 1500.0, y, 200.0}},
        {WAYPOINT_WAIT, {x + 4000.0, y, 10.0}},
        {212, {x + 6500.0, y, 10.0}},   // DEL CARGO
        {216, {x + 9000.0, y, 10.0}},   // COL CARGO
    };
    set_route(w, route);
    w.wait_timer = 0;
    s.order = ORDER_NONE;
    s.tactical = TACTICAL_WAYFOLLOW;
    s.reaction_timer = 10000000;
    second().order = ORDER_NONE;
    second().tactical = TACTICAL_HALT;
    second().reaction_timer = 10000000;
    const auto down_at = [&](int i) {
        vec3d off;
        vec3d_sub(&off, &route[i].at, &s.position);
        off.z = 0.0;
        return vec3d_length(&off);
    };

    // WAIT: down on the point, the pilot asks for orders once per game
    // minute and the craft stays in its ground operations.
    char tag[16] = "";
    tacops_craft_tag(SLOT_FIRST_SHUTTLE, tag, sizeof tag);
    const std::string ask = std::string(tag) + " " + msg_lookup("DYN_TAC_ORDERS?");
    int n = run(6000, [&] { return s.tactical == TACTICAL_LANDING_OPS; });
    ASSERT_EQ(s.tactical, TACTICAL_LANDING_OPS) << "after " << n << " frames at " << s.position.x;
    EXPECT_EQ(w.executing, 0);
    EXPECT_LT(down_at(1), 20.0);
    run(200, [] { return false; });
    EXPECT_EQ(s.tactical, TACTICAL_LANDING_OPS) << "waiting";
    EXPECT_EQ(count_said(ask), 1);
    // The time word is the minute after the ask: asked again once the
    // clock has passed it.
    const int32_t minute = game_minute;
    game_minute = minute + 1;
    run(40, [] { return false; });
    EXPECT_EQ(count_said(ask), 1);
    game_minute = minute + 2;
    run(40, [] { return false; });
    EXPECT_EQ(count_said(ask), 2) << "again later";
    run(40, [] { return false; });
    EXPECT_EQ(count_said(ask), 2);
    game_minute = minute;

    // Ordered on (the route's next waypoint), it lifts off to the drop
    // point, lands, drops the pod and has a short dust-off.
    w.executing = 1;
    dynamic_follow_route(&s);
    n = run(6000, [&] { return s.tactical == TACTICAL_HALT && ai_dustoff_timer(&s) != 0; });
    ASSERT_EQ(s.tactical, TACTICAL_HALT) << "after " << n << " frames at " << s.position.x;
    EXPECT_EQ(ai_dustoff_timer(&s), 999);
    EXPECT_EQ(w.executing, 1);
    EXPECT_LT(down_at(2), 20.0);
    EXPECT_EQ(papi->shuttles[0].cargo[kind], 0);
    dynamic* pod = nullptr;
    for (object_header* h = earth_->objects; h && !pod; h = h->next) {
        auto* d = static_cast<dynamic*>(h);
        if ((h->flags & OBJFLAG_DYNAMIC) && d->def && d->def->kind == OBJKIND_CARGO) pod = d;
    }
    ASSERT_NE(pod, nullptr);

    // Shuttle 2 is sent for the pod while shuttle 1 flies on to its
    // collection point, where it lands with a long dust-off.
    dynamic_order_recover(&second(), pod, 0);
    bool collected = false, waiting = false;
    n = run(8000, [&] {
        collected = collected || pod->presence != PRESENCE_IN_WORLD;
        waiting = waiting || (w.executing == 2 && s.tactical == TACTICAL_HALT && ai_dustoff_timer(&s) > 290000);
        return collected && waiting;
    });
    EXPECT_TRUE(collected) << "after " << n << " frames, shuttle 2 in " << int(second().tactical);
    ASSERT_TRUE(waiting) << "after " << n << " frames, shuttle 1 in " << int(s.tactical) << " at " << s.position.x;
    EXPECT_LT(down_at(3), 20.0);
    EXPECT_LE(ai_dustoff_timer(&s), 301000);
    EXPECT_EQ(papi->shuttles[1].cargo[kind], 4);
    EXPECT_EQ(count_said(std::string("SC-2: ") + msg_lookup("DYN_AI_LOADED")), 1);
}

}  // namespace
