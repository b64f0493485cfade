#pragma once
// The systems pass's side of the ship: the medibay and cloning pass, and the
// radiation of the four decks (deck 0: locations 1-12, deck 1: 13-21, deck
// 2: 22-49, deck 3: 50-58), each searched from its entry location (7, 16,
// 31, 52; deck 0 also holds the turbo shaft, location 1).

struct PlayerAssets;

constexpr int PAPI_DECK_COUNT = 4;

// Every location of deck 0-3 becomes contaminated; then the ship condition.
void papi_irradiate_deck(PlayerAssets* p, int deck);
// True when a location of the deck is contaminated: for deck 0 the turbo
// shaft, then the entry location and what a search from it finds without
// going back through the turbo shaft. False outside 0-3.
bool papi_deck_irradiated(PlayerAssets* p, int deck);
// True when any deck is.
bool papi_any_deck_irradiated(PlayerAssets* p);
// Clears the contamination of every location the deck's search finds (its
// occupants lose RADIATED); the medical officer reports a clean ship (320);
// then the ship condition. Nothing outside 0-3.
void papi_decontaminate_deck(PlayerAssets* p, int deck);
// The systems pass of a game minute: unstaffed repairs suspended; the
// chief engineer's damage, destruction, repair and repaired reports; the
// ship lost (5) when the reactor core is destroyed while the reactor gives
// output; the reactor core's failure (reports, the decks irradiated every
// 30 minutes, the reactor shut down); cargo bay 1 leaking its three
// dangerous kinds; the weapon launch slots reloaded; the ship condition.
// 0 unless the ship is lost.
constexpr int PAPI_SHIP_LOST = 5;
int papi_check_systems(PlayerAssets* p);
// The medibay's minute: a dead medical officer is cloned (the clone starts
// suspended without the power to switch the cloning module on); every clone
// is suspended while the module runs below 10 (or the main computer is down
// without the medical officer on station), else resumed and stepped, the
// finished ones placed in the medibay (report 334); and, the medical
// officer on station, one treatable patient in the medibay is treated from
// the cargo's medipaks (25) and vacpaks (38).
void papi_medibay_pass(PlayerAssets* p);
