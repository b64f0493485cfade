// Two hostile wings fighting in one space region of 100, 500 and 2,000
// craft: the region update with the craft AI and the tactical step running
// (each craft's decision step on its own countdown), reported per craft per
// frame; and the decision step of every craft at once (the contact scan and
// the target search over the whole region), reported per craft. The second
// argument picks the contact scan: 1 from the region's index, 0 reading
// every object. Over a planet: 500 and 2,000 craft flying over hills (the
// movement with the ground contact and the terrain look-ahead), and 200
// ships floating at sea; both per object per frame.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/win/crand.h"
#include "tests/vxflight/dynamics/launch_world.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/angles.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "vxflight/dynamics/regupdate.h"
#include "vxflight/planet/planets.h"
#include "vxflight/planet/vxpte2.h"

#include <cmath>

namespace {

// Where the craft fly: in space, over land or at sea.
enum class Ground { space, land, sea };

double hills(const vec3d* p)
{
    planet_ground_on_cell = ground_normal_valid = 1;
    vec3d_set(&ground_normal, 0.0, 0.0, 1.0);
    return 200.0 + 150.0 * std::sin(p->x * 0.001) * std::cos(p->y * 0.001);
}

double sea_floor(const vec3d*)
{
    planet_ground_on_cell = ground_normal_valid = 1;
    vec3d_set(&ground_normal, 0.0, 0.0, 1.0);
    return -200.0;
}

struct Fight {
    object_def defs[1] = {};
    model_group scene;
    region r;
    std::vector<dynamic*> craft;

    explicit Fight(int count, Ground ground = Ground::space)
    {
        object_def& d = defs[0];
        d.kind = 22;
        d.base_height = -1.0f;
        launch_world::fighter_flight_values(d);
        if (ground == Ground::land) {
            d.flags |= 0x8;
            d.min_altitude = 100.0f;
            d.ceiling = 3000.0f;
            planet_ground_test_hook = hills;
        } else if (ground == Ground::sea) {
            d.kind = 32;
            d.base_height = 4.0f;
            planet_ground_test_hook = sea_floor;
        }
        object_def_table = defs;
        object_def_count = 1;
        sine_table_init();
        crt_srand(1);
        frame_ms = 20;
        kind_engage_table[22][22] = 1;
        caste_relation_table[1][2] = caste_relation_table[2][1] = 5;

        region_clear(&r);
        r.index = 1;
        r.key = "BENCH";
        r.scene = &scene;
        r.loaded = 1;
        if (ground != Ground::space)
            r.kind = 1;
        for (int i = 0; i < count; ++i) {
            const int wing = i % 2;
            vec3d p{wing ? 20000.0 : 0.0, double(i / 2 % 50) * 300.0, double(i / 100) * 300.0};
            if (ground == Ground::land)
                p.z += 600.0;
            else if (ground == Ground::sea)
                p.z = 0.0;
            dynamic* c = new dynamic;
            c->flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
            c->def = &defs[0];
            c->presence = PRESENCE_IN_WORLD;
            c->region_ptr = &r;
            c->slot_index = -1;
            c->crew_index = -1;
            c->caste = static_cast<uint8_t>(1 + wing);
            c->order = ORDER_SAD;
            dynamic_set_order_param16(c, -1);   // the hunt takes any kind
            c->tactical = TACTICAL_TARGET_SEARCH;
            c->condition = 100;
            c->radius = 5.0f;
            c->hull = c->hull_max = 1 << 28;
            c->reaction_timer = 20 * (i % 200 + 1);
            c->integrity[0] = c->integrity[1] = 100;
            c->contact_capacity = 23;
            c->contacts = static_cast<dynamic**>(std::calloc(23, sizeof(dynamic*)));
            c->position = p;
            c->orientation.position = p;
            c->prev_position = p;
            c->snapshot = p;
            if (wing)
                orientation_from_direction(&c->orientation.rotation, vec3d{-1.0, 0.0, 0.0});
            if (ground == Ground::sea)
                c->manoeuvre = MANOEUVRE_FLOATING;
            region_add_object(&r, c, nullptr);
            craft.push_back(c);
        }
    }
    ~Fight()
    {
        region_unload(&r);
        r.scene = nullptr;
        object_def_table = nullptr;
        object_def_count = 0;
        planet_ground_test_hook = nullptr;
    }
};

void per_craft(benchmark::State& state, int count)
{
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["seconds_per_craft"] = benchmark::Counter(
        double(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Region frames of the craft after 400 frames to let the wings find each
// other and close in.
void region_frames(benchmark::State& state, int count, Ground ground)
{
    Fight fight(count, ground);
    for (int i = 0; i < 400; ++i)
        region_update_objects(20, &fight.r, 0);
    for (auto _ : state) {
        region_update_objects(20, &fight.r, 0);
        benchmark::ClobberMemory();
    }
    per_craft(state, count);
}

// Over hills: movement, ground contact and the terrain look-ahead with the AI.
void BM_CraftAiSurfaceFrame(benchmark::State& state)
{
    region_frames(state, static_cast<int>(state.range(0)), Ground::land);
}

// Ships floating at sea, rocked by the waves.
void BM_ShipsAtSeaFrame(benchmark::State& state)
{
    region_frames(state, static_cast<int>(state.range(0)), Ground::sea);
}

void BM_CraftAiRegionFrame(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    contact_scan_indexed = static_cast<uint8_t>(state.range(1));
    region_frames(state, count, Ground::space);
    contact_scan_indexed = 1;
}

// One step of every craft at once, with the contact scan the second
// argument picks.
template <typename Step>
void every_craft_once(benchmark::State& state, Step step)
{
    const int count = static_cast<int>(state.range(0));
    contact_scan_indexed = static_cast<uint8_t>(state.range(1));
    Fight fight(count);
    // As in the region update: positions are written through the move log.
    const object_move_log_scope moves;
    for (auto _ : state) {
        for (dynamic* c : fight.craft)
            step(c);
        benchmark::ClobberMemory();
    }
    per_craft(state, count);
    contact_scan_indexed = 1;
}

void BM_CraftAiDecisionStep(benchmark::State& state)
{
    every_craft_once(state, craft_ai);
}

// The contact scan alone.
void BM_ContactScanAll(benchmark::State& state)
{
    every_craft_once(state, dynamic_scan_contacts);
}

}  // namespace

BENCHMARK(BM_CraftAiRegionFrame)
    ->ArgsProduct({{100, 500, 2000}, {1, 0}})
    ->ArgNames({"craft", "indexed"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CraftAiDecisionStep)
    ->ArgsProduct({{100, 500, 2000}, {1, 0}})
    ->ArgNames({"craft", "indexed"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ContactScanAll)
    ->ArgsProduct({{2000}, {1, 0}})
    ->ArgNames({"craft", "indexed"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CraftAiSurfaceFrame)->Arg(500)->Arg(2000)->ArgName("craft")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShipsAtSeaFrame)->Arg(200)->ArgName("ships")->Unit(benchmark::kMicrosecond);
