// Model animations. No animation files are read yet: a model has no
// animations, and the keyframed flag of its root mesh is cleared as it is for
// a model without an animation list.
#include "engine/models/model_instance.h"

void ModelInstance::LoadAnimations()
{
    if (mesh)
        mesh->flags &= ~uint32_t(MESH_KEYFRAMED);
    animationCount = 0;
    animationFrameTotal = 0;
    animationCursor = 0;
}

void ModelInstance::CountAnimationFrames()
{
    animationCount = 0;
    animationFrameTotal = 0;
}
