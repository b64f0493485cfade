// The terrain's tile work on the demo planet EARTH over the OpenGL device:
// a full rebuild of the tile map (65,536 tiles); one-tile scrolls in x, in z
// and diagonally (256, 256 and 511 tiles); and the per-frame update's grid,
// records and patch packing (with the buffer uploads) at view radius 12,
// 16 (the demo's "LOW"), 20, 24 and 25, with the vertices and indices each
// fills and the quads the buffers had no room for; the near-ground blend
// map's rebuild (9,216 cells and the nine patches' buffer refills); and a
// whole surface frame (sky and terrain passes 1-3) at view radius 12, 16,
// 20 and 25; the vegetation: a forced tree rebuild, the grass after a jump
// and the tree, object and grass passes drawn together; and the game's
// ground query on the near grid and the tile map.

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "bench/bench_data.h"
#include "engine/graphics/adapterlist.h"
#include "engine/graphics/displaydevice.h"
#include "host/gpu/device.h"
#include "terrain/layers.h"
#include "terrain/pte.h"
#include "terrain/pte2.h"
#include "terrain/vegetation.h"
#include "vxflight/planet/vxpte2.h"

namespace {

struct Planet {
    SDL_Window* window = nullptr;
    std::unique_ptr<D3DDisplayDevice> renderer;

    bool make()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("TALVORN_NONINTERACTIVE", "1", 0);
        if (!bench_enter_data_folder()) return false;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        window = SDL_CreateWindow("bench", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window) return false;
        gpu::Object* object = gpu::create_object();
        if (!object || !AdapterList::Build(std::make_unique<D3DObject>(object))) return false;
        renderer = std::make_unique<D3DDisplayDevice>(0);
        if (renderer->InitDevice(nullptr, window) != 1) return false;
        g_renderer = renderer.get();
        pte2GameArchives[0] = ResOpenArchive("RESLIB3.RES");
        if (pte2GameArchives[0] <= 0) return false;
        renderer->SetTextureArchives(pte2GameArchives[0], pte2GameArchives[0]);
        pte2Init();
        return pte2LoadPlanet("earth");
    }
    ~Planet()
    {
        pte2Shutdown();
        g_renderer = nullptr;
        renderer.reset();
        AdapterList::Clear();
        if (window) SDL_DestroyWindow(window);
    }
};

void BM_FullRebuild(benchmark::State& state)
{
    Planet planet;
    if (!planet.make()) return state.SkipWithError("no GL device or demo data");
    const Pte2Camera& c = pte2Camera;
    for (auto _ : state) {
        pte2Engine.forceRebuild = 1;
        pte2UpdatePatches(c.tileX, c.tileZ, c.ringX, c.ringZ);
    }
    pte2Engine.forceRebuild = 0;
    state.counters["tiles"] = 65536;
}
BENCHMARK(BM_FullRebuild)->Unit(benchmark::kMillisecond);

// Steps back and forth by one tile: every call scrolls one step.
void BM_Scroll(benchmark::State& state)
{
    Planet planet;
    if (!planet.make()) return state.SkipWithError("no GL device or demo data");
    const int sx = int(state.range(0)), sz = int(state.range(1));
    const Pte2Camera& c = pte2Camera;
    int k = 0;
    for (auto _ : state) {
        const int d = (k++ & 1) ? 0 : 1;
        pte2UpdatePatches((c.tileX + d * sx) & 255, (c.tileZ + d * sz) & 255, (c.ringX + d * sx) & 1023,
                          (c.ringZ + d * sz) & 1023);
    }
    state.counters["tiles"] = sx && sz ? 511 : 256;
}
BENCHMARK(BM_Scroll)->Args({1, 0})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMicrosecond);

// The update of a frame in which the camera reached another tile, the tile
// map already there: grid, records, packing and upload, at tile (384, 640).
void BM_UpdateTerrain(benchmark::State& state)
{
    Planet planet;
    if (!planet.make()) return state.SkipWithError("no GL device or demo data");
    // At tile (384, 640), where land and sea meet.
    pte2SetCamera(384 * 800.0 + 400.0, 200.0, 640 * 800.0 + 400.0);
    pte2Engine.viewRadius = int(state.range(0));
    for (auto _ : state) {
        pte2Engine.changed = 1;
        pte2UpdateTerrain(1);
    }
    const Pte2PatchState& p = pte2PatchState;
    state.counters["vertices"] = p.vertexCount;
    state.counters["indices"] = p.indexCount;
    state.counters["vertex_room"] = PTE2_PATCH_VERTICES;
    state.counters["index_room"] = PTE2_PATCH_INDICES;
    state.counters["dropped_quads"] = p.droppedQuads;
    state.counters["groups"] = p.baseGroupCount + p.layerGroupCount;
}
BENCHMARK(BM_UpdateTerrain)->Arg(12)->Arg(16)->Arg(20)->Arg(24)->Arg(25)->Unit(benchmark::kMicrosecond);

// The blend map rebuilt from the nine near tiles and the nine patches'
// base, layer and index buffers refilled, ten tiles west of tile (384, 640).
void BM_UpdateBlendMap(benchmark::State& state)
{
    Planet planet;
    if (!planet.make()) return state.SkipWithError("no GL device or demo data");
    pte2SetCamera(384 * 800.0 + 400.0 - 8000.0, 3000.0, 640 * 800.0 + 400.0);
    pte2Engine.forceRebuild = 1;
    pte2UpdateTerrain(1);
    for (auto _ : state) pte2UpdateBlendMap();
    int layers = 0;
    for (const Pte2DetailPatch& p : pte2BlendMap.patches) layers += p.layerCount;
    state.counters["cells"] = PTE2_BLEND_SIDE * PTE2_BLEND_SIDE;
    state.counters["buffers"] = 9 * (PTE2_TILE_LAYERS + 2);
    state.counters["layers_drawn"] = layers;
}
BENCHMARK(BM_UpdateBlendMap)->Unit(benchmark::kMicrosecond);

// A surface frame at noon, 30 units above the ground looking level: the
// terrain update, the sky, modes 1 and 3 and terrain passes 1-3, ended by
// the device (its frame waits for the drawing).
void BM_SurfaceFrame(benchmark::State& state)
{
    Planet planet;
    if (!planet.make()) return state.SkipWithError("no GL device or demo data");
    pte2Engine.viewRadius = int(state.range(0));
    pte2SetWeather(0);
    pte2SetLocalTimeHM(12, 0);
    const double x = 384 * 800.0 + 400.0 - 8000.0, z = 640 * 800.0 + 400.0;
    pte2SetCamera(x, 0.0, z);
    pte2SetCamera(x, double(pte2Camera.ground) + 30.0, z);
    pte2Engine.forceRebuild = 1;
    pte2UpdateTerrain(1);
    D3DDisplayDevice* r = planet.renderer.get();
    r->SetPerspective(90.0f, 1.0f, 250000.0f);
    Matrix4 view;
    for (int k = 0; k < 16; ++k) view.m[k] = 0.0f;
    view.m[2] = 1.0f, view.m[5] = 1.0f, view.m[8] = -1.0f, view.m[15] = 1.0f;
    view.m[13] = -pte2Camera.height;
    for (auto _ : state) {
        r->BeginScene();
        r->Clear(CLEAR_COLOUR | CLEAR_DEPTH);
        pte2UpdateTerrain(1);
        r->LoadViewMatrix(view);
        pte2DrawSky();
        r->SetState(RS_DEPTH_TEST, 1);
        r->SetState(RS_DEPTH_WRITE, 1);
        pte2SetRenderState(1);
        pte2SetRenderState(3);
        for (int pass = 1; pass <= 3; ++pass) pte2DrawTerrain(pass);
        r->EndScene();
        r->device->present();
    }
    state.counters["radius"] = double(pte2Engine.viewRadius);
}
BENCHMARK(BM_SurfaceFrame)->Arg(12)->Arg(16)->Arg(20)->Arg(25)->Unit(benchmark::kMicrosecond);

// The same frame with the layers of the surface pass: the distant ground
// after the sky, the water (its near ground counted as holding water)
// before the terrain passes and the cloud plane after them.
void BM_SurfaceFrameWithLayers(benchmark::State& state)
{
    Planet planet;
    if (!planet.make()) return state.SkipWithError("no GL device or demo data");
    pte2Engine.viewRadius = int(state.range(0));
    pte2SetWeather(0);
    pte2SetLocalTimeHM(12, 0);
    const double x = 384 * 800.0 + 400.0 - 8000.0, z = 640 * 800.0 + 400.0;
    pte2SetCamera(x, 0.0, z);
    pte2SetCamera(x, double(pte2Camera.ground) + 30.0, z);
    pte2Engine.forceRebuild = 1;
    pte2UpdateTerrain(1);
    pte2BlendMap.waterFloor = 1;
    D3DDisplayDevice* r = planet.renderer.get();
    r->SetPerspective(90.0f, 1.0f, 250000.0f);
    Matrix4 view;
    for (int k = 0; k < 16; ++k) view.m[k] = 0.0f;
    view.m[2] = 1.0f, view.m[5] = 1.0f, view.m[8] = -1.0f, view.m[15] = 1.0f;
    view.m[13] = -pte2Camera.height;
    const auto frame = [&] {
        r->BeginScene();
        r->Clear(CLEAR_COLOUR | CLEAR_DEPTH);
        pte2UpdateTerrain(1);
        r->LoadViewMatrix(view);
        r->SetState(RS_DEPTH_TEST, 0);
        pte2DrawSky();
        pte2DrawEnvironment();
        r->SetState(RS_DEPTH_TEST, 1);
        pte2SetRenderState(3);
        pte2DrawWater();
        r->SetState(RS_DEPTH_WRITE, 1);
        for (int pass = 1; pass <= 3; ++pass) pte2DrawTerrain(pass);
        r->SetState(RS_DEPTH_WRITE, 0);
        pte2DrawClouds();
        r->SetState(RS_DEPTH_WRITE, 1);
        r->EndScene();
        r->device->present();
    };
    // The first frame makes the layers' device programs.
    frame();
    for (auto _ : state) frame();
    state.counters["radius"] = double(pte2Engine.viewRadius);
}
BENCHMARK(BM_SurfaceFrameWithLayers)->Arg(16)->Arg(25)->Unit(benchmark::kMicrosecond);


// The game's ground query, as the simulation's 21 callers ask it each frame:
// one call for a point on the near-ground grid around the camera, and one
// for a point 4,000 units off, on the tile map; ten tiles west of tile
// (384, 640).
void BM_PlanetGroundHeight(benchmark::State& state)
{
    Planet planet;
    if (!planet.make()) return state.SkipWithError("no GL device or demo data");
    const double cx = 384 * 800.0 + 400.0 - 8000.0, cz = 640 * 800.0 + 400.0;
    pte2SetCamera(cx, 3000.0, cz);
    pte2Engine.forceRebuild = 1;
    pte2UpdateTerrain(1);
    const double H = double(pte2PlanetSize()) * 102400.0;
    const double off = state.range(0) ? 4000.0 : 0.0;
    double sum = 0.0;
    int k = 0;
    for (auto _ : state) {
        const double d = double(k++ & 15) * 7.0;
        const vec3d p{H - (cz + d), cx + off + d - H, 0.0};
        sum += planet_ground_height(&p);
    }
    benchmark::DoNotOptimize(sum);
    state.counters["fine"] = pte_fine_ground;
    state.SetLabel(state.range(0) ? "tile map" : "near grid");
}
BENCHMARK(BM_PlanetGroundHeight)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

}  // namespace

// --- the vegetation: a forced tree rebuild (2,536 placements and the far-to-
// near sort), the grass re-placed after a jump (3,000 tufts), and the three
// vegetation passes drawn on the meadow 2 units above the ground.

namespace {

void standOnTheMeadow(double above)
{
    pte2SetWeather(0);
    pte2SetLocalTimeHM(12, 0);
    const double x = 384 * 800.0 + 400.0 - 8000.0, z = 640 * 800.0 + 400.0;
    pte2SetCamera(x, 0.0, z);
    pte2SetCamera(x, double(pte2Camera.ground) + above, z);
    pte2UpdateTerrain(1);
    pte2UpdateClimate();
}

void BM_TreeRebuild(benchmark::State& state)
{
    Planet planet;
    if (!planet.make()) return state.SkipWithError("no GL device or demo data");
    standOnTheMeadow(2.0);
    D3DDisplayDevice* r = planet.renderer.get();
    for (auto _ : state) {
        pte2Engine.vegetationRebuild = 1;
        r->BeginScene();
        pte2DrawTrees();
        r->EndScene();
    }
    state.counters["placed"] = double(pte2Trees.placed);
    state.counters["triangles"] = double(pte2Trees.triangles);
}
BENCHMARK(BM_TreeRebuild)->Unit(benchmark::kMicrosecond);

void BM_GrassAfterJump(benchmark::State& state)
{
    Planet planet;
    if (!planet.make()) return state.SkipWithError("no GL device or demo data");
    standOnTheMeadow(40.0);   // above 30: placement and vertices only
    for (auto _ : state) {
        pte2Engine.vegetationRebuild = 1;
        pte2DrawGrass();
    }
    state.counters["placed"] = double(pte2Grass.placed);
}
BENCHMARK(BM_GrassAfterJump)->Unit(benchmark::kMicrosecond);

void BM_VegetationPasses(benchmark::State& state)
{
    Planet planet;
    if (!planet.make()) return state.SkipWithError("no GL device or demo data");
    standOnTheMeadow(2.0);
    D3DDisplayDevice* r = planet.renderer.get();
    r->SetPerspective(90.0f, 0.5f, 250000.0f);
    Matrix4 view;
    for (int k = 0; k < 16; ++k) view.m[k] = 0.0f;
    view.m[2] = 1.0f, view.m[5] = 1.0f, view.m[8] = -1.0f, view.m[15] = 1.0f;
    view.m[12] = pte2Camera.inTileZ, view.m[13] = -pte2Camera.height, view.m[14] = -pte2Camera.inTileX;
    for (auto _ : state) {
        r->BeginScene();
        r->Clear(CLEAR_COLOUR | CLEAR_DEPTH);
        r->LoadViewMatrix(view);
        pte2DrawTrees();
        pte2DrawObjects();
        pte2DrawGrass();
        r->EndScene();
        r->device->present();
    }
    state.counters["tree_triangles"] = double(pte2Trees.triangles);
    state.counters["tufts"] = double(pte2Grass.visibleCount);
    state.counters["members"] = double(pte2Flocks.drawn);
}
BENCHMARK(BM_VegetationPasses)->Unit(benchmark::kMicrosecond);

}  // namespace
