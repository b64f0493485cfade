// The particle passes on the OpenGL device: one frame of the five passes over
// 100 base effects of 100 particles each (10,000 camera-facing quads in one
// batch, 209 chunks through the ring), and the point-sprite draw of the same
// particles, per frame; and the effects scene's node pass over 10 fireballs
// of 1,250 items and 20 fire plumes of 250 (17,500 quads in 30 draws); and
// the five passes over 50 sparks effects of 200 sparks and 50 smoke effects
// of 100 puffs, all re-emitting for ever; snow of 8,000 flakes and rain of
// 6,000 drops (the "ULTRA" weather) around the camera; a black hole with its
// 1,000-item glow node; 150 weapon beams with their flares; 20 shield
// shells of 4,225 vertices each with a hit spot and 20 jittering arcs.

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/effects/anomaly.h"
#include "engine/effects/effectlist.h"
#include "engine/effects/effectscene.h"
#include "engine/effects/electricity.h"
#include "engine/effects/explosionnode.h"
#include "engine/effects/shield.h"
#include "engine/effects/smoke.h"
#include "engine/effects/sparks.h"
#include "engine/effects/weathernode.h"
#include "engine/models/model_instance.h"
#include "host/win/clock.h"
#include "engine/graphics/adapterlist.h"
#include "engine/graphics/displaydevice.h"
#include "host/gpu/d3dx_math.h"
#include "host/gpu/device.h"

namespace {

// The window is square, which is why begin_frame can give the projection an aspect ratio of 1.0.
constexpr int size = 256;
constexpr int effect_count = 100;
constexpr int particles_each = 100;

// One per benchmark run. When make() fails the benchmark skips itself, and the destructor then
// runs on whatever was built so far, so both members start out null and the window is tested
// before it is destroyed. Objects with device resources that a benchmark declares after its Scene
// are destroyed before it, while the device still exists.
struct Scene {
    SDL_Window* window = nullptr;
    std::unique_ptr<D3DDisplayDevice> renderer;

    bool make()
    {
        // The last argument 0 keeps a driver already chosen in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        window = SDL_CreateWindow("bench", 0, 0, size, size, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window) return false;
        gpu::Object* object = gpu::create_object();
        if (!object || !AdapterList::Build(std::make_unique<D3DObject>(object))) return false;
        renderer = std::make_unique<D3DDisplayDevice>(0);
        if (renderer->InitDevice(nullptr, window) != 1) return false;
        // Set only once the device is up, so a failed InitDevice never leaves the global pointing
        // at it.
        g_renderer = renderer.get();
        EffectList::Global().Init();
        for (int i = 0; i < effect_count; ++i) {
            // A 10 by 10 grid, 6 units apart and centred on the view axis: effect 37 lies at x = 7
            // * 6 - 27 = 15, y = 3 * 6 - 27 = -9. With the 60 degree view the half height at depth
            // 80 is about 46, so centres up to 27 from the axis are on screen.
            const Vector4 at(float(i % 10) * 6.0f - 27.0f, float(i / 10) * 6.0f - 27.0f, 80.0f);
            auto* e = new ParticleEffect(particles_each, at, EFFECT_BLEND_ADD, nullptr, EFFECT_MANUAL);
            e->LoadResources();
            EffectList::Global().Add(e);
        }
        return true;
    }
    // Sets the whole view state anew, so nothing a previous frame loaded, such as a world matrix,
    // carries over into the next.
    void begin_frame()
    {
        const uint32_t black = 0xFF000000u;
        renderer->SetClearValues(1, &black);
        renderer->BeginScene();
        renderer->Clear(CLEAR_COLOUR | CLEAR_DEPTH);
        gpu::Matrix proj;
        // 1.0472 radians is 60 degrees. The matrix is left-handed, so positive z lies in front of
        // the camera; what the benchmarks place must stay between depths 1 and 1000.
        gpu::matrix_perspective_fov_lh(&proj, 1.0472f, 1.0f, 1.0f, 1000.0f);
        Matrix4 p;
        std::memcpy(p.m, proj.m, sizeof p.m);
        renderer->LoadProjMatrix(p);
        // With view and world both identity the camera stands at the origin, and positions given
        // by the benchmarks are already in view space.
        renderer->LoadViewIdentity();
        renderer->LoadWorldIdentity();
        renderer->SetState(RS_LIGHTING, 0);
    }
    void end_frame()
    {
        // Called inside the timed loops, so each figure includes the present as well as the
        // drawing.
        renderer->EndScene();
        renderer->device->present();
    }
    ~Scene()
    {
        // The order matters: the list is started over while the effects' device is still alive,
        // then the global is cleared before the renderer it points to goes, and the window, which
        // the GL device draws to, goes last.
        EffectList::Global().Init();
        g_renderer = nullptr;
        renderer.reset();
        AdapterList::Clear();
        if (window) SDL_DestroyWindow(window);
    }
};

void BM_FivePasses(benchmark::State& state)
{
    Scene scene;
    if (!scene.make()) {
        state.SkipWithError("no GL device");
        return;
    }
    for (auto _ : state) {
        scene.begin_frame();
        EffectList::Global().RunFramePasses();
        scene.end_frame();
    }
    state.SetItemsProcessed(state.iterations() * effect_count * particles_each);
}
BENCHMARK(BM_FivePasses)->Unit(benchmark::kMillisecond);

void BM_PointSprites(benchmark::State& state)
{
    Scene scene;
    if (!scene.make()) {
        state.SkipWithError("no GL device");
        return;
    }
    // The same particles gathered into one effect that draws itself as points.
    ParticleEffect all(effect_count * particles_each, Vector4(0.0f, 0.0f, 80.0f), EFFECT_BLEND_ADD, nullptr,
                       EFFECT_MANUAL);
    // This effect is never added to the list, so it is loaded and drawn by hand. The 100 effects
    // from make() stay in the list but are not drawn, as RunFramePasses is not called here.
    all.LoadResources();
    for (auto _ : state) {
        scene.begin_frame();
        all.DrawPoints();
        scene.end_frame();
    }
    state.SetItemsProcessed(state.iterations() * effect_count * particles_each);
}
BENCHMARK(BM_PointSprites)->Unit(benchmark::kMillisecond);

void BM_SparksAndSmoke(benchmark::State& state)
{
    Scene scene;
    if (!scene.make()) {
        state.SkipWithError("no GL device");
        return;
    }
    // Drops the 100 base effects that make() added, so that only sparks and smoke are measured.
    EffectList::Global().Init();
    SparksParams sparks;
    sparks.always_alive = true;
    sparks.speed = 3.0f;
    SmokeParams smoke;
    smoke.always_alive = true;
    for (int i = 0; i < 50; ++i) {
        const Vector4 at(float(i % 10) * 6.0f - 27.0f, float(i / 10) * 6.0f - 15.0f, 80.0f);
        EffectList::Global().Add(new SparksEffect(200, at, &sparks, EFFECT_BLEND_ADD, nullptr));
        EffectList::Global().Add(new SmokeEffect(100, at, &smoke, EFFECT_BLEND_ALPHA, nullptr));
    }
    for (auto _ : state) {
        scene.begin_frame();
        EffectList::Global().RunFramePasses();
        scene.end_frame();
    }
    // 50 pairs of 200 sparks and 100 puffs: 15,000 particles a frame.
    state.SetItemsProcessed(state.iterations() * 50 * (200 + 100));
}
BENCHMARK(BM_SparksAndSmoke)->Unit(benchmark::kMillisecond);

void BM_DrawNodes(benchmark::State& state)
{
    Scene scene;
    if (!scene.make()) {
        state.SkipWithError("no GL device");
        return;
    }
    // The clock stands still: every pass ages the items by nothing, so each
    // frame builds and draws all of them.
    mm_clock_inject([] { return uint32_t(1000); });
    ModelInstance big;  // the reference size, with the large-explosion flag
    big.boundsMax = Vector4(8.6314f, 7.083f, 11.38256f);
    big.largeExplosions = 1;
    EffectScene* effects = EffectScene::Instance();
    // The effects scene is a single shared instance that outlives this benchmark, so it is emptied
    // before use and again at the end.
    effects->Reset();
    std::vector<RenderNode*> made;
    for (int i = 0; i < 10; ++i) made.push_back(new MultiExplosionNode(&big, nullptr, 1));
    for (int i = 0; i < 20; ++i) made.push_back(new ExplosionNode(nullptr, 250, false));
    for (RenderNode* n : made) effects->AddNode(n);
    size_t items = 0;
    for (auto _ : state) {
        scene.begin_frame();
        for (size_t i = 0; i < made.size(); ++i) {
            Matrix4 world;
            world.SetTranslation(Vector4(float(i % 6) * 8.0f - 20.0f, float(i / 6) * 8.0f - 16.0f, 60.0f));
            scene.renderer->LoadWorldMatrix(world);
            // Takes the world matrix just loaded, so the load must come first for each node. Node
            // 29, for example, is placed at x = 5 * 8 - 20 = 20, y = 4 * 8 - 16 = 16.
            made[i]->CaptureTransform();
        }
        // Keeps the last node's matrix from staying loaded during the draw.
        scene.renderer->LoadWorldIdentity();
        effects->DrawNodes();
        scene.end_frame();
        // Read after the draw and summed over the frames, so the rate rests on the quads the nodes
        // report rather than on an assumed 17,500.
        for (RenderNode* n : made) items += size_t(n->quad_count);
    }
    state.SetItemsProcessed(int64_t(items));
    for (RenderNode* n : made) {
        // The nodes belong to this benchmark; each is taken out of the scene before its deletion
        // so that the scene keeps no dangling pointer.
        effects->RemoveNode(n);
        delete n;
    }
    effects->Reset();
    mm_clock_inject(nullptr);
}
BENCHMARK(BM_DrawNodes)->Unit(benchmark::kMillisecond);

// One weather node captured around the camera and drawn every frame, with
// the clock running a frame of 16 ms at a time.
template <class Weather>
void weather_frames(benchmark::State& state, int count)
{
    Scene scene;
    if (!scene.make()) {
        state.SkipWithError("no GL device");
        return;
    }
    // Static, so the lambda below can read it without a capture. It also keeps its value when the
    // benchmark function is called again, so the clock never runs backwards between runs; snow and
    // rain each have their own copy.
    static uint32_t now = 1000;
    mm_clock_inject([] { return now; });
    EffectScene* effects = EffectScene::Instance();
    effects->Reset();
    auto* node = new Weather(count, nullptr);
    effects->AddNode(node);
    for (auto _ : state) {
        now += 16;
        scene.begin_frame();
        // begin_frame has just loaded identity matrices, so the node is captured with the camera
        // at the origin.
        node->CaptureTransform();
        effects->DrawNodes();
        scene.end_frame();
    }
    state.SetItemsProcessed(state.iterations() * count);
    effects->RemoveNode(node);
    delete node;
    effects->Reset();
    mm_clock_inject(nullptr);
}

void BM_Snow(benchmark::State& state)
{
    weather_frames<SnowNode>(state, 8000);
}
BENCHMARK(BM_Snow)->Unit(benchmark::kMillisecond);

void BM_Rain(benchmark::State& state)
{
    weather_frames<RainNode>(state, 6000);
}
BENCHMARK(BM_Rain)->Unit(benchmark::kMillisecond);

void BM_BlackHole(benchmark::State& state)
{
    Scene scene;
    if (!scene.make()) {
        state.SkipWithError("no GL device");
        return;
    }
    static uint32_t now = 1000;
    mm_clock_inject([] { return now; });
    {
        // The inner block ends the effect's life while the injected clock and the device are both
        // still there.
        AnomalyEffect hole(1, nullptr);
        Matrix4 world;
        // Far off, but still inside the far plane at 1000.
        world.SetTranslation(Vector4(0.0f, 0.0f, 900.0f));
        for (auto _ : state) {
            now += 16;
            scene.begin_frame();
            // Loaded again every frame because begin_frame resets the world matrix to identity.
            scene.renderer->LoadWorldMatrix(world);
            hole.Draw(false);
            hole.DrawGlow();
            scene.end_frame();
        }
        // Counts the glow node's 1,000 items only; the time also covers drawing the hole itself.
        state.SetItemsProcessed(state.iterations() * 1000);
    }
    mm_clock_inject(nullptr);
}
BENCHMARK(BM_BlackHole)->Unit(benchmark::kMillisecond);

void BM_Beams(benchmark::State& state)
{
    Scene scene;
    if (!scene.make()) {
        state.SkipWithError("no GL device");
        return;
    }
    EffectScene* effects = EffectScene::Instance();
    effects->CreateJumpShaders();
    // The beams live in the shared effects scene, so any left over would add to the 150. They are
    // added once, before the loop, and the same ones are drawn every frame.
    effects->ClearBeams();
    for (int i = 0; i < 150; ++i) {
        // 15 columns by 10 rows, 4 units apart: beam 149 starts at x = 14 * 4 - 28 = 28, y = 9 * 4
        // - 18 = 18. Each runs from depth 40 to 120, and every fifth one, 30 in all, has the last
        // argument set.
        const float x = float(i % 15) * 4.0f - 28.0f, y = float(i / 15) * 4.0f - 18.0f;
        effects->AddBeam(Vector4(x, y, 40.0f), Vector4(x + 3.0f, y + 2.0f, 120.0f), Vector4(x + 3.0f, y + 2.0f, 120.0f),
                         Matrix4(), i % 5 == 0);
    }
    for (auto _ : state) {
        scene.begin_frame();
        effects->DrawBeams(false);
        effects->DrawBeams(true);
        scene.end_frame();
    }
    state.SetItemsProcessed(state.iterations() * 150);
    effects->ClearBeams();
    // Done while the renderer still exists, since the effects scene outlives it.
    effects->ReleaseDeviceObjects();
}
BENCHMARK(BM_Beams)->Unit(benchmark::kMillisecond);

void BM_ShieldsAndArcs(benchmark::State& state)
{
    Scene scene;
    if (!scene.make()) {
        state.SkipWithError("no GL device");
        return;
    }
    EffectList::Global().Init();
    ShieldParams shield;
    shield.radius = 2.5f;
    ElectricityParams arc;
    arc.alpha_speed = 0.0f;  // never fades: every frame jitters and refills
    arc.thickness = 0.3f;
    for (int i = 0; i < 20; ++i) {
        const Vector4 at(float(i % 5) * 10.0f - 20.0f, float(i / 5) * 10.0f - 15.0f, 80.0f);
        auto* s = new ShieldEffect(at, &shield, EFFECT_BLEND_ADD, nullptr);
        // The hit is offset by (1, 0, -2) from the centre, a distance of about 2.24, so it lies
        // just inside the radius of 2.5 on the side towards the camera.
        s->AddHit(Vector4(at.x + 1.0f, at.y, at.z - 2.0f), Vector4(), 0.5f, 0);
        EffectList::Global().Add(s);
        // The arc runs from (-4, -3) to (4, 3) about the shell's centre: 10 units long, straight
        // through the middle of the shell.
        arc.end_point = Vector4(at.x + 4.0f, at.y + 3.0f, at.z);
        EffectList::Global().Add(new ElectricityEffect(Vector4(at.x - 4.0f, at.y - 3.0f, at.z), &arc,
                                                       EFFECT_BLEND_ADD, nullptr));
    }
    for (auto _ : state) {
        scene.begin_frame();
        EffectList::Global().RunFramePasses();
        scene.end_frame();
    }
    shield_forget_pixel_shader();
    // The items are whole effects, 20 shells and 20 arcs, not vertices or quads, so this rate does
    // not compare with the particle benchmarks.
    state.SetItemsProcessed(state.iterations() * 40);
}
BENCHMARK(BM_ShieldsAndArcs)->Unit(benchmark::kMillisecond);

}  // namespace
