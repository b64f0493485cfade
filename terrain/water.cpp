// The water layer of the planet surface.
#include "terrain/pte2.h"

uint8_t pte2WaterMapFlag = 0;

void pte2InitWater() {}

void pte2FreeWaterTextures() {}

// Declared for the environment pass; draws nothing yet.
void pte2DrawWater() {}
