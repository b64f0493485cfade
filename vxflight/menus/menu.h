#pragma once
// The in-flight menu layer and its palette.

#include <cstdint>

#include "engine/graphics/screen2d.h"

// The view state the menus saw last (-1 = none): a frame whose view differs
// only stores it, so a menu never acts in the frame of a view change.
extern int32_t menu_watched_mode;

// --- palette ---------------------------------------------------------------------

// The stored default palette, which nothing changes at run time; the working
// palette (palette_working) is the 2-D screen's (engine/graphics/screen2d.h).
extern uint8_t palette_default[768];
// The last brightness palette_pulse wrote (10-60); -1 forces the next pulse
// to write. The region changes of the controlled object set it back to -1.
extern int32_t palette_daylight;
// With keep 0 copies the stored palette into the working palette; in every
// case entry 255 becomes (63, 63, 63).
void palette_load(int32_t keep);
// Recolours entries 240-254 of the working palette from the time of day on
// a surface whose kind has the bit of value 2 (the tactical map's region
// while it shows one at a scale level above 0). A day length of 0 leaves the
// palette alone.
void palette_pulse();
// The pulse's step for one game minute of a day of that length: entries
// 240-254 recoloured when the brightness changed (true), nothing for a day
// length of 0.
bool palette_daylight_update(uint32_t minute, uint32_t day_length);

// --- the pop-up menu widget ----------------------------------------------------------

class PopupMenu;

// Entry kinds; only items can be chosen.
enum : int32_t { MENU_FREE = 0, MENU_TITLE = 1, MENU_ITEM = 2, MENU_SEPARATOR = 3 };

// One row of a pop-up menu. Records are plain data in the menu's array: the
// array grows by copying them.
struct MenuEntry {
    int32_t flags;          // the owner's flags when the record was set up (64: not available)
    int32_t font;           // 2-D font 0-3 (2 unless a caller sets another)
    char* text;             // owned; after prefix and markers
    char** columns;         // owned block: the pointers, then a copy of the text
    int32_t column_count;   // 0, or tabs + 1
    int32_t item;           // 1, 2, 3 ... for items, 0 for title and separators
    int32_t left, top, right, bottom;
    uint8_t submenu;        // '@': the row opens a submenu
    uint8_t checked;        // '*'
    uint8_t checkable;      // '~'
    int32_t colour;         // colour code, an index into menu_colour_map
    PopupMenu* owner;
    int32_t kind;           // MENU_FREE, MENU_TITLE, MENU_ITEM, MENU_SEPARATOR

    // Fills the record from one piece of menu text (colour prefix, case,
    // markers, columns); raw keeps the markers as text.
    void Set(PopupMenu* menu, int32_t kind, const char* text, int32_t item, bool raw);
    void Select();
    bool Selectable() const { return kind == MENU_ITEM; }
    int32_t Height() const;
    int32_t Width() const;
    // Draws the row; a negative column draws every column.
    void Draw(int32_t column) const;
};

using MenuHandler = PopupMenu* (*)(PopupMenu* menu, int32_t item);

class PopupMenu {
public:
    int32_t flags = 1;             // 1 for every menu; 3 keeps the texts' case
    uint8_t sorted = 0;            // the handler receives item numbers
    uint8_t collapsed = 0;         // drawn as the strip of its open submenu
    uint8_t show_anchor = 1;
    int32_t collapsed_column = 0;  // column the strip shows; negative all
    int32_t capacity = 0;
    int32_t used = 0;
    int32_t anchor_x = 0, anchor_y = 0;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t strip_left = 0, strip_top = 0, strip_right = 0, strip_bottom = 0;
    int32_t pressed_item = 0;
    int32_t* result_slot = nullptr;
    int32_t* column_x = nullptr;   // max_columns + 1 offsets from an entry's left
    int32_t max_columns = 0;
    int32_t repeat_ms = 0;
    int32_t visible_rows = 99;
    PopupMenu* child = nullptr;
    PopupMenu* parent = nullptr;
    MenuEntry* entries = nullptr;
    MenuEntry* selected = nullptr;
    int32_t scroll_px = 0;
    int32_t scrolling = 0;
    int32_t fixed_rows = 0;
    int32_t scroll_rows = 0;
    int32_t bar_part = 0;          // 0 none, 1 up, 2 page up, 3 thumb, 4 page down, 5 down
    int32_t drag_x = 0, drag_y = 0;
    int32_t rows_in_view = 0;
    int32_t bar_left = 0, bar_right = 0, up_top = 0, up_bottom = 0;
    int32_t thumb_top = 0, thumb_bottom = 0, down_top = 0, down_bottom = 0;
    MenuHandler handler = nullptr;

    // Joins the open chain: the first menu becomes the root (and raises
    // pause_count), any other the child of the chain's last menu. It becomes
    // menu_current; a held button must be released before it fires.
    explicit PopupMenu(int32_t flags);
    // Closes the child chain, hands menu_current to the parent and leaves
    // the chain (the root lowers pause_count, never below 0).
    ~PopupMenu();
    PopupMenu(const PopupMenu&) = delete;
    PopupMenu& operator=(const PopupMenu&) = delete;

    MenuEntry* AddEntry(int32_t kind, const char* text, int32_t item, bool raw);
    void Layout(int32_t x, int32_t y, int32_t max_height);
    void MoveBy(int32_t dx, int32_t dy);
    void Center(bool keep_x, bool keep_y);
    void Sort();
    // Selects the first item with that number: its 1-based position among
    // the items, -1 when none carries it.
    int32_t SelectItem(int32_t item);
    // Routes the mouse through the chain from this menu; false for a new
    // press of button 1 outside it and all its submenus.
    bool HitTest(int32_t x, int32_t y, int32_t buttons, int32_t previous);
    // Fires the pressed item on the press of button 1.
    void HandleMouse(int32_t buttons);
    // Menus never take keys: every key goes on to the key commands.
    bool HandleKey(int32_t key);
    bool ScrollBarMouse(int32_t x, int32_t y, int32_t buttons, int32_t previous);
    int32_t ScrollBarWidth() const;
    // The scroll unit and row height: trunc(12H/480) + 1 pixels.
    static int32_t RowHeight();
};

// The one chain of open menus: its root and the menu the mouse acts on.
extern PopupMenu* menu_root;
extern PopupMenu* menu_current;
// The one pause of the game: a root menu raises it while open, the pause
// keys and the tactical map's pause button toggle it between 0 and 1; the
// world stands still while it is non-zero.
extern int32_t pause_count;
// The open pop-up menu chains: raised when a root menu opens, lowered when
// it closes (the HUD's seekers stand still meanwhile).
extern int32_t open_menu_count;
// Submenus open to the right (the root was opened in the left half).
extern bool menus_open_right;
// Cleared by every new menu, set once button 1 is up: a menu fires only on
// a press made after it opened.
extern bool menu_armed;
extern int32_t menu_mouse_x, menu_mouse_y, menu_mouse_buttons;
// The buttons of the previous hot-area pass.
extern int32_t menu_prev_buttons;
// The information pop-up of this frame, drawn once and closed.
extern PopupMenu* menu_transient;
// Palette index of each colour code.
extern const uint8_t menu_colour_map[256];

// Fills the menu from a text: pieces cut at '|' (0xDD once no '|' remains),
// "-" a separator, the first other piece the title, the rest items 1, 2, 3
// ...; sorts when asked and lays the menu out at (x, y).
PopupMenu* menu_build_from_text(int32_t* result_slot, PopupMenu* menu, const char* text, int32_t x, int32_t y,
                                int32_t full_layout, int32_t sort);
// Order of Sort: free records last, the title first, then the separators,
// then the items: by the number after equal leading texts, else
// case-insensitively. Negative, 0 or positive.
int menu_entry_compare(const MenuEntry* a, const MenuEntry* b);
// Draws a menu and its chain.
void menu_draw(PopupMenu* menu);
// One frame of the open menus: mouse copied, chain drawn, the current menu
// fires, the transient pop-up drawn and closed.
void menu_run_frame();
// Closes and releases the whole chain; null, for the handlers to return.
PopupMenu* menu_close_all();
// Flips the mark of the selected entry when it is checkable or checked.
void menu_toggle_current_item(PopupMenu* menu);
// Sets the mark of every checkable or checked item.
void menu_set_group_checks(PopupMenu* menu, int32_t value);

// --- cockpit hot areas and the rest of the menu layer ------------------------------------

// A cockpit hot area: a rectangle in 640 x 480 design units (kind 3 closes a
// table).
struct HotArea {
    int32_t kind;
    int32_t command;
    int32_t left, top, right;
    int32_t height;
    uint32_t flags;        // condition bits (menu_hot_area_available); bits 0-2 the panel it lies on
    const char* tooltip;
    // Whether the back-buffer point lies in the area, bounds included. The
    // corner scales with the screen; a kind-1 area keeps its size in pixels,
    // any other kind scales its far edges too.
    bool Contains(int x, int y) const;
};

// Draws the pending information text, else the labels of the radar contacts
// under the mouse over a display, else the tooltip of the area the mouse
// rests on; the tooltip area is given up.
void menu_draw_tooltip();
// The diagnostic menu's switches by name (views of diag_switches, vxmenus.h).
// Diagnostic switch "Disable Object Tracking": the threat reaction of the
// craft AI is not run while it is set.
extern uint8_t& object_tracking_off;
// Diagnostic switch "Disable Gun Tracking": the tactical step raises no
// fire requests while it is set.
extern uint8_t& gun_tracking_off;
// Diagnostic switches "Disable Font Display" and "Disable Icon Display":
// while set, 2-D text and the bitmap draws of the 2-D layer draw nothing.
extern uint8_t& diag_disable_font_display;
extern uint8_t& diag_disable_icon_display;
// Diagnostic switches "Disable Planet Rendering", "Disable Dynamic
// Rendering" and "Disable Laser Rendering": the scene passes skip planets,
// full game objects, and objects made from a definition while set.
extern uint8_t& diag_disable_planet_rendering;
extern uint8_t& diag_disable_dynamic_rendering;
extern uint8_t& diag_disable_laser_rendering;
// Diagnostic switches "Disable Beam Rendering" and "Disable Shield Anims":
// the trails pass hands no beams to the effects scene, or draws no impact
// and muzzle sprites, while set.
extern uint8_t& diag_disable_beam_rendering;
extern uint8_t& diag_disable_shield_anims;
struct dynamic;
// The object the menus' target choices last chose, null when none.
extern dynamic* menu_chosen_object;

// The control modes of the player's other craft: the drive mode (1 and 2
// driven) and the two turret-control flags (either puts it under turret
// control). No key or menu of the game switches them, so they stay 0.
extern int32_t other_craft_drive_mode;
extern int32_t turret_control_mode;
extern int32_t turret_control_mode_2;

// --- cockpit hot areas (menu_hotareas.cpp) ------------------------------------------

// The hot-area table of the kind of craft the player controls (command
// craft, fighter, shuttle, other craft), null for anything else. The HUD
// draws its strip panels and launch boxes on these rectangles and moves the
// rows of the three status icons along with the icons (the one writer of the
// tables: rows 47, 48 and 50 follow the icons each frame).
HotArea* menu_hot_area_table();
// The six tables by index: 0 command craft, 1 fighter, 2 shuttle, 3 other
// craft, 4 person, 5 tactical map; null for other numbers.
HotArea* menu_hot_area_table_of(int index);
// The hot-area pass of one frame: the mouse goes to the open menus first (a
// new press outside them closes the chain and does nothing else); otherwise
// the area under the mouse runs its command on a new press of button 1,
// previews its display mode, shows its information text or pop-up, or
// becomes the tooltip area.
void menu_hot_area_click();
// The area of the current table at a back-buffer point that a press would
// act on now, null when none.
const HotArea* menu_hot_area_at(int x, int y);
// Hover preview of one area: the other displays' saved modes put back, a
// mode button's mode shown while the mouse rests there (a red cross where
// it does not apply), buttons and open cells shaded, the strip panel shown
// for 750 ms, a display's bezel drawn white.
void menu_hot_area_highlight(const HotArea* area);
// Puts back the saved display modes: bit 1 the left, 2 the radar, 4 the
// right display, each only when one was saved.
void menu_hot_area_restore(uint32_t bits);
// Outside the tactical map: the player's target steps to the next radar
// contact under the mouse (the first when the target is not among them);
// whether any contact was under the mouse. False on the map.
bool menu_pick_radar_contact();
// The first radar contact after `start` whose drawn dot lies within 2
// pixels of the mouse in both axes, -1 when none.
int radar_contact_at_mouse(int start);
// The next bay slot (up to 20) after the chosen one holding a special weapon
// of another item, else the first special slot, else -1; the weapon target
// point is given up in every case.
int menu_next_special_weapon();
// Whether the controlled object's current target is a full dynamic object.
bool menu_target_is_active();
// The information pop-up or text of the area under the mouse (no menu open).
void menu_hot_area_info(const HotArea* area);

// The pass's state: milliseconds the mouse has rested (500 after a move,
// down to 0), the area whose tooltip is drawn this frame, the one-line
// information text (palette index of its box in bits 16-23) and the display
// modes a preview replaced (-1 none).
extern int32_t menu_hover_ms;
extern const HotArea* menu_tooltip_area;
extern char menu_info_text[128];
extern int32_t menu_info_x, menu_info_y, menu_info_colour;
extern int32_t saved_radar_mode, saved_left_mode, saved_right_mode;
// Milliseconds left of a strip panel the highlight shows (hud_reveal_mask).
extern int32_t menu_reveal_ms;
// Hot-area condition bits the pass tests.
bool menu_hot_area_available(const HotArea& area);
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

// --- declared for the first-person keys --------------------------------------------
// Set by the menus and the tactical map when a mouse click went to them; the
// first-person keys clear it once neither button 0 nor 1 is held.
extern uint8_t menu_click_flag;
