#pragma once
// The player's craft between carriers, regions and planet surfaces:
// launching the carried craft (transition_launch.cpp), the dock command,
// the holding pattern and the completion of a docking (transition_dock.cpp),
// the change of region (region_change.cpp), the switch of the player's
// control between craft and the loss of the player's craft (here).

#include <cstdint>
#include <string>
#include <vector>

struct craft_slot;
struct dynamic;
struct region;
struct region_site;
struct vec3d;

// --- the player's craft --------------------------------------------------------------
// The current craft is player_object (mainloop.h); the control mode is
// view_state (camera.h): 0 command craft, 6 fighter, 12 shuttle, 18 other
// craft, 24 on foot, 31 external view, 32 tactical map.

// The dock target the last dock command accepted (the answers to the deliver
// and capture questions act on it).
extern dynamic* selected_dock_object;
// The docking name the last target label read for a docking site (code 2).
extern const char* transit_docking_site;
// The name of the station the player's ship lies at, kept by the docking
// code (the ship's computer screens show it).
extern char dock_station_name[16];
// The label of the headquarters station.
constexpr const char* HEADQUARTERS_LABEL = "FLEETCOMHQ";

// Target labels of transit_target_label.
enum : int {
    DOCK_LABEL_NONE = 0,
    DOCK_LABEL_HEADQUARTERS = 1,
    DOCK_LABEL_STATION = 2,        // a kind 24, 25, 26 or 28 object with a docking name
    DOCK_LABEL_COMMAND_CRAFT = 4,
    DOCK_LABEL_PLANET = 5,
    DOCK_LABEL_SHUTTLE = 6,
    DOCK_LABEL_OTHER_CRAFT = 7,
    DOCK_LABEL_FIGHTER = 8,
};

// Hold time of the flight deck when the launch power is not at level 5,
// and per point of bay integrity below 50 (ms).
constexpr int32_t HOLD_LOW_POWER_MS = 30000;
constexpr int32_t HOLD_BAY_DAMAGE_BASE_MS = 3000000;
constexpr int32_t HOLD_BAY_DAMAGE_STEP_MS = 30000;

// --- speech of the transitions -----------------------------------------------------------
// A crew message from a speaker with one voice file (or none), colour 15;
// the same with the text of a language key; a voice queued through the
// main loop's sound hook.
void transit_say(int speaker, const char* text, const char* voice, int ms);
void transit_say_key(int speaker, const char* key, const char* voice, int ms);
void transit_queue_voice(const char* wav, int ttl);

// --- launching -------------------------------------------------------------------------
// Launches slot S from its carrier (the command craft or a shuttle); a given
// region replaces S's region first. S on success, null when refused (the
// refusals are spoken).
dynamic* launch_craft(craft_slot* slot, dynamic* carrier, region* r);
// The launch of one fighter or shuttle (0-15) by the game-time step and the
// menus: a stolen craft leaves, a manned one is launched.
void fighter_launch_tick(int fighter);
void shuttle_launch_tick(int shuttle);
// The place of a launched slot in its carrier's axes (the offset) and the
// direction it aims along.
void launch_offset(const craft_slot* slot, const dynamic* carrier, vec3d* offset, vec3d* aim_direction,
                   bool* aim_in_carrier_axes);
// The launched fighter's stance from its pilots (crew codes, 255 none):
// ((r1 + r2) x 4 + 281) / 181 for the commander as pilot, else (second
// rating of the pilot + (r1 + r2) x 4 + 181) / 181; 0 without a pilot.
int launch_pilot_stance(int pilot, int copilot);

// --- docking ---------------------------------------------------------------------------
// The fighter slots' per-frame check: counts the fighters' hold timers down;
// a player fighter whose timer ran out tries the flight deck again.
void fighter_slots_check();
// The dock command (Alt+D) for the player craft's dock target. `craft` is
// the controlled craft (null: player_object).
void dock_command(dynamic* craft);
// The two common checks of a dock command; a failure is spoken.
bool transit_dock_range_check();
bool transit_dock_cloak_check();
// The flight-deck check of a craft that wants to land on the command craft:
// low launch power and a damaged bay hold a fighter in the pattern (its
// hold timer); a shuttle or other craft is checked against the power and
// the deck only and waved off without a timer.
void transit_hold_pattern(int slot);
// Docks a slot with its carrier unless the player craft is still holding.
void transit_dock_slot(int slot, dynamic* carrier);
// Completes a docking of craft P with carrier C; true when docked.
bool transit_dock_complete(dynamic* carrier, dynamic* craft);
// Recovers the player craft that the player craft tows.
void transit_recover();
// The label code of a dock target (DOCK_LABEL_*), and its docking name
// (class variable 24) or null.
int transit_target_label(const dynamic* obj);
const char* transit_dock_name(const dynamic* obj);
// The capture and deliver questions after a docking, and their answers.
bool transit_capture_query();
bool transit_deliver_query();
void transit_capture(int answer);
void transit_deliver(int answer);
// Open the ship's computer screens after a docking at the headquarters or
// at a station.
void transit_enter_headquarters();
void transit_enter_station();
// The command craft docking: every prisoner of the visitor list and every
// active prisoner in the detention hold is handed over (+2 score each);
// every active intruder is removed (-250 score, and 5,000 credits taken
// when the balance is above 5,000, else another -250 score).
void visitor_cleanup_on_dock();

// --- switching craft ---------------------------------------------------------------------
// The player takes control of slot a (0 the command craft), launching it
// from the command craft when it is aboard.
void player_switch_craft(int slot);
// Control mode and view after the current craft changed.
void transit_set_player_mode(dynamic* previous, int number);
// The player on foot takes over a craft object at a station: a craft with an
// asset class goes into the first free slot of its kind (16, 32 or 48),
// bringing the asset record it carries or a fresh one, takes the object's
// place and the player boards it; the object goes.
void player_craft_create(dynamic* obj);
// Sets the eye offset of the player on foot by the commander's model.
void person_pick_model(dynamic* person);
// The loss of the player's craft and of the command craft: the camera
// sequence of the loss.
void player_craft_wrecked();
void player_ship_lost();

// --- region change -------------------------------------------------------------------------
// Moves an object from region `from` (may be null) into region `to` at the
// position, one axis toward the aim point.
void change_region(dynamic* obj, const vec3d* position, const vec3d* aim, region* from, region* to);
// A jump of an object: through a gate or wormhole (its first link) or a
// flux field (a random link of several, else the object's last space
// region), to the region of a key name, or with neither into the null
// space. It arrives at the target's first site with the site's pairing
// number, else at a random one; a site without links or a key naming no
// region leaves it where it is. The player hears where it went.
void jump_region(dynamic* obj, region_site* site, const char* key);
// The jump key: the player's craft jumps through its dock target when that
// is a gate, flux field or wormhole of its region and it is not in
// hyperspace.
void transit_jump_to_nav();
// The hyperspace drive key: the command craft jumps to the destination the
// navigation officer holds, when the drive, its officers and the charge
// allow it; each refusal is spoken.
void transit_hyperspace_check();
// The relocation to a station the player may use, picked at random; with
// none the refusal is spoken.
void transit_jump_menu();
// The player's craft goes to the region of a key, placed as at a game
// start, and the asset manager's station becomes `name`. False (spoken)
// when the key names no region.
bool transit_jump_to_region(const char* name, const char* key);
// The stations the player of a caste and race may relocate to: their
// display names and region keys.
void jump_destination_name(std::vector<std::string>* names, std::vector<std::string>* keys, int caste, int race);
// The last "%s has left %s" or "%s has entered %s" is kept in
// probe_report_text (probes.h), which the probes speak.

// --- the launch watched from outside ------------------------------------------------
// The transit state of the player's craft: 2 while a launch from a station
// is watched from outside (the craft AI of every object waits), 0 else;
// with its timer (ms). transit_state_step counts the timer down by the
// frame time and clears the state when it runs out.
extern int32_t transit_state;
extern int32_t transit_timer_ms;
void transit_state_step(int32_t ms);

// dynamic_place_on_ground (standing an object on the ground) is in deploy.h.

// --- planets, warnings and the camera sequence (transition_planet.cpp) -----------------
// The camera sequence of the player's craft is camera_sequence_state
// (mainloop.h): 0 none, 1 climbing from a surface to space, 3 the player's
// craft destroyed, 4 the command craft lost, 5 planet approach, 6
// planetfall, 7 planetfall report. Its timer (ms) runs down in
// player_planet_entry_step; at 0 player_planetfall ends the state.
extern int32_t camera_sequence_timer_ms;
// The craft AI's name for the sequence state.
extern int32_t& planet_entry_state;
// The warning timer (ms): while it runs no new proximity message is given;
// the main loop lowers it to 0.
extern int32_t transit_warning_timer;
// The pull of a wormhole on the player's steering while the craft is in its
// middle band: (20,000 - distance) / 50, else 0.
extern int32_t transit_wormhole_pull;
// Once a frame while no sequence runs: the warnings and jumps near planets,
// moons, gates, flux fields, wormholes and black holes, the climb from a
// surface above the ceiling.
void transit_proximity_warnings();
// Starts the approach of the player's craft to the planet of its planet
// site; the point is the planet's position.
void player_enter_planet(const vec3d& point);
// The orders menu's planetfall on a surface: the climb to space for the
// career types 0, 2 and 9.
void transit_planetfall();
// The climb of the player's craft from a planet surface into the space
// region above it.
void transit_climb_to_space();
// Once a frame: the camera of the sequence, its timer, and its end.
void player_planet_entry_step();
// The end of the current sequence state: the next state or back to flight.
void player_planetfall();
// Hands the player's craft to the craft AI's planet entry.
void player_planet_entry_start();
// The approach point of a player craft slot toward a planet object.
void craft_set_planet_approach(dynamic* craft, dynamic* planet);
// The orbit entry of a craft slot 0-16, asked by the craft AI.
void player_orbit_entry(dynamic* obj);
// The model's burst effect, recorded in bit 0x10 of the effect flags.
void dynamic_burst_start(dynamic* obj);
void dynamic_burst_stop(dynamic* obj);
// A point and an aim point for an object at site `index` of a region (an
// index outside the site list picks one at random): away from the site's
// object by both radii and a random distance (400,000-599,999 for a planet
// or moon, 15,000-29,999 otherwise), facing away from it. A site without an
// object is measured from its own point with radius 1. A region without
// sites gives the origin, aiming along x.
void dynamic_place_at_site(dynamic* obj, region* r, int index, vec3d* position, vec3d* aim);
// The planet site a craft slot remembers, else the site that stands for
// its region, else the planetary site leading to its region from the
// parent region or from any loaded region; null in open space. Storing
// null is logged.
region_site* craft_slot_planet_site(const craft_slot* slot);
void craft_slot_set_planet_site(craft_slot* slot, region_site* site);
// The height above ground below which a craft cannot climb back to space:
// 4,267.2 m, or 0.85 x the definition's ceiling for a shuttle, fighter or
// carrier whose ceiling is higher.
double dynamic_ceiling_altitude(const dynamic* craft);
