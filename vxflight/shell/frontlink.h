#pragma once
// The link between the flight and the ship's computer screens.

// Runs the ship's computer screens from the active screen and returns the
// main loop state. Until the screens exist: the scenario screen (10) opened
// from the main menu starts an instant-action game (a fresh player asset
// object with the command ship "icmk2.3d", base "FLEETCOMHQ", region
// "EARTHZ") and makes the flight screen active; the flight screen returns
// the state unchanged; any other screen ends the game without saving (3).
int run_frontend();
// Saves the profile; the argument selects the caller's variant.
void save_profile(int variant);
// Runs the options screen (1 from the main menu).
void apply_options(int caller);
// Restores the player's route and drops cargo pods after a restart.
void route_restore();
void cargo_pod_drop();
