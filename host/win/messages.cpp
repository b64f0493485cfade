// Window messages from SDL events, in the order the game's window procedure
// expects them.
#include "host/win/messages.h"

#include <SDL.h>

#include <deque>

#include "host/win/keys.h"
#include "host/win/video.h"

namespace {

// Ordered by arrival: post, msg_post and msg_post_quit add at the back, and msg_peek_remove takes
// from the front.
std::deque<WinMsg> g_queue;
uintptr_t g_buttons = 0;      // MOUSE_KEY_LEFT / RIGHT / MIDDLE held
// Text events do not name their key, so feed_text gives its characters the lparam of the latest
// key-down stored here.
intptr_t g_last_key_lparam = 0;

// Stamps the message with the window current at queueing time; msg_dispatch compares that handle
// again at delivery.
void post(uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    WinMsg m;
    m.window = window_current();
    m.message = message;
    m.wparam = wparam;
    m.lparam = lparam;
    g_queue.push_back(m);
}

bool ctrl_held()
{
    return scancode_held(SDL_SCANCODE_LCTRL) || scancode_held(SDL_SCANCODE_RCTRL);
}

bool alt_held()
{
    return scancode_held(SDL_SCANCODE_LALT) || scancode_held(SDL_SCANCODE_RALT);
}

uintptr_t mouse_wparam()
{
    uintptr_t w = g_buttons;
    if (scancode_held(SDL_SCANCODE_LSHIFT) || scancode_held(SDL_SCANCODE_RSHIFT)) w |= MOUSE_KEY_SHIFT;
    if (ctrl_held()) w |= MOUSE_KEY_CONTROL;
    return w;
}

// Packs x into the low and y into the high 16 bits. Negative positions survive as two's
// complement: (-1, -1) becomes 0xFFFFFFFF, so a reader must sign-extend each half.
intptr_t mouse_lparam(int x, int y)
{
    return static_cast<intptr_t>((static_cast<uint32_t>(x) & 0xFFFFu) |
                                 ((static_cast<uint32_t>(y) & 0xFFFFu) << 16));
}

// The character the platform's translation makes of a key that text input
// does not deliver: Enter, Backspace, Tab, Esc and Ctrl+letter.
int control_character(int vk, bool ctrl, bool alt)
{
    // Ctrl+A to Ctrl+Z give 1 to 26, so Ctrl+C is 'C' - 'A' + 1 = 3. feed_text drops text under
    // plain Ctrl, so these characters are queued once.
    if (ctrl && !alt) {
        if (vk >= 'A' && vk <= 'Z') return vk - 'A' + 1;
        if (vk == vkey::enter) return 10;
        if (vk == vkey::back) return 127;
        return 0;
    }
    // Ctrl with Alt is how AltGr can appear; whatever it types arrives as text through feed_text.
    if (ctrl) return 0;
    switch (vk) {
    case vkey::enter: return 13;
    case vkey::back: return 8;
    case vkey::tab: return 9;
    case vkey::escape: return 27;
    default: return 0;
    }
}

void feed_key(const SDL_KeyboardEvent& k, bool down)
{
    const int sc = k.keysym.scancode;
    // Both states must be read before key_state_note changes them: the old Alt state is needed
    // when Alt itself is released, and the old key state tells a first press from a repeat.
    const bool alt_before = alt_held();
    const bool was_down = scancode_held(sc);
    key_state_note(sc, down);
    // Only the first press toggles, so auto-repeat does not flip NumLock back and forth. It
    // happens before key_identity, which picks the keypad virtual keys by this state.
    if (down && sc == SDL_SCANCODE_NUMLOCKCLEAR && !was_down) numlock_set(!numlock_on());
    const KeyIdentity id = key_identity(sc, numlock_on());
    // An unknown key still has its held state recorded above, but queues no message.
    if (id.scan == 0) return;
    const bool ctrl = ctrl_held();
    // Releasing Alt has already cleared its held state, so the earlier value is used; the key-up
    // of Alt alone thus goes out as SYSKEYUP.
    const bool alt = down ? alt_held() : alt_before;
    // Alt without Ctrl makes a system key, and F10 (f1 + 9) is one with or without modifiers.
    const bool sys = (alt && !ctrl) || id.vk == vkey::f1 + 9;
    const intptr_t lp = key_lparam(id.scan, id.extended, alt, down ? was_down : true, !down);
    if (down) {
        post(sys ? WMSG_SYSKEYDOWN : WMSG_KEYDOWN, static_cast<uintptr_t>(id.vk), lp);
        g_last_key_lparam = lp;
        const int c = control_character(id.vk, ctrl, alt);
        if (c) post(alt && !ctrl ? WMSG_SYSCHAR : WMSG_CHAR, static_cast<uintptr_t>(c), lp);
    } else {
        post(sys ? WMSG_SYSKEYUP : WMSG_KEYUP, static_cast<uintptr_t>(id.vk), lp);
    }
}

// Decodes UTF-8 text and queues its characters in Windows-1252.
void feed_text(const char* text)
{
    const bool ctrl = ctrl_held();
    // Left Alt marks text as SYSCHAR. Right Alt does not, because as AltGr it takes part in
    // ordinary typing.
    const bool left_alt = scancode_held(SDL_SCANCODE_LALT);
    if (ctrl && !alt_held()) return;  // Ctrl+key characters come from the key-down
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        uint32_t cp = *p;
        int extra = 0;
        // The lead byte gives the number of continuation bytes, each adding six bits. For C3 A9,
        // 0xC3 leaves 3 with one byte to come, and (3 << 6) | 0x29 is 0xE9.
        if (cp >= 0xF0) { cp &= 0x07; extra = 3; }
        else if (cp >= 0xE0) { cp &= 0x0F; extra = 2; }
        else if (cp >= 0xC0) { cp &= 0x1F; extra = 1; }
        else if (cp >= 0x80) { ++p; continue; }  // stray continuation byte
        ++p;
        bool ok = true;
        for (int i = 0; i < extra; ++i) {
            // The terminating zero also fails this test, so a sequence cut short cannot run past
            // the end of the text. The byte that fails is not consumed and is read as the start of
            // the next character.
            if ((*p & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (*p & 0x3F);
            ++p;
        }
        // Control codes are left out here because control_character already queued them with the
        // key-down.
        if (!ok || cp < 0x20 || cp == 0x7F) continue;
        const int c = unicode_to_cp1252(cp);
        post(left_alt && !ctrl ? WMSG_SYSCHAR : WMSG_CHAR, static_cast<uintptr_t>(c), g_last_key_lparam);
    }
}

uintptr_t button_bit(uint8_t button)
{
    switch (button) {
    case SDL_BUTTON_LEFT: return MOUSE_KEY_LEFT;
    case SDL_BUTTON_RIGHT: return MOUSE_KEY_RIGHT;
    case SDL_BUTTON_MIDDLE: return MOUSE_KEY_MIDDLE;
    default: return 0;
    }
}

void feed_button(const SDL_MouseButtonEvent& b, bool down)
{
    const uintptr_t bit = button_bit(b.button);
    if (!bit) return;
    // The mask changes before mouse_wparam reads it, so a down message includes its own button and
    // an up message does not.
    if (down) g_buttons |= bit;
    else g_buttons &= ~bit;
    uint32_t msg = 0;
    if (bit == MOUSE_KEY_LEFT) msg = down ? WMSG_LBUTTONDOWN : WMSG_LBUTTONUP;
    else if (bit == MOUSE_KEY_RIGHT) msg = down ? WMSG_RBUTTONDOWN : WMSG_RBUTTONUP;
    else msg = down ? WMSG_MBUTTONDOWN : WMSG_MBUTTONUP;
    post(msg, mouse_wparam(), mouse_lparam(b.x, b.y));
}

// Keeps a single CLOSE waiting: SDL can report both a window close and SDL_QUIT for the same click
// on the last window.
bool close_queued()
{
    for (const WinMsg& m : g_queue)
        if (m.message == WMSG_CLOSE) return true;
    return false;
}

void feed_window_event(const SDL_WindowEvent& w)
{
    switch (w.event) {
    case SDL_WINDOWEVENT_SHOWN: window_note_shown(true); break;
    case SDL_WINDOWEVENT_HIDDEN: window_note_shown(false); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        window_note_focus(true);
        // The display tells SDL the lock state when the window gets the keyboard.
        numlock_set((SDL_GetModState() & KMOD_NUM) != 0);
        post(WMSG_ACTIVATEAPP, 1, 0);
        post(WMSG_SETFOCUS, 0, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        window_note_focus(false);
        // Keys and buttons released while another window has the focus are not reported here, so
        // anything still marked as held would stay stuck.
        key_state_clear();
        g_buttons = 0;
        post(WMSG_ACTIVATEAPP, 0, 0);
        post(WMSG_KILLFOCUS, 0, 0);
        break;
    case SDL_WINDOWEVENT_LEAVE: post(WMSG_NCMOUSEMOVE, 0, mouse_lparam(-1, -1)); break;
    case SDL_WINDOWEVENT_MINIMIZED:
        window_note_minimised(true);
        post(WMSG_SIZE, SIZE_MINIMISED, 0);
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED: {
        window_note_minimised(false);
        // These events carry no size, so the client size is asked from the window.
        int cw = 0, ch = 0;
        window_client_size(window_current(), &cw, &ch);
        post(WMSG_SIZE, w.event == SDL_WINDOWEVENT_MAXIMIZED ? SIZE_MAXIMISED : SIZE_RESTORED,
             mouse_lparam(cw, ch));
        break;
    }
    case SDL_WINDOWEVENT_SIZE_CHANGED: post(WMSG_SIZE, SIZE_RESTORED, mouse_lparam(w.data1, w.data2)); break;
    case SDL_WINDOWEVENT_CLOSE:
        if (!close_queued()) post(WMSG_CLOSE, 0, 0);
        break;
    default: break;
    }
}

}  // namespace

// Builds the key lparam with a repeat count of 1. A first press of Up (scan 72, extended) gives
// 0x01480001, and its release sets bits 30 and 31 as well, giving 0xC1480001.
intptr_t key_lparam(int scan, bool extended, bool alt, bool was_down, bool released)
{
    uint32_t lp = 1u | ((static_cast<uint32_t>(scan) & 0xFFu) << 16);
    if (extended) lp |= KEY_LPARAM_EXTENDED;
    if (alt) lp |= KEY_LPARAM_ALT;
    if (was_down) lp |= KEY_LPARAM_WAS_DOWN;
    if (released) lp |= KEY_LPARAM_RELEASED;
    return static_cast<intptr_t>(lp);
}

void msg_feed_sdl_event(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_KEYDOWN: feed_key(e.key, true); break;
    case SDL_KEYUP: feed_key(e.key, false); break;
    case SDL_TEXTINPUT: feed_text(e.text.text); break;
    case SDL_MOUSEMOTION:
        // SETCURSOR goes ahead of the move, so the window procedure can choose the cursor before
        // it handles the new position.
        post(WMSG_SETCURSOR, 0, HIT_CLIENT);
        post(WMSG_MOUSEMOVE, mouse_wparam(), mouse_lparam(e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN: feed_button(e.button, true); break;
    case SDL_MOUSEBUTTONUP: feed_button(e.button, false); break;
    case SDL_WINDOWEVENT: feed_window_event(e.window); break;
    case SDL_QUIT:
        // A close request for the whole program (SIGTERM, the session ending).
        if (window_current() && !close_queued()) post(WMSG_CLOSE, 0, 0);
        break;
    default: break;
    }
}

bool msg_peek_remove(WinMsg* out)
{
    // Without SDL's event system, messages posted by hand can still be taken. Otherwise all
    // pending events are translated first, and they line up behind messages already queued.
    if (SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) msg_feed_sdl_event(e);
    }
    if (g_queue.empty()) return false;
    // A null `out` still removes the message.
    if (out) *out = g_queue.front();
    g_queue.pop_front();
    return true;
}

void msg_post(const WinMsg& msg)
{
    g_queue.push_back(msg);
}

// The quit message waits its turn behind those already queued. It has no window, so msg_dispatch
// answers 0 for it and the pump must recognise it itself. Exit code -1 is stored as 0xFFFFFFFF.
void msg_post_quit(int exit_code)
{
    WinMsg m;
    m.message = WMSG_QUIT;
    m.wparam = static_cast<uintptr_t>(static_cast<uint32_t>(exit_code));
    g_queue.push_back(m);
}

bool msg_translate_accelerator(const WinMsg& msg)
{
    // The one entry: Alt+F4 maps to a command nobody handles.
    return msg.message == WMSG_SYSKEYDOWN && msg.wparam == static_cast<uintptr_t>(vkey::f1 + 3) &&
           (static_cast<uint32_t>(msg.lparam) & KEY_LPARAM_ALT);
}

void msg_translate(const WinMsg&)
{
}

intptr_t msg_dispatch(const WinMsg& msg)
{
    // A message may outlive its window; one whose handle is no longer the current window is
    // dropped with 0.
    if (!msg.window || msg.window != window_current()) return 0;
    WindowProc proc = window_procedure();
    return proc ? proc(msg.window, msg.message, msg.wparam, msg.lparam) : 0;
}

intptr_t window_default_proc(WindowHandle window, uint32_t message, uintptr_t, intptr_t)
{
    if (message == WMSG_CLOSE) window_destroy(window);
    return 0;
}

// Resets the button mask along with the queue; the held keys are kept elsewhere and stay as they
// are.
void msg_queue_clear()
{
    g_queue.clear();
    g_buttons = 0;
}

int msg_queue_size()
{
    return static_cast<int>(g_queue.size());
}
