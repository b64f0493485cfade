// The trails pass on the OpenGL device at 1024 x 768 with the demo
// pictures: 512 trail entries, 200 objects with two sprites each (an impact
// and a muzzle flash), 200 laser shots and 10 tractor holders; and the
// weather pass at "ULTRA" with rain and then snow at their most (level 255:
// 15,300 drops, 20,400 flakes), made once and then kept from frame to
// frame. Cost per frame. The demo data is found next to the build (../data
// from the program) or where TALVORN_DATA names it.

#include "bench/bench_data.h"
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/effects/rendernode.h"
#include "engine/graphics/adapterlist.h"
#include "engine/graphics/batch2d.h"
#include "engine/graphics/bitmap.h"
#include "engine/graphics/displaydevice.h"
#include "host/gpu/d3dx_math.h"
#include "platform/settings.h"
#include "terrain/pte.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/view/g2d.h"
#include "vxflight/view/trails.h"
#include "vxflight/view/weather.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"

namespace {

// Sets up a device, times one drawing pass per benchmark and tears everything down again, with all
// scene building kept outside the timed loops. Both benchmarks get their device from open_device
// and return it through close_device, while the hidden window is made once and shared. trails_pass
// builds a region by hand from local vectors joined by raw pointers, and unlinks them before those
// locals die. weather_pass works through globals instead: it sets the planet, the weather state
// and the quality that the pass runs with, then points the planet global back.
constexpr int screen_w = 1024, screen_h = 768;
constexpr int trails = 512, sprite_objects = 200, shots = 200, holders = 10;

// Only a successful window is remembered. After a failure the static pointer is still null, so the
// next benchmark tries again.
SDL_Window* make_window()
{
    static SDL_Window* window = nullptr;
    if (window) return window;
    // The last argument 0 keeps a driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    window = SDL_CreateWindow("bench", 0, 0, screen_w, screen_h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    return window;
}

// The GL renderer with a perspective projection, or null (the state skipped).
std::unique_ptr<D3DDisplayDevice> open_device(benchmark::State& state)
{
    if (!bench_enter_data_folder()) {
        state.SkipWithError("no demo data (set TALVORN_DATA)");
        return nullptr;
    }
    SDL_Window* window = make_window();
    if (!window || !AdapterList::Build(std::make_unique<D3DObject>(gpu::create_object()))) {
        state.SkipWithError("no window or adapter");
        return nullptr;
    }
    auto r = std::make_unique<D3DDisplayDevice>(0);
    // g_renderer only borrows the device, which the returned unique_ptr owns. The failure path
    // below must therefore clear it before r is destroyed on return.
    g_renderer = r.get();
    if (r->InitDevice(nullptr, window) != 1) {
        state.SkipWithError("no device");
        g_renderer = nullptr;
        AdapterList::Clear();
        return nullptr;
    }
    r->device->recording = false;
    batch_streams_reset();
    gpu::Matrix p;
    gpu::matrix_perspective_fov_lh(&p, 1.2f, float(screen_w) / screen_h, 1.0f, 20000.0f);
    Matrix4 proj;
    // Flattens the 4 x 4 matrix row by row: k = 6 reads p.m[1][2].
    for (int k = 0; k < 16; ++k) proj.m[k] = p.m[k / 4][k % 4];
    r->LoadProjMatrix(proj);
    r->LoadViewIdentity();
    r->LoadWorldIdentity();
    archive_handles[2] = ResOpenArchive("RESLIB3.RES");
    return r;
}

void close_device(std::unique_ptr<D3DDisplayDevice>& r)
{
    // The stream, 2D and bitmap resources are let go while g_renderer still names a live device.
    // The global is cleared before the device itself goes, so it does not dangle.
    batch_streams_reset();
    g2d_shutdown();
    bitmap_free_all();
    g_renderer = nullptr;
    r.reset();
    AdapterList::Clear();
}

void trails_pass(benchmark::State& state)
{
    auto r = open_device(state);
    if (!r) return;
    region space{};
    region_clear(&space);
    for (int i = 0; i < trails; ++i) {
        trail_entry* e = region_add_timed_entry(&space);
        if (!e) break;
        object_header* t = reinterpret_cast<object_header*>(e);
        t->flags = 0x100008;
        // A grid of 32 columns and 16 rows: entry 33 is column 1 of row 1, so x = -90 and y = -42.
        t->position = {double(i % 32) * 6.0 - 96.0, double(i / 32) * 6.0 - 48.0, 300.0};
        for (int c = 0; c < 3; ++c) t->orientation.rotation[c * 4] = 2.0f;
        // The countdowns are staggered from 1000 to 4577, so the entries differ in age.
        trail_entry_countdown(e) = 1000 + i * 7;
        trail_entry_colour(e) = 255;
    }
    object_def laser{};
    laser.flags = 0x40000u | 0x400u;
    // Allocated with strdup because it is given back with std::free after the loop.
    laser.beam_texture = strdup("laser1.tga");
    // Both vectors get their full size here and must not grow later: the region's list, the sprite
    // chains and the tractor links all hold addresses of their elements.
    std::vector<dynamic> objects(sprite_objects);
    std::vector<animated_sprite> sprites(2 * sprite_objects);
    model_group group;
    group_bounds bounds[5] = {};
    group.bounds = bounds;
    group.flags = GROUP_BOUNDS_NEW;
    for (int i = 0; i < 8; ++i) (&bounds[1].first)[i] = {double(i % 2) * 4.0 - 2.0, double(i / 4) * 4.0 - 2.0, 0.0};
    object_header* prev = nullptr;
    for (int i = 0; i < sprite_objects; ++i) {
        dynamic& d = objects[size_t(i)];
        d.flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
        xform3d_reset(&d.orientation);
        d.position = {double(i % 20) * 10.0 - 100.0, double(i / 20) * 10.0 - 50.0, 400.0};
        d.radius = 10.0f;
        animated_sprite& impact = sprites[size_t(2 * i)];
        animated_sprite& flash = sprites[size_t(2 * i + 1)];
        impact = animated_sprite{};
        impact.kind = 2;
        // Runs from 100 for the first object to 1493 for the last (199 * 7 = 1393).
        impact.time_left_ms = 100 + (i * 7) % 1400;
        impact.size = 3.0f;
        flash = animated_sprite{};
        flash.kind = 10 + i % 6;
        flash.time_left_ms = 60;
        flash.size = 3.0f;
        flash.axis_a = {0.0, 0.0, 1.0};
        impact.next = &flash;
        d.sprites = &impact;
        if (i < holders) {
            // The first ten objects hold the last ten, 0 with 199 and 9 with 190, so no object is
            // both holder and held. The loop reaches the held objects later but does not write
            // tractor_holder or group again, so the links made here last.
            dynamic& held = objects[size_t(sprite_objects - 1 - i)];
            d.tractor_target = &held;
            held.tractor_holder = &d;
            held.group = &group;
        }
        if (prev) prev->next = &d; else space.objects = &d;
        prev = &d;
    }
    std::vector<shot> bolts(shots);
    for (int i = 0; i < shots; ++i) {
        shot& s = bolts[size_t(i)];
        s.flags = OBJFLAG_HEADER | OBJFLAG_SHOT;
        s.weapon_def = &laser;
        s.radius = 1.5f;
        s.position = {double(i % 20) * 8.0 - 80.0, double(i / 20) * 8.0 - 40.0, 200.0};
        // The previous position lies 30 units farther along z, which gives each shot a segment of
        // some length rather than a point.
        s.prev_position = {s.position.x, s.position.y, 230.0};
        s.next = i + 1 < shots ? &bolts[size_t(i + 1)] : nullptr;
    }
    space.shots = &bolts[0];
    xform3d camera;
    xform3d_reset(&camera);
    for (auto _ : state) {
        r->BeginScene();
        r->Clear(CLEAR_COLOUR | CLEAR_DEPTH);
        region_draw_trails(&space, &camera);
        g2d_end();
        r->EndScene();
        r->Flip(-1, 0, 0);
    }
    // Locals die in reverse order, so group and sprites go before objects. The pointers are
    // cleared while all of them still exist.
    for (dynamic& d : objects) {
        d.sprites = nullptr;
        d.group = nullptr;
        d.tractor_target = d.tractor_holder = nullptr;
    }
    // These list elements belong to the local vectors, so the region has to forget them. The timed
    // entries came from the region itself and are cleared through it.
    space.objects = nullptr;
    space.shots = nullptr;
    region_clear_timed_entries(&space);
    std::free(laser.beam_texture);
    close_device(r);
}

// The weather pass with rain (0) or snow (1) at level 255 at "ULTRA".
void weather_pass(benchmark::State& state)
{
    auto r = open_device(state);
    // Nothing global has been changed yet, so this return has nothing to put back.
    if (!r) return;
    Pte2PlanetType type;
    Pte2Planet planet;
    planet.type = &type;
    Pte2Planet* saved = pte2CurrentPlanet;
    // The global now points at a local, so it must be set back before this function returns.
    pte2CurrentPlanet = &planet;
    game_settings().SettingSetString("WeatherQuality", "ULTRA");
    const bool snow = state.range(0) != 0;
    pte2WeatherState.rain = snow ? 0 : 255;
    pte2WeatherState.snow = snow ? 255 : 0;
    weather_condition_index = 2;
    precipitation_kind = 0;
    int items = 0;
    for (auto _ : state) {
        r->BeginScene();
        weather_draw();
        // The node may be missing, and then the count stays 0. Otherwise the last frame's count is
        // the one reported.
        if (weather_node) items = weather_node->item_count;
        r->EndScene();
    }
    state.counters["items"] = items;
    // The node is deleted while its device is still up; close_device comes last.
    weather_node_delete();
    precipitation_kind = 0;
    game_settings().SettingSetString("WeatherQuality", "MEDIUM");
    pte2CurrentPlanet = saved;
    close_device(r);
}

}  // namespace

BENCHMARK(trails_pass)->Unit(benchmark::kMillisecond);
BENCHMARK(weather_pass)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
