// Scan-code, virtual-key and character tables over SDL scancodes, and the
// held-key state the layer keeps from the events it translates.
#include "host/win/keys.h"

#include <SDL.h>

#include <array>

#include "host/win/window.h"

namespace {

// Translates SDL scancodes into PC scan codes, virtual keys and device codes through one constant
// table, and answers which keys are down. The lookups scan that table from the top and stop at the
// first fitting row, so row order decides ties. Held state is separate: key_state_note records
// presses and releases by SDL scancode, and vk_held combines that record with the table and the
// NumLock state at the time of the question. Character conversion uses neither the table nor any
// state. The keyboard-hook calls keep a flag of their own and pass the grab on to the SDL window.
struct KeyRow {
    SDL_Scancode sdl;
    int scan;
    bool extended;
    int vk;          // with NumLock on for the keypad
    int vk_nav;      // keypad keys with NumLock off (0: same as vk)
    int device_code; // 0: scan | (extended ? 0x80 : 0)
};

using namespace vkey;

// Each SDL scancode appears once, but other columns repeat. Scan 43 stands for both BACKSLASH and
// NONUSHASH, so a reverse lookup yields BACKSLASH because its row comes first. Scan 71 is keypad 7
// when not extended and Home when extended. Sided modifiers carry the generic codes here (shift,
// control, alt); the left and right codes are handled in the switches of scan_to_vk and vk_held.
constexpr KeyRow kRows[] = {
    {SDL_SCANCODE_ESCAPE, 1, false, escape, 0, 0},
    {SDL_SCANCODE_1, 2, false, digit0 + 1, 0, 0},
    {SDL_SCANCODE_2, 3, false, digit0 + 2, 0, 0},
    {SDL_SCANCODE_3, 4, false, digit0 + 3, 0, 0},
    {SDL_SCANCODE_4, 5, false, digit0 + 4, 0, 0},
    {SDL_SCANCODE_5, 6, false, digit0 + 5, 0, 0},
    {SDL_SCANCODE_6, 7, false, digit0 + 6, 0, 0},
    {SDL_SCANCODE_7, 8, false, digit0 + 7, 0, 0},
    {SDL_SCANCODE_8, 9, false, digit0 + 8, 0, 0},
    {SDL_SCANCODE_9, 10, false, digit0 + 9, 0, 0},
    {SDL_SCANCODE_0, 11, false, digit0, 0, 0},
    {SDL_SCANCODE_MINUS, 12, false, oem_minus, 0, 0},
    {SDL_SCANCODE_EQUALS, 13, false, oem_plus, 0, 0},
    {SDL_SCANCODE_BACKSPACE, 14, false, back, 0, 0},
    {SDL_SCANCODE_TAB, 15, false, tab, 0, 0},
    {SDL_SCANCODE_Q, 16, false, 'Q', 0, 0},
    {SDL_SCANCODE_W, 17, false, 'W', 0, 0},
    {SDL_SCANCODE_E, 18, false, 'E', 0, 0},
    {SDL_SCANCODE_R, 19, false, 'R', 0, 0},
    {SDL_SCANCODE_T, 20, false, 'T', 0, 0},
    {SDL_SCANCODE_Y, 21, false, 'Y', 0, 0},
    {SDL_SCANCODE_U, 22, false, 'U', 0, 0},
    {SDL_SCANCODE_I, 23, false, 'I', 0, 0},
    {SDL_SCANCODE_O, 24, false, 'O', 0, 0},
    {SDL_SCANCODE_P, 25, false, 'P', 0, 0},
    {SDL_SCANCODE_LEFTBRACKET, 26, false, oem_lbracket, 0, 0},
    {SDL_SCANCODE_RIGHTBRACKET, 27, false, oem_rbracket, 0, 0},
    {SDL_SCANCODE_RETURN, 28, false, enter, 0, 0},
    {SDL_SCANCODE_LCTRL, 29, false, control, 0, 0},
    {SDL_SCANCODE_A, 30, false, 'A', 0, 0},
    {SDL_SCANCODE_S, 31, false, 'S', 0, 0},
    {SDL_SCANCODE_D, 32, false, 'D', 0, 0},
    {SDL_SCANCODE_F, 33, false, 'F', 0, 0},
    {SDL_SCANCODE_G, 34, false, 'G', 0, 0},
    {SDL_SCANCODE_H, 35, false, 'H', 0, 0},
    {SDL_SCANCODE_J, 36, false, 'J', 0, 0},
    {SDL_SCANCODE_K, 37, false, 'K', 0, 0},
    {SDL_SCANCODE_L, 38, false, 'L', 0, 0},
    {SDL_SCANCODE_SEMICOLON, 39, false, oem_semicolon, 0, 0},
    {SDL_SCANCODE_APOSTROPHE, 40, false, oem_quote, 0, 0},
    {SDL_SCANCODE_GRAVE, 41, false, oem_grave, 0, 0},
    {SDL_SCANCODE_LSHIFT, 42, false, shift, 0, 0},
    {SDL_SCANCODE_BACKSLASH, 43, false, oem_backslash, 0, 0},
    {SDL_SCANCODE_NONUSHASH, 43, false, oem_backslash, 0, 0},
    {SDL_SCANCODE_Z, 44, false, 'Z', 0, 0},
    {SDL_SCANCODE_X, 45, false, 'X', 0, 0},
    {SDL_SCANCODE_C, 46, false, 'C', 0, 0},
    {SDL_SCANCODE_V, 47, false, 'V', 0, 0},
    {SDL_SCANCODE_B, 48, false, 'B', 0, 0},
    {SDL_SCANCODE_N, 49, false, 'N', 0, 0},
    {SDL_SCANCODE_M, 50, false, 'M', 0, 0},
    {SDL_SCANCODE_COMMA, 51, false, oem_comma, 0, 0},
    {SDL_SCANCODE_PERIOD, 52, false, oem_period, 0, 0},
    {SDL_SCANCODE_SLASH, 53, false, oem_slash, 0, 0},
    {SDL_SCANCODE_RSHIFT, 54, false, shift, 0, 0},
    {SDL_SCANCODE_KP_MULTIPLY, 55, false, multiply, 0, 0},
    {SDL_SCANCODE_LALT, 56, false, alt, 0, 0},
    {SDL_SCANCODE_SPACE, 57, false, space, 0, 0},
    {SDL_SCANCODE_CAPSLOCK, 58, false, caps_lock, 0, 0},
    {SDL_SCANCODE_F1, 59, false, f1, 0, 0},
    {SDL_SCANCODE_F2, 60, false, f1 + 1, 0, 0},
    {SDL_SCANCODE_F3, 61, false, f1 + 2, 0, 0},
    {SDL_SCANCODE_F4, 62, false, f1 + 3, 0, 0},
    {SDL_SCANCODE_F5, 63, false, f1 + 4, 0, 0},
    {SDL_SCANCODE_F6, 64, false, f1 + 5, 0, 0},
    {SDL_SCANCODE_F7, 65, false, f1 + 6, 0, 0},
    {SDL_SCANCODE_F8, 66, false, f1 + 7, 0, 0},
    {SDL_SCANCODE_F9, 67, false, f1 + 8, 0, 0},
    {SDL_SCANCODE_F10, 68, false, f1 + 9, 0, 0},
    // NumLock and Pause share the make code 69; the device codes tell them apart.
    {SDL_SCANCODE_NUMLOCKCLEAR, 69, true, num_lock, 0, 0x45},
    {SDL_SCANCODE_PAUSE, 69, false, pause, 0, 0xC5},
    {SDL_SCANCODE_SCROLLLOCK, 70, false, scroll_lock, 0, 0},
    {SDL_SCANCODE_KP_7, 71, false, numpad0 + 7, home, 0},
    {SDL_SCANCODE_KP_8, 72, false, numpad0 + 8, up, 0},
    {SDL_SCANCODE_KP_9, 73, false, numpad0 + 9, page_up, 0},
    {SDL_SCANCODE_KP_MINUS, 74, false, subtract, 0, 0},
    {SDL_SCANCODE_KP_4, 75, false, numpad0 + 4, left, 0},
    {SDL_SCANCODE_KP_5, 76, false, numpad0 + 5, clear, 0},
    {SDL_SCANCODE_KP_6, 77, false, numpad0 + 6, right, 0},
    {SDL_SCANCODE_KP_PLUS, 78, false, add, 0, 0},
    {SDL_SCANCODE_KP_1, 79, false, numpad0 + 1, end, 0},
    {SDL_SCANCODE_KP_2, 80, false, numpad0 + 2, down, 0},
    {SDL_SCANCODE_KP_3, 81, false, numpad0 + 3, page_down, 0},
    {SDL_SCANCODE_KP_0, 82, false, numpad0, insert, 0},
    {SDL_SCANCODE_KP_PERIOD, 83, false, decimal, del, 0},
    {SDL_SCANCODE_NONUSBACKSLASH, 86, false, oem_102, 0, 0},
    {SDL_SCANCODE_F11, 87, false, f1 + 10, 0, 0},
    {SDL_SCANCODE_F12, 88, false, f1 + 11, 0, 0},
    {SDL_SCANCODE_F13, 100, false, f1 + 12, 0, 0},
    {SDL_SCANCODE_F14, 101, false, f1 + 13, 0, 0},
    {SDL_SCANCODE_F15, 102, false, f1 + 14, 0, 0},
    {SDL_SCANCODE_KP_ENTER, 28, true, enter, 0, 0},
    {SDL_SCANCODE_RCTRL, 29, true, control, 0, 0},
    {SDL_SCANCODE_KP_DIVIDE, 53, true, divide, 0, 0},
    {SDL_SCANCODE_PRINTSCREEN, 55, true, print_screen, 0, 0},
    {SDL_SCANCODE_RALT, 56, true, alt, 0, 0},
    {SDL_SCANCODE_HOME, 71, true, home, 0, 0},
    {SDL_SCANCODE_UP, 72, true, up, 0, 0},
    {SDL_SCANCODE_PAGEUP, 73, true, page_up, 0, 0},
    {SDL_SCANCODE_LEFT, 75, true, left, 0, 0},
    {SDL_SCANCODE_RIGHT, 77, true, right, 0, 0},
    {SDL_SCANCODE_END, 79, true, end, 0, 0},
    {SDL_SCANCODE_DOWN, 80, true, down, 0, 0},
    {SDL_SCANCODE_PAGEDOWN, 81, true, page_down, 0, 0},
    {SDL_SCANCODE_INSERT, 82, true, insert, 0, 0},
    {SDL_SCANCODE_DELETE, 83, true, del, 0, 0},
    {SDL_SCANCODE_LGUI, 91, true, left_win, 0, 0},
    {SDL_SCANCODE_RGUI, 92, true, right_win, 0, 0},
    {SDL_SCANCODE_APPLICATION, 93, true, apps, 0, 0},
};

const KeyRow* find_row(int sdl_scancode)
{
    for (const KeyRow& r : kRows)
        if (r.sdl == sdl_scancode) return &r;
    return nullptr;
}

// An explicit device code wins over the derived one. Right Ctrl is derived as 29 | 0x80 = 0x9D.
// NumLock and Pause need the override because derivation would give them each other's codes:
// NumLock is marked extended and would become 0xC5, Pause would become 0x45.
int row_device_code(const KeyRow& r)
{
    return r.device_code ? r.device_code : (r.scan | (r.extended ? 0x80 : 0));
}

// Indexed by SDL scancode, not by scan code or virtual key, so the two Shift keys or the two Enter
// keys are tracked apart.
std::array<bool, SDL_NUM_SCANCODES> g_held{};
bool g_numlock = false;
// False until NumLock has been read from SDL or set by numlock_set; until then g_numlock is only a
// default.
bool g_numlock_known = false;
bool g_hook_swallow = false;

}  // namespace

KeyIdentity key_identity(int sdl_scancode, bool numlock)
{
    KeyIdentity k;
    const KeyRow* r = find_row(sdl_scancode);
    // A scancode without a row gives a default-constructed identity.
    if (!r) return k;
    k.scan = r->scan;
    k.extended = r->extended;
    // Only rows with a vk_nav react to NumLock. Keypad 7 gives numpad0 + 7 with it on and home
    // with it off, while scan and device code stay 71 either way.
    k.vk = (r->vk_nav && !numlock) ? r->vk_nav : r->vk;
    k.device_code = row_device_code(*r);
    return k;
}

int key_scancode_for_device_code(int device_code)
{
    for (const KeyRow& r : kRows)
        if (row_device_code(r) == device_code) return r.sdl;
    // 0 is SDL_SCANCODE_UNKNOWN, so it cannot be confused with a real key.
    return 0;
}

// Gives the unshifted character, except that letters come back in upper case. Shift and Caps Lock
// are not consulted, so oem_plus gives '=' and not '+'. Keys without a character, such as arrows
// and function keys, give 0.
int vk_to_char(int vk)
{
    if (vk >= 'A' && vk <= 'Z') return vk;
    // The code is returned unchanged, which is the digit's character only as long as digit0 equals
    // '0'.
    if (vk >= digit0 && vk <= digit0 + 9) return vk;
    if (vk >= numpad0 && vk <= numpad0 + 9) return '0' + (vk - numpad0);
    switch (vk) {
    case back: return 8;
    case tab: return 9;
    case enter: return 13;
    case escape: return 27;
    case space: return ' ';
    case multiply: return '*';
    case add: return '+';
    case subtract: return '-';
    case decimal: return '.';
    case divide: return '/';
    case oem_semicolon: return ';';
    case oem_plus: return '=';
    case oem_comma: return ',';
    case oem_minus: return '-';
    case oem_period: return '.';
    case oem_slash: return '/';
    case oem_grave: return '`';
    case oem_lbracket: return '[';
    case oem_backslash: return '\\';
    case oem_rbracket: return ']';
    case oem_quote: return '\'';
    case oem_102: return '\\';
    default: return 0;
    }
}

// Takes a scan code without its extended flag, so keypad keys resolve to their navigation meaning
// whatever NumLock says: 71 gives home, not numpad0 + 7. Codes found only in extended rows, such
// as 91, give 0.
int scan_to_vk(int scan)
{
    switch (scan) {
    case 42: return left_shift;
    case 54: return right_shift;
    // Must be settled before the loop: the NumLock row is extended and would be skipped, so 69
    // would come out as pause.
    case 69: return num_lock;
    default: break;
    }
    for (const KeyRow& r : kRows)
        if (r.scan == scan && !r.extended) return r.vk_nav ? r.vk_nav : r.vk;
    return 0;
}

int unicode_to_cp1252(uint32_t cp)
{
    // In these ranges the code page and Unicode agree. Code points 0x80 to 0x9F are left out
    // because the code page puts other characters there; they end up as '?'.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    // Entry i is the Unicode value of byte 0x80 + i, and 0 marks a byte with no character (0x81,
    // 0x8D, 0x8F, 0x90, 0x9D). For example 0x2122 sits at index 25 and so becomes 0x99.
    static const uint16_t high[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
        0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    for (int i = 0; i < 32; ++i)
        if (high[i] != 0 && high[i] == cp) return 0x80 + i;
    return '?';
}

// --- held keys ---------------------------------------------------------------

void key_state_note(int sdl_scancode, bool down)
{
    // Scancode 0 and values beyond the array are dropped, which keeps unknown keys from being
    // recorded and the index in bounds.
    if (sdl_scancode > 0 && sdl_scancode < SDL_NUM_SCANCODES) g_held[sdl_scancode] = down;
}

// A key counts as held until its release is noted, so this is the way to drop keys whose release
// never arrives.
void key_state_clear()
{
    g_held.fill(false);
}

bool scancode_held(int sdl_scancode)
{
    return sdl_scancode > 0 && sdl_scancode < SDL_NUM_SCANCODES && g_held[sdl_scancode];
}

bool numlock_on()
{
    // SDL's modifier state is read once, and only after video is initialised. Earlier calls return
    // false without caching it, so a later call tries again. After that the value changes only
    // through numlock_set, which also prevents this read if it comes first.
    if (!g_numlock_known && SDL_WasInit(SDL_INIT_VIDEO)) {
        g_numlock = (SDL_GetModState() & KMOD_NUM) != 0;
        g_numlock_known = true;
    }
    return g_numlock;
}

void numlock_set(bool on)
{
    g_numlock = on;
    g_numlock_known = true;
}

// Asks by meaning rather than by physical key: true if at least one held key currently produces
// vk. Enter is held through either Enter key.
bool vk_held(int vk)
{
    const bool numlock = numlock_on();
    switch (vk) {
    case shift: return g_held[SDL_SCANCODE_LSHIFT] || g_held[SDL_SCANCODE_RSHIFT];
    case control: return g_held[SDL_SCANCODE_LCTRL] || g_held[SDL_SCANCODE_RCTRL];
    case alt: return g_held[SDL_SCANCODE_LALT] || g_held[SDL_SCANCODE_RALT];
    // The table holds only the generic modifier codes, so without these cases the sided ones would
    // never be found.
    case left_shift: return g_held[SDL_SCANCODE_LSHIFT];
    case right_shift: return g_held[SDL_SCANCODE_RSHIFT];
    case left_control: return g_held[SDL_SCANCODE_LCTRL];
    case right_control: return g_held[SDL_SCANCODE_RCTRL];
    case left_alt: return g_held[SDL_SCANCODE_LALT];
    case right_alt: return g_held[SDL_SCANCODE_RALT];
    default: break;
    }
    for (const KeyRow& r : kRows) {
        if (!g_held[r.sdl]) continue;
        // Judged with NumLock as it is now, not as it was at the press. If keypad 7 is held while
        // NumLock goes off, it stops counting as numpad0 + 7 and starts counting as home.
        const int produced = (r.vk_nav && !numlock) ? r.vk_nav : r.vk;
        if (produced == vk) return true;
    }
    return false;
}

// --- system keys -------------------------------------------------------------

void keyboard_hook_install(bool swallow)
{
    // The flag is stored even when there is no window to grab, so keyboard_hook_swallowing reports
    // the request and not whether the grab took effect. Passing false releases an existing grab.
    g_hook_swallow = swallow;
    if (SDL_Window* w = win_sdl_window()) SDL_SetWindowKeyboardGrab(w, swallow ? SDL_TRUE : SDL_FALSE);
}

void keyboard_hook_remove()
{
    g_hook_swallow = false;
    if (SDL_Window* w = win_sdl_window()) SDL_SetWindowKeyboardGrab(w, SDL_FALSE);
}

bool keyboard_hook_swallowing()
{
    return g_hook_swallow;
}

// Returns default values without asking the system; accessibility_keys_put likewise ignores what
// it is given, so a get and put pair changes no system setting.
AccessibilityKeys accessibility_keys_get()
{
    return AccessibilityKeys{};
}

void accessibility_keys_put(const AccessibilityKeys&)
{
}
