// The tactical map's state, camera and keys: opening and leaving the map,
// the saved views, the camera placement of every map frame with its link
// check, the keyboard camera, the mouse step with picking, panning, turning
// and zooming, and the key table. The frame drawing is tacops_draw.cpp, the
// command bars tacops_bars.cpp, the target panel and the tracking list
// tacops_panel.cpp.

#include "vxflight/menus/tacops.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "vxflight/shell/input.h"
#include "terrain/pte.h"
#include "vxflight/planet/vxpte2.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/guidance.h"
#include "vxflight/dynamics/hull.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/hud/cockpit.h"
#include "vxflight/hud/info.h"
#include "vxflight/hud/radar.h"
#include "vxflight/menus/menu.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/planet/planets.h"
#include "vxflight/planet/vxplanet.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/sound/vxsound.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/drawsource.h"
#include "vxflight/view/g2d.h"
#include "vxflight/view/horizon.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "vxflight/world/waypoint.h"
#include "vxflight/view/weather.h"

// Not owned. tacops_forget_object has to be called before a dynamic goes away, so that this
// pointer, the followed object and the saved views do not keep it.
dynamic* tacops_selection = nullptr;
int32_t tacops_selected_craft = 0;
// While this is set, the look-at point is overwritten with the object's position on each camera
// placement at levels 0 and 3. Code that wants to move the view must clear it first.
dynamic* tacops_followed = nullptr;
vec3d tacops_camera_pos;
// Distance from the eye to the look-at point. Zooming may push it out of range for a moment;
// tacops_place_camera brings it back between the minimum and the maximum.
float tacops_view_distance = TACOPS_MAX_DISTANCE;
// 0 is the free view of a region, 1 the whole planet, 2 one zone cell and 3 the close view of a
// surface. Levels 1 and 2 are fixed top-down maps without turning, panning or a followed object.
int32_t tacops_scale_level = 0;
// The cursor point is the world point under the mouse at the view distance. The pan anchor is the
// point taken hold of when a pan begins.
vec3d tacops_cursor_pos, tacops_pan_anchor;
Pte2Mzone* tacops_zone = nullptr;
uint8_t tacops_zone_locked = 0;
int32_t tacops_filter = 127;
uint32_t tactical_filter = 0x7F7FFD;
int32_t tacops_mouse_mode = TACOPS_MOUSE_NORMAL;
uint8_t tacops_wait_release = 0;
// Milliseconds added up by tacops_place_camera, and set back to 0 where the map changes level or
// is entered.
uint32_t tacops_clock = 0;
// A request only: tacops_key carries it out on its next call, after the mouse step.
uint8_t tacops_exit_requested = 0;
int32_t tacops_weapon_slot = -1;
int32_t tacops_weapon_target_set = 0, tacops_ground_point_set = 0;
vec3d tacops_weapon_target, tacops_ground_point;
int32_t tacops_ground_marker_colour = 15;
int32_t tacops_launch_countdown = 0;
float tacops_target_zoom = 1.0f;
int8_t tacops_target_page = 0;
int32_t tacops_bar_page = 0;
int32_t tacops_craft_menu_limit = 64;
char tacops_title[81] = {};
region* tacops_destination_region = nullptr;
region* tactical_drawn_region = nullptr;
TacopsMouse tacops_mouse;
// A stack of saved views, newest first. The nodes are owned here and are deleted when popped, when
// their object is forgotten or when the map is entered or left.
TacopsView* tacops_views = nullptr;
// The held keys of this file are read through this pointer, so replacing it redirects the whole
// keyboard camera.
bool (*tacops_key_held)(int scan_code) = key_held;
TacopsPickItem tacops_picks[TACOPS_PICK_MAX];
int tacops_pick_count = 0;
// tacops_camera holds the camera's axes in region space. tacops_view is the opposite transform,
// from coordinates relative to render_origin into the view. Both are derived by tacops_update_view
// and are stale after a change of angle, distance or look-at point.
xform3d tacops_camera, tacops_view;
vec3d tacops_eye;

namespace {

// Scan codes of the keys the map reads while held, and the modifier steps
// of a key code.
constexpr int SC_LEFT_SHIFT = 42, SC_LEFT_ALT = 56;
constexpr int SC_PAD_7 = 71, SC_PAD_8 = 72, SC_PAD_9 = 73, SC_PAD_4 = 75, SC_PAD_6 = 77, SC_PAD_1 = 79,
              SC_PAD_2 = 80, SC_PAD_3 = 81, SC_PAD_0 = 82, SC_PAD_DOT = 83;
// Alt adds 200 to the plain scan code: Q is 16, so Alt-Q arrives as 216.
constexpr int KEY_ESC = 1, KEY_MINUS = 12, KEY_EQUALS = 13, KEY_ENTER = 28, KEY_COMMA = 51, KEY_PERIOD = 52,
              KEY_SPACE = 57, KEY_F1 = 59, KEY_F9 = 67, KEY_F10 = 68, KEY_PAD_4 = 75, KEY_PAD_5 = 76,
              KEY_ALT_Q = 216, KEY_ALT_E = 218, KEY_ALT_S = 231, KEY_ALT_X = 245;
// Region flag: the map may always show this region.
constexpr uint32_t REGION_ALWAYS_VIEWABLE = 0x10;
// Close level: at most this distance.
constexpr float CLOSE_DISTANCE = 25600.0f;
// The square of 10 pixels, compared with squared distances so that no root is needed.
constexpr double PICK_RADIUS_SQ = 100.0;

// False until tacops_enter has placed the camera once. While it is false, even an entry that asks
// to keep the camera resets it.
bool camera_set = false;

void clear_pick_list() { tacops_pick_count = 0; }

void free_views()
{
    // The head moves on before the node is deleted, so the list is valid at each step.
    while (tacops_views) {
        TacopsView* v = tacops_views;
        tacops_views = v->next;
        delete v;
    }
}

void top_down()
{
    // Angles are unsigned 32-bit fractions of a turn, 65536 x 65536 being a full one, so additions
    // and subtractions wrap round without a range check.
    external_yaw = 0;
    external_pitch = TACOPS_PITCH_DOWN;
    external_roll = 0;
}

void clear_external_object()
{
    watched_object = nullptr;
    external_view_on = 0;
}

bool left_shift() { return tacops_key_held(SC_LEFT_SHIFT); }

region* player_region() { return player_object ? player_object->region_ptr : nullptr; }

bool surface_shown() { return viewed_region && region_is_surface(viewed_region); }

// The look-at point, the cursor point and the pan anchor all become p.
void centre_on(const vec3d& p)
{
    // All three move together because zooming in centres on the cursor point and panning starts
    // from it. With an old cursor point, a zoom before the next mouse step would jump away from p.
    tacops_camera_pos = p;
    tacops_cursor_pos = p;
    tacops_pan_anchor = p;
}

// The zone cell of a zone: a = column x 204,800 - half, b = -(row x 204,800 - half).
void zone_cell(const Pte2Mzone* zone, double* a, double* b)
{
    // With a planet of size 4, half is 409,600, and cell column 1, row 1 gives a = -204,800 and b
    // = 204,800. a belongs to region y and b to region x, which runs against the rows.
    const double half = tacops_planet_half();
    *a = std::round(zone->xCell * TACOPS_CELL - half);
    *b = std::round(-(zone->zCell * TACOPS_CELL - half));
}

// The current waypoint of the selected craft aims at the selection.
void give_waypoint_goal()
{
    waypoint_set_object(viewed_region, tacops_selected_craft, tacops_selection);
    // Leaving the mode here means one picked waypoint receives one goal; the next click is an
    // ordinary one again.
    tacops_mouse_mode = TACOPS_MOUSE_NORMAL;
}

// A press in the target panel turns the panel's camera, any other the map's.
void rotate_begin(int x, int y, bool in_panel)
{
    // The starting position and angles are stored once, and rotate_drag works from them, so
    // rounding does not build up over a long drag.
    tacops_mouse.rotate_active = 1;
    tacops_mouse.rotate_moved = 0;
    tacops_mouse.rotate_in_panel = in_panel;
    tacops_mouse.drag_x = x;
    tacops_mouse.drag_y = y;
    tacops_mouse.drag_yaw = in_panel ? tacops_target_yaw : external_yaw;
    tacops_mouse.drag_pitch = in_panel ? tacops_target_pitch : external_pitch;
}

void rotate_drag(int x, int y)
{
    // A drag across the full width is one turn. On a screen 1,025 pixels wide, 256 pixels give
    // 65536 x 256 / 1024 = 16,384, which times 65,536 is a quarter turn. A negative drag wraps in
    // the unsigned product and turns the other way. The divisor is kept at 1 or more.
    const int32_t w = screen_width > 1 ? screen_width - 1 : 1, h = screen_height > 1 ? screen_height - 1 : 1;
    const uint32_t yaw = tacops_mouse.drag_yaw + uint32_t(mul_div(65536, x - tacops_mouse.drag_x, w)) * 65536u;
    const uint32_t pitch = tacops_mouse.drag_pitch + uint32_t(mul_div(65536, y - tacops_mouse.drag_y, h)) * 65536u;
    if (tacops_mouse.rotate_in_panel) {
        tacops_target_yaw = yaw;
        tacops_target_pitch = pitch;
    } else {
        external_yaw = yaw;
        external_pitch = pitch;
    }
}

void pan_begin()
{
    if (tacops_scale_level == 1 || tacops_scale_level == 2) return;
    // Following has to end here, or the next camera placement would pull the view back to the
    // object and undo the pan.
    tacops_followed = nullptr;
    tacops_pan_anchor = tacops_cursor_pos;
    tacops_mouse.pan_active = 1;
    tacops_mouse.pan_moved = 0;
}

void pan_drag(int x, int y)
{
    if (!tacops_mouse.pan_active) return;
    // The view must match the current look-at point before the mouse position is turned into a
    // world point.
    tacops_update_view();
    const vec3d under = tacops_screen_point(x, y, tacops_view_distance);
    vec3d shift;
    vec3d_sub(&shift, &under, &tacops_camera_pos);
    // Puts the anchor back under the mouse. Along one axis: with the look-at point at 100, the
    // anchor at 130 and the mouse over 150, the shift is 50 and the new look-at point 80, so the
    // mouse is over 130 again.
    vec3d_sub(&tacops_camera_pos, &tacops_pan_anchor, &shift);
}

// A zoom drag in the target panel zooms the panel's view, any other the map's.
void zoom_drag_begin(int y)
{
    const bool panel = tacops_mouse_in_target_panel() != 0;
    tacops_mouse.zoom_drag = 1;
    tacops_mouse.zoom_in_panel = panel;
    // One field serves both kinds of drag: it holds the panel's zoom or the map's distance, as
    // zoom_in_panel tells.
    tacops_mouse.drag_distance = panel ? tacops_target_zoom : tacops_view_distance;
    tacops_mouse.drag_y = y;
}

void zoom_drag(int y)
{
    const int dy = y - tacops_mouse.drag_y;
    if (tacops_mouse.zoom_in_panel) {
        // Four units for each pixel, and never less than 100.
        tacops_target_zoom = std::max(tacops_mouse.drag_distance + 4.0f * float(dy), 100.0f);
        return;
    }
    const int h = screen_height > 0 ? screen_height : 1;
    // The full screen height stands for 4,294,967,296 units: at 1,024 pixels, one pixel down adds
    // 4,194,304. An upward drag can make the result negative, which the limits in
    // tacops_place_camera correct.
    tacops_view_distance = float(double(tacops_mouse.drag_distance) + double(dy) * 4294967296.0 / h);
}

// The modes that place something follow the cursor every frame.
void mode_updates()
{
    switch (tacops_mouse_mode) {
    case TACOPS_MOUSE_GROUND_POINT: {
        tacops_ground_marker_colour = 15;
        tacops_ground_point = tacops_cursor_pos;
        if (surface_shown()) {
            double ground = 0.0;
            // An object under the point takes part in the height, so that the marker can sit on
            // top of it rather than on the ground beneath.
            object_header* at = planet_surface_pick(viewed_region, &tacops_ground_point, &ground, 0.0);
            if (at) {
                dynamic* d = static_cast<dynamic*>(at);
                // The test line runs straight down from two radii above the ground to one unit
                // below it, so that it crosses the surface even where the object is missed. With
                // ground at 100 and a radius of 50 it goes from 200 to 99.
                const vec3d top{tacops_ground_point.x, tacops_ground_point.y, ground + 2.0 * d->radius};
                const vec3d bottom{tacops_ground_point.x, tacops_ground_point.y, ground - 1.0};
                tacops_ground_point.z = segment_hits_terrain(viewed_region, &top, &bottom, d);
                // The marker colour tells what is under the point: 9 a live weapon, 4 another
                // object, and 15, set above, bare ground.
                tacops_ground_marker_colour = dynamic_is_live_weapon(d) ? 9 : 4;
            } else {
                tacops_ground_point.z = planet_ground_height(&tacops_ground_point);
            }
        }
        tacops_ground_point_set = 1;
        break;
    }
    case TACOPS_MOUSE_WEAPON_TARGET: {
        tacops_weapon_target = tacops_cursor_pos;
        tacops_weapon_target.z = 0.0;
        tacops_weapon_target_set = 1;
        // The index is checked against the table before use; an item without a definition gets a
        // countdown of 0. The value is written again on each mouse step, so the countdown stays at
        // its full length while the target is being placed.
        const int def = info_item_def_index(info_bay_slot_item(tacops_weapon_slot));
        tacops_launch_countdown =
            def >= 0 && def < object_def_count ? object_def_table[def].acquire_ms : 0;
        break;
    }
    case TACOPS_MOUSE_POINT_WAYPOINT:
        waypoint_set_point(viewed_region, tacops_selected_craft, tacops_cursor_pos.x, tacops_cursor_pos.y);
        break;
    default: break;
    }
}

}  // namespace

// ---- pick list ---------------------------------------------------------------------------------

void tacops_pick_add(int sx, int sy, int index, int sub_index, int kind, const vec3d* world)
{
    // A full list drops further items silently, so whatever is added late in a crowded frame
    // cannot be clicked.
    if (tacops_pick_count >= TACOPS_PICK_MAX) return;
    TacopsPickItem& p = tacops_picks[tacops_pick_count++];
    p.screen_x = sx;
    p.screen_y = sy;
    p.index = index;
    p.sub_index = sub_index;
    p.kind = kind;
    // An item without a position is given the origin. For objects the stored point does not
    // matter, since tacops_pick_at takes their present position.
    p.world = world ? *world : vec3d{};
    p.picked = 0;
}

// ---- opening and leaving -----------------------------------------------------------------------

void tacops_enter(uint8_t reset)
{
    tacops_zone = nullptr;
    tacops_zone_locked = 0;
    pte_request_refresh();
    strike_state = 0;
    tacops_clock = 0;
    // The level goes back to 0 even when the camera is kept, so the caller must set a surface
    // level after this call, not before.
    tacops_scale_level = 0;
    if (reset || !camera_set) {
        clear_external_object();
        top_down();
        tacops_followed = nullptr;
        tacops_camera_pos = vec3d{};
        tacops_view_distance = TACOPS_MAX_DISTANCE;
        camera_set = true;
    }
    // The button that opened the map may still be down. Mouse input waits for its release, so that
    // it is not taken as a click on the map.
    tacops_wait_release = 1;
    free_views();
    tacops_weapon_target_set = 0;
    tacops_ground_point_set = 0;
    clear_pick_list();
    // With -1 each contact index counts as out of range in tacops_pick_at, so no object can be
    // picked until the contact list has been filled again.
    radar_contact_count = -1;
    menu_watched_mode = -1;
    view_state = VIEW_STATE_TACTICAL_MAP;
    screen_flash_level = 0;
    g2d_clear_screen();
}

void tacops_open_local()
{
    weather_node_show(false);
    sound_set_wind(0.0f);
    sound_set_rain(0.0f);
    tacops_zone_locked = 0;
    tacops_mouse.buttons_seen = mouse_buttons & 3;
    strike_state = 0;
    pte_request_refresh();
    std::snprintf(tacops_title, sizeof tacops_title, "%s", msg_lookup("TACOPS_TACLINK_LOCAL"));
    tacops_mouse_mode = TACOPS_MOUSE_NORMAL;
    tacops_exit_requested = 0;
    // A region chosen beforehand is kept; otherwise the player's own is shown. With neither, the
    // function stops before it touches the camera.
    if (!viewed_region) viewed_region = player_region();
    if (!viewed_region) return;
    clear_external_object();
    tacops_followed = nullptr;
    tacops_enter(1);
    // tacops_enter has just moved the look-at point to the origin, and the cursor point has to go
    // with it.
    tacops_cursor_pos = tacops_camera_pos;
    if (surface_shown() && player_object) {
        // Set after tacops_enter, which clears the followed object. The distance of four radii
        // goes through tacops_set_view_scale, so the wide view is on the stack and zooming out
        // returns to it.
        tacops_followed = player_object;
        tacops_set_view_scale(4.0f * player_object->radius);
    }
}

void tacops_open_region_by_name(const char* name)
{
    char key[128];
    // Hyphens are left out of the key, so "AB-12" looks up "AB12". Names are cut at 127
    // characters, and a null name becomes an empty key.
    size_t n = 0;
    for (const char* p = name ? name : ""; *p && n + 1 < sizeof key; ++p)
        if (*p != '-') key[n++] = *p;
    key[n] = 0;
    region* r = region_find(key);
    // An unknown name leaves the present region and view untouched.
    if (!r) return;
    viewed_region = region_load(r, 1, 1);
    tacops_enter(1);
}

void tacops_exit()
{
    free_views();
    pause_count = 0;
    viewed_region = nullptr;
    radar_contact_count = -1;
    planet_texture_cache_clear();
    // Control goes back to the craft the player already has, by switching to its own slot.
    if (player_object) player_switch_craft(player_object->slot_index);
}

void tacops_reset_state()
{
    menu_lists_clear();
    tacops_selected_craft = 0;
    tacops_followed = nullptr;
    tacops_camera_pos = vec3d{};
    tacops_view_distance = TACOPS_MAX_DISTANCE;
    tacops_scale_level = 0;
    tacops_cursor_pos = vec3d{};
    tacops_zone = nullptr;
    tacops_zone_locked = 0;
    tacops_filter = 127;
    tactical_filter = 0x7F7FFD;
    tacops_mouse_mode = TACOPS_MOUSE_NORMAL;
    const vec3d anchor = tacops_pan_anchor;
    tacops_mouse = TacopsMouse{};
    tacops_pan_anchor = anchor;
    tacops_wait_release = 0;
    tacops_clock = 0;
    tacops_exit_requested = 0;
    tacops_weapon_slot = -1;
    tacops_weapon_target_set = 0;
    tacops_ground_point_set = 0;
    tacops_weapon_target = vec3d{};
    tacops_ground_point = vec3d{};
    tacops_ground_marker_colour = 15;
    tacops_target_zoom = 1.0f;
    tacops_target_page = 0;
    tacops_target_yaw = tacops_target_pitch = tacops_target_roll = 0;
    tacops_weapon_in_flight = nullptr;
    tacops_launch_countdown = 0;
    tacops_bar_page = 0;
    tacops_craft_menu_limit = 64;
    tacops_planet_reset();
    // The saved views hold region and object pointers that must not live on into a new state.
    free_views();
    // Makes the next tacops_enter place the camera afresh whatever its argument.
    camera_set = false;
}

void tacops_reset_camera()
{
    tacops_cursor_pos = tacops_camera_pos;
    planet_texture_cache_clear();
}

void tacops_forget_object(dynamic* obj)
{
    // Not just a shortcut: a saved view that follows nothing holds null, so a null argument would
    // match it in the loop below and delete it.
    if (!obj) return;
    if (tacops_selection == obj) tacops_selection = nullptr;
    if (tacops_followed == obj) tacops_followed = nullptr;
    if (tacops_weapon_in_flight == obj) tacops_weapon_in_flight = nullptr;
    // link points at the pointer leading to the current node, so removing the head needs no case
    // of its own. After a removal it stays put and already leads to the next node.
    for (TacopsView** link = &tacops_views; *link;) {
        TacopsView* v = *link;
        if (v->followed == obj) {
            *link = v->next;
            delete v;
        } else {
            link = &v->next;
        }
    }
}

void tacops_craft_tag(int number, char* buffer, size_t size)
{
    // Numbers come in blocks of 16, each counted from 1: 16 is FC16, 17 is SC1, 20 is SC4 and 64
    // is TEAM16. Outside 0 to 64 the buffer is not written, so the caller must have something
    // valid in it.
    if (!buffer || size == 0) return;
    if (number == 0) std::snprintf(buffer, size, "CC");
    else if (number >= 1 && number <= 16) std::snprintf(buffer, size, "FC%d", number);
    else if (number >= 17 && number <= 32) std::snprintf(buffer, size, "SC%d", number - 16);
    else if (number >= 33 && number <= 48) std::snprintf(buffer, size, "OC%d", number - 32);
    else if (number >= 49 && number <= 64) std::snprintf(buffer, size, "TEAM%d", number - 48);
}

// ---- camera and views --------------------------------------------------------------------------

int tacops_view_count()
{
    int n = 0;
    for (const TacopsView* v = tacops_views; v; v = v->next) ++n;
    return n;
}

void tacops_view_save()
{
    // Clicking the same object repeatedly would otherwise stack views of it, and each would need
    // its own step back.
    if (tacops_followed && tacops_views && tacops_views->followed == tacops_followed) return;
    TacopsView* v = new (std::nothrow) TacopsView;
    // Without memory the step is not recorded and the map carries on; going back then lands on an
    // older view.
    if (!v) {
        alloc_failed("Tacops", 273);
        return;
    }
    v->camera_pos = tacops_camera_pos;
    v->yaw = external_yaw;
    v->pitch = external_pitch;
    v->roll = external_roll;
    v->scale_level = tacops_scale_level;
    v->distance = tacops_view_distance;
    v->region_shown = tacops_followed ? tacops_followed->region_ptr : viewed_region;
    v->followed = tacops_followed;
    v->zone = tacops_zone;
    v->zone_locked = tacops_zone_locked;
    v->next = tacops_views;
    tacops_views = v;
}

void tacops_set_view_scale(float distance)
{
    // Saved before anything changes, so that the old distance, level and angles can be restored.
    tacops_view_save();
    if (tacops_scale_level != 0) {
        // On a surface the distance picks the level: 204,800 gives level 2, 25,600 and below level
        // 3. A distance above one cell keeps the present level, and level 0 never changes here.
        if (distance <= TACOPS_CELL) tacops_scale_level = distance > CLOSE_DISTANCE ? 2 : 3;
        if (tacops_scale_level == 1 || tacops_scale_level == 2) {
            external_yaw = 0;
            external_pitch = TACOPS_PITCH_DOWN;
        }
        // The whole-planet map has no current zone.
        if (tacops_scale_level == 1) {
            tacops_zone_locked = 0;
            tacops_zone = nullptr;
        }
    }
    tacops_view_distance = distance;
}

void tacops_view_back()
{
    // Views are popped until one lies farther out than the starting distance, so each step back is
    // a visible zoom out. From 1,600 with 1,600, 800 and 12,800 on the stack, the first two are
    // discarded and the third stays. If the stack runs out, the last view popped remains in force.
    const float noted = tacops_view_distance;
    while (tacops_views) {
        TacopsView* v = tacops_views;
        tacops_views = v->next;
        tacops_followed = v->followed;
        tacops_view_distance = v->distance;
        tacops_camera_pos = v->camera_pos;
        external_yaw = v->yaw;
        external_pitch = v->pitch;
        external_roll = v->roll;
        tacops_zone = v->zone;
        tacops_zone_locked = v->zone_locked;
        tacops_scale_level = v->scale_level;
        delete v;
        // Levels 0 and 1 do not work on a zone, whatever the saved view held.
        if (tacops_scale_level <= 1) {
            tacops_clock = 0;
            tacops_zone_locked = 0;
            tacops_zone = nullptr;
        }
        if (tacops_scale_level == 1 || tacops_scale_level == 2) tacops_followed = nullptr;
        if (tacops_view_distance > noted) break;
    }
    // Centres on the locked cell again. The 1 keeps the scale, which also avoids pushing a new
    // view while going back.
    if (tacops_scale_level == 2 && tacops_zone_locked && tacops_zone) tacops_focus_zone(tacops_zone, 1);
}

// Half the planet's side: a cell is 204,800 wide and the map is size cells across. Without a
// planet it is 0, and tacops_in_planet_map then refuses all points.
double tacops_planet_half() { return pte2CurrentPlanet ? double(pte2CurrentPlanet->size) * 102400.0 : 0.0; }

void tacops_focus_zone(Pte2Mzone* zone, int keep_scale)
{
    if (!zone) return;
    double a, b;
    zone_cell(zone, &a, &b);
    // Half a cell from the corner to the middle, with opposite signs because region x falls as the
    // row grows. The corner 204,800 / -204,800 of the example at zone_cell gives the centre
    // 102,400 / -102,400.
    tacops_camera_pos.x = b - 102400.0;
    tacops_camera_pos.y = a + 102400.0;
    tacops_zone = zone;
    // The centre has already moved when this saves the view, so going back zooms out around the
    // zone and not around the earlier centre.
    if (!keep_scale) tacops_set_view_scale(float(TACOPS_CELL));
    tacops_cursor_pos = tacops_camera_pos;
    tacops_pan_anchor = tacops_camera_pos;
}

void tacops_focus_scene(int ordinal)
{
    const Pte2ScenePlacement* p = pte2ZoneSceneAt(tacops_zone, ordinal);
    if (!p) return;
    // Terrain x runs along region y, terrain z against region x.
    const double half = tacops_planet_half();
    double tz = p->z, tx = p->x;
    // With scene data the view aims at the middle of the scene's bounds rather than at its
    // placement point.
    if (p->scene) {
        tz += (p->scene->zMin + p->scene->zMax) * 0.5;
        tx += (p->scene->xMin + p->scene->xMax) * 0.5;
    }
    // With half = 409,600, terrain z 100,000 becomes region x 309,600 and terrain x 500,000
    // becomes region y 90,400.
    const double cx = -(tz - half), cy = tx - half;
    tacops_camera_pos.x = cx;
    tacops_camera_pos.y = cy;
    tacops_set_view_scale(1600.0f);
    tacops_cursor_pos = tacops_camera_pos;
    tacops_pan_anchor = tacops_camera_pos;
}

Pte2Mzone* tacops_zone_by_ordinal(int n)
{
    // Counts from 0 along the planet's zone list. A number past the end runs off the list and
    // gives null, as does a missing planet.
    if (n < 0 || !pte2CurrentPlanet) return nullptr;
    Pte2Mzone* z = pte2CurrentPlanet->zones;
    for (int i = 0; z && i < n; ++i) z = z->next;
    return z;
}

bool tacops_in_planet_map(double x, double y, bool half_x)
{
    const double half = tacops_planet_half();
    if (!(-half < y && y < half)) return false;
    // The whole-planet map draws x at half scale, so its valid range is half as wide. The limits
    // are exclusive, so a point on the edge is outside.
    return half_x ? (-half / 2 < x && x < half / 2) : (-half < x && x < half);
}

void tacops_zoom_in()
{
    if (tacops_scale_level == 1 || tacops_scale_level == 2) {
        if (!tacops_in_planet_map(tacops_cursor_pos.x, tacops_cursor_pos.y, tacops_scale_level == 1)) return;
        // Here the view is saved before the centre moves, so zooming out returns to exactly this
        // picture.
        tacops_view_save();
        // Undoes the half scale of the planet map: a cursor at x = 150,000 there stands for
        // 300,000 on the planet.
        tacops_camera_pos.x = tacops_scale_level == 1 ? 2.0 * tacops_cursor_pos.x : tacops_cursor_pos.x;
        tacops_camera_pos.y = tacops_cursor_pos.y;
        tacops_zone = nullptr;
        if (tacops_scale_level == 1) {
            tacops_view_distance = float(TACOPS_CELL);
            tacops_scale_level = 2;
        } else {
            tacops_view_distance = 12800.0f;
            tacops_scale_level = 3;
        }
        return;
    }
    if (tacops_view_distance > TACOPS_MIN_DISTANCE) {
        tacops_view_save();
        // If an object is still followed, as after the zoom key, the next camera placement puts
        // the centre back on it. A mouse click has already ended the following through pan_begin.
        tacops_camera_pos.x = tacops_cursor_pos.x;
        tacops_camera_pos.y = tacops_cursor_pos.y;
        // May fall just below the minimum; tacops_place_camera corrects it.
        tacops_view_distance *= 0.5f;
    } else {
        tacops_view_distance = TACOPS_MIN_DISTANCE;
    }
}

void tacops_zoom_out()
{
    if (tacops_scale_level == 1) return;
    // At the limit the map starts over with a reset camera. Below it a saved view comes first, and
    // doubling serves only when there is none.
    if (tacops_view_distance >= TACOPS_MAX_DISTANCE) tacops_enter(1);
    else if (tacops_views) tacops_view_back();
    else tacops_view_distance *= 2.0f;
}

void tacops_overview()
{
    if (tacops_scale_level == 0) {
        tacops_followed = nullptr;
        top_down();
    }
    // On a surface the key alternates: from levels 0 to 2 it shows the whole planet, from level 3
    // it returns to the zone cell.
    if (surface_shown()) {
        if (!pte2CurrentPlanet) return;
        if (tacops_scale_level < 3) {
            tacops_view_distance = float(planet_map_range());
            tacops_scale_level = 1;
            tacops_clock = 0;
            // tacops_place_camera sets the same offset again on each frame at level 1, so the two
            // expressions have to agree.
            tacops_camera_pos = vec3d{-0.15 * tacops_view_distance, 0.0, 0.0};
            return;
        }
        while (tacops_views && tacops_scale_level > 2) tacops_view_back();
        // The loop above can end with an empty stack or on a view of level 0 or 1, so level 2 has
        // to be made by hand in both cases.
        if (tacops_scale_level != 2) {
            tacops_zone = nullptr;
            if (!tacops_views) tacops_view_save();
            tacops_scale_level = 2;
            tacops_view_distance = float(TACOPS_CELL);
        }
        // The cell comes from the look-at point left by the steps above. If there is none,
        // tacops_focus_zone does nothing and the centre stays.
        tacops_zone = pte_zone_at(tacops_camera_pos.x, tacops_camera_pos.y, pte2CurrentPlanet);
        tacops_zone_locked = 1;
        tacops_focus_zone(tacops_zone, 1);
        return;
    }
    tacops_camera_pos = vec3d{};
    tacops_view_distance = TACOPS_MAX_DISTANCE;
}

// ---- the camera of a frame ---------------------------------------------------------------------

void tacops_update_view()
{
    // Rebuilt from the angles, the look-at point and the distance alone, so the function may be
    // called as often as needed within a frame.
    xform3d_set_identity(&tacops_camera);
    xform3d_rotate_z(&tacops_camera, external_yaw);
    xform3d_rotate_y(&tacops_camera, external_pitch);
    xform3d_rotate_x(&tacops_camera, external_roll);
    // The camera looks along its first column; the eye stands back from the
    // look-at point against it.
    vec3d ahead;
    mat3f_column(&tacops_camera.rotation, &ahead, 0);
    vec3d back;
    vec3d_scale(&back, &ahead, tacops_view_distance);
    vec3d_sub(&tacops_eye, &tacops_camera_pos, &back);
    vec3d reach;
    // Keeps the offsets that go through the float rotation small. The origin must be settled
    // before the eye's offset is taken below, or the view would refer to the old one.
    vec3d_sub(&reach, &tacops_camera_pos, &render_origin);
    if (vec3d_beyond(&reach, 30000.0f)) render_origin = tacops_camera_pos;
    const mat3f& m = tacops_camera.rotation;
    // The rows are the camera's second, third and first columns, so the direction of sight becomes
    // view z. Being a transposed set of axes, it is undone by mat3f_transform_transposed.
    tacops_view.rotation = mat3f{{m[1], m[4], m[7], m[2], m[5], m[8], m[0], m[3], m[6]}};
    tacops_view.rotated = 1;
    vec3d eye_rel;
    vec3d_sub(&eye_rel, &tacops_eye, &render_origin);
    mat3f_transform(&tacops_view.position, &eye_rel, &tacops_view.rotation);
    // The view transform goes from render-origin coordinates to the eye.
    vec3d_scale_by(&tacops_view.position, -1.0f);
}

// Works with the view of the last tacops_update_view call, so callers refresh it first. At a depth
// equal to the view distance the point lies in the plane through the look-at point.
vec3d tacops_screen_point(int sx, int sy, float depth)
{
    vec3d v;
    screen_to_view(&v, sx, sy, depth);
    vec3d w;
    mat3f_transform_transposed(&w, &v, &tacops_view.rotation);
    vec3d_add_to(&w, &tacops_eye);
    return w;
}

bool tacops_place_camera(int32_t frame_ms)
{
    tacops_clock += uint32_t(frame_ms > 0 ? frame_ms : 0);
    region* own = player_region();
    region* shown = viewed_region;
    // A region can stay on the map if it is the player's own, has that region as its parent, is
    // the destination, carries the flag, or holds one of the command craft's probes.
    if (own != shown && own != region_parent(shown) && shown != tacops_destination_region &&
        !(region_flags(shown) & REGION_ALWAYS_VIEWABLE)) {
        bool watched = false;
        const craft_slot& cc = craft_slots[SLOT_COMMAND_CRAFT];
        for (const probe_slot& p : cc.probes)
            if (p.object && p.object->region_ptr == shown) watched = true;
        if (!watched) {
            // The link is gone, so the map falls back to the player's region. The selection
            // belonged to the other region and is dropped; false tells the caller that the camera
            // was not placed this frame.
            viewed_region = own;
            tacops_enter(1);
            tacops_selection = nullptr;
            tacops_cursor_pos = tacops_camera_pos;
            return false;
        }
    }

    // The keyboard camera.
    const double ms = frame_ms;
    // 655,360 angle units per millisecond make a full turn in about 6.5 seconds; with Alt it takes
    // ten times as long.
    uint32_t step = uint32_t(frame_ms) * 10u * 65536u;
    if (tacops_key_held(SC_LEFT_ALT)) step /= 10u;
    if (left_shift()) {
        // The look-at point moves by the angle step's share of a full turn
        // times the distance.
        const double move = double(tacops_view_distance) * double(step) / 4294967296.0;
        // Built along the view's axes and then rotated into region space, so pad 8 is up on the
        // screen whichever way the map is turned. At distance 200,000 a 20 ms frame moves about
        // 610 units.
        vec3d local{};
        if (tacops_key_held(SC_PAD_2)) local.y -= move;
        if (tacops_key_held(SC_PAD_8)) local.y += move;
        if (tacops_key_held(SC_PAD_6)) local.x += move;
        if (tacops_key_held(SC_PAD_4)) local.x -= move;
        tacops_update_view();
        vec3d w;
        mat3f_transform_transposed(&w, &local, &tacops_view.rotation);
        vec3d_add_to(&tacops_camera_pos, &w);
    } else if (tacops_scale_level == 0 || tacops_scale_level == 3) {
        if (tacops_key_held(SC_PAD_2)) external_pitch += step;
        if (tacops_key_held(SC_PAD_8)) external_pitch -= step;
        if (tacops_key_held(SC_PAD_6)) external_yaw += step;
        if (tacops_key_held(SC_PAD_4)) external_yaw -= step;
        if (tacops_key_held(SC_PAD_0)) external_roll += step;
        if (tacops_key_held(SC_PAD_DOT)) external_roll -= step;
        const int keys[4] = {SC_PAD_1, SC_PAD_7, SC_PAD_9, SC_PAD_3};
        // Rates per second as a share of the distance, in the order of the keys. In a 20 ms frame
        // pad 9 multiplies the distance by 1.1 and pad 3 by 0.9, so the speed matches the scale.
        const double k[4] = {-1.0, 1.0, 5.0, -5.0};
        for (int i = 0; i < 4; ++i)
            if (tacops_key_held(keys[i])) tacops_view_distance = float(tacops_view_distance * (1.0 + k[i] * ms / 1000.0));
        if (tacops_scale_level == 3 && tacops_view_distance > CLOSE_DISTANCE) tacops_view_distance = CLOSE_DISTANCE;
    }
    // Also catches a zero or negative distance, which pad 3 produces in a frame of 200 ms or more.
    if (tacops_view_distance < TACOPS_MIN_DISTANCE) tacops_view_distance = TACOPS_MIN_DISTANCE;
    if (tacops_view_distance > TACOPS_MAX_DISTANCE) tacops_view_distance = TACOPS_MAX_DISTANCE;

    // Applied after the keys and the mouse, so nothing they did can tilt a flat map or keep it on
    // an object.
    if (tacops_scale_level == 1 || tacops_scale_level == 2) {
        top_down();
        tacops_followed = nullptr;
        if (tacops_scale_level == 1) tacops_camera_pos = vec3d{-0.15 * tacops_view_distance, 0.0, 0.0};
    } else if (tacops_followed) {
        tacops_camera_pos = tacops_followed->position;
    }
    // While something is being placed the view looks straight down, so that the cursor's x and y
    // are those of the point below it.
    if (tacops_mouse_mode == TACOPS_MOUSE_GROUND_POINT || tacops_mouse_mode == TACOPS_MOUSE_WEAPON_TARGET ||
        tacops_mouse_mode == TACOPS_MOUSE_POINT_WAYPOINT)
        external_pitch = TACOPS_PITCH_DOWN;
    // The final refresh, after all changes to angles, distance and centre; the result is then
    // handed on as the frame's camera.
    tacops_update_view();
    camera_transform = tacops_view;
    return true;
}

// ---- the mouse ---------------------------------------------------------------------------------

int tacops_pick_at(int* nearest, vec3d* lo, vec3d* hi)
{
    // With no hit, nearest stays -1 and the box is empty, so callers test the count before using
    // either.
    int hits = 0;
    double best = 0.0;
    *nearest = -1;
    *lo = *hi = vec3d{};
    const bool level1 = tacops_scale_level == 1;
    for (int i = 0; i < tacops_pick_count; ++i) {
        TacopsPickItem& p = tacops_picks[i];
        p.picked = 0;
        const double dx = mouse_x - p.screen_x, dy = mouse_y - p.screen_y;
        const double d2 = dx * dx + dy * dy;
        // Exactly 10 pixels is already a miss: offsets of 6 and 8 give 100 and are skipped.
        if (d2 >= PICK_RADIUS_SQ) continue;
        vec3d centre = p.world;
        double half = 0.0;
        switch (p.kind) {
        case TACOPS_PICK_OBJECT: {
            // The index refers to the contact list, which may have been emptied or shortened since
            // the item was drawn. tacops_click relies on this check when it uses the object.
            if (p.index < 0 || p.index >= radar_contact_count || !radar_contacts[p.index].object) continue;
            const object_header* o = radar_contacts[p.index].object;
            centre = o->position;
            half = o->radius;
            break;
        }
        case TACOPS_PICK_POINT_WAYPOINT:
        case TACOPS_PICK_OBJECT_WAYPOINT: half = waypoint_radius(p.index, p.sub_index); break;
        case TACOPS_PICK_ZONE:
            // Zones lie close together on the planet map, so they get a much tighter area of 3 by
            // 2 pixels there.
            if (level1 && (std::fabs(dx) > 3.0 || std::fabs(dy) > 2.0)) continue;
            half = 102400.0;
            break;
        default: half = 1600.0; break;
        }
        p.picked = 1;
        // Each hit counts as a cube around its centre, and the box grows to hold all of them.
        const vec3d a{centre.x - half, centre.y - half, centre.z - half};
        const vec3d b{centre.x + half, centre.y + half, centre.z + half};
        if (hits == 0) {
            *lo = a;
            *hi = b;
        } else {
            *lo = vec3d{std::fmin(lo->x, a.x), std::fmin(lo->y, a.y), std::fmin(lo->z, a.z)};
            *hi = vec3d{std::fmax(hi->x, b.x), std::fmax(hi->y, b.y), std::fmax(hi->z, b.z)};
        }
        // On equal distances the item listed first stays the nearest.
        if (hits == 0 || d2 < best) {
            best = d2;
            *nearest = i;
        }
        ++hits;
    }
    return hits;
}

int tacops_click()
{
    // Every item within 10 pixels is hit; the nearest decides.
    int nearest = -1;
    vec3d lo, hi;
    const int hits = tacops_pick_at(&nearest, &lo, &hi);
    // 0 tells tacops_mouse_step that the press hit nothing and may begin a pan.
    if (hits == 0) return 0;

    auto box_centre = [](const vec3d& a, const vec3d& b) { return vec3d{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2}; };
    auto box_side = [](const vec3d& a, const vec3d& b) {
        return float(std::fmax(b.x - a.x, std::fmax(b.y - a.y, b.z - a.z)));
    };
    const bool shift = left_shift();
    // Several items too close to separate: the view closes in on the box around them, so that the
    // next click can tell them apart. With Shift the nearest is taken instead.
    if (hits >= 2 && !shift) {
        centre_on(box_centre(lo, hi));
        tacops_set_view_scale(box_side(lo, hi));
        // Cleared after the save inside tacops_set_view_scale, so that going back also resumes
        // following. The angles are likewise reset only after they have been saved.
        tacops_followed = nullptr;
        top_down();
        return 1;
    }
    const TacopsPickItem& p = tacops_picks[nearest];
    switch (p.kind) {
    case TACOPS_PICK_OBJECT: {
        dynamic* obj = static_cast<dynamic*>(radar_contacts[p.index].object);
        tacops_selection = obj;
        if (!shift) {
            // Only one hit here: centre on it and follow it at twice its box.
            const double r = obj->radius;
            const vec3d a{obj->position.x - r, obj->position.y - r, obj->position.z - r};
            const vec3d b{obj->position.x + r, obj->position.y + r, obj->position.z + r};
            centre_on(obj->position);
            tacops_set_view_scale(2.0f * box_side(a, b));
            tacops_followed = obj;
        }
        if (hits == 1 && tacops_mouse_mode == TACOPS_MOUSE_NORMAL) tacops_open_object_orders();
        break;
    }
    case TACOPS_PICK_POINT_WAYPOINT:
    case TACOPS_PICK_OBJECT_WAYPOINT:
        tacops_selected_craft = p.index;
        waypoint_set_current(p.index, p.sub_index);
        // If other items were hit too, under Shift, the waypoint is selected but not picked up for
        // moving.
        if (hits == 1)
            tacops_mouse_mode =
                p.kind == TACOPS_PICK_POINT_WAYPOINT ? TACOPS_MOUSE_POINT_WAYPOINT : TACOPS_MOUSE_OBJECT_WAYPOINT;
        break;
    case TACOPS_PICK_ZONE:
        // The click still counts as handled, so a Shift press on a zone does not start a pan.
        if (shift) break;
        tacops_zone = tacops_zone_by_ordinal(p.index);
        tacops_camera_pos = p.world;
        tacops_set_view_scale(float(TACOPS_CELL));
        tacops_followed = nullptr;
        top_down();
        tacops_clock = 0;
        break;
    default:
        if (shift) break;
        centre_on(p.world);
        tacops_set_view_scale(1600.0f);
        tacops_followed = nullptr;
        top_down();
        break;
    }
    return 1;
}

void tacops_mouse_step()
{
    TacopsMouse& m = tacops_mouse;
    const int held = mouse_buttons & 3;
    // After a press that was used up, input stays dead until both buttons are released. The drag
    // state is then cleared, so that the release itself does not count as a click.
    if (tacops_wait_release) {
        if (held) return;
        tacops_wait_release = 0;
        m.left_down = m.right_down = 0;
        m.pan_active = m.rotate_active = m.zoom_drag = 0;
        m.press_in_panel = 0;
        m.buttons_seen = 0;
    }
    const int x = mouse_x, y = mouse_y;
    if (x != m.prev_x || y != m.prev_y) {
        if (m.pan_active) m.pan_moved = 1;
        if (m.rotate_active) m.rotate_moved = 1;
    }
    tacops_update_view();
    // The cursor point must be current before the modes below copy it. A distance of 0 is replaced
    // by 1 to give a usable depth.
    tacops_cursor_pos = tacops_screen_point(x, y, tacops_view_distance != 0.0f ? tacops_view_distance : 1.0f);
    mode_updates();

    const bool left = held & 1, right = held & 2;
    // A press is new when the button was up at the end of the last step, which is why buttons_seen
    // is written last.
    const bool left_new = left && !(m.buttons_seen & 1), right_new = right && !(m.buttons_seen & 2);
    if (left_new || right_new) menu_click_flag = 1;   // the map's click, not the fire button's
    // The keys read the mouse before the next frame's hot-area pass does: a
    // press on a bar button or a craft cell is the pass's, not the map's.
    if (left_new && !right && !m.left_down && menu_hot_area_at(x, y)) {
        tacops_wait_release = 1;
        m.buttons_seen = held;
        return;
    }

    // The right button turns the view; a still click zooms out.
    if (right) {
        if (right_new || !m.right_down) {
            m.right_down = 1;
            const bool panel = tacops_mouse_in_target_panel() != 0;
            // Flat maps cannot be turned, but the panel has a camera of its own and can be turned
            // at any level.
            if (panel || !(tacops_scale_level == 1 || tacops_scale_level == 2)) rotate_begin(x, y, panel);
        } else if (m.rotate_active) {
            rotate_drag(x, y);
        }
    } else if (m.right_down) {
        m.right_down = 0;
        // rotate_moved is set only while a rotation is active, so on a flat map a right click
        // zooms out even if the mouse moved.
        if (!m.rotate_moved) tacops_zoom_out();
        m.rotate_active = 0;
        m.rotate_moved = 0;
        m.rotate_in_panel = 0;
        // Releasing the right button also cancels whatever was being placed.
        tacops_mouse_mode = TACOPS_MOUSE_NORMAL;
    }

    if (left) {
        if (left_new || !m.left_down) {
            m.left_down = 1;
            if (right) {
                // Left pressed while right is held starts a zoom drag in place of a pick or a pan.
                zoom_drag_begin(y);
            } else if (tacops_mouse_in_target_panel()) {
                m.press_in_panel = 1;
            } else if (tacops_mouse_mode == TACOPS_MOUSE_NORMAL || tacops_mouse_mode == TACOPS_MOUSE_OBJECT_WAYPOINT) {
                // A press that picks an object waypoint sets mode 4; only a
                // later object pick gives that waypoint its goal.
                const bool was_mode_4 = tacops_mouse_mode == TACOPS_MOUSE_OBJECT_WAYPOINT;
                // After a hit the release is swallowed; otherwise it would zoom in again on top of
                // what the click did.
                if (tacops_click()) tacops_wait_release = 1;
                else pan_begin();
                if (was_mode_4 && tacops_mouse_mode == TACOPS_MOUSE_OBJECT_WAYPOINT && tacops_selection)
                    give_waypoint_goal();
            }
        } else if (right) {
            if (!m.zoom_drag) zoom_drag_begin(y);
            else zoom_drag(y);
        } else if (tacops_mouse_mode == TACOPS_MOUSE_NORMAL && !m.press_in_panel) {
            pan_drag(x, y);
        }
    } else if (m.left_down) {
        m.left_down = 0;
        m.zoom_drag = 0;
        if (!m.press_in_panel) {
            switch (tacops_mouse_mode) {
            case TACOPS_MOUSE_NORMAL:
                // A release without movement is a click on empty map. Panning never starts at
                // levels 1 and 2, so there a release zooms in even after a drag.
                if (!m.pan_moved) tacops_zoom_in();
                break;
            case TACOPS_MOUSE_OBJECT_WAYPOINT:
                if (tacops_selection) give_waypoint_goal();
                break;
            case TACOPS_MOUSE_POINT_WAYPOINT:
                // The waypoint has been trailing the cursor with the button up since it was
                // picked. This release fixes it at the last position and ends the mode.
                waypoint_set_point(viewed_region, tacops_selected_craft, tacops_cursor_pos.x, tacops_cursor_pos.y);
                tacops_mouse_mode = TACOPS_MOUSE_NORMAL;
                break;
            // mode_updates has already stored the point in this step, so ending the mode is enough
            // to leave it there.
            case TACOPS_MOUSE_GROUND_POINT:
            case TACOPS_MOUSE_WEAPON_TARGET: tacops_mouse_mode = TACOPS_MOUSE_NORMAL; break;
            default: break;
            }
        }
        m.press_in_panel = 0;
        m.pan_active = 0;
        m.pan_moved = 0;
    }
    m.buttons_seen = held;
    // Kept for the movement test at the top of the next step.
    m.prev_x = x;
    m.prev_y = y;
}

// ---- keys --------------------------------------------------------------------------------------

int32_t tacops_key(int32_t code, int32_t)
{
    // An open menu owns the mouse. Setting the flag also keeps the click that closes the menu from
    // acting on the map.
    if (menu_root) tacops_wait_release = 1;
    else tacops_mouse_step();
    // Checked before the key itself, which is dropped because the map is gone. A return of 0 means
    // the key was used; a key the map does not know is returned unchanged for others to handle.
    if (tacops_exit_requested) {
        tacops_mouse_mode = TACOPS_MOUSE_NORMAL;
        tacops_exit_requested = 0;
        tacops_exit();
        return 0;
    }
    switch (code) {
    case KEY_ESC:
    case KEY_PAD_4:
    case KEY_ALT_E: return 0;
    case KEY_MINUS: tacops_zoom_out(); return 0;
    case KEY_EQUALS: tacops_zoom_in(); return 0;
    case KEY_ENTER: tacops_filter ^= TACOPS_SHOW_OBJECTS; return 0;
    case KEY_SPACE: tacops_filter ^= TACOPS_SHOW_LABELS; return 0;
    case KEY_COMMA:
    case KEY_PERIOD:
        // Without the target pages the two keys mean nothing here and are passed on.
        if (!(tacops_filter & TACOPS_TARGET_PAGES)) return code;
        tacops_target_page = int8_t(tacops_target_page + (code == KEY_COMMA ? -1 : 1));
        return 0;
    case KEY_F10:
        // The external camera around the selection at twice the usual distance.
        if (tacops_selection) set_external_view(6, 8, 2.0f);
        return 0;
    case KEY_PAD_5: tacops_overview(); return 0;
    case KEY_ALT_Q:
    case KEY_ALT_S: tacops_exit(); return 0;
    case KEY_ALT_X:
        if ((DebugLog || opt_cheats) && tacops_selection) {
            dynamic_kill(tacops_selection, player_object, 0, "ALT-X from TACOPS");
            // The selection is dropped at once, so that nothing further is aimed at the killed
            // object.
            tacops_selection = nullptr;
        }
        return 0;
    default: break;
    }
    if (code >= KEY_F1 && code <= KEY_F9) {
        // From an external view these keys return to the map first; on the map itself they leave
        // it.
        if (external_view_on) {
            tacops_enter(1);
            clear_external_object();
        } else {
            tacops_exit();
        }
        return 0;
    }
    // Space with modifiers arrives as 157, 257 up to 757, and each picks a label mode: 157 gives
    // 6, 457 gives 3 and 757 gives 0. Plain space, 57, was handled above and only toggles the
    // labels.
    if (code > KEY_SPACE && code <= 757 && (code - KEY_SPACE) % 100 == 0) {
        radar_label_mode = 7 - (code - KEY_SPACE) / 100;
        tacops_filter |= TACOPS_SHOW_LABELS;
        return 0;
    }
    return code;
}
