#pragma once
// One frame of the flight screen: the camera, the frame viewport, the
// clear, the sky, the region's scene, the flares, the glow pass, the cockpit
// and the menus, and the values later steps of the frame read.

#include <cstdint>

#include "engine/graphics/screen2d.h"
#include "engine/math/matrix4.h"

struct region;

// Draws one frame of the flight screen inside the renderer's open scene.
// A frame with no region to draw is fatal ("NULL region in draw_all()"):
// the game is shut down and the process ends with code 1.
void draw_all();
// Called by draw_all after each of its passes when set (the flight-screen
// benchmark times them): 0 the world, 1 the glow pass, 2 the cockpit and
// HUD, 3 the menus and overlays.
extern void (*draw_pass_observer)(int pass);

// Field of view of the frame in degrees: 60, or 85 / zoom_factor for a
// person on foot in its forward view.
extern float field_of_view;
// Half the screen width and height, from the full-screen clip rectangle.
extern int32_t frame_centre_x, frame_half_width, frame_centre_y, frame_half_height;
// Presence of the object being drawn; -128 while none is.
extern int32_t drawn_presence;
// The external camera values of the last drawn scene (the tactical map
// reads them).
extern uint32_t drawn_external_yaw, drawn_external_pitch, drawn_external_roll;
extern float drawn_external_distance;
// The view state of the last drawn frame (the tactical map writes 32).
extern int32_t drawn_view_state;
// The frame viewport's near and far planes of the last frame.
extern float frame_near_plane, frame_far_plane;

struct xform3d;
// With a renderer: the region's 3-D scene under identity view and world
// matrices (the camera is in the objects' drawing transforms); when the
// scene was drawn (a region given), the camera angles and distance become
// the last drawn ones.
void draw_region_scene(region* r);
// With a renderer: clears the screen, sets the render states of 2-D drawing
// (no fog, lighting or depth test; depth writes on) and begins 2-D drawing.
void frame_clear_and_begin_2d();
// With a renderer: the particle effect lists' frame passes (animate, update
// transforms, update, submit, render) under the view transform; their quads
// are in world coordinates.
void effect_lists_draw(const xform3d* view);

// The developer overlays (vxflight/view/debug_overlay.cpp).
// The frame-time and camera lines, while the debug overlay is on.
void debug_overlay_draw();
// The view target's inspector and the mouse glare test, while the debug log
// is open.
void debug_inspector_draw();
