#pragma once
// The computer-screen dispatcher: the door between the game and the ship's
// computers. It runs one screen after the other (each answers the id of the
// next) until one asks for flight, a launch, a profile page or the end of
// the game; it loads the pictures shared by every screen when the computers
// open and frees them when they close, finds where the ship is, and
// prepares the crew for a launch.

#include <cstdint>
#include <string>

#include "frontend/bitmap.h"

// Screen ids beside those of the computers (screenloop.h): launches from a
// primary base (1, 2, 5, 6) and from a secondary base (4), the profile
// pages.
constexpr int16_t SCREEN_LAUNCH_HOME = 1, SCREEN_LAUNCH_PRIMARY = 2, SCREEN_LAUNCH_SECONDARY = 4,
                  SCREEN_LAUNCH_STATION = 5, SCREEN_LAUNCH_PRIMARY_2 = 6, SCREEN_SAVE_PAGE = 25,
                  SCREEN_RESTORE_PAGE = 26, SCREEN_NEW_GAME_PAGE = 27;

// Small arrow buttons "ar%d%d.bmp" (row 0-5, state 0-1).
extern BitmapHandle arrow_pictures[6][2];
// The screen-menu pictures "imenu%d.bmp": two per row of the allowed
// screens (the closed list, every item highlighted).
extern BitmapHandle menu_pictures[12];
// The message-box frame corners: top-left, top-right, bottom-left, bottom-right.
extern BitmapHandle corner_pictures[4];
extern BitmapHandle box_picture;   // "thebox.bmp"

// Runs the computers from a screen id: 18 becomes 17 on foot or with no
// ship of one's own. 0.
int open_computer_screen(int screen);
// The dispatcher loop from a screen id (0: the id comes from the screen
// loop over the hotspots already registered); the last id dispatched.
int run_computer_screens(int screen);
// Levels of run_computer_screens running (0: the computers are closed).
extern int computer_screens_nesting;

// Loads the shared pictures and the front-end font, makes the flash-text
// timer the screen loop's pass callback and notes the dock site.
void Initialize_System();
// Deletes the font, frees the shared pictures and the backdrop, clears every
// hotspot and the back buffer.
void close_computer_screens();

// The exit box: true when the player answered yes.
bool exit_box();
// Where the ship is and where a launch starts: the current chart system and
// navigation-data record, the location text, and for the launches the dock
// location, the market and the start region.
void resolve_location();
// The current chart system and navigation-data record (-1 none), and the
// location display text (at most 10 characters).
extern int current_chart_system;
extern int current_navdata_record;
const char* location_text();

// The crew before a launch: engineers and repair teams off duty, intruders
// and prisoners gone, then Logistix; from the main menu, the repair teams'
// unit replacements end with the system destroyed. 0.
int reset_crew_for_launch();

// The kind of place the ship is docked at.
constexpr int DOCK_NONE = 0, DOCK_HEADQUARTERS = 1, DOCK_PRIMARY_BASE = 2, DOCK_SECONDARY_BASE = 3;
int dock_site_kind();
void set_dock_site(int kind);
int get_dock_site();

// The craft selection of the Logistix and Tactical screens: the player's
// craft group and the index within it (-1 on the command ship).
extern int selected_kind;
extern int selected_craft;
void select_current_craft();

struct PlayerAssets;
class settings;
void settings_set_player_profile(settings& s, int n);
// The layout stamp the player asset save and the profile slots write after
// their digest line; a save with another stamp is refused.
constexpr uint32_t SAVEGAME_STAMP = 368746;
uint32_t savegame_stamp();
