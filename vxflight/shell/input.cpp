// The game's input devices: the settings object's keyboard, mouse and
// controller snapshots with the scan for bound actions, the flight
// controller's axes, throttle and hats, and the key layer.
#include "vxflight/shell/input.h"

#include <cstdio>
#include <cstring>

#include "host/input/input.h"
#include "host/win/keys.h"
#include "platform/settings.h"
#include "vxflight/view/camera.h"
#include "vxflight/shell/keymap.h"
#include "vxflight/menus/menu.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/orders.h"
#include "vxflight/people/people.h"
#include "engine/math/vecmath.h"
#include "vxflight/shell/vxmain.h"

namespace {

InputSystem* g_input = nullptr;

// A device that keeps answering "not acquired" is given up after this many
// read-and-acquire rounds in one poll, so that a controller pulled out (or a
// window in the background) cannot hold the game inside the poll.
constexpr int kJoystickReadTries = 3;

// Scan codes of the modifier keys: left and right Ctrl, Shift and Alt.
constexpr int kLeftCtrl = 29, kLeftShift = 42, kRightShift = 54, kLeftAlt = 56;
constexpr int kRightCtrl = 157, kRightAlt = 184;

bool is_modifier(int scan)
{
    return scan == kLeftCtrl || scan == kLeftShift || scan == kRightShift || scan == kLeftAlt ||
           scan == kRightCtrl || scan == kRightAlt;
}

bool pressed(uint8_t state)
{
    return (state & INPUT_PRESSED) != 0;
}

void caps_clear(InputDeviceCaps& caps)
{
    caps = InputDeviceCaps{};
    caps.size = sizeof(InputDeviceCaps);
}

bool lost_or_unacquired(InputResult r)
{
    return r == INPUT_INPUT_LOST || r == INPUT_NOT_ACQUIRED;
}

// The injected key ring.
struct InjectedRing {
    int32_t codes[INJECTED_KEY_RING_SIZE] = {};
    int write = 0;
    int read = 0;
    int count = 0;
};
InjectedRing g_injected;

}  // namespace

// --- the input system --------------------------------------------------------------------

InputSystem* directinput_create()
{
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
    std::memset(keyboard_snapshot, 0, sizeof keyboard_snapshot);
    if (InputDevice* k = keyboard_device.get()) {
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
        if (a == INPUT_DEVICE_GONE) gone = true;
        else if (a == INPUT_OK) input_device_poll(j);
    }
    if (gone) {
        // Unplugged: the controller is absent from now on.
        joystick_device.reset();
        caps_clear(joystick_caps);
        input_joystick_rest_state(nullptr, &joystick_snapshot);
    }
}

int32_t settings::SettingsNextAction()
{
    action_cursor = 0;
    SettingsPollDevices();
    return SettingsNextPolledAction();
}

int32_t settings::SettingsNextPolledAction()
{
    constexpr int kMouseFirst = 0, kJoystickFirst = 256, kKeysFirst = 512, kEnd = 768;
    if (action_cursor < kMouseFirst) action_cursor = kMouseFirst;
    while (action_cursor < kEnd) {
        const int c = action_cursor++;
        if (c < kJoystickFirst) {
            if (c >= SETTINGS_MOUSE_BUTTONS) {
                action_cursor = kJoystickFirst;
                continue;
            }
            if (static_cast<uint32_t>(c) < mouse_caps.buttons && pressed(mouse_snapshot.buttons[c]) &&
                mouse_action[c] != 0) {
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
        keyboard_snapshot[scan] = 0;
        const uint8_t* k = keyboard_snapshot;
        const int shift = pressed(k[kLeftShift]) || pressed(k[kRightShift]);
        const int ctrl = pressed(k[kLeftCtrl]) || pressed(k[kRightCtrl]);
        const int alt = pressed(k[kLeftAlt]) || pressed(k[kRightAlt]);
        const int32_t action = key_action[scan * SETTINGS_MODIFIER_COMBOS + shift * 4 + ctrl * 2 + alt];
        if (action != 0) return action;
    }
    return 0;
}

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
            std::snprintf(out, out_size, "JBUTTON%d", b + 1);
            return out;
        }
    }
    const uint8_t* k = keyboard_snapshot;
    for (int scan = 0; scan < SETTINGS_SCAN_CODES; ++scan) {
        if (is_modifier(scan) || !pressed(k[scan])) continue;
        const char* name = settings_key_name(scan);
        if (!name || !*name) continue;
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
    return mouse_caps.axes > 2 ? mouse_snapshot.wheel : 0;
}

// --- controller ------------------------------------------------------------------------------

controller_state_record controller_state;

int32_t controller_curve(int32_t value, int32_t zone)
{
    if (zone <= 0) return value;
    const int32_t magnitude = value < 0 ? -value : value;
    if (magnitude >= zone) return value;
    const int32_t curved = magnitude * magnitude / zone;
    return value < 0 ? -curved : curved;
}

void controller_setup()
{
    SettingsFile& s = game_settings();
    controller_state.kind = s.SettingGetInt("Controller");
    controller_state.hat_mode = s.SettingGetInt("PrimaryHatMode");
    controller_state.throttle = s.SettingGetInt("Throttle");
    controller_state.invert_y = s.SettingGetInt("MouseInvertY");
    if (controller_state.kind == CONTROLLER_NONE) controller_state.throttle = 0;
    s.SettingsPollDevices();
    for (int32_t& c : controller_state.centre) c = INPUT_AXIS_CENTRE;
}

int32_t controller_axis(flight_control_record* record, int axis)
{
    int32_t v = 0;
    int32_t zone = 250;
    switch (controller_state.kind) {
    case CONTROLLER_MOUSE:
        zone = 25;
        if (mouse_flight && view_state != 32) {
            if (axis == 0 && screen_width > 0) {
                v = (mouse_x - screen_width / 2) * 1000 / screen_width;
            } else if (axis == 1 && screen_height > 0) {
                v = (hud_centre_y - mouse_y) * 1000 / screen_height;
                if (controller_state.invert_y) v = -v;
            }
        }
        break;
    case CONTROLLER_JOYSTICK: {
        const SettingsFile& s = game_settings();
        if (s.SettingsJoystickAxisCount() < 2) {
            controller_state.kind = CONTROLLER_NONE;
            return 0;
        }
        const int32_t centre = axis >= 0 && axis < 4 ? controller_state.centre[axis] : INPUT_AXIS_CENTRE;
        v = mul_div(s.SettingsJoystickAxis(axis) - centre, 1050, 65536);
        break;
    }
    default:
        return 0;
    }
    const bool stored = record && axis >= 0 && axis < FLIGHT_AXES;
    if (focus_lost) return stored ? record->axis[axis] : 0;
    if (v < -500) v = -500;
    if (v > 500) v = 500;
    v = controller_curve(v, zone);
    if (stored) record->axis[axis] = v;
    return v;
}

int32_t controller_throttle(flight_control_record* record)
{
    if (!controller_state.throttle) return 100;
    if (!focus_lost) {
        const SettingsFile& s = game_settings();
        int32_t raw = s.SettingsJoystickAxis(2);
        if (raw == 0) raw = s.SettingsJoystickAxis(6);
        const int32_t throttle = raw >= 0 && raw <= INPUT_AXIS_MAX ? (INPUT_AXIS_MAX - raw) / 656 : 0;
        if (record) record->axis[2] = throttle;
        return throttle;
    }
    return record ? record->axis[2] : 0;
}

void controller_hats(flight_control_record* record)
{
    if (!record || controller_state.kind == CONTROLLER_NONE) return;
    const SettingsFile& s = game_settings();
    for (int h = 0; h < 2; ++h) {
        switch (s.SettingsJoystickPov(h)) {
        case 0: record->hat[h] = 3; break;
        case 9000: record->hat[h] = 2; break;
        case 18000: record->hat[h] = 1; break;
        case 27000: record->hat[h] = 0; break;
        default: record->hat[h] = 4; break;
        }
    }
}

void controller_recentre()
{
    if (controller_state.kind == CONTROLLER_NONE) return;
    const SettingsFile& s = game_settings();
    for (int a = 0; a < 4; ++a) controller_state.centre[a] = s.SettingsJoystickAxis(a);
    const char* voices[2] = {"BEEP07.WAV", nullptr};
    people_say(0, msg_lookup("SYS_JOYSTICK_CENTERED"), voices, 500, 15, 4);
}

bool controller_has_throttle_axis()
{
    return controller_state.throttle && game_settings().SettingsJoystickAxisCount() > 2;
}

bool controller_has_twist_axis()
{
    return controller_state.kind == CONTROLLER_JOYSTICK && opt_joystick_twist &&
           game_settings().SettingsJoystickAxisCount() > 3;
}

bool controller_has_hat()
{
    return game_settings().SettingsJoystickPovCount() >= 1;
}

bool controller_has_second_hat()
{
    return game_settings().SettingsJoystickPovCount() >= 2;
}

// --- key layer ---------------------------------------------------------------------------------

int32_t key_code(int scan_code, bool shift, bool alt, bool ctrl)
{
    return scan_code + (shift ? 100 : 0) + (alt ? 200 : 0) + (ctrl ? 400 : 0);
}

bool key_held(int scan_code)
{
    if (menu_current && (scan_code == 28 || scan_code == 57 || scan_code == 72 || scan_code == 80)) return false;
    if (menu_state == 2 && scan_code != kLeftCtrl && scan_code != kLeftShift && scan_code != kLeftAlt)
        return false;
    if (focus_lost) return false;
    if (scan_code_held(scan_code)) return true;
    if (!numlock_on()) return false;
    int vk = 0;
    switch (scan_code) {
    case 71: vk = vkey::numpad0 + 7; break;
    case 72: vk = vkey::numpad0 + 8; break;
    case 73: vk = vkey::numpad0 + 9; break;
    case 75: vk = vkey::numpad0 + 4; break;
    case 76: vk = vkey::numpad0 + 5; break;
    case 77: vk = vkey::numpad0 + 6; break;
    case 79: vk = vkey::numpad0 + 1; break;
    case 80: vk = vkey::numpad0 + 2; break;
    case 81: vk = vkey::numpad0 + 3; break;
    case 82: vk = vkey::numpad0; break;
    case 83: vk = vkey::decimal; break;
    default: return false;
    }
    return vk_held(vk);
}

int32_t next_key()
{
    if (g_injected.count > 0) {
        const int32_t code = g_injected.codes[g_injected.read];
        g_injected.read = (g_injected.read + 1) % INJECTED_KEY_RING_SIZE;
        --g_injected.count;
        return code;
    }
    // A press whose key has no scan code cannot be coded; it is passed over.
    for (int guard = 0; guard < KEY_RING_SIZE; ++guard) {
        const uint32_t entry = window_keycode_next();
        if (entry == 0) return 0;
        const int scan = static_cast<int>((entry >> 8) & 0xFF);
        if (scan == 0) continue;
        const bool shift = scan_code_held(kLeftShift) || scan_code_held(kRightShift);
        const bool alt = scan_code_held(kLeftAlt) != 0;
        const bool ctrl = scan_code_held(kLeftCtrl) != 0;
        return key_code(scan, shift, alt, ctrl);
    }
    return 0;
}

int32_t next_char()
{
    return static_cast<int32_t>(window_key_next());
}

int32_t inject_key(int32_t code)
{
    if (g_injected.count >= INJECTED_KEY_RING_SIZE) return 0;
    g_injected.codes[g_injected.write] = code;
    g_injected.write = (g_injected.write + 1) % INJECTED_KEY_RING_SIZE;
    return ++g_injected.count;
}

void key_flush()
{
    // Both rings hold at most 10 + 15 presses; the guard only stops a
    // window that keeps producing key presses while the pump runs.
    for (int guard = 0; guard < 256 && next_key() != 0; ++guard) {
    }
}

void keyboard_open()
{
    g_injected = InjectedRing{};
    key_flush();
}
