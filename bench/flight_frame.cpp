// The whole flight screen, frame by frame, as the player sees it: the frame
// of the flight screen (draw_all) in the demo start region, with its sky box
// and stars, the command craft (the instant action's ship) as the player's
// craft and its HUD, 0, 50 or 200 craft of the demo models ahead with sparks
// and smoke among them, the glow pass, the menus' 2-D layer and the present,
// on the OpenGL device of this machine at 1024 x 768 and 800 x 600. A fourth
// scene adds a second command ship ahead, whose lit ports give the glow pass
// something to draw. None of the others has anything that glows.
//
// Each screen size runs twice, in a child process each: with the rasteriser's
// threads at their default and with LP_NUM_THREADS=0 (one thread; the
// rasteriser reads its count once). A child draws every scene both ways,
// interleaved frame by frame: with the device's economy (the frame as it is
// drawn now) and without it (every draw rasterised as it comes, at full
// size, the frame presented through the gamma ramp: the frame as it was
// drawn before). A frame is timed to its end (glFinish before the clock
// stops). The passes (the world, the glow pass, the cockpit and HUD, the
// menus and the end of the scene, the present) are timed in further frames
// that wait for the rasteriser after each pass, so at the default threads
// they add up to more than a frame. The tables after the runs give the
// medians; each benchmark's own time is the median frame with the economy
// at 50 craft.
//
// The demo data is found next to the build (../data from the program) or
// where TALVORN_DATA names it.
#include "bench/bench_stage.h"
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/effects/effectlist.h"
#include "engine/effects/smoke.h"
#include "engine/effects/sparks.h"
#include "engine/graphics/displaydevice.h"
#include "engine/graphics/shadermanager.h"
#include "player_assets/papi.h"
#include "vxflight/hud/hud.h"
#include "vxflight/menus/menu.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/drawworld.h"
#include "vxflight/view/g2d.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* const kModels[] = {"demo_fighter.3d", "raider_fighter.3d", "demo_shuttle.3d", "freighter.3d"};
constexpr int kPasses = 5;
const char* const kPassNames[kPasses] = {"world", "glow", "HUD", "2-D", "present"};
struct Scene {
    const char* name;
    int craft;
    bool glowing_ship;
};
const Scene kScenes[] = {{"0 craft", 0, false}, {"50 craft", 50, false}, {"200 craft", 200, false},
                         {"50 craft, glowing ship", 50, true}};
constexpr int kScenes_n = int(sizeof kScenes / sizeof kScenes[0]);
constexpr int kFrames = 15;  // timed frames of each way, scene and kind

double ms_between(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// ---- the child: the stage and its frames ----

void (*g_finish)() = nullptr;
bool g_marking = false;
Clock::time_point g_marks[4];

void mark_pass(int pass)
{
    if (!g_marking || pass < 0 || pass > 3) return;
    g_finish();
    g_marks[pass] = Clock::now();
}

struct Stage : BenchGlStage {
    region space{};
    object_def def{};
    std::vector<std::unique_ptr<dynamic>> craft;
    std::unique_ptr<dynamic> ship;  // the glowing command ship

    Stage(int w, int h) : BenchGlStage(w, h)
    {
        if (!error.empty()) return;
        ShaderManager::Instance()->Reload(1);  // the "MEDIUM" lighting of the settings' default
        g_finish = finish;
        screen_centre_x = w / 2;
        screen_centre_y = h / 2;
        sqrt_table_init();
        region_clear(&space);
        space.display = "EARTH SYSTEM";
        space.third = "sky_earth";
        EffectList::Global().Init();
        make_player();
        make_world();
    }

    // The command craft in flight, its HUD with both strips and every display.
    void make_player()
    {
        craft_slot* s = bench_command_craft(&space, &def);
        s->presence = PRESENCE_IN_WORLD;
        bench_full_hud(s);
        xform3d_reset(&s->orientation);
        vec3d_zero(&s->position);
        player_object = s;
        view_state = 0;
        external_view_on = 0;
        hud_hidden = false;
        vec3d_zero(&render_origin);
    }

    // 200 craft ahead (along x), 10 across and 5 high per layer, the
    // glowing ship beside them and sparks and smoke among them.
    void make_world()
    {
        for (int i = 0; i < 200; ++i) {
            auto d = std::make_unique<dynamic>();
            d->flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
            d->presence = PRESENCE_IN_WORLD;
            d->region_ptr = &space;
            d->position = vec3d{300.0 + (i / 50) * 120.0, (i % 10 - 4.5) * 60.0, ((i / 10) % 5 - 2) * 50.0};
            d->orientation.position = d->position;
            d->group = group_find_or_load(kModels[i % 4]);
            d->radius = d->group ? d->group->radius : 10.0f;
            dynamic_create_model(d.get(), 0);
            if (!d->model) {
                error = "the demo models did not load";
                return;
            }
            craft.push_back(std::move(d));
        }
        ship = std::make_unique<dynamic>();
        ship->flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
        ship->presence = PRESENCE_IN_WORLD;
        ship->region_ptr = &space;
        ship->position = vec3d{700.0, 260.0, 80.0};
        ship->orientation.position = ship->position;
        ship->group = group_find_or_load("icmk2.3d");
        ship->radius = ship->group ? ship->group->radius : 10.0f;
        dynamic_create_model(ship.get(), 0);
        if (!ship->model) error = "the command ship's model did not load";
        static SparksParams sparks;
        sparks.always_alive = true;
        sparks.speed = 3.0f;
        static SmokeParams smoke;
        smoke.always_alive = true;
        for (int i = 0; i < 10; ++i) {
            const Vector4 at(320.0f + 20.0f * float(i % 5), float(i % 5) * 50.0f - 100.0f, float(i / 5) * 60.0f - 30.0f);
            EffectList::Global().Add(new SparksEffect(100, at, &sparks, EFFECT_BLEND_ADD, nullptr));
            EffectList::Global().Add(new SmokeEffect(50, at, &smoke, EFFECT_BLEND_ALPHA, nullptr));
        }
    }

    void show(const Scene& sc)
    {
        object_header* prev = player_object;
        for (int i = 0; i < sc.craft; ++i) {
            prev->next = craft[size_t(i)].get();
            prev = craft[size_t(i)].get();
        }
        if (sc.glowing_ship) {
            prev->next = ship.get();
            prev = ship.get();
        }
        prev->next = nullptr;
        space.objects = player_object;
    }

    // One frame; with marks, the rasteriser is waited for after each pass
    // and `passes` gets their times.
    double frame(bool economy, bool marks, double* passes)
    {
        D3DDisplayDevice* r = device.get();
        r->device->economy = economy;
        g_marking = marks;
        const Clock::time_point start = Clock::now();
        r->BeginScene();
        draw_all();
        r->EndScene();
        if (marks) g_finish();
        const Clock::time_point ended = Clock::now();
        r->Flip(-1, 0, 0);
        g_finish();
        const Clock::time_point presented = Clock::now();
        g_marking = false;
        if (marks) {
            passes[0] = ms_between(start, g_marks[0]);
            passes[1] = ms_between(g_marks[0], g_marks[1]);
            passes[2] = ms_between(g_marks[1], g_marks[2]);
            passes[3] = ms_between(g_marks[2], ended);
            passes[4] = ms_between(ended, presented);
        }
        return ms_between(start, presented);
    }
};

// Lines "way<TAB>scene<TAB>kind<TAB>median ms", kind "frame" or a pass name.
[[noreturn]] void child_frames(int w, int h, int out)
{
    Stage st(w, h);
    if (!st.error.empty()) {
        bench_write_all(out, "#error\t" + st.error + "\n");
        _exit(0);
    }
    draw_pass_observer = mark_pass;
    std::string text;
    for (int s = 0; s < kScenes_n; ++s) {
        st.show(kScenes[s]);
        for (int warm = 0; warm < 3; ++warm) {
            st.frame(true, false, nullptr);
            st.frame(false, false, nullptr);
        }
        std::vector<double> frames[2], passes[2][kPasses];
        for (int i = 0; i < kFrames; ++i)
            for (int way = 0; way < 2; ++way) frames[way].push_back(st.frame(way == 0, false, nullptr));
        for (int i = 0; i < kFrames; ++i)
            for (int way = 0; way < 2; ++way) {
                double p[kPasses];
                st.frame(way == 0, true, p);
                for (int k = 0; k < kPasses; ++k) passes[way][k].push_back(p[k]);
            }
        for (int way = 0; way < 2; ++way) {
            char line[160];
            std::snprintf(line, sizeof line, "%d\t%d\tframe\t%.3f\n", way, s, bench_median(frames[way]));
            text += line;
            for (int k = 0; k < kPasses; ++k) {
                std::snprintf(line, sizeof line, "%d\t%d\t%s\t%.3f\n", way, s, kPassNames[k],
                              bench_median(passes[way][k]));
                text += line;
            }
        }
    }
    bench_write_all(out, text);
    _exit(0);
}

// ---- the parent: one child per screen size and thread count ----

using Figures = std::map<std::string, double>;  // "way scene kind" -> median ms

std::string key(int way, int scene, const std::string& kind)
{
    return std::to_string(way) + " " + std::to_string(scene) + " " + kind;
}

std::string run_child(int w, int h, bool one_thread, Figures& figures)
{
    std::string text;
    const std::string failed = bench_run_child(
        [&](int out) {
            if (one_thread) setenv("LP_NUM_THREADS", "0", 1);
            child_frames(w, h, out);
        },
        text);
    if (!failed.empty()) return "the child failed (" + failed + ")";
    size_t at = 0;
    while (at < text.size()) {
        const size_t nl = text.find('\n', at);
        const std::string l = text.substr(at, nl - at);
        at = nl == std::string::npos ? text.size() : nl + 1;
        if (l.rfind("#error\t", 0) == 0) return l.substr(7);
        int way = 0, scene = 0;
        char kind[32] = {};
        double ms = 0.0;
        if (std::sscanf(l.c_str(), "%d\t%d\t%31[^\t]\t%lf", &way, &scene, kind, &ms) == 4) figures[key(way, scene, kind)] = ms;
    }
    if (figures.empty()) return "the child drew no frame";
    return "";
}

void print_tables(int w, int h, bool one_thread, Figures& f)
{
    std::printf("\nThe flight screen at %d x %d, %s (median ms; \"now\" with the economy, \"before\" without):\n", w, h,
                one_thread ? "LP_NUM_THREADS=0" : "default rasteriser threads");
    std::printf("%-24s %9s %9s", "scene", "now", "before");
    for (const char* p : kPassNames) std::printf(" %8s %8s", p, "(before)");
    std::printf("\n");
    for (int s = 0; s < kScenes_n; ++s) {
        std::printf("%-24s %9.2f %9.2f", kScenes[s].name, f[key(0, s, "frame")], f[key(1, s, "frame")]);
        for (const char* p : kPassNames) std::printf(" %8.2f %8.2f", f[key(0, s, p)], f[key(1, s, p)]);
        std::printf("\n");
    }
    std::fflush(stdout);
}

void flight_screen(benchmark::State& state)
{
    const int w = int(state.range(0)), h = int(state.range(1));
    const bool one_thread = state.range(2) != 0;
    for (auto _ : state) {
        Figures f;
        const std::string error = run_child(w, h, one_thread, f);
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        print_tables(w, h, one_thread, f);
        state.SetIterationTime(f[key(0, 1, "frame")] / 1000.0);
        state.counters["before_ms"] = f[key(1, 1, "frame")];
        state.counters["glowing_ms"] = f[key(0, 3, "frame")];
        state.counters["glowing_before_ms"] = f[key(1, 3, "frame")];
    }
}

}  // namespace

BENCHMARK(flight_screen)
    ->Args({1024, 768, 0})
    ->Args({1024, 768, 1})
    ->Args({800, 600, 0})
    ->Args({800, 600, 1})
    ->ArgNames({"w", "h", "one_thread"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
