// Mesh drawing: a built mesh's materials through the renderer and the shader
// manager's programs, with the alpha, glow-map and specular passes; the
// fixed-function draw of a renderer without pixel shaders; the whole-mesh
// and glow-pass draws; the cloak and hyperjump passes.
#include <cmath>

#include "engine/effects/effectscene.h"
#include "engine/graphics/displaydevice.h"
#include "engine/graphics/shadermanager.h"
#include "engine/models/mesh.h"

// Draws a built mesh one material range at a time, setting textures, stage states and a shader
// before each range goes to the renderer. Draw sends skinned meshes and renderers without pixel
// shaders elsewhere, then runs a base pass, a glow pass where needed and an additive specular
// pass. The other entry points set up a simpler state and share DrawMaterialRange or DrawAll for
// the submission. State goes partly through g_renderer's push and pop and partly straight to the
// device, so a change to one usually needs its match in the other. The ranges and buffers must
// already have been made by GenerateTristrips.
int32_t mesh_lighting = 1;

namespace {

constexpr uint32_t kKeep = 0xFFFFFFFFu; // push without changing

// A render state set on the device at once, past the renderer's cache.
void device_state(uint32_t state, uint32_t value)
{
    // The device is tested as well as the renderer, so these calls do nothing while there is no
    // device.
    if (g_renderer && g_renderer->device)
        g_renderer->device->set_render_state(state, value);
}

void device_sampler(uint32_t sampler, uint32_t type, uint32_t value)
{
    if (g_renderer && g_renderer->device)
        g_renderer->device->set_sampler_state(sampler, type, value);
}

// Unlike the two helpers above, this uses g_renderer without a test, so a caller must have ruled
// out null first.
void stage(uint32_t s, uint32_t type, uint32_t value)
{
    g_renderer->SetTextureStageState(s, type, value);
}

// Reads the matrices in force at the time of the call, so it must run while this mesh's world
// matrix is still set. It also needs a non-null renderer.
Matrix4 world_view()
{
    Matrix4 w, v, wv;
    g_renderer->GetWorldMatrix(w);
    g_renderer->GetViewMatrix(v);
    v.Multiply(wv, w); // W x V
    return wv;
}

} // namespace

// Submits one range with whatever state the caller has set. A bad index, absent ranges or an empty
// range draw nothing, but g_renderer is not tested here.
void Mesh::DrawMaterialRange(int i, bool withFvf) const
{
    if (i < 0 || i >= materialCount || !drawRanges)
        return;
    const DrawRange& r = drawRanges[i];
    // The build stores a count of 0 for a strip of fewer than three indices; a strip of 10 indices
    // has a count of 8.
    if (r.primitiveCount <= 0)
        return;
    // The last argument is the primitive type: a list range with strip 0 passes 4, as DrawAll does
    // for a whole list, and a range the build turned into a strip passes 5.
    if (withFvf)
        g_renderer->DrawIndexedFVF(vertexBuffer, r.minIndex, r.vertexSpan, indexBuffer, r.start, r.primitiveCount,
                                   4u + r.strip);
    else
        g_renderer->DrawIndexed(vertexBuffer, r.minIndex, r.vertexSpan, indexBuffer, r.start, r.primitiveCount,
                                4u + r.strip);
}

// Callers ask this before they touch materials[i], which also spares an empty range its texture
// and shader changes.
bool Mesh::RangeHasFaces(int i) const
{
    return i >= 0 && i < materialCount && drawRanges && drawRanges[i].primitiveCount > 0;
}

void Mesh::Draw(uint8_t fullShading)
{
    if (!g_renderer)
        return;
    ShaderManager* sm = ShaderManager::Instance();
    // While the spare flag is set, only naval meshes go on from here; this also holds back skinned
    // ones, since it comes before their branch.
    if (sm->GetSpareFlag() && !naval)
        return;
    // Skinned meshes leave before the pixel shader and hidden tests below, so neither applies to
    // them here.
    if (skinned) {
        DrawSkinned();
        return;
    }
    if (!g_renderer->HasPixelShaders()) {
        DrawFixedFunction();
        return;
    }
    if (flags & (MESH_HIDDEN | MESH_HIDDEN_ALT))
        return;
    D3DDisplayDevice* r = g_renderer;
    // Saves the cull mode without changing it, so that the loop may switch it per material. All
    // early returns lie above this line, which keeps the four pushes matched with the four pops at
    // the end.
    r->PushState(RS_CULL_MODE, kKeep);
    r->PushState(RS_ALPHA_BLEND, 1);
    r->PushState(RS_SRC_BLEND, gpu::blend::src_alpha);
    r->PushState(RS_DEST_BLEND, gpu::blend::inv_src_alpha);
    // A keyframed mesh is left out of the glow queue while mesh_lighting is 1; with any other
    // value it is queued like the rest.
    if (!((flags & MESH_KEYFRAMED) && mesh_lighting == 1))
        sm->QueueGlowMesh(this, world_view());
    const bool env = sm->environmentMap && sm->IsGlowEnabled();
    device_sampler(0, gpu::samp::address_u, gpu::taddress::wrap);
    device_sampler(0, gpu::samp::address_v, gpu::taddress::wrap);
    using namespace gpu;
    // Full shading starts with blending off and lets single materials turn it on. Otherwise the
    // whole mesh is blended, and texels with alpha 0 are rejected by the test.
    if (fullShading) {
        device_state(rs::alpha_blend_enable, 0);
        device_state(rs::src_blend, blend::src_alpha);
        device_state(rs::dest_blend, blend::inv_src_alpha);
    } else {
        device_state(rs::alpha_blend_enable, 1);
        device_state(rs::src_blend, blend::src_alpha);
        device_state(rs::dest_blend, blend::inv_src_alpha);
        device_state(rs::alpha_test_enable, 1);
        device_state(rs::alpha_ref, 0);
        device_state(rs::alpha_func, cmp::greater);
    }
    r->SetState(RS_CULL_MODE, CULL_CLOCKWISE);
    bool glowPassRan = false;
    for (int i = 0; i < materialCount; ++i) {
        if (!RangeHasFaces(i))
            continue;
        const MeshMaterial& m = materials[i];
        const int base = m.textures[0], spec = m.textures[2], glow = m.textures[4];
        const bool twoSided = m.flags & MATERIAL_TWO_SIDED;
        const bool alphaTest = r->GetTextureAlphaTest(base), alphaBlend = r->GetTextureAlphaBlend(base);
        if (twoSided)
            r->SetState(RS_CULL_MODE, CULL_NONE);
        // Worked out afresh for each material, because the shader choice below may set it to true
        // for one of them.
        bool plain = mesh_lighting == 0 || fullShading == 0;
        if (alphaTest) {
            device_state(rs::alpha_test_enable, 1);
            device_state(rs::alpha_ref, 0);
            device_state(rs::alpha_func, cmp::greater);
            stage(0, tss::alpha_op, top::select_arg1);
            stage(0, tss::alpha_arg1, ta::texture);
            stage(1, tss::alpha_op, top::disable);
        }
        // Runs after the alpha test block so that its reference value wins when a texture has both
        // properties: alpha 143 is then rejected and 144 drawn, where the block above alone would
        // keep everything over 0.
        if (alphaBlend) {
            device_state(rs::alpha_test_enable, 1);
            device_state(rs::alpha_ref, 143);
            device_state(rs::alpha_func, cmp::greater);
            stage(0, tss::alpha_op, top::select_arg1);
            stage(0, tss::alpha_arg1, ta::texture);
            stage(1, tss::alpha_op, top::disable);
            device_state(rs::alpha_blend_enable, 1);
            device_state(rs::src_blend, blend::src_alpha);
            device_state(rs::dest_blend, blend::inv_src_alpha);
        }
        // The first match wins, so the order matters. A specular map that is the same texture as
        // the base does not count and falls through to the later cases, and a two-sided material
        // with a distinct specular map still gets the specular shader.
        if (plain) {
            sm->BeginPosShader();
        } else if ((m.flags & MATERIAL_SPECULAR_MAP) && spec != base) {
            r->SetTexture(spec, 1);
            stage(1, tss::tex_coord_index, 0);
            if (env)
                sm->BeginEnvMapSpecShader();
            else
                sm->BeginDirectLightShaderB();
        } else if (r->GetTextureNumber(base) == 1) {
            sm->BeginPlanetShader();
        } else if ((flags & MESH_INDEXED_NORMALS) || twoSided) {
            sm->BeginPosShader();
            // Marks the material as plain so that the glow test below leaves it out, even if it
            // has a glow map.
            plain = true;
        } else if (env) {
            sm->BeginEnvMapShader();
        } else {
            sm->BeginDirectLightShader();
        }
        const bool glowMaterial = (m.flags & MATERIAL_GLOW_MAP) && !plain;
        if (glowMaterial && fullShading && sm->IsGlowEnabled() && !(flags & MESH_KEYFRAMED))
            sm->QueueGlowMaterial(this, i, world_view());
        // With glow disabled, a glow material skips this draw, because the pass below draws it
        // with base and glow textures together. With glow enabled it is drawn here, and again
        // below only if its glow texture is flagged and shader model 2 is not active.
        if (!(glowMaterial && !sm->IsGlowEnabled())) {
            r->SetTexture(base, 0);
            sm->ApplyTextureFiltering(0);
            stage(0, tss::tex_coord_index, 0);
            stage(1, tss::tex_coord_index, 1);
            DrawMaterialRange(i, false);
        }
        if (glowMaterial && (!sm->IsGlowEnabled() || (r->GetTextureGlowFlag(glow) && !sm->IsShaderModel2Active()))) {
            r->SetTexture(base, 0);
            stage(0, tss::tex_coord_index, 0);
            r->SetTexture(glow, 1);
            sm->BeginPlanetFadeShader();
            device_state(rs::shade_mode, shade::gouraud);
            // The second draw sends the same faces at the same depth, so an equal depth has to
            // pass.
            device_state(rs::zfunc, cmp::less_equal);
            device_state(rs::alpha_blend_enable, 1);
            DrawMaterialRange(i, false);
            glowPassRan = true;
            sm->EndShader();
        }
        if (twoSided)
            r->SetState(RS_CULL_MODE, CULL_CLOCKWISE);
        if (alphaTest || !fullShading)
            device_state(rs::alpha_test_enable, 0);
        if (alphaBlend)
            device_state(rs::alpha_blend_enable, 0);
    }
    if (fullShading)
        device_state(rs::alpha_blend_enable, 1);
    // Adds highlights in a second pass over the finished materials. Both blend factors are one, so
    // a pixel at 0.4 with a highlight of 0.3 becomes 0.7. The factors are set on the device and in
    // the renderer, and both are put back after the loop.
    if (sm->NeedsSpecularFallback() && !(flags & MESH_INDEXED_NORMALS) && fullShading) {
        device_state(rs::alpha_blend_enable, 1);
        device_state(rs::src_blend, blend::one);
        device_state(rs::dest_blend, blend::one);
        r->SetState(RS_SRC_BLEND, blend::one);
        r->SetState(RS_DEST_BLEND, blend::one);
        for (int i = 0; i < materialCount; ++i) {
            if (!RangeHasFaces(i) || (materials[i].flags & MATERIAL_TWO_SIDED))
                continue;
            const MeshMaterial& m = materials[i];
            if ((m.flags & MATERIAL_SPECULAR_MAP) && m.textures[2] != m.textures[0]) {
                r->SetTexture(m.textures[2], 0);
                stage(1, tss::tex_coord_index, 0);
                sm->UseSpecularAddShader(true);
            } else {
                sm->UseSpecularAddShader(false);
            }
            DrawMaterialRange(i, false);
        }
        device_state(rs::src_blend, blend::src_alpha);
        device_state(rs::dest_blend, blend::inv_src_alpha);
        r->SetState(RS_SRC_BLEND, blend::src_alpha);
        r->SetState(RS_DEST_BLEND, blend::inv_src_alpha);
        r->FlushStates();
        sm->EndSpecularAddShader();
    }
    if (fullShading)
        r->SetTexture(-1, 1);
    // The pops restore what the renderer recorded, but the device_state calls went past that
    // record, so the blend states are written to the device by hand.
    device_state(rs::alpha_blend_enable, 1);
    device_state(rs::src_blend, blend::src_alpha);
    device_state(rs::dest_blend, blend::inv_src_alpha);
    r->PopState(RS_CULL_MODE);
    r->PopState(RS_SRC_BLEND);
    r->PopState(RS_DEST_BLEND);
    r->PopState(RS_ALPHA_BLEND);
    // Comes after the pop on purpose: blending is left on when the draw ends, whatever value the
    // caller had pushed over.
    r->SetState(RS_ALPHA_BLEND, 1);
    device_state(rs::alpha_blend_enable, 1);
    // Clears the bindings and returns the stages to texture times current colour. At stage 0 the
    // current colour is the diffuse one, and disabling stage 1 ends the chain there.
    if (fullShading) {
        r->SetTexture(-1, 0);
        r->SetPixelShader(-1);
        stage(0, tss::color_arg1, ta::texture);
        stage(0, tss::color_arg2, ta::current);
        stage(0, tss::color_op, top::modulate);
        stage(0, tss::alpha_arg1, ta::texture);
        stage(0, tss::alpha_op, top::select_arg1);
        stage(1, tss::color_op, top::disable);
        stage(1, tss::alpha_op, top::disable);
    }
    sm->EndDirectLightShader();
    if (glowPassRan)
        r->FlushStates();
}

// Shows each material's base texture with no lighting and no culling. The glow, specular and alpha
// choices of Draw play no part here.
void Mesh::DrawFixedFunction()
{
    if (!g_renderer || (flags & (MESH_HIDDEN | MESH_HIDDEN_ALT)))
        return;
    using namespace gpu;
    D3DDisplayDevice* r = g_renderer;
    if (r->device) {
        // With both shaders null, the device falls back to its fixed pipeline, which the stage
        // states below then control.
        r->device->set_vertex_shader(nullptr);
        r->device->set_pixel_shader(nullptr);
    }
    r->PushState(RS_CULL_MODE, CULL_NONE);
    r->PushState(RS_LIGHTING, 0);
    r->SetTexture(-1, 1);
    for (int i = 0; i < materialCount; ++i) {
        if (!RangeHasFaces(i))
            continue;
        r->SetTexture(materials[i].textures[0], 0);
        ShaderManager::Instance()->ApplyTextureFiltering(0);
        stage(0, tss::tex_coord_index, 0);
        stage(0, tss::color_op, top::select_arg1);
        stage(0, tss::color_arg1, ta::texture);
        stage(1, tss::color_op, top::disable);
        DrawMaterialRange(i, true);
    }
    r->PopState(RS_CULL_MODE);
    r->PopState(RS_LIGHTING);
}

void Mesh::DrawAll()
{
    if (!g_renderer || (flags & (MESH_HIDDEN | MESH_HIDDEN_ALT)) || builtVertexCount <= 0 || indexCount <= 0)
        return;
    // These meshes were built as one strip per material. Each strip has its own start and count,
    // so they cannot go out as a single draw.
    if (skinned || naval) {
        for (int i = 0; i < materialCount; ++i)
            DrawMaterialRange(i, true);
        return;
    }
    // For a mesh built as lists, indexCount holds the number of faces, not of indices, which is
    // why it serves as the primitive count: 200 faces give 200 here, with 600 indices in the
    // buffer.
    g_renderer->DrawIndexedFVF(vertexBuffer, 0, builtVertexCount, indexBuffer, 0, indexCount, 4);
}

// Draws the geometry without binding a texture or clearing the pixel shader, so the caller's
// remain in effect. The hidden test comes before the pushes; DrawAll may still return early, and
// the pops run all the same.
void Mesh::DrawUnlit()
{
    if (!g_renderer || (flags & (MESH_HIDDEN | MESH_HIDDEN_ALT)))
        return;
    if (g_renderer->device)
        g_renderer->device->set_vertex_shader(nullptr);
    g_renderer->PushState(RS_CULL_MODE, CULL_NONE);
    g_renderer->PushState(RS_LIGHTING, 0);
    DrawAll();
    g_renderer->PopState(RS_CULL_MODE);
    g_renderer->PopState(RS_LIGHTING);
}

void Mesh::DrawAnimated(int a, int b, float blend)
{
    // The pose is set again only when the frames or the blend change. This happens before the
    // hidden test, so a hidden mesh keeps its pose up to date. The frame reader also advances
    // frameB as its count while loading.
    if (a != frameA || b != frameB || blend != frameBlend)
        SetFrame(a, b, blend);
    if (!skinned) {
        DrawAll();
        return;
    }
    if (!g_renderer || (flags & (MESH_HIDDEN | MESH_HIDDEN_ALT)))
        return;
    // The skinning constants must be in place before the ranges are drawn, since those draws go
    // out without the fixed vertex format.
    SkinningShaders::Instance()->SetDepthConstants(this);
    for (int i = 0; i < materialCount; ++i)
        DrawMaterialRange(i, false);
    ShaderManager::Instance()->EndDirectLightShader();
}

void Mesh::DrawGlowPart(int i)
{
    // The range test comes first because it also checks i, which makes the materials[i] after it a
    // valid index. Alpha-tested materials have no glow part.
    if (!g_renderer || !RangeHasFaces(i) || g_renderer->GetTextureAlphaTest(materials[i].textures[0]))
        return;
    using namespace gpu;
    D3DDisplayDevice* r = g_renderer;
    r->SetState(RS_CULL_MODE, CULL_CLOCKWISE);
    r->SetTexture(materials[i].textures[4], 0);
    stage(1, tss::tex_coord_index, 0);
    r->SetTexture(materials[i].textures[0], 1);
    stage(0, tss::tex_coord_index, 0);
    // Stage 0 passes on the glow colour alone and stage 1 multiplies it by the base texture: a
    // glow of 0.5 over a base of 0.8 gives 0.4. Both stages read the first texture coordinates.
    stage(0, tss::color_op, top::select_arg1);
    stage(0, tss::alpha_op, top::disable);
    stage(0, tss::color_arg1, ta::texture);
    stage(0, tss::color_arg2, ta::diffuse);
    stage(1, tss::color_op, top::modulate);
    stage(1, tss::color_arg1, ta::current);
    stage(1, tss::color_arg2, ta::texture);
    r->SetPixelShader(-1);
    DrawMaterialRange(i, true);
    // Stage 1 goes back to the second coordinate set, but the cull mode, textures and colour
    // operations stay as set here.
    stage(1, tss::tex_coord_index, 1);
}

void Mesh::DrawGlowPartShader(int i)
{
    if (!g_renderer || !RangeHasFaces(i) || g_renderer->GetTextureAlphaTest(materials[i].textures[0]))
        return;
    using namespace gpu;
    D3DDisplayDevice* r = g_renderer;
    device_state(rs::alpha_blend_enable, 1);
    device_state(rs::src_blend, blend::src_alpha);
    device_state(rs::dest_blend, blend::inv_src_alpha);
    r->SetState(RS_CULL_MODE, CULL_CLOCKWISE);
    r->SetTexture(materials[i].textures[4], 0);
    stage(1, tss::tex_coord_index, 0);
    r->SetTexture(materials[i].textures[0], 1);
    stage(0, tss::tex_coord_index, 0);
    r->SetPixelShader(-1);
    // Called after the pixel shader is cleared and just before the draw, so that nothing above
    // overrides the states it sets.
    EffectScene::Instance()->SetJumpRenderStates();
    DrawMaterialRange(i, false);
    stage(1, tss::tex_coord_index, 1);
}

// The shared body of the cloak and hyperjump draws. The caller must have checked g_renderer and
// set the effect's constants first, since only base textures and blending are set here.
void Mesh::DrawEffectMaterials(bool hyperjump)
{
    using namespace gpu;
    D3DDisplayDevice* r = g_renderer;
    // Only the blend switch is saved and restored; the two factors keep the values given here
    // after the draw.
    r->PushState(RS_ALPHA_BLEND, 1);
    r->SetState(RS_SRC_BLEND, blend::src_alpha);
    r->SetState(RS_DEST_BLEND, blend::inv_src_alpha);
    for (int i = 0; i < materialCount; ++i) {
        if (!RangeHasFaces(i))
            continue;
        r->SetTexture(materials[i].textures[0], 0);
        ShaderManager::Instance()->ApplyTextureFiltering(0);
        stage(0, tss::tex_coord_index, 0);
        DrawMaterialRange(i, false);
    }
    if (hyperjump)
        stage(1, tss::tex_coord_index, 1);
    device_state(rs::alpha_test_enable, 0);
    device_state(rs::alpha_ref, 0);
    r->PopState(RS_ALPHA_BLEND);
    ShaderManager::Instance()->EndDirectLightShader();
}

void Mesh::DrawCloaked(float t)
{
    if (!g_renderer || skinned)
        return;
    EffectScene::Instance()->SetCloakConstants(this, t);
    DrawEffectMaterials(false);
}

void Mesh::DrawHyperjump(float t)
{
    if (!g_renderer || skinned || !g_renderer->HasPixelShaders())
        return;
    // Eases the progress along a quarter sine wave, quick at first and slowing towards the end: t
    // of 0 gives 0, 0.5 gives about 0.71 and 1 gives 1.
    const float s = std::sin(t * 3.14159265f / 2.0f);
    EffectScene::Instance()->SetHyperjumpConstants(this, s);
    DrawEffectMaterials(true);
}
