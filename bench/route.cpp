// Route search on generated region graphs: a realistic universe (60
// systems, a deep tree of 2-4 gates a system with some loops) and a large
// meshed one (1,000 systems, 4 gates each). A cached pair costs a walk of
// the cache; a search costs the simple paths of up to d hops (near linear on
// the sparse graph, exponential in d on the mesh); an unreachable goal walks
// every simple path up to the limit in the plain search (second argument
// 1), so the mesh is measured with limits 8-14 only; leaving out the regions
// too far from the goal makes it one walk of the graph. The nearest base
// searches over 20 loaded systems.
#include <benchmark/benchmark.h>

#include <vector>

#include "tests/vxflight/world/route_graph.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/route.h"

namespace {

constexpr int REALISTIC = 60;
constexpr int LARGE = 1000;

// The realistic universe with one more system that no gate leads to.
void make_realistic(RouteGraph& g)
{
    RouteGraph::make_realistic(g, 7, REALISTIC);
    g.link(REALISTIC, 0);   // its gate leads out, none leads in
}

// A region `hops` away from region 0, or -1.
int at_distance(const RouteGraph& g, int hops)
{
    const std::vector<int> d = g.hop_distances(0);
    for (size_t i = 0; i < d.size(); ++i)
        if (d[i] == hops) return int(i);
    return -1;
}

void BM_CachedPair(benchmark::State& state)
{
    RouteGraph g(REALISTIC + 1);
    make_realistic(g);
    g.install();
    region* goal = g.at(at_distance(g, 5));
    route* kept = route_find(g.at(0), goal);
    for (auto _ : state) {
        route* r = route_find(g.at(0), goal);
        benchmark::DoNotOptimize(r);
        route_release(r);
    }
    route_release(kept);
}
BENCHMARK(BM_CachedPair);

void BM_RealisticRoute(benchmark::State& state)
{
    RouteGraph g(REALISTIC + 1);
    make_realistic(g);
    g.install();
    const int goal = at_distance(g, int(state.range(0)));
    if (goal < 0) {
        state.SkipWithError("no region at that distance");
        return;
    }
    for (auto _ : state) {
        route* r = route_find(g.at(0), g.at(goal));
        benchmark::DoNotOptimize(r);
        route_release(r);
    }
}
BENCHMARK(BM_RealisticRoute)->Arg(1)->Arg(5)->Arg(15);

// Argument 1: the plain search, without leaving out far regions.
void BM_RealisticUnreachable(benchmark::State& state)
{
    RouteGraph g(REALISTIC + 1);
    make_realistic(g);
    g.install();
    route_search_pruning = state.range(0) == 0;
    for (auto _ : state) benchmark::DoNotOptimize(route_find(g.at(0), g.at(REALISTIC)));
    route_search_pruning = true;
}
BENCHMARK(BM_RealisticUnreachable)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_MeshRoute(benchmark::State& state)
{
    RouteGraph g(LARGE);
    RouteGraph::make_mesh(g, 4, 11);
    g.install();
    int goal = -1;
    for (int d = int(state.range(0)); d > 0 && goal < 0; --d) goal = at_distance(g, d);
    for (auto _ : state) {
        route* r = route_find(g.at(0), g.at(goal));
        benchmark::DoNotOptimize(r);
        route_release(r);
    }
    state.SetLabel("hops " + std::to_string(g.hop_distances(0)[size_t(goal)]));
}
BENCHMARK(BM_MeshRoute)->Arg(1)->Arg(5)->Arg(15);

void BM_MeshUnreachable(benchmark::State& state)
{
    // The mesh of the route benchmark among the first 1,000; the last
    // region has no gates and none lead to it.
    RouteGraph g(LARGE + 1);
    uint32_t seed = 11;
    for (int i = 0; i < LARGE; ++i)
        for (int k = 0; k < 4; ++k) {
            int to = int(RouteGraph::next(seed) % uint32_t(LARGE));
            if (to == i) to = (to + 1) % LARGE;
            g.link(i, to);
        }
    g.install();
    const int limit = int(state.range(0));
    route_search_pruning = state.range(1) == 0;
    for (auto _ : state) {
        route_clear_marks();
        benchmark::DoNotOptimize(route_search(g.at(0), g.at(LARGE), "", limit));
    }
    route_search_pruning = true;
}
BENCHMARK(BM_MeshUnreachable)->ArgsProduct({{8, 10, 12, 14}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_NearestBase(benchmark::State& state)
{
    RouteGraph g(20);
    RouteGraph::make_realistic(g, 3);
    g.install();
    object_def station{}, craft{};
    station.kind = OBJKIND_STATION;
    craft.kind = 22;
    std::vector<dynamic> objects(21);
    for (int i = 0; i < 21; ++i) {
        dynamic& d = objects[size_t(i)];
        d.flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
        d.def = i == 20 ? &craft : &station;
        d.presence = PRESENCE_IN_WORLD;
        d.region_ptr = g.at(i == 20 ? 0 : i);
        d.slot_index = -1;
        if (i == 0) d.dead = 1;   // none at home: every other system is searched
        d.next = d.region_ptr->objects;
        d.region_ptr->objects = &d;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(route_nearest_base(&objects[20], OBJKIND_STATION, OBJKIND_NONE, OBJKIND_NONE));
        route_cache_free();
    }
    for (int i = 0; i < 20; ++i) g.at(i)->objects = nullptr;
}
BENCHMARK(BM_NearestBase);

}  // namespace
