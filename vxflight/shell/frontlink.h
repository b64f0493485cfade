#pragma once
// The link between the flight and the ship's computer screens.

// Runs the ship's computer screens from the active screen and returns the
// main loop state. The flight screen returns the state unchanged; the
// launch, computer and profile ids and the exit box run the computers into
// the virtual back buffer and return the state they leave (1 after the exit
// box's yes); the scenario screen (10) opened from the main menu starts
// the instant-action game the player accepts there; any other screen ends
// the game without saving (3).
int run_frontend();
// Set when the Navitron screen opens; the flight side takes the set
// navigation point when flight resumes and clears it.
extern int navitron_visited;
// Saves the profile; the argument selects the caller's variant.
void save_profile(int variant);
// Runs the options screen (1 from the main menu).
void apply_options(int caller);
// Restores the player's route and drops cargo pods after a restart.
void route_restore();
void cargo_pod_drop();
