// A 640 x 480 screen full of text through the renderer's texture fonts:
// every row of the default font filled with glyphs, queued and drawn fifty
// glyphs per draw at the end of the scene, then presented. On the OpenGL
// device (the whole cost) and on the recording-free null device (the cost on
// the processor alone). Also the cost of making a font of each texture size.

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/adapterlist.h"
#include "engine/graphics/displaydevice.h"
#include "engine/graphics/texturefont.h"

namespace {

constexpr int screen_w = 640, screen_h = 480;

SDL_Window* make_window()
{
    static SDL_Window* window = nullptr;
    if (window) return window;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    window = SDL_CreateWindow("bench", 0, 0, screen_w, screen_h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    return window;
}

// The rows of text that fill the screen in the default font.
std::vector<std::string> screen_text(D3DDisplayDevice& r, int& glyphs)
{
    static const char sample[] = "The quick brown fox jumps over the lazy dog 0123456789 - SHIELDS 100% ";
    std::vector<std::string> rows;
    const int row_height = r.GetTextHeight("Ag", -1) - 1;
    glyphs = 0;
    for (int y = 0; y + row_height <= screen_h; y += row_height) {
        std::string row;
        for (size_t i = size_t(y); r.GetTextWidth((row + sample[i % (sizeof sample - 1)]).c_str(), -1) <= screen_w; ++i)
            row += sample[i % (sizeof sample - 1)];
        glyphs += int(row.size());
        rows.push_back(row);
    }
    return rows;
}

void draw_screen(benchmark::State& state, bool null_device)
{
    SDL_Window* window = nullptr;
    if (!null_device) {
        window = make_window();
        if (!window) {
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
        // The null device keeps no record of the calls and draws.
        r->device->recording = false;
        int glyphs = 0;
        const std::vector<std::string> rows = screen_text(*r, glyphs);
        const int row_height = r->GetTextHeight("Ag", -1) - 1;
        for (auto _ : state) {
            r->BeginScene();
            r->Clear(CLEAR_COLOUR);
            int y = 0;
            for (const std::string& row : rows) {
                r->DrawTextString(row.c_str(), 0, y, 0xFFFFFFFFu, 0, 0, nullptr, 0xFF000000u);
                y += row_height;
            }
            r->EndScene();
            r->Flip(-1, 0, 0);
        }
        state.counters["glyphs"] = glyphs;
        state.counters["glyphs/s"] = benchmark::Counter(double(glyphs) * double(state.iterations()),
                                                        benchmark::Counter::kIsRate);
    }
    AdapterList::Clear();
}

void BM_ScreenOfTextGl(benchmark::State& state) { draw_screen(state, false); }
void BM_ScreenOfTextNull(benchmark::State& state) { draw_screen(state, true); }

// Making a font: glyphs measured, drawn and turned into the texture.
void BM_MakeFont(benchmark::State& state)
{
    gpu::Object* object = gpu::create_null_object();
    if (!AdapterList::Build(std::make_unique<D3DObject>(object))) {
        state.SkipWithError("no adapter");
        return;
    }
    {
        D3DDisplayDevice r(0);
        if (r.InitDevice(nullptr, nullptr) != 1) {
            state.SkipWithError("no device");
            AdapterList::Clear();
            return;
        }
        r.device->recording = false;
        uint32_t side = 0;
        for (auto _ : state) {
            TextureFont f("Arial", uint32_t(state.range(0)), 0, nullptr);
            f.InitDeviceObjects(r.device);
            side = f.texture_width;
        }
        state.counters["texture"] = side;
    }
    AdapterList::Clear();
}

}  // namespace

BENCHMARK(BM_ScreenOfTextGl)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScreenOfTextNull)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MakeFont)->Arg(12)->Arg(20)->Arg(41)->Unit(benchmark::kMillisecond);
