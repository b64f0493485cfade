// The flight side of the ship's computers. The screens themselves, their
// modal loop and the dispatcher between them are the front end's
// (frontend/); this module opens them from the active screen, keeps the
// frames in the virtual back buffer while they are open, and afterwards
// applies what the player changed there. Starting instant action is the
// Miscon screen's (frontend/miscon.cpp), opened here as screen 10.

#include "vxflight/shell/frontlink.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/effects/effectscene.h"
#include "engine/graphics/displaydevice.h"
#include "engine/graphics/shadermanager.h"
#include "frontend/dispatcher.h"
#include "host/win/crand.h"
#include "vxflight/shell/input.h"
#include "platform/settings.h"
#include "player_assets/messages.h"
#include "player_assets/papi.h"
#include "vxflight/ai/cargo.h"
#include "vxflight/dynamics/dyn_launch.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/probes.h"
#include "vxflight/hud/info.h"
#include "vxflight/menus/menu.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/planet/vxplanet.h"
#include "vxflight/scripts/loadsave.h"
#include "vxflight/shell/control.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/shell/worldframe.h"
#include "vxflight/sound/vxsound.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/g2d.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/region.h"
#include "vxflight/world/route.h"

int16_t last_screen = 0;
int16_t screen_prepared = 0;
int frontend_returning = 0;
int route_pending = 0;
int32_t options_caller = 0;

namespace {

constexpr int16_t SCREEN_OPTIONS = 7, SCREEN_LEAVE_TO_MENU = 98, SCREEN_LEAVE_PROGRAM = 99, SCREEN_ROSTER_ID = 11;
constexpr int32_t LOOP_END_PROGRAM = 1, LOOP_END_TO_MENU = 2;
// The view state of the tactical map.
constexpr int32_t VIEW_TACTICAL_MAP = 32;
// Item kinds that stand for people: they never leave in a cargo pod.
constexpr int FIRST_CREW_ITEM = 445, LAST_CREW_ITEM = 461;
// The game-time text from its hour on ("MM/DD/YYYY HH:MM").
constexpr size_t GAME_TIME_HOUR = 11;

void sound_restart()
{
    sound_close();
    sound_init();
}

dynamic* launch_pod(region* r, int kind, dynamic* launcher)
{
    return static_cast<dynamic*>(dynamic_launch(r, kind, 0, nullptr, launcher, 0, nullptr, 1.0f, -1));
}


void debug_line(const char* format, ...)
{
    if (!DebugLog) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(DebugLog, format, args);
    va_end(args);
}

// The computer-screen ids that open the computers.
bool is_computer_screen(int id)
{
    switch (id) {
    case 1: case 2: case 4: case 5: case 6: case 8: case 9: case 10: case 11: case 13:
    case 17: case 18: case 19: case 25: case 26: case 27:
        return true;
    default:
        return false;
    }
}

// The sound settings a screen may change; any change restarts the sound.
struct SoundSettings {
    bool effects, music;
    int effects_volume, music_volume;
    bool operator==(const SoundSettings&) const = default;
};

SoundSettings sound_settings()
{
    const SettingsFile& s = game_settings();
    return {settings_sound_fx(s), settings_music(s), settings_sound_fx_volume(), settings_music_volume()};
}

// The controller settings; any change sets the controller up again.
struct ControllerSettings {
    int32_t kind, hat_mode, throttle, invert_y;
    bool operator==(const ControllerSettings&) const = default;
};

ControllerSettings controller_settings()
{
    const SettingsFile& s = game_settings();
    return {s.SettingGetInt("Controller"), s.SettingGetInt("PrimaryHatMode"), s.SettingGetInt("Throttle"),
            s.SettingGetInt("MouseInvertY")};
}

// The window size "Resolution" asks for (640 x 480 without it).
void wanted_resolution(int* width, int* height)
{
    resolution_parse(settings_resolution(), width, height);
}

// Frames go to the virtual back buffer while the screens run; the
// computers draw in a scene of their own when none is open.
void run_screens_in_buffer(int screen, bool world_identity, bool own_scene)
{
    // Without the texture as target the frames go to the window as they are.
    D3DDisplayDevice* r = g_renderer;
    const bool to_texture = r && virtual_backbuffer_texture >= 0 && r->BeginRenderToTexture(virtual_backbuffer_texture);
    virtual_backbuffer_in_use = to_texture ? 1 : 0;
    if (r) {
        if (world_identity) r->LoadWorldIdentity();
        r->Clear(CLEAR_COLOUR | CLEAR_DEPTH | CLEAR_STENCIL);
    }
    const bool scene = own_scene && r && !r->IsInScene();
    if (scene) r->BeginScene();
    cursor_show(1);
    frontlink_hooks.open_screen(screen);
    if (scene) r->EndScene();
    if (to_texture) r->EndRenderToTexture();
    virtual_backbuffer_in_use = 0;
}

// Step 3 for the computer screens.
void open_computers()
{
    route_pending = 0;
    key_flush();
    const int width = screen_width, height = screen_height;
    if (opt_frontend_640) WindowResize(640, 480);
    const SoundSettings sound = sound_settings();
    const ControllerSettings controller = controller_settings();
    run_screens_in_buffer(active_screen, false, true);
    keyboard_open();
    if (!(sound_settings() == sound)) frontlink_hooks.sound_restart();
    if (!(controller_settings() == controller)) frontlink_hooks.controller_setup();
    if (opt_frontend_640) WindowResize(width, height);
    int wanted_width = 0, wanted_height = 0;
    wanted_resolution(&wanted_width, &wanted_height);
    if (wanted_width != screen_width || wanted_height != screen_height) WindowResize(wanted_width, wanted_height);
    wait_mouse_release();
}

// Step 6: flight resumes after the screens.
void resume_flight()
{
    g2d_flush_texture_cache();
    debug_line("Exit_option is %d\n", settings_exit_option());
    debug_line("Active Screen is %d\n", active_screen);
    debug_line("Return Screen is %d\n", return_screen);
    frontend_returning = 0;
    screen_flash_level = 0;
    g2d_queue_clear();
    if (view_state == VIEW_TACTICAL_MAP) tacops_reset_camera();
    last_screen = SCREEN_FLIGHT;
    probe_slots_restore();
    for (int i = SLOT_COMMAND_CRAFT; i <= SLOT_LAST_OTHER_CRAFT; ++i)
        if (craft_slots[i].launch_state == LAUNCH_IN_WORLD) info_build_weapon_table(&craft_slots[i]);
}

char* heap_copy(const std::string& text)
{
    char* p = static_cast<char*>(std::malloc(text.size() + 1));
    if (!p) alloc_failed(__FILE__, __LINE__);
    std::memcpy(p, text.c_str(), text.size() + 1);
    return p;
}

bool table_holds_items(const int16_t* table)
{
    for (int kind = 0; kind < PAPI_ITEM_KINDS; ++kind)
        if (table[kind] != 0) return true;
    return false;
}

// The new pod: halted where it was dropped, holding the jettisoned goods
// (no people), with no life left and named after the game time.
void fill_cargo_pod(dynamic* pod, const int16_t* table)
{
    dynamic_halt(pod);
    cargo_scratch_clear();
    cargo_store_scratch(pod);
    std::memcpy(cargo_scratch, table, sizeof cargo_scratch);
    for (int kind = FIRST_CREW_ITEM; kind <= LAST_CREW_ITEM; ++kind) cargo_scratch[kind] = 0;
    cargo_store_scratch(pod);
    cargo_scratch_clear();
    pod->life_ms = 0;
    char time[64] = {};
    info_format_game_time(time, sizeof time);
    const std::string name = std::string("CP") + (std::strlen(time) > GAME_TIME_HOUR ? time + GAME_TIME_HOUR : "");
    std::free(pod->call_sign);
    pod->call_sign = heap_copy(name);
}

}  // namespace

FrontLinkHooks frontlink_default_hooks()
{
    return {open_computer_screen, sound_restart, controller_setup, launch_pod, route_plot_to_system};
}

FrontLinkHooks frontlink_hooks = frontlink_default_hooks();

int run_frontend()
{
    // 1, 2.
    papi_note_location();
    if (active_screen != last_screen) {
        debug_line("Initializing frontend with %d\n", active_screen);
        const bool launch = active_screen == 1 || active_screen == 2 || active_screen == 5 || active_screen == 6;
        const bool career_end = active_screen == SCREEN_CAREER && !end_reason.empty() && end_reason[0] != 'M';
        if (launch || career_end) sound_mute_channels();
        last_screen = active_screen;
        screen_prepared = 1;
        frontend_returning = 1;
    }

    // 3.
    if (is_computer_screen(active_screen)) {
        open_computers();
        route_restore();
        cargo_pod_drop();
    } else if (active_screen == SCREEN_FLIGHT) {
        route_restore();
        cargo_pod_drop();
    } else if (active_screen == SCREEN_LEAVE_PROGRAM || active_screen == SCREEN_OPTIONS) {
        if (active_screen == SCREEN_LEAVE_PROGRAM) active_screen = SCREEN_ROSTER_ID;
        apply_options(1);
    } else {
        active_screen = SCREEN_LEAVE_PROGRAM;
    }

    // 4. A new profile: the main loop builds its world. The world in memory
    // is the old profile's, already saved into it by the profile screen:
    // saved now it would overwrite the world save just restored.
    const int exit_option = settings_exit_option();
    if (exit_option & EXIT_OPTION_PROFILE_CHANGED) {
        settings_set_exit_option(exit_option & ~EXIT_OPTION_PROFILE_CHANGED);
        debug_line("PLAYER CHANGED TO %d\n", settings_player_profile());
        game_settings().SettingsWrite();
        world_profile = -1;
    }

    // 5.
    menu_watched_mode = -1;

    // 6.
    if (active_screen == SCREEN_FLIGHT && frontend_returning) resume_flight();

    // 7. Leaving the game: the exit box's yes (which ends the program) and
    // any other end the screens set stand.
    if (active_screen == SCREEN_LEAVE_PROGRAM || active_screen == SCREEN_LEAVE_TO_MENU) {
        const int32_t end = active_screen == SCREEN_LEAVE_PROGRAM ? LOOP_END_PROGRAM : LOOP_END_TO_MENU;
        active_screen = last_screen;
        return loop_state != 0 ? loop_state : end;
    }
    return loop_state;
}

void apply_options(int caller)
{
    // 1-3.
    options_caller = caller;
    const int width = screen_width, height = screen_height;
    game_settings().SettingsWrite();
    key_flush();
    const SoundSettings sound = sound_settings();
    const int anti_alias = settings_full_screen_aa();
    const float gamma = gamma_from_setting(settings_gamma());
    const bool environment_map = settings_environment_map();

    // 4-6.
    active_screen = SCREEN_OPTIONS;
    run_screens_in_buffer(SCREEN_OPTIONS, true, false);
    wait_mouse_release();
    planet_texture_cache_clear();
    palette_load(0);
    keyboard_open();

    // 7-9.
    if (!(sound_settings() == sound)) frontlink_hooks.sound_restart();
    control_open();
    if (player_object) {
        sound_update_engine_loops(player_object);
        menu_watched_mode = -1;
    }

    // 10-12.
    if (settings_environment_map() != environment_map)
        ShaderManager::Instance()->SetEnvironmentMap(settings_environment_map());
    EffectScene::SetHyperspaceFX(settings_hyperspace_fx());
    const char* lighting = settings_lighting_quality();
    const int level = lighting && std::strcmp(lighting, "LOW") == 0 ? 0 : lighting && std::strcmp(lighting, "MEDIUM") == 0 ? 1 : 2;
    ShaderManager::Instance()->Reload(level);
    const float new_gamma = gamma_from_setting(settings_gamma());
    if (new_gamma != gamma && g_renderer) g_renderer->SetGamma(new_gamma);

    // 13.
    int wanted_width = 0, wanted_height = 0;
    wanted_resolution(&wanted_width, &wanted_height);
    if (wanted_width != width || wanted_height != height || settings_full_screen_aa() != anti_alias) {
        g2d_flush_texture_cache();
        WindowResize(wanted_width, wanted_height);
    }
}

bool save_profile_due()
{
    return papi && papi->game_mode != GAME_MODE_INSTANT_ACTION && !papi->instant_action_entered &&
           settings_player_profile() <= 9;
}

void save_profile(int run_game_step)
{
    // 1.
    if (!papi || papi->game_mode == GAME_MODE_INSTANT_ACTION || papi->instant_action_entered) return;
    // 2, 3.
    if (world_profile >= 0 && world_profile <= 9) papi_note_location();
    if (run_game_step) {
        game_step_prepare();
        vxf_elapse_time();
        game_step_finish();
    }
    // 4, 5.
    return_screen = active_screen;
    const int profile = settings_player_profile();
    if (profile <= 9) {
        char entry[48];
        std::snprintf(entry, sizeof entry, "Save Game Profile %d", profile);
        papi_log_append(papi, "System: ", entry);
        // A failed save has been said with its reason; the game goes on.
        if (papi_save_current_profile(papi) == 0)
            debug_line("Player profile %d saved status(%d) \n", profile, papi->status);
        else
            debug_line("Player profile %d not saved status(%d) \n", profile, papi->status);
    }
    // 6.
    debug_line("Writing zkconfig.ini with index %d\n", profile);
    game_settings().SettingsWrite();
}

void route_restore()
{
    if (!route_pending || !player_object || !*papi_saved_target_name(papi)) return;
    route_pending = 0;
    dynamic* kept = dynamic_set_target(player_object, nullptr);
    player_object->escorted = kept;
    player_object->wing_leader = kept;
    player_object->order_object = kept;
    frontlink_hooks.plot_route(player_object->region_ptr, papi_saved_target_name(papi));
}

void cargo_pod_drop()
{
    if (!papi) return;
    if (!papi->jettison_table) papi->jettison_table = papi_jettison_table;
    craft_slot& command = craft_slots[SLOT_COMMAND_CRAFT];
    // A command craft outside the world has no place to drop the pod.
    if (papi->jettison_request && table_holds_items(papi->jettison_table) && command.region_ptr) {
        const int kind = (crt_rand() & 1) ? LAUNCH_CARGO1 : LAUNCH_CARGO2;
        if (dynamic* pod = frontlink_hooks.launch_pod(command.region_ptr, kind, &command))
            fill_cargo_pod(pod, papi->jettison_table);
    }
    papi->jettison_request = 0;
}

// The destination follows the command craft: a space region's key is the
// system's name followed by one letter, which the destination leaves out.
void papi_note_location()
{
    if (!papi || !player_object || !player_object->region_ptr) return;
    const region* r = player_object->region_ptr;
    if (!r->key || !*r->key) return;
    std::string text = r->key;
    if (r->kind == 0) text.pop_back();
    papi_set_destination(papi, text.c_str());
}
