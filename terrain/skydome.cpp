// The sky dome and the stars.
#include "terrain/pte2.h"

// Until the dome is built the engine's sky-vertex colour is all it has.
void pte2SetSkyColour(uint32_t) {}

void pte2LoadSkyDome(int, float) {}

void pte2ReleaseSkyDome() {}
