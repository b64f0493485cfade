#pragma once
// The modal screen loop of the computer screens: one pass reads the mouse,
// maps the computer hot keys to other screens, edits the focused text entry,
// hit-tests the hotspots with hover frames and auto-repeat, presents, sleeps
// and runs the 12-second game-time step, since the world keeps going behind
// the screens. Also the front-end tick, the flash text and the screenshots.

#include <cstdint>

struct Hotspot;

// Screen ids of the computers.
constexpr int16_t SCREEN_CONFIG = 7, SCREEN_NAVITRON = 8, SCREEN_TRADCOM = 9, SCREEN_MISCON = 10,
                  SCREEN_ROSTER = 11, SCREEN_COMMLINK = 17, SCREEN_LOGISTIX = 18, SCREEN_TACTICAL = 19,
                  SCREEN_EXIT_BOX = 98;

// Options of screen_loop: one pass only; the screen-menu corner is active.
constexpr int SCREEN_LOOP_ONE_PASS = 1, SCREEN_LOOP_MENU = 2;
int screen_loop(int options);
// The normal modal run of a screen.
int run_screen();
// A close request of the window is pending: screen_loop then ends the
// screens at once (the flight screen's id) and the game quits in order, as
// after the exit box's yes; a prompt waiting for its answer takes it as no.
bool screen_close_pending();

// Called once per pass (the flash-text timer by default) and before each
// game-time step.
extern void (*pass_callback)();
extern void (*step_callback)();
// The pointer and buttons of the last pass.
extern int screen_mouse_row, screen_mouse_column, screen_mouse_buttons;
// Empties the loop's hover copy (its result -1).
void screen_hover_clear();
// The hotspot whose picture is framed as hovered (result -1 when none).
const Hotspot& screen_hover_copy();

// --- tables ---------------------------------------------------------------------------
constexpr int SCREEN_ROWS = 6, SCREEN_ROW_LENGTH = 11;
extern const int32_t allowed_screens[SCREEN_ROWS][SCREEN_ROW_LENGTH];
// The row that limits the hot keys, and the row the screen menu offers
// (-1 while the menu is locked).
int hot_key_row();
int screen_menu_row();
bool screen_in_row(int row, int id);
// The screen a hot-key action asks for (the active screen for none); runs
// the screenshot and the settings store of their actions.
int hot_key_screen(int action);
// Locks the screen menu while a modal box is open; the previous value.
int screen_menu_lock(int value);
// Set while the exit box runs: its own key, still held, does not close it.
extern bool exit_box_showing;
// The screen menu in the corner: the chosen screen id, -1 for none.
int screen_menu();

// --- front-end tick, flash text, screenshots ----------------------------------------
// 32-ms units of the multimedia clock; 0 on the first call.
int ui_tick();
void ui_tick_reset();
// A text shown for 2.88 s at (top, left) over the screen it covers.
void flash_text(int top, int left, const char* text);
void flash_text_erase(bool force, bool restore);
// The back buffer to the first free ".\SHOTS\PHOTO%03d.png" (000-998).
void save_screenshot();
extern int fe_screenshot_counter;
