// The terrain draw passes, the render-state modes every terrain draw
// selects, and the small vertex program that fades the far and near
// patches' alpha with their distance from the camera.
#include <bit>

#include "engine/graphics/displaydevice.h"
#include "terrain/pte2.h"
#include "terrain/vegetation.h"

// Terrain is drawn by pass number: pte2DrawTerrain puts both texture stages in a known state and
// calls the patch, near-quad and detail routines of that pass. pte2SetRenderState turns a mode
// number into stage operations and blend factors on the shared renderer, and what it does not set
// carries over from the previous draw. The vertex program has its own path:
// pte2CreateTerrainShader makes it, then pte2SetTerrainShaderConstants loads c0 to c5 and binds
// it.
float pte2PixelShaderVersion = 0.0f, pte2VertexShaderVersion = 0.0f;
uint8_t pte2NoWaterShader = 0, pte2NoCloudShader = 0;

// Clip position from the transposed view x projection in c0-c3; the alpha
// falls from the vertex's own from clip depth c4.y / c4.x on:
// min(a - (w * c4.x - c4.y), a).
const char* const pte2TerrainShaderText =
    "vs_1_1\n"
    "dcl_position v0\n"
    "dcl_color v3\n"
    "dcl_texcoord0 v7\n"
    "dcl_texcoord1 v9\n"
    "dp4 r0.x, v0, c0\n"
    "dp4 r0.y, v0, c1\n"
    "dp4 r0.z, v0, c2\n"
    "dp4 r0.w, v0, c3\n"
    "mov oPos, r0\n"
    "mad r1.w, r0.w, c4.x, -c4.y\n"
    "sub r1.w, v3.w, r1.w\n"
    "min oD0.w, r1.w, v3.w\n"
    "mov oD0.xyz, v3.xyz\n"
    "mov oT0.xy, v7\n"
    "mov oT1.xy, v9\n";

namespace {

// The program and declaration, with the device they were made on.
Pte2BillboardShader terrainShader;

constexpr int kDetailMode = 2;

// Disabling stage 1 ends the texture cascade after stage 0, so a second texture left bound has no
// effect.
void disableStage1()
{
    g_renderer->SetTextureStageState(1, gpu::tss::color_op, gpu::top::disable);
    g_renderer->SetTextureStageState(1, gpu::tss::alpha_op, gpu::top::disable);
}

void blendFactors(uint32_t source, uint32_t destination)
{
    g_renderer->SetState(RS_SRC_BLEND, source);
    g_renderer->SetState(RS_DEST_BLEND, destination);
}

}  // namespace

void pte2CreateTerrainShader()
{
    pte2CreateBillboardShader(terrainShader, pte2TerrainShaderText, "Failed to set up Vertex Shader1",
                              "Failed to set up Vertex Shader2");
}

void pte2ReleaseTerrainShader()
{
    pte2ReleaseBillboardShader(terrainShader);
}

// Multiplies world, view and projection, with a null world taken as the identity. g_renderer must
// be set before the call.
void pte2ClipConstants(const float* world, float out[16])
{
    D3DDisplayDevice* r = g_renderer;
    Matrix4 view, projection;
    r->GetViewMatrix(view);
    r->GetProjMatrix(projection);
    float wv[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += (world ? world[i * 4 + k] : float(i == k)) * view.m[k * 4 + j];
            wv[i * 4 + j] = s;
        }
    // The row-vector product, transposed: the registers are its columns.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += wv[i * 4 + k] * projection.m[k * 4 + j];
            out[j * 4 + i] = s;
        }
}

void pte2SetTerrainShaderConstants(float fade)
{
    D3DDisplayDevice* r = g_renderer;
    if (!r || !r->device) return;
    float c[24];
    pte2ClipConstants(nullptr, c);
    // The first two values are the c4.x and c4.y that the program fades by. Fade 0.01 makes c4.x
    // 0.05, so fading starts at clip depth 2 / 0.05 = 40, and at depth 50 the alpha is 0.5 lower.
    // Fade 0 leaves the vertex's alpha alone, because min discards a + 2.
    const float more[8] = {5.0f * fade, 2.0f, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    for (int k = 0; k < 8; ++k) c[16 + k] = more[k];
    gpu::Device* d = r->device;
    d->set_vertex_shader_constant_f(0, c, 6);
    // The program belongs to the device it was made on. With another device the constants are
    // loaded but the shader bound before stays.
    if (terrainShader.device == d) {
        d->set_vertex_shader(terrainShader.shader);
        d->set_vertex_declaration(terrainShader.declaration);
    }
}

void pte2CheckShaderCaps(float pixelOverride, float vertexOverride)
{
    D3DDisplayDevice* r = g_renderer;
    if (!r || !r->IsReady()) return;
    // An override of 0 means that the renderer is asked.
    pte2PixelShaderVersion = pixelOverride != 0.0f ? pixelOverride : r->GetPixelShaderVersion();
    // The two switches are only raised here; a later call that finds 1.1 or more does not lower
    // them.
    if (pte2PixelShaderVersion < 1.1f) pte2NoWaterShader = pte2NoCloudShader = 1;
    pte2VertexShaderVersion = vertexOverride != 0.0f ? vertexOverride : r->GetVertexShaderVersion();
}

// Much is left to the caller: in this switch just modes 1 and 8 turn alpha blending on, mode 1
// alone sets culling, and mode 8 alone turns depth writing off, with no mode turning it on again.
// An unknown mode stops after the sampler and coordinate settings.
void pte2SetRenderState(int mode)
{
    D3DDisplayDevice* r = g_renderer;
    if (!r) return;
    using namespace gpu;
    // Sampler requests reach the renderer, which keeps its own.
    for (uint32_t s = 0; s < 2; ++s) {
        r->SetSamplerState(s, samp::address_u, taddress::wrap);
        r->SetSamplerState(s, samp::address_v, taddress::wrap);
    }
    r->SetTextureStageState(0, tss::tex_coord_index, 0);
    r->SetTextureStageState(1, tss::tex_coord_index, 1);
    const bool multi = pte2MultiTexture != 0;
    const uint32_t T = ta::texture, D = ta::diffuse, C = ta::current;
    switch (mode) {
    case 1:
        pte2StageOps(0, top::modulate, T, D, top::modulate, T, D);
        disableStage1();
        r->SetState(RS_ALPHA_BLEND, 1);
        r->SetState(RS_CULL_MODE, CULL_NONE);
        blendFactors(blend::src_alpha, blend::one);
        break;
    // Mode 2 combines and blends like mode 1 but keeps the caller's culling and blend switch.
    case 2:
        pte2StageOps(0, top::modulate, T, D, top::modulate, T, D);
        disableStage1();
        blendFactors(blend::src_alpha, blend::one);
        break;
    case 3:
        pte2StageOps(0, top::modulate, T, D, top::disable, D, D);
        disableStage1();
        blendFactors(blend::src_alpha, blend::inv_src_alpha);
        break;
    case 4:
    case 5:
    case 7:
    case 8:
    case 9: {
        // Mode 9 names no alpha operation, so stage 0 keeps the one set before.
        if (mode == 9) {
            r->SetTextureStageState(0, tss::color_op, top::modulate);
            r->SetTextureStageState(0, tss::color_arg1, T);
            r->SetTextureStageState(0, tss::color_arg2, D);
            r->SetTextureStageState(0, tss::alpha_arg1, D);
        } else {
            if (mode == 8) r->SetState(RS_ALPHA_BLEND, 1);
            pte2StageOps(0, top::modulate, T, D, top::modulate, T, D);
        }
        if (!multi) {
            disableStage1();
        } else {
            // Modes 4 and 9 multiply the result of stage 0 by the second texture. Modes 5, 7 and 8
            // take the second texture times the vertex colour, so the first texture's colour drops
            // out.
            const bool currentFirst = mode == 4 || mode == 9;
            r->SetTextureStageState(1, tss::color_op, top::modulate);
            r->SetTextureStageState(1, tss::color_arg1, currentFirst ? C : T);
            r->SetTextureStageState(1, tss::color_arg2, currentFirst ? T : D);
            // Mode 7 hands on the alpha of stage 0, so the first texture still decides how
            // strongly the second one is added.
            if (mode == 7) {
                r->SetTextureStageState(1, tss::alpha_op, top::select_arg1);
                r->SetTextureStageState(1, tss::alpha_arg1, C);
            } else {
                r->SetTextureStageState(1, tss::alpha_op, top::disable);
            }
        }
        const bool additive = mode == 7 || mode == 8;
        blendFactors(blend::src_alpha, additive ? blend::one : blend::inv_src_alpha);
        if (mode == 8) r->SetState(RS_DEPTH_WRITE, 0);
        break;
    }
    case 6:
        pte2StageOps(0, top::modulate, T, D, top::disable, T, D);
        disableStage1();
        blendFactors(blend::src_alpha, blend::one);
        break;
    case 10:
        pte2StageOps(0, top::modulate, T, D, top::modulate, T, D);
        disableStage1();
        blendFactors(blend::src_alpha, blend::inv_src_alpha);
        break;
    case 11:
        // The texture factor stands in for the vertex colour, so the caller has to set it, as
        // pte2DrawObjects does. Alpha is the texture's own.
        pte2StageOps(0, top::modulate, T, ta::tfactor, top::select_arg1, T, D);
        disableStage1();
        blendFactors(blend::src_alpha, blend::inv_src_alpha);
        break;
    default: break;
    }
}

void pte2DrawTerrain(int pass)
{
    D3DDisplayDevice* r = g_renderer;
    Pte2Engine& e = pte2Engine;
    // 1.
    if (!r || !e.terrainEnabled || !pte2DrawingSwitch) return;
    // 2.
    r->PushState(RS_DEPTH_BIAS, 0);
    using namespace gpu;
    // Texture transforms are switched off here because pte2SetRenderState does not touch them.
    for (uint32_t s = 0; s < 2; ++s) {
        r->SetTextureStageState(s, tss::tex_coord_index, s);
        r->SetTextureStageState(s, tss::texture_transform_flags, ttff::disable);
        r->SetSamplerState(s, samp::address_u, taddress::wrap);
        r->SetSamplerState(s, samp::address_v, taddress::wrap);
    }
    const bool detail = e.detailMode == kDetailMode;
    switch (pass) {
    case 0:   // 3. the sea floor
        pte2DrawPatches(0);
        if (detail) {
            // The detail patches start without bias, whatever the call before left set.
            r->SetState(RS_DEPTH_BIAS, 0);
            pte2DrawDetailPatches(1);
        } else {
            pte2DrawNearQuads();
        }
        break;
    case 1:   // 4.
        pte2DrawPatches(1);
        if (!detail) pte2DrawNearQuads();
        break;
    case 2:   // 5. the layers
        // Without multitexturing this pass draws nothing, since pte2DrawGroundSpot tests the same
        // switch.
        if (pte2MultiTexture) pte2DrawPatches(2);
        r->SetTexture(-1, 0);
        if (!detail && e.groundSpot) pte2DrawGroundSpot();
        break;
    case 3:   // 6.
        pte2DrawDetailPatches(0);
        break;
    default: break;
    }
    // 7.
    r->PopState(RS_DEPTH_BIAS);
}
