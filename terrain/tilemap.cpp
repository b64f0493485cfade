// The rolling tile map of the planet surface, its craters and markers.
#include "terrain/pte2.h"

Pte2TileRecord pte2TileMap[256][256];
int32_t pte2CraterGroundCodes[4] = {255, 255, 255, 255};

void pte2LoadCraters() {}

void pte2FreeMarkers(Pte2Planet* planet)
{
    if (planet) planet->markers = nullptr;
}
