#pragma once
// The game's link to the planet terrain engine.

// When the terrain engine is up, shuts it down and forgets the cached
// region, zone and site pointers.
void pte_shutdown();
// Sets the terrain link's defaults, starts the terrain engine once when the
// renderer exists and requests a refresh.
void pte_init();

// The terrain view-distance value ("TerrainVisibility": MAX 25, HIGH 24,
// MEDIUM 20, LOW 16, MIN 12).
extern int pte_view_distance;
