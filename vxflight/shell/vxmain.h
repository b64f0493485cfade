#pragma once
// Program entry and the game window: command-line switches, the window and
// its procedure with the two key rings and the mouse state, the message
// pump, the frame limiter, window resizing, the millisecond clock, the hooks
// it gives the lower layers, and the typed accessors of the settings it uses.

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/graphics/screen2d.h"
#include "host/win/window.h"
#include "platform/notices.h"
#include "vxflight/shell/vxflight.h"

// --- command-line options (set once, before the window exists) -------------
extern int window_mode;                 // 0 full screen, 1 popup ("-w2"), 2 framed ("-w1")
extern int resource_set;                // "-L<n>"
extern int opt_cheats;                  // "-opt_cheats_on"
extern int opt_friendly_fire_hold;      // "-opt_ff"
extern int opt_invulnerable;            // "-i"
extern int opt_player_terrain_assist;   // "-a"
extern int opt_collision_avoidance;     // "-A"
extern int opt_jinking;                 // "-J"
extern int opt_joystick_twist;          // starts at 1; "-j" clears it
extern int opt_no_logo;                 // "-n"
extern int opt_frontend_640;            // "-ffe"
extern int suppress_system_keys;        // 1 in full screen and popup mode

// Splits the command line at blanks into tokens (each cut at 255
// characters) and sets the options above; "/" works like "-".
void command_line_parse(const char* command_line);
// The command line of argv[1..], joined with blanks.
std::string command_line_from_argv(int argc, char** argv);
// Sets every option back to its start value and closes the debug log (tests).
void command_line_reset();

// --- window state (the client size in pixels, screen_width and screen_height,
// is the 2-D screen's: engine/graphics/screen2d.h) ---------------------------
extern int screen_centre_x, screen_centre_y; // screen_width / 2, screen_height / 2
extern int screen_half_width, screen_half_height;  // the same halves, the projection's scale
extern int screen_mid_x, screen_mid_y;       // the second copy of the centre
extern int client_width, client_height;     // as the last size message gave it
extern int display_width, display_height, display_depth;  // full-screen display mode
extern int game_running;        // 1 while game_main runs; guards WindowResize
extern int focus_lost;          // modes 1 and 2: the window lost the focus
extern int app_active;          // the last activation message
extern int cursor_shown;        // starts at 1
extern int graphics_started;
extern int virtual_backbuffer_texture;   // -1 when none
extern int virtual_backbuffer_in_use;    // frames are drawn into it
extern int virtual_backbuffer_x, virtual_backbuffer_y;
// Where the 640 x 480 front-end area lies in the client window: the virtual
// back buffer's place, centred and clamped at 0. The front end's mouse is
// the client position minus it.
void frontend_area_offset(int* x, int* y);

// --- mouse state -------------------------------------------------------------
extern int mouse_x, mouse_y;              // client pixels; -1, -1 after leaving the client area
extern int mouse_buttons;                 // bit 0 left, bit 1 right, bit 2 middle
// Wheel movement of the frame (120 a notch, negative towards the user): the
// on-foot key pass's wheel reading, 0 in a craft (written by the main loop's
// key pass).
extern int32_t mouse_wheel_delta;
extern int mouse_buttons_prev;

// --- key rings ---------------------------------------------------------------
// Sixteen entries with a write and a read position; empty when they are
// equal, so 15 entries wait and a 16th push without a read empties the ring.
constexpr int KEY_RING_SIZE = 16;
struct KeyRing {
    uint32_t entries[KEY_RING_SIZE] = {};
    int write = 0;
    int read = 0;
};
void key_ring_clear(KeyRing& ring);
void key_ring_push(KeyRing& ring, uint32_t entry);
uint32_t key_ring_pop(KeyRing& ring);   // 0 when empty

// Characters (1-255); key presses: bits 0-7 the character, bits 8-15 the
// scan code, bit 16 Shift held, bit 17 Alt held.
extern KeyRing char_ring, key_ring;
constexpr uint32_t KEY_ENTRY_SHIFT = 1u << 16;
constexpr uint32_t KEY_ENTRY_ALT = 1u << 17;
extern int shift_held;
extern int alt_held;
extern int char_suppressed;      // the last key-down keeps its character message out

// --- frame limiter -------------------------------------------------------------
extern uint32_t last_present_ms;
extern int frames_presented;
extern int presents_skipped;
// Called after each presented frame when set (the start-up benchmark stops
// at the first frame of the main menu).
extern void (*present_observer)();

// --- entry and window ----------------------------------------------------------
// The window title: "TALVORN - SHORES OF EMBER (Version 1.00.11DEMO of Jan 12 2006)".
const char* game_window_title();
// The program: 0 on a normal end (which in fact leaves through
// pump_messages), -1 when the window class cannot be registered, -2 when the
// window cannot be created.
int WinMain(const char* command_line, int show_command);
intptr_t window_proc(WindowHandle window, uint32_t message, uintptr_t wparam, intptr_t lparam);
// Updates the sound system, then handles every pending message; the quit
// message ends the process with its exit code. Returns 1.
int pump_messages();
int process_messages();
// Presents the frame, at most once per 2 ms, while the window is active.
void present_frame();
void WindowResize(int width, int height);
void virtual_backbuffer_place(WindowHandle window);
void accessibility_shortcuts_set(bool restore);
void graphics_release();
void play_logo_video();
int window_class_register();
// "Resolution" text ("<width>x<height>") into a size: 640 x 480 when the
// text is null; a missing 'x' keeps 480.
void resolution_parse(const char* text, int* width, int* height);

// --- clock, input and cursor -------------------------------------------------------
// Milliseconds of the multimedia clock since the first call (which returns 0).
int clock_ms();
void clock_ms_reset();   // the next call is a first call again (tests)
uint32_t window_key_next();
uint32_t window_keycode_next();
int scan_code_held(int scan_code);
void mouse_recenter();
void cursor_show(int flag);


// --- settings accessors ------------------------------------------------------------
const char* settings_resolution();
bool settings_specular_lighting();
bool settings_compressed_textures();
bool settings_hardware_tl();
int settings_player_profile();
bool settings_preload_models();
bool settings_preload_skel_models();
int settings_full_screen_aa();
const char* settings_gamma();
bool settings_environment_map();
bool settings_hyperspace_fx();
const char* settings_terrain_visibility();
const char* settings_texture_filtering();
const char* settings_npc_craft_gun_sounds();
// The "ContrailFX" setting's text, null when no such setting exists.
const char* settings_contrail_fx();
bool settings_optimize_models();
bool settings_impact_damage_fx();
bool settings_flight_path_trails();
bool settings_dynamic_stars_fx();
bool settings_leak_damage_fx();
bool settings_exploding_child_fx();
bool settings_explosion_fragments();
bool settings_pte_grass();
bool settings_pte_trees();
bool settings_pte_flocks();
bool settings_pte_ocean_detail_mesh();
bool settings_pte_ocean_detail_texture();
bool settings_pte_ground_detail_mesh();
bool settings_pte_ground_detail_texture();
bool settings_pte_cloud_plane();
bool settings_pte_no_cloud_shader();
bool settings_pte_no_ocean_shader();
int settings_exit_option();
void settings_set_exit_option(int value);
bool settings_default_roll_yaw();
int settings_flight_dynamics();
int settings_sound_fx_volume();
int settings_music_volume();
const char* settings_lighting_quality();
