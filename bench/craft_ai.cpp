// Two hostile wings fighting in one space region of 100, 500 and 2,000
// craft: the region update with the craft AI and the tactical step running
// (each craft's decision step on its own countdown), reported per craft per
// frame; and the decision step of every craft at once (the contact scan and
// the target search over the whole region), reported per craft. The second
// argument picks the contact scan: 1 from the region's index, 0 reading
// every object.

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

namespace {

struct Fight {
    object_def defs[1] = {};
    model_group scene;
    region r;
    std::vector<dynamic*> craft;

    explicit Fight(int count)
    {
        object_def& d = defs[0];
        d.kind = 22;
        d.base_height = -1.0f;
        launch_world::fighter_flight_values(d);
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
        for (int i = 0; i < count; ++i) {
            const int wing = i % 2;
            const vec3d p{wing ? 20000.0 : 0.0, double(i / 2 % 50) * 300.0, double(i / 100) * 300.0};
            dynamic* c = new dynamic;
            c->flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
            c->def = &defs[0];
            c->presence = PRESENCE_IN_WORLD;
            c->region_ptr = &r;
            c->slot_index = -1;
            c->crew_index = -1;
            c->caste = static_cast<uint8_t>(1 + wing);
            c->order = ORDER_SAD;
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
    }
};

void per_craft(benchmark::State& state, int count)
{
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["seconds_per_craft"] = benchmark::Counter(
        double(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CraftAiRegionFrame(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    contact_scan_indexed = static_cast<uint8_t>(state.range(1));
    Fight fight(count);
    // Let the wings find each other and close in before measuring.
    for (int i = 0; i < 400; ++i)
        region_update_objects(20, &fight.r, 0);
    for (auto _ : state) {
        region_update_objects(20, &fight.r, 0);
        benchmark::ClobberMemory();
    }
    per_craft(state, count);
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
