#pragma once
// The cockpit layer of the flight screen: what the view shows over the
// world (the HUD, a caption naming the view, the first-person weapon zoom or
// the DIE device's view monitors, the crew message line), the frames of the
// three bottom displays, and the in-flight menus' frame.

#include <cstddef>
#include <cstdint>

struct region;
struct xform3d;

// Zoom of the first-person view, 1.0 = none; the frame divides the field of
// view by it. Any view but the on-foot one resets it.
extern float zoom_factor;
// 1,000 ms after a zoom sound; the main loop lowers it to 0.
extern int32_t zoom_sound_timer;

// The zoom keys (scan codes) and the sounds of a zoom step.
constexpr int ZOOM_OUT_KEY = 71, ZOOM_IN_KEY = 79;
// Seams of the zoom step: the held-key test and the zoom sounds (tests
// replace them).
extern bool (*cockpit_key_held)(int scan_code);
extern void (*cockpit_zoom_sound)(const char* wav_name);

// Draws the cockpit of the view over the world, once per frame.
void cockpit_draw(region* r, const xform3d* view);
// The zoom step of the on-foot view: the limit of the selected weapon slot
// (or the DIE device), the zoom keys and the mouse wheel.
void cockpit_zoom_step();
// The caption of the current view into `out` (empty when the view has none).
void cockpit_caption(char* out, size_t size);
// The heading in whole degrees (0-359) of an orientation's nose.
struct mat3f;
int cockpit_heading_degrees(const mat3f& orientation);
// The weapon zoom and the view monitors (on foot).
void cockpit_weapon_zoom();
void cockpit_view_monitors();
// The frames of the centre, left and right bottom displays in a colour
// (alpha 255; the fourth argument is not read).
void hud_frame_centre(int red, int green, int blue, int unused);
void hud_frame_left(int red, int green, int blue, int unused);
void hud_frame_right(int red, int green, int blue, int unused);
// Runs the in-flight menus for one frame; a frame whose view differs from
// the last one's skips them. True when the menus ran.
bool menu_update();
