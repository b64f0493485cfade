// Grass around the viewer.
#include "terrain/pte2.h"

void pte2InitGrass(int, int) {}

void pte2FreeGrass() {}

// Declared for the environment pass; draws nothing yet.
void pte2DrawGrass() {}
