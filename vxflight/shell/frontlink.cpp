#include "vxflight/shell/frontlink.h"

#include "engine/graphics/displaydevice.h"
#include "frontend/dispatcher.h"
#include "player_assets/papi.h"
#include "vxflight/hud/cockpit.h"
#include "vxflight/menus/menu.h"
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

}  // namespace

int run_frontend()
{
    // The flight screen only restores the route and drops cargo; the
    // computers run their screens (the scenario screen opened from the main
    // menu starts instant action); every other screen ends the game without
    // saving. The menus start afresh after the front end.
    menu_watched_mode = -1;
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
    menu_watched_mode = -1;
}

void route_restore() {}

void cargo_pod_drop() {}
