#pragma once
// The flight key commands and the command craft actions they share with the
// main loop.

struct dynamic;

// One pass of the flight key handler. Keys are not handled yet.
void key_commands();
// Command craft actions: release the tractor beam, disengage the cloak,
// drop the shields, stop the engines, stop the reactor.
void tractor_release(dynamic* craft);
void cloak_disengage(dynamic* craft);
void shields_down(dynamic* craft);
void craft_engines_stop(dynamic* craft);
// Starts the engines: the command craft needs engine power of at least 5,
// fuel and mobility; other craft fuel and (shuttles excepted) mobility; the
// reactor must run. Plays the engine sound and makes the contrail.
void craft_engines_start(dynamic* craft);
// Arms the weapons when they are on safe; the command craft's tactical
// officer reports it.
void weapons_arm(dynamic* craft);
void craft_reactor_stop(dynamic* craft);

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

// Starts the command craft's reactor: only in the world and when it is off.
// For now without the fuel and mobility tests, the reactor output and the
// sound.
void craft_reactor_start(dynamic* craft);
