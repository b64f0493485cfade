// The glow pass: the glowing parts that meshes, models and effects queued
// while the scene drew (glow maps, electric arcs, anomalies, beams and, on
// the shader-model-2.0 path, cloaked and jumping hulls) are drawn again into
// a 512 x 512 target over a depth-only pass of the queued occluders, blurred
// into a second target and added onto the frame. Also the per-frame lists,
// the targets and their handling around a device reset.
//
// The pass writes several states the renderer's cache also owns straight to
// the device and leaves them so (z test off after the shader-model-2.0
// variant); the frame's later draws rely on that order.
#include "engine/effects/anomaly.h"
#include "engine/effects/effectscene.h"
#include "engine/graphics/displaydevice.h"
#include "engine/graphics/shadermanager.h"
#include "engine/models/mesh.h"
#include "engine/models/model_instance.h"
#include "host/gpu/device.h"

using namespace gpu;

namespace {

constexpr uint32_t kGlowSize = 512;
// How far the blur and the composite each reach from a pixel, in texels of
// the glow targets: their widest tap (5) and the filter's texel.
constexpr float kBlurReach = 6.0f / float(kGlowSize);

// The full-screen quad in clip space (the screen layout of the glow pairs).
const float kScreenQuad[16] = {1, 1, 0, 1, -1, 1, 0, 1, -1, -1, 0, 1, 1, -1, 0, 1};

void release_surface(Surface*& s)
{
    if (s) s->release();
    s = nullptr;
}

void release_texture(Texture*& t)
{
    if (t) t->release();
    t = nullptr;
}

Texture* make_glow_target(Device& d)
{
    Texture* t = nullptr;
    const uint32_t size = next_power_of_two(kGlowSize);
    if (failed(d.create_texture(size, size, 1, usage::render_target, fmt::a8r8g8b8, pool::default_, &t))) return nullptr;
    return t;
}

Surface* make_glow_depth(Device& d)
{
    Surface* s = nullptr;
    const uint32_t size = next_power_of_two(kGlowSize);
    if (failed(d.create_depth_stencil_surface(size, size, fmt::d24s8, ms::none, 0, true, &s))) return nullptr;
    return s;
}

// A fresh target after a reset holds black with zero alpha, not whatever
// the device gave it.
void fill_black(Device& d, Texture* t)
{
    Surface* s = nullptr;
    if (!t || failed(t->get_surface_level(0, &s))) return;
    d.color_fill(s, nullptr, 0x00000000u);
    s->release();
}

void draw_screen_quad(Device& d)
{
    d.draw_primitive_up(pt::triangle_fan, 2, kScreenQuad, 16);
}

bool glows_by_itself(const Mesh* mesh, int material)
{
    if (!mesh || !mesh->materials || material < 0 || material >= mesh->materialCount) return true;
    return g_renderer && g_renderer->GetTextureGlowFlag(mesh->materials[material].textures[4]);
}

}  // namespace

uint32_t next_power_of_two(uint32_t n)
{
    if (n == 0 || n > 65536) return 0;
    uint32_t p = 1;
    while (p < n) p <<= 1;
    return p;
}

// ---- targets

void ShaderManager::CreateGlowTargets()
{
    D3DDisplayDevice* r = g_renderer;
    if (!r || !r->device) return;
    Device& d = *r->device;
    if (!glowTargetA) glowTargetA = make_glow_target(d);
    if (!glowTargetB) glowTargetB = make_glow_target(d);
    if (!glowDepth) glowDepth = make_glow_depth(d);
}

void ShaderManager::ReleaseDeviceObjects()
{
    EffectScene* scene = EffectScene::Instance();
    if (initialised) {
        release_texture(glowTargetA);
        release_texture(glowTargetB);
        release_surface(glowDepth);
        SkinningShaders::Instance()->Release();
    }
    scene->ReleaseDeviceObjects();
    scene->ReleaseNodeBuffers();
}

void ShaderManager::RestoreDeviceObjects()
{
    EffectScene* scene = EffectScene::Instance();
    if (initialised && g_renderer && g_renderer->device) {
        Device& d = *g_renderer->device;
        for (Texture** t : {&glowTargetA, &glowTargetB})
            if (!*t) {
                *t = make_glow_target(d);
                fill_black(d, *t);
            }
        if (!glowDepth) glowDepth = make_glow_depth(d);
        SkinningShaders::Instance()->Build();
    }
    scene->CreateJumpShaders();
    scene->RestoreNodeBuffers();
}

// ---- lists

void ShaderManager::ResetFrameLists()
{
    glowSources.clear();
    glowMaterials.clear();
    arcModels.clear();
    glowOccluders.clear();
    EffectScene::Instance()->ClearBeams();
}

void ShaderManager::QueueGlowNode(ModelInstance* model, const Matrix4& matrix)
{
    GlowItem item;
    item.model = model;
    item.matrix = matrix;
    arcModels.push_back(item);
}

void ShaderManager::QueueGlowMesh(Mesh* mesh, const Matrix4& matrix) { QueueGlowMeshEx(mesh, matrix, -1, -1, -1.0f); }

void ShaderManager::QueueGlowModel(Mesh* mesh, ModelInstance* model, const Matrix4& matrix)
{
    QueueGlowMeshEx(mesh, matrix, -1, -1, -1.0f);
    glowOccluders.back().model = model;
}

void ShaderManager::QueueGlowMeshEx(Mesh* mesh, const Matrix4& matrix, int frameA, int frameB, float blend)
{
    GlowItem item;
    item.mesh = mesh;
    item.matrix = matrix;
    item.frameA = frameA;
    item.frameB = frameB;
    item.blend = blend;
    glowOccluders.push_back(item);
}

void ShaderManager::QueueGlowMaterial(Mesh* mesh, int material, const Matrix4& matrix)
{
    if (glows_by_itself(mesh, material)) return;
    GlowItem item;
    item.mesh = mesh;
    item.material = material;
    item.matrix = matrix;
    glowMaterials.push_back(item);
}

void ShaderManager::QueueGlowSource(Mesh* mesh, int material, const Matrix4& matrix,
                                    void (*setup)(float, Mesh*, Matrix4), float value)
{
    if (glows_by_itself(mesh, material)) return;
    GlowItem item;
    item.mesh = mesh;
    item.material = material;
    item.matrix = matrix;
    item.setup = setup;
    item.value = value;
    glowSources.push_back(item);
}

void ShaderManager::QueueGlowAnomaly(AnomalyEffect* anomaly) { glowAnomalies.push_back(anomaly); }

// ---- the pass

void ShaderManager::DoGlowPass()
{
    if (IsGlowEnabled()) RunGlowPass();
    glowAnomalies.clear();
}

void ShaderManager::RunGlowPass()
{
    D3DDisplayDevice* r = g_renderer;
    if (!r || !r->device || !r->HasPixelShaders()) return;
    if (!glowTargetA || !glowTargetB || !glowDepth) return;
    const bool sm2 = IsShaderModel2Active();
    Device& d = *r->device;

    // 1-2: the renderer's matrices and the device's target and depth.
    r->PushViewMatrix();
    r->LoadViewIdentity();
    r->PushWorldMatrix();
    Surface* keptTarget = nullptr;
    Surface* keptDepth = nullptr;
    d.get_render_target(0, &keptTarget);
    d.get_depth_stencil_surface(&keptDepth);
    // 3.
    r->SetState(RS_FOG, 0);
    // 4.
    Surface* surfaceA = nullptr;
    Surface* surfaceB = nullptr;
    glowTargetA->get_surface_level(0, &surfaceA);
    glowTargetB->get_surface_level(0, &surfaceB);
    // With nothing to draw in colour the glow target stays black, its blur
    // is black and adding it changes no pixel of the frame: the pass makes
    // its calls and leaves its states as always, and the device rasterises
    // none of its draws, nor the clears of its targets (which nothing else
    // reads, and which the next pass that draws clears first).
    const bool nothing_glows = glowMaterials.empty() && (!sm2 || glowSources.empty()) && arcModels.empty() &&
                               glowAnomalies.empty() && !EffectScene::Instance()->HasBeams();
    if (nothing_glows) d.set_draws_unseen(true);

    // 5-6: B cleared; A cleared with its depth, the viewport its whole size.
    d.set_render_target(0, surfaceB);
    d.set_depth_stencil_surface(glowDepth);
    d.clear(0, nullptr, clear::target, 0x00000000u, 1.0f, 0);
    d.set_render_target(0, surfaceA);
    d.set_viewport(gpu::Viewport{0, 0, kGlowSize, kGlowSize, 0.0f, 1.0f});
    d.clear(0, nullptr, clear::target | clear::zbuffer | clear::stencil, 0x00000000u, 1.0f, 0);

    // 7: the occluders fill the depth buffer only.
    d.set_render_state(rs::shade_mode, shade::flat);
    d.set_render_state(rs::alpha_blend_enable, 1);
    d.set_render_state(rs::src_blend, blend::zero);
    d.set_render_state(rs::dest_blend, blend::one);
    d.set_render_state(rs::zfunc, cmp::less_equal);
    d.set_texture_stage_state(0, tss::color_op, top::select_arg1);
    d.set_texture_stage_state(0, tss::color_arg1, ta::tfactor);
    d.set_render_state(rs::texture_factor, 0);
    d.set_render_state(rs::cull_mode, cull::cw);
    if (sm2) r->SetState(RS_CULL_MODE, CULL_CLOCKWISE);
    for (const GlowItem& item : glowOccluders) {
        if (!item.mesh) continue;
        r->LoadWorldMatrix(item.matrix);
        if (item.frameA != -1)
            item.mesh->DrawAnimated(item.frameA, item.frameB, item.blend);
        else
            item.mesh->DrawAll();
    }

    // 8-13: the glowing parts. The device measures where they fall: the
    // blur changes nothing farther from them than its reach, nor the
    // composite farther than both reaches, so those two draws are limited
    // to that much of the screen.
    d.measure_draws(true);
    d.set_render_state(rs::src_blend, blend::one);
    d.set_render_state(rs::dest_blend, blend::zero);
    d.set_render_state(rs::shade_mode, shade::gouraud);
    d.set_render_state(rs::cull_mode, cull::cw);
    d.set_texture_stage_state(0, tss::color_op, top::select_arg1);
    d.set_texture_stage_state(0, tss::color_arg1, ta::texture);
    d.set_render_state(rs::zfunc, cmp::less_equal);
    for (const GlowItem& item : glowMaterials) {
        r->LoadWorldMatrix(item.matrix);
        item.mesh->DrawGlowPart(item.material);
    }
    if (sm2)
        for (const GlowItem& item : glowSources) {
            r->LoadWorldMatrix(item.matrix);
            if (item.setup) item.setup(item.value, item.mesh, item.matrix);
            item.mesh->DrawGlowPartShader(item.material);
        }
    for (const GlowItem& item : arcModels) {
        r->LoadWorldMatrix(item.matrix);
        if (item.model) item.model->DrawArcs();
    }
    for (AnomalyEffect* a : glowAnomalies)
        if (a) a->DrawGlow();
    EffectScene::Instance()->DrawBeams(true);
    DrawArea reach;
    const bool measured = d.measured_reach(&reach);
    d.measure_draws(false);
    // 14.
    if (sm2) r->SetTextureStageState(1, tss::tex_coord_index, 1);

    // 15-16: the composite states and the full-screen quad.
    d.set_render_state(rs::cull_mode, cull::none);
    d.set_render_state(rs::fog_enable, 0);
    d.set_render_state(rs::zfunc, cmp::less_equal);
    d.set_render_state(rs::alpha_test_enable, 0);
    d.set_render_state(rs::alpha_blend_enable, 1);
    d.set_render_state(rs::src_blend, blend::one);
    d.set_render_state(rs::dest_blend, blend::one);
    d.set_texture_stage_state(0, tss::color_op, top::select_arg1);
    d.set_texture_stage_state(0, tss::color_arg1, ta::texture);
    d.set_texture_stage_state(0, tss::alpha_op, top::disable);
    d.set_texture_stage_state(1, tss::color_op, top::disable);
    d.set_sampler_state(0, samp::address_u, taddress::clamp);
    d.set_sampler_state(0, samp::address_v, taddress::clamp);
    // 17.
    d.set_texture(0, glowTargetA);
    if (tablePath != 2)
        for (uint32_t stage = 1; stage <= 3; ++stage) d.set_texture(stage, glowTargetA);
    // 18-19: A blurred into B.
    d.set_render_state(rs::zenable, 0);
    if (glowPair) glowPair->Apply();
    if (!sm2 && glowPair) glowPair->SetPixelFloat("BlurIntensity", 2.5f);
    d.set_render_target(0, surfaceB);
    if (measured) d.set_draw_area(reach.grown(kBlurReach, kBlurReach));
    draw_screen_quad(d);
    if (measured) d.set_draw_area(reach.grown(2 * kBlurReach, 2 * kBlurReach));

    // 20: B added onto the frame. The blur of B varies no faster than B's
    // own texels, so the device may shade it at B's size and stretch it;
    // not in the basic variant, whose blur saturates (an intensity of 2.5),
    // which a stretched picture would soften at the edges.
    d.set_render_target(0, keptTarget);
    d.set_texture(0, glowTargetB);
    if (!sm2) {
        if (tablePath != 2 && glowCompositePair) glowCompositePair->Apply();
        d.set_sampler_state(0, samp::address_u, taddress::clamp);
        d.set_sampler_state(0, samp::address_v, taddress::clamp);
        draw_screen_quad(d);
        d.set_pixel_shader(nullptr);
        d.set_depth_stencil_surface(keptDepth);
        d.set_render_state(rs::zenable, 1);
    } else {
        d.set_sampler_state(0, samp::address_u, taddress::clamp);
        d.set_sampler_state(0, samp::address_v, taddress::clamp);
        d.set_depth_stencil_surface(nullptr);
        d.set_draw_resolution(kGlowSize, kGlowSize);
        draw_screen_quad(d);
        d.set_draw_resolution(0, 0);
        d.set_pixel_shader(nullptr);
        d.set_depth_stencil_surface(keptDepth);
    }
    d.set_draw_area(DrawArea::whole());
    d.set_draws_unseen(false);

    // 21.
    d.set_render_state(rs::src_blend, blend::src_alpha);
    d.set_render_state(rs::dest_blend, blend::inv_src_alpha);
    d.set_sampler_state(0, samp::address_u, taddress::wrap);
    d.set_sampler_state(0, samp::address_v, taddress::wrap);
    r->PopWorldMatrix();
    r->PopViewMatrix();
    release_surface(surfaceA);
    release_surface(surfaceB);
    release_surface(keptTarget);
    release_surface(keptDepth);
}
