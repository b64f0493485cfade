// The light effect: the renderer spot light it owns, and the cone sprite
// built in view space from the anchor each frame.
#include "engine/effects/light.h"

#include <cmath>

#include "engine/effects/effectlist.h"
#include "engine/graphics/displaydevice.h"
#include "host/gpu/device.h"

using namespace gpu;

namespace {

constexpr int vertex_fvf_index = 1;  // XYZ | DIFFUSE | TEX1
constexpr uint16_t cone_indices[6] = {0, 2, 4, 1, 2, 3};
constexpr int spot_light = 2;

}  // namespace

LightParams::LightParams() = default;

void LightParams::SetDefaults()
{
    *this = LightParams();
}

LightEffect::LightEffect(const Vector4& offset, const LightParams* p, int blend, const char* texture,
                         EffectKind effect_kind)
    : ParticleEffect(0, offset, blend, texture, effect_kind)
{
    if (p) params = *p;
    LightEffect::LoadResources();
}

LightEffect::~LightEffect()
{
    // A light left behind would stay enabled and light the scene for ever.
    if (light_index >= 0 && g_renderer && g_renderer == light_owner) g_renderer->DeleteLight(light_index);
}

void LightEffect::PlaceLight()
{
    Matrix4 r = anchor.GetWorldMatrix();
    r.ClearTranslation();
    Vector4 d;
    r.TransformPoint(d, params.direction);
    d.Normalize();
    g_renderer->SetLightDirection(light_index, d);
    g_renderer->SetLightPosition(light_index, anchor.GetPosition());
}

int LightEffect::LoadResources()
{
    ParticleEffect::LoadResources();
    live_count = 1;
    DisplayDevice* r = g_renderer;
    if (light_index >= 0 && r != light_owner) light_index = -1;
    // One light per effect: a second load sets the same light up again.
    if (params.light && light_index < 0 && r) {
        light_index = r->CreateLight();
        light_owner = light_index >= 0 ? r : nullptr;
    }
    if (light_index >= 0) {
        r->SetLightDiffuse(light_index, params.colour);
        r->SetLightAmbient(light_index, 0);
        r->SetLightSpecular(light_index, 0);
        r->SetLightType(light_index, spot_light);
        r->SetLightFalloff(light_index, 1.0f);
        r->SetLightCone(light_index, 0.9f * params.cone_angle, params.cone_angle);
        r->SetLightRange(light_index, params.range);
        r->SetLightAttenuation(light_index, 1.0f, 0.0f, 0.0f);
        PlaceLight();
        r->EnableLight(light_index, true);
    }
    ClearParticles();
    return 0;
}

void LightEffect::SubmitToBatch()
{
    Matrix4 view, mv;
    if (g_renderer) g_renderer->GetViewMatrix(view);
    view.Multiply(mv, anchor.GetWorldMatrix());  // the world matrix, then the view
    Vector4 P, Dv;
    mv.TransformPoint(P, anchor.GetOffset());
    mv.ClearTranslation();
    mv.TransformPoint(Dv, params.direction);
    Dv.Normalize();
    if (light_index >= 0 && g_renderer == light_owner) PlaceLight();
    // Across the cone's axis and the line of sight: half the far width.
    Vector4 sight, C;
    Dv.Add(sight, P);
    Dv.Cross(C, sight);
    C.Normalize();
    C *= params.range * std::tan(params.cone_angle * 0.5f);
    const Vector4 Q(P.x + Dv.x * params.range, P.y + Dv.y * params.range, P.z + Dv.z * params.range);
    const uint32_t c = params.colour;
    cone[0] = FlareVertex{P.x, P.y, P.z, c, 0.0f, 0.5f};
    cone[1] = FlareVertex{P.x, P.y, P.z, c, 1.0f, 0.5f};
    cone[2] = FlareVertex{Q.x, Q.y, Q.z, 0u, 0.5f, 0.5f};
    cone[3] = FlareVertex{Q.x - C.x, Q.y - C.y, Q.z, 0u, 1.0f, 0.5f};
    cone[4] = FlareVertex{Q.x + C.x, Q.y + C.y, Q.z, 0u, 0.0f, 0.5f};
}

void LightEffect::RenderSelf()
{
    D3DDisplayDevice* r = g_renderer;
    if (!r || !r->device || !r->IsReady()) return;
    r->SetTexture(texture_id, 0);
    const uint32_t alpha_test = effect_push_self_draw_states(CULL_NONE);
    r->PushState(RS_LIGHTING, 0);
    effect_set_blend_states(blend_mode);
    // The cone is in view space; the world matrix is the list's identity.
    r->PushViewMatrix();
    r->LoadViewIdentity();
    r->SetTextureStageState(0, tss::alpha_op, top::select_arg2);
    r->DrawIndexedUserPrimitives(cone, vertex_fvf_index, 5, cone_indices, 2, pt::triangle_list);
    r->SetTextureStageState(0, tss::alpha_op, top::select_arg1);
    r->PopState(RS_LIGHTING);
    effect_pop_self_draw_states(alpha_test);
    r->PopViewMatrix();
}
