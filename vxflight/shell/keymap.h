#pragma once
// The flight key commands and the command craft actions they share with the
// main loop.

#include <cstdint>

struct craft_slot;
struct dynamic;

// Codes of the modifier keys alone (and Ctrl+G): they close neither the
// menus nor the personnel scanner.
bool key_is_modifier(int32_t code);
// One pass of the flight key handler.
void key_commands();
// One key of the flight key table for the player's current craft, as the
// key loop runs it (the first-person keys share these rows); false where the
// flight's key loop ends.
bool flight_key_command(int32_t code);
// The right display key (V): ends a tracked missile's display, else makes
// the right display the active one or steps its mode.
void right_display_key(craft_slot* s);
// Releases the tractor beam of the command craft or a shuttle (not in a
// jump); the tactical officer reports it.
void tractor_release(dynamic* craft);
// Drops the command craft's cloak while it is engaging or on.
void cloak_disengage(dynamic* craft);
// Shields down (level and charge 0); the bridge voices for the player's
// craft.
void shields_down(dynamic* craft);
// Stops the engines: sound, throttle 0, no contrail.
void craft_engines_stop(dynamic* craft);
// Starts the engines: the command craft needs engine power of at least 5,
// fuel and mobility; other craft fuel and (shuttles excepted) mobility; the
// reactor must run. Plays the engine sound and makes the contrail.
void craft_engines_start(dynamic* craft);
// Arms the weapons when they are on safe; the command craft's tactical
// officer reports it.
void weapons_arm(dynamic* craft);
// Weapons on safe: the armed byte clears for shuttles and persons; the
// command craft drops its target designations 1-8.
void weapons_safe(dynamic* craft);
// Stops the command craft's reactor: disruptor off, shields down, engines
// stopped, tractor released, cloak dropped, then the reactor output 0.
void craft_reactor_stop(dynamic* craft);
// craft_reactor_stop of the player's current craft.
void player_reactor_stop();

// The mouse steers the craft (the controller reads it for the mouse axes).
extern int mouse_flight;
// The joystick aims the turret view of an other craft.
extern int joystick_turret_aim;
// Axis 0 (the stick's or the mouse's x) rolls instead of yawing.
extern int roll_yaw_exchange;
// Repeat guards of bound actions, seconds; the flight step counts them down
// (entry 10 guards the hat-mode action, 0-9 the first-person actions).
constexpr int KEY_REPEAT_GUARDS = 11;
extern float key_repeat_guard[KEY_REPEAT_GUARDS];

// Starts the command craft's reactor: only in the world, mobile, with fuel
// and when it is off; the reactor output 100 and the sound.
void craft_reactor_start(dynamic* craft);

// Ship actions the key commands use.
void dynamic_set_shields(dynamic* craft, int mode, int percent);
void player_set_shields(int mode, int percent);
// Throttle from the step table (0-9: 1, 5, 10, 20, 35, 50, 67, 75, 100, 0 % of VMAX).
void craft_throttle_set(dynamic* craft, int step);
// The digit keys: radar filter bits, throttle steps or an other craft's turret.
bool digit_key_command(dynamic* craft, int digit);
void radar_mode_cycle(dynamic* craft);
void player_target_clear(dynamic* craft);
void tow_request(dynamic* craft);
// Tractor beam on the selected target (command craft or shuttle, power,
// fuel and a tractor of strength 20 at least), and the cloak toggle of the
// command craft.
void tractor_engage(dynamic* craft);
void cloak_engage(dynamic* craft);
// Hyperspace jump to the selected target, with the helm's reports.
void jump_request(dynamic* craft);
// Cheat: an object in the world is killed; any other full object is put
// back (when removed and due to respawn) and fully repaired.
void cheat_kill_or_repair(dynamic* object);

// The player's weapon requests and the key pass's own flags.
extern int other_key_pressed;
extern int alt_was_held;
