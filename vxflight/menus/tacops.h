#pragma once
// The tactical operations map: a full-screen view of one region from a free
// camera above it (view state 32 of the flight screen). This module owns the
// map's state, opening and leaving it, the camera with its stack of saved
// views, the mouse (picking, panning, turning, zooming, the waypoint and
// ground-point modes), the keys (tacops.cpp) and the frame drawing
// (tacops_draw.cpp). The region shown is viewed_region (vxflight/view/camera.h):
// the map is up while it is set and the external view has no object.

#include <cstddef>
#include <cstdint>

#include "vxflight/world/angles.h"
#include "engine/math/vecmath.h"

struct dynamic;
struct region;
struct Pte2Mzone;
class PopupMenu;

constexpr int32_t VIEW_STATE_TACTICAL_MAP = 32;

// Camera distance limits and the zone cell of the planet map.
constexpr float TACOPS_MIN_DISTANCE = 1.5f;
constexpr float TACOPS_MAX_DISTANCE = 2147483648.0f;
constexpr double TACOPS_CELL = 204800.0;
// Top-down view: pitch -90 degrees.
constexpr uint32_t TACOPS_PITCH_DOWN = 0xC0000000u;

// Display flags (tacops_filter).
enum : int32_t {
    TACOPS_SHOW_LABELS = 0x1,
    TACOPS_SHOW_OBJECTS = 0x2,
    TACOPS_PLANET_MAP = 0x4,
    TACOPS_TRAILS = 0x8,
    TACOPS_GRIDLINES = 0x10,
    TACOPS_WAYPOINTS = 0x20,
    TACOPS_RADAR_SCANS = 0x40,
    TACOPS_TARGET_CAMERA = 0x80,
    TACOPS_OPAQUE_LABELS = 0x100,
    TACOPS_HIDE_WP_ALTITUDE = 0x200,
    TACOPS_HIDE_WP_RANGE = 0x400,
    TACOPS_TARGET_PAGES = 0x800,
};

// Mouse modes (tacops_mouse_mode).
enum : int32_t {
    TACOPS_MOUSE_NORMAL = 0,
    TACOPS_MOUSE_GROUND_POINT = 2,
    TACOPS_MOUSE_WEAPON_TARGET = 3,
    TACOPS_MOUSE_OBJECT_WAYPOINT = 4,
    TACOPS_MOUSE_POINT_WAYPOINT = 5,
};

// ---- state ------------------------------------------------------------------------------

// The object selected on the map (shared with the menus and the external view).
extern dynamic* tacops_selection;
// Selected player craft number 0-66 (0 command craft, 1-16 fighters, 17-32
// shuttles, 33-48 other craft, 49-64 teams); also the waypoint set worked on.
extern int32_t tacops_selected_craft;
// The object the camera follows (its position is the look-at point).
extern dynamic* tacops_followed;
// The camera's look-at point (region coordinates) and distance from it. The
// camera angles are the flight view's (external_yaw, _pitch, _roll).
extern vec3d tacops_camera_pos;
extern float tacops_view_distance;
// 0 free (space), 1 whole planet, 2 one zone cell, 3 close (<= 25,600).
extern int32_t tacops_scale_level;
// The world point under the mouse (every frame) and the point a pan holds.
extern vec3d tacops_cursor_pos, tacops_pan_anchor;
// The planet zone the map is focused on and whether it is locked on it.
extern Pte2Mzone* tacops_zone;
extern uint8_t tacops_zone_locked;
// The display flags (kept by the saved game) and the class filter word the
// contact list uses while the map is up (also kept by the saved game).
extern int32_t tacops_filter;
extern uint32_t tactical_filter;
extern int32_t tacops_mouse_mode;
// Set when a press went elsewhere (a menu, a hot area, a hit): the map does
// nothing until both buttons are up.
extern uint8_t tacops_wait_release;
// Milliseconds of map time; the drawing's blink phase is clock / 32.
extern uint32_t tacops_clock;
extern uint8_t tacops_exit_requested;
// Command-ship bay slot of the weapon chosen on the bar's weapon page, -1 none.
extern int32_t tacops_weapon_slot;
// Set once a weapon target point (mode 3) or a ground point (mode 2) is placed.
extern int32_t tacops_weapon_target_set, tacops_ground_point_set;
extern vec3d tacops_weapon_target, tacops_ground_point;
// Palette colour of the ground-point marker: 15 plain, 9 over an object,
// 4 over an object that refuses it.
extern int32_t tacops_ground_marker_colour;
// Milliseconds left before the chosen weapon is launched (the bar counts down).
extern int32_t tacops_launch_countdown;
extern float tacops_target_zoom;
extern int8_t tacops_target_page;
extern int32_t tacops_bar_page;
extern int32_t tacops_craft_menu_limit;
// The command bar's caption.
extern char tacops_title[81];
// The region a target menu opened the map on (its link is never lost).
extern region* tacops_destination_region;
// Whether a key is held (key_held; tests replace it).
extern bool (*tacops_key_held)(int scan_code);
// The region the map drew last.
extern region* tactical_drawn_region;

// The mouse flags of the map's mouse step.
struct TacopsMouse {
    int32_t buttons_seen = 0;     // bit 0 left, bit 1 right: held at the last step
    int32_t prev_x = -1, prev_y = -1;
    uint8_t left_down = 0, right_down = 0;
    uint8_t pan_active = 0, pan_moved = 0;
    uint8_t rotate_active = 0, rotate_moved = 0;
    uint8_t zoom_drag = 0;
    uint8_t press_in_panel = 0;
    uint8_t rotate_in_panel = 0;   // the rotate drag turns the target panel's camera
    uint8_t zoom_in_panel = 0;     // the zoom drag zooms the target panel's view
    int32_t drag_x = 0, drag_y = 0;
    uint32_t drag_yaw = 0, drag_pitch = 0;
    float drag_distance = 0.0f;    // at the zoom drag's start: the distance, or the panel's zoom
};
extern TacopsMouse tacops_mouse;

// One saved view of the stack (newest first).
struct TacopsView {
    TacopsView* next = nullptr;
    vec3d camera_pos;
    uint32_t yaw = 0, pitch = 0, roll = 0;
    int32_t scale_level = 0;
    float distance = 0.0f;
    region* region_shown = nullptr;   // stored, never restored
    dynamic* followed = nullptr;
    Pte2Mzone* zone = nullptr;
    uint8_t zone_locked = 0;
};
extern TacopsView* tacops_views;
// Number of saved views.
int tacops_view_count();

// The pick list the drawing fills every frame.
enum : int32_t {
    TACOPS_PICK_OBJECT = 0,
    TACOPS_PICK_POINT_WAYPOINT = 1,
    TACOPS_PICK_OBJECT_WAYPOINT = 2,
    TACOPS_PICK_ZONE = 3,
    TACOPS_PICK_SITE = 4,
};
struct TacopsPickItem {
    int32_t screen_x = 0, screen_y = 0;
    int32_t index = 0;       // contact number, craft number, zone ordinal or site number
    int32_t sub_index = 0;   // waypoint number of kinds 1-2
    int32_t kind = 0;
    vec3d world;             // 0 for kind 0
    int32_t picked = 0;
};
constexpr int TACOPS_PICK_MAX = 2048;
extern TacopsPickItem tacops_picks[TACOPS_PICK_MAX];
extern int tacops_pick_count;
// Appends an item; nothing when the list is full.
void tacops_pick_add(int sx, int sy, int index, int sub_index, int kind, const vec3d* world);

// ---- opening and leaving ------------------------------------------------------------------

// Switches to the map (view state 32); with `reset`, or when the camera was
// never set since the game start, puts the camera home (top-down over the
// origin at the largest distance).
void tacops_enter(uint8_t reset);
// The tactical link key: opens the map on the player's region (kept when
// the map already shows one).
void tacops_open_local();
// Opens the map on the region of a name ('-' removed), loading it.
void tacops_open_region_by_name(const char* name);
// Leaves the map and gives the player back its own craft.
void tacops_exit();
// Clears the three menu object lists and puts every map value to its start
// value (a game start or restart).
void tacops_reset_state();
// The front end took over: the cursor point is the look-at point again and
// the planet textures are reloaded.
void tacops_reset_camera();
// Drops an object from the selection, the followed object and the saved views.
void tacops_forget_object(dynamic* obj);
// The short tag of a player craft number ("CC", "FC1".."FC16", "SC1".., "OC1"..,
// "TEAM1".."TEAM16"); other numbers leave the buffer unchanged.
void tacops_craft_tag(int number, char* buffer, size_t size);

// ---- camera and views -----------------------------------------------------------------------

void tacops_set_view_scale(float distance);
void tacops_view_save();
void tacops_view_back();
void tacops_focus_zone(Pte2Mzone* zone, int keep_scale);
// Centres on scene placement `ordinal` of the focus zone.
void tacops_focus_scene(int ordinal);
Pte2Mzone* tacops_zone_by_ordinal(int n);
// Whether a point lies in the planet map (half width: only the middle half
// of x, as on the whole-planet level).
bool tacops_in_planet_map(double x, double y, bool half_x);
// Half extent of the current planet map (planet size x 102,400).
double tacops_planet_half();
void tacops_zoom_in();
void tacops_zoom_out();
void tacops_overview();

// The camera matrix of the angles (identity turned about Z by the yaw, Y by
// the pitch, X by the roll), the eye and the view transform (relative to
// render_origin) of the frame.
extern xform3d tacops_camera;
extern xform3d tacops_view;
extern vec3d tacops_eye;
// Places the camera for the frame: the link check (false when the link is
// lost and the map fell back to the player's region), the keyboard camera,
// the limits of the scale level and the view transform.
bool tacops_place_camera(int32_t frame_ms);
// Builds tacops_camera, tacops_eye and tacops_view from the state.
void tacops_update_view();
// The region point under a screen pixel at a depth from the eye.
vec3d tacops_screen_point(int sx, int sy, float depth);

// ---- per frame ------------------------------------------------------------------------------

// One step of the mouse (run before every key).
void tacops_mouse_step();
// A left press on the map: 1 when it hit something.
int tacops_click();
// A key while the map has a region: 0 when the map took it, else the code.
int32_t tacops_key(int32_t code, int32_t ch);
// Draws one frame of the map in place of the world.
void tacops_draw(int32_t frame_ms);

// ---- drawing helpers (tacops_draw.cpp) -----------------------------------------------------

// The colour of grid line i (-32..32) at a blink phase; -1 while not drawn yet.
int tacops_grid_colour(int line, uint32_t blink_phase);
// The scale of zone i's outline at the clock: 0 not drawn yet, else the
// divisor s (1..24) of the cell's half extents x 24 / s.
int tacops_zone_outline_step(int zone_index, uint32_t clock);
// The characters of a self-spelling label shown at a blink phase for the
// n-th item (from 1).
int tacops_label_length(uint32_t blink_phase, int n);
// Whether the planet-surface visibility rule shows an object.
bool tacops_object_shown(const dynamic* obj);
// The screen pixel of a region point; false behind the camera or outside
// its 90-degree view cone.
bool tacops_project(const vec3d* world, int32_t* sx, int32_t* sy);
// A label at a world point (nothing behind the camera or outside the view).
void tacops_world_label(const char* text, int dx, int dy, const vec3d* point, int style, int font, uint32_t argb,
                        int max_length);
// An altitude stalk from a world point down to its foot.
void tacops_marker3d(const vec3d* point, int colour, bool ground_mark, bool label, float size, bool line);
void tacops_draw_objects(bool surface);
// The planet levels' map of the current planet (tacops_planet.cpp): on the
// whole planet the climate bands, hour lines, regions, zone cells and zone
// outlines; on a zone its square and scene rectangles. Nothing without a
// planet.
void tacops_planet_map();
// Forgets that a zone was shown: the whole planet's picture is not asked
// for again until the map next shows one (a reset of the map's state).
void tacops_planet_reset();
// The outline colour of a zone by its scenes: 11 with a "BASE_" scene (the
// first ends the search), 4 with an "_MBASE" or "_NBASE" one, else 14.
int tacops_zone_outline_colour(const Pte2Mzone* zone);
void tacops_draw_waypoints(bool surface);

// ---- command bars, target panel and tracking list ------------------------------------------

// The 2-D control layer over every map frame (tacops_bars.cpp): the crew
// message strip, the launch countdown, the information block, the craft
// status grids, the hot-area pass on the map's table, the command bar, the
// right control column, then the target panel and the tracking list.
void tacops_command_bar(int32_t frame_ms);
// The command bar's buttons 1-33 (the rows of the map's hot-area table shown
// on the current bar page): frames, fills and labels.
void tacops_second_bar();
// Whether bar button id (1-33) is active; ids above 33 always.
bool tacops_button_available(int32_t id);
// Whether the transporter can send or fetch people: it never can (the
// transporter's buttons stay inactive).
bool tacops_transporter_ready();
// The launch button's label: the countdown "%03d.%02d" while it runs, else
// the text of "TACOPS_LAUNCH".
const char* tacops_launch_label();
// The cell bounds of the focus zone as the zone view stored them last: the
// cell spans region y from a to a + 204,800 and x from b - 204,800 to b.
extern int32_t tacops_zone_cell_a, tacops_zone_cell_b;
// The special weapon launched from the bar's weapon page, null when none
// (cleared when the object is forgotten).
extern dynamic* tacops_weapon_in_flight;

// The target panel (tacops_panel.cpp): the selection seen through its own
// camera (three binary angles, turned by a right drag that starts in the
// panel) with the HUD's target data, while "Target Camera" is on.
extern uint32_t tacops_target_yaw, tacops_target_pitch, tacops_target_roll;
void tacops_target_panel();
// The panel's rectangle in back-buffer pixels; it moves right while the bar
// is expanded.
void tacops_target_panel_rect(int* left, int* right, int* top, int* bottom);
// 1 when "Target Camera" is on and the mouse lies in the panel (edges
// included), else 0.
int tacops_mouse_in_target_panel();
// The pick items within 10 pixels of the mouse are marked; their world
// boxes joined into lo..hi and the nearest one (first on ties) in *nearest.
// The number of hits.
int tacops_pick_at(int* nearest, vec3d* lo, vec3d* hi);
// The hover list of everything under the mouse: a menu built, drawn and
// destroyed in the same frame; nothing without a hit.
void tacops_tracking_list();
// The list's menu as the frame builds it (joined to the open chain), null
// without a hit; the caller deletes it.
PopupMenu* tacops_tracking_menu();
// The list ends after this many objects with one "more not shown" entry.
constexpr int TACOPS_TRACKING_OBJECTS = 26;
