// The settings object's keyboard, mouse and controller on the host's input
// system: opening and closing them, the snapshots of one poll and the scan
// for bound actions, the controller's axes and hats as read.
#include "platform/input_devices.h"

#include <cstdio>
#include <cstring>

#include "host/input/input.h"
#include "platform/settings.h"

namespace {

InputSystem* g_input = nullptr;

// A device that keeps answering "not acquired" is given up after this many
// read-and-acquire rounds in one poll, so that a controller pulled out (or a
// window in the background) cannot hold the game inside the poll.
constexpr int kJoystickReadTries = 3;

// Modifiers are not scanned as keys of their own; they select a binding column or a name prefix
// for another key.
bool is_modifier(int scan)
{
    return scan == kLeftCtrl || scan == kLeftShift || scan == kRightShift || scan == kLeftAlt ||
           scan == kRightCtrl || scan == kRightAlt;
}

bool pressed(uint8_t state)
{
    return (state & INPUT_PRESSED) != 0;
}

// The scans compare button numbers with the counts in here, so caps are cleared when a device is
// closed and no old count outlives it.
void caps_clear(InputDeviceCaps& caps)
{
    caps = InputDeviceCaps{};
    caps.size = sizeof(InputDeviceCaps);
}

bool lost_or_unacquired(InputResult r)
{
    return r == INPUT_INPUT_LOST || r == INPUT_NOT_ACQUIRED;
}

}  // namespace

// --- the input system --------------------------------------------------------------------

InputSystem* directinput_create()
{
    // A failed creation leaves null, so the next call tries again.
    if (!g_input) g_input = input_system_create();
    return g_input;
}

InputSystem* directinput_object()
{
    return g_input;
}

void directinput_release()
{
    if (g_input) input_system_release(g_input);
    g_input = nullptr;
}

// --- the settings object's devices ---------------------------------------------------------

bool settings::SettingsOpenDevices(WindowHandle /*window*/, InputSystem* input)
{
    if (!input) return false;
    // Old devices go first: a controller still held would end the search loop below at once and
    // stay in use.
    SettingsCloseDevices();
    keyboard_device.reset(input_keyboard_create(input));
    if (keyboard_device) input_device_acquire(keyboard_device.get());
    mouse_device.reset(input_mouse_create(input));
    if (mouse_device) input_device_acquire(mouse_device.get());
    const int count = input_joystick_count(input);
    for (int i = 0; i < count && !joystick_device; ++i) joystick_device.reset(input_joystick_create(input, i));
    if (joystick_device) input_device_acquire(joystick_device.get());
    caps_clear(mouse_caps);
    caps_clear(joystick_caps);
    caps_clear(keyboard_caps);
    if (mouse_device) input_device_caps(mouse_device.get(), &mouse_caps);
    if (joystick_device) input_device_caps(joystick_device.get(), &joystick_caps);
    if (keyboard_device) input_device_caps(keyboard_device.get(), &keyboard_caps);
    // Also run without a controller, so the snapshot holds the rest state before the first poll.
    input_joystick_rest_state(joystick_device.get(), &joystick_snapshot);
    return true;
}

void settings::SettingsCloseDevices()
{
    keyboard_device.reset();
    joystick_device.reset();
    mouse_device.reset();
    caps_clear(mouse_caps);
    caps_clear(joystick_caps);
    caps_clear(keyboard_caps);
}

void settings::SettingsPollDevices()
{
    // Cleared before the read, so that without a keyboard no key counts as pressed.
    std::memset(keyboard_snapshot, 0, sizeof keyboard_snapshot);
    if (InputDevice* k = keyboard_device.get()) {
        // One acquire and one more read; if that fails too, the next poll tries again.
        if (lost_or_unacquired(input_keyboard_state(k, keyboard_snapshot))) {
            input_device_acquire(k);
            input_keyboard_state(k, keyboard_snapshot);
        }
    }

    mouse_snapshot = InputMouseState{};
    if (InputDevice* m = mouse_device.get()) {
        if (lost_or_unacquired(input_mouse_state(m, &mouse_snapshot))) {
            input_device_acquire(m);
            input_mouse_state(m, &mouse_snapshot);
        }
    }

    // A controller that cannot be read reads as at rest (sticks centred, hats
    // centred), never as pushed to a corner.
    InputDevice* j = joystick_device.get();
    input_joystick_rest_state(j, &joystick_snapshot);
    if (!j) return;
    bool gone = false;
    InputResult r = input_device_poll(j);
    if (lost_or_unacquired(r)) {
        gone = input_device_acquire(j) == INPUT_DEVICE_GONE;
        if (!gone) r = input_device_poll(j);
    }
    gone = gone || r == INPUT_DEVICE_GONE;
    for (int tries = 0; !gone && tries < kJoystickReadTries; ++tries) {
        r = input_joystick_state(j, &joystick_snapshot);
        if (!lost_or_unacquired(r)) break;
        const InputResult a = input_device_acquire(j);
        // After a successful acquire the device is polled before the next read; a failed one just
        // uses up a try.
        if (a == INPUT_DEVICE_GONE) gone = true;
        else if (a == INPUT_OK) input_device_poll(j);
    }
    if (gone) {
        // Unplugged: the controller is absent from now on.
        joystick_device.reset();
        caps_clear(joystick_caps);
        // The last position read must not stay behind as if the stick were still held.
        input_joystick_rest_state(nullptr, &joystick_snapshot);
    }
}

// Starts a new scan: a fresh poll, then the first bound action. Further actions of the same poll
// come from SettingsNextPolledAction, called until it returns 0.
int32_t settings::SettingsNextAction()
{
    action_cursor = 0;
    SettingsPollDevices();
    return SettingsNextPolledAction();
}

// Walks the last poll's snapshots with action_cursor, which keeps its place between calls, so
// several inputs held at once are reported one per call: mouse buttons first, then the controller,
// then keys.
int32_t settings::SettingsNextPolledAction()
{
    // One cursor range for the three devices, 256 places each: controller button 3 is 256 + 3 =
    // 259, scan code 30 is 512 + 30 = 542.
    constexpr int kMouseFirst = 0, kJoystickFirst = 256, kKeysFirst = 512, kEnd = 768;
    if (action_cursor < kMouseFirst) action_cursor = kMouseFirst;
    while (action_cursor < kEnd) {
        // Advanced before the tests, so that returning an action leaves the cursor on the next
        // input.
        const int c = action_cursor++;
        if (c < kJoystickFirst) {
            if (c >= SETTINGS_MOUSE_BUTTONS) {
                action_cursor = kJoystickFirst;
                continue;
            }
            if (static_cast<uint32_t>(c) < mouse_caps.buttons && pressed(mouse_snapshot.buttons[c]) &&
                mouse_action[c] != 0) {
                // A reported press is cleared and cannot be given twice from one poll.
                mouse_snapshot.buttons[c] = 0;
                return mouse_action[c];
            }
            continue;
        }
        if (c < kKeysFirst) {
            const int b = c - kJoystickFirst;
            if (b >= SETTINGS_JOYSTICK_BUTTONS) {
                action_cursor = kKeysFirst;
                continue;
            }
            if (static_cast<uint32_t>(b) < joystick_caps.buttons && pressed(joystick_snapshot.buttons[b]) &&
                joystick_action[b] != 0) {
                joystick_snapshot.buttons[b] = 0;
                return joystick_action[b];
            }
            continue;
        }
        const int scan = c - kKeysFirst;
        if (is_modifier(scan) || !pressed(keyboard_snapshot[scan])) continue;
        // Cleared before the look-up, so a key without an action is used up too. Modifiers were
        // skipped above and stay set for the keys that follow.
        keyboard_snapshot[scan] = 0;
        const uint8_t* k = keyboard_snapshot;
        const int shift = pressed(k[kLeftShift]) || pressed(k[kRightShift]);
        const int ctrl = pressed(k[kLeftCtrl]) || pressed(k[kRightCtrl]);
        const int alt = pressed(k[kLeftAlt]) || pressed(k[kRightAlt]);
        // A key has one column per exact modifier combination: Shift with Alt is 4 + 1 = 5, Ctrl
        // alone is 2. There is no fall-back to the plain key when a combination is unbound.
        const int32_t action = key_action[scan * SETTINGS_MODIFIER_COMBOS + shift * 4 + ctrl * 2 + alt];
        if (action != 0) return action;
    }
    return 0;
}

// Names the first input held, mouse before controller before keyboard, or returns null when there
// is none. It polls by itself and so replaces the snapshots that a running action scan reads.
const char* settings::FormatButtonBinding(char* out, size_t out_size)
{
    if (!out || out_size == 0) return nullptr;
    SettingsPollDevices();
    for (int b = 0; b < SETTINGS_MOUSE_BUTTONS; ++b) {
        if (static_cast<uint32_t>(b) < mouse_caps.buttons && pressed(mouse_snapshot.buttons[b])) {
            std::snprintf(out, out_size, "MBUTTON%02d", b);
            return out;
        }
    }
    for (int b = 0; b < SETTINGS_JOYSTICK_BUTTONS; ++b) {
        if (static_cast<uint32_t>(b) < joystick_caps.buttons && pressed(joystick_snapshot.buttons[b])) {
            // Controller buttons are numbered from 1 and mouse buttons from 0: the first of each
            // are JBUTTON1 and MBUTTON00.
            std::snprintf(out, out_size, "JBUTTON%d", b + 1);
            return out;
        }
    }
    const uint8_t* k = keyboard_snapshot;
    for (int scan = 0; scan < SETTINGS_SCAN_CODES; ++scan) {
        if (is_modifier(scan) || !pressed(k[scan])) continue;
        const char* name = settings_key_name(scan);
        if (!name || !*name) continue;
        // With left Ctrl and right Alt held, a key named F5 gives CTRL+ALT+F5.
        std::snprintf(out, out_size, "%s%s%s%s", pressed(k[kLeftShift]) || pressed(k[kRightShift]) ? "SHIFT+" : "",
                      pressed(k[kLeftCtrl]) || pressed(k[kRightCtrl]) ? "CTRL+" : "",
                      pressed(k[kLeftAlt]) || pressed(k[kRightAlt]) ? "ALT+" : "", name);
        return out;
    }
    return nullptr;
}

int32_t settings::SettingsJoystickAxis(int axis) const
{
    if (!joystick_device) return 0;
    switch (axis) {
    case 0: return joystick_snapshot.x;
    case 1: return joystick_snapshot.y;
    case 2: return joystick_snapshot.z;
    case 3: return joystick_snapshot.rz;
    case 6: return joystick_snapshot.slider[0];
    default: return 0;
    }
}

int32_t settings::SettingsJoystickPov(int hat) const
{
    if (!joystick_device || hat < 0 || hat >= 4 || static_cast<uint32_t>(hat) >= joystick_caps.povs) return -1;
    return static_cast<int32_t>(joystick_snapshot.pov[hat]);
}

int32_t settings::SettingsJoystickAxisCount() const
{
    return joystick_device ? static_cast<int32_t>(joystick_caps.axes) : 0;
}

int32_t settings::SettingsJoystickPovCount() const
{
    return joystick_device ? static_cast<int32_t>(joystick_caps.povs) : 0;
}

int32_t settings::SettingsMouseWheel() const
{
    // The wheel counts as the third axis, so a mouse with two axes reads 0 here.
    return mouse_caps.axes > 2 ? mouse_snapshot.wheel : 0;
}
