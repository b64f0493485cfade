// Trees of the climate's tree sets.
#include "terrain/pte2.h"

void pte2InitTrees(int, int) {}

void pte2FreeTrees() {}

// Declared for the environment pass; draws nothing yet.
void pte2DrawTrees() {}
