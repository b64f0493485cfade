#include "vxflight/hud/cockpit.h"

// The cockpit layers are not built yet: the frame draws the world alone.

float zoom_factor = 1.0f;

void cockpit_draw(region*, const xform3d*) {}

void menu_update() {}
