#include "engine/effects/effectscene.h"

EffectScene* EffectScene::Instance()
{
    static EffectScene scene;
    return &scene;
}

void EffectScene::CreateJumpShaders() {}
