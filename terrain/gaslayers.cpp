// Gas giants' layers and the sky planes.
#include "terrain/pte2.h"

Pte2GasLayers pte2GasLayers;

void pte2LoadGasMap() {}

void pte2RebuildGasTexture() {}

// Until the layers are drawn only the highest index added is kept.
void pte2AddGasLayer(int index, const char*, float, float, uint32_t, int, int, int)
{
    pte2GasLayers.layerCounter = index;
}

void pte2FreeGasLayers()
{
    pte2GasLayers.layerCounter = 0;
}

// Declared for the environment pass; draws nothing yet.
void pte2DrawGasLayers() {}
