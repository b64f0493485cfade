#pragma once
// The game's main function with its start-up, outer loop and shutdown, the
// main menu and the frame scope of drawn frames (the out-of-memory handler and
// the exit codes are platform/notices.h's).

#include <cstdint>
#include <string>
#include <vector>

#include "host/win/window.h"
#include "platform/notices.h"
#include "platform/resource.h"

struct PlayerAssets;

// --- main menu results -------------------------------------------------------
constexpr int MENU_QUIT = 1;
constexpr int MENU_PLAY = 2;           // the profile pages, or the loaded profile's game
constexpr int MENU_AGAIN = 3;          // rebuild the menu (size change, options)
constexpr int MENU_INSTANT_ACTION = 5;

// --- state ----------------------------------------------------------------------
// Set once the five archives and "assets.ini" are read.
extern int archives_open;
// 1 when the outer loop has no usable profile for the next game.
extern int no_profile;
// 97 random 16-bit values drawn after seeding (static noise, tactical map).
constexpr int RANDOM_TABLE_SIZE = 97;
extern uint16_t random_table[RANDOM_TABLE_SIZE];
// The working folder at start-up.
extern std::string working_folder_text;

// --- the main function and start-up ----------------------------------------------
// Runs the game: language, start-up, the outer loop, shutdown.
void game_main();
// The start-up sequence, once. A failure ends the process.
void init();
// The graphics start-up after the renderer object exists.
void graphics_startup(WindowHandle window);
// Start-up's set-up of the 67 craft slots (kind flags, index, target
// tables); the release frees the target tables.
void craft_slots_setup();
void craft_slots_release();
// With 1 <= n <= 10 selects language file n - 1; otherwise nothing.
void lang_select_option(int n);

// The outer loop after a main-menu choice other than quit: instant action
// makes a new game for Miscon; without a profile (no_profile) the object
// goes and the new-game page opens; otherwise the return screen.
void outer_loop_choice(int choice);
// The outer loop's end of one game (steps after the main loop): close the
// sound, save unless the result is 3 or the game mode is instant action,
// tear the world down, start the sound again unless the result is 1.
// Returns true when the outer loop ends.
bool outer_loop_game_end(int loop_result);

// Values of settings as the graphics start-up reads them.
// "Gamma": 1.0 for "OFF" in any case, else the number the text holds.
float gamma_from_setting(const char* text);
// "TerrainVisibility": MAX 25, HIGH 24, MEDIUM 20, LOW 16, MIN 12; any other
// text keeps `current`.
int terrain_visibility_value(const char* text, int current);

// --- main menu -------------------------------------------------------------------------
struct MenuHotRect {
    int id, left, top, right, bottom;   // 640 x 480 units
};
constexpr int MENU_HOT_RECTS = 8;
extern const MenuHotRect menu_hot_rects[MENU_HOT_RECTS];
// The choices the menu's picture shows in its hot rectangles: the label and
// the key of each. The picture is drawn from them, and the menu draws them
// itself when its picture is missing or damaged.
struct MenuChoice {
    int id;   // the hot rectangle's id
    const char* label;
    const char* key;
};
constexpr int MENU_CHOICES = 4;
extern const MenuChoice menu_choices[MENU_CHOICES];

int main_menu();
int main_menu_run(int background_texture);
int main_menu_draw(int texture, uint32_t fill, const char* message);
// The rectangle's id when (x, y) lies inside it scaled to the screen
// (borders included), else 0.
int menu_hot_rect_hit(const MenuHotRect* rect, int x, int y);
// The multiplayer program's argument vector for a game folder and window mode.
std::vector<std::string> multiplayer_argv(const std::string& folder, int mode);
// Starts the multiplayer program; 1 in every case (the game then quits).
int main_menu_start_multiplayer();

// --- close requests ---------------------------------------------------------------------
// The window's close request: while the game runs it takes the game's own
// quit path (the menu quits, a game ends with its world saved) and the
// answer is true; otherwise false (the window is closed at once).
bool game_close_request();
// Set by a close request, read by the main menu and the main loop.
extern int close_requested;
// Waits, pumping messages, until no mouse button is held; a close request
// ends the wait (the caller's loop then takes the quit path).
void wait_mouse_release();

// --- frame scope ---------------------------------------------------------------------------
// A drawn frame outside the flight view: made, it begins the frame; deleted,
// it ends it.
class FrameScope {
public:
    FrameScope();
    ~FrameScope();
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;
};
// The main loop's current frame scope, null while none is open.
extern FrameScope* frame_scope_slot;
// Closes the main loop's open scope if any, begins the renderer's scene and
// sets the frame's render states.
FrameScope* frame_begin(FrameScope* scope);
// Ends the scene, pumps the messages and presents.
void frame_end();

// --- shutdown and trouble ---------------------------------------------------------------------
// The orderly shutdown; runs once, later calls return at once.
void game_shutdown();
// Whether game_shutdown has run (tests).
bool game_shutdown_done();
// Frees the tables loaded at start-up.
void game_data_release();

// A tree of interned texts: left, right, then the node's text and the node.
struct StringTreeNode {
    StringTreeNode* left;
    StringTreeNode* right;
    char* text;
};
void string_tree_free(StringTreeNode* node);

// The current local time as ctime's text without its line feed.
const char* now_text();

// Seams of the outer loop for tests: the main loop and the two saves.
struct OuterLoopHooks {
    int (*main_loop)();
    void (*save_game)();
    void (*save_profile)(int);
};
extern OuterLoopHooks outer_loop_hooks;
