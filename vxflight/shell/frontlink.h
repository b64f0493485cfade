#pragma once
// The link between the flight and the ship's computer screens: opening the
// screens the active screen asks for, drawn into the 640 x 480 virtual back
// buffer, and on the way back putting right what they may have changed (the
// sound, the controller, the window size), the route the player chose, the
// cargo jettisoned there and a change of profile; the options screen with
// the graphics, sound and window options; saving the player's profile.

#include <cstdint>

struct dynamic;
struct region;

// Runs the screen the active screen names and returns the next loop state:
// the computer screens (launches, computers, profile pages) are opened and
// left as for flight, the flight screen takes the chosen route and the
// jettisoned cargo, 7 runs the options, 99 the options from the Roster; any
// other id counts as 99. Ending on 99 returns 1 and on 98 2 (the active
// screen goes back to the last one prepared) unless the screens already
// ended the game; otherwise the loop state stands.
int run_frontend();

// Runs the options screen (7) and applies what changed. The caller: 1 from
// the main menu and the dispatcher, 0 from the flight keys.
void apply_options(int caller);

// Saves the player's profile and the settings file, after one game-time
// step when run_game_step is set. Nothing without an asset object, in
// instant action or while an instant-action game that saves nothing runs.
void save_profile(int run_game_step);
// Whether save_profile would save the profile now (which also writes the
// world into it): the callers that want the world saved write it alone
// only when it would not.
bool save_profile_due();

// With a route pending, a player object and a saved target: the player's
// target and links are cleared and its route plotted to the saved target.
void route_restore();
// Drops the cargo the player jettisoned in the computers as a pod beside
// the command craft (crew kinds left out); the request is cleared always.
void cargo_pod_drop();

// The screen run_frontend last prepared (20 after a return to flight).
extern int16_t last_screen;
// Set to 1 whenever the screen changes; the screens read it.
extern int16_t screen_prepared;
// Set whenever the screen changes, cleared when flight resumes.
extern int frontend_returning;
// Set by the computers when the player chose a destination (the Navitron);
// cleared before a screen opens, taken by route_restore.
extern int route_pending;
// The argument of the last apply_options; the screens read it.
extern int32_t options_caller;

// The profile-change bit of "ExitOption", set by the profile pages.
constexpr int EXIT_OPTION_PROFILE_CHANGED = 0x2000;

// Services the link calls where tests record or replace what it asks for.
struct FrontLinkHooks {
    int (*open_screen)(int screen);          // open_computer_screen
    void (*sound_restart)();                 // sound_close, then sound_init
    void (*controller_setup)();
    dynamic* (*launch_pod)(region* r, int kind, dynamic* launcher);   // dynamic_launch of a cargo pod
    void (*plot_route)(region* from, const char* system);             // route_plot_to_system
};
extern FrontLinkHooks frontlink_hooks;
FrontLinkHooks frontlink_default_hooks();
