#pragma once
// The game-time step and the flight-screen frame.

#include <cstdint>

#include "engine/effects/effect_settings.h"

// Draws one frame of the flight screen: the effect settings into their
// globals, the blink, the cursor rules, the world, a requested screenshot,
// the engine sounds and the listener.
void Redraw_The_World();
// The 200-ms blink: on while bit 1 of the 100-ms tick count is clear,
// standing still while the game is paused.
extern int32_t fast_blink;
// Raised by guided flight when the camera follows a weapon of kind 10; the
// frame turns it into violations.
extern int violation_flag;
// Writes the requested screenshot of this frame: the first free name of
// "SHOTS/PHOTO000.PNG" to "PHOTO998.PNG" from the last number used (the
// folder is made when missing); nothing when all are taken.
void screenshot_take();
// The number the next screenshot search starts at.
extern int screenshot_counter;
// The command craft's empty-weapons voice when it has nothing left to fire.
void weapons_empty_voice();
// The 12-second game-time step: the player asset tick and the script tick.
void vxf_elapse_time();
// Before and after each game-time step.
void game_step_prepare();
void game_step_finish();
// The per-frame watches of the player's craft.
void fighter_crew_watch();
void power_balance_check();
void designated_target_fire();

struct object_header;
class ModelInstance;
// Places an item of a model group (a building, a scene object) from its
// model node: the orientation from the node's local matrix in game axes,
// turned 180 degrees about Z; the position from the local translation
// through the pivot, (-w.z, w.x, w.y) with the height x 0.99. The node is
// not changed.
void group_item_set_xform(object_header* obj, const ModelInstance* node);

struct dynamic;
struct shot;
// Launches a craft's ordnance of a kind: 1 a volley of its guns, 3 of its
// turrets (both paid from the main-gun charge, each shot's energy scaled by
// the gun level / 5), 4 or 8 the ordnance of weapon-selection entry 0, 5 an
// escape pod. Nothing while the craft is in a jump. Returns the last object
// launched, null when none. The calls are counted by kind (0-7) in
// ordnance_launches, for inspection.
shot* dynamic_launch_ordnance(dynamic* craft, int kind);
extern int ordnance_launches[8];

// Asks for a change of the active screen (screen id, its argument text, the
// return screen); the main loop opens the computers on its next pass.
void set_screen(int screen, const char* text, int return_screen);
// A screenshot of the next frame is asked for.
extern int screenshot_request;
// The commander's ship location at the last game-time step (3 at start).
extern int16_t previous_commander_location;
