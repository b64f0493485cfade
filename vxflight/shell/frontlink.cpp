#include "vxflight/shell/frontlink.h"

#include "engine/graphics/displaydevice.h"
#include "frontend/dispatcher.h"
#include "player_assets/papi.h"
#include "vxflight/hud/cockpit.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"

int navitron_visited = 0;

namespace {

// The screens the computers run: the launches, the computer screens and the
// profile pages, and the exit box.
bool is_computer_screen(int id)
{
    switch (id) {
    case 1: case 2: case 4: case 5: case 6: case 8: case 9: case 10: case 11: case 13:
    case 17: case 18: case 19: case 25: case 26: case 27: case 98:
        return true;
    default:
        return false;
    }
}

// The computers draw into the 640 x 480 virtual back buffer, in a scene of
// their own when none is open.
void run_computer_screens_in_buffer()
{
    D3DDisplayDevice* r = g_renderer;
    const bool to_texture = r && virtual_backbuffer_texture >= 0 && r->BeginRenderToTexture(virtual_backbuffer_texture);
    virtual_backbuffer_in_use = to_texture ? 1 : 0;
    if (r) r->Clear(CLEAR_COLOUR | CLEAR_DEPTH | CLEAR_STENCIL);
    const bool scene = r && r->BeginScene() == 0;
    open_computer_screen(active_screen);
    if (scene) r->EndScene();
    if (to_texture) r->EndRenderToTexture();
    virtual_backbuffer_in_use = 0;
}

// The player asset object of an instant-action game: a fresh object with the
// command ship, started at the headquarters station of the home system. The
// scenario-selection flag survives the exchange.
void start_instant_action()
{
    const int32_t selection = papi ? papi->instant_action_entered : 0;
    if (papi) papi_delete(papi, 1);
    papi = papi_reset();
    if (!papi) alloc_failed(__FILE__, __LINE__);
    papi->ship_model = "icmk2.3d";
    papi_new_game(papi, 33);
    papi->game_mode = GAME_MODE_INSTANT_ACTION;
    papi->asset_name = "interceptor mk2";
    papi->launch_base = "FLEETCOMHQ";
    papi->start_region = "EARTHZ";
    papi->scenario_file = "IA0001";
    papi->instant_action_entered = selection;
    papi_store_player_settings(papi);
}

}  // namespace

int run_frontend()
{
    // Until the scenario screen is built, the scenario screen opened from
    // the main menu starts instant action at once and returns to flight;
    // the flight screen only restores the route and drops cargo; the
    // computers run their screens; every other screen ends the game without
    // saving. The menus start afresh after the front end.
    menu_view_memory = -1;
    if (active_screen == SCREEN_FRONTEND_ENTRY && !player_object && papi && papi->instant_action_entered) {
        start_instant_action();
        active_screen = SCREEN_FLIGHT;
        return loop_state;
    }
    if (active_screen == SCREEN_FLIGHT) {
        route_restore();
        cargo_pod_drop();
        return loop_state;
    }
    if (is_computer_screen(active_screen)) {
        run_computer_screens_in_buffer();
        return loop_state;
    }
    return 3;
}

void save_profile(int) {}

void apply_options(int)
{
    menu_view_memory = -1;
}

void route_restore() {}

void cargo_pod_drop() {}
