#pragma once
// The player asset tick: five calls make one game minute, each running one
// phase (0 the game minute and the ship's systems, 1 the crew, 2 the
// carried craft and units, 3 the medibay and the career, 4 the duty passes
// and the repair device), then the steps every call takes (evacuation,
// walking, the repair teams, the healing device). papi_tick itself is
// declared in papi.h, the phase counter in papi_craft.h.

#include <cstdint>

struct PlayerAssets;

// Item kinds of the two shipboard devices the tick works: the healing
// device (every member heals and rests) and the repair device (a damaged
// system is now and then made whole).
constexpr int PAPI_HEALING_DEVICE = 442, PAPI_REPAIR_DEVICE = 443;

// Completes the current cycle, then runs n whole cycles; 0.
int papi_run_cycles(PlayerAssets* p, unsigned n);
// Each deck whose hold timer runs and which is clean again releases its
// sweep crew (738 + deck) and stops its timer.
void papi_release_decks(PlayerAssets* p);
