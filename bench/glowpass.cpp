// The glow pass on the OpenGL device at 1024 x 768: one pass over 0, 20 and
// 200 queued glow-mapped materials (each also a depth occluder), with and
// without 20 models whose electric arcs are on, with the demo data's glow
// programs at the settings' default lighting; cost per frame, each frame
// presented and waited for (glFinish), with the device's economy and
// without it (every draw rasterised in full). With nothing queued nothing
// glows. The demo data is found next to the build (../data from the
// program) or where TALVORN_DATA names it.

#include "bench/bench_data.h"
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/graphics/adapterlist.h"
#include "engine/graphics/displaydevice.h"
#include "engine/graphics/shadermanager.h"
#include "engine/graphics/skybox.h"
#include "engine/models/model_instance.h"
#include "host/gpu/d3dx_math.h"

namespace {

constexpr int screen_w = 1024, screen_h = 768, arc_models = 20;

SDL_Window* make_window()
{
    static SDL_Window* window = nullptr;
    if (window) return window;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    window = SDL_CreateWindow("bench", 0, 0, screen_w, screen_h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    return window;
}

int white_texture(D3DDisplayDevice& r, const char* name)
{
    const int id = r.CreateTexture(4, 4, name, 21, 0);
    int format = 0, pitch = 0;
    if (auto* bits = static_cast<uint8_t*>(r.LockTexture(id, &format, &pitch))) {
        for (int y = 0; y < 4; ++y) std::memset(bits + y * pitch, 0xFF, 16);
        r.UnlockTexture(id, bits);
    }
    return id;
}

// A glow-mapped square of half edge 1 facing the camera at the origin.
Mesh* lamp(int base, int glow)
{
    Mesh* m = new Mesh;
    m->vertexCount = 4;
    m->positions = new float[12]{-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0};
    m->normals = new float[12]{0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1};
    m->normalCount = 4;
    m->texCoordCount = 4;
    m->texCoords = new float[8]{0, 0, 1, 0, 0, 1, 1, 1};
    m->faceCount = 2;
    m->faces = new MeshFace[2]{MeshFace{{0, 1, 2}, {0, 1, 2}, 0}, MeshFace{{1, 3, 2}, {1, 3, 2}, 0}};
    m->materialCount = 1;
    m->materials = new MeshMaterial[1];
    std::memset(m->materials, 0, sizeof(MeshMaterial));
    for (int s = 0; s < 6; ++s) m->materials[0].textures[s] = -1;
    m->materials[0].textures[0] = base;
    m->materials[0].textures[4] = glow;
    m->materials[0].flags = MATERIAL_GLOW_MAP;
    m->textureNames.assign(6, std::string());
    m->MergeMaterials();
    m->GenerateTristrips();
    return m;
}

void glow_pass(benchmark::State& state)
{
    const int materials = int(state.range(0));
    const bool arcs_on = state.range(1) != 0, economy = state.range(2) != 0;
    if (!bench_enter_data_folder()) {
        state.SkipWithError("no demo data (set TALVORN_DATA)");
        return;
    }
    SDL_Window* window = make_window();
    if (!window || !AdapterList::Build(std::make_unique<D3DObject>(gpu::create_object()))) {
        state.SkipWithError("no window or adapter");
        return;
    }
    auto r = std::make_unique<D3DDisplayDevice>(0);
    g_renderer = r.get();
    if (r->InitDevice(nullptr, window) != 1) {
        state.SkipWithError("no device");
        g_renderer = nullptr;
        AdapterList::Clear();
        return;
    }
    r->device->recording = false;
    r->device->economy = economy;
    ShaderManager::Instance()->Reload(1);  // the "MEDIUM" lighting of the settings' default
    const auto finish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    gpu::Matrix p;
    gpu::matrix_perspective_fov_lh(&p, 1.2f, float(screen_w) / screen_h, 1.0f, 20000.0f);
    Matrix4 proj;
    for (int k = 0; k < 16; ++k) proj.m[k] = p.m[k / 4][k % 4];
    r->LoadProjMatrix(proj);
    r->LoadViewIdentity();
    r->LoadWorldIdentity();
    ShaderManager* sm = ShaderManager::Instance();
    SkyBox sky(1.0f, 0xFFFFFFFFu);
    sky.cubeTexture = reinterpret_cast<gpu::CubeTexture*>(&sky);  // only its presence is asked
    sm->SetSkyBox(&sky);
    Mesh* square = lamp(white_texture(*r, "bench_hull"), white_texture(*r, "bench_glow"));
    std::vector<Matrix4> places;
    for (int i = 0; i < materials; ++i) {
        Matrix4 m;
        m.SetTranslation(Vector4(float(i % 20) * 3.0f - 30.0f, float(i / 20) * 3.0f - 15.0f, 60.0f));
        places.push_back(m);
    }
    std::vector<std::unique_ptr<ModelInstance>> arcs;
    std::vector<Matrix4> arcPlaces;
    for (int i = 0; arcs_on && i < arc_models; ++i) {
        arcs.push_back(std::make_unique<ModelInstance>("demo_fighter.3d", nullptr, 0));
        arcs.back()->SetGasEffect(true);
        Matrix4 m;
        m.SetTranslation(Vector4(float(i % 5) * 40.0f - 80.0f, float(i / 5) * 30.0f - 45.0f, 300.0f));
        arcPlaces.push_back(m);
    }
    if (!sm->glowTargetA || !sm->glowTargetB) state.SkipWithError("the device made no glow targets");
    for (auto _ : state) {
        r->BeginScene();
        r->Clear(CLEAR_COLOUR | CLEAR_DEPTH);
        sm->ResetFrameLists();
        for (const Matrix4& m : places) {
            sm->QueueGlowMesh(square, m);
            sm->QueueGlowMaterial(square, 0, m);
        }
        for (size_t i = 0; i < arcs.size(); ++i) sm->QueueGlowNode(arcs[i].get(), arcPlaces[i]);
        sm->DoGlowPass();
        r->EndScene();
        r->Flip(-1, 0, 0);
        finish();
    }
    state.counters["materials"] = materials;
    sm->ResetFrameLists();
    sm->SetSkyBox(nullptr);
    sky.cubeTexture = nullptr;
    arcs.clear();
    delete square;
    sm->ReleaseShaderTable();
    g_renderer = nullptr;
    r.reset();
    AdapterList::Clear();
}

}  // namespace

BENCHMARK(glow_pass)
    ->ArgsProduct({{0, 20, 200}, {0, 1}, {1, 0}})
    ->ArgNames({"materials", "arcs", "economy"})
    ->Unit(benchmark::kMillisecond);
