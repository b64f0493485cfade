// The near-ground blend map, its detail patches and transition masks.
#include "terrain/pte2.h"

void pte2CreateNearQuads() {}

void pte2ReleaseNearQuads() {}
