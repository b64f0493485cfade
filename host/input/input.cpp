// Keyboard, mouse and game-controller devices over SDL2. The keyboard and
// the mouse are kept from SDL's events as they are queued (an event watch);
// controllers are read from SDL's joystick and game-controller state.
#include "host/input/input.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "host/win/keys.h"

// Turns SDL's keyboard, mouse, focus and controller activity into state snapshots that a caller
// reads through device handles. Keyboard and mouse events arrive through the watch into
// input_feed_event, which updates file-wide tables that all such devices share, while a controller
// keeps its own state and refreshes it in input_device_poll. A caller creates the system, then a
// device, acquires it, and reads; a controller must also be polled before a read shows anything
// new. Losing the focus advances a shared epoch, so acquisitions from an earlier epoch stop
// counting without the system keeping a list of devices. The reference count covers callers and
// devices alike.
struct InputSystem {
    int refs = 1;
    bool joysticks = false;   // SDL's joystick support is up
    bool events = false;      // SDL's event support is up (for the watch)
};

// One handle for all three kinds; the SDL pointers, gone and state matter to controllers alone.
// Each device holds a reference on its system, so the system outlives it.
struct InputDevice {
    InputSystem* system = nullptr;
    InputDeviceKind kind = INPUT_KEYBOARD;
    bool acquired = false;
    uint32_t focus_epoch = 0;   // the focus period in which it was acquired
    // controllers
    SDL_Joystick* joystick = nullptr;
    // When this is set, joystick is the handle obtained from it, so closing the pad is enough and
    // the joystick is not closed separately.
    SDL_GameController* pad = nullptr;   // set when read through the gamepad mapping
    // Set when a poll finds the controller detached, and not cleared again; a replugged controller
    // needs a new device.
    bool gone = false;
    InputJoystickState state;
    uint32_t axes = 0, buttons = 0, hats = 0;
};

namespace {

InputSystem* g_system = nullptr;
bool g_focus = true;
// Advances on focus loss, not on gain. A device acquired at epoch 3 is therefore still stale at
// epoch 4, even if the focus came back before its next read.
uint32_t g_focus_epoch = 0;
uint8_t g_keys[256] = {};
// Movement accumulates here until a mouse read, a fresh mouse acquisition or a focus loss zeroes
// it. The totals belong to the file, not to a device, so a read through one mouse device also uses
// up what another would have seen.
int32_t g_mouse_dx = 0, g_mouse_dy = 0, g_mouse_wheel = 0;
uint8_t g_mouse_buttons[8] = {};

constexpr int kWheelStep = 120;

// Releases that happen while the window is unfocused are not recorded, so anything still marked as
// held would stay held after the focus returns.
void forget_held_input()
{
    std::memset(g_keys, 0, sizeof g_keys);
    std::memset(g_mouse_buttons, 0, sizeof g_mouse_buttons);
    g_mouse_dx = g_mouse_dy = g_mouse_wheel = 0;
}

// SDL ignores the return value of an event watch, so 0 does not filter the event out of the queue.
int event_watch(void*, SDL_Event* event)
{
    input_feed_event(*event);
    return 0;
}

// Accepts null. Only the last reference tears things down, and only the SDL parts that started are
// stopped; the watch is removed before the event support it depends on.
void system_unref(InputSystem* system)
{
    if (!system || --system->refs > 0) return;
    if (system->events) SDL_DelEventWatch(event_watch, nullptr);
    if (system->joysticks) SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
    if (system->events) SDL_QuitSubSystem(SDL_INIT_EVENTS);
    if (system == g_system) g_system = nullptr;
    delete system;
}

// Mouse buttons in the device's numbering: left, right, middle, then the rest.
int mouse_button_index(int sdl_button)
{
    switch (sdl_button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: break;
    }
    // SDL's buttons 4 to 8 become 3 to 7, the end of the eight-entry table; for example 4 gives 3.
    // Button 9 gives -1, which the caller drops.
    return sdl_button >= 4 && sdl_button <= 8 ? sdl_button - 1 : -1;
}

// Up and right together form SDL_HAT_RIGHTUP and give 4500. Opposite directions pressed together
// match no case and read as centred.
uint32_t hat_direction(uint8_t bits)
{
    switch (bits) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return INPUT_POV_CENTRED;
    }
}

// Shifts SDL's signed range to start at zero: -32768 gives 0, 0 gives 32768 and 32767 gives 65535.
// Widening first keeps the sum from overflowing 16 bits.
int32_t axis_raw(int16_t value)
{
    return static_cast<int32_t>(value) + 32768;
}

// Every index from 7 up lands on the second slider, so callers keep i below 8;
// input_joystick_create caps the axis count to match.
int32_t* axis_slot(InputJoystickState& s, int i)
{
    switch (i) {
    case 0: return &s.x;
    case 1: return &s.y;
    case 2: return &s.z;
    case 3: return &s.rx;
    case 4: return &s.ry;
    case 5: return &s.rz;
    case 6: return &s.slider[0];
    default: return &s.slider[1];
    }
}

// The state a controller reports at rest: present axes centred, absent ones 0.
void rest_state(const InputDevice& d, InputJoystickState& s)
{
    s = InputJoystickState{};
    // Zero is a real hat direction (up), so clearing the record is not enough to centre the hats.
    for (uint32_t p = 0; p < 4; ++p) s.pov[p] = INPUT_POV_CENTRED;
    if (d.pad) {
        // The gamepad mapping skips ry, so its five axes are not the first five slots and the loop
        // below cannot be used for it.
        s.x = s.y = s.z = s.rx = s.rz = INPUT_AXIS_CENTRE;
        return;
    }
    for (uint32_t i = 0; i < d.axes; ++i) *axis_slot(s, static_cast<int>(i)) = INPUT_AXIS_CENTRE;
}

// The position in this table is the button number callers see, and its length is the button count
// reported for a gamepad. Reordering entries renumbers the buttons.
constexpr SDL_GameControllerButton kPadButtons[] = {
    SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_B,          SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,         SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_BACK,      SDL_CONTROLLER_BUTTON_START,      SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK, SDL_CONTROLLER_BUTTON_GUIDE,
};

void read_pad(const InputDevice& d, InputJoystickState& s)
{
    SDL_GameController* pad = d.pad;
    s.x = axis_raw(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX));
    s.y = axis_raw(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY));
    const int32_t lt = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    const int32_t rt = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    // Scaling by 32768/32767 lets a full trigger reach the end of the range. Right alone gives
    // 32768 - 32768 = 0; left alone gives 65536, which the clamp brings to 65535; both pulled
    // equally cancel to 32768. The largest product, 32767 * 32768, still fits in 32 bits.
    s.z = std::clamp(INPUT_AXIS_CENTRE + (lt - rt) * 32768 / 32767, 0, INPUT_AXIS_MAX);
    s.rx = axis_raw(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY));
    s.rz = axis_raw(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX));
    for (size_t b = 0; b < std::size(kPadButtons); ++b)
        s.buttons[b] = SDL_GameControllerGetButton(pad, kPadButtons[b]) ? INPUT_PRESSED : 0;
    // The four pad buttons are combined into SDL's hat bits so that both kinds of controller share
    // one direction conversion.
    uint8_t hat = SDL_HAT_CENTERED;
    if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP)) hat |= SDL_HAT_UP;
    if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) hat |= SDL_HAT_RIGHT;
    if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) hat |= SDL_HAT_DOWN;
    if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) hat |= SDL_HAT_LEFT;
    s.pov[0] = hat_direction(hat);
}

// Relies on the counts capped at creation to stay inside the axis, button and hat arrays.
void read_joystick(const InputDevice& d, InputJoystickState& s)
{
    for (uint32_t i = 0; i < d.axes; ++i)
        *axis_slot(s, static_cast<int>(i)) = axis_raw(SDL_JoystickGetAxis(d.joystick, static_cast<int>(i)));
    for (uint32_t b = 0; b < d.buttons; ++b)
        s.buttons[b] = SDL_JoystickGetButton(d.joystick, static_cast<int>(b)) ? INPUT_PRESSED : 0;
    for (uint32_t h = 0; h < d.hats; ++h)
        s.pov[h] = hat_direction(SDL_JoystickGetHat(d.joystick, static_cast<int>(h)));
}

// Checks the device's acquisition: a focus loss since it was acquired takes
// it away (reported once as lost, then as not acquired).
InputResult check_acquired(InputDevice* d)
{
    if (!d->acquired) return INPUT_NOT_ACQUIRED;
    // Comparing epochs catches a focus loss that was already regained between two reads. Clearing
    // acquired is what makes the next call answer INPUT_NOT_ACQUIRED.
    if (d->focus_epoch != g_focus_epoch || !g_focus) {
        d->acquired = false;
        return INPUT_INPUT_LOST;
    }
    return INPUT_OK;
}

InputDevice* new_device(InputSystem* system, InputDeviceKind kind)
{
    InputDevice* d = new InputDevice;
    d->system = system;
    d->kind = kind;
    ++system->refs;
    return d;
}

}  // namespace

// --- system ------------------------------------------------------------------------------

InputSystem* input_system_create()
{
    // Later callers share the existing system and leave its focus and held input untouched.
    if (g_system) {
        ++g_system->refs;
        return g_system;
    }
    InputSystem* system = new InputSystem;
    // The layer keeps controllers to the foreground itself (acquisition);
    // SDL must not drop their events while no window has the keyboard, as
    // under the offscreen driver, which never gives a window the focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // Each part may fail on its own: without joystick support the controller calls report none,
    // while keyboard and mouse devices can still be made.
    system->joysticks = SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) == 0;
    system->events = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    if (system->events) SDL_AddEventWatch(event_watch, nullptr);
    g_system = system;
    g_focus = true;
    forget_held_input();
    return system;
}

void input_system_release(InputSystem* system)
{
    system_unref(system);
}

// --- devices -----------------------------------------------------------------------------

InputDevice* input_keyboard_create(InputSystem* system)
{
    if (!system) return nullptr;
    InputDevice* d = new_device(system, INPUT_KEYBOARD);
    d->buttons = 256;
    return d;
}

InputDevice* input_mouse_create(InputSystem* system)
{
    if (!system) return nullptr;
    InputDevice* d = new_device(system, INPUT_MOUSE);
    d->axes = 3;   // x, y and the wheel
    d->buttons = 8;
    return d;
}

int input_joystick_count(InputSystem* system)
{
    if (!system || !system->joysticks) return 0;
    return std::max(SDL_NumJoysticks(), 0);
}

InputDevice* input_joystick_create(InputSystem* system, int index)
{
    if (!system || !system->joysticks || index < 0 || index >= SDL_NumJoysticks()) return nullptr;
    SDL_GameController* pad = nullptr;
    SDL_Joystick* joystick = nullptr;
    // A gamepad is opened through SDL's mapping first; if that yields no joystick, the pad is
    // closed and the device falls back to the raw joystick path.
    if (SDL_IsGameController(index)) {
        pad = SDL_GameControllerOpen(index);
        if (pad) joystick = SDL_GameControllerGetJoystick(pad);
    }
    if (!joystick) {
        if (pad) SDL_GameControllerClose(pad);
        pad = nullptr;
        joystick = SDL_JoystickOpen(index);
    }
    if (!joystick) return nullptr;
    InputDevice* d = new_device(system, INPUT_JOYSTICK);
    d->joystick = joystick;
    d->pad = pad;
    if (pad) {
        d->axes = 5;   // X, Y, Z, Rx, Rz
        d->buttons = static_cast<uint32_t>(std::size(kPadButtons));
        d->hats = 1;
    } else {
        // The upper limits match the slots in InputJoystickState, and the lower limit turns a
        // negative error result from SDL into 0.
        d->axes = static_cast<uint32_t>(std::clamp(SDL_JoystickNumAxes(joystick), 0, 8));
        d->buttons = static_cast<uint32_t>(std::clamp(SDL_JoystickNumButtons(joystick), 0, 128));
        d->hats = static_cast<uint32_t>(std::clamp(SDL_JoystickNumHats(joystick), 0, 4));
    }
    // A read before the first poll then returns centred axes and hats instead of zeros.
    rest_state(*d, d->state);
    return d;
}

void input_device_release(InputDevice* device)
{
    if (!device) return;
    input_device_unacquire(device);
    if (device->pad) SDL_GameControllerClose(device->pad);
    else if (device->joystick) SDL_JoystickClose(device->joystick);
    // The pointer is saved before the device is deleted. The system reference goes last because
    // dropping it may shut down the SDL support that closing the controller needs.
    InputSystem* system = device->system;
    delete device;
    system_unref(system);
}

InputDeviceKind input_device_kind(const InputDevice* device)
{
    return device ? device->kind : INPUT_KEYBOARD;
}

InputResult input_device_acquire(InputDevice* device)
{
    if (!device) return INPUT_INVALID;
    if (device->gone) return INPUT_DEVICE_GONE;
    if (!g_focus) return INPUT_OTHER_APP;
    // Acquiring again in the same focus period changes nothing, so mouse movement not yet read is
    // kept.
    if (device->acquired && device->focus_epoch == g_focus_epoch) return INPUT_OK;
    device->acquired = true;
    device->focus_epoch = g_focus_epoch;
    // Movement gathered before the acquisition is dropped, so the first read does not jump. Held
    // buttons are kept.
    if (device->kind == INPUT_MOUSE) g_mouse_dx = g_mouse_dy = g_mouse_wheel = 0;
    return INPUT_OK;
}

void input_device_unacquire(InputDevice* device)
{
    if (device) device->acquired = false;
}

// Applies the test of check_acquired without clearing the flag, so asking here does not use up the
// one INPUT_INPUT_LOST report.
bool input_device_acquired(const InputDevice* device)
{
    return device && device->acquired && device->focus_epoch == g_focus_epoch && g_focus;
}

InputResult input_device_poll(InputDevice* device)
{
    if (!device) return INPUT_INVALID;
    if (device->kind != INPUT_JOYSTICK) return INPUT_OK;
    if (device->gone) return INPUT_DEVICE_GONE;
    const InputResult r = check_acquired(device);
    if (r != INPUT_OK) return r;
    // Refreshes SDL's controller state directly, so the values are current even if the program has
    // not pumped events.
    SDL_JoystickUpdate();
    // The poll that finds the unplugging reports INPUT_INPUT_LOST; later polls stop at the gone
    // check and report INPUT_DEVICE_GONE. The stored state returns to rest so no button stays
    // pressed.
    if (!SDL_JoystickGetAttached(device->joystick)) {
        device->gone = true;
        device->acquired = false;
        rest_state(*device, device->state);
        return INPUT_INPUT_LOST;
    }
    // Building from rest each time keeps absent axes at 0 and unused hats centred, since the
    // readers fill only what the controller has.
    InputJoystickState s;
    rest_state(*device, s);
    if (device->pad) read_pad(*device, s);
    else read_joystick(*device, s);
    device->state = s;
    return INPUT_OK;
}

InputResult input_keyboard_state(InputDevice* device, uint8_t keys[256])
{
    if (!device || device->kind != INPUT_KEYBOARD || !keys) return INPUT_INVALID;
    const InputResult r = check_acquired(device);
    if (r != INPUT_OK) return r;
    // The size comes from g_keys because keys is a pointer here, despite its array notation.
    std::memcpy(keys, g_keys, sizeof g_keys);
    return INPUT_OK;
}

InputResult input_mouse_state(InputDevice* device, InputMouseState* state)
{
    if (!device || device->kind != INPUT_MOUSE || !state) return INPUT_INVALID;
    const InputResult r = check_acquired(device);
    if (r != INPUT_OK) return r;
    state->x = g_mouse_dx;
    state->y = g_mouse_dy;
    state->wheel = g_mouse_wheel;
    std::memcpy(state->buttons, g_mouse_buttons, sizeof g_mouse_buttons);
    // Only movement is consumed; buttons describe what is held now and stay for the next read.
    g_mouse_dx = g_mouse_dy = g_mouse_wheel = 0;
    return INPUT_OK;
}

// Returns the state stored by the last successful poll and does not ask SDL for a newer one.
InputResult input_joystick_state(InputDevice* device, InputJoystickState* state)
{
    if (!device || device->kind != INPUT_JOYSTICK || !state) return INPUT_INVALID;
    if (device->gone) return INPUT_NOT_ACQUIRED;
    const InputResult r = check_acquired(device);
    if (r != INPUT_OK) return r;
    *state = device->state;
    return INPUT_OK;
}

void input_joystick_rest_state(const InputDevice* device, InputJoystickState* state)
{
    if (!state) return;
    if (!device || device->kind != INPUT_JOYSTICK) {
        *state = InputJoystickState{};
        for (uint32_t& p : state->pov) p = INPUT_POV_CENTRED;
        return;
    }
    rest_state(*device, *state);
}

InputResult input_device_caps(const InputDevice* device, InputDeviceCaps* caps)
{
    // The caller's size must match exactly. It is written again below because resetting the record
    // clears it.
    if (!device || !caps || caps->size != sizeof(InputDeviceCaps)) return INPUT_INVALID;
    *caps = InputDeviceCaps{};
    caps->size = sizeof(InputDeviceCaps);
    caps->flags = device->gone ? 0 : INPUT_CAPS_ATTACHED;
    caps->device_type = device->kind;
    caps->axes = device->axes;
    caps->buttons = device->buttons;
    caps->povs = device->hats;
    return INPUT_OK;
}

// --- events ----------------------------------------------------------------------------

void input_feed_event(const SDL_Event& e)
{
    // Events that arrive before the system is stored, or after it is gone, are ignored.
    if (!g_system) return;
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (!g_focus) break;
        const int code = key_identity(e.key.keysym.scancode, false).device_code;
        // Code 0 and codes beyond the table are dropped. Key repeat just writes the same pressed
        // value again.
        if (code > 0 && code < 256) g_keys[code] = e.type == SDL_KEYDOWN ? INPUT_PRESSED : 0;
        break;
    }
    case SDL_MOUSEMOTION:
        if (!g_focus) break;
        g_mouse_dx += e.motion.xrel;
        g_mouse_dy += e.motion.yrel;
        break;
    case SDL_MOUSEWHEEL: {
        if (!g_focus) break;
        // SDL reverses the sign when the wheel is marked flipped, so it is turned back: a flipped
        // y of -1 becomes 1 step and adds 120.
        const int steps = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        g_mouse_wheel += steps * kWheelStep;
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (!g_focus) break;
        const int i = mouse_button_index(e.button.button);
        if (i >= 0) g_mouse_buttons[i] = e.type == SDL_MOUSEBUTTONDOWN ? INPUT_PRESSED : 0;
        break;
    }
    // Handled without the focus check the other cases make, since otherwise a regained focus would
    // go unnoticed.
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            g_focus = false;
            ++g_focus_epoch;
            forget_held_input();
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            g_focus = true;
        }
        break;
    default:
        break;
    }
}

bool input_has_focus()
{
    return g_focus;
}
