// Loading a planet: its height grids, textures and resources.
#include "terrain/pte2.h"

void pte2ReleasePlanetResources() {}
