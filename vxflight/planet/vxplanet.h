#pragma once
// Planets seen from space: sphere meshes and their textures.

// Builds the planet meshes with their levels of detail, flat planets and rings.
void planet_init();
// Frees the planet meshes and the cached planet textures.
void planet_free();
// Forgets the four cached planet textures.
void planet_texture_cache_clear();
