#pragma once
// The game's link to the planet terrain engine.

// When the terrain engine is up, shuts it down and forgets the cached
// region, zone and site pointers.
void pte_shutdown();
