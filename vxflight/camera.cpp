#include "vxflight/camera.h"

// The camera step of the frame drawing sets these every frame once it exists.
int32_t view_state = -1;
int32_t hud_centre_y = 0;

region* viewed_region = nullptr;
dynamic* watched_object = nullptr;
region* watched_region = nullptr;

xform3d camera_transform;
vec3d render_origin;
int32_t external_view_on = 0;
uint32_t flash_colour = 0xFF000000u;

void set_cockpit_view(int)
{
    view_state = 0;
    external_view_on = 0;
}

int32_t camera_mode = 1;

void set_external_view(int, int, float)
{
    external_view_on = 1;
    view_state = 31;
}

dynamic* followed_missile = nullptr;

uint8_t object_inspector_open = 0;
