#pragma once
// The helpers every HUD panel shares (the HUD colour, the region the HUD
// describes, display names, distances, the clip rectangle around a panel),
// the HUD timers, and the HUD composer's entry points as the cockpit calls
// them.

#include <cstddef>
#include <cstdint>
#include <string>

#include "vxflight/view/g2d.h"

class Vector4;
class QuadBatch2D;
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
// A stored-palette entry (each 6-bit channel times 4) with an alpha, as an
// ARGB word: the colour of the HUD's own fills.
uint32_t hud_palette_argb(int index, uint32_t alpha);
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

// The fills of a bottom display: the active one (the one the keys step)
// and the others.
constexpr uint32_t HUD_DISPLAY_FILL_ACTIVE = 0x80181864u, HUD_DISPLAY_FILL = 0x40181864u;
// Whether static covers the bottom displays of a craft: its electromagnetic
// disruptor runs (bit 0x80 of its object flags) or a cloak jams it this
// frame (bit 0x20 of its status bits).
bool hud_display_jammed(const craft_slot* s);

// The calling pattern of a panel that draws outside the rectangle it was
// given: save, widen, draw, restore on every way out.
void hud_clip_save(G2dClip* saved);
void hud_clip_restore(const G2dClip* saved);
// The clip rectangle := the whole back buffer.
void hud_clip_full_screen();
// The clip rectangle := hud_view_rect.
void hud_clip_cockpit_frame();

// --- the HUD composer (hud.cpp) -------------------------------------------------

// The HUD view rectangle in pixels: the whole screen as the cockpit sets it
// every frame; (190, 110)-(450, 325) design units once the HUD has drawn for
// a craft.
struct HudRect {
    int32_t left, top, right, bottom;
};
extern HudRect hud_view_rect;
// Bits 0-2 as in the HUD layout byte: an element the layout hides is shown
// while its bit is set (the hot-area highlight sets it, the main loop clears
// it after a delay).
extern uint8_t hud_reveal_mask;
// Layout bits of the HUD layout byte and of hud_reveal_mask.
constexpr uint8_t HUD_SHOW_CRAFT_STRIP = 1, HUD_SHOW_SYSTEM_STRIP = 2, HUD_HIDE_INSTRUMENTS = 4;

// Composes the heads-up display of the controlled craft or person for one
// frame: the bottom displays with their frames and mode buttons, the
// instruments, the strips, the status icons, the first-person HUD and the
// crew messages. Nothing while hud_hidden is set.
void hud_draw(const xform3d* view, region* r);
// Marks, over the 3-D view, the objects of the controlled object's region
// that fired recently or are persons, and the bracketed target.
void hud_view_markers(const xform3d* view);
// The left (navigation) bottom display in a rectangle of pixels
// (left_display.cpp, below).
void hud_nav_display(int left, int right, int top, int bottom, const xform3d* view);
// Marks an object (null: a bare point) at a view-space point in a palette
// colour with a marker kind 0-7 (0x100 added: labels on a background box):
// 0 box, 1 brackets, 2 cross, 3 corner brackets, 4 numbered disc, 5
// numbered square, 6 name and range tag, 7 landing aid. Distances are
// measured from the observer; `number` is the shown number less one.
void hud_draw_contact(dynamic* obj, const vec3d* observer, const vec3d* view_point, int colour, int kind,
                      int scanned, int disabled_ring, int number);

// The kind of the controlled object, as the HUD tables tell them apart.
enum HudKind { HUD_COMMAND_CRAFT, HUD_FIGHTER, HUD_SHUTTLE, HUD_OTHER_CRAFT, HUD_PERSON, HUD_NONE };
HudKind hud_kind(const craft_slot* s);
// Whether the object's definition carries the flight instruments (the
// definition flag 0x20).
bool hud_has_flight_instruments(const dynamic* d);
// The HUD blink flags: slow (on 150 ms in every 750) and fast (200 ms on,
// 200 off).
bool hud_slow_blink();
bool hud_fast_blink();

// --- bar gauges and segment digits (hud_gauges.cpp) --------------------------------

// Two colour schemes of 21 ARGB words, entry k for level 5k: 0 grey, 1 red
// through yellow to green. Filled on first use.
extern uint32_t bar_colour_table[2][21];
// The entry of a level (0..100, held to that range) in a scheme (0 or 1).
uint32_t hud_bar_colour(int scheme, int level);
// A horizontal gauge of a level 0..100: a smooth two-part gradient when
// shaded and not ticked, else the stepped bar. The value (or the text) is
// drawn with the show-value flag.
void hud_bar_gauge(int x0, int y0, int x1, int y1, int level, int value, int scheme, int ticked, int show_value,
                   const char* text, int shaded);
// The stepped horizontal bar, growing from x0 towards x1: ticks per 5 %
// step (blocks when shaded) and a base line on row y0.
void hud_bar_stepped(int x0, int y0, int x1, int y1, int level, int value, int scheme, int ticked,
                     int show_value, const char* text, int shaded);
// A vertical stepped bar from y_bottom up to y_top with its value beside x1.
void hud_level_bar(int x0, int y_bottom, int x1, int y_top, int level, int value, int scheme, int solid);
// The segment mask of a character (0 for one without segments).
int hud_segment_mask(char c);
// One seven-segment character: a shadow, the lit segments in orange and,
// for the plain digit shapes, the unlit ones in dim amber.
void hud_segment_char(int x, int y, int width, int half_height, int thickness, char c);

// --- panel strips, game time and turret gauge (hud_strips.cpp) ----------------------

// The font of the strips' detail texts by the screen width: 0 from 1,024
// pixels, 1 above 800, else 2.
int hud_detail_font();
// The cloak timer of the cloak panel's detail into `out`; returns its
// palette colour.
int hud_cloak_timer_text(char* out, size_t size, craft_slot* s);
// The system strip at the left edge (bar length in pixels), for a craft.
void hud_system_strip(int bar_length);
// The craft strip at the right edge, then the command craft's launch grids.
void hud_craft_strip();
// The game-time line (with the local time on a planet surface).
void hud_game_time_line();
// The charge gauge of a manned turret seat (the composer calls it while the
// seat is manned): the gun charge of turret 0, nothing for another turret.
void hud_turret_gauge();

// --- status icons and mode buttons (hud_icons.cpp) ----------------------------------

// The warning tests of the controlled object.
bool hud_friendly_target_lit();
bool hud_disabled_lit();
bool hud_autopilot_lit();
bool hud_fatal_lock();
// The status icon row under the view, queued into the batch; it moves the
// hot areas of the disruptor, tractor-beam and autopilot icons along.
void hud_status_icons(QuadBatch2D* batch);
// The mode buttons beside each bottom display that is switched on.
void hud_mode_buttons(QuadBatch2D* batch);

// --- flight instruments and aim markers --------------------------------------------

// Flight instruments (hud_instruments.cpp; more in hud_instruments.h): the
// altitude readout, compact or as a full tape with its markers (surface
// regions only); the speed readout with or without its tape; the heading
// readout with its bearing marks at a band's centre; the pitch ladder, the
// flight-path marker, the steering cue and the boresight clipped to a
// rectangle; the approach box (half size, marker size) for the target.
void hud_altitude_tape(int x, int y, int half_height, int compact);
void hud_speed_tape(int x, int y, int half_height, int tape);
void hud_heading_tape(int x, int y, int half_width, int heading);
void hud_pitch_ladder(int left, int top, int right, int bottom);
void hud_approach_indicator(int x, int y, int half_size, int marker_size);
// The person's HUD map (hud_on_foot.cpp): centre, half width and height,
// the heading readout's binary angle, the tint of the picture and carets.
// It leaves the clip rectangle at the whole screen.
void hud_map(int x, int y, int width, int height, int heading, uint32_t argb);
// The target box and the weapon range ring.
void hud_target_box(int y, const xform3d* view, int left, int top, int right, int bottom);
void hud_weapon_ring(int x, int y, int radius, int flag);
// The target list text, the weapon lock indicator, the range and closure
// lines, the TDU panel.
void hud_target_text();
void hud_weapon_lock(int x, int y0, int x1, int y1, int x2, int y2);
void hud_range_closure_text(dynamic* obj, int x1, int y1, int style1, int x2, int y2, int style2, int colour);
void hud_tdu_panel();
// The command craft's launcher and craft-slot grids.
void hud_launcher_grid(int x, int y, int width);
void hud_craft_slot_grid(int x, int y, int width);
// The first-person HUD of a person on foot (hud_on_foot.cpp), its
// pictures queued into the batch.
void hud_first_person(QuadBatch2D* batch);
// Aim markers (hud_aim.cpp): the crosses of the guns of the selected
// turret, the person's turn pointer while the mouse turns it, the
// mouse-steering marker while the mouse steers the turret control.
void hud_gun_markers(const xform3d* view);
void hud_turn_pointer();
void hud_mouse_steering_marker();

// --- routes and missiles -----------------------------------------------------------

// The player's current route, shown by the route panel (a cached route of
// route.h, null when none); freeing that route clears it. The route
// operations are in the left display's block below.
struct route;
extern route* current_route;

// Steps the selected missile type (0 next, 1 previous; hud_weapons.cpp).
void hud_missile_cycle(int direction);
// Selects the first weapon slot holding an item type, else cycles
// (hud_weapons.cpp).
void hud_missile_select_type(int item);

// Shakes the cockpit: the three 5-byte jitter arrays of the slot take
// crt_rand() % (n + 1) each (10 at engine start, 64 at reactor start, the
// damage share after a hit).
void craft_jitter_fill(craft_slot* slot, int n);


// --- the weapon lock update ----------------------------------------------------------

// The lock-on step of the controlled craft's target designations, run by
// the radar scope each frame it draws (hud_weapons.cpp).
void hud_weapon_lock_update(const xform3d* view);

// --- the right bottom display (right_display.cpp) ---------------------------------------

// The right (data) bottom display in a rectangle of pixels: the page of the
// controlled craft's right-display mode (0 systems, 1 video link, 2 stores,
// 3 power, 4 crew, 5 support craft, 6 ACM, 7 radar target mask), repaired to
// one its kind offers; "MALFUNCTION" without power for the display.
void hud_data_display(int left, int right, int top, int bottom);
// The pages, each given the display's inner rectangle; the radar target
// mask its top-left point.
void hud_system_status_panel(int left, int right, int top, int bottom);
void hud_target_display(int left, int right, int top, int bottom, int stores);
void hud_power_panel(int left, int right, int top, int bottom);
void hud_officers_panel(int left, int right, int top, int bottom);
void hud_support_craft_panel(int left, int right, int top, int bottom);
void hud_career_panel(int left, int right, int top, int bottom);
void hud_radar_mask_panel(int x, int y);
// The system board's icons: one per craft kind, each given its cell on icon
// sheet 2 and the systems it stands for, and the drawer they share (a
// highlighted icon runs the damage highlight down and shrinks from the whole
// display into its cell meanwhile).
void hud_ship_system_icon(int x, int y, int w, int h, int cell, const int* systems, int count);
void hud_fighter_system_icon(int x, int y, int w, int h, int cell, const int* systems, int count);
void hud_shuttle_system_icon(int x, int y, int w, int h, int cell, const int* systems, int count);
void hud_other_craft_system_icon(int x, int y, int w, int h, int cell, const int* systems, int count);
void hud_system_icon_draw(int x, int y, int w, int h, uint32_t colour, int cell, bool highlighted);
// One row of the crew page: the post's label and the crew slot's
// whereabouts word, read less truly as the page's condition (0-100) falls;
// nothing at condition 0.
void hud_crew_whereabouts(int slot, const char* label, int x, int y, int condition);

// --- the target display, its data panel and the globe (target_display.cpp,
// --- target_data.cpp, target_globe.cpp) ------------------------------------------

// The missile the controlled craft last launched at a target with one of the
// guided weapon types; null when none. While it is set the target display
// rides on it and shows the object it steers for. The right display's keys,
// the missile's impact or removal and a restart clear it.
extern dynamic* hud_tracked_missile;

// A live picture of one object in a screen rectangle seen through the model
// transform (the object in the camera's frame), with the object's data
// (stores 0) or its cargo list (stores 1) over it. `site` marks a zone site
// seen from far away; `page` is the caller's signed page byte, clamped here.
void hud_target_data(int left, int right, int top, int bottom, const xform3d* model, dynamic* obj, int stores,
                     int site, int8_t* page);
// The wireframe globe that stands for a planet or other zone site in the
// target picture, in an ARGB colour, turned with the camera transform.
void hud_target_view_model(const xform3d* camera, uint32_t argb);

// The status code of a carried craft (slot 0-48): 10 (deployed) for the
// command craft, else its record's, a ready craft without crew aboard
// reading HUD_CRAFT_UNMANNED.
constexpr int HUD_CRAFT_UNMANNED = 17;
int hud_craft_status(int slot);
// The palette colour and the looked-up word of that status.
int hud_craft_status_colour(int slot);
const char* hud_craft_status_text(int slot);
// The status word of other craft n: destroyed, ready or unmanned, the place
// it is deployed at, else available.
const char* hud_other_craft_status_text(int craft);
// Minutes as "%03d:%02d:%02d" days, hours and minutes.
void hud_format_dhm(char* buffer, size_t size, int minutes);

// --- weapon lock, missile selection, slot grids, target list, target box and
// --- range ring (hud_weapons.cpp) ------------------------------------------------------
// The composer's entry points hud_target_box, hud_weapon_ring, hud_target_text,
// hud_weapon_lock, hud_launcher_grid and hud_craft_slot_grid are declared
// above; the lock step and the missile selection too.

// The target-information timer (ms): the target key sets it to 4,000, the
// main loop lowers it to 0, and the target list shows while it runs.
extern int32_t hud_target_info_timer;
// The weapon definition index when the weapon suits the target, else 0 (also
// for a null target or index 0): on a planet surface both share the ground
// (0x400) or the air (0x800) environment bit; in space the target has the
// space bit (0x1000) and the weapon it without the ground bit.
int hud_weapon_fits_target(int def_index, const dynamic* target);
// 1 while the controlled craft's weapons are armed and one of its target
// designations has a weapon selected, else 0.
int hud_any_weapon_selected();
// One mark of the range ring's dial (0 at the top, 110,000 m a full turn
// clockwise): a triangle outside the ring of radius rho pointing at it,
// outlined or filled.
void hud_ring_mark(int cx, int cy, int rho, int value, int colour, int filled);

// The missile types of the controlled craft's unassigned, ordinary slots, in
// slot order: the first free entry has type 9999 and count 0.
constexpr int HUD_MISSILE_TYPES_MAX = 41;
struct HudMissileTypes {
    int32_t type[HUD_MISSILE_TYPES_MAX];
    int32_t count[HUD_MISSILE_TYPES_MAX];
    int32_t first_slot[HUD_MISSILE_TYPES_MAX];
};
extern HudMissileTypes hud_missile_types;
// Rebuilds the list; with the flag only item types 277 and 273 count.
void hud_missile_types_build(int only_two);

// The command craft's launcher-grid flag (the mine group byte the menus
// toggle), kept in the unnamed slot byte at 4650.
uint8_t& craft_slot_launcher_grid(craft_slot* s);

// What a new lock says, where tests listen.
struct HudLockHooks {
    void (*queue_voice)(const char* wav_name, int ttl_minutes);
    void (*play)(const char* wav_name, float volume);
    void (*say)(int speaker, const char* text, const char* voice, int display_ms, int colour, int priority);
    int (*pilot_say)(int slot, const char* text);
};
extern HudLockHooks hud_lock_hooks;
HudLockHooks hud_lock_default_hooks();

// --- the on-foot HUD: first-person HUD, TDU panel and HUD map (hud_on_foot.cpp) ----------

// What the weapon picture of the first-person HUD keeps from frame to frame:
// the icon last taken up (kept while it slides out), the time since a slot
// with an icon was last selected (0 while one is), the slide-in countdown
// (250 after a weapon is taken up following more than 500 ms without one),
// the counts and mode number shown, and the digit flags of the slot.
struct HudWeaponPicture {
    const char* shown_icon = nullptr;
    int32_t out_ms = 0;
    int32_t slide_in = 0;
    int32_t count = 0, reloads = 0, mode = 0;
    bool mode_digit = false, count_digits = false, grenade_count = false;
};
extern HudWeaponPicture hud_weapon_picture;
// The status bar's short name of a first-person slot ("" for none).
const char* hud_fp_short_name(int slot);

// Where the TDU panel asks what the person aims at and plays its sound.
struct HudTduHooks {
    dynamic* (*aim_trace)(dynamic* person);
    void (*play)(const char* wav_name, dynamic* source, float volume);
};
extern HudTduHooks hud_tdu_hooks;
HudTduHooks hud_tdu_default_hooks();

// One caret on the rim of a map centred at (x, y) with half axes c and d,
// pointing along a direction in the controlled object's frame: the source
// rectangle of "caret.bmp" drawn as a w x h half-size square whose top edge
// faces the centre. The point for its range text (1.2 of the half axes out)
// comes back through out_x and out_y.
void hud_map_caret(float x, float y, int c, int d, int left, int top, int right, int bottom, int w, int h,
                   const vec3d* direction, uint32_t argb, int* out_x, int* out_y);
// Makes every pixel of a 32-bit ARGB or XRGB texture opaque unless its first
// pixel already is; other formats and textures that cannot be locked are
// left alone.
void hud_texture_make_opaque(int texture);

// --- the left bottom display: pages, region map, route and waypoints
// --- (left_display.cpp, region_map.cpp, route_display.cpp) ------------------------------

// The location page (the region's names or the planet, zone, site and
// position, date and time, weather) and the probe link page of the selected
// probe (brought back into 0..9 first).
void hud_location_panel(int left, int right, int top, int bottom);
void hud_probe_panel(int left, int right, int top, int bottom);
// The selected probe index of a slot, wrapped into 0..9 and written back.
int hud_selected_probe(craft_slot* s);
// The weather and forecast lines of the location page: the label (its short
// form on a narrow screen) and the class name in capitals; "OVERCAST 99m"
// without a forecast class, "---" without a weather class.
struct HudWeatherLines {
    const char* weather_label;
    std::string weather;
    const char* forecast_label;
    std::string forecast;
};
HudWeatherLines hud_weather_lines(int weather, int forecast, int minutes, bool narrow);
// The position lines of a surface: "%d S" of north when it is at least 1,
// else "%d N" of -north; "%d E" of east when at least 1, else "%d W".
void hud_location_position(int north, int east, std::string* north_text, std::string* east_text);

// The region map page (space or surface, at the slot's zoom exponent) and
// its parts: the perspective grid towards the target, the surface map's
// sites and contacts, the map point of a world position (x and y come in as
// the display centre and go out as the point; the offset in the camera's
// frame and the depth index 0..63 when asked for), the palette colour faded
// towards white by depth.
void hud_region_map(int left, int right, int top, int bottom, const xform3d* view);
struct mat3f;
void hud_map_grid(int left, int right, int top, int bottom, int colour);
void hud_map_project(vec3d* offset, int* x, int* y, int* depth, const vec3d* position, const mat3f* camera);
void hud_map_sites(int left, int right, int top, int bottom, const mat3f* camera);
void hud_surface_map(int left, int right, int top, int bottom, const mat3f* camera);
void hud_map_fade(int* red, int* green, int* blue, int* alpha, int colour, int depth);
// One terrain site of the surface map with its buildings, for a craft at a
// position, the zoom exponent and the planet's size in map cells.
struct PteMapSite;
void hud_map_site(const PteMapSite& site, int left, int right, int top, int bottom, const vec3d& craft, int zoom,
                  int planet_size);

// The route panel of the command craft (the waypoint list without a route)
// and the waypoint list of the controlled craft.
void hud_waypoint_panel(int left, int right, int top, int bottom);
void hud_waypoint_list(int left, int right, int top, int bottom);
// The route state beside current_route: the object it was built for, the
// start and goal region indexes it was built with (-1 after a free) and its
// number of legs. The command craft's slot holds the start region it was
// built from (route_next_region) and the leg shown (route_step, signed).
extern dynamic* hud_route_owner;
extern int16_t hud_route_from, hud_route_to;
extern int hud_route_length;
// Releases the route and clears the state; non-zero when a route was
// released.
int hud_route_free();
// Forgets the route at a restart.
void hud_route_reset();
// Cancels the player's navigation goal: the navigation point text, and
// while a target region is set the target and selection on the route
// object, the left display mode, the autopilot bits, the route object and
// the target region.
void hud_route_cancel();
// After a jump: the shown leg becomes the first that leaves the command
// craft's region.
void hud_route_sync_index();
// True when the slot is the command craft and a leg of the route leaves its
// region.
bool hud_route_passes_region(const craft_slot* s);
