// The game's input: the flight controller's axes, throttle and hats over the
// settings object's devices (platform/input_devices.cpp), and the key layer.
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

// The injected key ring.
struct InjectedRing {
    // A fixed ring: read and write chase each other modulo INJECTED_KEY_RING_SIZE. They are equal
    // both when the ring is empty and when it is full, so count alone tells the two apart and has
    // to change with either index.
    int32_t codes[INJECTED_KEY_RING_SIZE] = {};
    int write = 0;
    int read = 0;
    int count = 0;
};
InjectedRing g_injected;

}  // namespace

// --- controller ------------------------------------------------------------------------------

controller_state_record controller_state;

// The squared response softens small movements and meets the straight line at the edge of the
// zone, so there is no jump. With zone 250, 100 becomes 10000 / 250 = 40 and -100 becomes -40.
// Integer division also leaves a small dead band: 15 gives 225 / 250 = 0, while 16 gives 1.
int32_t controller_curve(int32_t value, int32_t zone)
{
    if (zone <= 0) return value;
    const int32_t magnitude = value < 0 ? -value : value;
    if (magnitude >= zone) return value;
    const int32_t curved = magnitude * magnitude / zone;
    return value < 0 ? -curved : curved;
}

// Besides reading the settings this discards the centres taken by controller_recentre, so a
// recentred stick has to be centred again after each call.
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
        // The mouse gets a curve zone a tenth as wide, so it answers in proportion from 25 on.
        zone = 25;
        if (mouse_flight && view_state != 32) {
            if (axis == 0 && screen_width > 0) {
                // The window's full width spans 1000 units: at 640 pixels, mouse_x 480 gives 160 *
                // 1000 / 640 = 250. The vertical axis below is positive above the HUD centre,
                // unless inverted.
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
            // This lasts until controller_setup reads the setting again; until then every axis
            // reads 0 and the record keeps its old values.
            controller_state.kind = CONTROLLER_NONE;
            return 0;
        }
        const int32_t centre = axis >= 0 && axis < 4 ? controller_state.centre[axis] : INPUT_AXIS_CENTRE;
        // Scaling by 1050 rather than 1000 lets a stick reach the limit slightly before its end
        // stop: an offset of 32,767 comes to about 525, which is clamped to 500 below.
        v = mul_div(s.SettingsJoystickAxis(axis) - centre, 1050, 65536);
        break;
    }
    default:
        return 0;
    }
    const bool stored = record && axis >= 0 && axis < FLIGHT_AXES;
    // Without the focus the last stored value stands, so the controls hold their position instead
    // of following a device the player is using elsewhere.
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
        // A zero on axis 2 passes the reading on to axis 6. If that is zero too, raw 0 counts as
        // full throttle, because the scale runs backwards: INPUT_AXIS_MAX is idle.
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
        // Only the four exact angles count; a diagonal such as 4500 falls to the default and reads
        // as centred.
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
    // controller_axis subtracts these, so a stick resting at 33,768 reads 0 from now on.
    for (int a = 0; a < 4; ++a) controller_state.centre[a] = s.SettingsJoystickAxis(a);
    const char* voices[2] = {"BEEP07.WAV", nullptr};
    people_say(0, msg_lookup("SYS_JOYSTICK_CENTERED"), voices, 500, 15, 4);
}

bool controller_has_throttle_axis()
{
    // The throttle is axis 2, so at least three axes are needed; the twist below is axis 3 and
    // needs four.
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
    // An open menu takes Enter, Space, Up and Down for itself. Codes 72 and 80 are also keypad 8
    // and 2, so those are hidden here before the NumLock lookup can find them.
    if (menu_current && (scan_code == 28 || scan_code == 57 || scan_code == 72 || scan_code == 80)) return false;
    if (menu_state == 2 && scan_code != kLeftCtrl && scan_code != kLeftShift && scan_code != kLeftAlt)
        return false;
    if (focus_lost) return false;
    if (scan_code_held(scan_code)) return true;
    if (!numlock_on()) return false;
    int vk = 0;
    // Scan codes 71 to 83 follow the keypad's layout, not its digits: 71 is 7 and 79 is 1. Codes
    // 74 and 78 carry no digit and so report not held.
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
    // Injected codes are returned as queued, with no modifiers added, so the caller of inject_key
    // must have coded them already.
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
        // The scan code sits in bits 8 to 15 of the entry.
        const int scan = static_cast<int>((entry >> 8) & 0xFF);
        if (scan == 0) continue;
        // Either Shift key counts, but only the left Alt and left Ctrl do.
        const bool shift = scan_code_held(kLeftShift) || scan_code_held(kRightShift);
        const bool alt = scan_code_held(kLeftAlt) != 0;
        const bool ctrl = scan_code_held(kLeftCtrl) != 0;
        return key_code(scan, shift, alt, ctrl);
    }
    return 0;
}

int32_t next_char()
{
    // Typed characters come from their own queue; key_flush does not read it.
    return static_cast<int32_t>(window_key_next());
}

// The code must not be 0: next_key would hand it out as "nothing waiting", and key_flush would
// stop there.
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
    // Resetting the ring first lets the flush go straight to the window's key presses.
    g_injected = InjectedRing{};
    key_flush();
}
