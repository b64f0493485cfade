// The per-frame terrain update, the far patch mesh and the distant map mesh.
#include "terrain/pte2.h"

void pte2CreatePatchBuffers() {}

void pte2ReleasePatchBuffers() {}

void pte2ReleaseMapMesh() {}

// Until the patch meshes are built the update only runs the climate step
// and clears the flags a rebuild would clear.
void pte2UpdateTerrain(int)
{
    if (!pte2Engine.terrainEnabled) return;
    pte2UpdateClimate();
    pte2Engine.forceRebuild = 0;
    pte2Engine.changed = 0;
}
