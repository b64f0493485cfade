// The tile render records and the tile cache.
#include "terrain/pte2.h"

void pte2CreateTileCache() {}

void pte2FreeTileCache() {}
