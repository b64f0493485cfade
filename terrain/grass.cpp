// Grass around the viewer.
#include "terrain/pte2.h"

void pte2InitGrass(int, int) {}

void pte2FreeGrass() {}
