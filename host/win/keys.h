#pragma once
// Keyboard facts the game's window code is written against: set-1 scan codes
// as the window messages carry them (without the E0 prefix, so the arrows and
// the navigation block report the keypad codes 71-83), virtual-key numbers,
// the character a key produces, Windows-1252 text, and the "is this key held
// now" query. One table of SDL scancodes serves the window messages here and
// the direct keyboard device codes of the input layer.

#include <cstdint>

// Virtual-key numbers. The values are the platform's: the game's tables
// (keypad digits 0x60-0x69, letters and digits as their ASCII codes) depend on them.
namespace vkey {
constexpr int back = 0x08, tab = 0x09, clear = 0x0C, enter = 0x0D;
constexpr int shift = 0x10, control = 0x11, alt = 0x12, pause = 0x13, caps_lock = 0x14;
constexpr int escape = 0x1B, space = 0x20, page_up = 0x21, page_down = 0x22;
constexpr int end = 0x23, home = 0x24, left = 0x25, up = 0x26, right = 0x27, down = 0x28;
constexpr int print_screen = 0x2C, insert = 0x2D, del = 0x2E;
constexpr int digit0 = 0x30;   // '0'..'9' are 0x30..0x39
constexpr int letter_a = 0x41; // 'A'..'Z' are 0x41..0x5A
constexpr int left_win = 0x5B, right_win = 0x5C, apps = 0x5D;
constexpr int numpad0 = 0x60;  // keypad digits with NumLock on: 0x60..0x69
constexpr int multiply = 0x6A, add = 0x6B, subtract = 0x6D, decimal = 0x6E, divide = 0x6F;
constexpr int f1 = 0x70;       // F1..F24 are 0x70..0x87
constexpr int num_lock = 0x90, scroll_lock = 0x91;
constexpr int left_shift = 0xA0, right_shift = 0xA1, left_control = 0xA2, right_control = 0xA3;
constexpr int left_alt = 0xA4, right_alt = 0xA5;
constexpr int oem_semicolon = 0xBA, oem_plus = 0xBB, oem_comma = 0xBC, oem_minus = 0xBD;
constexpr int oem_period = 0xBE, oem_slash = 0xBF, oem_grave = 0xC0, oem_lbracket = 0xDB;
constexpr int oem_backslash = 0xDC, oem_rbracket = 0xDD, oem_quote = 0xDE, oem_102 = 0xE2;
}  // namespace vkey

// What one physical key (an SDL scancode) is in the game's terms.
struct KeyIdentity {
    int scan = 0;         // set-1 make code without the E0 prefix; 0 = unknown key
    bool extended = false; // the E0 (or E1) prefix
    int vk = 0;           // virtual key as the key messages report it
    int device_code = 0;  // direct keyboard device code: scan, +0x80 for the extended keys
};

// The identity of a key. The keypad keys answer with their NumLock-on or
// NumLock-off virtual key (keypad 8: the digit key or the Up key).
KeyIdentity key_identity(int sdl_scancode, bool numlock_on);

// The SDL scancode whose device code is `device_code`, 0 when none.
int key_scancode_for_device_code(int device_code);

// The unshifted character a virtual key produces (letters in upper case,
// Enter 13, Esc 27, Backspace 8, Tab 9, keypad digits and operators), 0 for
// keys without a character.
int vk_to_char(int vk);

// The virtual key that a scan code maps to (the non-extended key of that
// code: 72 gives the Up key, 42 the left Shift, 29 Control, 56 Alt), 0 when none.
int scan_to_vk(int scan);

// One Unicode code point in Windows-1252; '?' for a character the code page lacks.
int unicode_to_cp1252(uint32_t code_point);

// --- held keys -------------------------------------------------------------
// The layer keeps the held state of every key from the events it has seen.

// Non-zero while a key with this virtual key is held. Generic Shift, Control
// and Alt answer for either side; the navigation keys also answer for the
// keypad keys that produce them with NumLock off, the keypad digit keys only
// with NumLock on.
bool vk_held(int vk);

// NumLock state as the layer knows it.
bool numlock_on();
void numlock_set(bool on);   // tests, and the layer itself on a NumLock press

// Records a key going down or up (called by the message translation).
void key_state_note(int sdl_scancode, bool down);
// Forgets every held key (focus loss: the key-ups go elsewhere).
void key_state_clear();
bool scancode_held(int sdl_scancode);

// --- system keys ----------------------------------------------------------
// The game keeps system key combinations (Alt+Tab, Ctrl+Esc, the Windows
// keys) to itself while `swallow` is set, by grabbing the keyboard while its
// window exists.
void keyboard_hook_install(bool swallow);
void keyboard_hook_remove();
bool keyboard_hook_swallowing();

// The accessibility-key settings (sticky, toggle and filter keys) with their
// shortcut bits. Linux desktops have no such system-wide shortcuts to switch
// off, so reading gives zeros and writing does nothing; the game keeps its calls.
struct AccessibilityKeys {
    uint32_t sticky = 0, toggle = 0, filter = 0;
};
namespace accessibility_bit {
constexpr uint32_t on = 0x01, hotkey_active = 0x04, confirm_hotkey = 0x08;
}
AccessibilityKeys accessibility_keys_get();
void accessibility_keys_put(const AccessibilityKeys& keys);
