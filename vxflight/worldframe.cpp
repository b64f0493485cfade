#include "vxflight/worldframe.h"

#include "engine/graphics/displaydevice.h"
#include "vxflight/drawworld.h"

// The game-time step is not built yet: each step does nothing, which keeps
// the main loop's order and timing. The flight-screen frame draws the world
// inside the scene the main loop opened.

int32_t fast_blink = 0;

void Redraw_The_World()
{
    if (g_renderer && g_renderer->IsInScene()) draw_all();
}

void vxf_elapse_time() {}

void game_step_prepare() {}

void game_step_finish() {}

void fighter_crew_watch() {}

void power_balance_check() {}

void designated_target_fire() {}

#include "engine/models/model_instance.h"
#include "vxflight/dynamic.h"
#include "vxflight/mainloop.h"

#include <cstdio>

void group_item_set_xform(object_header* obj, const ModelInstance* instance)
{
    vec3d_set(&obj->position, instance->position.z, -instance->position.x, instance->position.y);
    obj->orientation.position = obj->position;
}

int ordnance_launches[8] = {};

void dynamic_launch_ordnance(dynamic*, int kind)
{
    if (kind >= 0 && kind < 8)
        ++ordnance_launches[kind];
}

int32_t requested_screen = 20;
int screenshot_request = 0;

void set_screen(int screen, const char* text, int return_to)
{
    std::snprintf(end_reason, sizeof end_reason, "%s", text ? text : "");
    return_screen = int16_t(return_to);
    requested_screen = screen;
    // The computer screens are not built: only the two ends of the game loop
    // leave the flight screen.
    if (screen == 98 || screen == 99) active_screen = int16_t(screen);
}
