// One pass of the computer screens' modal loop on the OpenGL device: the
// pointer moving between two bitmap buttons each pass (the hover frame
// erased from the backdrop and drawn again, the button blitted back), thirty
// hotspots to test, the flash-text timer and the present. The loop's 20-ms
// sleep is left out: it is the same on every machine.

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "engine/graphics/adapterlist.h"
#include "engine/graphics/displaydevice.h"
#include "frontend/fehost.h"
#include "frontend/hotspot.h"
#include "frontend/logistix.h"
#include "frontend/screenloop.h"
#include "frontend/texts.h"

namespace {

SDL_Window* make_window()
{
    static SDL_Window* window = nullptr;
    if (window) return window;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    window = SDL_CreateWindow("bench", 0, 0, 640, 480, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    return window;
}

int pointer_x = 0, pointer_y = 0;
uint32_t fake_now = 1;
D3DDisplayDevice* device_for_present = nullptr;

void BM_ScreenLoopPass(benchmark::State& state)
{
    SDL_Window* window = make_window();
    if (!window || !AdapterList::Build(std::make_unique<D3DObject>(gpu::create_object()))) {
        state.SkipWithError("no window or adapter");
        return;
    }
    {
        auto r = std::make_unique<D3DDisplayDevice>(0);
        if (r->InitDevice(nullptr, window) != 1) {
            state.SkipWithError("no device");
            AdapterList::Clear();
            return;
        }
        g_renderer = r.get();
        device_for_present = r.get();
        FrontendHost host = frontend_host_defaults();
        host.time_ms = [] { return fake_now += 7; };
        host.clock = [] { return int(fake_now); };
        host.sleep_ms = [](uint32_t) {};
        host.present = [] { device_for_present->Flip(-1, 0, 0); };
        host.pump = [] {};
        host.window_active = [] { return true; };
        host.cursor = [](int* x, int* y) {
            *x = pointer_x;
            *y = pointer_y;
        };
        host.buttons = [] { return 0; };
        host.key_down = [](int) { return false; };
        host.play = [](const char*, float) {};
        host.game_step = [] {};
        fe_host = host;
        // The backdrop, a keyed overlay and two button pictures.
        screen_background = {480, 640, r->CreateTexture(640, 480, nullptr, 0, 2), 0};
        r->FillTexture(screen_background.texture, 0xFF203040u);
        screen_overlay = {480, 640, r->CreateTexture(640, 480, nullptr, TEXTURE_FORMAT_A8R8G8B8, 0), 0};
        BitmapHandle button = {32, 64, r->CreateTexture(64, 32, nullptr, 0, 2), 0};
        r->FillTexture(button.texture, 0xFF808080u);
        for (int i = 0; i < 28; ++i) add_area_hotspot(10 + 14 * i, 500, 22 + 14 * i, 620, 1, 0, nullptr);
        add_bitmap_button(&button, 100, 100, 0, 1, nullptr);
        add_bitmap_button(&button, 200, 100, 0, 2, nullptr);
        pass_callback = flash_text_tick;
        r->BeginScene();
        bool first = true;
        for (auto _ : state) {
            pointer_x = 120;
            pointer_y = first ? 110 : 210;
            first = !first;
            screen_loop(SCREEN_LOOP_ONE_PASS);
        }
        r->EndScene();
        clear_hotspots(0, true);
        free_bitmap(&button);
        free_bitmap(&screen_background);
        free_bitmap(&screen_overlay);
        pass_callback = nullptr;
        fe_host = frontend_host_defaults();
        g_renderer = nullptr;
    }
    AdapterList::Clear();
}
BENCHMARK(BM_ScreenLoopPass)->Unit(benchmark::kMicrosecond);

}  // namespace
