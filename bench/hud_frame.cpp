// One composed HUD frame (hud_draw) of the command craft on the OpenGL
// device at 1024 x 768: the bottom displays' frames and mode buttons, the
// system and craft strips with their bars and a hovered detail, the
// game-time line, the status icon row, the launch grids and the crew
// message line, over a cleared screen. Each frame is presented and waited
// for (glFinish), so the time holds the rasteriser's work too. Later HUD
// panels add their work here as they are built.
//
// The demo data is found next to the build (../data from the program) or
// where TALVORN_DATA names it. A frame that draws no pixel reports an error
// instead of a time.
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
#include "player_assets/assetclass.h"
#include "player_assets/papi.h"
#include "vxflight/hud/hud.h"
#include "vxflight/menus/menu.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/g2d.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"

namespace {

constexpr int screen_w = 1024, screen_h = 768;


// The window, the device, the region and the player's assets, made on
// first use and kept for the program's life.
struct Stage {
    SDL_Window* window = nullptr;
    std::unique_ptr<D3DDisplayDevice> device;
    region space{};
    object_def def{};
    AssetClass cls;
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
        for (int i = 0; i < 5; ++i) archive_handles[i] = ResOpenArchive(archive_file_name(i, 0).c_str());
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
        palette_load(0);
        region_clear(&space);
        space.display = "EARTH SYSTEM";
        def.flags = 0x20;   // flight instruments
        for (int i = 0; i < 16; ++i) cls.fighter_classes.push_back(&cls);
        for (int i = 0; i < 3; ++i) cls.shuttle_classes.push_back(&cls);
        papi = new PlayerAssets;   // the HUD reads its class and stock only
        papi->asset_class_cache = &cls;
    }
};

Stage& stage()
{
    static Stage s;
    return s;
}

size_t lit_pixels(D3DDisplayDevice* r)
{
    gpu::Surface* back = nullptr;
    std::vector<gpu::Color> pixels;
    if (gpu::failed(r->device->get_back_buffer(0, 0, &back))) return 0;
    const bool read = gpu::succeeded(r->device->read_back(back, pixels));
    back->release();
    size_t n = 0;
    if (read)
        for (gpu::Color c : pixels) n += (c & 0xFFFFFFu) != 0;
    return n;
}

void hud_frame(benchmark::State& state)
{
    Stage& st = stage();
    if (!st.error.empty()) {
        state.SkipWithError(st.error.c_str());
        return;
    }
    D3DDisplayDevice* r = st.device.get();
    craft_slot* ship = &craft_slots[SLOT_COMMAND_CRAFT];
    for (uint8_t& k : ship->kind_flags) k = 0;
    ship->kind_flags[KIND_FLAG_COMMAND_CRAFT] = 1;
    ship->flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
    ship->region_ptr = &st.space;
    ship->def = &st.def;
    ship->model = nullptr;
    ship->cockpit_mode[HUD_LAYOUT] = HUD_SHOW_CRAFT_STRIP | HUD_SHOW_SYSTEM_STRIP;
    for (uint8_t& on : ship->display_toggles) on = 1;
    ship->shields = 750;
    ship->shields_max = 1000;
    ship->hull = 400;
    ship->hull_max = 500;
    ship->weapons_armed = 1;
    ship->gun_level = 10;
    ship->main_gun_charge = 20000;
    ship->solar_value = 60;
    ship->flags_5008 = 0x3;
    player_object = ship;
    st.space.objects = ship;
    ship->next = nullptr;
    view_state = 0;
    hud_hidden = false;

    auto frame = [&] {
        hot_area_hover_flags[HOVER_REACTOR] = 1;
        r->BeginScene();
        g2d_clear_screen();
        hud_view_rect = {0, 0, screen_w - 1, screen_h - 1};
        hud_draw(&camera_transform, &st.space);
        r->EndScene();
    };
    frame();
    const size_t lit = lit_pixels(r);
    r->Flip(-1, 0, 0);
    if (lit == 0) {
        state.SkipWithError("the HUD drew nothing");
        player_object = nullptr;
        return;
    }
    for (auto _ : state) {
        frame();
        r->Flip(-1, 0, 0);
        if (st.finish) st.finish();
    }
    state.counters["lit_pixels"] = double(lit);
    st.space.objects = nullptr;
    player_object = nullptr;
}

BENCHMARK(hud_frame)->Unit(benchmark::kMicrosecond);

}  // namespace
