// The rolling tile map of the planet surface, its craters and markers.
#include "terrain/pte2.h"

Pte2TileRecord pte2TileMap[256][256];

void pte2LoadCraters() {}

void pte2FreeMarkers(Pte2Planet* planet)
{
    if (planet) planet->markers = nullptr;
}
