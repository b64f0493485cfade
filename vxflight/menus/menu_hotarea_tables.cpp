// The six hot-area tables (command craft, fighter, shuttle, other craft,
// person, tactical map) and the test of an area's condition bits. The HUD
// draws its strip panels and launch boxes on these rectangles, so what is
// drawn and what is clicked are the same; the status icons move rows 47, 48
// and 50 each frame, which is why the tables are writable.

#include <cstdint>

#include "player_assets/assetclass.h"
#include "player_assets/papi.h"
#include "player_assets/papi_damage.h"
#include "vxflight/hud/info.h"
#include "vxflight/menus/menu.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"

namespace {

// Holds clickable rectangles in 640 by 480 units as static arrays, hands out the array for the
// controlled craft or for an index, and judges a row's condition bits against the current craft,
// career and map state. The helpers and macros expand to rows in the field order kind, command,
// left, top, right, height, flags, tooltip, so the fifth value is an edge and the sixth a size. A
// search takes the first row that fits, which makes row order decide who wins where rectangles
// overlap. Callers get pointers into the arrays themselves, so a row changed through one pointer
// is changed for everybody.
enum : int32_t {
    // The hot-area pass compares these kinds as bare numbers (4 to 9 for cells, 10 to 12 for
    // displays, 14 to 29 for mode buttons), so a changed value has to be changed there too. Kind 1
    // is left out here because HotArea::Contains gives it a size in raw pixels.
    BUTTON = 0, WEAPON_CELL = 4, MINE_CELL = 5, FIGHTER_CELL = 6, SHUTTLE_CELL = 7, OTHER_CELL = 8,
    PROBE_CELL = 9, NAV_DISPLAY = 10, RADAR_DISPLAY = 11, DATA_DISPLAY = 12,
    RADAR_BUTTON = 14, LEFT_BUTTON = 18, RIGHT_BUTTON = 22,
};

// A strip panel of the left (system) or right (craft) column, 12 units tall.
constexpr HotArea left_panel(int32_t command, int32_t top, uint32_t conditions, const char* tooltip)
{
    // Tops in the tables step by 18 while a panel is 12 tall, which leaves a gap of 6: command 39
    // at top 112 covers y 112 to 124 and command 40 starts at 130.
    return {BUTTON, command, 1, top, 55, 12, conditions, tooltip};
}
constexpr HotArea right_panel(int32_t command, int32_t top, uint32_t conditions, const char* tooltip)
{
    // Mirrors the left column at the other edge, x 584 to 639. Because its left edge is past the
    // middle of the screen, menus from these panels open leftwards.
    return {BUTTON, command, 584, top, 639, 12, conditions, tooltip};
}
constexpr HotArea icon_area(int32_t command, int32_t left, int32_t right, uint32_t conditions, const char* tooltip)
{
    // The band y 326 to 337 ends above the displays, which start at 344. Left and right are only
    // starting positions.
    return {BUTTON, command, left, 326, right, 11, conditions, tooltip};
}
// The radar mode buttons 158-161 (kinds 14-17).
constexpr HotArea radar_button(int32_t command, int32_t top, const char* tooltip)
{
    // The kind is derived from the command, so 161 becomes 14 + 3 = 17. Highlighting recognises
    // the button by kind and the preview by command, and the derivation keeps the two in step. Bit
    // 0x10 ties the button to display toggle 1.
    return {RADAR_BUTTON + command - 158, command, 201, top, 219, 13, 0x10, tooltip};
}
// The left-display buttons 162-165 (kinds 18-21).
constexpr HotArea left_button(int32_t command, int32_t top, uint32_t conditions, const char* tooltip)
{
    // Command 165 becomes kind 18 + 3 = 21. The conditions are a parameter because the other
    // craft's waypoint button needs 0x2000000 on top of 0x8.
    return {LEFT_BUTTON + command - 162, command, 197, top, 215, 13, conditions, tooltip};
}
// The right-display buttons 166-173 (kinds 22-29).
constexpr HotArea right_button(int32_t command, int32_t top, int32_t height, const char* tooltip)
{
    // Command 173 becomes kind 22 + 7 = 29. The height is a parameter because the rows vary from
    // 13 to 15 units.
    return {RIGHT_BUTTON + command - 166, command, 423, top, 441, height, 0x20, tooltip};
}
// Searches stop at this kind and know no row count, so a table without it as the last row would be
// read past its end.
constexpr HotArea END = {HOT_AREA_END, 0, 0, 0, 0, 0, 0, nullptr};

// Spans the full width at the very top and has no condition bits, so it answers whenever its table
// is in use.
#define COMMLINK {BUTTON, 150, 0, 0, 639, 12, 0, " Commlink "}
// These rows belong after the mode buttons: the navigation display ends at x 197, where the left
// buttons begin, and since edges are inclusive the earlier row gets that shared column.
#define DISPLAYS                                                                      \
    {NAV_DISPLAY, 100, 0, 344, 197, 135, 0, " Navigation Interface Display "},        \
        {RADAR_DISPLAY, 101, 220, 344, 419, 135, 0, " Tactical Radar Scanner "},      \
        {DATA_DISPLAY, 102, 442, 344, 639, 135, 0, " Visual Data Display "}
// Kept apart from the space button 158 so that the other craft's table can take these three
// without it.
#define RADAR_BUTTONS_FROM_AIR                                   \
    radar_button(159, 364, " Air Targets "),                     \
        radar_button(160, 378, " Ground Targets "),              \
        radar_button(161, 392, " Support Unit Locator ")
#define RADAR_BUTTONS radar_button(158, 352, " Space Targets "), RADAR_BUTTONS_FROM_AIR
// Leaves out 169 to 171, which only the command craft's table has. Some rows overlap by a unit or
// two: 172 covers y 410 to 425 and 173 starts at 423, so a click at 424 goes to 172, the earlier
// row.
#define CRAFT_RIGHT_BUTTONS                                          \
    right_button(166, 367, 13, " System Status Relay "),             \
        right_button(167, 381, 14, " Video Link "),                  \
        right_button(168, 396, 15, " Stores Manifest Display "),     \
        right_button(172, 410, 15, " ACM Status "),                  \
        right_button(173, 423, 13, " Radar Target Mask ")
// Bit 0x1000 asks for a usable disruptor, while 0x4 is no condition but the cockpit panel that
// hovering reveals.
#define DISRUPTOR icon_area(47, 348, 370, 0x1004, " Electromagnetic Disruptor ")
#define TRACTOR icon_area(48, 376, 399, 0x4, " Tractor Beam ")
// Takes its conditions as an argument because the other craft's row adds 0x2000000.
#define AUTOPILOT(c) icon_area(50, 403, 426, c, " AutoPilot ")

// Ten cells of a row of slots (weapon or mine), 12 units apart from x 62.
#define SLOT_CELL(kind, base, k, top) {kind, base + k, 62 + 12 * k, top, 69 + 12 * k, 9, 0x2, nullptr}
// Command 113 in the first row gets k = 3 and so x 98 to 105. The click code subtracts 110 to get
// a slot number, so the bases 110, 120 and 130 must stay consecutive.
#define SLOT_ROW(kind, base, top)                                                                         \
    SLOT_CELL(kind, base, 0, top), SLOT_CELL(kind, base, 1, top), SLOT_CELL(kind, base, 2, top),          \
        SLOT_CELL(kind, base, 3, top), SLOT_CELL(kind, base, 4, top), SLOT_CELL(kind, base, 5, top),      \
        SLOT_CELL(kind, base, 6, top), SLOT_CELL(kind, base, 7, top), SLOT_CELL(kind, base, 8, top),      \
        SLOT_CELL(kind, base, 9, top)

// A launch box of the command craft: fighters (52-67) and shuttles (68-83),
// running leftwards from x 572; the tactical map's boxes are a unit wider.
#define CELL(kind, base, k, top, width, height, conditions) \
    {kind, base + k, 572 - 10 * k, top, 572 + width - 10 * k, height, conditions, nullptr}
// Sixteen boxes per class match the steps of 16 by which the click code splits commands into
// groups. For fighters the last box is command 67 at x 422 to 430, and 68 begins the shuttles.
// Boxes beyond the number of craft in the player's class are filtered out later, not here.
#define CELLS(kind, base, top, width, height, c)                                                          \
    CELL(kind, base, 0, top, width, height, c), CELL(kind, base, 1, top, width, height, c),               \
        CELL(kind, base, 2, top, width, height, c), CELL(kind, base, 3, top, width, height, c),           \
        CELL(kind, base, 4, top, width, height, c), CELL(kind, base, 5, top, width, height, c),           \
        CELL(kind, base, 6, top, width, height, c), CELL(kind, base, 7, top, width, height, c),           \
        CELL(kind, base, 8, top, width, height, c), CELL(kind, base, 9, top, width, height, c),           \
        CELL(kind, base, 10, top, width, height, c), CELL(kind, base, 11, top, width, height, c),         \
        CELL(kind, base, 12, top, width, height, c), CELL(kind, base, 13, top, width, height, c),         \
        CELL(kind, base, 14, top, width, height, c), CELL(kind, base, 15, top, width, height, c)

// Commands 103, 45, 46, 154 and 155 add an equipment bit to the panel bit 0x2, so a craft without
// that equipment does not offer the row. Row 34 is a tall area lying partly under the left panels;
// it follows them so that a panel wins wherever both contain the mouse.
HotArea command_craft_table[] = {
    left_panel(39, 112, 0x2, " Nuclear Reactor Output Level "),
    left_panel(40, 130, 0x2, " Solar Reactor Output Level "),
    left_panel(41, 148, 0x2, " Shield Level "),
    left_panel(42, 166, 0x2, " Armor Level "),
    left_panel(43, 184, 0x2, " Hull Level "),
    left_panel(103, 202, 0x802, " Cloaking System Radiation Level "),
    left_panel(44, 220, 0x2, " HyperDrive System Recharge timer "),
    left_panel(45, 238, 0x2002, " Main Gun Charge Level "),
    left_panel(46, 256, 0x4002, " PTA Charge Level "),
    left_panel(155, 274, 0x4000002, " Mine Control "),
    left_panel(154, 292, 0x8002, " Missile Control "),
    left_panel(157, 310, 0x2, " Hyperion Subspace Device "),
    {BUTTON, 34, 1, 170, 30, 141, 0x2, nullptr},
    right_panel(51, 310, 0x1, " Craft Status/Control "),
    right_panel(35, 292, 0x200001, " Fighter Control "),
    right_panel(36, 274, 0x400001, " Shuttle Control "),
    right_panel(174, 256, 0x41, " Diagnostics Menu "),
    DISRUPTOR,
    TRACTOR,
    AUTOPILOT(0x4),
    SLOT_ROW(WEAPON_CELL, 110, 290),
    SLOT_ROW(WEAPON_CELL, 120, 299),
    SLOT_ROW(MINE_CELL, 130, 277),
    CELLS(FIGHTER_CELL, 52, 295, 8, 8, 0x1),
    CELLS(SHUTTLE_CELL, 68, 276, 8, 8, 0x1),
    COMMLINK,
    RADAR_BUTTONS,
    left_button(162, 419, 0x8, " Region Map "),
    left_button(163, 433, 0x8, " Waypoint Tracking System "),
    left_button(165, 447, 0x8, " Navigation Information Relay "),
    left_button(164, 461, 0x8, " Probe Link System "),
    right_button(166, 354, 13, " System Status Relay "),
    right_button(167, 367, 14, " Video Link "),
    right_button(168, 381, 15, " Stores Manifest Display "),
    right_button(169, 396, 14, " Power System Status "),
    right_button(170, 410, 13, " Crew Status Display "),
    right_button(171, 423, 13, " Support Ship Status "),
    right_button(172, 436, 15, " ACM Status "),
    right_button(173, 451, 13, " Radar Target Mask "),
    DISPLAYS,
    END,
};

// Has a single weapon row, slots 0 to 9, and no launch boxes or tractor beam. The shield row
// carries 0x200 and vanishes when the craft's maximum shield is zero.
HotArea fighter_table[] = {
    left_panel(41, 220, 0x202, " Shield Level "),
    left_panel(42, 238, 0x2, " Hull Armor Level "),
    left_panel(44, 256, 0x2, " HyperDrive System Recharge timer "),
    left_panel(45, 274, 0x2002, " Main Gun Charge Level "),
    left_panel(154, 292, 0x2, " Weapons Control "),
    left_panel(157, 310, 0x2, " Hyperion Subspace Device "),
    right_panel(109, 310, 0x1, " Craft Orders/Status "),
    right_panel(174, 292, 0x41, " Diagnostics Menu "),
    COMMLINK,
    RADAR_BUTTONS,
    left_button(162, 419, 0x8, " Region Map "),
    left_button(163, 433, 0x8, " Waypoint Tracking System "),
    left_button(165, 447, 0x8, " Navigation Information Relay "),
    CRAFT_RIGHT_BUTTONS,
    DISRUPTOR,
    AUTOPILOT(0x4),
    DISPLAYS,
    SLOT_ROW(WEAPON_CELL, 110, 295),
    END,
};

// Has no weapon cells. The right column grows upwards from top 310 in steps of 18, and the cargo
// row adds 0x8000000, which asks dynamic_not_last_group_slot about the craft.
HotArea shuttle_table[] = {
    left_panel(41, 256, 0x202, " Shield Level "),
    left_panel(42, 274, 0x2, " Hull Armor Level "),
    left_panel(44, 292, 0x2, " HyperDrive System Recharge timer "),
    left_panel(157, 310, 0x2, " Hyperion Subspace Device "),
    right_panel(109, 310, 0x1, " Craft Orders/Status "),
    right_panel(105, 292, 0x1, " Other Craft Control "),
    right_panel(107, 274, 0x1, " Drone Control "),
    right_panel(106, 256, 0x1, " Crew Control "),
    right_panel(108, 238, 0x8000001, " Cargo Control "),
    right_panel(174, 220, 0x41, " Diagnostics Menu "),
    RADAR_BUTTONS,
    left_button(162, 419, 0x8, " Region Map "),
    left_button(163, 433, 0x8, " Waypoint Tracking System "),
    left_button(165, 447, 0x8, " Navigation Information Relay "),
    CRAFT_RIGHT_BUTTONS,
    DISRUPTOR,
    AUTOPILOT(0x4),
    TRACTOR,
    DISPLAYS,
    COMMLINK,
    END,
};

// Bit 0x2000000 on the orders, crew, cargo, waypoint, autopilot and Hyperion rows drops them for
// craft whose definition lacks flag 0x20. The cargo value 0xA000001 is 0x8000000, 0x2000000 and
// the panel bit 0x1 together.
HotArea other_craft_table[] = {
    left_panel(41, 238, 0x202, " Shield Level "),
    left_panel(42, 256, 0x2, " Hull Armor Level "),
    left_panel(45, 274, 0x2002, " Main Gun Charge Level "),
    left_panel(154, 292, 0x8002, " Weapons Control "),
    left_panel(157, 310, 0x2000002, " Hyperion Subspace Device "),
    right_panel(109, 310, 0x2000001, " Craft Orders/Status "),
    right_panel(106, 292, 0x2000001, " Crew Control "),
    right_panel(108, 274, 0xA000001, " Cargo Control "),
    right_panel(174, 256, 0x41, " Diagnostics Menu "),
    COMMLINK,
    RADAR_BUTTONS_FROM_AIR,
    left_button(162, 419, 0x8, " Region Map "),
    left_button(163, 433, 0x2000008, " Waypoint Tracking System "),
    left_button(165, 447, 0x8, " Navigation Information Relay "),
    CRAFT_RIGHT_BUTTONS,
    DISPLAYS,
    DISRUPTOR,
    AUTOPILOT(0x2000004),
    SLOT_ROW(WEAPON_CELL, 110, 295),
    END,
};

// The one row needs 0x40, so without the cheat option a person has nothing to click. The table is
// reached through index 4 only; menu_hot_area_table returns null for somebody on foot.
HotArea person_table[] = {
    right_panel(174, 310, 0x41, " Diagnostics Menu "),
    END,
};

// The tactical map's control column, command bar pages and craft boxes.
constexpr HotArea column(int32_t command, int32_t top, uint32_t conditions, const char* tooltip)
{
    // Ends at x 61, just short of the command bar, which begins at 64.
    return {BUTTON, command, 1, top, 61, 12, conditions, tooltip};
}
constexpr HotArea bar(int32_t command, int32_t left, int32_t right, uint32_t page, const char* tooltip)
{
    // Each page reuses the same strip: x 64 to 123 is command 11 on page 1 and command 14 on page
    // 2. That works because a button carries exactly one page bit and only one page is current at
    // a time.
    return {BUTTON, command, left, 466, right, 12, page, tooltip};
}
// A box of the map's right column: the other craft's 85-87 end short.
constexpr HotArea map_cell(int32_t kind, int32_t command, int k, int32_t top)
{
    // The general right edge for k = 1 is 571, but command 85 gets 574 and so shares x 572 to 574
    // with box 84. Box 84 comes earlier in the table and wins there. The tests go by command
    // number, so boxes of the other kinds keep the general edge.
    const int32_t right = command == 85 ? 574 : command == 86 ? 564 : command == 87 ? 554 : 581 - 10 * k;
    // The flags 0x481 combine panel bit 0x1 with 0x80 (career 0) and 0x400 (command craft manned).
    return {kind, command, 572 - 10 * k, top, right, 9, 0x481, nullptr};
}
// The position k is passed beside the command because the bases differ: probe 149 has k = 9 and
// lies at x 482 to 491.
#define MAP_CELLS(kind, base, top)                                                                          \
    map_cell(kind, base, 0, top), map_cell(kind, base + 1, 1, top), map_cell(kind, base + 2, 2, top),        \
        map_cell(kind, base + 3, 3, top), map_cell(kind, base + 4, 4, top), map_cell(kind, base + 5, 5, top), \
        map_cell(kind, base + 6, 6, top), map_cell(kind, base + 7, 7, top), map_cell(kind, base + 8, 8, top), \
        map_cell(kind, base + 9, 9, top)
// Extends the ten boxes to sixteen, the last at x 422 to 431, matching the sixteen commands
// reserved for a craft class.
#define MAP_CELLS16(kind, base, top)                                                                     \
    MAP_CELLS(kind, base, top), map_cell(kind, base + 10, 10, top), map_cell(kind, base + 11, 11, top),   \
        map_cell(kind, base + 12, 12, top), map_cell(kind, base + 13, 13, top),                           \
        map_cell(kind, base + 14, 14, top), map_cell(kind, base + 15, 15, top)

// menu_hot_area_available tests these bits as literals, so both places must change together.
// PAGE_ANY holds on any page but 0, the closed bar.
constexpr uint32_t PAGE_ANY = 0x10000, PAGE_1 = 0x20000, PAGE_2 = 0x40000, PAGE_3 = 0x80000, PAGE_4 = 0x100000;

// Command 1 has no page bit, since it must still answer on page 0 to bring the bar back. The
// diagnostics row covers y 242 to 260 and the options row starts at 256: with cheats on, a click
// at 258 goes to diagnostics, which comes first; with cheats off that row is skipped and the
// options row gets it.
HotArea tactical_map_table[] = {
    column(1, 466, 0, " Menu Toggle "),
    column(2, 452, PAGE_ANY, " Toggle Tracking Video Camera "),
    column(3, 438, PAGE_ANY, " Toggle Grid Display "),
    column(4, 424, PAGE_ANY, " Toggle Display Updates "),
    column(5, 410, PAGE_ANY, " Access Perscan  Computer "),
    column(6, 396, PAGE_ANY, " Access Commlink Computer "),
    column(7, 382, PAGE_ANY, " Access Navitron Computer "),
    column(8, 368, PAGE_ANY, " Access Logistix Computer "),
    column(9, 354, PAGE_ANY, " Access Tactical Computer "),
    column(10, 340, PAGE_ANY, " Leave Tacops "),
    bar(11, 64, 123, PAGE_1, " Set Waypoints "),
    bar(12, 125, 201, PAGE_1, " Use Transporter "),
    bar(13, 203, 257, PAGE_1, " Target/Deploy OTS Weapons "),
    bar(14, 64, 123, PAGE_2, " Close "),
    bar(17, 125, 161, PAGE_2, " Select Craft "),
    bar(18, 207, 265, PAGE_2, " Select Craft Profile "),
    bar(19, 163, 205, PAGE_2, " Crew in Craft "),
    bar(20, 267, 295, PAGE_2, " Select Waypoint Number "),
    bar(21, 297, 335, PAGE_2, " Add Waypoint "),
    bar(22, 337, 377, PAGE_2, " Delete Waypoint "),
    bar(23, 379, 419, PAGE_2, " Set Waypoint Position "),
    bar(24, 421, 461, PAGE_2, " Set Waypoint Target "),
    bar(25, 463, 637, PAGE_2, " Select Waypoint Action "),
    bar(15, 64, 140, PAGE_3, " Close "),
    bar(29, 141, 201, PAGE_3, " Set Transporter Position "),
    bar(30, 203, 233, PAGE_3, " Crew in Transporter "),
    bar(31, 235, 295, PAGE_3, " Loaded Cargo / Max Cargo "),
    bar(32, 297, 357, PAGE_3, " Deploy Personnel "),
    bar(33, 359, 419, PAGE_3, " Evacuate Personnel "),
    bar(16, 64, 118, PAGE_4, " Close "),
    bar(26, 119, 179, PAGE_4, " Selected OTS Weapon Type "),
    bar(27, 181, 241, PAGE_4, " Set Detonation Point "),
    bar(28, 243, 303, PAGE_4, " Launch OTS Weapon "),
    COMMLINK,
    {BUTTON, 174, 584, 242, 639, 18, 0x40, " Diagnostics Menu "},
    right_panel(156, 256, 0x1, " Tacops Options "),
    right_panel(153, 270, 0x1, " Zoom To "),
    right_panel(152, 284, 0x1, " Priority Item Control "),
    right_panel(151, 298, 0x481, " Fleet C&C "),
    right_panel(51, 312, 0x481, " Command Craft Control "),
    right_panel(35, 326, 0x200481, " Fighter Craft Control "),
    right_panel(36, 340, 0x400481, " Shuttle Craft Control "),
    right_panel(37, 354, 0x800481, " Other Craft Control "),
    right_panel(38, 368, 0x1000481, " Probe Control "),
    MAP_CELLS16(FIGHTER_CELL, 52, 328),
    MAP_CELLS16(SHUTTLE_CELL, 68, 342),
    MAP_CELLS16(OTHER_CELL, 84, 356),
    MAP_CELLS(PROBE_CELL, 140, 370),
    {BUTTON, 157, 500, 439, 639, 11, 0x1, " Hyperion Subspace Device"},
    END,
};

#undef MAP_CELLS16
#undef MAP_CELLS
#undef CELLS
#undef CELL
#undef SLOT_ROW
#undef SLOT_CELL
#undef AUTOPILOT
#undef TRACTOR
#undef DISRUPTOR
#undef CRAFT_RIGHT_BUTTONS
#undef RADAR_BUTTONS
#undef RADAR_BUTTONS_FROM_AIR
#undef DISPLAYS
#undef COMMLINK

// Whether the craft-count bits 0x200000, 0x400000, 0x800000 hold.
bool class_lists(uint32_t bit)
{
    // The last class is handled by the default case, so callers must pass exactly one of the three
    // bits; anything else would be answered as other craft.
    const AssetClass* cls = player_asset_class();
    switch (bit) {
    case 0x200000: return asset_class_fighter_count(cls) > 0;
    case 0x400000: return asset_class_shuttle_count(cls) > 0;
    default: return asset_class_other_craft_count(cls) > 0;
    }
}

}  // namespace

// Picks by the kind flags of the controlled craft's slot, and the first flag set in this order
// wins. Null means no craft slot or none of the four kinds, so callers must test for it. Unlike
// the hot-area pass it pays no regard to the tactical map.
HotArea* menu_hot_area_table()
{
    const craft_slot* s = craft_slot_of(player_object);
    if (!s) return nullptr;
    if (s->kind_flags[KIND_FLAG_COMMAND_CRAFT]) return command_craft_table;
    if (s->kind_flags[KIND_FLAG_FIGHTER]) return fighter_table;
    if (s->kind_flags[KIND_FLAG_SHUTTLE]) return shuttle_table;
    if (s->kind_flags[KIND_FLAG_OTHER_CRAFT]) return other_craft_table;
    return nullptr;
}

// Indices 0 to 4 are the same numbers the hot-area pass stores as the craft kind, and 5 is the
// map, so the order cannot change on its own. Any other index gives null.
HotArea* menu_hot_area_table_of(int index)
{
    switch (index) {
    case 0: return command_craft_table;
    case 1: return fighter_table;
    case 2: return shuttle_table;
    case 3: return other_craft_table;
    case 4: return person_table;
    case 5: return tactical_map_table;
    default: return nullptr;
    }
}

// The set bits are joined by "and": the first that fails rejects the area, and an area with no
// bits passes. Bits 0x1, 0x2 and 0x4 are not tested, as they name the panel to reveal. Whether a
// cell's group is expanded is a separate question, answered by cell_open.
bool menu_hot_area_available(const HotArea& area)
{
    // Fleet C&C stays reachable for testing while the debug log is open.
    if (area.command == 151 && DebugLog) return true;
    // Either pointer may be null. A test that needs one of them then fails, while rows without
    // such a bit remain available.
    dynamic* obj = player_object;
    craft_slot* s = craft_slot_of(obj);
    const uint32_t c = area.flags;
    const auto need = [c](uint32_t bit) { return (c & bit) != 0; };
    if (need(0x40) && !opt_cheats) return false;
    // A missing papi counts as career 0 and passes.
    if (need(0x80) && (papi && papi->career != 0)) return false;
    if (need(0x200) && (!obj || obj->shields_max == 0)) return false;
    // Toggles 0, 1 and 2 belong to the left, radar and right displays, so a mode button disappears
    // along with its display.
    if (need(0x8) && (!s || !s->display_toggles[0])) return false;
    if (need(0x10) && (!s || !s->display_toggles[1])) return false;
    if (need(0x20) && (!s || !s->display_toggles[2])) return false;
    if (need(0x400) && !craft_slot_is_manned(&craft_slots[SLOT_COMMAND_CRAFT])) return false;
    if (need(0x800) && (!obj || !info_has_cloak(obj))) return false;
    if (need(0x1000) && (!obj || !info_emd_available(obj))) return false;
    if (need(0x2000) && (!obj || !info_has_guns(obj))) return false;
    if (need(0x4000) && (!obj || !info_has_pta(obj))) return false;
    if (need(0x8000) && (!obj || !info_has_missiles(obj))) return false;
    if (need(0x4000000) && (!obj || !info_has_mines(obj))) return false;
    // An object without a definition fails here as well, before its flags are read.
    if (need(0x2000000) && (!obj || !obj->def || !(obj->def->flags & 0x20))) return false;
    if (need(0x8000000) && (!obj || !dynamic_not_last_group_slot(obj))) return false;
    // Fighters, shuttles and other craft in turn; the asset class is consulted only for a bit the
    // area carries.
    for (uint32_t bit : {0x200000u, 0x400000u, 0x800000u})
        if (need(bit) && !class_lists(bit)) return false;
    // With page 2 showing, 0x10000 and 0x40000 hold and the other page bits fail. With page 0 all
    // five fail.
    if (need(0x10000) && tacops_bar_page == 0) return false;
    if (need(0x20000) && tacops_bar_page != 1) return false;
    if (need(0x40000) && tacops_bar_page != 2) return false;
    if (need(0x80000) && tacops_bar_page != 3) return false;
    if (need(0x100000) && tacops_bar_page != 4) return false;
    return true;
}
