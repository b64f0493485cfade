// The near-ground blend map, its detail patches and transition masks.
#include "terrain/pte2.h"

void pte2CreateNearQuads() {}

void pte2ReleaseNearQuads() {}

// Until the blend map is built no point lies inside it.
float pte2BlendHeightAt(float, float, int32_t*, int32_t*)
{
    return -1.0f;
}

// Until the blend map is built there are no detail patches, masks or near
// quads to make, fill or free.
void pte2LoadTransitions() {}

void pte2FreeDetailPatches() {}

void pte2UpdateBlendMap() {}

void pte2BuildNearQuads() {}
