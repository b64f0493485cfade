// The rolling tile map of the planet surface, its craters and markers.
#include "terrain/pte2.h"

void pte2LoadCraters() {}

void pte2FreeMarkers(Pte2Planet* planet)
{
    if (planet) planet->markers = nullptr;
}
