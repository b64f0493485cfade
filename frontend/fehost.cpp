/*
 * Fills the front end's table of services with the game's real functions. Some entries point
 * straight at a shell or host function; the small wrappers adapt the rest to the table's
 * signatures or join several calls into one service. Screens call through fe_host, so replacing an
 * entry redirects every call made through it.
 */
#include "frontend/fehost.h"

#include <cstdlib>

#include "host/win/clock.h"
#include "host/win/keys.h"
#include "host/win/window.h"
#include "platform/settings.h"
#include "vxflight/shell/testkeys.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/shell/worldframe.h"
#include "vxflight/sound/vxsound.h"

namespace {

void sleep_real(uint32_t ms) { host_sleep_ms(ms); }
// The scripted clicks of the program's tests (debug builds) ride on the
// screens' message pump.
void pump_real()
{
    // Messages are handled first, then the scripted clicks advance by one step for each pump.
    process_messages();
    test_clicks_step();
}
bool active_real() { return game_window && window_is_active(game_window); }
void cursor_real(int* x, int* y)
{
    *x = mouse_x;
    *y = mouse_y;
}
int buttons_real() { return mouse_buttons & 3; }
bool key_real(int vk) { return vk_held(vk); }
void flush_real() { key_ring_clear(char_ring); }
int action_real() { return game_settings().SettingsNextAction(); }
const char* binding_real(char* out, size_t size) { return game_settings().FormatButtonBinding(out, size); }
void play_real(const char* wav, float volume) { sound_play(wav, nullptr, nullptr, 0.0f, volume, 0.0f); }
void step_real()
{
    // The three calls form one step: elapsing the time must stay between preparing and finishing.
    game_step_prepare();
    vxf_elapse_time();
    game_step_finish();
}
bool closing_real() { return close_requested != 0; }
void fatal_exit_real(const char* text, int code)
{
    // The error is reported before the shutdown, and std::exit ends the program, so callers get no
    // return.
    fatal_error(text);
    game_shutdown();
    std::exit(code);
}

}  // namespace

FrontendHost frontend_host_defaults()
{
    FrontendHost h;
    h.time_ms = mm_time_ms;
    h.clock = clock_ms;
    h.sleep_ms = sleep_real;
    h.present = present_frame;
    h.pump = pump_real;
    h.window_active = active_real;
    h.cursor = cursor_real;
    h.buttons = buttons_real;
    h.key_down = key_real;
    h.next_char = window_key_next;
    h.flush_chars = flush_real;
    h.next_action = action_real;
    h.button_binding = binding_real;
    h.play = play_real;
    h.game_step = step_real;
    h.window_closing = closing_real;
    h.fatal_exit = fatal_exit_real;
    return h;
}

// Filled during static initialisation, so static initialisers in other files must not rely on it.
FrontendHost fe_host = frontend_host_defaults();

void fe_play(const char* wav) { fe_host.play(wav, FE_SOUND_VOLUME); }
