// Collision avoidance in regions of 200, 500 and 2,000 box-hulled craft:
// planning both manoeuvres for every craft (constant time each); the frame in
// which every avoiding craft re-tests at once (all planned in one frame and
// tested 5,000 ms later: each probes every object of the region on up to two
// sides, so the frame grows with avoiding craft x region objects); and a
// steady frame with the re-tests spread over 1,000-1,499 ms (about the worst
// frame divided by 75 at 60 fps).
#include <benchmark/benchmark.h>

#include <vector>

#include "host/win/crand.h"
#include "tests/vxflight/dynamics/launch_world.h"
#include "vxflight/dynamics/avoid.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/hull.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/angles.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"

namespace {

struct Crowd {
    static inline object_def defs[1] = {};
    model_group scene;
    region r;
    launch_world::BoxHull hull{4.0f};
    std::vector<dynamic*> craft;

    explicit Crowd(int count)
    {
        defs[0].kind = 22;
        defs[0].base_height = -1.0f;
        object_def_table = defs;
        object_def_count = 1;
        sine_table_init();
        crt_srand(1);
        region_clear(&r);
        r.index = 1;
        r.key = "BENCH";
        r.scene = &scene;
        r.loaded = 1;
        // A square grid 60 units apart: ten radii of a craft reach the
        // neighbours on either side, so most re-tests find something.
        const int row = 45;
        for (int i = 0; i < count; ++i) {
            dynamic* d = new dynamic;
            dynamic_init(d, &r, 0, nullptr, 0);
            d->radius = 4.0f;
            d->group = &hull.group;
            const vec3d p{double(i % row) * 60.0, double(i / row) * 60.0, 0.0};
            d->position = d->prev_position = d->snapshot = p;
            d->orientation.position = p;
            region_add_object(&r, d, nullptr);
            craft.push_back(d);
        }
    }
    ~Crowd()
    {
        for (object_header* h = r.objects; h; h = h->next) h->group = nullptr;
        region_unload(&r);
        r.scene = nullptr;
        object_def_table = nullptr;
        object_def_count = 0;
    }
    void plan_all()
    {
        for (size_t i = 0; i < craft.size(); ++i) {
            dynamic* self = craft[i];
            dynamic* obstacle = craft[(i + 1) % craft.size()];
            collision_hit_point = obstacle->position;
            dynamic_plan_avoidance(self, obstacle);
        }
    }
};

void BM_PlanBothManoeuvres(benchmark::State& state)
{
    Crowd crowd(int(state.range(0)));
    dynamic* obstacle = crowd.craft[1];
    obstacle->bounds_min = {-4, -4, -4};
    obstacle->bounds_max = {4, 4, 4};
    for (auto _ : state) {
        for (dynamic* self : crowd.craft) {
            obstacle->bounds_state = 2;   // the path around the box
            dynamic_plan_avoidance(self, obstacle);
            obstacle->bounds_state = 1;   // the turn
            collision_hit_point = obstacle->position;
            dynamic_plan_avoidance(self, obstacle);
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(crowd.craft.size()) * 2);
}
BENCHMARK(BM_PlanBothManoeuvres)->Arg(200)->Arg(500)->Arg(2000);

// Every craft planned in one frame re-tests in the same frame 5,000 ms later.
void BM_EveryoneReTestsAtOnce(benchmark::State& state)
{
    Crowd crowd(int(state.range(0)));
    frame_ms = 5000;
    for (auto _ : state) {
        state.PauseTiming();
        crowd.plan_all();
        state.ResumeTiming();
        for (dynamic* d : crowd.craft) dynamic_check_avoidance(d);
    }
    frame_ms = 100;
    state.SetItemsProcessed(state.iterations() * int64_t(crowd.craft.size()));
}
BENCHMARK(BM_EveryoneReTestsAtOnce)->Arg(200)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

// A steady frame at 60 fps: the re-test times spread over 1,000-1,499 ms, so
// about one craft in 75 tests in a frame.
void BM_SteadyFrame(benchmark::State& state)
{
    Crowd crowd(int(state.range(0)));
    crowd.plan_all();
    for (dynamic* d : crowd.craft) d->avoid_retest_ms = 1000 + crt_rand() % 500;
    frame_ms = 16;
    for (auto _ : state) {
        for (dynamic* d : crowd.craft) {
            if (d->avoid_retest_ms == 0) d->avoid_retest_ms = 1000 + crt_rand() % 500;   // keeps avoiding
            dynamic_check_avoidance(d);
        }
    }
    frame_ms = 100;
    state.SetItemsProcessed(state.iterations() * int64_t(crowd.craft.size()));
}
BENCHMARK(BM_SteadyFrame)->Arg(200)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
