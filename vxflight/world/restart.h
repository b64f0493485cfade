#pragma once
// Game start and restart: building a new world (or taking the saved one),
// tearing the world down, the reset and set-up of the player's start slot,
// the loading screen, and the start placement of the player's assets beside
// a station, at a site or on a planet surface (restart_place.cpp).

#include <cstdint>

struct craft_slot;
struct dynamic;
struct model_group;
struct object_class;
struct region;
struct vec3d;
class ModelInstance;

// Builds the world: the teardown, the relation tables, then the saved game
// or a new scenario from the region scripts with the player in the start
// craft.
void restart();
// Tears the world down: craft slots reset, event queues cleared, regions
// unloaded, model groups flushed, the view and selection globals cleared.
void restart_flush();
// One frame of the loading screen when the renderer exists: black, the text
// centred (font 9), the subtext (when given) at the bottom right (font 6).
void restart_progress(const char* text, const char* subtext);
// Prepares the player's start slot in its region (speeds, modes, script ids,
// pilot text and call sign by the slot's group, the person on foot).
void restart_init_craft_slot(craft_slot* slot, region* r);
// Makes the slot a full object of the start region from the start class (or
// the start model), links it in, names it, prepares and places it.
void restart_setup_start_craft(craft_slot* slot, region* r);

// The saved-game loader restart calls (load_game; tests replace it).
struct RestartHooks {
    int (*load_game)();
};
extern RestartHooks restart_hooks;

// The definition of the start craft: the class named by the start class
// text (first blank read as '_'), or, for "NONE", the definition of the
// start model. Ends the program when neither names one.
int restart_start_definition();
// The craft slot a start definition of that kind takes control of; `current`
// for the kinds that keep the controlled object as it was.
int restart_slot_for_kind(int kind, int current);

// --- start placement (restart_place.cpp) ---------------------------------------

// Places the slot at the start point of its region: beside the start
// station in open space (else at a site), at a marked point of the start
// base or zone on a planet surface.
void restart_place_on_planet(craft_slot* slot, region* r);
// The launch start of the controlled slot: placement, systems, control mode
// and the launch view.
void restart_launch_from_station();
// The first start-point tag (type 13) of the model: its two points (the
// second gives the facing), through the model's pivot matrix when use_pivot
// is set. False when the model has none.
bool restart_start_waypoint(ModelInstance* model, const model_group* group, vec3d* point, vec3d* toward,
                            int use_pivot);
// True when the class's text variable 24 is set and equals name2 (without
// regard to case) or, failing that, name1.
bool class_var24_matches(const object_class* cls, const char* name1, const char* name2);
// The start height of a mission start altitude in feet over a ground
// height in metres: 0 feet is the ground; a positive altitude over ground
// below 0 starts from 0.
double restart_start_height(int32_t altitude_feet, double ground);

// Tag type of a start point.
constexpr int TAGTYPE_START_POINT = 13;

// Mission start values written by the scripts; a restart sets the two
// coordinates to -1 (no coordinates). Metres on the planet map, a 16-bit
// heading, an altitude in feet (0 on the ground).
extern float mission_start_x;
extern float mission_start_y;
extern int16_t mission_start_heading;
extern int32_t mission_start_altitude;
// Set by the placement: the start is on a landing pad (a kind-24 start
// object without definition flag 8, or ground below 0); the pad's start
// point was found in a scene; a placement has been made.
extern int32_t restart_pad_start;
extern int32_t restart_placed_pad;
extern int32_t restart_placement_made;
// Counter of the launches from a station, cleared by each launch start.
extern int32_t station_launch_counter;
