// The terrain draw passes and their render-state modes.
#include "terrain/pte2.h"

void pte2CheckShaderCaps(int, int) {}

// Until the draw passes are built a terrain draw sets no states of its own.
void pte2SetRenderState(int) {}

void pte2SetTerrainShaderConstants(float) {}
