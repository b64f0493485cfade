#include "vxflight/worldframe.h"

// The flight-screen frame and the game-time step are not built yet: each
// step does nothing, which keeps the main loop's order and timing.

int32_t fast_blink = 0;

void Redraw_The_World() {}

void vxf_elapse_time() {}

void game_step_prepare() {}

void game_step_finish() {}

void fighter_crew_watch() {}

void power_balance_check() {}

void designated_target_fire() {}

#include "engine/models/model_instance.h"
#include "vxflight/dynamic.h"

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
