// The cockpit hot-area tables, one per kind of craft the player controls.
// They hold the rows the HUD draws on (the strip panels, the three status
// icons, the launch boxes of the command craft), so that what is drawn and
// what is clicked are the same rectangles. Of the hot-area pass only the
// routing of the mouse through the open menus is built yet.

#include <cstdint>

#include "vxflight/menus/menu.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/dynamic.h"

uint8_t hot_area_hover_flags[HOVER_FLAG_COUNT] = {};

namespace {

constexpr int32_t BUTTON = 0, FIGHTER_CELL = 6, SHUTTLE_CELL = 7;

// A strip panel of the left (system) or right (craft) column, 12 units tall.
constexpr HotArea left_panel(int32_t command, int32_t top, uint32_t conditions, const char* tooltip)
{
    return {BUTTON, command, 1, top, 55, 12, conditions, tooltip};
}
constexpr HotArea right_panel(int32_t command, int32_t top, uint32_t conditions, const char* tooltip)
{
    return {BUTTON, command, 584, top, 639, 12, conditions, tooltip};
}
constexpr HotArea icon_area(int32_t command, int32_t left, int32_t right, uint32_t conditions, const char* tooltip)
{
    return {BUTTON, command, left, 326, right, 11, conditions, tooltip};
}
constexpr HotArea END = {HOT_AREA_END, 0, 0, 0, 0, 0, 0, nullptr};

#define DISRUPTOR(c) icon_area(47, 348, 370, c, " Electromagnetic Disruptor ")
#define TRACTOR icon_area(48, 376, 399, 0x4, " Tractor Beam ")
#define AUTOPILOT(c) icon_area(50, 403, 426, c, " AutoPilot ")

// A launch box of the command craft: fighters (52-67) and shuttles (68-83),
// running leftwards from x 572.
#define CELL(kind, base, k, top) {kind, base + k, 572 - 10 * k, top, 580 - 10 * k, 8, 0x1, nullptr}
#define CELLS(kind, base, top)                                                                                 \
    CELL(kind, base, 0, top), CELL(kind, base, 1, top), CELL(kind, base, 2, top), CELL(kind, base, 3, top),    \
        CELL(kind, base, 4, top), CELL(kind, base, 5, top), CELL(kind, base, 6, top), CELL(kind, base, 7, top), \
        CELL(kind, base, 8, top), CELL(kind, base, 9, top), CELL(kind, base, 10, top),                          \
        CELL(kind, base, 11, top), CELL(kind, base, 12, top), CELL(kind, base, 13, top),                        \
        CELL(kind, base, 14, top), CELL(kind, base, 15, top)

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
    DISRUPTOR(0x1004),
    TRACTOR,
    AUTOPILOT(0x4),
    CELLS(FIGHTER_CELL, 52, 295),
    CELLS(SHUTTLE_CELL, 68, 276),
    END,
};

HotArea fighter_table[] = {
    left_panel(41, 220, 0x202, " Shield Level "),
    left_panel(42, 238, 0x2, " Hull Armor Level "),
    left_panel(44, 256, 0x2, " HyperDrive System Recharge timer "),
    left_panel(45, 274, 0x2002, " Main Gun Charge Level "),
    left_panel(154, 292, 0x2, " Weapons Control "),
    left_panel(157, 310, 0x2, " Hyperion Subspace Device "),
    right_panel(109, 310, 0x1, " Craft Orders/Status "),
    right_panel(174, 292, 0x41, " Diagnostics Menu "),
    DISRUPTOR(0x1004),
    AUTOPILOT(0x4),
    END,
};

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
    DISRUPTOR(0x1004),
    AUTOPILOT(0x4),
    TRACTOR,
    END,
};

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
    DISRUPTOR(0x1004),
    AUTOPILOT(0x2000004),
    END,
};

#undef CELLS
#undef CELL
#undef AUTOPILOT
#undef TRACTOR
#undef DISRUPTOR

}  // namespace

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

void menu_hot_area_click()
{
    menu_from_tacops = false;
    // The open menus take the mouse first; a new press outside them all
    // closes the chain.
    if (menu_root && !menu_root->HitTest(mouse_x, mouse_y, mouse_buttons, menu_prev_buttons)) menu_close_all();
    menu_prev_buttons = mouse_buttons;
}
