#pragma once
// The view state of the flight screen and the camera the frame places from it.

#include <cstdint>

#include "vxflight/world/angles.h"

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
// The region a remote view shows (null when none): the tactical map's focus
// region, also set by the target menus; it replaces the controlled object's
// region as the region drawn.
extern region* viewed_region;
// The subject of the external camera (null: the controlled object).
extern dynamic* watched_object;
// The region the spectator camera shows (null unless the camera is in the
// spectator mode).
extern region* watched_region;

// The camera of the frame: rotation from world to view axes and the eye's
// position relative to render_origin; the camera step writes it every frame.
extern xform3d camera_transform;
// Origin of all drawing coordinates (world position - render_origin is what
// the renderer and the sound placement receive).
extern vec3d render_origin;
// The screen flash colour: red in bits 24-31, green 16-23, blue 8-15; its
// level is screen_flash_level (vxflight/view/g2d.h).
extern uint32_t flash_colour;
// 1 while the external camera is active.
extern int32_t external_view_on;

// The internal view of the controlled object's kind in a direction: 1
// front, 2 left, 3 right, 4 rear, 5 up, 6 down. Leaves the external camera.
// The front view chosen again toggles the HUD. Without a kind flag set, or
// with another direction, the view state stays.
void set_cockpit_view(int direction);

// The external camera mode (meaningful in view state 31): 1 LOCKED behind
// the subject along its axes, 2 FLOATING along the world axes, 3 STATIC at
// the external anchor looking at the subject, 4 SPECTATOR in the spectator
// region, 5 TACTICAL looking from the subject at its target, 6 ITACTICAL
// looking back from the target.
extern int32_t camera_mode;
// The camera transition state: 1 from a save of the world on, which a load
// brings back.
extern int32_t camera_transition;
// Switches to the external camera (view state 31) on the controlled object
// with the angles of a kind (0 just behind, 1 and 2 behind to either side,
// 3 in front, 4 from above, 5 the target, 6 the tactical selection, any
// other kind keeps the angles) and the camera mode view_transition_update
// gives for mode. The anchor starts distance x external_distance radii
// behind the object along the turned forward axis.
void set_external_view(int kind, int mode, float distance);
// Sets the camera mode; mode 8 steps it LOCKED, TACTICAL, FLOATING,
// ITACTICAL, LOCKED (any other mode becomes LOCKED); outside view state 31
// the modes 1, 2, 5 and 6 stay.
void view_transition_update(int mode);

// Turn of the external camera about the up, right and forward axes (binary
// angles, 2^32 = 360 degrees) and its distance factor.
extern uint32_t external_yaw, external_pitch, external_roll;
extern float external_distance;
// The external camera's anchor, where the STATIC camera looks, and where the
// SPECTATOR camera stands.
extern vec3d external_anchor, static_aim_point, spectator_point;
// The point the camera hangs on this frame; the eye is at
// camera_anchor - camera_offset.
extern vec3d camera_anchor, camera_offset;
// Debug adjustment of the first-person eye, and the last first-person eye
// offset applied while the debug overlay is on.
extern vec3d offset_add, lgvo;
// The debug overlay is on (a key command toggles it).
extern bool debug_overlay_on;
// The HUD is hidden; the front view chosen again toggles it.
extern bool hud_hidden;

// Starts a screen flash of a kind: 0 red (damage), 1 white, 2 cyan, 3 dust;
// level 500. Any other kind does nothing.
void screen_flash_start(uint32_t kind);
// While the debug log is open, adds to offset_add.
void camera_debug_offset_add(float dx, float dy, float dz);
// The camera point the weather, the planet time of day and the stars use.
vec3d* camera_relative_position(vec3d* result);
// result = -v.
vec3d* vec3d_negate(vec3d* result, const vec3d* v);
// Stores v as floats into column i (0..2) of a row-major matrix.
void mat3f_set_column(mat3f* m, int i, vec3d v);

// The controlled craft's attitude, which the camera step writes in every
// internal view and the flight instruments read: pitch, bank and heading as
// 16-bit binary angles (65,536 = 360 degrees) and their cosines and sines in
// 2.30 fixed point.
struct CraftAttitude {
    int32_t pitch = 0, bank = 0, heading = 0;
    int32_t pitch_cos = 0x40000000, pitch_sin = 0;
    int32_t bank_cos = 0x40000000, bank_sin = 0;
    int32_t heading_cos = 0x40000000, heading_sin = 0;
};
extern CraftAttitude player_attitude;
// The attitude of an orientation (row-major, column 0 the nose). A nose
// straight up or down keeps the bank and heading sines it had.
void attitude_from_orientation(CraftAttitude* a, const mat3f& m);

// Eye height of a person on foot without a "~pov" node, by the posture of
// its character: 0.9 crouching, 0.5 prone or swimming, else 1.6.
double camera_posture_eye_height(int posture);

// The camera step of the frame: places camera_transform (world-to-view
// rotation, rows right, up and forward; position relative to render_origin)
// from the view state, moves render_origin onto the anchor when it is more
// than 30,000 units away, and sets hud_centre_y in the internal views.
// Returns the region to draw (null when there is none).
region* camera_step();

// 1 while the object inspector is up (its camera takes the arrow keys).
extern uint8_t object_inspector_open;

// The region drawing's extra environment layer and the debug camera offsets
// switch, which the debug keys step (the weather they step is
// weather_condition_index, weather.h).
extern bool camera_extra_layer;
extern bool camera_debug_offsets_on;

// The one-byte view flag the saved game keeps beside the view state (0 or 1).
extern uint8_t view_flag;
