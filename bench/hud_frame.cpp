// One composed HUD frame (hud_draw) of the command craft on the OpenGL
// device at 1024 x 768: the bottom displays' frames and mode buttons, the
// system and craft strips with their bars and a hovered detail, the
// game-time line, the status icon row, the launch grids and the crew
// message line, over a cleared screen; its heading, speed and approach
// instruments; the right display's video link with the demo fighter's
// model as the target's live picture and its data lines. A second frame is a fighter's over a planet surface, where
// the flight instruments do the most: the rolled pitch ladder with its
// marker and steering cue, the altitude tape with its ground, ceiling and
// hold markers, the speed readout and the heading band with the target's
// mark. Each frame is presented and waited for (glFinish), so the time
// holds the rasteriser's work too. Later HUD panels add their work here as
// they are built.
//
// The demo data is found next to the build (../data from the program) or
// where TALVORN_DATA names it. A third frame is the command craft's weapons
// elements: the lock indicator, the range ring with nine seekers sweeping
// their search figures and the pointer to a target off the view. A fourth
// is the left display's region map with 250 contacts, in space and on a
// surface, inside the whole HUD. A fifth is the radar scope with those
// 250 contacts, drawn over the built list and rebuilding it every frame. A
// frame that draws no pixel reports an error instead of a time.
#include "bench/bench_stage.h"
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/displaydevice.h"
#include "player_assets/papi.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/hud_instruments.h"
#include "vxflight/hud/radar.h"
#include "vxflight/menus/menu.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/g2d.h"
#include "vxflight/world/angles.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"

namespace {

constexpr int screen_w = 1024, screen_h = 768;


// The window, the device, the regions and the player's assets, made on
// first use and kept for the program's life.
struct Stage : BenchGlStage {
    region space{}, surface{};
    object_def def{};

    Stage() : BenchGlStage(screen_w, screen_h)
    {
        if (!error.empty()) return;
        region_clear(&space);
        space.display = "EARTH SYSTEM";
        region_clear(&surface);
        surface.kind = 1;
        surface.display = "EARTH";
        def.flags = 0x20;   // flight instruments
    }
};

Stage& stage()
{
    static Stage s;
    return s;
}

size_t lit_pixels(D3DDisplayDevice* r)
{
    gpu::Surface* back = nullptr;
    std::vector<gpu::Color> pixels;
    if (gpu::failed(r->device->get_back_buffer(0, 0, &back))) return 0;
    const bool read = gpu::succeeded(r->device->read_back(back, pixels));
    back->release();
    size_t n = 0;
    if (read)
        for (gpu::Color c : pixels) n += (c & 0xFFFFFFu) != 0;
    return n;
}

// One frame to see that it draws, then the timed frames, each presented
// and waited for.
template <typename F>
void run_frames(benchmark::State& state, Stage& st, F frame, const char* nothing_drawn)
{
    D3DDisplayDevice* r = st.device.get();
    frame();
    const size_t lit = lit_pixels(r);
    r->Flip(-1, 0, 0);
    if (lit == 0) {
        state.SkipWithError(nothing_drawn);
        return;
    }
    for (auto _ : state) {
        frame();
        r->Flip(-1, 0, 0);
        if (st.finish) st.finish();
    }
    state.counters["lit_pixels"] = double(lit);
}

// The command craft in the stage's space region, in flight.
craft_slot* command_craft(Stage& st) { return bench_command_craft(&st.space, &st.def); }

void hud_frame(benchmark::State& state)
{
    Stage& st = stage();
    if (!st.error.empty()) {
        state.SkipWithError(st.error.c_str());
        return;
    }
    D3DDisplayDevice* r = st.device.get();
    craft_slot* ship = command_craft(st);
    bench_full_hud(ship);
    ship->weapons_armed = 1;
    ship->gun_level = 10;
    ship->main_gun_charge = 20000;
    ship->solar_value = 60;
    ship->flags_5008 = 0x3;
    // The video link: the right display powered, its mode 1, the target
    // identified and drawn from its model.
    ship->reactor_running = 1;
    papi->values[4] = 5;
    ship->right_display = 1;
    dynamic target;
    target.flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
    target.def = &st.def;
    target.region_ptr = &st.space;
    target.presence = PRESENCE_IN_WORLD;
    target.ident_progress = INT32_MAX;
    target.position = {800, 60, -40};
    target.orientation.position = target.position;
    target.group = group_find_or_load("demo_fighter.3d");
    if (target.group) target.radius = target.group->radius;
    dynamic_create_model(&target, 0);
    ship->target = target.group ? &target : nullptr;
    player_object = ship;
    st.space.objects = ship;
    ship->next = nullptr;
    view_state = 0;
    hud_hidden = false;

    auto frame = [&] {
        hot_area_hover_flags[HOVER_REACTOR] = 1;
        r->BeginScene();
        g2d_clear_screen();
        hud_view_rect = {0, 0, screen_w - 1, screen_h - 1};
        hud_draw(&camera_transform, &st.space);
        r->EndScene();
    };
    run_frames(state, st, frame, "the HUD drew nothing");
    ship->target = nullptr;
    dynamic_free_model(&target);
    st.space.objects = nullptr;
    player_object = nullptr;
}

BENCHMARK(hud_frame)->Unit(benchmark::kMicrosecond);

// The fighter's frame: climbing and banked over the surface, a steering cue
// every frame, a target off to the side, the altitude hold on.
void hud_frame_fighter_instruments(benchmark::State& state)
{
    Stage& st = stage();
    if (!st.error.empty()) {
        state.SkipWithError(st.error.c_str());
        return;
    }
    D3DDisplayDevice* r = st.device.get();
    craft_slot* fighter = &craft_slots[SLOT_FIRST_FIGHTER];
    for (uint8_t& k : fighter->kind_flags) k = 0;
    fighter->kind_flags[KIND_FLAG_FIGHTER] = 1;
    fighter->flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
    fighter->region_ptr = &st.surface;
    fighter->def = &st.def;
    fighter->model = nullptr;
    fighter->position = {0, 0, 1500};
    fighter->velocity = {240, 30, 40};
    fighter->lookahead_clearance = 300.0f;
    fighter->throttle = 400;
    fighter->weapons_armed = 0;
    dynamic target;
    target.flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
    target.position = {3000, 2000, 1200};
    target.model = nullptr;
    fighter->target = &target;
    player_object = fighter;
    player_attitude.pitch = 12 * 182;
    angle_sin_cos(&player_attitude.bank_cos, &player_attitude.bank_sin, uint32_t(20.0 / 360.0 * 4294967296.0));
    hud_centre_y = screen_h / 2;
    const auto scale = [](int n, int size, int design) { return n * size / design; };
    auto frame = [&] {
        r->BeginScene();
        g2d_clear_screen();
        hud_view_rect = {scale(190, screen_w, 640), scale(110, screen_h, 480), scale(450, screen_w, 640),
                         scale(325, screen_h, 480)};
        g2d_set_clip(0, 0, screen_w - 1, screen_h - 1);
        hud_set_steering_cue(60.0f);
        hud_pitch_ladder(scale(241, screen_w, 640), scale(140, screen_h, 480), scale(402, screen_w, 640),
                         scale(317, screen_h, 480));
        hud_altitude_tape(scale(440, screen_w, 640), scale(218, screen_h, 480), scale(80, screen_h, 480), 0);
        hud_speed_tape(scale(200, screen_w, 640), scale(219, screen_h, 480), scale(80, screen_h, 480), 1);
        hud_heading_tape(screen_w / 2, scale(123, screen_h, 480), scale(100, screen_w, 640), 0x1234);
        r->FlushText();
        r->EndScene();
    };
    run_frames(state, st, frame, "the instruments drew nothing");
    fighter->target = nullptr;
    player_object = nullptr;
    player_attitude = CraftAttitude{};
}

BENCHMARK(hud_frame_fighter_instruments)->Unit(benchmark::kMicrosecond);

// The command craft armed, a missile in each of nine bay slots, each
// designation on its own slot and target, the main target off to the left.
void hud_frame_weapons(benchmark::State& state)
{
    Stage& st = stage();
    if (!st.error.empty()) {
        state.SkipWithError(st.error.c_str());
        return;
    }
    D3DDisplayDevice* r = st.device.get();
    craft_slot* ship = command_craft(st);
    ship->weapons_armed = 1;
    target_entry entries[COMMAND_CRAFT_TARGET_ENTRIES];
    dynamic targets[COMMAND_CRAFT_TARGET_ENTRIES];
    target_entry* saved_entries = ship->target_entries;
    ship->target_entries = entries;
    for (int i = 0; i < COMMAND_CRAFT_TARGET_ENTRIES; ++i) {
        papi_set_weapon_slot_item(papi, i, 269);
        targets[i].flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
        targets[i].position = {-4000.0 + 500.0 * i, 300.0, 3000.0};
        targets[i].model = nullptr;
        entries[i].selector = uint8_t(i);
        entries[i].object = &targets[i];
        entries[i].search_alpha = i * 7000;
        entries[i].search_beta = i * 3000;
    }
    ship->target = &targets[0];
    player_object = ship;
    hud_centre_y = screen_h / 2;
    xform3d view;
    xform3d_reset(&view);
    const auto scale = [](int n, int size, int design) { return n * size / design; };
    auto frame = [&] {
        r->BeginScene();
        g2d_clear_screen();
        hud_view_rect = {scale(190, screen_w, 640), scale(110, screen_h, 480), scale(450, screen_w, 640),
                         scale(325, screen_h, 480)};
        g2d_set_clip(0, 0, screen_w - 1, screen_h - 1);
        hud_target_box(scale(148, screen_h, 480), &view, hud_view_rect.left + scale(10, screen_w, 640),
                       scale(128, screen_h, 480), hud_view_rect.right - scale(10, screen_w, 640),
                       scale(311, screen_h, 480));
        hud_weapon_ring(screen_w / 2, hud_centre_y, scale(40, screen_w, 640), 0);
        hud_weapon_lock(scale(180, screen_w, 640), 315, 460, 315, 460, 300);
        r->FlushText();
        r->EndScene();
    };
    run_frames(state, st, frame, "the weapons elements drew nothing");
    ship->target = nullptr;
    ship->target_entries = saved_entries;
    player_object = nullptr;
}

BENCHMARK(hud_frame_weapons)->Unit(benchmark::kMicrosecond);

// The radar contact list full (250 contacts of one definition scattered
// about the craft, every contact in another direction) in a region, with the
// definition table set to that one definition while it lives.
struct ContactField {
    object_def def{};
    object_def_info_rec info{nullptr, nullptr, 0x1C00};
    object_def* saved_table = object_def_table;
    object_def_info_rec* saved_info = object_def_info;
    int saved_count = object_def_count;
    std::vector<dynamic> contacts;
    region& here;
    craft_slot* ship;

    ContactField(craft_slot* s, region& r, int32_t class_flags) : contacts(RADAR_CONTACT_MAX), here(r), ship(s)
    {
        def.flags = uint32_t(class_flags);
        object_def_table = &def;
        object_def_info = &info;
        object_def_count = 1;
        if (!radar_contacts) radar_contacts = new radar_contact[RADAR_CONTACT_MAX]();
        object_header* previous = ship;
        for (size_t i = 0; i < contacts.size(); ++i) {
            dynamic& d = contacts[i];
            d.flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
            d.def = &def;
            d.def_index = 0;
            d.region_ptr = &here;
            d.presence = PRESENCE_IN_WORLD;
            d.ident_progress = INT32_MAX;
            d.model = nullptr;
            // A spiral out to about 30 km.
            const double a = double(i) * 2.39996, range = 500.0 + 120.0 * double(i);
            d.position = {range * std::cos(a), range * std::sin(a), 200.0 * (int(i % 7) - 3)};
            d.orientation.position = d.position;
            d.phase = uint8_t(i % 255);
            previous->next = &d;
            previous = &d;
        }
        previous->next = nullptr;
        here.objects = ship;
        ship->region_ptr = &here;
    }
    ~ContactField()
    {
        ship->target = nullptr;
        ship->next = nullptr;
        here.objects = nullptr;
        radar_contact_count = -1;
        object_def_table = saved_table;
        object_def_info = saved_info;
        object_def_count = saved_count;
    }
};

// The left display's region map with the radar contact list full (250
// map contacts of the strategic class): in space (argument 0) over the grid
// towards the target, on a planet surface (argument 1) with the sweep line
// lighting echoes and every contact's echo at its own age. Then the whole
// HUD around it, with the video link's picture and the radar scope reading
// the same list.
void hud_frame_left_display(benchmark::State& state)
{
    Stage& st = stage();
    if (!st.error.empty()) {
        state.SkipWithError(st.error.c_str());
        return;
    }
    const bool surface = state.range(0) != 0;
    D3DDisplayDevice* r = st.device.get();
    craft_slot* ship = command_craft(st);
    region& here = surface ? st.surface : st.space;
    for (uint8_t& on : ship->display_toggles) on = 1;
    ship->reactor_running = 1;
    papi->values[4] = 5;
    papi->values[papi_system_index(papi, 6)] = 5;
    ship->left_display = 0;
    ship->display_stepped = 1;
    ship->value_4234 = surface ? 16 : 20;
    ship->sensor_mode = 1;
    ship->radar_mode = 2;
    ship->radar_filter = 0x63FD | 0x1C00;
    ship->target_entries = nullptr;
    ship->right_display = 1;
    {
        ContactField field(ship, here, 0x40 | 0x2);   // strategic, shown on the map
        ship->target = &field.contacts[3];
        player_object = ship;
        view_state = 0;
        hud_hidden = false;
        int t = 0;
        auto frame = [&] {
            radar_sweep_ms = t = (t + 16) % 2000;
            radar_contact_count = -1;   // as when the list is marked invalid
            r->BeginScene();
            g2d_clear_screen();
            hud_view_rect = {0, 0, screen_w - 1, screen_h - 1};
            hud_draw(&camera_transform, &here);
            r->EndScene();
        };
        run_frames(state, st, frame, "the HUD drew nothing");
    }
    ship->region_ptr = &st.space;
    player_object = nullptr;
}

BENCHMARK(hud_frame_left_display)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The radar scope alone with the contact list full (250 contacts of the
// strategic class, none of them a site, so each one is projected and
// drawn), at range setting 3, where every contact but the target also gets
// its contact marker in the view, and with the weapons armed, so the target
// gets its box. Argument 0 draws over a list built once, argument 1
// rebuilds the list every frame, as after a change of the region's objects.
void hud_frame_radar_scope(benchmark::State& state)
{
    Stage& st = stage();
    if (!st.error.empty()) {
        state.SkipWithError(st.error.c_str());
        return;
    }
    const bool rebuild = state.range(0) != 0;
    D3DDisplayDevice* r = st.device.get();
    craft_slot* ship = command_craft(st);
    ship->reactor_running = 1;
    papi->values[4] = 5;
    ship->sensor_mode = 3;
    ship->radar_mode = 2;
    ship->radar_filter = 0x63FD;
    ship->target_lock = 0;
    ship->weapons_armed = 1;
    ship->target_entries = nullptr;
    ship->display_stepped = 0;
    {
        ContactField field(ship, st.space, 0x40);
        ship->target = &field.contacts[3];
        player_object = ship;
        view_state = 0;
        hud_hidden = false;
        radar_contact_count = -1;
        xform3d view;
        xform3d_reset(&view);
        const auto scale = [](int n, int size, int design) { return n * size / design; };
        auto frame = [&] {
            if (rebuild) radar_contact_count = -1;
            r->BeginScene();
            g2d_clear_screen();
            hud_view_rect = {0, 0, screen_w - 1, screen_h - 1};
            g2d_set_clip(0, 0, screen_w - 1, screen_h - 1);
            {
                QuadBatch2D batch;   // draws the lamps as it goes out of scope
                radar_scope(&batch, scale(220, screen_w, 640), scale(419, screen_w, 640),
                            scale(344, screen_h, 480), scale(477, screen_h, 480), &view);
            }
            r->FlushText();
            r->EndScene();
        };
        run_frames(state, st, frame, "the scope drew nothing");
        state.counters["contacts"] = double(radar_contact_count);
    }
    player_object = nullptr;
}

BENCHMARK(hud_frame_radar_scope)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
