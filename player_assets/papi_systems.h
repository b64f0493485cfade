#pragma once
// The systems pass's side of the ship: the radiation of the four decks
// (deck 0: locations 1-12, deck 1: 13-21, deck 2: 22-49, deck 3: 50-58).
// For now only what a hit on the ship needs: a deck irradiated, and whether
// any location of the decks is contaminated.

struct PlayerAssets;

constexpr int PAPI_DECK_COUNT = 4;

// Every location of deck 0-3 becomes contaminated; then the ship condition.
void papi_irradiate_deck(PlayerAssets* p, int deck);
// True when a location of any deck is contaminated.
bool papi_any_deck_irradiated(PlayerAssets* p);
