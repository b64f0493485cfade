#pragma once
// The cockpit layer of the flight screen: the view's HUD, captions and
// monitors, and the in-flight menus' frame.

struct region;
struct xform3d;

// Zoom of the first-person view, 1.0 = none; the frame divides the field of
// view by it.
extern float zoom_factor;
// Draws the cockpit of the view over the world (the HUD in the forward
// views). For now: nothing (no HUD yet).
void cockpit_draw(region* r, const xform3d* view);
// Runs the in-flight menus for one frame. For now: nothing.
void menu_update();
