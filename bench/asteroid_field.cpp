// The asteroid belt of the demo definitions with 8, 32 and 64 rocks a cell
// (125 cells round the camera at most, up to 8,000 rocks): the cost of
// building the cells from their codes, of a frame's field pass once they
// exist (one list search a cell), and of one region update of the rocks.
// The demo data gives the asteroid definitions and their models; no
// renderer runs, so every candidate cell counts as seen.
//
// The lens flares' occlusion test with 500 demo fighters in the region,
// none of them on the line from the eye to the sun (every one is tested).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_data.h"
#include "engine/graphics/texture_load.h"
#include "host/win/crand.h"
#include "platform/resource.h"
#include "vxflight/dynamics/regupdate.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/view/asteroid.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/horizon.h"
#include "vxflight/world/angles.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"

namespace {

// The definitions and the models archive, read once.
bool demo_definitions()
{
    static int state = 0;
    if (state == 0) {
        state = -1;
        std::string error;
        if (bench_enter_data_folder() && ResOpenArchive("RESLIB1A.RES") > 0) {
            renderer_primary_archive = ResOpenArchive("RESLIB4.RES");
            if (renderer_primary_archive > 0 && objdefs_load("objdefs.dat", &error) >= 0 &&
                asteroid_first_definition() >= 0)
                state = 1;
        }
    }
    return state == 1;
}

// A space region with one belt of radius 16,000 round the origin and the
// camera in its centre cell.
struct Belt {
    model_group scene;
    region r;
    region_site site;
    object_header centre;
    vec3d camera{250.0, 250.0, 250.0};
    xform3d view;

    explicit Belt(int per_cell)
    {
        region_clear(&r);
        r.index = 1;
        r.key = "BELT";
        r.scene = &scene;
        r.loaded = 1;
        r.next_loaded = loaded_regions;
        loaded_regions = &r;
        centre.group = group_find_or_load("sitemark.3d");
        centre.radius = 16000.0f;
        site.object = &centre;
        site.type = 7;
        site.inner_band = 0;
        site.outer_band = 100;
        site.value_68 = int16_t(per_cell);
        r.sites = &site;
        r.site_count = 1;
        xform3d_reset(&view);
    }
    ~Belt()
    {
        asteroid_cells_expire(0, 1);
        region_purge(&r, 0);
        loaded_regions = r.next_loaded;
        r.sites = nullptr;
        r.site_count = 0;
        region_unload(&r);
        r.scene = nullptr;
    }
    size_t rocks() const
    {
        size_t n = 0;
        for (object_header* h = r.shots; h; h = h->next) ++n;
        return n;
    }
};

void BM_AsteroidCellsBuild(benchmark::State& state)
{
    if (!demo_definitions()) {
        state.SkipWithError("no demo data");
        return;
    }
    Belt belt(int(state.range(0)));
    size_t rocks = 0;
    for (auto _ : state) {
        asteroid_field_draw(&belt.r, belt.camera, &belt.view);
        state.PauseTiming();
        rocks = belt.rocks();
        asteroid_cells_expire(0, 1);
        region_purge(&belt.r, 0);
        state.ResumeTiming();
    }
    state.counters["rocks"] = double(rocks);
}
BENCHMARK(BM_AsteroidCellsBuild)->Arg(8)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);

void BM_AsteroidFieldPass(benchmark::State& state)
{
    if (!demo_definitions()) {
        state.SkipWithError("no demo data");
        return;
    }
    Belt belt(int(state.range(0)));
    asteroid_field_draw(&belt.r, belt.camera, &belt.view);
    for (auto _ : state) {
        asteroid_field_draw(&belt.r, belt.camera, &belt.view);
        benchmark::ClobberMemory();
    }
    state.counters["rocks"] = double(belt.rocks());
}
BENCHMARK(BM_AsteroidFieldPass)->Arg(8)->Arg(32)->Arg(64);

void BM_AsteroidRegionUpdate(benchmark::State& state)
{
    if (!demo_definitions()) {
        state.SkipWithError("no demo data");
        return;
    }
    sine_table_init();
    frame_ms = 20;
    Belt belt(int(state.range(0)));
    asteroid_field_draw(&belt.r, belt.camera, &belt.view);
    const size_t rocks = belt.rocks();
    for (auto _ : state) {
        region_update_objects(20, &belt.r, 1);
        benchmark::ClobberMemory();
    }
    state.counters["rocks"] = double(rocks);
    state.SetItemsProcessed(state.iterations() * int64_t(rocks));
}
BENCHMARK(BM_AsteroidRegionUpdate)->Arg(8)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);

void BM_LensFlareOcclusion(benchmark::State& state)
{
    if (!demo_definitions()) {
        state.SkipWithError("no demo data");
        return;
    }
    model_group scene;
    region r;
    region_clear(&r);
    r.scene = &scene;
    model_group* fighter = group_find_or_load("demo_fighter.3d");
    std::vector<dynamic*> objects;
    for (int i = 0; i < int(state.range(0)); ++i) {
        dynamic* d = new dynamic;
        d->flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
        d->presence = PRESENCE_IN_WORLD;
        d->region_ptr = &r;
        d->group = fighter;
        d->position = vec3d{double(i % 25) * 40.0 - 500.0, 300.0 + double(i / 25) * 40.0, 0.0};
        d->orientation.position = d->position;
        d->next = nullptr;
        objects.push_back(d);
    }
    for (size_t i = 0; i + 1 < objects.size(); ++i) objects[i]->next = objects[i + 1];
    r.objects = objects.empty() ? nullptr : objects.front();
    vec3d_zero(&camera_anchor);
    vec3d_zero(&camera_offset);
    sun_direction = vec3d{0.0, -1.0, 0.0};   // away from every object
    bool hidden = false;
    for (auto _ : state) {
        hidden = lens_flare_occluded(&r);
        benchmark::DoNotOptimize(hidden);
    }
    state.counters["hidden"] = hidden ? 1.0 : 0.0;
    r.objects = nullptr;
    for (dynamic* d : objects) delete d;
    r.scene = nullptr;
}
BENCHMARK(BM_LensFlareOcclusion)->Arg(500);

}  // namespace
