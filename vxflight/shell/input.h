#pragma once
// The game's input: the flight controller (joystick or mouse turned into
// axis values of -500..500, the throttle and the hats) and the key layer
// (held keys, coded key presses, typed characters and injected presses). The
// input system and the devices are the platform's (platform/input_devices.h).
//
// A coded key press is one integer: the scan code, plus 100 with Shift, 200
// with Alt and 400 with Ctrl held (1..255 plain, up to 955).

#include <cstdint>

#include "platform/input_devices.h"

// --- controller ------------------------------------------------------------------
// Controller kinds of the "Controller" setting.
enum ControllerKind : int32_t {
    CONTROLLER_NONE = 0,
    CONTROLLER_JOYSTICK = 1,
    CONTROLLER_MOUSE = 2,
};

struct controller_state_record {
    int32_t centre[4] = {32768, 32768, 32768, 32768};  // raw centres of axes 0..3
    int32_t throttle = 0;      // "Throttle": the throttle axis is in use (0 without a controller)
    int32_t hat_mode = 1;      // "PrimaryHatMode"
    int32_t kind = CONTROLLER_NONE;  // "Controller"
    int32_t invert_y = 0;      // "MouseInvertY"
};
extern controller_state_record controller_state;

// The flight-control record: what the controller hands to the flight
// controls, which keep the one instance (`flight_control`). Hat directions:
// 0..3 by the hat table below, 4 centred.
constexpr int FLIGHT_AXES = 8;
struct flight_control_record {
    int32_t hat[2] = {4, 4};          // directions of hat 0 and hat 1
    int32_t hat_last[2] = {4, 4};     // their values at the last frame
    int32_t axis[FLIGHT_AXES] = {};   // last value of each axis; the throttle in axis 2
    int16_t turbulence_roll = 0;
    int32_t hat_mode = 0;             // 0 keys, 1 displays, -1 no hat
    int32_t second_hat_mode = 0;      // -1 when there is no second hat
};
// Reads "Controller", "PrimaryHatMode", "Throttle" and "MouseInvertY", polls
// the devices once and puts the four axis centres at 32,768.
void controller_setup();
// Axis n of the chosen controller in -500..500 after the response curve.
int32_t controller_axis(flight_control_record* record, int axis);
// The throttle 0..99 (full forward 99), 100 when no throttle axis is in use.
int32_t controller_throttle(flight_control_record* record);
// Stores the directions of hats 0 and 1 (a controller must be chosen): a
// hat at 0 gives 3, 9000 gives 2, 18000 gives 1, 27000 gives 0, anything
// else 4.
void controller_hats(flight_control_record* record);
// Takes the axes' positions now as their centres and has the crew say so.
void controller_recentre();
bool controller_has_throttle_axis();
bool controller_has_twist_axis();
bool controller_has_hat();
bool controller_has_second_hat();

// The response curve: inside the zone |v| < zone a value v becomes v * v /
// zone with the sign of v; outside it stays as it is.
int32_t controller_curve(int32_t value, int32_t zone);

// --- key layer ---------------------------------------------------------------------
// Whether the key with this scan code is held now (open menus, the message
// entry and a lost focus hide keys; with NumLock on the keypad codes also
// answer for the keypad keys).
bool key_held(int scan_code);
// The next coded key press: injected presses first, oldest first, then the
// window's key ring coded with the modifiers held now. 0 when none waits.
int32_t next_key();
// The next typed character from the window's character ring, 0 when none.
int32_t next_char();
// Queues a coded key press ahead of the keyboard: the new number of queued
// presses (1..10), or 0 when 10 wait and the press is refused.
constexpr int INJECTED_KEY_RING_SIZE = 10;
int32_t inject_key(int32_t code);
// Empties both rings.
void key_flush();
// Empties the injected ring and flushes (start-up, return from the screens).
void keyboard_open();

// The coded press of a scan code with modifiers.
int32_t key_code(int scan_code, bool shift, bool alt, bool ctrl);
