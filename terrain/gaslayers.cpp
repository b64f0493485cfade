// Gas giants' layers and the sky planes.
#include "terrain/pte2.h"

void pte2LoadGasMap() {}

void pte2RebuildGasTexture() {}
