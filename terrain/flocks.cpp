// Terrain objects: the flocks of the climate's flock sets.
#include "terrain/pte2.h"

void pte2InitObjects(int, int) {}

void pte2FreeObjects() {}
