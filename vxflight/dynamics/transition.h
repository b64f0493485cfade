#pragma once
// The player's craft between carriers, regions and planet surfaces:
// launching the carried craft (transition_launch.cpp), the dock command,
// the holding pattern and the completion of a docking (transition_dock.cpp),
// the change of region (region_change.cpp), the switch of the player's
// control between craft and the loss of the player's craft (here).

#include <cstdint>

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
// Prisoners handed over and intruders removed when the ship docks. For now:
// nothing (the ship carries no visitors yet).
void visitor_cleanup_on_dock();

// --- switching craft ---------------------------------------------------------------------
// The player takes control of slot a (0 the command craft), launching it
// from the command craft when it is aboard.
void player_switch_craft(int slot);
// Control mode and view after the current craft changed.
void transit_set_player_mode(dynamic* previous, int number);
// The player on foot takes over a craft object at a station. For now:
// nothing (craft taken over at stations come with the asset classes).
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
// A jump of an object: with a key name to that region, with neither a site
// nor a key into the null space, placed at a random site of the region it
// reaches. For now a jump through a site does nothing, and a key that names
// no region or the region the object is in leaves it where it is.
void jump_region(dynamic* obj, region_site* site, const char* key);
// The last "%s has left %s" or "%s has entered %s" is kept in
// probe_report_text (probes.h), which the probes speak.

// --- planets and warnings (later) -------------------------------------------------------------
// The warnings when the player's craft comes near a gate or a body.
void transit_proximity_warnings();
// One frame of the planet approach and planetfall.
void player_planet_entry_step();
// The transit warning timer (ms), lowered by the main loop to 0.
extern int32_t transit_warning_timer;
// A point and an aim point for an object at site `index` of a region (an
// index outside the site list picks one at random): away from the site's
// object by both radii and a random distance (400,000-599,999 for a planet
// or moon, 15,000-29,999 otherwise), facing away from it. A region without
// sites gives the origin, aiming along x.
void dynamic_place_at_site(dynamic* obj, region* r, int index, vec3d* position, vec3d* aim);
// The planet site a craft slot remembers; storing null is logged.
region_site* craft_slot_planet_site(const craft_slot* slot);
void craft_slot_set_planet_site(craft_slot* slot, region_site* site);
// The transit state of the player's craft (2: a launch watched from
// outside; 3 the player's craft was destroyed, 4 the command craft was
// lost) and its timer (ms).
extern int32_t transit_state;
extern int32_t transit_timer_ms;
// Stands an object on the ground below (x, y); nothing in space. For now:
// at height 0 (its contact flag and bit 0 of its inherited flags set); true.
bool dynamic_place_on_ground(dynamic* obj, double x, double y);
// The player's planet-entry sequence state: 0 when no planet entry runs,
// 1, 3, 4, 5 and later values during it. For now: 0 (no entry runs).
extern int32_t planet_entry_state;
// Brings the player's ship to the approach of its slot's planet site toward
// the given point (the site object's position) and starts the entry
// sequence. For now: nothing.
void player_enter_planet(const vec3d& point);
// The height above ground below which a craft cannot climb back to space.
// For now: the atmosphere's altitude ceiling, 4,267.2 m.
double dynamic_ceiling_altitude(const dynamic* craft);
