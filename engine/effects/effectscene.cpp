#include "engine/effects/effectscene.h"

#include "engine/graphics/displaydevice.h"

EffectScene* EffectScene::Instance()
{
    static EffectScene scene;
    return &scene;
}

void EffectScene::CreateJumpShaders() {}

void EffectScene::SetJumpRenderStates()
{
    if (!g_renderer)
        return;
    using namespace gpu;
    g_renderer->SetPixelShader(-1);
    g_renderer->SetState(RS_CULL_MODE, CULL_CLOCKWISE);
    g_renderer->SetTextureStageState(0, tss::color_op, top::select_arg1);
    g_renderer->SetTextureStageState(0, tss::color_arg1, ta::texture);
    g_renderer->SetTextureStageState(0, tss::color_arg2, ta::diffuse);
    g_renderer->SetTextureStageState(0, tss::alpha_op, top::select_arg2);
    g_renderer->SetTextureStageState(0, tss::alpha_arg2, ta::diffuse);
    g_renderer->SetTextureStageState(1, tss::color_op, top::modulate);
    g_renderer->SetTextureStageState(1, tss::color_arg1, ta::current);
    g_renderer->SetTextureStageState(1, tss::color_arg2, ta::texture);
    g_renderer->SetTextureStageState(1, tss::alpha_op, top::disable);
}

void EffectScene::SetCloakConstants(Mesh*, float) {}

void EffectScene::SetHyperjumpConstants(Mesh*, float) {}
