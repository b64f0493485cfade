// Model drawing: the world box of each node after a transform update. The
// draw itself comes with the mesh drawing.
#include "engine/models/model_instance.h"

void ModelInstance::Draw(uint8_t, uint8_t, float, uint8_t) {}

void ModelInstance::UpdateWorldBox()
{
    // The eight corners of the node's bounds and their centre in world space.
    const Vector4& a = boundsMin;
    const Vector4& b = boundsMax;
    for (int i = 0; i < 8; ++i) {
        const Vector4 c((i & 1) ? b.x : a.x, (i & 2) ? b.y : a.y, (i & 4) ? b.z : a.z);
        c.Transformed(worldCorners[i], worldMatrix);
    }
    const Vector4 mid((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f);
    mid.Transformed(worldCentre, worldMatrix);
}
