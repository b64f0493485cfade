// The cloud layer of the planet surface.
#include "terrain/pte2.h"

Pte2CloudLayer pte2CloudLayer;

void pte2InitClouds() {}

// Until the cloud layer is drawn its map is not loaded.
void pte2LoadCloudMap(const char*) {}

void pte2FreeCloudMap() {}

// Declared for the environment pass; draws nothing yet.
void pte2DrawClouds() {}
