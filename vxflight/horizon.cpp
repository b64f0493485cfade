/*
 * Draws nothing; its one state change is star_field_placed, set whatever the arguments are.
 */
#include "vxflight/horizon.h"

void horizon_reset_stars() {}

uint8_t star_field_placed = 0;

vec3d sun_direction;

void skybox_draw(const xform3d*, region*) {}

void space_background_draw(region*, const xform3d*, int)
{
    star_field_placed = 1;
}

void lens_flare_draw(region*) {}
