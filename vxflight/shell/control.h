#pragma once
// The player's flight controls: keyboard, controller and mouse into the
// craft's control inputs each frame, the hover mode, the special weapon's
// aim, and the three motion models (flight, ground vehicle, on foot).

#include <cstdint>

#include "vxflight/shell/input.h"

struct dynamic;
struct craft_slot;
struct tyre_record;

// The flight-control record the controller functions fill.
extern flight_control_record flight_control;

// The hover height (metres above the ground in hover mode), 15.24 at start.
extern float hover_height;
// Set while a thrust key is held.
extern int thrust_latch;
// 1 when a throttle axis gave a value this frame.
extern int throttle_axis_flag;
// Cheat boost: counter and the target of the last throttle step.
extern int32_t boost_counter;
extern int32_t boost_reference_speed;
// Special-weapon aim angles (binary angles) and whether its orientation was set.
extern int32_t special_aim_pitch, special_aim_yaw;
extern int special_weapon_set;
// The external view direction the second hat selected last (4: none).
extern int32_t hat_last_external_view;

// Opens the flight controls (start-up and the options): the controller set-up.
int control_open();
// One frame of the player's control of a craft or person.
void player_flight_step(dynamic* craft, int ms);
// The hats of the joystick into key presses, displays and views.
void joystick_hats_step();
// The hat-mode action: no hat -> keys, keys <-> displays.
void hat_mode_toggle();
// VMAX of the craft's definition, raised by the cheat boost.
int craft_top_speed(dynamic* craft);
// Flight model of air and space craft (ms of this frame).
void craft_flight_control(dynamic* craft, int ms);
void craft_flight_model(dynamic* craft, float seconds);
// Ground vehicles and craft standing or floating on a surface.
void ground_vehicle_step(dynamic* craft, float seconds);
// Turns a wheel's model node by the distance travelled and the steering.
void wheel_node_update(tyre_record* wheel, float distance, float steering);
