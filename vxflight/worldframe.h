#pragma once
// The game-time step and the flight-screen frame.

#include <cstdint>

// Draws one frame of the flight screen (and updates the sound listener).
// For now: draw_all while the renderer's scene is open.
void Redraw_The_World();
// The fast blink flag: on for two 100-ms ticks out of four, standing still
// while a modal menu is open. For now: never on (the flight frame sets it).
extern int32_t fast_blink;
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
// Takes a scene object's transform and position from a model instance.
// For now: the position from the instance's position (renderer axes turned
// into game axes).
void group_item_set_xform(object_header* obj, const ModelInstance* instance);

struct dynamic;
// Launches the controlled craft's ordnance of a kind (1 fixed guns, 3
// turrets, 4 a missile). For now: the launches are counted in
// ordnance_launches[kind] (kinds 0-7).
void dynamic_launch_ordnance(dynamic* craft, int kind);
extern int ordnance_launches[8];

// Asks for a change of the active screen (screen id, its argument text, the
// return screen): the text and the return screen are stored. Until the
// ship's computer screens exist the flight screen stays active for every
// screen but the two ends of the game loop (98, 99); the last request is
// kept in requested_screen.
void set_screen(int screen, const char* text, int return_screen);
extern int32_t requested_screen;
// A screenshot of the next frame is asked for.
extern int screenshot_request;
