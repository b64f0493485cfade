// One frame of the flight screen (draw_all: the sky box of the demo start
// region, the stars, the region's scene pass with its lights and depth
// ranges, every craft drawn as its lit model) with 50, 200 and 500 craft of
// the demo models in view of the player's fighter, on the OpenGL device of
// this machine. Each frame is presented and waited for (glFinish), so the
// time holds the rasteriser's work as well as the calls that feed it.
//
// One window and one device serve every run; a run whose craft change no
// pixel of the frame reports an error instead of a time.
//
// The demo data is found next to the build (../data from the program) or
// where TALVORN_DATA names it.
#include "bench/bench_data.h"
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
#include "engine/graphics/texture_load.h"
#include "platform/resource.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/drawworld.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/view/g2d.h"
#include "vxflight/world/group.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"

namespace {

constexpr int screen_w = 800, screen_h = 600;
const char* const kModels[] = {"demo_fighter.3d", "raider_fighter.3d", "demo_shuttle.3d", "freighter.3d"};


// The window, the device and the region, made on first use and kept for
// the program's life: the device's objects stay valid from run to run.
struct Stage {
    SDL_Window* window = nullptr;
    std::unique_ptr<D3DDisplayDevice> device;
    region space{};
    object_def def{};
    void (*finish)() = nullptr;
    std::string error;

    Stage()
    {
        if (!bench_enter_data_folder()) {
            error = "no demo data (set TALVORN_DATA)";
            return;
        }
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = "no video";
            return;
        }
        window = SDL_CreateWindow("bench", 0, 0, screen_w, screen_h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window || !AdapterList::Build(std::make_unique<D3DObject>(gpu::create_object()))) {
            error = "no window or adapter";
            return;
        }
        // The archives as the game opens them; textures come from the first
        // and the third, models and the sky box from the fourth.
        for (int i = 0; i < 5; ++i)
            archive_handles[i] = ResOpenArchive(archive_file_name(i, 0).c_str());
        renderer_primary_archive = archive_handles[3];
        device = std::make_unique<D3DDisplayDevice>(0);
        g_renderer = device.get();
        if (device->InitDevice(nullptr, window) != 1) {
            error = "no device";
            g_renderer = nullptr;
            return;
        }
        device->SetTextureArchives(archive_handles[0], archive_handles[2]);
        finish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
        batch_streams_reset();
        screen_width = screen_w;
        screen_height = screen_h;
        screen_centre_x = screen_w / 2;
        screen_centre_y = screen_h / 2;
        sine_table_init();
        sqrt_table_init();
        // The sky of the demo start region (its display name and sky box).
        region_clear(&space);
        space.display = "EARTH SYSTEM";
        space.third = "sky_earth";
    }
};

Stage& stage()
{
    static Stage s;
    return s;
}

// The frame's pixels, empty when they cannot be read.
std::vector<gpu::Color> frame_pixels(D3DDisplayDevice* r)
{
    gpu::Surface* back = nullptr;
    std::vector<gpu::Color> pixels;
    if (gpu::failed(r->device->get_back_buffer(0, 0, &back)))
        return {};
    const bool read = gpu::succeeded(r->device->read_back(back, pixels));
    back->release();
    return read ? pixels : std::vector<gpu::Color>{};
}

void flight_frame(benchmark::State& state)
{
    const int craft = int(state.range(0));
    Stage& st = stage();
    if (!st.error.empty()) {
        state.SkipWithError(st.error.c_str());
        return;
    }
    D3DDisplayDevice* r = st.device.get();
    region& space = st.space;

    craft_slot* fighter = &craft_slots[SLOT_FIRST_FIGHTER];
    for (uint8_t& k : fighter->kind_flags) k = 0;
    fighter->kind_flags[KIND_FLAG_FIGHTER] = 1;
    fighter->region_ptr = &space;
    fighter->def = &st.def;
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
    auto release = [&] {
        space.objects = nullptr;
        fighter->next = nullptr;
        for (auto& d : others)
            dynamic_free_model(d.get());
        others.clear();
        player_object = nullptr;
    };
    int with_models = 0;
    for (auto& d : others)
        with_models += d->model != nullptr;
    if (with_models != craft) {
        release();
        state.SkipWithError("the demo models did not load");
        return;
    }

    auto frame = [&] {
        r->BeginScene();
        draw_all();
        r->EndScene();
    };
    // A frame without the craft (it loads the sky box), then one with them:
    // the share of the pixels the craft change shows that they are drawn.
    // The draw calls that reach the device are counted in the second.
    fighter->next = nullptr;
    frame();
    const std::vector<gpu::Color> empty = frame_pixels(r);
    r->Flip(-1, 0, 0);
    fighter->next = others.empty() ? nullptr : others.front().get();
    r->device->recording = true;
    r->device->draws.clear();
    frame();
    const double draws = double(r->device->draws.size());
    r->device->recording = false;
    r->device->draws.clear();
    r->device->calls.clear();
    const std::vector<gpu::Color> full = frame_pixels(r);
    r->Flip(-1, 0, 0);
    size_t changed = 0;
    if (!empty.empty() && empty.size() == full.size())
        for (size_t i = 0; i < full.size(); ++i)
            changed += (full[i] & 0xFFFFFFu) != (empty[i] & 0xFFFFFFu);
    const double craft_share = full.empty() ? 0.0 : double(changed) / double(full.size());
    if (craft_share == 0.0) {
        release();
        state.SkipWithError("the craft are not drawn");
        return;
    }

    for (auto _ : state) {
        frame();
        r->Flip(-1, 0, 0);
        if (st.finish)
            st.finish();
    }
    state.counters["craft"] = craft;
    state.counters["draws"] = draws;
    state.counters["craft_pixels"] = craft_share;
    release();
}

}  // namespace

BENCHMARK(flight_frame)->Arg(50)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);
