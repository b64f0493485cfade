#pragma once
// What the front end asks of the window, the clock, the input devices, the
// sound and the game-time step, as one table of services. The screens reach
// the outside only through it, so tests drive them with a fake clock,
// scripted input and no window.

#include <cstddef>
#include <cstdint>

struct FrontendHost {
    uint32_t (*time_ms)();             // the multimedia clock (never 0)
    int (*clock)();                    // milliseconds since the clock's first call
    void (*sleep_ms)(uint32_t ms);
    void (*present)();                 // presents the frame (at most once per 2 ms)
    void (*pump)();                    // handles the pending window messages
    bool (*window_active)();           // the game window has the focus
    void (*cursor)(int* x, int* y);    // the pointer in client pixels
    int (*buttons)();                  // 1 while the left button is down, 2 the right
    bool (*key_down)(int vk);          // a virtual key (0-255) is held now
    uint32_t (*next_char)();           // the typed-character ring, 0 when empty
    void (*flush_chars)();             // empties the typed-character ring
    int (*next_action)();              // the next bound action that is down, 0 none
    // The binding text of the first key, mouse or joystick button the input
    // devices report down (polled now), null when none is.
    const char* (*button_binding)(char* out, size_t size);
    void (*play)(const char* wav, float volume);
    void (*game_step)();               // the 12-second game-time step
    bool (*window_closing)();          // the window was asked to close (its close box, the session's end)
    // Reports an unrecoverable error (the fatal-error box and log), shuts the
    // game down in order and exits with the code.
    void (*fatal_exit)(const char* text, int code);
};

// The services in use; tests replace entries and put the defaults back.
extern FrontendHost fe_host;
// The game's own services: the window, the shell's clock and input, the
// sound manager and the shell's game-time step.
FrontendHost frontend_host_defaults();

// Front-end sounds all play at this volume.
constexpr float FE_SOUND_VOLUME = 0.8f;
void fe_play(const char* wav);
