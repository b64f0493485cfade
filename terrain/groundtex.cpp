// Ground textures and the terrain's texture helpers.
#include "terrain/pte2.h"

void pte2FreePlanetTextures() {}
