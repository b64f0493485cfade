#pragma once
// Direct input devices over SDL2: the keyboard as a 256-byte state by device
// key code, the mouse with its movement, wheel and 8 buttons, and the first
// game controller with axes 0..65,535, four hats and 128 buttons. Every
// device is read as an immediate snapshot of its state now.
//
// Access is shared and foreground: a device is acquired only while the game
// window has the focus; losing the focus takes every device's acquisition
// away, and the reader acquires again (which succeeds once the focus is back).

#include <cstdint>
#include <memory>

union SDL_Event;
struct SDL_Window;

// Results of the device calls.
enum InputResult : int {
    INPUT_OK = 0,
    INPUT_NOT_ACQUIRED = 1,    // the device is not acquired; acquire it and read again
    INPUT_INPUT_LOST = 2,      // the acquisition was taken away (focus lost, device gone)
    INPUT_OTHER_APP = 3,       // acquiring failed: the window does not have the focus
    INPUT_DEVICE_GONE = 4,     // the controller was unplugged; it stays gone
    INPUT_INVALID = 5,         // bad argument (wrong kind of device, record size)
};

// Pressed keys and buttons are state bytes with the top bit set.
constexpr uint8_t INPUT_PRESSED = 0x80;

// Hat direction of a centred hat, as the controller reports it.
constexpr uint32_t INPUT_POV_CENTRED = 0xFFFFFFFFu;

// Axes at rest read 32,768; the range is 0..65,535.
constexpr int32_t INPUT_AXIS_CENTRE = 32768;
constexpr int32_t INPUT_AXIS_MAX = 65535;

// Mouse snapshot: movement since the last read (the wheel in steps of 120
// per notch, up positive) and 8 buttons (0 left, 1 right, 2 middle, 3 and 4
// the side buttons). 20 bytes.
struct InputMouseState {
    int32_t x = 0, y = 0, wheel = 0;
    uint8_t buttons[8] = {};
};
static_assert(sizeof(InputMouseState) == 20);

// Controller snapshot: axes X, Y, Z, Rx, Ry, Rz and two sliders (0..65,535),
// four hats in hundredths of a degree clockwise from up (INPUT_POV_CENTRED
// when centred), 128 buttons, and the velocity, acceleration and force
// blocks (six axes and two sliders each), which no SDL device reports.
struct InputJoystickState {
    int32_t x = 0, y = 0, z = 0;
    int32_t rx = 0, ry = 0, rz = 0;
    int32_t slider[2] = {};
    uint32_t pov[4] = {};
    uint8_t buttons[128] = {};
    int32_t velocity[8] = {};
    int32_t acceleration[8] = {};
    int32_t force[8] = {};
};

// Capability record: 44 bytes; the caller sets `size` before asking.
struct InputDeviceCaps {
    uint32_t size = 0;
    uint32_t flags = 0;        // INPUT_CAPS_ATTACHED
    uint32_t device_type = 0;  // InputDeviceKind
    uint32_t axes = 0;
    uint32_t buttons = 0;
    uint32_t povs = 0;
    uint32_t reserved[5] = {};
};
static_assert(sizeof(InputDeviceCaps) == 44);
constexpr uint32_t INPUT_CAPS_ATTACHED = 0x1;

enum InputDeviceKind : uint32_t {
    INPUT_KEYBOARD = 1,
    INPUT_MOUSE = 2,
    INPUT_JOYSTICK = 3,
};

// The input system (one per program) and its devices.
struct InputSystem;
struct InputDevice;

// Creates the input system: starts SDL's joystick and game-controller
// support and watches SDL's events for the keyboard, the mouse and the
// focus. Null when SDL refuses.
InputSystem* input_system_create();
// Drops the caller's reference; the system goes when its devices are gone too.
void input_system_release(InputSystem* system);

// The system keyboard and mouse (never null for a live system).
InputDevice* input_keyboard_create(InputSystem* system);
InputDevice* input_mouse_create(InputSystem* system);

// Attached game controllers, in SDL's order, and the controller at an index;
// null when it cannot be opened. A device SDL knows as a gamepad is read
// through one fixed mapping: left stick X and Y, the two triggers on Z (the
// right trigger towards 0, the left one towards 65,535, 32,768 with neither),
// the right stick's X on Rz (the twist axis) and its Y on Rx; buttons A, B,
// X, Y, left and right shoulder, back, start, left and right stick, guide as
// buttons 0..10; the direction pad as hat 0. Any other controller gives its
// first eight axes in the order X, Y, Z, Rx, Ry, Rz, slider 0, slider 1, its
// first 128 buttons and its first four hats.
int input_joystick_count(InputSystem* system);
InputDevice* input_joystick_create(InputSystem* system, int index);

// Releases a device (unacquiring it first).
void input_device_release(InputDevice* device);
struct InputDeviceRelease {
    void operator()(InputDevice* device) const { input_device_release(device); }
};
using InputDevicePtr = std::unique_ptr<InputDevice, InputDeviceRelease>;

InputDeviceKind input_device_kind(const InputDevice* device);

// Acquires the device: INPUT_OK, or INPUT_OTHER_APP while the game window
// does not have the focus, INPUT_DEVICE_GONE for an unplugged controller.
InputResult input_device_acquire(InputDevice* device);
void input_device_unacquire(InputDevice* device);
bool input_device_acquired(const InputDevice* device);

// Controllers: takes the controller's current state from SDL. INPUT_OK,
// INPUT_NOT_ACQUIRED, INPUT_INPUT_LOST (the acquisition went away since the
// last call), INPUT_DEVICE_GONE. Keyboard and mouse need no poll (INPUT_OK).
InputResult input_device_poll(InputDevice* device);

// Immediate states. On a failure the output is left as it was.
InputResult input_keyboard_state(InputDevice* device, uint8_t keys[256]);
InputResult input_mouse_state(InputDevice* device, InputMouseState* state);
InputResult input_joystick_state(InputDevice* device, InputJoystickState* state);

// The state a controller reports at rest: its axes at 32,768 (axes it does
// not have at 0), hats centred, no button pressed.
void input_joystick_rest_state(const InputDevice* device, InputJoystickState* state);

// Capabilities: counts of axes, buttons and hats. `caps->size` must be 44.
InputResult input_device_caps(const InputDevice* device, InputDeviceCaps* caps);

// --- events ----------------------------------------------------------------
// The system sees SDL's events as they are queued. Tests feed scripted
// events here instead; a system must exist.
void input_feed_event(const SDL_Event& event);
// The focus as the input layer knows it (true until a window says otherwise).
bool input_has_focus();
