// One frame of 500 model instances (a mix of the demo models: ships,
// stations, weapons, persons playing their animations, the pulsing site
// marker, rocks) each updated and drawn through the model draw, the mesh
// draws, the renderer and the device layer, then presented. On the OpenGL
// device (the whole cost) and on the null device without its call records
// (the cost on the processor alone). Reports the cost per instance. Then 50
// fighters breaking up with their explosion hardpoints: the cost per model.
//
// The demo data is found next to the build (../data from the program) or
// where TALVORN_DATA names it.

#include "bench/bench_data.h"
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/effects/effectlist.h"
#include "engine/effects/effectscene.h"
#include "engine/graphics/adapterlist.h"
#include "engine/graphics/displaydevice.h"
#include "engine/graphics/shadermanager.h"
#include "engine/models/explosion_defs.h"
#include "engine/models/model_instance.h"
#include "host/gpu/d3dx_math.h"
#include "platform/resource.h"
#include "vxflight/shell/worldframe.h"

namespace {

constexpr int screen_w = 640, screen_h = 480, instances = 500;

const char* const kModels[] = {
    "demo_fighter.3d", "raider_fighter.3d", "demo_shuttle.3d", "freighter.3d", "station_trade.3d",
    "LASER.3D", "STS_ANALOG.3D", "MINE_CRAB.3D", "CARGO1.3D", "MARINE_SFORCE.3D",
    "officer_mcmdr.3d", "sitemark.3d", "ASTEROID1.3D", "ASTEROID7.3D", "FRAG2.3D", "icmk2.3d",
};


SDL_Window* make_window()
{
    static SDL_Window* window = nullptr;
    if (window)
        return window;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return nullptr;
    window = SDL_CreateWindow("bench", 0, 0, screen_w, screen_h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    return window;
}

// The renderer on the OpenGL device (or the null device without its call
// records) with a perspective looking down +z; null (the state skipped)
// when something is missing.
std::unique_ptr<D3DDisplayDevice> open_renderer(benchmark::State& state, bool null_device)
{
    if (!bench_enter_data_folder()) {
        state.SkipWithError("no demo data (set TALVORN_DATA)");
        return nullptr;
    }
    SDL_Window* window = null_device ? nullptr : make_window();
    if (!null_device && !window) {
        state.SkipWithError("no window");
        return nullptr;
    }
    gpu::Object* object = null_device ? gpu::create_null_object() : gpu::create_object();
    if (!AdapterList::Build(std::make_unique<D3DObject>(object))) {
        state.SkipWithError("no adapter");
        return nullptr;
    }
    auto r = std::make_unique<D3DDisplayDevice>(0);
    g_renderer = r.get();
    if (null_device)
        r->SetDisplayMode(false, screen_w, screen_h, 32, 2, nullptr);
    if (r->InitDevice(nullptr, window) != 1) {
        state.SkipWithError("no device");
        g_renderer = nullptr;
        AdapterList::Clear();
        return nullptr;
    }
    r->device->recording = false;
    gpu::Matrix p;
    gpu::matrix_perspective_fov_lh(&p, 1.2f, float(screen_w) / screen_h, 1.0f, 20000.0f);
    Matrix4 proj;
    for (int k = 0; k < 16; ++k)
        proj.m[k] = p.m[k / 4][k % 4];
    r->LoadProjMatrix(proj);
    r->LoadViewIdentity();
    r->LoadWorldIdentity();
    r->viewports[0].cot = r->viewports[0].aspect_cot = 1.0f;
    r->viewports[0].near_plane = 1.0f;
    return r;
}

void close_renderer(std::unique_ptr<D3DDisplayDevice> r)
{
    g_renderer = nullptr;
    r.reset();
    AdapterList::Clear();
}

void draw_models(benchmark::State& state, bool null_device)
{
    std::unique_ptr<D3DDisplayDevice> r = open_renderer(state, null_device);
    if (!r)
        return;
    {
        std::vector<std::unique_ptr<ModelInstance>> models;
        for (int i = 0; i < instances; ++i) {
            auto m = std::make_unique<ModelInstance>(kModels[i % (sizeof kModels / sizeof kModels[0])], nullptr, 0);
            // A block of 10 x 10 x 5 places in front of the camera.
            m->SetPosition(Vector4(float(i % 10 - 5) * 60.0f, float((i / 10) % 10 - 5) * 40.0f,
                                   400.0f + float(i / 100) * 150.0f));
            m->SetRotation(Vector4(float(i * 7 % 360), float(i * 13 % 360), 0));
            m->SetAnimation(0, 1);
            models.push_back(std::move(m));
        }
        // One frame with the calls recorded: how many draws reach the device.
        r->device->recording = true;
        r->device->calls.clear();
        r->BeginScene();
        for (auto& m : models) {
            m->UpdateTransforms(0.0f);
            m->Draw(1, 1, 64.0f, 1);
        }
        r->EndScene();
        int draws = 0;
        for (const gpu::CallRecord& c : r->device->calls)
            draws += c.name == "draw_indexed_primitive";
        r->device->calls.clear();
        r->device->draws.clear();
        r->device->recording = false;
        ShaderManager::Instance()->ResetFrameLists();
        for (auto _ : state) {
            r->BeginScene();
            r->Clear(CLEAR_COLOUR | CLEAR_DEPTH);
            for (auto& m : models) {
                m->UpdateTransforms(0.02f);
                m->Draw(1, 1, 64.0f, 1);
            }
            ShaderManager::Instance()->ResetFrameLists();
            r->EndScene();
            r->Flip(-1, 0, 0);
        }
        state.counters["instances"] = instances;
        state.counters["draws"] = draws;
        state.counters["per instance"] = benchmark::Counter(double(instances) * double(state.iterations()),
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        models.clear();
    }
    close_renderer(std::move(r));
}

// 50 raider fighters breaking up with the demo "fighter.xpl" hardpoints:
// each frame advances the break-up by 200 ms (the death step's ten times
// 20 ms), draws the models (their windows, fireballs, one-shot effects and
// flying parts) and runs the effects scene and the effect list. After 30 s
// of break-up the models are reset and start again. Reports the cost per
// model.
void draw_breakups(benchmark::State& state, bool null_device)
{
    constexpr int breaking = 50;
    std::unique_ptr<D3DDisplayDevice> r = open_renderer(state, null_device);
    if (!r)
        return;
    {
        if (ResOpenArchive("RESLIB1A.RES") <= 0 || !explosion_defs_file.Open("zkxpl.ini", 1)) {
            state.SkipWithError("no zkxpl.ini in the demo archives");
            close_renderer(std::move(r));
            return;
        }
        effect_settings.exploding_child_particles = true;
        std::vector<std::unique_ptr<ModelInstance>> models;
        for (int i = 0; i < breaking; ++i) {
            auto m = std::make_unique<ModelInstance>("raider_fighter.3d", nullptr, 0);
            m->SetPosition(Vector4(float(i % 10 - 5) * 60.0f, float(i / 10 - 2) * 40.0f, 500.0f));
            m->SetRotation(Vector4(float(i * 7 % 360), float(i * 13 % 360), 0));
            m->UpdateTransforms(0.0f);
            m->LoadEffectSection(explosion_defs_file.Stream(), "fighter.xpl", true);
            models.push_back(std::move(m));
        }
        auto start = [&] {
            for (auto& m : models) {
                m->Reset();
                m->StartBreakup();
            }
        };
        start();
        int frame = 0;
        for (auto _ : state) {
            if (++frame % 150 == 0)
                start();
            r->BeginScene();
            r->Clear(CLEAR_COLOUR | CLEAR_DEPTH);
            for (auto& m : models) {
                m->UpdateBreakup(200);
                m->UpdateTransforms(0.02f);
                m->Draw(1, 1, 64.0f, 1);
            }
            EffectScene::Instance()->DrawNodes();
            EffectList::Global().RunFramePasses();
            ShaderManager::Instance()->ResetFrameLists();
            r->EndScene();
            r->Flip(-1, 0, 0);
        }
        state.counters["models"] = breaking;
        state.counters["per model"] = benchmark::Counter(double(breaking) * double(state.iterations()),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        models.clear();
        EffectList::Global().Clear();
        explosion_defs_file.Close();
        effect_settings.exploding_child_particles = false;
    }
    close_renderer(std::move(r));
}

void BM_ModelsGl(benchmark::State& state) { draw_models(state, false); }
void BM_ModelsNull(benchmark::State& state) { draw_models(state, true); }
void BM_BreakupGl(benchmark::State& state) { draw_breakups(state, false); }
void BM_BreakupNull(benchmark::State& state) { draw_breakups(state, true); }

}  // namespace

BENCHMARK(BM_ModelsGl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelsNull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BreakupGl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BreakupNull)->Unit(benchmark::kMillisecond);
