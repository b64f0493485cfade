#pragma once
// The view state of the flight screen and the camera the frame places from it.

#include <cstdint>

#include "vxflight/angles.h"

// Where the player looks from: the controlled craft kind's base (command
// craft 0, fighter 6, shuttle 12, other craft 18, on foot 24) plus the
// direction, 31 the external camera, 32 the tactical map; -1 before the
// first world is entered.
extern int32_t view_state;
// Screen row of the HUD centre (the boresight) this frame; the mouse flight
// axis 1 is measured from it.
extern int32_t hud_centre_y;

struct region;
struct dynamic;
// The region a remote view shows (null when none), and the object and region
// the camera watches (null when none); their regions update every frame.
extern region* viewed_region;
extern dynamic* watched_object;
extern region* watched_region;

// The camera of the frame: rotation from world to view axes and the eye's
// position relative to render_origin; the camera step writes it every frame.
extern xform3d camera_transform;
// Origin of all drawing coordinates (world position - render_origin is what
// the renderer and the sound placement receive).
extern vec3d render_origin;
// The screen flash colour: red in bits 24-31, green 16-23, blue 8-15; its
// level is screen_flash_level (vxflight/g2d.h).
extern uint32_t flash_colour;
// 1 while the external camera is active.
extern int32_t external_view_on;

// Back to the cockpit view (mode 1). For now: view_state := 0 (the command
// craft's cockpit) and the external camera off.
void set_cockpit_view(int mode);

// The camera mode value: 1 the normal view, 3 a launch watched from outside.
extern int32_t camera_mode;
// Switches to the external object view (view state 31) of a kind (0-3
// around the player's object, 4 from above, 5 the target, 6 the tactical
// selection) at a distance factor of the object's radius. For now: the
// external camera on and view state 31.
void set_external_view(int kind, int mode, float distance_factor);

// The missile the camera follows, null when none; a weapon that detonates
// lets go of it.
extern dynamic* followed_missile;

// 1 while the object inspector is up (its camera takes the arrow keys).
extern uint8_t object_inspector_open;
