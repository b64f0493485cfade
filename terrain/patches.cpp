// The per-frame terrain update, the far patch mesh and the distant map mesh.
#include "terrain/pte2.h"

void pte2CreatePatchBuffers() {}

void pte2ReleasePatchBuffers() {}

void pte2ReleaseMapMesh() {}
