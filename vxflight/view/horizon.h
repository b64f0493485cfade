#pragma once
// The star background, the sky box and the lens flares.

#include <cstdint>

#include "engine/math/vecmath.h"

struct region;
struct xform3d;

constexpr int STAR_COUNT = 1024;

// Re-seeds the star background: a random sun direction (until the next
// frame sets it), 1,024 stars scattered up to 30,000 around the camera
// anchor with colours of 127-255 a channel and alpha 0xC0.
void horizon_reset_stars();
// Puts star i around the centre: scattered up to 30,000 away, or at 27,000.
void horizon_star_place(const vec3d* centre, int i, bool scattered);

// Clear: the next space_background_draw places its stars again around the
// camera (the view setters clear it).
extern uint8_t star_field_placed;
extern vec3d star_positions[STAR_COUNT];
extern uint32_t star_colours[STAR_COUNT];

// The unit direction toward the sun in world axes, its direction in camera
// axes this frame, and whether its screen point lies on the screen.
extern vec3d sun_direction;
extern vec3d sun_view_direction;
extern int32_t sun_on_screen;

// Draws the region's sky box around the camera (space regions): the sky of
// the region's sky-box name, kept while the regions' display names agree,
// with the ambient colour "skybox.ini" gives it; no sky box (the colour
// buffer cleared) unless "SpaceBackground" is "16" or "32".
void skybox_draw(const xform3d* camera, region* r);
// Frees the sky box (shutdown, planet frames).
void skybox_release();
// The day angle (16-bit) of a local time in minutes.
int sky_day_angle(int minutes);
// The local minutes the sky of a planet surface shows: the camera's y across
// the planet's width as a share of the day, plus the terrain's time of day in
// the region's planet day; 0 without a terrain planet.
int sky_local_minutes(const region* r, const xform3d* camera);
// Sets the sun for the frame and the orientation the stars are seen with.
// On planets the local time is taken as 0 until the terrain clock is read.
void sky_orientation_update(region* r, int kind, xform3d* out, const xform3d* camera);
// The "SpaceBackground" setting ("16" or "32" bits a texel for the sky box,
// anything else none); "32" when it is not set.
const char* SettingSpaceBackground();
// Screen points of the sun and of a star through the focal lengths of the
// frame's projection (w/2 on both axes before there is one); false off the
// screen or behind the camera.
bool sun_screen_point(const vec3d* v, int w, int h, int* x, int* y);
bool star_screen_point(const vec3d* v, int w, int h, int* x, int* y);
// Sets the sun for the frame, flags it on screen, brings the asteroid
// fields up to date and draws the stars (space, "DynamicStarsFX" on, not
// in the tactical map).
void space_background_draw(region* r, const xform3d* camera, int flag);
// One drawn row of the lens flares: its step, screen centre, picture
// ("flare4.bmp" when wide, else "flare3.bmp") and radius, blend value and
// 0xAARRGGBB colour.
struct FlareSpot {
    int step, x, y, radius, blend;
    uint32_t colour;
    bool wide;
};
constexpr int LENS_FLARE_ROWS = 32;
// The rows of the flare chain for the sun seen along v (camera axes) in a
// view of centre (cx, cy) and half width hw, the offset through the focal
// lengths fx, fy; returns how many are drawn and writes the glare level
// (drawn over the screen above 32). None when the sun is behind the eye.
int lens_flare_layout(const vec3d* v, int cx, int cy, int hw, double fx, double fy, FlareSpot* out, int* glare);
// Some object of the region stands between the eye and the sun (the
// controlled object only in the external camera and the tactical map).
bool lens_flare_occluded(region* r);
// The flare chain along the line from the sun through the view's centre,
// and the glare near the centre; nothing when something hides the sun.
void lens_flare_draw(region* r);
