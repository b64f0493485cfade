#pragma once
// The helpers every HUD panel shares (the HUD colour, the region the HUD
// describes, display names, distances, the clip rectangle around a panel),
// the HUD timers, and the HUD composer's entry points as the cockpit calls
// them.

#include <cstddef>
#include <cstdint>

#include "vxflight/view/g2d.h"

class Vector4;
struct region;
struct xform3d;
struct dynamic;
struct craft_slot;
struct vec3d;

// The HUD message timer (ms), lowered by the main loop to 0.
extern int32_t hud_message_timer;
// Four alert display timers (ms); when one runs out the main loop clears its
// bit (0-3) of alert_mask.
extern int32_t alert_timers[4];
extern uint8_t alert_mask;

// --- shared helpers ----------------------------------------------------------------

// x*x + y*y + z*z; w is ignored.
float vec3f_length_squared(const Vector4& v);

// The HUD colour index of a craft slot (byte 4242, 0-7: palette 11, 96, 99,
// 10, 84, 88, 91, 15) and the layout byte (4243: bit 0 craft strip, bit 1
// system strip, bit 2 flight instruments and status icons hidden).
constexpr int HUD_COLOUR_INDEX = 0, HUD_LAYOUT = 1;
// Palette index of the controlled craft's HUD colour; 10 without one.
int hud_colour();
// The region the radar and the HUD describe: the tactical map's focus region
// while the map is up and has one, else the controlled craft's.
region* hud_view_region();
// The display form of a name: a copy without one trailing 'z' or 'Z'
// (empty for null). The text lives until the next call; it holds names of
// any length whole.
const char* hud_display_name(const char* text);
// The label (may be null) followed directly by the distance in km: "%.2f"
// below 10,000 m, "%.1f" from there; a negative distance counts as 0. The
// text is cut to `size` bytes.
void hud_format_distance(char* dest, size_t size, const char* label, float metres);

// The calling pattern of a panel that draws outside the rectangle it was
// given: save, widen, draw, restore on every way out.
void hud_clip_save(G2dClip* saved);
void hud_clip_restore(const G2dClip* saved);
// The clip rectangle := the whole back buffer.
void hud_clip_full_screen();
// The clip rectangle := hud_view_rect.
void hud_clip_cockpit_frame();

// --- the HUD composer ----------------------------------------------------------

// The HUD view rectangle in pixels: the whole screen as the cockpit sets it
// every frame; (190, 110)-(450, 325) design units once the HUD has drawn for
// a craft.
struct HudRect {
    int32_t left, top, right, bottom;
};
extern HudRect hud_view_rect;

// Composes the heads-up display for the controlled craft or person. For
// now: nothing while the HUD is hidden; else the craft's view rectangle
// and the crew message line (the panels are not built yet).
void hud_draw(const xform3d* view, region* r);
// Marks the objects of interest of the view (fired recently, persons, the
// bracketed target). For now: nothing.
void hud_view_markers(const xform3d* view);
// The left (navigation) and right (data) bottom displays in a rectangle of
// pixels. For now: nothing.
void hud_nav_display(int left, int right, int top, int bottom, const xform3d* view);
void hud_data_display(int left, int right, int top, int bottom);
// Marks an object (null: a bare marker) at a view-space point in a colour
// with a marker kind. For now: nothing.
void hud_draw_contact(dynamic* obj, const vec3d* from, const vec3d* view_point, int colour, int kind, int a,
                      int b, int c);

// --- routes and missiles -----------------------------------------------------------

// Forgets the route shown on the HUD. For now: nothing (no route shown).
void hud_route_reset();

// Steps the selected missile type (0 next, 1 previous). For now: nothing.
void hud_missile_cycle(int direction);
// Cancels the route shown on the left display. For now: nothing.
void hud_route_cancel();

// Selects the first weapon slot holding an item type, else cycles. For now:
// nothing.
void hud_missile_select_type(int item);

// Shakes the cockpit: the three 5-byte jitter arrays of the slot take
// crt_rand() % (n + 1) each (10 at engine start, 64 at reactor start, the
// damage share after a hit).
void craft_jitter_fill(craft_slot* slot, int n);
