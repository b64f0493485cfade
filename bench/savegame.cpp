// The world saved game of the demo world with 500 extra craft in its start
// region: building the image (save_world_image, what save_game writes) and
// reading it back (load_world_image, what load_game reads after the file).
// The demo world is a roam game made once; the figures leave out the disk.
//
// The demo data is found next to the build (../data from the program) or
// where TALVORN_DATA names it.
#include "bench/bench_data.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/graphics/texture_load.h"
#include "player_assets/assetclass.h"
#include "player_assets/papi.h"
#include "vxflight/scripts/loadsave.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/world/class.h"
#include "vxflight/world/connect.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "vxflight/world/restart.h"

namespace {

constexpr int EXTRA_CRAFT = 500;

struct DemoWorld {
    std::string error;
    std::vector<uint8_t> image;

    DemoWorld()
    {
        if (!bench_enter_data_folder()) {
            error = "no demo data (set TALVORN_DATA)";
            return;
        }
        for (int i = 0; i < 5; ++i) archive_handles[i] = ResOpenArchive(archive_file_name(i, 0).c_str());
        renderer_primary_archive = archive_handles[3];
        std::string why;
        if (objclass_load("objclass.dat", &why) != 0 || objdefs_load("objdefs.dat", &why) < 0 ||
            connect_load("connect.dat", &why) != 0 || asset_class_table.load_assets_ini("assets.ini") != 0) {
            error = "the demo tables do not load: " + why;
            return;
        }
        craft_slots_setup();
        papi = papi_reset();
        papi_new_game(papi, 33);
        papi->scenario_file = "cmdr_R0000";
        papi->game_mode = 0;
        papi_new_career_flag = 0;
        restart_hooks.load_game = [] { return 0; };
        restart();
        region* start = region_find("EARTHZ");
        const int def = objdef_find_model("demo_fighter.3d");
        if (!start || def < 0) {
            error = "no start region or fighter";
            return;
        }
        for (int i = 0; i < EXTRA_CRAFT; ++i) {
            const vec3d at{double(i % 25) * 400.0, double(i / 25) * 400.0, 5000.0};
            const vec3d aim{at.x, at.y + 1000.0, at.z};
            region_create_object(start, def, &at, &aim);
        }
        image = save_world_image();
    }
};

DemoWorld& world()
{
    static DemoWorld w;
    return w;
}

void save_demo_world(benchmark::State& state)
{
    DemoWorld& w = world();
    if (!w.error.empty()) {
        state.SkipWithError(w.error.c_str());
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(save_world_image());
    state.counters["bytes"] = double(w.image.size());
}

void load_demo_world(benchmark::State& state)
{
    DemoWorld& w = world();
    if (!w.error.empty()) {
        state.SkipWithError(w.error.c_str());
        return;
    }
    std::string why;
    for (auto _ : state)
        if (!load_world_image(w.image.data(), w.image.size(), &why)) {
            state.SkipWithError(why.c_str());
            return;
        }
}

}  // namespace

BENCHMARK(save_demo_world)->Unit(benchmark::kMillisecond);
BENCHMARK(load_demo_world)->Unit(benchmark::kMillisecond);
