#pragma once
// Persons and crew speech.

#include <cstdint>
#include <string>
#include <vector>

#include "vxflight/people/perscan.h"
#include "vxflight/people/visitor.h"

// --- model preloading (people_preload.cpp) ----------------------------------------
class ModelInstance;
// The instances kept alive until shutdown: one per ".3D" file of the game's
// Models folder (null where an allocation failed), and the person body
// models in the order of crew_preload_models.
extern std::vector<ModelInstance*> preloaded_models;
extern std::vector<ModelInstance*> preloaded_crew_models;
constexpr int CREW_PRELOAD_MODELS = 22;
extern const char* const crew_preload_models[CREW_PRELOAD_MODELS];
// Loads every model of the Models folder (names in sorted order, letter
// case ignored) or the 22 person body models, with the renderer busy and
// each name on the loading screen.
void models_preload_all();
void models_preload_crew();
// Graphics start-up: the whole folder when "PreloadModels" is on, else the
// person models when "PreloadSkelModels" is on.
void models_preload_at_startup();
// Delete every instance of a list and empty it (shutdown).
void models_free_folder_list();
void models_free_crew_list();

// Clears the 15-line message log and the 25 message queues (start-up).
void people_init();
// Frees the message log and every node of the message queues.
void people_clear();
// Per frame: steps the message queues (the first call of a main-loop pass
// only) and draws the message box (left, right, top, bottom; a box without
// width draws only the faces). Off the flight screen only queues 1-24 move.
void people_draw_messages(int left, int right, int top, int bottom);
// Set by the hot-area pass for a frame while the mouse rests on the message
// box's area (the box is to be drawn shaded); nothing reads it yet.
extern uint8_t people_message_box_hover;
// A crew portrait panel was drawn this frame: the message faces stay hidden.
void people_portrait_drawn();
// Queues one crew message from a speaker (0 the system voice, 1-8 the bridge
// officers, 9-16 the pilots) with up to two voice files (null-terminated
// list or null), a display time, a palette colour and a priority flag or
// question code. Officers speak only while active, on station and under the
// commander's career; a gagged officer, or one off the controlled command
// ship, only writes the event log. Returns the queue used, -1 when nothing
// was queued.
int people_say(int speaker, const char* text, const char* const* voices, int display_ms, int colour,
               int priority);
// Number of messages queued since start-up, and the text, first voice and
// priority flag or question code of the last one (for inspection).
int people_said_count();
const char* people_last_text();
const char* people_last_voice();
int people_last_priority();

struct dynamic;
// The firing step of a non-player person, once a frame (dyn_fp_weapons.cpp).
void npc_person_update(dynamic* person);
// A report of the player's craft in a craft slot, its text "number,variants"
// (a language text; no comma or a zero says nothing). Fighters (slots 1-16):
// the pilot or co-pilot aboard speaks, the commander text only; answers 0
// for any other slot, else 1 whether or not anything was said.
int pilot_say(int slot, const char* text);
// The same report from the crew member who speaks for any other slot.
void marine_say(int slot, const char* text);
// The crew slot speaking for a craft slot: the first crew member aboard a
// shuttle (17-32) or other craft (33-48) who is in its location, the crew
// index of a person or team slot (49-66); -1 when none.
int craft_slot_crew_speaker(int slot);
// pilot_say, and marine_say where pilot_say declines the slot; answers
// pilot_say's answer.
int craft_report(int slot, const char* text);

// The body model of a person's hand weapon (its tag type 8 is the muzzle),
// null when it carries none.
class ModelInstance;
ModelInstance* person_weapon_model(dynamic* person);
// The first full object hit along a person's line of aim, null when none;
// the end of the trace (or what it hit) is kept as the aim point.
dynamic* person_aim_trace(dynamic* person);
// Height of a person's eye and aim point above its origin, by motion and
// posture (dyn_fp_posture.cpp).
float person_eye_height(dynamic* person);
// The muzzle line of a person's hand weapon in world coordinates: false when
// it carries no weapon model with a muzzle tag. The body's node matrices are
// relative to the person, so the tag points are carried out by its
// orientation.
struct vec3d;
bool person_muzzle_line(dynamic* person, vec3d* from, vec3d* to);
// True while the object's manoeuvre mode is BEACHED.
bool dynamic_is_beached(const dynamic* obj);
// After a shot: a cloaked object that can cloak is marked at its first shot
// and decloaks at the next (at once when the craft AI cloaked it).
void dynamic_fire_decloak(dynamic* obj);
// True for the naval class kinds: 17, 32, 33, and 24 without the flight
// flag 0x8.
bool dynamic_is_naval(const dynamic* obj);

// The player's leaving a craft and the on-foot control of a frame.
#include "vxflight/people/dyn_fp_inventory.h"
#include "vxflight/people/dyn_fp_onfoot.h"


// While set the mouse turns the person and the HUD draws the turn pointer.
// The on-foot control's mouse look turns the person at once and never sets
// it, so it stays false.
extern bool mouse_turn_active;
// The portrait panel of the crew member in a slot (0 the player): nothing
// unless shown is 1; the cell at a position of a row of panels, its place (x,
// y in pixels), the bar width and height in 640 x 480 units, flags (1 the
// face, 2 the name line, 4 the rating bar, 8 the player's experience, 0x10
// the stepped bars) and the palette colour of its labels.
void people_draw_portrait(int slot, int shown, int position, int x, int y, int width, int bar_height, int flags,
                          int colour);
// The picture the panel's face shows for a crew slot; null when none.
const char* people_portrait_name(int slot);
// The player's own portrait picture from the settings; null when unset.
const char* settings_player_portrait();
// Milliseconds: 4,000 each time a crew message's portrait is drawn, counted
// down by the main loop; while not 0 the crew page draws no portrait of its own.
extern int32_t crew_portrait_timer;
