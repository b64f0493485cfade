// The near-ground blend map, its detail patches and transition masks.
#include "terrain/pte2.h"

void pte2CreateNearQuads() {}

void pte2ReleaseNearQuads() {}

// Until the blend map is built no point lies inside it.
float pte2BlendHeightAt(float, float, int32_t*, int32_t*)
{
    return -1.0f;
}
