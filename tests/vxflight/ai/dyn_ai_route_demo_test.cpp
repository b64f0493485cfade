// The craft AI's route and planet states in the demo world, frame by frame
// through the object update on a flat test ground over EARTH: shuttle 1
// flies its route, arrives early where a waypoint has a wait time, flies on
// to land there and drops its cargo as a pod, which it collects again when
// sent to recover it, with its report in the crew message queue; a craft
// climbing out of the planet comes out in EARTHZ.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/win/crand.h"
#include "tests/vxflight/dynamics/deploy_fixture.h"
#include "vxflight/ai/cargo.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/dyn_update.h"
#include "vxflight/people/people.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/world/angles.h"
#include "vxflight/world/dyn_access.h"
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
        // The turns need the sine table start-up fills; it is given back.
        std::memcpy(saved_sines_, sine_table, sizeof saved_sines_);
        sine_table_init();
        saved_frame_ms_ = frame_ms;
        frame_ms = 50;
        waypoint_init_all();
        people_clear();
    }
    void TearDown() override
    {
        waypoint_init_all();
        frame_ms = saved_frame_ms_;
        std::memcpy(sine_table, saved_sines_, sizeof saved_sines_);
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
    int32_t saved_frame_ms_ = 0;
    int32_t saved_sines_[513] = {};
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
    const struct {
        int code;
        vec3d at;
    } route[] = {{WAYPOINT_PROCEED, proceed}, {212, drop}};
    for (int i = 0; i < 2; ++i) {
        w.kind[i] = WAYPOINT_POINT;
        w.action[i] = uint8_t(route[i].code);
        w.points[i] = route[i].at;
        w.regions[i] = earth_;
        w.ground[i] = 1;
    }
    w.executing = -1;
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
