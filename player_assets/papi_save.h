#pragma once
// The saved game of a player profile, "save\player%d.sgd" under the game
// folder: the player asset object, its event log and the world save, for
// profiles 0-9.
//
// For now no profile is stored: nothing is written and nothing loads, so
// every profile counts as free.

#include <cstdint>

struct PlayerAssets;

// Writes the file of the profile; profile 99 writes nothing and answers 1.
// For now: nothing is written, 1.
int16_t papi_save_game(PlayerAssets* p, int16_t profile);
// Loads the file of the profile into the object: 0 when it loaded, non-zero
// when the file is missing, its seal is broken or its layout stamp differs.
// For now: 1.
int16_t papi_load_game(PlayerAssets* p, int16_t profile);
