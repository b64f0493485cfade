#pragma once
// The player's craft between carriers, regions and planet surfaces.

// The fighter slots' per-frame check.
void fighter_slots_check();
// The warnings when the player's craft comes near a gate or a body.
void transit_proximity_warnings();
// One frame of the planet approach and planetfall.
void player_planet_entry_step();

#include <cstdint>
// The transit warning timer (ms), lowered by the main loop to 0.
extern int32_t transit_warning_timer;

struct craft_slot;
struct dynamic;
struct region;
struct region_site;
struct vec3d;
// A point and an aim point for an object at site `index` of a region (an
// index outside the site list picks one at random): away from the site's
// object by both radii and a random distance (400,000-599,999 for a planet
// or moon, 15,000-29,999 otherwise), facing away from it. A region without
// sites gives the origin, aiming along x.
void dynamic_place_at_site(dynamic* obj, region* r, int index, vec3d* position, vec3d* aim);
// The planet site a craft slot remembers; storing null is logged.
region_site* craft_slot_planet_site(const craft_slot* slot);
void craft_slot_set_planet_site(craft_slot* slot, region_site* site);
// Picks the model of the person on foot. For now: nothing (one model).
void person_pick_model(dynamic* person);
// The transit state of the player's craft (2: a launch watched from
// outside) and its timer (ms).
extern int32_t transit_state;
extern int32_t transit_timer_ms;
// The name of the station the player's ship lies at, kept by the docking
// code (empty until it does).
extern char dock_station_name[16];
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

// The dock command for the selected target (Alt+D). For now: nothing.
void dock_command(dynamic* craft);
// The height above ground below which a craft cannot climb back to space.
// For now: the atmosphere's altitude ceiling, 4,267.2 m.
double dynamic_ceiling_altitude(const dynamic* craft);

// The player's ship was lost in the game-time step. For now: nothing.
void player_ship_lost();
// A stolen shuttle or fighter (index in its group) starts its take-off.
// For now: nothing.
void shuttle_launch_tick(int shuttle);
void fighter_launch_tick(int fighter);
