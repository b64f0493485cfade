// The tactical map's 2-D control layer, drawn over every map frame: the crew
// message strip at the top, the launch countdown of the chosen surface
// weapon, the information block in the lower right, the craft status grids
// and the control column on the right, and the command bar along the left
// and the bottom. The buttons are the rows of the map's hot-area table: the
// hot-area pass (menu_hotareas.cpp) runs their clicks, asking
// tacops_button_available first; this file draws them. The target panel and
// the tracking list that end the layer are tacops_panel.cpp.

#include <cstdio>
#include <cstring>
#include <string>

#include "player_assets/assetclass.h"
#include "player_assets/crewmember.h"
#include "player_assets/gamedata.h"
#include "player_assets/papi.h"
#include "player_assets/papi_cargo.h"
#include "vxflight/shell/input.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/probes.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/info.h"
#include "vxflight/menus/menu.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/people/people.h"
#include "vxflight/planet/vxpte2.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/sound/vxsound.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/g2d.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/region.h"
#include "vxflight/world/waypoint.h"

// While this is set, tacops_button_available refuses both SETPOS for the weapon (27) and the
// launch button (28), so one weapon has to be done before the next is aimed or fired from the bar.
dynamic* tacops_weapon_in_flight = nullptr;
// Reference edges of the locked zone cell, used by cursor_readout: a is taken from the cursor's y,
// and the cursor's x from b. With a = 1000 and b = 5000, a cursor at x = 4800, y = 1250 reads X:
// 250 m, Y: 200 m.
int32_t tacops_zone_cell_a = 0, tacops_zone_cell_b = 0;

namespace {

constexpr uint32_t AMBER = 0xFFFFC000u, GREY = 0xFF606060u;
// Label colours: usable, not usable, a switch that is off.
constexpr int LABEL_ON = 90, LABEL_OFF = 79, SWITCH_OFF = 83;
constexpr int PANEL_FILL = 20;
constexpr uint32_t PANEL_ALPHA = 0xB4, CELL_ALPHA = 0xC0;
// Commands 1 to 33 are drawn by tacops_second_bar, while control_column draws its rows, 35 and up,
// from the same table. A new bar button needs an id in this range and a case in button_label.
constexpr int LAST_BAR_BUTTON = 33;
// Page bits of a hot-area row.
constexpr uint32_t PAGE_ANY = 0x10000, PAGE_1 = 0x20000, PAGE_2 = 0x40000, PAGE_3 = 0x80000, PAGE_4 = 0x100000;
// Grid display bits of the player's craft (flags_5008).
constexpr uint8_t GRID_FIGHTERS = 0x1, GRID_SHUTTLES = 0x2, GRID_OTHER_CRAFT = 0x4, GRID_PROBES = 0x8;
// Crew standing in the transporter room, assigned to it; its cargo room.
constexpr int TRANSPORTER_LOCATION = 5, TRANSPORTER_ASSIGNMENT = 841, TRANSPORTER_ROOM = 1500;
// The crew location of craft n is 58 + n (fighter 1 at 59).
constexpr int CRAFT_LOCATION_BASE = 58;
constexpr int SHUTTLE_SEATS = 20, OTHER_CRAFT_SEATS = 4;
// Button 26 prints the name of the item in this slot whole; names from other slots lose their
// first four characters there.
constexpr int PSEUDO_BAY_SLOT = 20;
constexpr int SCAN_LEFT_SHIFT = 42;

// Shared text of the launch button: launch_countdown rewrites it each frame and
// tacops_launch_label hands out its address, so the text changes under a pointer that a caller
// keeps.
char launch_text[32] = "";

// Layout numbers are written for a 640 by 480 screen and scaled here: 632 becomes 1264 on a screen
// 1280 wide.
int h_units(int n) { return float_mul_div(float(n), float(screen_width), 640.0f); }
int v_units(int n) { return float_mul_div(float(n), float(screen_height), 480.0f); }

// True as well when papi is null, so a caller that goes on to read papi has to test the pointer
// itself, as transporter_counters and craft_grids do.
bool career_zero() { return !papi || papi->career == 0; }
bool command_ship_present() { return craft_slot_is_manned(&craft_slots[SLOT_COMMAND_CRAFT]); }
craft_slot* controlled() { return player_object ? craft_slot_of(player_object) : nullptr; }
bool surface_shown() { return viewed_region && region_is_surface(viewed_region); }

// The information block and the grids show unless the HUD hides its
// instruments and data.
bool information_shown()
{
    // With no player object or no craft slot there is no HUD setting to obey, and the block shows.
    // The order of the tests also keeps s from being read while it is null.
    const craft_slot* s = controlled();
    return !player_object || !s || !(s->cockpit_mode[HUD_LAYOUT] & HUD_HIDE_INSTRUMENTS);
}

// The selected craft follows the player's own craft unless the player
// commands the ship's craft from the command ship.
void settle_selected_craft()
{
    // The choice of craft survives in this case alone. Otherwise each call overwrites it, with 0
    // when there is no player object; a negative slot_index is turned down later by
    // waypoints_editable.
    if (career_zero() && command_ship_present()) return;
    tacops_selected_craft = player_object ? player_object->slot_index : 0;
}

bool waypoints_editable() { return tacops_scale_level != 1 && tacops_selected_craft >= 0; }

bool craft_manned(int n)
{
    // Craft numbers run from 1 in three blocks of 16, while the lookups count each kind from 0:
    // craft 18 is shuttle 1. Number 0 fits no block and gives false, so the rule for buttons 18
    // and 19 tests it separately.
    if (n >= 1 && n <= 16)
        return info_fighter_manned(n - 1) && papi_craft_state(1, n - 1) == CRAFT_READY;
    if (n >= 17 && n <= 32)
        return info_shuttle_manned(n - 17) && papi_craft_state(2, n - 17) == CRAFT_READY;
    if (n >= 33 && n <= 48) return info_other_craft_manned(n - 33);
    return false;
}

// The crew aboard craft n (1-48) by its seats: a fighter's pilot and
// co-pilot, a shuttle's 20 and an other craft's 4 seats, each counted when
// its member stands at the craft's location.
int crew_in_craft(int n)
{
    if (!papi) return 0;
    // Each comparison yields 0 or 1, so a fighter's sum is 0, 1 or 2.
    if (n >= 1 && n <= 16)
        return (papi_pilot_aboard_fighter(papi, n - 1) != PAPI_CREW_NONE) +
               (papi_copilot_aboard_fighter(papi, n - 1) != PAPI_CREW_NONE);
    const bool shuttle = n >= 17 && n <= 32;
    if (!shuttle && !(n >= 33 && n <= 48)) return 0;
    const int index = shuttle ? n - 17 : n - 33, seats = shuttle ? SHUTTLE_SEATS : OTHER_CRAFT_SEATS;
    int count = 0;
    for (int j = 0; j < seats; ++j) {
        const int slot = shuttle ? papi_find_crew_on_shuttle(index, j) : papi_find_crew_on_other_craft(index, j);
        // A seat result outside the crew table counts as an empty seat and is not looked up.
        const CrewMember* m = slot >= 0 && slot < PAPI_CREW_SLOTS ? papi_crew_slot(papi, slot) : nullptr;
        // Being found for a seat is not enough: for craft 17 the member must stand at location 75,
        // so someone listed for the shuttle but elsewhere is left out.
        if (m && m->GetLocationId() == CRAFT_LOCATION_BASE + n) ++count;
    }
    return count;
}

const char* profile_text(int fighter)
{
    // The position in this table is the fighter's loadout_type, so the order of the keys is part
    // of the data and must not be rearranged.
    static const char* const keys[10] = {"HUD_STRIKE", "HUD_INTERCEPT", "HUD_PATROL", "HUD_SAD",
                                         "HUD_SEAD",   "HUD_ESCORT",    "HUD_CAP",    "HUD_INTERCEPT2",
                                         "HUD_SAD2",   "HUD_ESCORT2"};
    // The argument is a craft number from 1 to 16 and is not checked here; button_label tests the
    // range first. Without papi the code becomes -1, which like a code above 9 ends in HUD_DEF.
    const int code = papi ? papi->fighters[fighter - 1].loadout_type : -1;
    return msg_lookup(code >= 0 && code <= 9 ? keys[code] : "HUD_DEF");
}

// The transporter page's two counters, "---" without the command ship.
void transporter_counters(char* crew, size_t crew_size, char* cargo, size_t cargo_size)
{
    // Both texts are written on either path, so a caller may print whichever it wants. Buttons 30
    // and 31 each call this function and drop the text they do not show.
    if (!papi || !career_zero() || !command_ship_present()) {
        std::snprintf(crew, crew_size, "---");
        std::snprintf(cargo, cargo_size, "---");
        return;
    }
    int people = 0;
    for (int slot = 0; slot < PAPI_CREW_SLOTS; ++slot) {
        const CrewMember* m = papi_crew_slot(papi, slot);
        if (m && m->GetLocationId() == TRANSPORTER_LOCATION && m->GetAssignment() == TRANSPORTER_ASSIGNMENT) ++people;
    }
    long loaded = 0;
    // Cargo is measured in room taken up, not in items: 3 items of a kind with unit size 40 add
    // 120 to the sum.
    for (int kind = 0; kind < PAPI_ITEM_KINDS; ++kind)
        loaded += long(papi_weapon_bay_count(papi, kind)) * item_kind_unit_size(kind);
    std::snprintf(crew, crew_size, "%d", people);
    std::snprintf(cargo, cargo_size, "%-ld / %d", loaded, TRANSPORTER_ROOM);
}

// The rectangle of a hot-area row in pixels, as its hit test reads it.
struct Box {
    int left, top, right, bottom;
};
// The bottom is scaled from top + height as one number instead of adding two scaled ones. A row
// that begins where another ends therefore lands on the same pixel, without a gap from rounding.
Box box_of(const HotArea& a) { return {h_units(a.left), v_units(a.top), h_units(a.right), v_units(a.top + a.height)}; }

void frame(const Box& b, uint32_t argb)
{
    g2d_line_rgb(b.left, b.top, b.right, b.top, argb, 0);
    g2d_line_rgb(b.right, b.top, b.right, b.bottom, argb, 0);
    g2d_line_rgb(b.left, b.bottom, b.right, b.bottom, argb, 0);
    g2d_line_rgb(b.left, b.top, b.left, b.bottom, argb, 0);
}

// The fill inside a frame and the label centred on it.
void fill_and_label(const Box& b, const char* label, int colour)
{
    // The fill stops one pixel inside the box, so it does not paint over the lines that frame has
    // already drawn.
    g2d_fill_box(b.left + 1, b.top + 1, b.right - 1, b.bottom - 1, hud_palette_argb(PANEL_FILL, PANEL_ALPHA), 0);
    if (label && *label) g2d_text(label, (b.left + b.right) / 2, (b.top + b.bottom) / 2 + 1, 9, 2, colour, 0);
}

bool page_shows(const HotArea& a)
{
    // Command 1, the MENU button, shows on page 0 too, where the next test hides all the other
    // buttons. Without it the closed bar would have nothing left to click.
    if (a.command == 1) return true;
    if (tacops_bar_page == 0) return false;
    const uint32_t f = a.flags;
    // Each page bit rules out the other pages, so a row with two of them shows nowhere: PAGE_1
    // with PAGE_2 fails the second test on page 1 and the first on page 2. PAGE_ANY does not
    // override a page bit.
    if ((f & PAGE_1) && tacops_bar_page != 1) return false;
    if ((f & PAGE_2) && tacops_bar_page != 2) return false;
    if ((f & PAGE_3) && tacops_bar_page != 3) return false;
    if ((f & PAGE_4) && tacops_bar_page != 4) return false;
    // A row with none of the page bits stays hidden; this keeps rows meant for other uses of the
    // table out of the bar.
    return (f & (PAGE_ANY | PAGE_1 | PAGE_2 | PAGE_3 | PAGE_4)) != 0;
}

// The label of bar button id; `buffer` holds the formatted ones.
const char* button_label(int32_t id, char* buffer, size_t size)
{
    const int n = tacops_selected_craft;
    // Cases that format nothing return this empty text. Button 19 with craft 0, for one, gets a
    // filled box without a label.
    buffer[0] = 0;
    switch (id) {
    case 1: return "MENU";
    case 2: return "VIDEO";
    case 3: return msg_lookup("TACOPS_GRID");
    case 4: return msg_lookup("TACOPS_HOLD");
    case 5: return "PERSCAN";
    case 6: return "COMMLINK";
    case 7: return "NAVITRON";
    case 8: return "LOGISTIX";
    case 9: return "TACTICAL";
    case 10: {
        const char* key = "TACOPS_EXIT";
        if (player_object == &craft_slots[SLOT_COMMAND_CRAFT]) key = "TACOPS_BRIDGE";
        // The later test wins: looking at a surface other than the player's own region reads
        // TACOPS_SPACE, even when the player is aboard the command ship.
        if (surface_shown() && (!player_object || viewed_region != player_object->region_ptr)) key = "TACOPS_SPACE";
        return msg_lookup(key);
    }
    // Two ids share each of these words. In tacops_button_available 11, 12 and 13 have conditions
    // of their own, while 14, 15 and 16 fall to its default and stay usable.
    case 11: case 14: return "WAYPOINT";
    case 12: case 15: return "TRANSPORTER";
    case 13: case 16: return "OTS";
    case 17: tacops_craft_tag(n, buffer, size); return buffer;
    case 18:
        if (n >= 1 && n <= 16) return profile_text(n);
        return n >= 0 && n <= 48 ? "NONE" : "";
    case 19:
        if (n >= 1 && n <= 48) std::snprintf(buffer, size, "%d", crew_in_craft(n));
        return buffer;
    // Waypoints are counted from 0 inside and from 1 on the screen, so index 0 reads 1. A negative
    // index means there is no current one.
    case 20: {
        const int c = waypoint_current_index(n);
        if (c < 0) return "NONE";
        std::snprintf(buffer, size, "%d", c + 1);
        return buffer;
    }
    case 21: return "ADD";
    case 22: return "DEL";
    case 23: case 27: case 29: return "SETPOS";
    case 24: return "TARGET";
    case 25: return waypoint_current_action_name(n);
    case 26: {
        if (tacops_weapon_slot < 0) return "NONE";
        const char* name = info_weapon_item_name(info_bay_slot_item(tacops_weapon_slot));
        if (!name) return "NONE";
        // The bay weapons' names begin with a four-letter kind word.
        if (tacops_weapon_slot != PSEUDO_BAY_SLOT && std::strlen(name) >= 4) name += 4;
        return name;
    }
    case 28: return tacops_launch_label();
    case 30: {
        // This takes the counter that is not shown; the wanted one goes into the caller's buffer,
        // which outlives this call.
        char cargo[32];
        transporter_counters(buffer, size, cargo, sizeof cargo);
        return buffer;
    }
    case 31: {
        char crew[32];
        transporter_counters(crew, sizeof crew, buffer, size);
        return buffer;
    }
    case 32: return msg_lookup("TACOPS_DEPLOY");
    case 33: return msg_lookup("TACOPS_EVAC");
    default: return "";
    }
}

// The label colour of bar button id.
int button_colour(int32_t id)
{
    switch (id) {
    case 2: return (tacops_filter & TACOPS_TARGET_CAMERA) ? LABEL_ON : SWITCH_OFF;
    case 3: return (tacops_filter & TACOPS_GRIDLINES) ? LABEL_ON : SWITCH_OFF;
    case 4: return pause_count != 0 ? LABEL_ON : SWITCH_OFF;
    // These five use the paler switch colour in place of LABEL_OFF when unavailable. Button 6 has
    // no rule in tacops_button_available and so stays at LABEL_ON.
    case 5: case 6: case 7: case 8: case 9: return tacops_button_available(id) ? LABEL_ON : SWITCH_OFF;
    default: return tacops_button_available(id) ? LABEL_ON : LABEL_OFF;
    }
}

// The launch countdown: once it has run out while the target point stays
// put, the launch is armed and announced.
void launch_countdown(int32_t frame_ms)
{
    // A frame longer than the time left would go below zero: 10 ms left and a 16 ms frame give -6,
    // which the next line raises to 0 so that the test for zero still catches it.
    if (tacops_launch_countdown > 0) tacops_launch_countdown -= frame_ms;
    if (tacops_launch_countdown < 0) tacops_launch_countdown = 0;
    // State 1 is a target with the count running, 2 an armed launch. Leaving state 1 here makes
    // the voice play once, and the mouse mode test holds the arming back while the player is still
    // placing the target.
    if (tacops_launch_countdown == 0 && tacops_weapon_target_set == 1 &&
        tacops_mouse_mode != TACOPS_MOUSE_WEAPON_TARGET) {
        tacops_weapon_target_set = 2;
        sound_queue_voice("VXV5.WAV", 4000);
    }
    const int32_t c = tacops_launch_countdown;
    // Milliseconds become seconds and hundredths: 12345 prints as 012.34. In the frame that arms
    // the launch the state is already 2, so the text changes to the launch word at once.
    if (tacops_weapon_target_set == 1) std::snprintf(launch_text, sizeof launch_text, "%03d.%02d", c / 1000, c % 1000 / 10);
    else std::snprintf(launch_text, sizeof launch_text, "%s", msg_lookup("TACOPS_LAUNCH"));
}

// The cursor read-out on a planet surface: metres within the locked zone
// cell, else kilometres north or south and east or west of the map's
// centre; empty off the map.
std::string cursor_readout()
{
    const vec3d& p = tacops_cursor_pos;
    if (!surface_shown() || !tacops_in_planet_map(p.x, p.y, tacops_scale_level == 1)) return "";
    char text[96];
    if (tacops_zone_locked && tacops_zone && tacops_scale_level != 1) {
        // The cell's axes are turned against the region's: the printed X comes from the region's
        // y, and the printed Y grows as the region's x falls.
        std::snprintf(text, sizeof text, "MZ X: %.0f m,Y: %.0f m", p.y - tacops_zone_cell_a, tacops_zone_cell_b - p.x);
        return text;
    }
    // The first number is negative toward the north: x = 25000 gives -25, printed as 00000025 with
    // the north word. The cast drops fractions, so less than a kilometre reads 0 with the north or
    // the west word.
    const int north = int(-p.x * 0.001), east = int(p.y * 0.001);
    char part[48];
    std::string line;
    std::snprintf(part, sizeof part, "%08d %s ", north > 0 ? north : -north,
                  msg_lookup(north > 0 ? "HUD_L_SOUTH" : "HUD_L_NORTH"));
    line = part;
    std::snprintf(part, sizeof part, "%08d %s ", east > 0 ? east : -east, msg_lookup(east > 0 ? "HUD_L_EAST" : "HUD_L_WEST"));
    return line + part;
}

std::string location_line()
{
    region* r = viewed_region;
    std::string line = "LOCATION:";
    if (!r) return line;
    if (!region_is_surface(r)) return line + hud_display_name(region_name(r));
    line += region_name(r) ? region_name(r) : "";
    // On level 1 the whole planet is in view and the look-at point stands for no single place, so
    // the site, zone and region parts are left off.
    if (tacops_scale_level != 1) {
        const vec3d* at = &tacops_camera_pos;
        line += '/';
        line += pte_site_name_at(at, nullptr);
        line += '/';
        line += pte_zone_name_at(at, nullptr);
        line += '/';
        line += pte_region_label_at(at, '-', nullptr);
    }
    return line;
}

void information_block()
{
    const int colour = hud_colour();
    const int x = h_units(632);
    int line = 0;
    // Lines stack upward from 456 in steps of 12 units, so the fourth sits at 420. An empty text
    // still uses up its line, which keeps the clock and date in place when the cursor leaves the
    // map.
    auto put = [&](const std::string& text, int c) {
        g2d_text(text.c_str(), x, v_units(456 - 12 * line), 5, 0, c, 0);
        ++line;
    };
    put(cursor_readout(), colour);
    put(location_line(), colour);

    char when[64] = "";
    info_format_game_time(when, sizeof when);
    // The formatted time holds a ten-character date, one separator and then the clock. The length
    // tests here and at the date line keep a shorter text from being read past its end.
    std::string clock = std::strlen(when) > 11 ? when + 11 : "";
    if (surface_shown()) {
        char local[64] = "";
        // The level 1 map is drawn with x halved, as tacops_draw_objects does for the player's
        // symbol, so the cursor's x is doubled to get back to the true place before asking for its
        // local time.
        const double x_at = tacops_scale_level == 1 ? 2.0 * tacops_cursor_pos.x : tacops_cursor_pos.x;
        pte_local_time_text(viewed_region, local, sizeof local, x_at, tacops_cursor_pos.y);
        clock += "( ";
        clock += local;
        clock += " )";
    }
    put(clock, colour);
    put(std::string(when, std::strlen(when) < 10 ? std::strlen(when) : 10), colour);
    put(tacops_title, colour);
    if (tacops_followed) {
        char text[160];
        std::snprintf(text, sizeof text, "%s:%s", msg_lookup("TACOPS_TRACKING"), info_object_label(tacops_followed));
        put(text, 15);
    }
    const craft_slot* s = controlled();
    if (s && s->radar_mode == 3 && !hud_fast_blink()) put("SUL", 15);
}

// One status cell of the grids: a box of its colour and its number.
void status_cell(int k, int top, int colour)
{
    // Cells run from right to left, 8 units wide with 2 between them: cell 0 starts at 572 and
    // cell 15 at 422.
    const int x = 572 - 10 * k;
    const int left = h_units(x), right = h_units(x + 8), y0 = v_units(top), y1 = v_units(top + 8);
    g2d_fill_box(left, y0, right, y1, hud_palette_argb(colour, CELL_ALPHA), 0);
    char number[16];
    std::snprintf(number, sizeof number, "%d", k + 1);
    g2d_text(number, (left + right) / 2, (y0 + y1) / 2, 9, 2, 0, 0);
}

int probe_colour(const probe_slot& p)
{
    if (p.state == 0) return 4;
    if (p.state == 1) return 10;
    // Past states 0 and 1 the colour tells whether the probe has another object as its next
    // navigation goal. A missing object or a goal equal to the probe itself gives 15.
    dynamic* next = p.object ? dynamic_next_nav_object(p.object) : nullptr;
    return next && next != p.object ? 14 : 15;
}

void craft_grids()
{
    const craft_slot* s = controlled();
    if (!papi || !s || !career_zero() || !command_ship_present()) return;
    const uint8_t bits = s->flags_5008;
    const AssetClass* cls = player_asset_class();
    if (bits & GRID_PROBES)
        for (int k = 0; k < PROBE_SLOTS; ++k) status_cell(k, 370, probe_colour(craft_slots[SLOT_COMMAND_CRAFT].probes[k]));
    struct Row {
        uint8_t bit;
        int top, count, first;
    };
    // The last number turns a cell into a craft number: the first shuttle cell is 16 + 0 + 1 = 17,
    // matching the blocks in craft_manned.
    const Row rows[3] = {{GRID_OTHER_CRAFT, 356, asset_class_other_craft_count(cls), 32},
                         {GRID_SHUTTLES, 342, asset_class_shuttle_count(cls), 16},
                         {GRID_FIGHTERS, 328, asset_class_fighter_count(cls), 0}};
    for (const Row& r : rows) {
        if (!(bits & r.bit)) continue;
        // The cap of 16 keeps a class with a larger count from running into the craft numbers of
        // the next kind.
        for (int k = 0; k < r.count && k < 16; ++k) status_cell(k, r.top, hud_craft_status_colour(r.first + k + 1));
    }
}

// The right control column: the craft kinds' rows are framed in grey when
// the ship's class carries none of them.
void control_column(HotArea* table)
{
    const AssetClass* cls = player_asset_class();
    const bool ship = command_ship_present();
    for (const HotArea* a = table; a && a->kind != HOT_AREA_END; ++a) {
        if (!(a->flags & 0x1)) continue;
        const char* key = nullptr;
        // Rows without a craft count keep this 1 and so get the amber frame.
        int count = 1;
        switch (a->command) {
        case 35: key = "TACOPS_FIGHTERS"; count = asset_class_fighter_count(cls); break;
        case 36: key = "TACOPS_SHUTTLES"; count = asset_class_shuttle_count(cls); break;
        case 37: key = "TACOPS_VEHICLES"; count = asset_class_other_craft_count(cls); break;
        case 38: key = "TACOPS_PROBES"; break;
        case 51: key = "TACOPS_COMMAND"; break;
        case 151: key = "TACOPS_FLEET"; break;
        case 152: key = "TACOPS_PRIORITY"; break;
        case 153: key = "TACOPS_ZOOM"; break;
        case 156: key = "TACOPS_OPTIONS"; break;
        default: continue;
        }
        // The craft, probe and command rows (35 to 38 and 51) are left out altogether without the
        // command ship; those from 151 up are drawn regardless.
        const bool needs_ship = a->command <= 51;
        if (needs_ship && !ship) continue;
        const Box b = box_of(*a);
        frame(b, count > 0 ? AMBER : GREY);
        fill_and_label(b, msg_lookup(key), LABEL_ON);
    }
}

bool tracking_list_wanted()
{
    // The list gives way to an open menu, a held left shift, a mouse drag or a special mouse mode,
    // and to the target panel when the mouse is over it.
    const TacopsMouse& m = tacops_mouse;
    return !menu_root && !tacops_key_held(SCAN_LEFT_SHIFT) && !m.left_down && !m.right_down && !m.pan_active &&
           !m.rotate_active && tacops_mouse_mode == TACOPS_MOUSE_NORMAL && !tacops_mouse_in_target_panel();
}

}  // namespace

bool tacops_transporter_ready() { return false; }

const char* tacops_launch_label()
{
    // Covers a call made before the first launch_countdown of the session has written the text.
    if (!launch_text[0]) std::snprintf(launch_text, sizeof launch_text, "%s", msg_lookup("TACOPS_LAUNCH"));
    return launch_text;
}

bool tacops_button_available(int32_t id)
{
    // Asking is not free of effects: this may change tacops_selected_craft, and the rules below
    // must see the settled number.
    settle_selected_craft();
    const int n = tacops_selected_craft;
    const bool ship = career_zero() && command_ship_present();
    // The -1 stands for a craft or map level whose waypoints cannot be edited. It fails both count
    // >= 1 and count >= 0, so one value shuts off all the waypoint buttons, while an empty list of
    // 0 still allows ADD.
    const int count = waypoints_editable() ? waypoint_count(n) : -1;
    const craft_slot* s = controlled();
    switch (id) {
    case 5: case 7: case 8: case 9: case 13: return career_zero();
    case 11: return !(s && s->kind_flags[KIND_FLAG_ON_FOOT]) || ship;
    case 12: return opt_cheats || ship;
    case 17: return ship;
    case 18: case 19: return n == 0 ? command_ship_present() : craft_manned(n);
    case 20: case 22: case 25: return count >= 1;
    case 21: return count >= 0 && count < WAYPOINTS_PER_SET;
    // With at least one waypoint exactly one of 23 and 24 is usable, depending on whether its
    // action wants a place or an object.
    case 23: return count >= 1 && !waypoint_action_needs_object(waypoint_current_action(n));
    case 24: return count >= 1 && waypoint_action_needs_object(waypoint_current_action(n));
    case 26: return surface_shown() && ship;
    case 27:
        return !tacops_weapon_in_flight && tacops_scale_level != 1 && tacops_weapon_slot >= 0 && surface_shown() && ship;
    case 28:
        // State 2 comes from launch_countdown, so the button opens when the count has run out and
        // the target has been left alone.
        return !tacops_weapon_in_flight && tacops_weapon_target_set == 2 && tacops_scale_level != 1 &&
               tacops_weapon_slot >= 0 && surface_shown() && ship;
    case 29: case 32: case 33: return tacops_transporter_ready();
    default: return true;
    }
}

void tacops_second_bar()
{
    HotArea* table = menu_hot_area_table_of(5);
    if (!table) return;
    // All frames are drawn before the first fill. The same two tests pick the rows in both loops
    // and must be changed together.
    for (const HotArea* a = table; a->kind != HOT_AREA_END; ++a)
        if (a->command >= 1 && a->command <= LAST_BAR_BUTTON && page_shows(*a)) frame(box_of(*a), AMBER);
    // One buffer serves every button, which works because each label is drawn before button_label
    // is called again.
    char buffer[64];
    for (const HotArea* a = table; a->kind != HOT_AREA_END; ++a) {
        if (a->command < 1 || a->command > LAST_BAR_BUTTON || !page_shows(*a)) continue;
        const char* label = button_label(a->command, buffer, sizeof buffer);
        fill_and_label(box_of(*a), label, button_colour(a->command));
    }
}

void tacops_command_bar(int32_t frame_ms)
{
    hud_clip_full_screen();
    if (surface_shown() && tacops_scale_level > 1) palette_pulse();
    people_draw_messages(0, screen_width - 1, 0, v_units(12));
    // This runs before tacops_second_bar, so the launch button shows this frame's time and opens
    // in the same frame that arms the weapon.
    launch_countdown(frame_ms);
    // Taken once, so the information block and the control column agree within a frame even if a
    // click in between changes the HUD layout.
    const bool info = information_shown();
    if (info) {
        information_block();
        craft_grids();
    }
    // Clicks are handled before the buttons are drawn, so a pressed switch shows its new state in
    // this frame. A held button or a special mouse mode keeps the hot areas from acting during a
    // drag or a placement.
    if (!tacops_mouse.left_down && !tacops_mouse.right_down && tacops_mouse_mode == TACOPS_MOUSE_NORMAL)
        menu_hot_area_click();
    if (viewed_region) tacops_second_bar();
    if (info) control_column(menu_hot_area_table_of(5));
    if (viewed_region) tacops_target_panel();
    if (tracking_list_wanted()) tacops_tracking_list();
}
