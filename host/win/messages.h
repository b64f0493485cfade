#pragma once
// Window messages: the queue of the game window, filled from SDL's events
// in the order the platform's own translation gives (a key-down, then the
// character it produces), and the posted quit message.
//
// Shapes of the parameters:
// - key messages (KEYDOWN, KEYUP, SYSKEYDOWN, SYSKEYUP): wparam = virtual key;
//   lparam bits 0-15 repeat count (1), bits 16-23 the set-1 scan code without
//   the E0 prefix, bit 24 extended key, bit 29 Alt held, bit 30 the key was
//   down before, bit 31 the key is being released.
// - CHAR, SYSCHAR: wparam = the character in Windows-1252; lparam as its key.
// - mouse messages: wparam = button bits (MOUSE_KEY_*); lparam = client x in
//   bits 0-15, client y in bits 16-31 (each signed 16-bit).
// - SIZE: wparam = SIZE_*; lparam = client width | client height << 16.
// - ACTIVATEAPP: wparam = 1 active, 0 not.
// - QUIT: wparam = the exit code.

#include <cstdint>

#include "host/win/window.h"

union SDL_Event;

enum WindowMessage : uint32_t {
    WMSG_NONE = 0,
    WMSG_CREATE,
    WMSG_DESTROY,
    WMSG_SIZE,
    WMSG_SETFOCUS,
    WMSG_KILLFOCUS,
    WMSG_ACTIVATEAPP,
    WMSG_SETCURSOR,
    WMSG_NCHITTEST,
    WMSG_SYSCOMMAND,
    WMSG_NCMOUSEMOVE,
    WMSG_MOUSEMOVE,
    WMSG_LBUTTONDOWN,
    WMSG_LBUTTONUP,
    WMSG_RBUTTONDOWN,
    WMSG_RBUTTONUP,
    WMSG_MBUTTONDOWN,
    WMSG_MBUTTONUP,
    WMSG_KEYDOWN,
    WMSG_KEYUP,
    WMSG_SYSKEYDOWN,
    WMSG_SYSKEYUP,
    WMSG_CHAR,
    WMSG_SYSCHAR,
    WMSG_EXITSIZEMOVE,
    WMSG_CLOSE,
    WMSG_QUIT,
};

constexpr uintptr_t SIZE_RESTORED = 0, SIZE_MINIMISED = 1, SIZE_MAXIMISED = 2;
constexpr uintptr_t MOUSE_KEY_LEFT = 0x01, MOUSE_KEY_RIGHT = 0x02, MOUSE_KEY_SHIFT = 0x04,
                    MOUSE_KEY_CONTROL = 0x08, MOUSE_KEY_MIDDLE = 0x10;
constexpr uintptr_t SYSCMD_SIZE = 0xF000, SYSCMD_MOVE = 0xF010, SYSCMD_MAXIMISE = 0xF030,
                    SYSCMD_MONITOR_POWER = 0xF170;   // system-menu commands (low 4 bits ignored)
constexpr intptr_t HIT_CLIENT = 1;   // answer to NCHITTEST: the point is in the client area
constexpr uint32_t KEY_LPARAM_EXTENDED = 1u << 24, KEY_LPARAM_ALT = 1u << 29,
                   KEY_LPARAM_WAS_DOWN = 1u << 30, KEY_LPARAM_RELEASED = 1u << 31;

struct WinMsg {
    WindowHandle window = nullptr;
    uint32_t message = WMSG_NONE;
    uintptr_t wparam = 0;
    intptr_t lparam = 0;
};

// Takes the next message, reading SDL's pending events first. False when none waits.
bool msg_peek_remove(WinMsg* out);
// Appends a message to the queue.
void msg_post(const WinMsg& msg);
// Posts the quit message with an exit code.
void msg_post_quit(int exit_code);
// The accelerator table of the game window: Alt+F4 becomes a command that
// the game does not handle. True when the message was taken by the table
// (it must not be dispatched).
bool msg_translate_accelerator(const WinMsg& msg);
// Key translation: characters are already queued after their key-downs by
// the layer, so this does nothing; it stays for the pump's shape.
void msg_translate(const WinMsg& msg);
// Sends a message to the window procedure; 0 without one.
intptr_t msg_dispatch(const WinMsg& msg);
// Default handling: CLOSE destroys the window; everything else answers 0.
intptr_t window_default_proc(WindowHandle window, uint32_t message, uintptr_t wparam, intptr_t lparam);

// Turns one SDL event into window messages at the end of the queue. The pump
// calls it for every event it reads; tests call it with scripted events.
void msg_feed_sdl_event(const SDL_Event& event);
// Drops every queued message (tests).
void msg_queue_clear();
// Number of queued messages (tests).
int msg_queue_size();

// Key-message parameters of a key (for the layer and tests).
intptr_t key_lparam(int scan, bool extended, bool alt_held, bool was_down, bool released);
