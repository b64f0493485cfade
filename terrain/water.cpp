// The sea: a flat plane at height 0 drawn by a small vertex program over a
// 48,000-unit grid around the viewer and, close to the surface, a finer
// 4,800-unit grid. Its colour is the sky's fog colour, its alpha falls with
// the distance, and a bump map warps the colour texture where the pixel
// stages allow. Only drawn within 1,000 of the sea and while the near
// ground holds water.
#include <bit>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/graphics/displaydevice.h"
#include "host/gpu/d3dx_shader.h"
#include "host/gpu/d3dx_texture.h"
#include "host/gpu/resources.h"
#include "host/win/clock.h"
#include "terrain/layers.h"
#include "terrain/vegetation.h"

// Builds the water's buffers, textures and program once per device and draws them each frame from
// the shared pte2Water. pte2InitWater must have run for the current device, or pte2RenderWater
// draws nothing. On a frame, pte2DrawWater checks the switches and calls pte2RenderWater, which
// first has pte2SetWaterConstants advance the swell and load the program's constants, then sets
// the texture stages from the same results and draws. pte2ReleaseWater drops everything, and the
// next pte2InitWater builds it again.
Pte2LayerSwitches pte2LayerSwitches;
Pte2WaterLayer pte2WaterLayer;
Pte2Water pte2Water;

// Clip position from the transposed world x view x projection in c0-c3; the
// diffuse colour c10.rgb with alpha c9.w - (w c9.x - c9.y); the first
// coordinate pair scrolled by c11.
const char* const pte2WaterShaderText =
    "vs_1_1\n"
    "dcl_position v0\n"
    "dcl_texcoord0 v1\n"
    "dcl_texcoord1 v2\n"
    "dcl_color v3\n"
    "dp4 r0.x, v0, c0\n"
    "dp4 r0.y, v0, c1\n"
    "dp4 r0.z, v0, c2\n"
    "dp4 r0.w, v0, c3\n"
    "mov oPos, r0\n"
    "mad r2.w, r0.w, c9.x, -c9.y\n"
    "mov oD0.xyz, c10.xyz\n"
    "sub oD0.w, c9.w, r2.w\n"
    "add oT0.xy, v1, c11\n"
    "mov oT1.xy, v2\n";

namespace {

const char* const kColourTexture = "pte3\\ptetex\\water1r.tga";
const char* const kBumpTexture = "pte3\\ptetex\\Waterbump3.tga";
// This and the next path are tried only at draw time, when the colour texture is missing: the
// first without the water shader, the second with it.
const char* const kFallbackTexture = "pte3\\ptetex\\water_fb.tga";
const char* const kSecondTexture = "pte3\\ptetex\\water1.tga";

// Accepts a null buffer and reports false, so a buffer that could not be created may be passed
// straight in. The unlock has to come before the buffer is drawn from.
template <class Buffer>
bool fillBuffer(Buffer* b, const void* data, uint32_t bytes)
{
    void* out = nullptr;
    if (!b || gpu::failed(b->lock(0, bytes, &out, 0)) || !out) return false;
    std::memcpy(out, data, bytes);
    b->unlock();
    return true;
}

}  // namespace

// Returns null without a device or when the load fails. The caller owns the texture; the water's
// are released in pte2ReleaseWater.
gpu::Texture* pte2LoadFileTexture(const char* path)
{
    gpu::Texture* t = nullptr;
    if (!g_renderer || !g_renderer->device || gpu::failed(gpu::create_texture_from_file(*g_renderer->device, path, &t)))
        return nullptr;
    return t;
}

// Assembles first and creates the program only if that worked. Either failure gives null, and the
// error text is dropped.
gpu::ShaderProgram* pte2AssembleProgram(gpu::Device& d, const char* text)
{
    gpu::CompiledShader compiled;
    std::string errors;
    gpu::ShaderProgram* p = nullptr;
    if (gpu::failed(gpu::assemble_shader(text, &compiled, &errors)) || gpu::failed(gpu::create_shader(d, compiled, &p)))
        return nullptr;
    return p;
}

// Writes PTE2_WATER_SIDE squared vertices, so out must hold that many. At scale 1, k = 0, 10 and
// 20 give -24000, 0 and 24000.
void pte2WaterGrid(float scale, Pte2WaterVertex* out)
{
    for (int k = 0; k < PTE2_WATER_SIDE; ++k)
        for (int l = 0; l < PTE2_WATER_SIDE; ++l) {
            Pte2WaterVertex& v = out[PTE2_WATER_SIDE * k + l];
            v.x = (-24000.0f + 48000.0f * float(k) / 20.0f) * scale;
            v.y = (-24000.0f + 48000.0f * float(l) / 20.0f) * scale;
            v.z = 0.0f;
            // Sixty repeats over 48,000 units make one repeat 800 units wide, or 80 on the grid
            // scaled by 0.1. The scroll in c11 divides by these same widths, so the numbers must
            // change together.
            v.u0 = 60.0f * float(k) / 20.0f;
            v.v0 = 60.0f * float(l) / 20.0f;
            v.u1 = 100.0f + 2.0f * float(k) / 20.0f;
            v.v1 = 100.0f + 2.0f * float(l) / 20.0f;
            // Left at 0 because the vertex program takes its diffuse colour from c10.
            v.colour = 0;
        }
}

void pte2WaterIndices(uint16_t* out)
{
    int n = 0;
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j) {
            // Two triangles share the diagonal from row to below + 1. With 21 vertices a side the
            // first cell gives 0, 22, 1 and 0, 21, 22. All 400 cells write 2,400 indices.
            const int row = PTE2_WATER_SIDE * i + j, below = PTE2_WATER_SIDE * (i + 1) + j;
            const int cell[6] = {row, below + 1, row + 1, row, below, below + 1};
            for (int c : cell) out[n++] = uint16_t(c);
        }
}

void pte2InitWater()
{
    D3DDisplayDevice* r = g_renderer;
    if (!r || !r->IsReady() || !r->device) return;
    Pte2Water& w = pte2Water;
    // Repeated calls cost nothing once the big grid exists. If its creation failed, the next call
    // releases what there is and tries again.
    if (w.device == r->device && w.bigGrid) return;
    pte2ReleaseWater();
    using namespace gpu;
    Device& d = *r->device;
    w.device = &d;
    w.colourTexture = pte2LoadFileTexture(kColourTexture);
    w.bumpTexture = pte2LoadFileTexture(kBumpTexture);
    uint16_t indices[PTE2_WATER_TRIANGLES * 3];
    pte2WaterIndices(indices);
    if (failed(d.create_index_buffer(sizeof indices, usage::write_only, fmt::index16, pool::managed, &w.indices)))
        w.indices = nullptr;
    fillBuffer(w.indices, indices, sizeof indices);
    Pte2WaterVertex grid[PTE2_WATER_VERTICES];
    const struct {
        float scale;
        VertexBuffer** buffer;
    } grids[2] = {{1.0f, &w.bigGrid}, {0.1f, &w.smallGrid}};
    for (const auto& g : grids) {
        pte2WaterGrid(g.scale, grid);
        if (failed(d.create_vertex_buffer(sizeof grid, usage::write_only, 0, pool::managed, g.buffer)))
            *g.buffer = nullptr;
        fillBuffer(*g.buffer, grid, sizeof grid);
    }
    w.shader = pte2AssembleProgram(d, pte2WaterShaderText);
    // The offsets 0, 12, 20 and 28 mirror the layout of Pte2WaterVertex: three floats, two
    // coordinate pairs, then the colour. A change to that struct must be made here too.
    const VertexElement elements[] = {
        {0, 0, decltype_::float3, 0, declusage::position, 0},
        {0, 12, decltype_::float2, 0, declusage::texcoord, 0},
        {0, 20, decltype_::float2, 0, declusage::texcoord, 1},
        {0, 28, decltype_::color, 0, declusage::color, 0},
        decl_end(),
    };
    if (failed(d.create_vertex_declaration(elements, &w.declaration))) w.declaration = nullptr;
}

void pte2ReleaseWater()
{
    Pte2Water& w = pte2Water;
    pte2ReleaseObject(w.smallGrid);
    pte2ReleaseObject(w.bigGrid);
    pte2ReleaseObject(w.indices);
    pte2ReleaseObject(w.colourTexture);
    pte2ReleaseObject(w.bumpTexture);
    pte2ReleaseObject(w.shader);
    pte2ReleaseObject(w.declaration);
    // With no device recorded, pte2RenderWater refuses to draw and pte2InitWater builds anew. The
    // start time is kept, so the swell carries on across a rebuild.
    w.device = nullptr;
}

// Frees nothing; the textures live until pte2ReleaseWater.
void pte2FreeWaterTextures() {}

void pte2WaterAnimation(uint32_t elapsed, float bumpMatrix[4], float* fade)
{
    // The swell of a frame drawn at 60 a second, rising for half the period
    // and falling back over the other half.
    const uint32_t t = elapsed % PTE2_WATER_PERIOD_MS;
    // A triangle wave that is 0 at both ends of the period, so the swell does not jump when the
    // time wraps.
    const uint32_t rising = t <= PTE2_WATER_PERIOD_MS / 2 ? t : PTE2_WATER_PERIOD_MS - t;
    // 0.06 frames a millisecond is 60 a second: 1,000 ms into the rising half gives 60, and a fade
    // of about 60 x 0.0001 = 0.006.
    const float frames = float(rising) * 0.06f;
    const float a = 0.0001f * 0.09f;
    const float c = 0.0001f * std::cos(a), s = 0.0001f * std::sin(a);
    // A rotation by a tiny angle times a growing scale, stored row by row for the bump stage.
    bumpMatrix[0] = frames * c;
    bumpMatrix[1] = -frames * s;
    bumpMatrix[2] = frames * s;
    bumpMatrix[3] = frames * c;
    *fade = frames * c;
}

void pte2SetWaterConstants()
{
    D3DDisplayDevice* r = g_renderer;
    Pte2Water& w = pte2Water;
    const Pte2Camera& cam = pte2Camera;
    // 1-2. The grid's x-y plane turned level ((x, y, 0) to (x, 0, -y)) and
    // moved under the viewer.
    const float world[16] = {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, cam.inTileX, 0, -cam.inTileZ, 1};
    float c[16];
    pte2ClipConstants(world, c);
    r->device->set_vertex_shader_constant_f(0, c, 4);
    // 3.
    const uint32_t now = mm_time_ms();
    if (w.startMs == 0) w.startMs = now;
    // The unsigned difference stays right when the millisecond clock wraps. The bump matrix is
    // stored because pte2RenderWater needs it later in the same frame.
    pte2WaterAnimation(now - w.startMs, w.bumpMatrix, &w.fade);
    ++w.frameCount;
    // 4.
    const uint32_t fog = pte2SkyDome.sceneFogColour;
    // Alpha becomes 1 + fade - 0.0008 w: at w = 1000 it is 0.2 plus the fade, and a little past
    // 1250 the water has vanished.
    const float c9[4] = {0.0008f, 1.0f, 0.5f, w.fade};
    const float c10[4] = {float(fog >> 16 & 255) / 256.0f, float(fog >> 8 & 255) / 256.0f, float(fog & 255) / 256.0f,
                          1.5f};
    // The scroll cancels the grid's movement with the viewer, which pins the texture to the
    // ground. When the viewer enters the next tile the offset jumps by 800, exactly one repeat, so
    // nothing shows.
    const float c11[4] = {cam.inTileX / 800.0f, cam.inTileZ / 800.0f, 0.0f, 0.0f};
    r->device->set_vertex_shader_constant_f(9, c9, 1);
    r->device->set_vertex_shader_constant_f(10, c10, 1);
    r->device->set_vertex_shader_constant_f(11, c11, 1);
}

void pte2RenderWater()
{
    D3DDisplayDevice* r = g_renderer;
    Pte2Water& w = pte2Water;
    const Pte2Camera& cam = pte2Camera;
    // 1.
    if (cam.height > 1000.0f || cam.height < -1000.0f) return;
    if (!pte2LayerSwitches.oceanMesh || !pte2BlendMap.waterFloor) return;
    // The buffers belong to the device they were made on and must not be drawn with another.
    if (!r || !r->device || w.device != r->device) return;
    using namespace gpu;
    Device& d = *r->device;
    // 2.
    pte2SetWaterConstants();
    // 3.
    r->SetTextureStageState(0, tss::tex_coord_index, 0);
    r->SetState(RS_DEPTH_TEST, 1);
    // Depth is tested, so land hides the water, but not written, so the small grid in the same
    // plane does not fight the big one.
    r->SetState(RS_DEPTH_WRITE, 0);
    // The viewer may be below the surface as well as above, so both faces are drawn.
    r->SetState(RS_CULL_MODE, CULL_NONE);
    r->SetState(RS_LIGHTING, 0);
    r->SetState(RS_ALPHA_BLEND, 1);
    r->SetState(RS_SRC_BLEND, blend::src_alpha);
    r->SetState(RS_DEST_BLEND, blend::inv_src_alpha);
    for (uint32_t s = 0; s < 4; ++s) {
        r->SetSamplerState(s, samp::mag_filter, texf::linear);
        r->SetSamplerState(s, samp::min_filter, texf::linear);
    }
    r->FlushStates();
    d.set_vertex_shader(w.shader);
    d.set_vertex_declaration(w.declaration);
    d.set_pixel_shader(nullptr);
    // 4. A colour texture that did not load: the replacement of the path.
    if (!w.colourTexture) w.colourTexture = pte2LoadFileTexture(pte2NoWaterShader ? kFallbackTexture : kSecondTexture);
    // 5.
    const uint32_t T = ta::texture, C = ta::current;
    if (pte2NoWaterShader) {
        pte2StageOps(0, top::modulate, T, C, top::modulate, T, C);
        d.set_texture(0, w.colourTexture);
    } else {
        if (!w.bumpTexture) w.bumpTexture = pte2LoadFileTexture(kBumpTexture);
        // The stage states take 32-bit integers, so the floats go in as their bit patterns. The
        // four matrix states must be consecutive.
        for (uint32_t k = 0; k < 4; ++k)
            r->SetTextureStageState(0, tss::bump_env_mat00 + k, std::bit_cast<uint32_t>(w.bumpMatrix[k]));
        r->SetTextureStageState(0, tss::color_op, top::bump_env_map);
        r->SetTextureStageState(0, tss::color_arg1, T);
        r->SetTextureStageState(0, tss::color_arg2, ta::diffuse);
        d.set_texture(0, w.bumpTexture);
    }
    // 6.
    d.set_texture(1, w.colourTexture);
    pte2StageOps(1, top::modulate, T, C, top::modulate, T, C);
    // Stage 1 reads the second coordinate pair, which c11 does not scroll.
    r->SetTextureStageState(1, tss::tex_coord_index, 1);
    // 7.
    d.set_indices(w.indices);
    d.set_stream_source(0, w.bigGrid, 0, sizeof(Pte2WaterVertex));
    d.draw_indexed_primitive(pt::triangle_list, 0, 0, PTE2_WATER_VERTICES, 0, PTE2_WATER_TRIANGLES);
    // 8.
    if (cam.height >= -200.0f && cam.height <= 200.0f && pte2LayerSwitches.oceanTexture) {
        // The small grid has 80-unit repeats, so crossing a tile scrolls by ten whole ones. Alpha
        // falls faster, to the bare fade at w = 100. The matrix and c10 stay as set for the big
        // grid.
        const float c11[4] = {cam.inTileX / 80.0f, cam.inTileZ / 80.0f, 0.0f, 0.0f};
        const float c9[4] = {0.01f, 1.0f, 0.5f, w.fade};
        d.set_vertex_shader_constant_f(11, c11, 1);
        d.set_vertex_shader_constant_f(9, c9, 1);
        d.set_stream_source(0, w.smallGrid, 0, sizeof(Pte2WaterVertex));
        d.draw_indexed_primitive(pt::triangle_list, 0, 0, PTE2_WATER_VERTICES, 0, PTE2_WATER_TRIANGLES);
    }
    // The passes after this one find no program and no stage-1 texture of
    // the water's, whichever grids were drawn.
    d.set_pixel_shader(nullptr);
    d.set_vertex_shader(nullptr);
    d.set_texture(1, nullptr);
}

void pte2DrawWater()
{
    if (!pte2DrawingSwitch || !pte2WaterLayer.enabled || !pte2WaterLayer.hasWaterMap) return;
    pte2RenderWater();
}
