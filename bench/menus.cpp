// The pop-up menus at 640 x 480: a list menu of 1,024 object rows (four
// columns each) built from its text and laid out, and one frame of it drawn
// while it scrolls, on the OpenGL device and on the null device (the
// processor's share). A frame draws the visible rows only, so a frame of
// the 1,024-row menu costs about what one of 64 rows costs; the "rows"
// counter is what the frame drew.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/graphics/adapterlist.h"
#include "engine/graphics/batch2d.h"
#include "engine/graphics/displaydevice.h"
#include "vxflight/hud/hud.h"
#include "vxflight/menus/menu.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/g2d.h"

namespace {

constexpr int screen_w = 640, screen_h = 480;

std::string list_text(int rows)
{
    std::string t = "Priority Items|-";
    for (int i = 1; i <= rows; ++i)
        t += "|\x1b" "c\x0a" "VESPER\tHUM\tMIL\tCRAFT " + std::to_string(i) + "\tPATROL\tRNG:" + std::to_string(i % 97) +
             ".5";
    return t;
}

void BM_MenuBuildAndLayout(benchmark::State& state)
{
    screen_width = screen_w;
    screen_height = screen_h;
    const std::string text = list_text(int(state.range(0)));
    for (auto _ : state) {
        PopupMenu* m = new PopupMenu(1);
        menu_build_from_text(nullptr, m, text.c_str(), 100, 300, 1, 0);
        benchmark::DoNotOptimize(m->visible_rows);
        menu_close_all();
    }
}

void draw_frames(benchmark::State& state, bool null_device)
{
    SDL_Window* window = nullptr;
    if (!null_device) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 ||
            !(window = SDL_CreateWindow("bench", 0, 0, screen_w, screen_h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN))) {
            state.SkipWithError("no window");
            return;
        }
    }
    gpu::Object* object = null_device ? gpu::create_null_object() : gpu::create_object();
    if (!AdapterList::Build(std::make_unique<D3DObject>(object))) {
        state.SkipWithError("no adapter");
        return;
    }
    {
        auto r = std::make_unique<D3DDisplayDevice>(0);
        if (null_device) r->SetDisplayMode(false, screen_w, screen_h, 32, 2, nullptr);
        if (r->InitDevice(nullptr, window) != 1) {
            state.SkipWithError("no device");
            AdapterList::Clear();
            return;
        }
        if (null_device) r->device->recording = false;
        g_renderer = r.get();
        batch_streams_reset();
        screen_width = screen_w;
        screen_height = screen_h;
        palette_load(0);
        PopupMenu* m = new PopupMenu(1);
        menu_build_from_text(nullptr, m, list_text(int(state.range(0))).c_str(), 100, 300, 1, 0);
        // Scrolled to the middle, as a player reading the list would be.
        const int32_t R = PopupMenu::RowHeight();
        const int32_t middle = (m->used - m->visible_rows) / 2;
        if (m->scrolling && middle > 0) {
            for (int32_t i = 1; i < m->used; ++i) {
                m->entries[i].top -= middle * R;
                m->entries[i].bottom -= middle * R;
            }
            m->scroll_px = middle * R;
        }
        for (auto _ : state) {
            r->BeginScene();
            r->Clear(CLEAR_COLOUR);
            hud_clip_full_screen();
            menu_draw(m);
            r->EndScene();
            r->Flip(-1, 0, 0);
        }
        state.counters["rows"] = m->fixed_rows + m->rows_in_view;
        menu_close_all();
        batch_streams_reset();
        g2d_shutdown();
        g_renderer = nullptr;
    }
    AdapterList::Clear();
    if (window) SDL_DestroyWindow(window);
}

void BM_MenuFrameGl(benchmark::State& state) { draw_frames(state, false); }
void BM_MenuFrameNull(benchmark::State& state) { draw_frames(state, true); }

}  // namespace

BENCHMARK(BM_MenuBuildAndLayout)->Arg(64)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuFrameGl)->Arg(64)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuFrameNull)->Arg(64)->Arg(1024)->Unit(benchmark::kMicrosecond);
