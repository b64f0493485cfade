// One region update of a space region holding 200, 1,000 and 5,000 objects:
// half craft that hold their position, half gun shots that fly on without
// running out. Reports the cost per object of one region update. The debug
// log stays closed (with it open the list check stops at 1,024 objects).
//
// Also one collision pass over the same numbers of craft and gun shots: the
// craft move a little each frame (every pair goes through the swept test)
// and the shots carry energy (each is traced against every craft).

#include <benchmark/benchmark.h>

#include <vector>

#include "vxflight/world/angles.h"
#include "vxflight/dynamics/crash.h"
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
    for (auto _ : state) {
        collision_counters_clear();
        region_collisions(&r);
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

BENCHMARK(BM_CollisionPass)->Arg(200)->Arg(1000)->Arg(5000);
