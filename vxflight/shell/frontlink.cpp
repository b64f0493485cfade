#include "vxflight/shell/frontlink.h"

#include "player_assets/papi.h"
#include "vxflight/hud/cockpit.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxflight.h"

namespace {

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
    // Until the ship's computer screens exist, the scenario screen opened
    // from the main menu starts instant action at once and returns to
    // flight; the flight screen only restores the route and drops cargo;
    // every other screen ends the game without saving. The menus start
    // afresh after the front end.
    menu_view_memory = -1;
    if (active_screen == SCREEN_FRONTEND_ENTRY && papi && papi->instant_action_entered) {
        start_instant_action();
        active_screen = SCREEN_FLIGHT;
        return loop_state;
    }
    if (active_screen == SCREEN_FLIGHT) {
        route_restore();
        cargo_pod_drop();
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
