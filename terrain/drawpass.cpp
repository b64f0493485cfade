// The terrain draw passes and their render-state modes.
#include "terrain/pte2.h"

void pte2CheckShaderCaps(int, int) {}
