// One frame of the flight screen (draw_all: the sky box, the stars, the
// region's scene pass with its lights and depth ranges, every craft drawn as
// its lit model) with 50, 200 and 500 craft of the demo models in view of
// the player's fighter, on the OpenGL device of this machine, presented each
// frame. Reports the time of a frame.
//
// The demo data is found next to the build (../data from the program) or
// where TALVORN_DATA names it.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/adapterlist.h"
#include "engine/graphics/batch2d.h"
#include "engine/graphics/displaydevice.h"
#include "engine/graphics/shadermanager.h"
#include "engine/graphics/texture_load.h"
#include "platform/resource.h"
#include "vxflight/camera.h"
#include "vxflight/drawworld.h"
#include "vxflight/dynamic.h"
#include "vxflight/g2d.h"
#include "vxflight/group.h"
#include "vxflight/mainloop.h"
#include "vxflight/objdefs.h"
#include "vxflight/region.h"
#include "vxflight/vxmain.h"

namespace {

constexpr int screen_w = 800, screen_h = 600;
const char* const kModels[] = {"demo_fighter.3d", "raider_fighter.3d", "demo_shuttle.3d", "freighter.3d"};

bool enter_data_folder()
{
    std::string dir;
    if (const char* env = std::getenv("TALVORN_DATA")) {
        dir = env;
    } else {
        char exe[4096];
        const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
        if (n <= 0)
            return false;
        exe[n] = '\0';
        dir = exe;
        dir = dir.substr(0, dir.rfind('/')) + "/../data";
    }
    if (chdir(dir.c_str()) != 0)
        return false;
    ResCloseAll();
    ResClearSetup();
    return ResReadSetupFile("zksetup.ini");
}

void flight_frame(benchmark::State& state)
{
    const int craft = int(state.range(0));
    if (!enter_data_folder()) {
        state.SkipWithError("no demo data (set TALVORN_DATA)");
        return;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no video");
        return;
    }
    SDL_Window* window =
        SDL_CreateWindow("bench", 0, 0, screen_w, screen_h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window || !AdapterList::Build(std::make_unique<D3DObject>(gpu::create_object()))) {
        state.SkipWithError("no window or adapter");
        return;
    }
    renderer_primary_archive = ResOpenArchive("RESLIB4.RES");
    auto r = std::make_unique<D3DDisplayDevice>(0);
    g_renderer = r.get();
    if (r->InitDevice(nullptr, window) != 1) {
        state.SkipWithError("no device");
        g_renderer = nullptr;
        return;
    }
    batch_streams_reset();
    screen_width = screen_w;
    screen_height = screen_h;
    screen_centre_x = screen_w / 2;
    screen_centre_y = screen_h / 2;
    sine_table_init();
    sqrt_table_init();

    region space{};
    region_clear(&space);
    object_def def{};
    craft_slot* fighter = &craft_slots[SLOT_FIRST_FIGHTER];
    for (uint8_t& k : fighter->kind_flags) k = 0;
    fighter->kind_flags[KIND_FLAG_FIGHTER] = 1;
    fighter->region_ptr = &space;
    fighter->def = &def;
    fighter->model = nullptr;
    fighter->presence = PRESENCE_IN_WORLD;
    xform3d_reset(&fighter->orientation);
    vec3d_zero(&fighter->position);
    player_object = fighter;
    view_state = 6;
    external_view_on = 0;
    vec3d_zero(&render_origin);

    // A block of craft ahead (along x), 10 across and 5 high per layer.
    std::vector<std::unique_ptr<dynamic>> others;
    object_header* prev = fighter;
    for (int i = 0; i < craft; ++i) {
        auto d = std::make_unique<dynamic>();
        d->flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
        d->presence = PRESENCE_IN_WORLD;
        d->region_ptr = &space;
        d->position = vec3d{300.0 + (i / 50) * 120.0, (i % 10 - 4.5) * 60.0, ((i / 10) % 5 - 2) * 50.0};
        d->orientation.position = d->position;
        d->group = group_find_or_load(kModels[i % 4]);
        d->radius = d->group ? d->group->radius : 10.0f;
        dynamic_create_model(d.get(), 0);
        prev->next = d.get();
        prev = d.get();
        others.push_back(std::move(d));
    }
    prev->next = nullptr;
    space.objects = fighter;
    int with_models = 0;
    for (auto& d : others)
        with_models += d->model != nullptr;
    if (with_models != craft) {
        state.SkipWithError("the demo models did not load");
        return;
    }

    for (auto _ : state) {
        r->BeginScene();
        draw_all();
        r->EndScene();
        r->Flip(-1, 0, 0);
    }
    state.counters["craft"] = craft;
    // Draw calls of one frame: what reaches the device.
    r->device->recording = true;
    r->device->draws.clear();
    r->BeginScene();
    draw_all();
    r->EndScene();
    state.counters["draws"] = double(r->device->draws.size());
    r->device->recording = false;
    r->device->draws.clear();
    r->device->calls.clear();

    space.objects = nullptr;
    fighter->next = nullptr;
    for (auto& d : others)
        dynamic_free_model(d.get());
    others.clear();
    player_object = nullptr;
    g2d_shutdown();
    batch_streams_reset();
    while (flush_model_groups()) {
    }
    g_renderer = nullptr;
    r.reset();
    AdapterList::Clear();
    SDL_DestroyWindow(window);
}

}  // namespace

BENCHMARK(flight_frame)->Arg(50)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);
