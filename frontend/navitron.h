#pragma once
// The Navitron screen (screen 8): the ship's navigation computer. A window
// onto the galaxy picture that the arrow keys and a right-button drag
// scroll; a left click on a planet makes it the navigation point (and the
// hyperspace navigation point while the subspace device is engaged). Three
// status lines below the map name the location, the navigation point found
// at entry and the one chosen now. The screen registers no hotspots: each
// step runs one pass of the screen loop and reads the mouse and keys itself.

#include <cstdint>
#include <string>

#include "frontend/bitmap.h"
#include "player_assets/gamedata.h"

struct NavchartEntry;

// The map window in the 640 x 480 area, and the picture it shows.
constexpr int NAVITRON_MAP_LEFT = 20, NAVITRON_MAP_TOP = 60, NAVITRON_MAP_WIDTH = 590, NAVITRON_MAP_HEIGHT = 350;
// States: working, damaged (two warnings shown), inoperative (no choice).
constexpr int16_t NAVITRON_WORKING = 1, NAVITRON_DAMAGED = 2, NAVITRON_INOPERATIVE = 3;
// Step and phase results: go on, a screen id was chosen, the screen was left.
constexpr int NAVITRON_GO_ON = 2, NAVITRON_SCREEN_CHOSEN = -1, NAVITRON_LEFT = 4;
// Alt+Q as read_key_code reports it.
constexpr int NAVITRON_LEAVE_KEY = 0x251;

// One axis of the arrow keys: the key held (0 none) and when it was first
// seen down (milliseconds of the multimedia clock).
struct NavitronKeyHold {
    int key = 0;
    uint32_t start = 0;
};

struct NavitronScreen {
    BitmapHandle map;                 // "galaxy.bmp"
    int font = -1;                    // the screen's own font, -1 none
    float sx = 0, sy = 0;             // the picture pixel at the window's top-left
    int16_t state = NAVITRON_WORKING;
    std::string previous_destination; // the navigation point at entry (31 characters)
    bool status_drawn = false;
    // Kept from one visit to the next, as the screen leaves them.
    bool dragging = false;
    int drag_x = 0, drag_y = 0;       // the pointer when the right button went down
    int16_t last_buttons = 0;
    int32_t chosen_screen = 0;        // what the screen loop's pass answered
    NavitronKeyHold horizontal, vertical;
};
extern NavitronScreen navitron;

// The dispatcher's entry for screen 8: the chosen screen id, or 0 when the
// screen was left with Alt+Q.
int navitron_screen();
// 1 setup, 2 step, 3 close; any other phase answers 4.
int navitron_phase(int phase);
// 2; 4 (and nothing done) while the active screen is not the Navitron.
int navitron_setup();
int navitron_step();
int navitron_close();
void navitron_map_draw();
void navitron_clamp_scroll();
void navitron_arrow_keys();
int navitron_choose_destination();
// The planet under the last click, null for none.
const char* navitron_pick_entry();
void navitron_status_draw();

// The first chart entry of that name (case-insensitive), null for none.
const NavchartEntry* chart_entry_by_name(const char* text);
// The first navigation-data record named (case-insensitive) after the star
// system of the chart entry of that name; null when either is missing.
const PlaceNameTree::Node* navdata_for_entry(const char* text);
// Upper-cases the text in place and answers "PLANET/RECORD" for the last
// chart entry of exactly that name with a navigation-data record of its
// system's name; without one, the label made last (empty before the first).
const char* location_label(std::string& text);
