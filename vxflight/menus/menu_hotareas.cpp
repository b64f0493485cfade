// The hot-area pass of the cockpit and the tactical map: once a frame it
// finds the area under the mouse, hands the mouse to the open menus first,
// runs the area's command on a new press of button 1, previews display
// modes while the mouse rests on a mode button and leaves the tooltip or
// information text for menu_draw_tooltip.

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "player_assets/assetclass.h"
#include "player_assets/papi.h"
#include "player_assets/papi_damage.h"
#include "vxflight/shell/input.h"
#include "vxflight/dynamics/attach.h"
#include "vxflight/dynamics/dyn_disembark.h"
#include "vxflight/dynamics/dyn_launch.h"
#include "vxflight/hud/cockpit.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/info.h"
#include "vxflight/hud/radar.h"
#include "vxflight/menus/menu.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/people/people.h"
#include "vxflight/shell/keymap.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/orders.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/shell/worldframe.h"
#include "vxflight/sound/vxsound.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/g2d.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/region.h"
#include "engine/math/vecmath.h"
#include "vxflight/world/waypoint.h"

// Turns the mouse position into an area, and the area into a command, a display preview or a
// tooltip. menu_hot_area_click drives it: pass_table picks the rows, area_at finds the first
// usable one under the mouse, and a new press goes through click to run_command, with weapon cells
// and mode buttons branching off. A preview writes straight into the craft's display modes, so the
// old mode is kept in the saved values until menu_hot_area_restore puts it back or a click drops
// it. Tooltip state is left in globals that menu_draw_tooltip uses up, so drawing has to follow
// the pass.
uint8_t hot_area_hover_flags[HOVER_FLAG_COUNT] = {};
// Counts down from 500 while the mouse rests and starts again on movement; 0 means it has rested
// long enough for a tooltip.
int32_t menu_hover_ms = 0;
// Valid for one drawing only: menu_draw_tooltip clears it, and the next pass must set it again.
const HotArea* menu_tooltip_area = nullptr;
// An empty string means no information text. Any text here takes precedence over the tooltip.
char menu_info_text[128] = {};
int32_t menu_info_x = 0, menu_info_y = 0, menu_info_colour = 0;
// -1 means nothing is saved. Otherwise this is the mode the display had before the first preview
// changed it.
int32_t saved_radar_mode = -1, saved_left_mode = -1, saved_right_mode = -1;
int32_t menu_reveal_ms = 0;

// ---- hot areas ------------------------------------------------------------------------

bool HotArea::Contains(int x, int y) const
{
    // The size is asked for on each call, so the areas follow a change of resolution.
    int w = 0, h = 0;
    g2d_screen_size(&w, &h);
    // On a screen 1280 wide, unit 584 becomes pixel 1168.
    auto sx = [w](int32_t v) { return float_mul_div(float(v), float(w), 640.0f); };
    auto sy = [h](int32_t v) { return float_mul_div(float(v), float(h), 480.0f); };
    const int32_t l = sx(left), t = sy(top);
    // Kind 1 scales only its corner and keeps width and height in pixels. In both tests the edges
    // are inclusive, so touching areas share a line of pixels and the earlier row gets it.
    if (kind == 1) return x >= l && x <= l + (right - left) && y >= t && y <= t + height;
    return x >= l && x <= sx(right) && y >= t && y <= sy(top + height);
}

namespace {

constexpr int32_t VIEW_TACTICAL_MAP = 32;
// The first three must stay bits 0, 1 and 2, because commands 35 to 37 and the launch boxes
// compute them by shifting 1 instead of using these names.
constexpr uint8_t GROUP_FIGHTERS = 0x1, GROUP_SHUTTLES = 0x2, GROUP_OTHER_CRAFT = 0x4, GROUP_PROBES = 0x8,
                  GROUP_WEAPONS = 0x10;
constexpr uint32_t CROSS_RED = 0xFFFF0000u;
constexpr int REVEAL_MS = 750;

// Drawing scales by screen_width and screen_height, whereas Contains asks g2d_screen_size. Boxes
// match their clickable areas as long as both report the same size.
int h_units(int n) { return float_mul_div(float(n), float(screen_width), 640.0f); }
int v_units(int n) { return float_mul_div(float(n), float(screen_height), 480.0f); }

int32_t last_mouse_x = -1, last_mouse_y = -1;

bool in_tactical_map() { return view_state == VIEW_TACTICAL_MAP; }
craft_slot* controlled() { return craft_slot_of(player_object); }

// The table of the controlled object; a pass without an open menu also
// makes the controlled object the menus' subject.
HotArea* pass_table(bool choose_subject)
{
    // Without a controlled craft slot there is no table at all, not even the map's.
    craft_slot* s = controlled();
    if (!s) return nullptr;
    int kind = -1;
    // These numbers double as indices for menu_hot_area_table_of and as menu_craft_kind, which
    // several commands use to choose between menus.
    if (s->kind_flags[KIND_FLAG_COMMAND_CRAFT]) kind = 0;
    else if (s->kind_flags[KIND_FLAG_FIGHTER]) kind = 1;
    else if (s->kind_flags[KIND_FLAG_SHUTTLE]) kind = 2;
    else if (s->kind_flags[KIND_FLAG_OTHER_CRAFT]) kind = 3;
    else if (s->kind_flags[KIND_FLAG_ON_FOOT]) kind = 4;
    // While a menu is open the caller passes false, so the menu keeps the subject it was opened
    // for. Plain queries pass false too and change nothing.
    if (kind >= 0 && choose_subject) {
        menu_craft_kind = kind;
        menu_subject_object = s;
    }
    // The map is tested after the subject is set, and its table applies whatever kind of craft is
    // controlled.
    if (in_tactical_map()) return menu_hot_area_table_of(5);
    return kind >= 0 ? menu_hot_area_table_of(kind) : nullptr;
}

// The number of craft of a cell's kind the player's asset class lists.
int class_count(int32_t kind)
{
    // The cases are the cell kinds 6, 7 and 8; any other kind counts as having no craft.
    const AssetClass* cls = player_asset_class();
    switch (kind) {
    case 6: return asset_class_fighter_count(cls);
    case 7: return asset_class_shuttle_count(cls);
    case 8: return asset_class_other_craft_count(cls);
    default: return 0;
    }
}

// Whether a cell's group is expanded and, for the craft cells, a craft of
// the player's class stands behind it; other areas always.
bool cell_open(const HotArea& a)
{
    const craft_slot* s = controlled();
    // With no controlled slot the group bits read as zero, which closes the cells.
    const uint8_t group = s ? s->flags_5008 : 0;
    switch (a.kind) {
    case 4: return (group & GROUP_WEAPONS) != 0;
    case 5: return s && s->value_4650 != 0;
    // The box number is compared with the class count: with three fighters, commands 52 to 54 are
    // open and 55 is not, even when the group is expanded.
    case 6: return (group & GROUP_FIGHTERS) && a.command - 52 < class_count(6);
    case 7: return (group & GROUP_SHUTTLES) && a.command - 68 < class_count(7);
    case 8: return (group & GROUP_OTHER_CRAFT) && a.command - 84 < class_count(8);
    case 9: return (group & GROUP_PROBES) != 0;
    default: return true;
    }
}

const HotArea* area_at(HotArea* table, int x, int y)
{
    if (!table) return nullptr;
    // The first row that passes every test is returned, so a closed or unavailable row lets the
    // one beneath it through.
    for (const HotArea* a = table; a->kind != HOT_AREA_END; ++a) {
        if (!menu_hot_area_available(*a) || !cell_open(*a)) continue;
        // Readiness of command 157 has no condition bit. It is tested here alone, so
        // menu_hot_area_available can accept the row although it cannot be hit.
        if (a->command == 157 && !info_ship_item435_ready(player_object)) continue;
        if (a->Contains(x, y)) return a;
    }
    return nullptr;
}

const HotArea* area_under_mouse(HotArea* table) { return area_at(table, menu_mouse_x, menu_mouse_y); }

// --- commands -------------------------------------------------------------------------------

void say(int speaker, const char* key)
{
    // The key serves as both message key and sound file name. The buffer holds 27 characters of
    // key beside the extension; snprintf cuts off a longer name.
    char voice[32];
    std::snprintf(voice, sizeof voice, "%s.WAV", key);
    const char* voices[] = {voice, nullptr};
    people_say(speaker, msg_lookup(key), voices, 500, 15, 4);
}

void open(MenuHandler f) { f(nullptr, 0); }
// Moves the opening point by (dx, dy) pixels, then opens the menu.
void open_at(MenuHandler f, int dx, int dy)
{
    // The offsets are screen pixels, not table units, and add to the point click has already
    // chosen.
    menu_mouse_x += dx;
    menu_mouse_y += dy;
    f(nullptr, 0);
}

// A command bar menu opens just above its button.
void open_above(const HotArea& a, MenuHandler f)
{
    // Replaces the point chosen by click: left edge of the button, one pixel above its top.
    menu_mouse_x = h_units(a.left);
    menu_mouse_y = v_units(a.top) - 1;
    f(nullptr, 0);
}

// The tactical map's bar pages: a button's page, or back to page 1.
void toggle_page(int page) { tacops_bar_page = tacops_bar_page == page ? 1 : page; }

bool docked(const dynamic* d) { return d && d->tower != nullptr; }

// Callers pass 0 for the radar, 1 for the left display and 2 for the right one.
void set_bottom_display(craft_slot* s, uint8_t which) { s->display_stepped = which; }

void weapon_cell(int32_t id)
{
    dynamic* obj = player_object;
    craft_slot* s = controlled();
    if (!obj || !s) return;
    // Commands 110 to 139 become slots 0 to 29; slots from 20 up are the mine row.
    const int slot = id - 110;
    const int item = info_weapon_slot_item(obj, slot);
    // Clicking an empty cell deselects the weapon by writing 255 to the first target entry, if
    // there are entries.
    if (item == INFO_ITEM_NONE) {
        if (s->target_entries) s->target_entries[0].selector = 255;
        return;
    }
    menu_weapon_slot = uint8_t(slot);
    // These items open the mine launch menu whichever row they sit in, so they are handled before
    // slots from 20 up are turned away.
    if (item >= 287 && item <= 289) {
        if (!menu_root) open_at(menu_launch_mine, 1, 2);
        return;
    }
    // Special weapons of the command craft get no selection menu here; they are launched from the
    // tactical map through command 28.
    const bool special = dynamic_is_command_craft(obj) && info_bay_slot_is_special(slot);
    if (slot >= 20 || special) return;
    if (!s->weapons_armed) weapons_arm(obj);
    // Other craft have no selection menu either: a click selects the slot in the first target
    // entry, and a click on the slot already selected clears it.
    if (s->kind_flags[KIND_FLAG_OTHER_CRAFT]) {
        if (!s->target_entries) return;
        target_entry& e = s->target_entries[0];
        if (e.selector == slot) target_slot_clear(&e);
        else e.selector = uint8_t(slot);
        return;
    }
    if (!menu_root) open_at(menu_weapon_select, 1, id < 120 ? 2 : 0);
}

// The chosen special weapon goes out at the weapon target point.
void launch_special_weapon()
{
    dynamic* obj = player_object;
    const int slot = tacops_weapon_slot;
    // Runs on every way out, so target and slot must be chosen anew after a launch, a refusal or a
    // failed launch.
    const auto done = [] {
        tacops_weapon_target_set = 0;
        tacops_weapon_slot = -1;
    };
    // Slots 0 to 20 are valid, and 20 has to pass its own check as well.
    if (!obj || slot < 0 || slot > 20 || (slot == 20 && !info_special_weapon_check(obj))) {
        done();
        return;
    }
    const int item = info_bay_slot_item(slot);
    shot* launched = dynamic_launch(obj->region_ptr, 4, info_item_def_index(item), nullptr, obj, 0, nullptr, 1.0f, 0);
    // The launch may yield nothing or an object that is not dynamic. The cast below is valid only
    // after this flag test, and without a missile no stock is used up.
    if (launched && (launched->flags & OBJFLAG_DYNAMIC)) {
        auto* missile = static_cast<dynamic*>(launched);
        tacops_weapon_in_flight = missile;
        info_build_weapon_table(obj);
        sound_play("MISSILE_LAUNCH3.WAV", nullptr, obj, 0.0f, 1.0f, 0);
        say(8, "VXV86WTO");
        missile->hold_point = tacops_weapon_target;
        missile->order = 16;
        // The order refers to the region shown on the map, which may differ from the one the
        // missile starts in.
        if (viewed_region) missile->order_region = int16_t(viewed_region->index);
        if (info_weapons_empty(obj, 1, 1)) sound_queue_voice("VXV28.WAV", 0);
        // Slot 20 draws on the item stock, so one item is removed; the other slots are reloaded.
        if (slot == 20) papi_move_items(papi, INFO_SPECIAL_WEAPON, -1);
        else papi_reload_weapon_slot(papi, slot);
    }
    done();
}

// Personnel go down to the ground point; with the cheat option the player's
// own craft goes there when nobody could.
void deploy_personnel()
{
    dynamic* obj = player_object;
    region* r = viewed_region;
    dynamic* deployed = craft_disembark(r, &tacops_ground_point);
    if (!deployed) {
        // This fallback works only while the map shows the player's own region, since the position
        // is written without changing region.
        if (opt_cheats && obj && r == obj->region_ptr) {
            // The craft is detached before it is moved, and all three copies of its position are
            // set so that none still holds the old place.
            dynamic_unlink_attachment(obj);
            obj->position = tacops_ground_point;
            obj->prev_position = tacops_ground_point;
            obj->snapshot = tacops_ground_point;
        }
    } else if (!watched_object) {
        // The map's camera turns to the deployed person only if no object is being watched
        // already.
        tacops_filter |= TACOPS_TARGET_CAMERA;
        tacops_selection = deployed;
    }
    // Cleared on success and failure alike, so the next deployment needs a new ground point.
    tacops_ground_point_set = 0;
}

// Declared ahead because run_command calls it before its definition.
void mode_button(craft_slot* s, int32_t id);

void run_command(const HotArea& a)
{
    const int32_t id = a.command;
    dynamic* obj = player_object;
    craft_slot* s = controlled();
    const AssetClass* cls = player_asset_class();
    // tacops_button_available is asked only for ids up to 33. Cases 1 to 4 and 14 to 16 ignore the
    // answer, so toggles and Close buttons work regardless.
    const bool allowed = id > 33 || tacops_button_available(id);
    // The two ranges handled before the switch have their own functions, and no case below covers
    // their ids.
    if (id >= 110 && id <= 139) {
        weapon_cell(id);
        return;
    }
    if (id >= 158 && id <= 173) {
        if (s) mode_button(s, id);
        return;
    }
    switch (id) {
    // Page 1 closes the bar; the closed bar and pages 2 to 4 go to page 1.
    case 1: tacops_bar_page = tacops_bar_page != 1 ? 1 : 0; break;
    case 2: {
        // Both bits are taken out first and then set again by the old state, giving the cycle off,
        // camera, camera with pages, off.
        const int32_t camera = tacops_filter & (TACOPS_TARGET_CAMERA | TACOPS_TARGET_PAGES);
        tacops_filter &= ~(TACOPS_TARGET_CAMERA | TACOPS_TARGET_PAGES);
        if (camera == 0) tacops_filter |= TACOPS_TARGET_CAMERA;
        else if (camera == TACOPS_TARGET_CAMERA) tacops_filter |= TACOPS_TARGET_CAMERA | TACOPS_TARGET_PAGES;
        break;
    }
    case 3: tacops_filter ^= TACOPS_GRIDLINES; break;
    // Any nonzero count drops straight to 0, however many pauses had been counted.
    case 4: pause_count = pause_count == 0 ? 1 : 0; break;
    case 5:
        if (!allowed) break;
        perscan_shown = 1;
        perscan_open();
        break;
    case 6:
        if (!allowed) break;
        set_screen(17, nullptr, 20);
        say(3, "VXV83ICM");
        break;
    case 7:
        if (!allowed) break;
        set_screen(8, obj ? hud_display_name(region_name(obj->region_ptr)) : "", 20);
        say(4, "VXV82ONO");
        break;
    case 8:
        if (allowed) set_screen(18, nullptr, 20);
        break;
    case 9:
        if (!allowed) break;
        set_screen(19, nullptr, 20);
        say(8, "VXV88DTO");
        break;
    case 10:
        if (!allowed) break;
        // Leaving ends the map when it shows space, the player's own region or nothing. From the
        // surface of some other region it climbs to the parent region and enters the map again
        // there.
        if (!viewed_region || !region_is_surface(viewed_region) || (obj && viewed_region == obj->region_ptr)) {
            tacops_exit_requested = 1;
        } else if (region* up = region_parent(viewed_region)) {
            viewed_region = up;
            tacops_enter(0);
        }
        break;
    case 11: case 12: case 13:
        // 11, 12 and 13 give pages 2, 3 and 4.
        if (allowed) toggle_page(id - 9);
        break;
    // The Close buttons 14 to 16 name the page they stand on, so the toggle always falls back to
    // page 1.
    case 14: case 15: case 16: toggle_page(id - 12); break;
    case 17:
        if (allowed && (!papi || papi->career == 0) && craft_slot_is_manned(&craft_slots[SLOT_COMMAND_CRAFT]) &&
            !menu_root)
            open_above(a, menu_select_craft);
        break;
    case 18:
        if (allowed && tacops_selected_craft >= 1 && tacops_selected_craft <= 16 && !menu_root)
            open_above(a, menu_select_profile);
        break;
    case 20:
        if (allowed && !menu_root) open_above(a, menu_select_waypoint);
        break;
    case 21:
        if (allowed) waypoint_insert(tacops_selected_craft);
        break;
    case 22:
        if (allowed) waypoint_delete_current(tacops_selected_craft);
        break;
    case 23:
        if (allowed) tacops_mouse_mode = TACOPS_MOUSE_POINT_WAYPOINT;
        break;
    case 24:
        if (allowed) tacops_mouse_mode = TACOPS_MOUSE_OBJECT_WAYPOINT;
        break;
    case 25:
        if (allowed && !menu_root) {
            open_above(a, menu_waypoint_action);
            // The menu's size is known only once it is open, so it is moved afterwards until its
            // right edge meets the button's right and its bottom the button's top. The handler may
            // have opened nothing, hence the test.
            if (menu_root) menu_root->MoveBy(h_units(a.right) - menu_root->right, v_units(a.top) - menu_root->bottom);
        }
        break;
    case 26:
        if (!allowed) break;
        tacops_weapon_target_set = 0;
        tacops_weapon_slot = menu_next_special_weapon();
        break;
    case 27:
        if (!allowed) break;
        tacops_weapon_target_set = 1;
        tacops_mouse_mode = TACOPS_MOUSE_WEAPON_TARGET;
        break;
    case 28:
        if (allowed) launch_special_weapon();
        break;
    case 29:
        if (allowed) tacops_mouse_mode = TACOPS_MOUSE_GROUND_POINT;
        break;
    case 32:
        if (allowed && !docked(&craft_slots[SLOT_COMMAND_CRAFT])) deploy_personnel();
        break;
    case 33:
        if (!allowed || docked(&craft_slots[SLOT_COMMAND_CRAFT])) break;
        // Recalling people also ends a pause, whatever the count.
        pause_count = 0;
        craft_recall_persons(viewed_region);
        tacops_ground_point_set = 0;
        tacops_mouse_mode = TACOPS_MOUSE_NORMAL;
        break;
    case 35: case 36: case 37: {
        const int count = id == 35   ? asset_class_fighter_count(cls)
                          : id == 36 ? asset_class_shuttle_count(cls)
                                     : asset_class_other_craft_count(cls);
        // Command 36 flips bit 1 << 1 = 0x2, the shuttle group. A class with no craft cannot be
        // expanded.
        if (count > 0 && s) s->flags_5008 ^= uint8_t(1u << (id - 35));
        tacops_wait_release = 1;
        break;
    }
    case 38:
        if (s) s->flags_5008 ^= GROUP_PROBES;
        tacops_wait_release = 1;
        break;
    case 39: open(menu_reactor); break;
    case 41: open(menu_shield_set); break;
    case 44: open(menu_engine); break;
    case 45: open(menu_iod_set); break;
    case 46: open(menu_pta_set); break;
    case 47: inject_key(36); break;
    case 48: inject_key(46); break;
    case 50:
        if (s) {
            // The low two bits go 0, 1, 3 and back to 0, with 2 also going to 0. The upper bits
            // are kept.
            const uint8_t bits = s->autopilot & 3;
            s->autopilot = uint8_t((s->autopilot & ~3) | (bits == 0 ? 1 : bits == 1 ? 3 : 0));
        }
        break;
    case 51:
        menu_craft_number = 0;
        // The subject is set explicitly because on the map the player may control some other craft
        // than the command craft.
        menu_subject_object = &craft_slots[SLOT_COMMAND_CRAFT];
        open(menu_command_craft);
        break;
    case 100: case 101:
        if (in_tactical_map()) {
            tacops_exit();
        } else if (!menu_pick_radar_contact() && s) {
            if (id == 100 && s->display_toggles[0]) set_bottom_display(s, 1);
            if (id == 101 && s->display_toggles[1]) set_bottom_display(s, 0);
        }
        break;
    case 102:
        // One step per click: leave the map, else stop following the missile, else switch to the
        // display.
        if (in_tactical_map()) tacops_exit();
        else if (hud_tracked_missile) hud_tracked_missile = nullptr;
        else if (s && s->display_toggles[2]) set_bottom_display(s, 2);
        break;
    case 103: open(menu_cloak); break;
    case 105: open(menu_atv_options); break;
    case 106:
        // menu_craft_kind was set by pass_table earlier in the same pass. Kinds other than 2 and 3
        // open nothing.
        if (menu_craft_kind == 2) open(menu_crew);
        else if (menu_craft_kind == 3) open(menu_crew_no_shuttle);
        break;
    case 107: open(menu_drone_options); break;
    case 108:
        if (menu_craft_kind == 2) open(menu_shuttle_cargo);
        else if (menu_craft_kind == 3) open(menu_other_craft_cargo);
        break;
    case 109:
        if (menu_craft_kind == 1) {
            menu_order_groups = 7;
            // click stored the craft's number within its class, and adding the first slot of the
            // class turns it back into a slot.
            menu_set_subject_craft(menu_craft_number + SLOT_FIRST_FIGHTER);
            menu_offer_systems = 1;
            open(menu_fighter_orders);
        } else if (menu_craft_kind == 2) {
            menu_order_groups = 7;
            menu_set_subject_craft(menu_craft_number + SLOT_FIRST_SHUTTLE);
            menu_offer_systems = 1;
            open(menu_shuttle_orders);
        } else if (menu_craft_kind == 3) {
            menu_offer_systems = 1;
            open(menu_other_craft_orders);
        }
        break;
    case 150:
        open(menu_commlink);
        if (menu_root) menu_root->show_anchor = 0;
        break;
    case 151: open(menu_fleet_orders); break;
    case 152: open(menu_priority_list); break;
    case 153:
        menu_pending_action = 30;
        menu_target_region = viewed_region ? viewed_region : obj ? obj->region_ptr : nullptr;
        open(menu_targets_in_region);
        break;
    case 154:
        if (s) s->flags_5008 ^= GROUP_WEAPONS;
        tacops_wait_release = 1;
        break;
    case 155:
        if (s) s->value_4650 = s->value_4650 ? 0 : 1;
        tacops_wait_release = 1;
        break;
    case 156: open(menu_tacops_filter); break;
    case 157:
        if (in_tactical_map()) menu_pending_action = 24;
        else if (!docked(obj)) menu_pending_action = 23;
        // The selection is replaced by the player's own object, or emptied when there is none.
        menu_selection[0] = obj;
        menu_selection_count = obj ? 1 : 0;
        menu_chosen_region = nullptr;
        open(menu_hsd_quadrant);
        break;
    case 174:
        if (in_tactical_map()) {
            // On the map the menu opens only if both a region and a followed object exist; in the
            // cockpit the player's own object is the source.
            diag_mode = 2;
            diag_region = viewed_region;
            diag_source = tacops_followed;
            if (diag_region && diag_source) open(menu_diag_select_class);
        } else {
            diag_region = obj ? obj->region_ptr : nullptr;
            diag_source = obj;
            open(menu_diagnostic);
        }
        break;
    default:
        if (id >= 52 && id <= 99) {
            // Command 70 falls in group 1 with base 68, so it is shuttle number 2 and, as 70 - 51,
            // craft slot 19. One subtraction serves all groups because the slots run on in the
            // same order as the commands.
            const int group = id < 68 ? 0 : id < 84 ? 1 : 2;
            const int base = 52 + 16 * group, kind = 6 + group;
            // Expansion and class count are tested again here, so the command does not rely on
            // area_at having filtered the cell.
            if (!s || !(s->flags_5008 & (1u << group)) || id - base >= class_count(kind)) break;
            menu_craft_number = id - base;
            menu_subject_object = &craft_slots[id - 51];
            if (group == 0) open_at(menu_fighter, -1, 1);
            else if (group == 1) open_at(menu_shuttle, -1, 2);
            else open(menu_other_craft);
        } else if (id >= 140 && id <= 149) {
            menu_probe_number = id - 140;
            open_at(menu_probe, -1, 2);
        }
        break;
    }
}

// The radar buttons 158-161, the left-display buttons 162-165 and the
// right-display buttons 166-173 clicked: the mode stays (nothing saved).
void mode_button(craft_slot* s, int32_t id)
{
    const bool space = !region_is_surface(hud_view_region());
    switch (id) {
    case 158: case 159: case 160:
        // Button 158 applies only in space, 159 and 160 only on a surface. On a mismatch the
        // display goes back to its mode before the preview.
        if ((id == 158) != space) {
            menu_hot_area_restore(2);
            return;
        }
        set_bottom_display(s, 0);
        // Dropping the saved mode is what makes the choice last; otherwise the next restore would
        // undo it.
        saved_radar_mode = -1;
        // Mode numbers do not follow button order: 158, 159 and 160 give 2, 0 and 1.
        craft_slot_set_mode(s, id == 158 ? 2 : id == 159 ? 0 : 1);
        menu_pending_action = 13;
        menu_target_region = hud_view_region();
        open_at(menu_tac_targets, 2, id == 160 ? -2 : -4);
        return;
    case 161:
        saved_radar_mode = -1;
        set_bottom_display(s, 0);
        craft_slot_set_mode(s, 3);
        return;
    case 162: case 163: case 164: case 165: {
        // Commands 164 and 165 map to 3 and 2, crosswise. preview_mode has the same table, and the
        // two must agree or a click would set another mode than the preview showed.
        static constexpr uint8_t MODES[4] = {0, 1, 3, 2};
        saved_left_mode = -1;
        set_bottom_display(s, 1);
        s->left_display = MODES[id - 162];
        if (id == 162) open_at(menu_nid_map, 2, -4);
        else if (id == 163 && s->kind_flags[KIND_FLAG_COMMAND_CRAFT]) open_at(menu_nid_wts, 0, -2);
        else if (id == 164) open_at(menu_probe_select, 0, -4);
        return;
    }
    default: {
        // The stores display needs an active target; without one the click only takes back a
        // preview.
        if (id == 168 && !menu_target_is_active()) {
            menu_hot_area_restore(4);
            return;
        }
        saved_right_mode = -1;
        set_bottom_display(s, 2);
        s->right_display = uint8_t(id - 166);
        const bool command = s->kind_flags[KIND_FLAG_COMMAND_CRAFT] != 0;
        // With no crew positions in the asset class the officer menu opens directly, skipping the
        // choice of a person class.
        if (id == 170 && command)
            open(asset_class_crew_positions(player_asset_class()).empty() ? menu_officer : menu_person_class);
        else if (id == 171 && command) open(menu_craft);
        else if (id == 172) open_at(menu_mission, -1, -3);
        return;
    }
    }
}

// Sets the opening point beside the area and runs its command.
void click(const HotArea& a)
{
    menu_launch_key = 0;
    if (const craft_slot* s = controlled()) {
        // The slot index becomes a number within the class, counted from 0 at the class's first
        // slot.
        const int slot = s->slot_index;
        if (s->kind_flags[KIND_FLAG_FIGHTER]) menu_craft_number = slot - SLOT_FIRST_FIGHTER;
        else if (s->kind_flags[KIND_FLAG_SHUTTLE]) menu_craft_number = slot - SLOT_FIRST_SHUTTLE;
        else if (s->kind_flags[KIND_FLAG_OTHER_CRAFT]) menu_craft_number = slot - SLOT_FIRST_OTHER_CRAFT;
        else menu_craft_number = 0;
    }
    // Menus open towards the middle of the screen, 5 units clear of the area: a left panel ending
    // at 55 opens at 60, a right panel starting at 584 opens at 579.
    if (h_units(a.left) < screen_width / 2) {
        menus_open_right = true;
        menu_mouse_x = h_units(a.right + 5);
    } else {
        menus_open_right = false;
        menu_mouse_x = h_units(a.left - 5);
    }
    menu_mouse_y = v_units(a.top + a.height);
    // Set before the command runs, and left set by commands that open no menu.
    tacops_wait_release = 1;
    run_command(a);
}

// --- hover previews ----------------------------------------------------------------

void save_mode(int32_t& saved, int32_t current)
{
    // Only the first mode is kept. Moving from button to button would otherwise save a preview as
    // if it were the player's own choice.
    if (saved < 0) saved = current;
}

void red_cross(const HotArea& a)
{
    if (hud_slow_blink()) return;
    const int l = h_units(a.left), t = v_units(a.top), r = h_units(a.right), b = v_units(a.top + a.height);
    // At 640 by 480 the button x 201 to 219, y 352 to 365 gives side min(10, 18) = 10, so the
    // cross runs from (205, 353) to (215, 363).
    const int side = std::min(b - t - 3, r - l);
    const int x0 = (l + r - side) / 2, y0 = (t + b - side) / 2;
    g2d_line_rgb(x0, y0, x0 + side, y0 + side, CROSS_RED, 0);
    g2d_line_rgb(x0 + side, y0, x0, y0 + side, CROSS_RED, 0);
}

void preview_mode(craft_slot* s, const HotArea& a)
{
    const int32_t id = a.command;
    const bool space = !region_is_surface(hud_view_region());
    if (id >= 158 && id <= 161) {
        static constexpr int MODES[4] = {2, 0, 1, 3};
        // 161 applies everywhere, 158 in space and the other two on a surface.
        const bool applies = id == 161 || (id == 158) == space;
        if (!applies) {
            // Takes back the preview of a neighbouring button, so the display does not keep
            // showing it under a crossed-out one.
            menu_hot_area_restore(2);
            red_cross(a);
            return;
        }
        // The save must come before the mode is changed, or the preview itself would be saved.
        save_mode(saved_radar_mode, s->radar_mode);
        craft_slot_set_mode(s, MODES[id - 158]);
    } else if (id >= 162 && id <= 165) {
        static constexpr uint8_t MODES[4] = {0, 1, 3, 2};
        save_mode(saved_left_mode, s->left_display);
        s->left_display = MODES[id - 162];
    } else if (id >= 166 && id <= 173) {
        if (id == 168 && !menu_target_is_active()) {
            menu_hot_area_restore(4);
            red_cross(a);
            return;
        }
        save_mode(saved_right_mode, s->right_display);
        s->right_display = uint8_t(id - 166);
    }
}

void reveal_panel(const HotArea& a)
{
    const craft_slot* s = controlled();
    // The low three condition bits name the panel: the disruptor's 0x1004 gives 0x4.
    const uint32_t panel = a.flags & 0x7;
    if (!s || !panel) return;
    // Panels the cockpit layout already shows need no reveal. Otherwise the timer restarts on each
    // call, so the panel stays for as long as the mouse does.
    if ((s->cockpit_mode[HUD_LAYOUT] & panel) == panel) return;
    hud_reveal_mask = uint8_t(hud_reveal_mask | panel);
    menu_reveal_ms = REVEAL_MS;
}

void reveal_step()
{
    if (menu_reveal_ms <= 0) return;
    menu_reveal_ms -= frame_ms;
    if (menu_reveal_ms <= 0) {
        menu_reveal_ms = 0;
        // One timer serves all panels, so they are hidden together.
        hud_reveal_mask = 0;
    }
}

}  // namespace

// Bit 1 stands for the left display, 2 for the radar and 4 for the right one. Without a controlled
// craft the saved mode is dropped unused, so it cannot be written to another craft later. Calling
// this with nothing saved has no effect.
void menu_hot_area_restore(uint32_t bits)
{
    craft_slot* s = controlled();
    if ((bits & 1) && saved_left_mode >= 0) {
        if (s) s->left_display = uint8_t(saved_left_mode);
        saved_left_mode = -1;
    }
    if ((bits & 2) && saved_radar_mode >= 0) {
        if (s) craft_slot_set_mode(s, saved_radar_mode);
        saved_radar_mode = -1;
    }
    if ((bits & 4) && saved_right_mode >= 0) {
        if (s) s->right_display = uint8_t(saved_right_mode);
        saved_right_mode = -1;
    }
}

void menu_hot_area_highlight(const HotArea* area)
{
    if (!area) return;
    const HotArea& a = *area;
    const bool radar = a.kind >= 14 && a.kind <= 17, left = a.kind >= 18 && a.kind <= 21,
               right = a.kind >= 22 && a.kind <= 29;
    // Restores the displays other than the hovered one: a radar button passes 5, left and right,
    // so the radar keeps its preview while the others return to their own modes.
    menu_hot_area_restore(radar ? 5 : left ? 6 : right ? 3 : 7);
    craft_slot* s = controlled();
    if (s && (radar || left || right)) preview_mode(s, a);

    const bool cell = a.kind >= 4 && a.kind <= 9;
    bool shade = (a.kind == 0 && a.command != 34) || (cell && cell_open(a));
    // The three class strips are shaded only if the class has such craft, matching commands 35 to
    // 37, which do nothing without any.
    if (a.command >= 35 && a.command <= 37) shade = class_count(6 + a.command - 35) > 0;
    if (shade)
        g2d_fill_box(h_units(a.left), v_units(a.top), h_units(a.right), v_units(a.top + a.height),
                     hud_palette_argb(1, 0x80), 0);
    if (player_object) reveal_panel(a);
    switch (a.kind) {
    case 10: hud_frame_left(255, 255, 255, 0); break;
    case 11: hud_frame_centre(255, 255, 255, 0); break;
    case 12: hud_frame_right(255, 255, 255, 0); break;
    default: break;
    }
}

// Passes false so that asking about a point leaves the menus' subject alone.
const HotArea* menu_hot_area_at(int x, int y) { return area_at(pass_table(false), x, y); }

void menu_hot_area_click()
{
    if (menu_state != 0) return;
    menu_from_tacops = false;
    menu_mouse_x = mouse_x;
    menu_mouse_y = mouse_y;
    // Moving the mouse starts the half second over; at rest the time runs down and stops at 0.
    if (mouse_x != last_mouse_x || mouse_y != last_mouse_y) menu_hover_ms = 500;
    else menu_hover_ms = std::max(0, menu_hover_ms - frame_ms);
    last_mouse_x = mouse_x;
    last_mouse_y = mouse_y;
    menu_mouse_buttons = mouse_buttons;
    reveal_step();

    HotArea* table = pass_table(menu_root == nullptr);
    const HotArea* area = area_under_mouse(table);
    // Only the change from up to down counts, so a held button does not repeat its command. This
    // relies on menu_prev_buttons being updated on every way out below.
    const bool press = (mouse_buttons & 1) && !(menu_prev_buttons & 1);
    // A press taken by an open menu or a hot area is not the on-foot fire button's.
    if (press && (menu_root || area)) menu_click_flag = 1;
    if (menu_root && !menu_root->HitTest(mouse_x, mouse_y, mouse_buttons, menu_prev_buttons)) {
        // A press outside every open menu closes them and does nothing else.
        menu_close_all();
        // Without this, the press that closed the menus would look new in the next frame and would
        // run the area under the mouse.
        menu_prev_buttons = mouse_buttons;
        return;
    }
    if (press && area && !menu_root) click(*area);

    if (!area) {
        // Off all areas, the previews of all three displays are taken back.
        menu_hot_area_restore(7);
    } else if (!menu_root) {
        menu_info_text[0] = 0;
        menu_hot_area_info(area);
        if (area->command == 150) people_message_box_hover = 1;
        // The navigation and radar displays are passed on without waiting, because their contact
        // labels show at once; other areas need a rested mouse and a tooltip text.
        if (area->kind == 10 || area->kind == 11 || (menu_hover_ms == 0 && area->tooltip && area->tooltip[0]))
            menu_tooltip_area = area;
    } else {
        menu_hot_area_highlight(area);
    }
    menu_prev_buttons = mouse_buttons;
}

// --- tooltip and radar contacts ---------------------------------------------------------

int radar_contact_at_mouse(int start)
{
    if (!radar_contacts) return -1;
    // Searching from start + 1 lets callers walk through the contacts by passing back the last
    // result, beginning with -1.
    for (int i = std::max(start + 1, 0); i < radar_contact_count; ++i) {
        const radar_contact& c = radar_contacts[i];
        // A negative coordinate is ruled out first; the tolerance of 2 pixels could otherwise
        // match it at the screen's edge.
        if (c.screen_x < 0 || c.screen_y < 0) continue;
        if (std::abs(c.screen_x - mouse_x) <= 2 && std::abs(c.screen_y - mouse_y) <= 2) return i;
    }
    return -1;
}

bool menu_pick_radar_contact()
{
    if (in_tactical_map()) return false;
    craft_slot* s = controlled();
    const int first = radar_contact_at_mouse(-1);
    // A contact with no controlled craft still counts as taken, though no target can be set.
    if (first < 0 || !s) return first >= 0;
    int chosen = first;
    // Repeated clicks cycle through overlapping contacts. With 2, 5 and 9 under the mouse, target
    // 5 moves to 9, target 9 wraps to 2, and a target not among them gives 2.
    for (int i = first; i >= 0; i = radar_contact_at_mouse(i)) {
        if (radar_contacts[i].object != s->target) continue;
        const int next = radar_contact_at_mouse(i);
        chosen = next >= 0 ? next : first;
        break;
    }
    s->target = static_cast<dynamic*>(radar_contacts[chosen].object);
    object_moved(s);
    return true;
}

void menu_draw_tooltip()
{
    if (menu_info_text[0]) {
        g2d_text(menu_info_text, menu_info_x, menu_info_y, 0x106, 2, menu_info_colour, 0);
        // Emptied after one drawing, and the waiting tooltip is dropped with it so that it does
        // not appear a frame later.
        menu_info_text[0] = 0;
        menu_tooltip_area = nullptr;
        return;
    }
    const HotArea* a = menu_tooltip_area;
    menu_tooltip_area = nullptr;
    if (!a) return;
    int listed = 0;
    if (a->kind == 10 || a->kind == 11) {
        const craft_slot* s = controlled();
        for (int i = radar_contact_at_mouse(-1); i >= 0; i = radar_contact_at_mouse(i)) {
            const radar_contact& c = radar_contacts[i];
            // Labels stack upwards from the mouse, 12 pixels apart, so overlapping contacts stay
            // readable.
            const int y = mouse_y - 12 * listed;
            const auto* obj = static_cast<const dynamic*>(c.object);
            g2d_text(info_object_label_ex(obj, 0), mouse_x, y, 0x102, 2, int(c.colour) << 16, 0);
            if (s && c.object == s->target && !hud_slow_blink())
                g2d_text(">", mouse_x, y, 0x106, 2, 15 << 16, 0);
            ++listed;
        }
    }
    // The display's own tooltip appears only if no contact was labelled.
    if (listed == 0 && menu_hover_ms == 0 && a->tooltip && a->tooltip[0]) {
        const int style = mouse_x >= screen_width / 2 ? 0x104 : 0x100;
        g2d_text(a->tooltip, mouse_x, mouse_y, style, 2, 15 << 16, 0);
    }
}

int menu_next_special_weapon()
{
    tacops_weapon_target_set = 0;
    const int chosen = tacops_weapon_slot;
    // With nothing chosen the item is -1, a value meant to differ from that of any slot.
    const int chosen_item = chosen >= 0 ? info_bay_slot_item(chosen) : -1;
    // Compares items, not slots, so that one step leads to another type of weapon. With item A in
    // special slots 3 and 4 and B in 7, slot 3 leads to 7, and from 7 the second loop wraps to 3.
    for (int slot = std::max(chosen, 0); slot <= 20; ++slot)
        if (info_bay_slot_is_special(slot) && info_bay_slot_item(slot) != chosen_item) return slot;
    for (int slot = 0; slot <= 20; ++slot)
        if (info_bay_slot_is_special(slot)) return slot;
    return -1;
}

bool menu_target_is_active()
{
    const dynamic* t = player_object ? player_object->target : nullptr;
    // The flag is tested as well as the pointer, so a target that is not a dynamic object counts
    // as none.
    return t && (t->flags & OBJFLAG_DYNAMIC);
}
