#pragma once
// What the terrain link's files share between themselves (and their tests).

// Forgets the cached terrain region, zone and site of the name look-ups.
void pte_forget_location_caches();
// Clips a map rectangle to 127 pixels either side of its centre and gives
// the source texels (left, top, right, bottom) it shows around texel 128.
void pte_map_rectangle(int* left, int* top, int* right, int* bottom, float source[4]);
