// Grass around the viewer: 3,000 tufts in a 60 x 60 window that keep their
// ground places while the viewer walks, drawn from memory with a billboard
// program that fades them with depth and sways their tops. The billboard
// program, its constants and the atlas quads are shared with the trees.
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

#include "engine/graphics/displaydevice.h"
#include "host/gpu/d3dx_shader.h"
#include "host/gpu/object.h"
#include "host/win/crand.h"
#include "host/win/dialog.h"
#include "terrain/vegetation.h"

// Keeps a fixed pool of tufts in coordinates relative to the viewer's tile and turns it into
// billboards on each draw. pte2InitGrass scatters the pool; pte2DrawGrass shifts it with
// pte2FollowViewer, has pte2PlaceGrassTuft settle the tufts that changed ground, packs the visible
// ones into one vertex array and draws that in a single call. The shift compares the viewer's tile
// with the one stored by the last draw, so that tile may be updated only after the loop. Shader
// and declaration belong to one device and are used only with it.
Pte2VegetationSwitches pte2Vegetation;
Pte2GrassState pte2Grass;

// The head leaves the turned corner in r0 and its depth in r1.w, and the tail projects r0. Code
// placed between them may move r0, as the grass sway does, but must keep r1.w, which the tail
// writes out as the clip w.
#define PTE2_BILLBOARD_HEAD \
    "vs_1_1\n" \
    "dcl_position v0\n" \
    "dcl_color v3\n" \
    "dcl_texcoord0 v7\n" \
    "dcl_texcoord1 v9\n" \
    "mul r0, c6, v9.x\n" \
    "mad r0, c7, v9.y, r0\n" \
    "add r0.xyz, r0, v0\n" \
    "mov r0.w, v0.w\n" \
    "dp4 r1.w, r0, c3\n" \
    "mad r2.w, r1.w, c4.x, -c4.y\n" \
    "sub r2.w, c4.w, r2.w\n" \
    "min oD0.w, r2.w, v3.w\n" \
    "mov oD0.xyz, v3.xyz\n"
#define PTE2_BILLBOARD_TAIL \
    "dp4 oPos.x, r0, c0\n" \
    "dp4 oPos.y, r0, c1\n" \
    "dp4 oPos.z, r0, c2\n" \
    "mov oPos.w, r1.w\n" \
    "mov oT0.xy, v7\n"

// The billboard: p' = p + h * c6 + v * c7 (a rotation about y); the alpha
// min(a, c4.w - (depth * c4.x - c4.y)); clip position from c0-c3.
const char* const pte2TreeShaderText =
    PTE2_BILLBOARD_HEAD PTE2_BILLBOARD_TAIL;

// As the tree program, and the top sways: x += v * sin(a) * c9.z with
// a = frac((sqrt(h^2 + c12.y^2) * c12.x + c13.x) * c13.y) * c13.z - c13.x,
// the sine by its Taylor series with the coefficients in c10.
const char* const pte2GrassShaderText =
    PTE2_BILLBOARD_HEAD
    "mul r3.x, v9.x, v9.x\n"
    "mad r3.x, c12.y, c12.y, r3.x\n"
    "rsq r3.y, r3.x\n"
    "rcp r3.y, r3.y\n"
    "mad r3.x, r3.y, c12.x, c13.x\n"
    "mul r3.x, r3.x, c13.y\n"
    "frc r3.x, r3.x\n"
    "mad r3.x, r3.x, c13.z, -c13.x\n"
    "mul r3.y, r3.x, r3.x\n"
    "mad r4.x, r3.y, c10.w, c10.z\n"
    "mad r4.x, r3.y, r4.x, c10.y\n"
    "mad r4.x, r3.y, r4.x, c10.x\n"
    "mul r4.x, r4.x, r3.x\n"
    "mul r4.x, r4.x, v9.y\n"
    "mad r0.x, r4.x, c9.z, r0.x\n"
    PTE2_BILLBOARD_TAIL;

namespace {

void errorBox(const char* text)
{
    pte2Log(text);
    message_box(nullptr, text, "Error", MSGBOX_OK);
}

// One correction is enough for -256 to 511; the tile map has 256 tiles a side and wraps round.
int32_t wrapTile(int32_t t)
{
    if (t < 0) t += 256;
    if (t > 255) t -= 256;
    return t;
}

}  // namespace

// --- shared by the billboards ---------------------------------------------------------

float pte2Atan(float v)
{
    return std::atan(v);
}

void pte2Vec3Sub(float* out, const float* a, const float* b)
{
    for (int i = 0; i < 3; ++i) out[i] = a[i] - b[i];
}

// The corners run from upper left to lower left by way of the right side, with the base at 0, so
// that the quad stands on its point. For a size of 1 by 1 they are (-0.5, 1), (0.5, 1), (0.5, 0)
// and (-0.5, 0).
void pte2AtlasQuad(int cell, float w, float h, Pte2GrassVertex corners[4])
{
    // An atlas cell outside the UV table reads its first entry.
    if (cell < 0 || cell >= PTE2_UV_ENTRIES) cell = 0;
    const auto& uv = pte2Engine.uvTable[cell][0];
    // Matches each corner to its pair in the UV table, where v is stored before u.
    const int pairs[4] = {1, 0, 3, 2};
    const float offsets[4][2] = {{-w / 2, h}, {w / 2, h}, {w / 2, 0.0f}, {-w / 2, 0.0f}};
    for (int c = 0; c < 4; ++c) {
        Pte2GrassVertex& v = corners[c];
        v = Pte2GrassVertex{};
        v.colour = 0xFFFFFFFFu;
        v.u = uv[pairs[c]][1];
        v.v = uv[pairs[c]][0];
        v.h = offsets[c][0];
        v.cv = offsets[c][1];
    }
}

// All six vertices get the same ground point; only the offsets h and cv differ, and the vertex
// program spreads them into a quad facing the viewer. That is why the scale is applied to the
// offsets alone. The out array needs room for six vertices.
void pte2WriteBillboard(const Pte2GrassVertex corners[4], float x, float height, float z, float scale,
                        uint32_t colour, Pte2GrassVertex* out)
{
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i) {
        Pte2GrassVertex v = corners[order[i]];
        v.x = x;
        v.y = height;
        v.z = -z;
        v.colour = colour;
        v.h *= scale;
        v.cv *= scale;
        out[i] = v;
    }
}

// Uses g_renderer without a test, so the caller must have checked it.
void pte2StageOps(uint32_t s, uint32_t colourOp, uint32_t colour1, uint32_t colour2, uint32_t alphaOp,
                  uint32_t alpha1, uint32_t alpha2)
{
    D3DDisplayDevice* r = g_renderer;
    r->SetTextureStageState(s, gpu::tss::color_op, colourOp);
    r->SetTextureStageState(s, gpu::tss::color_arg1, colour1);
    r->SetTextureStageState(s, gpu::tss::color_arg2, colour2);
    r->SetTextureStageState(s, gpu::tss::alpha_op, alphaOp);
    r->SetTextureStageState(s, gpu::tss::alpha_arg1, alpha1);
    r->SetTextureStageState(s, gpu::tss::alpha_arg2, alpha2);
}

int32_t pte2VegetationTile(int32_t cameraTile, float offset)
{
    return wrapTile(int32_t((float(cameraTile) * PTE2_TILE + offset) / PTE2_TILE));
}

// A tuft's position is relative to the viewer's tile, so when the viewer enters the next tile the
// tuft moves back by one tile and stays on its ground. Only one tile is made up per call;
// pte2DrawGrass marks all tufts for placement after a longer jump.
void pte2FollowViewer(float& x, float& z, int32_t tileX, int32_t tileZ, float side, uint8_t& needsPlacement)
{
    const Pte2Camera& c = pte2Camera;
    if (tileX > c.globalTileX) x += PTE2_TILE;
    if (tileX < c.globalTileX) x -= PTE2_TILE;
    if (tileZ > c.globalTileZ) z += PTE2_TILE;
    if (tileZ < c.globalTileZ) z -= PTE2_TILE;
    const float half = side / 2;
    // A tuft that leaves the window on one side comes back on the other, over new ground, and so
    // needs placing. With side 60 and the viewer at 10 the window is -20 to 40, and a tuft at 45
    // goes to -15.
    for (; x > c.inTileX + half; needsPlacement = 1) x -= side;
    for (; x < c.inTileX - half; needsPlacement = 1) x += side;
    for (; z > c.inTileZ + half; needsPlacement = 1) z -= side;
    for (; z < c.inTileZ - half; needsPlacement = 1) z += side;
}

float pte2GroundHeightUnder(float x, float z, int32_t* cellX, int32_t* cellZ)
{
    int32_t a = 1, b = 1;
    const Pte2Camera& c = pte2Camera;
    const float h = pte2HeightCellAt(float(c.tileX) * PTE2_TILE + x, float(c.tileZ) * PTE2_TILE + z, &a, &b);
    if (cellX) *cellX = a;
    if (cellZ) *cellZ = b;
    return h;
}

uint8_t pte2GroundTypeUnder(float x, float z)
{
    return pte2TileMap[pte2VegetationTile(pte2Camera.tileX, x)][pte2VegetationTile(pte2Camera.tileZ, z)].type;
}

void pte2CreateBillboardShader(Pte2BillboardShader& s, const char* text, const char* assemblyFailure,
                               const char* creationFailure)
{
    D3DDisplayDevice* r = g_renderer;
    if (!r || !r->IsReady() || !r->device) return;
    // A shader made for this device is kept. After a device change, or a failure that left no
    // shader, everything is released and made again.
    if (s.device == r->device && s.shader) return;
    pte2ReleaseBillboardShader(s);
    gpu::CompiledShader compiled;
    std::string errors;
    if (gpu::failed(gpu::assemble_shader(text, &compiled, &errors))) {
        errorBox(assemblyFailure);
    } else if (gpu::failed(gpu::create_shader(*r->device, compiled, &s.shader)) || !s.shader) {
        s.shader = nullptr;
        errorBox(creationFailure);
    }
    using namespace gpu;
    // These offsets must match Pte2GrassVertex and the stride of 32 used for drawing: position,
    // colour, texture coordinates, then the corner offsets. The usages tie them to v0, v3, v7 and
    // v9 in the program text.
    const VertexElement elements[] = {
        {0, 0, decltype_::float3, 0, declusage::position, 0},
        {0, 12, decltype_::color, 0, declusage::color, 0},
        {0, 16, decltype_::float2, 0, declusage::texcoord, 0},
        {0, 24, decltype_::float2, 0, declusage::texcoord, 1},
        decl_end(),
    };
    if (failed(r->device->create_vertex_declaration(elements, &s.declaration))) s.declaration = nullptr;
    // Recorded even when creation failed, so a matching device alone doesn't prove there is a
    // shader; pte2DrawGrass tests both.
    s.device = r->device;
}

void pte2ReleaseBillboardShader(Pte2BillboardShader& s)
{
    if (s.shader) s.shader->release();
    if (s.declaration) s.declaration->release();
    s = Pte2BillboardShader{};
}

// Uploads c0 to c9. The rotation's last row falls on c9, which the grass program uses for its
// sway, so the grass constants must be set after this call.
void pte2SetBillboardConstants(float fade)
{
    D3DDisplayDevice* r = g_renderer;
    if (!r || !r->device) return;
    Matrix4 view, projection;
    r->GetViewMatrix(view);
    r->GetProjMatrix(projection);
    float c[40] = {};
    // c0-c3: the columns of the row-vector product view x projection.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += view.m[i * 4 + k] * projection.m[k * 4 + j];
            c[j * 4 + i] = sum;
        }
    const uint32_t sky = pte2Engine.skyVertexColour;
    // c4 holds the fade. With fade 0.1 the alpha limit is 2 - 0.1 * depth: full up to depth 10,
    // half at 15 and gone at 20.
    const float c45[8] = {fade, 1.0f, 0.5f, 1.0f, float((sky >> 16) & 0xFF) / 256.0f, float((sky >> 8) & 0xFF) / 256.0f,
                          float(sky & 0xFF) / 256.0f, 1.0f};
    for (int k = 0; k < 8; ++k) c[16 + k] = c45[k];
    // The third row of the view matrix, z negated; looking straight down it
    // gives no direction and the quads keep the yaw of a ratio of 0.
    const float wx = view.m[8], wz = -view.m[10];
    const float ratio = wx == 0.0f && wz == 0.0f ? 0.0f : wz / wx;
    const float pi = std::numbers::pi_v<float>;
    // The arctangent covers only half a turn, so the sign of wx picks the half. For wx 1 and wz 0
    // the yaw is a quarter turn and c6 becomes (0, 0, -1), square to the view.
    const float yaw = wx > 0.0f ? pte2Atan(ratio) + pi / 2 : pte2Atan(ratio) - pi / 2;
    const float cy = std::cos(yaw), sy = std::sin(yaw);
    const float rotation[16] = {cy, 0.0f, -sy, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, sy, 0.0f, cy, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    for (int k = 0; k < 16; ++k) c[24 + k] = rotation[k];
    r->device->set_vertex_shader_constant_f(0, c, 10);
}

// --- grass -----------------------------------------------------------------------------

void pte2InitGrassShader()
{
    pte2CreateBillboardShader(pte2Grass.shader, pte2GrassShaderText);
}

void pte2SetGrassShaderConstants(float fade)
{
    D3DDisplayDevice* r = g_renderer;
    if (!r || !r->device) return;
    Pte2GrassState& g = pte2Grass;
    // The phase advances once per call and not by elapsed time, so the sway speed follows the
    // drawing rate; call this once per frame.
    g.phase += 0.01f;
    const float k = std::sin(g.phase) / 10.0f;
    pte2SetBillboardConstants(fade);
    const float pi = std::numbers::pi_v<float>;
    const float c9[4] = {k, 0.5f, 0.1f, 0.0f};
    const float c10[8] = {1.0f, -1.0f / 6, 1.0f / 120, -1.0f / 5040, 1.0f, -1.0f / 2, 1.0f / 24, -1.0f / 720};
    // c13 folds the angle into -pi to pi, since the four-term sine series is good only near 0; at
    // pi it is already off by about 0.08. Both upper corners have the same h squared and so move
    // together, while the base, with v at 0, stays put.
    const float c12[8] = {3.0f * g.phase, 0.5f, 0.5f, 1.0f, pi, 1.0f / (2 * pi), 2 * pi, 0.05f};
    r->device->set_vertex_shader_constant_f(9, c9, 1);
    r->device->set_vertex_shader_constant_f(10, c10, 2);
    r->device->set_vertex_shader_constant_f(12, c12, 2);
}

void pte2InitGrass(int, int)
{
    Pte2GrassState& g = pte2Grass;
    pte2InitGrassShader();
    // With -1 here, the first pte2DrawGrass loads the texture.
    g.texture = -1;
    for (int i = 0; i < PTE2_GRASS_KINDS; ++i) pte2AtlasQuad(i, 1.0f, 1.0f, g.kinds[i].corners);
    for (int t = 0; t < PTE2_GRASS_TUFTS; ++t) {
        Pte2GrassTuft& tuft = g.tufts[t];
        tuft.x = float(crt_rand()) / 32767.0f * PTE2_GRASS_WINDOW;
        tuft.z = float(crt_rand()) / 32767.0f * PTE2_GRASS_WINDOW;
        tuft.height = 0.0f;
        // Sizes run from 0.5 to 2.49 and scale the unit quads made above.
        tuft.size = float(crt_rand() % 200 + 50) / 100.0f;
        // Height and kind are only placeholders until the first draw places the tuft, because the
        // ground is not looked up here.
        tuft.needsPlacement = tuft.visible = 1;
        tuft.number = t;
        tuft.kind = &g.kinds[0];
    }
}

void pte2FreeGrass()
{
    Pte2GrassState& g = pte2Grass;
    if (g.texture != 0) pte2FreeTexture(g.texture);
    g.texture = -1;
    pte2ReleaseBillboardShader(g.shader);
}

// Mode 1 refreshes only the height and keeps kind and visibility. While grass is switched off
// nothing changes and needsPlacement stays set, so the tufts are placed once it is switched on
// again.
void pte2PlaceGrassTuft(Pte2GrassTuft* tuft, int mode)
{
    // 1-2.
    if (!tuft || !pte2Vegetation.grass) return;
    // Sunk by 0.2 so that the base does not hover over sloping ground.
    tuft->height = pte2GroundHeightUnder(tuft->x, tuft->z) - 0.2f;
    if (mode == 1) return;
    ++pte2Grass.placed;
    // 3-4.
    const uint8_t type = pte2GroundTypeUnder(tuft->x, tuft->z);
    tuft->needsPlacement = 0;
    // The height tested is already lowered by 0.2, so plants on water tiles appear only where the
    // ground is at -3.8 or deeper.
    if (type > 32 || (type == PTE2_TYPE_WATER && tuft->height > -4.0f)) {
        tuft->visible = 0;
        return;
    }
    // 5.
    tuft->visible = 1;
    // Kinds 12 to 15 grow on water tiles and 0 to 3 on the other types.
    const int kind = type == PTE2_TYPE_WATER ? 12 + crt_rand() % 4 : crt_rand() % 4;
    tuft->kind = &pte2Grass.kinds[kind];
}

void pte2DrawGrass()
{
    D3DDisplayDevice* r = g_renderer;
    Pte2GrassState& g = pte2Grass;
    const Pte2Camera& c = pte2Camera;
    // 1-2.
    if (!r || !pte2ClimateState.treeSets) return;
    if (g.texture == -1) g.texture = pte2LoadAlphaTexture("grass01.tga", 0);
    // 3.
    using namespace gpu;
    pte2SetRenderState(11);
    r->SetState(RS_ALPHA_BLEND, 1);
    r->SetState(RS_SRC_BLEND, blend::src_alpha);
    r->SetState(RS_DEST_BLEND, blend::inv_dest_alpha);
    r->SetState(RS_DEPTH_WRITE, 1);
    r->SetTextureFactor(pte2Engine.skyVertexColour);
    // 4.
    if (pte2Engine.vegetationRebuild || std::abs(c.globalTileX - g.tileX) > 1 || std::abs(c.globalTileZ - g.tileZ) > 1) {
        // The flag is used up here. A jump of two tiles or more is beyond the single-tile shift of
        // pte2FollowViewer, so every tuft has to look up its ground again.
        pte2Engine.vegetationRebuild = 0;
        for (Pte2GrassTuft& t : g.tufts) t.needsPlacement = 1;
    }
    // 5.
    g.placed = 0;
    for (Pte2GrassTuft& t : g.tufts) {
        pte2FollowViewer(t.x, t.z, g.tileX, g.tileZ, PTE2_GRASS_WINDOW, t.needsPlacement);
        if (t.needsPlacement) pte2PlaceGrassTuft(&t, 0);
    }
    // 6.
    g.visibleCount = 0;
    for (const Pte2GrassTuft& t : g.tufts) {
        if (!t.visible || !t.kind) continue;
        // Visible tufts are packed without gaps, so the first 6 * visibleCount vertices are the
        // ones to draw. The red vertex colour never shows: the stages set below take the colour
        // from the texture and only the alpha from the vertex.
        pte2WriteBillboard(t.kind->corners, t.x, t.height, t.z, t.size, 0xFFFF0000u, &g.vertices[6 * g.visibleCount]);
        ++g.visibleCount;
    }
    // 10. The tile is kept even when nothing is drawn, so that the tufts
    // keep their ground places when the viewer crosses a tile up high.
    g.tileX = c.globalTileX;
    g.tileZ = c.globalTileZ;
    // 7.
    if (c.height - c.ground > 30.0f || !pte2Vegetation.grass) return;
    // 8.
    pte2SetRenderState(11);
    r->SetState(RS_ALPHA_BLEND, 1);
    // Tufts are not sorted by depth; writing depth would let the clear parts of a near quad cut
    // holes in those drawn after it.
    r->SetState(RS_DEPTH_WRITE, 0);
    r->SetSamplerState(0, samp::address_u, taddress::clamp);
    r->SetSamplerState(0, samp::address_v, taddress::clamp);
    r->SetState(RS_DEPTH_TEST, 1);
    // Paired with the PopState at the end, so an early return must not be added in between.
    r->PushState(RS_CULL_MODE, CULL_NONE);
    r->SetState(RS_SRC_BLEND, blend::src_alpha);
    r->SetState(RS_DEST_BLEND, blend::inv_src_alpha);
    pte2StageOps(0, top::select_arg1, ta::texture, ta::tfactor, top::select_arg1, ta::texture, ta::diffuse);
    pte2StageOps(1, top::select_arg2, ta::tfactor, ta::current, top::modulate, ta::diffuse, ta::current);
    // 9.
    pte2SetGrassShaderConstants(0.1f);
    pte2SetTexture(g.texture, 0);
    if (r->device && g.shader.device == r->device) r->device->set_vertex_declaration(g.shader.declaration);
    // Two triangles per tuft. Without a shader made for the current device nothing is drawn, as
    // the fixed pipeline would leave all six vertices on one point.
    if (g.visibleCount > 0 && g.shader.shader && g.shader.device == r->device)
        r->DrawUserPrimitivesShader(g.vertices, 2 * g.visibleCount, 32, g.shader.shader, pt::triangle_list);
    r->PopState(RS_CULL_MODE);
}
