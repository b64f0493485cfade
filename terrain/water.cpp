// The water layer of the planet surface.
#include "terrain/pte2.h"

void pte2InitWater() {}
