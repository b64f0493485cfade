#pragma once
// The OpenGL stage of the benchmarks that draw the flight screen or its HUD:
// a hidden window of the offscreen driver, the device on the archives as the
// game opens them, the 2-D batches, the palette and the sine table, and the
// player's assets as far as the HUD reads them (their class and stock); and
// the command craft those frames are drawn for.

#include "bench/bench_data.h"
#include <SDL2/SDL.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/graphics/adapterlist.h"
#include "engine/graphics/batch2d.h"
#include "engine/graphics/displaydevice.h"
#include "engine/graphics/texture_load.h"
#include "platform/resource.h"
#include "player_assets/assetclass.h"
#include "player_assets/papi.h"
#include "vxflight/hud/hud.h"
#include "vxflight/menus/menu.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/angles.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"

struct BenchGlStage {
    SDL_Window* window = nullptr;
    std::unique_ptr<D3DDisplayDevice> device;
    AssetClass cls;
    void (*finish)() = nullptr;  // glFinish
    std::string error;           // why the stage is not there ("" when it is)

    BenchGlStage(int w, int h)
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
        window = SDL_CreateWindow("bench", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window || !AdapterList::Build(std::make_unique<D3DObject>(gpu::create_object()))) {
            error = "no window or adapter";
            return;
        }
        // Textures come from the first and the third archive, models and
        // the sky box from the fourth.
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
        screen_width = w;
        screen_height = h;
        palette_load(0);
        sine_table_init();
        for (int i = 0; i < 16; ++i) cls.fighter_classes.push_back(&cls);
        for (int i = 0; i < 3; ++i) cls.shuttle_classes.push_back(&cls);
        papi = new PlayerAssets;
        papi->asset_class_cache = &cls;
    }
};

// The command craft in the region, of the definition and without a model.
inline craft_slot* bench_command_craft(region* space, object_def* def)
{
    craft_slot* ship = &craft_slots[SLOT_COMMAND_CRAFT];
    for (uint8_t& k : ship->kind_flags) k = 0;
    ship->kind_flags[KIND_FLAG_COMMAND_CRAFT] = 1;
    ship->flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
    ship->region_ptr = space;
    ship->def = def;
    ship->model = nullptr;
    return ship;
}

// Its HUD with both strips and every display, a quarter of the shields and
// a fifth of the hull gone.
inline void bench_full_hud(craft_slot* ship)
{
    ship->cockpit_mode[HUD_LAYOUT] = HUD_SHOW_CRAFT_STRIP | HUD_SHOW_SYSTEM_STRIP;
    for (uint8_t& on : ship->display_toggles) on = 1;
    ship->shields = 750;
    ship->shields_max = 1000;
    ship->hull = 400;
    ship->hull_max = 500;
}
