// One region update of a space region holding 200, 1,000 and 5,000 objects:
// half craft that hold their position, half gun shots that fly on without
// running out. Reports the cost per object of one region update. The debug
// log stays closed (with it open the list check stops at 1,024 objects).
//
// One collision pass over 200 to 10,000 craft and gun shots, swept and with
// every pair tested: the craft move a little each frame and the shots carry
// energy. At the end the speed-up of the sweep at each size and how the cost
// grows from 1,000 to 10,000 are printed.
//
// A fleet fight: 2,000 craft of two hostile wings (fighters with two guns,
// one in fifty a carrier with guns, a beam gun, turrets, missile tubes and
// bays), definitions from the object compiler, flying at each other until
// they fight; then whole region updates, and the same frames split into the
// update without the pass and the pass (the purge then runs before the pass)
// to give the pass's share of the frame. Their second argument picks the
// contact scan (1 from the region's index, 0 reading every object), the
// third the line-of-fire traces (1 passing over hulls the line runs clear
// of, 0 testing every hull). The same fight of 500 to 5,000 craft gives the
// growth of the frame with the fleet.

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/win/crand.h"
#include "tests/vxflight/dynamics/launch_world.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/angles.h"
#include "vxflight/world/class.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/crash.h"
#include "vxflight/dynamics/firectl.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "vxflight/dynamics/regupdate.h"

namespace {

void BM_RegionUpdate(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    static object_def defs[2] = {};
    defs[0].kind = 22;   // craft
    defs[0].base_height = -1.0f;
    defs[1].kind = 0;    // gun shot
    object_def_table = defs;
    object_def_count = 2;
    objdef_spent_index = 1;
    sine_table_init();
    frame_ms = 20;

    model_group scene;
    region r;
    region_clear(&r);
    r.index = 1;
    r.key = "BENCH";
    r.scene = &scene;
    r.loaded = 1;
    for (int i = 0; i < count; ++i) {
        const vec3d p{double(i % 100) * 50.0, double(i / 100) * 50.0, 0.0};
        if (i % 2 == 0) {
            dynamic* d = new dynamic;
            d->flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
            d->def = &defs[0];
            d->presence = PRESENCE_IN_WORLD;
            d->region_ptr = &r;
            d->slot_index = -1;
            d->crew_index = -1;
            d->order = ORDER_HOLD;
            d->condition = 100;
            d->reaction_timer = 1 << 30;
            d->integrity[1] = 100;
            d->position = p;
            d->orientation.position = p;
            region_add_object(&r, d, nullptr);
        } else {
            shot* s = new shot;
            s->flags = OBJFLAG_HEADER | OBJFLAG_SHOT | SHOTFLAG_MOVES_WHEN_SPENT;
            s->def_index = 1;
            s->presence = PRESENCE_IN_WORLD;
            s->region_ptr = &r;
            s->life_ms = 0;   // no timer
            s->position = p;
            s->orientation.position = p;
            s->velocity = {300.0, 0.0, 0.0};
            region_add_shot(&r, s);
        }
    }
    for (auto _ : state) {
        region_update_objects(20, &r, 1);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["seconds_per_object"] = benchmark::Counter(
        double(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    region_unload(&r);
    r.scene = nullptr;
    object_def_table = nullptr;
    object_def_count = 0;
}

}  // namespace

BENCHMARK(BM_RegionUpdate)->Arg(200)->Arg(1000)->Arg(5000);

namespace {

void BM_CollisionPass(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    static object_def defs[2] = {};
    defs[0].kind = 22;   // craft
    defs[0].base_height = -1.0f;
    defs[0].vmax = 1000;
    defs[1].kind = 0;    // gun shot
    object_def_table = defs;
    object_def_count = 2;
    objdef_spent_index = 1;
    sine_table_init();
    frame_ms = 20;

    model_group scene;
    region r;
    region_clear(&r);
    r.index = 1;
    r.key = "BENCH";
    r.scene = &scene;
    r.loaded = 1;
    for (int i = 0; i < count; ++i) {
        const vec3d p{double(i % 100) * 50.0, double(i / 100) * 50.0, 0.0};
        if (i % 2 == 0) {
            dynamic* d = new dynamic;
            d->flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
            d->def = &defs[0];
            d->presence = PRESENCE_IN_WORLD;
            d->region_ptr = &r;
            d->slot_index = -1;
            d->crew_index = -1;
            d->order = ORDER_HOLD;
            d->radius = 5.0f;
            d->position = p;
            d->orientation.position = p;
            d->prev_position = {p.x - 2.0, p.y, p.z};
            d->snapshot = p;
            d->velocity = {100.0, 0.0, 0.0};
            region_add_object(&r, d, nullptr);
        } else {
            shot* s = new shot;
            s->flags = OBJFLAG_HEADER | OBJFLAG_SHOT;
            s->def_index = 1;
            s->presence = PRESENCE_IN_WORLD;
            s->region_ptr = &r;
            s->life_ms = 1000;
            s->energy = 10;
            s->radius = 0.5f;
            s->position = p;
            s->orientation.position = p;
            s->prev_position = {p.x - 6.0, p.y + 20.0, p.z};
            s->snapshot = {p.x, p.y + 20.0, p.z};
            s->velocity = {300.0, 0.0, 0.0};
            region_add_shot(&r, s);
        }
    }
    collision_pair_filter = static_cast<uint8_t>(state.range(1));
    for (auto _ : state) {
        collision_counters_clear();
        region_collisions(&r);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["seconds_per_object"] = benchmark::Counter(
        double(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    collision_pair_filter = 1;
    state.counters["candidates"] = collision_candidate_count;
    state.counters["box_passes"] = collision_box_count;
    region_unload(&r);
    r.scene = nullptr;
    object_def_table = nullptr;
    object_def_count = 0;
}

}  // namespace

BENCHMARK(BM_CollisionPass)
    ->ArgsProduct({{200, 1000, 2000, 5000, 10000}, {0, 1}})
    ->ArgNames({"objects", "sweep"})
    ->Unit(benchmark::kMillisecond);

namespace {

extern "C" char** environ;

std::string read_all(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The armed world's definitions and classes through the object compiler,
// and the model groups with their launch points; once per program. The
// definitions are installed again whenever another benchmark of the program
// put its own in their place (with the repetitions interleaved the fleet
// runs between them).
bool load_fleet_definitions()
{
    static int loaded = -1;
    static std::string defs, classes;
    static const object_def* installed = nullptr;
    const auto install = [] {
        std::string err;
        if (objdefs_parse(reinterpret_cast<const uint8_t*>(defs.data()), defs.size(), &err) < 0 ||
            objclass_parse(reinterpret_cast<const uint8_t*>(classes.data()), classes.size(), &err) != 0) {
            std::fprintf(stderr, "fleet: %s\n", err.c_str());
            return false;
        }
        launch_world::fighter_flight_values(object_def_table[launch_world::FIGHTER]);
        installed = object_def_table;
        return true;
    };
    if (loaded >= 0)
        return loaded == 1 && (object_def_table == installed || install());
    loaded = 0;
    char dir[] = "/tmp/talvorn-fleet-XXXXXX";
    if (!mkdtemp(dir))
        return false;
    const std::string source = std::string(dir) + "/objects.txt";
    std::ofstream(source) << launch_world::kSource;
    std::string tool = TALVORN_OBJCOMP;
    std::string out_flag = "-o";
    std::string out_dir = dir;
    std::string src = source;
    char* argv[] = {tool.data(), out_flag.data(), out_dir.data(), src.data(), nullptr};
    pid_t pid = 0;
    int status = 0;
    if (posix_spawn(&pid, tool.c_str(), nullptr, nullptr, argv, environ) != 0 || waitpid(pid, &status, 0) != pid ||
        !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "fleet: %s failed\n", tool.c_str());
        return false;
    }
    defs = read_all(out_dir + "/objdefs.dat");
    classes = read_all(out_dir + "/objclass.dat");
    for (const char* name : {"objects.txt", "objdefs.dat", "objclass.dat"})
        std::remove((out_dir + "/" + name).c_str());
    rmdir(dir);
    if (!install())
        return false;
    launch_world::add_launch_models();
    launch_world::hostile_wings();
    sine_table_init();
    loaded = 1;
    return true;
}

// Two wings 4 km apart on lattices 120 m apart, facing each other.
struct Fleet {
    model_group scene;
    region r;
    launch_world::BoxHull fighter_hull{4.0f};
    launch_world::BoxHull carrier_hull{40.0f};

    // With `listed` the region is on the loaded list, as the player's region
    // is in the game: what a removal forgets is then looked for in it too.
    explicit Fleet(int count, bool listed = false)
    {
        region_clear(&r);
        r.index = 1;
        r.key = "FLEET";
        r.scene = &scene;
        r.loaded = 1;
        if (listed) {
            r.next_loaded = loaded_regions;
            loaded_regions = &r;
        }
        crt_srand(11);
        for (int i = 0; i < count; ++i) {
            const int wing = i % 2;
            const int k = i / 2;
            const vec3d p{wing ? 4000.0 : 0.0, double(k % 32) * 120.0, double(k / 32) * 120.0};
            const bool carrier = k % 50 == 49;
            dynamic* c = new dynamic;
            dynamic_init(c, &r, carrier ? launch_world::CARRIER : launch_world::FIGHTER, nullptr, 0);
            launch_world::fleet_craft(c, p, wing, k, carrier ? &carrier_hull.group : &fighter_hull.group,
                                      carrier ? 40.0f : 4.0f, 40000);
            region_add_object(&r, c, nullptr);
        }
        // Until the wings have met and fire at each other.
        collision_pair_filter = 1;
        for (int f = 0; f < 300; ++f)
            region_update_objects(20, &r, 0);
    }
    ~Fleet()
    {
        for (region** link = &loaded_regions; *link; link = &(*link)->next_loaded)
            if (*link == &r) {
                *link = r.next_loaded;
                break;
            }
        for (object_header* h = r.objects; h; h = h->next)
            h->group = nullptr;
        region_unload(&r);
        r.scene = nullptr;
    }
    int shots() const
    {
        int n = 0;
        for (const object_header* h = r.shots; h; h = h->next)
            ++n;
        return n;
    }
};

constexpr int FLEET_CRAFT = 2000;

// The fleet of a fleet benchmark, its pass swept or plain by the argument
// (every form indexed when the benchmark's one argument is the craft count).
std::unique_ptr<Fleet> fleet_for(benchmark::State& state, bool by_count = false, bool listed = false)
{
    if (!load_fleet_definitions()) {
        state.SkipWithError("no definitions");
        return nullptr;
    }
    frame_ms = 20;
    auto fleet = std::make_unique<Fleet>(by_count ? static_cast<int>(state.range(0)) : FLEET_CRAFT, listed);
    collision_pair_filter = by_count ? 1 : static_cast<uint8_t>(state.range(0));
    contact_scan_indexed = by_count ? 1 : static_cast<uint8_t>(state.range(1));
    line_of_fire_broad_phase = by_count ? 1 : static_cast<uint8_t>(state.range(2));
    return fleet;
}

// The fleet's frames; with `by_count` the benchmark's one argument is the
// craft count and every form is indexed.
void fleet_frames(benchmark::State& state, bool by_count, bool listed = false)
{
    const std::unique_ptr<Fleet> fleet = fleet_for(state, by_count, listed);
    if (!fleet)
        return;
    for (auto _ : state) {
        collision_counters_clear();
        region_update_objects(20, &fleet->r, 0);
        benchmark::ClobberMemory();
    }
    state.counters["objects"] = fleet->r.object_count;
    state.counters["shots"] = fleet->shots();
    collision_pair_filter = 1;
    contact_scan_indexed = 1;
    line_of_fire_broad_phase = 1;
}

void BM_FleetFrame(benchmark::State& state) { fleet_frames(state, false); }

// The frame of fleets of 500 to 5,000 craft, every form indexed: how its
// cost grows with the fleet.
void BM_FleetFrameAt(benchmark::State& state) { fleet_frames(state, true); }

// The same fight in a region on the loaded list, as in the game: every spent
// shot and every craft that goes is forgotten by the loaded regions' objects.
void BM_FleetFrameLoadedAt(benchmark::State& state) { fleet_frames(state, true, true); }

// The same frames with one craft thrown far out of the world (as the fight
// does after some hundred frames): the indexes must keep their cells fine.
void BM_FleetFrameOneFarOff(benchmark::State& state)
{
    const std::unique_ptr<Fleet> fleet = fleet_for(state);
    if (!fleet)
        return;
    dynamic* far = static_cast<dynamic*>(fleet->r.objects);
    const vec3d p{1.5e9, -2.0e8, 3.0e7};
    far->position = far->prev_position = far->snapshot = far->orientation.position = p;
    for (auto _ : state) {
        collision_counters_clear();
        region_update_objects(20, &fleet->r, 0);
        benchmark::ClobberMemory();
    }
    state.counters["shots"] = fleet->shots();
    collision_pair_filter = 1;
    contact_scan_indexed = 1;
    line_of_fire_broad_phase = 1;
}

void BM_FleetFrameShare(benchmark::State& state)
{
    const std::unique_ptr<Fleet> fleet = fleet_for(state);
    if (!fleet)
        return;
    // Processor time of this thread: on a loaded machine the time the
    // thread waits for a core is not the frame's.
    const auto cpu_ms = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1.0e6;
    };
    double update = 0.0, pass = 0.0;
    for (auto _ : state) {
        collision_counters_clear();
        const double t0 = cpu_ms();
        collisions_disabled = 1;
        region_update_objects(20, &fleet->r, 0);
        collisions_disabled = 0;
        const double t1 = cpu_ms();
        region_collisions(&fleet->r);
        const double t2 = cpu_ms();
        update += t1 - t0;
        pass += t2 - t1;
        benchmark::ClobberMemory();
    }
    const double n = double(state.iterations());
    const double update_ms = update / n;
    const double pass_ms = pass / n;
    state.counters["update_ms"] = update_ms;
    state.counters["pass_ms"] = pass_ms;
    state.counters["pass_share"] = pass_ms / (update_ms + pass_ms);
    state.counters["shots"] = fleet->shots();
    collision_pair_filter = 1;
    contact_scan_indexed = 1;
    line_of_fire_broad_phase = 1;
}

}  // namespace

namespace {

// Swept pass, indexed scan and broad line-of-fire traces; the plain traces;
// the plain scan too; then all plain.
void fleet_arguments(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"sweep", "indexed", "broad"})
        ->Args({1, 1, 1})
        ->Args({1, 1, 0})
        ->Args({1, 0, 0})
        ->Args({0, 0, 0})
        ->Iterations(300)   // the same frames of the fight for every form
        ->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_FleetFrame)->Apply(fleet_arguments);
BENCHMARK(BM_FleetFrameShare)->Apply(fleet_arguments);
BENCHMARK(BM_FleetFrameAt)
    ->ArgName("craft")
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(5000)
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FleetFrameLoadedAt)
    ->ArgName("craft")
    ->Arg(2000)
    ->Arg(5000)
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FleetFrameOneFarOff)
    ->Args({1, 1, 1})
    ->ArgNames({"sweep", "indexed", "broad"})
    ->Unit(benchmark::kMillisecond);

namespace {

// Keeps the mean processor time of every run, in ms, to print the ratios
// (the machine may be shared: the time waited for a core is left out). With
// --benchmark_repetitions the ratios are of the medians of the repetitions,
// and the fastest repetition of each is printed beside them: a neighbour's
// load only ever adds time.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, std::vector<double>> runs_ms;
    // The medians alone, when only the aggregates are reported.
    std::map<std::string, double> medians_ms;
    static double unit_ms(benchmark::TimeUnit u)
    {
        switch (u) {
        case benchmark::kNanosecond: return 1e-6;
        case benchmark::kMicrosecond: return 1e-3;
        case benchmark::kMillisecond: return 1.0;
        default: return 1e3;
        }
    }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0 && !r.error_occurred)
                runs_ms[r.benchmark_name()].push_back(r.cpu_accumulated_time * 1000.0 / double(r.iterations));
            else if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median" && !r.error_occurred)
                medians_ms[r.run_name.str()] = r.GetAdjustedCPUTime() * unit_ms(r.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }
    // The median (or, with `fastest`, the least) of a benchmark's runs; 0
    // when it did not run.
    double ms(const std::string& name, bool fastest = false) const
    {
        const auto it = runs_ms.find(name);
        if (it == runs_ms.end() || it->second.empty()) {
            const auto m = medians_ms.find(name);
            return m == medians_ms.end() || fastest ? 0.0 : m->second;
        }
        std::vector<double> v = it->second;
        std::sort(v.begin(), v.end());
        if (fastest)
            return v.front();
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
    }
    size_t repetitions() const
    {
        size_t most = 0;
        for (const auto& [name, v] : runs_ms)
            most = v.size() > most ? v.size() : most;
        return most;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto pass = [&](int count, int sweep, bool fastest = false) {
        return reporter.ms("BM_CollisionPass/objects:" + std::to_string(count) + "/sweep:" + std::to_string(sweep),
                           fastest);
    };
    const size_t reps = reporter.repetitions();
    if (reps > 1)
        std::printf("\nmedians of %zu repetitions (fastest in brackets)", reps);
    else if (!reporter.medians_ms.empty())
        std::printf("\nmedians of the repetitions");
    std::printf("\ncollision pass, CPU ms: objects   plain    swept   plain/swept\n");
    for (int count : {200, 1000, 2000, 5000, 10000})
        if (pass(count, 0) > 0.0 && pass(count, 1) > 0.0) {
            std::printf("                      %7d %8.3f %8.3f %8.1f", count, pass(count, 0), pass(count, 1),
                        pass(count, 0) / pass(count, 1));
            if (reps > 1)
                std::printf("   (%.3f %.3f %.1f)", pass(count, 0, true), pass(count, 1, true),
                            pass(count, 0, true) / pass(count, 1, true));
            std::printf("\n");
        }
    if (pass(1000, 1) > 0.0 && pass(10000, 1) > 0.0) {
        std::printf("growth from 1,000 to 10,000: swept %.1f, plain %.1f", pass(10000, 1) / pass(1000, 1),
                    pass(1000, 0) > 0.0 ? pass(10000, 0) / pass(1000, 0) : 0.0);
        if (reps > 1)
            std::printf(" (fastest: swept %.1f)", pass(10000, 1, true) / pass(1000, 1, true));
        std::printf(" (near-linear: near 10)\n");
    }
    const auto frame = [&](const char* args, bool fastest = false) {
        return reporter.ms(std::string("BM_FleetFrame/") + args + "/iterations:300", fastest);
    };
    const double broad = frame("sweep:1/indexed:1/broad:1"), plain_lines = frame("sweep:1/indexed:1/broad:0");
    if (broad > 0.0 && plain_lines > 0.0) {
        std::printf("fleet frame, CPU ms: broad line-of-fire traces %.2f, plain traces %.2f", broad, plain_lines);
        if (reps > 1)
            std::printf(" (fastest %.2f, %.2f)", frame("sweep:1/indexed:1/broad:1", true),
                        frame("sweep:1/indexed:1/broad:0", true));
        std::printf(" (goal: under 8)\n");
    }
    const auto at = [&](int craft, bool fastest = false) {
        return reporter.ms("BM_FleetFrameAt/craft:" + std::to_string(craft) + "/iterations:300", fastest);
    };
    if (at(2000) > 0.0 && at(5000) > 0.0) {
        std::printf("fleet frame by craft, CPU ms:");
        for (int craft : {500, 1000, 2000, 5000})
            if (at(craft) > 0.0)
                std::printf(" %d: %.2f", craft, at(craft));
        std::printf("; growth from 2,000 to 5,000: n^%.2f", std::log(at(5000) / at(2000)) / std::log(2.5));
        if (reps > 1)
            std::printf(" (fastest n^%.2f)", std::log(at(5000, true) / at(2000, true)) / std::log(2.5));
        std::printf(" (goals: 5,000 under 8, growth at most n^1.2)\n");
    }
    const auto listed = [&](int craft) {
        return reporter.ms("BM_FleetFrameLoadedAt/craft:" + std::to_string(craft) + "/iterations:300");
    };
    if (listed(2000) > 0.0 && listed(5000) > 0.0)
        std::printf("fleet frame in a loaded region, CPU ms: 2000: %.2f 5000: %.2f; growth n^%.2f\n", listed(2000),
                    listed(5000), std::log(listed(5000) / listed(2000)) / std::log(2.5));
    benchmark::Shutdown();
    return 0;
}
