#pragma once
// The in-flight menu layer and its palette.

#include <cstdint>

// The menu layer's watched mode; -1 = none.
extern int32_t menu_watched_mode;

// With word 0 copies the stored 768-byte default palette into the working
// palette; in every case entry 255 becomes (63, 63, 63).
void palette_load(int word, int second_word);
// The working palette: 256 entries of 6-bit red, green, blue.
extern uint8_t palette_working[768];
extern uint8_t palette_default[768];

class PopupMenu;
// The current pop-up menu, null when none is open.
extern PopupMenu* menu_current;

// A cockpit hot area: a rectangle in 640 x 480 design units (kind 3 closes a
// table).
struct HotArea {
    int32_t kind;
    int32_t command;
    int32_t left, top, right;
    int32_t height;
    uint32_t flags;        // bit 0 craft-strip panel, bit 1 system-strip panel
    const char* tooltip;
    // Whether the back-buffer point lies in the area, bounds included. The
    // corner scales with the screen; a kind-1 area keeps its size in pixels,
    // any other kind scales its far edges too.
    bool Contains(int x, int y) const;
};

// Closes every open pop-up menu. For now: forgets the current one.
void menu_close_all();
// Whether the open pop-up menu is marked to stay open. For now: false.
bool menu_current_stays_open();

// Recolours entries 240-254 of the working palette from the game clock in a
// region whose atmosphere pulses. For now: nothing.
void palette_pulse();
// Draws the pending hot-area tooltip or the hovered object's label. For
// now: nothing (no hot areas yet).
void menu_draw_tooltip();
// Diagnostic switch "Disable Object Tracking": the threat reaction of the
// craft AI is not run while it is set.
extern uint8_t object_tracking_off;
// Diagnostic switch "Disable Gun Tracking": the tactical step raises no
// fire requests while it is set.
extern uint8_t gun_tracking_off;
// Diagnostic switches "Disable Font Display" and "Disable Icon Display":
// while set, 2-D text and the bitmap draws of the 2-D layer draw nothing.
extern uint8_t diag_disable_font_display;
extern uint8_t diag_disable_icon_display;
// Diagnostic switches "Disable Planet Rendering", "Disable Dynamic
// Rendering" and "Disable Laser Rendering": the scene passes skip planets,
// full game objects, and objects made from a definition while set.
extern uint8_t diag_disable_planet_rendering;
extern uint8_t diag_disable_dynamic_rendering;
extern uint8_t diag_disable_laser_rendering;
struct dynamic;
// The object the menus' target choices last chose, null when none.
extern dynamic* menu_chosen_object;

// The control modes of the player's other craft: the drive mode (1 and 2
// driven) and the two turret-control flags (either puts it under turret
// control). For now: 0 (the craft control menus do not exist yet).
extern int32_t other_craft_drive_mode;
extern int32_t turret_control_mode;
extern int32_t turret_control_mode_2;
// Runs the open pop-up menus for one frame. For now: nothing (no menus open).
void menu_run_frame();

// --- cockpit hot areas (menu_hotareas.cpp) ------------------------------------------

// The hot-area table of the kind of craft the player controls (command
// craft, fighter, shuttle, other craft), null for anything else. The HUD
// draws its strip panels and launch boxes on these rectangles and moves the
// rows of the three status icons along with the icons.
HotArea* menu_hot_area_table();
// The hot-area pass of one frame (hover, pop-ups, menus). For now: nothing,
// so no hover flag is raised.
void menu_hot_area_click();
// One-shot hover flags of the strip panels, raised each frame the pointer
// rests on the panel and cleared by the strip that shows its detail.
enum {
    HOVER_REACTOR,   // 39
    HOVER_SHIELD,    // 41
    HOVER_HDRIVE,    // 44
    HOVER_GUNS,      // 45
    HOVER_TURRETS,   // 46
    HOVER_CLOAK,     // 103
    HOVER_COMMAND,   // 109
    HOVER_FLAG_COUNT
};
extern uint8_t hot_area_hover_flags[HOVER_FLAG_COUNT];
// Hot-area kinds and condition bits the HUD reads.
constexpr int32_t HOT_AREA_END = 3;
constexpr uint32_t HOT_AREA_CRAFT_STRIP = 0x1, HOT_AREA_SYSTEM_STRIP = 0x2;
