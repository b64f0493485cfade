// The cloud plane over solid planets: a 240,000-unit square 10,000 above the
// sea, centred on the viewer's tile, its texture scrolling with the real
// clock. With pixel shader 1.4 a pixel program mixes two perturbed layers
// and a horizon gradient whose colours follow the weather; with 1.1 the
// fixed-function stages mix the layers; below that a plain texture is used.
#include <bit>
#include <cstring>
#include <string>

#include "engine/graphics/displaydevice.h"
#include "host/gpu/resources.h"
#include "host/win/clock.h"
#include "terrain/layers.h"
#include "terrain/vegetation.h"

// Creates the device resources of the cloud layer and draws it as one textured quad.
// pte2InitClouds chooses texture and programs by the pixel shader version and has to run for the
// current device before pte2RenderClouds draws anything. pte2DrawClouds decides whether the planet
// gets clouds; past it, pte2RenderClouds has pte2SetCloudConstants upload scroll, colours and
// matrix, then sets its states, draws and puts part of them back. Weather level, cover and
// darkness come from pte2WeatherState. The cloud map is loaded and freed separately and is held
// only as a texture index in pte2CloudLayer.
Pte2CloudLayer pte2CloudLayer;
Pte2Clouds pte2Clouds;

// Clip position from c4-c7; coordinate sets 0-3 the texture coordinate
// shifted both ways by the wrapped scrolls of c0.x and (-c0.y, c0.y); set 4
// the coordinate itself (its second component grades the horizon).
const char* const pte2CloudVertexShaderText =
    "vs_1_1\n"
    "dcl_position v0\n"
    "dcl_texcoord0 v1\n"
    "dp4 oPos.x, v0, c4\n"
    "dp4 oPos.y, v0, c5\n"
    "dp4 oPos.z, v0, c6\n"
    "dp4 oPos.w, v0, c7\n"
    "frc r0.xy, c0.xx\n"
    "add oT0.xy, v1, r0\n"
    "sub oT1.xy, v1, r0\n"
    "mov r1.x, -c0.y\n"
    "mov r1.y, c0.y\n"
    "frc r0.xy, r1\n"
    "add oT2.xy, v1, r0\n"
    "sub oT3.xy, v1, r0\n"
    "mov oT4.xy, v1\n";

// Phase 1: the perturbations read at sets 1 and 3 move the layers' base
// coordinates (sets 0 and 2) by c1 and c3. Phase 2: each layer's alpha
// scales its colour (c2, c4) and opacity; the layers mixed by the first
// one's alpha lie over the horizon gradient c5 ... c6.
const char* const pte2CloudPixelShaderText =
    "ps.1.4\n"
    "texld r0, t1\n"
    "texld r1, t3\n"
    "texcrd r2.rgb, t0\n"
    "texcrd r3.rgb, t2\n"
    "mad r2.rg, r0_bx2, c1, r2\n"
    "mad r3.rg, r1_bx2, c3, r3\n"
    "phase\n"
    "texld r0, r2\n"
    "texld r1, r3\n"
    "texcrd r4.rgb, t4\n"
    "mul_x2_sat r2.rgb, r0.a, c2\n"
    "mul r2.a, r0.a, c2.a\n"
    "mul_x2_sat r3.rgb, r1.a, c4\n"
    "mul r3.a, r1.a, c4.a\n"
    "lrp r2.rgb, r0.a, r2, r3\n"
    "add_sat r2.a, r2.a, r3.a\n"
    "lrp r5, r4.g, c5, c6\n"
    "lrp_sat r0, r2.a, r2, r5\n";

namespace {

const char* const kShaderTexture = "pte3\\ptetex\\cloudsP.tga";
const char* const kStageTexture = "pte3\\ptetex\\cloudsN.tga";
const char* const kFallbackTexture = "pte3\\ptetex\\clouds_fb.tga";

bool pixelShader()
{
    return pte2PixelShaderVersion >= 1.4f && !pte2NoCloudShader;
}

}  // namespace

// pte2SetCloudConstants uses rows 0 and 1 as opacities and rows 2 to 5 as greys. It reads index
// 256 at weather level 0, so PTE2_CLOUD_TABLE must be at least 257.
void pte2FillCloudTables(float (*t)[PTE2_CLOUD_TABLE])
{
    for (int i = 0; i < PTE2_CLOUD_TABLE; ++i) {
        const float x = float(i) / 256.0f;
        t[0][i] = x - 0.3f;
        t[1][i] = 0.5f + 0.3f * x;
        t[2][i] = 0.7f * x;
        t[3][i] = 0.2f + 0.4f * x;
        t[4][i] = 0.1f + 0.8f * x;
        t[5][i] = 0.3f + 0.7f * x;
    }
}

// Packs opacity and grey as ARGB. Only a cover above 235 gives any opacity: 235 gives 0, 243 gives
// -30 + 50 = 20 and 255 gives 50.
uint32_t pte2CloudTextureFactor(int32_t cloudDark, int32_t cloudCover)
{
    int32_t g = 256 - cloudDark;
    int32_t a = int32_t(float(cloudCover - 255) * 2.5f + 50.0f);
    g = g < 0 ? 0 : (g > 255 ? 255 : g);
    a = a < 0 ? 0 : (a > 255 ? 255 : a);
    return uint32_t(a) << 24 | uint32_t(g) << 16 | uint32_t(g) << 8 | uint32_t(g);
}

void pte2InitClouds()
{
    D3DDisplayDevice* r = g_renderer;
    if (!r || !r->IsReady() || !r->device) return;
    Pte2Clouds& c = pte2Clouds;
    // Makes repeated calls cheap; a quad that could not be created lets the next call try again.
    if (c.device == r->device && c.quad) return;
    // Objects belong to the device that made them, so old ones go before new ones are made. This
    // also clears c.device, which is why it is set afterwards.
    pte2ReleaseClouds();
    using namespace gpu;
    Device& d = *r->device;
    c.device = &d;
    // 2.
    const float p = pte2PixelShaderVersion;
    if (p >= 1.4f && !pte2NoCloudShader) {
        c.textureName = kShaderTexture;
    } else if (p >= 1.1f && !pte2NoCloudShader) {
        c.textureName = kStageTexture;
    } else {
        // Kept because pte2RenderClouds picks its second texture stage by this switch, and that
        // stage has to suit the fallback texture.
        pte2NoCloudShader = 1;
        c.textureName = kFallbackTexture;
    }
    c.texture = pte2LoadFileTexture(c.textureName);
    // 3.
    const Pte2CloudVertex quad[4] = {{-120000.0f, -120000.0f, 0.0f, 10.0f, 0.0f},
                                     {120000.0f, -120000.0f, 0.0f, 0.0f, 0.0f},
                                     {120000.0f, 120000.0f, 0.0f, 0.0f, 10.0f},
                                     {-120000.0f, 120000.0f, 0.0f, 10.0f, 10.0f}};
    if (failed(d.create_vertex_buffer(sizeof quad, usage::write_only, fvf::xyz | fvf::tex(1), pool::managed, &c.quad)))
        c.quad = nullptr;
    void* out = nullptr;
    if (c.quad && succeeded(c.quad->lock(0, sizeof quad, &out, 0)) && out) {
        std::memcpy(out, quad, sizeof quad);
        c.quad->unlock();
    }
    // 4-5.
    c.vertexShader = pte2AssembleProgram(d, pte2CloudVertexShaderText);
    // Assembled even when pte2NoCloudShader is set; pixelShader() decides at each draw whether it
    // is bound.
    if (p >= 1.4f) c.pixelShader = pte2AssembleProgram(d, pte2CloudPixelShaderText);
    // 6.
    const VertexElement elements[] = {
        {0, 0, decltype_::float3, 0, declusage::position, 0},
        {0, 12, decltype_::float2, 0, declusage::texcoord, 0},
        decl_end(),
    };
    if (failed(d.create_vertex_declaration(elements, &c.declaration))) c.declaration = nullptr;
    pte2FillCloudTables(c.tables);
}

void pte2ReleaseClouds()
{
    Pte2Clouds& c = pte2Clouds;
    pte2ReleaseObject(c.quad);
    pte2ReleaseObject(c.texture);
    pte2ReleaseObject(c.vertexShader);
    pte2ReleaseObject(c.pixelShader);
    pte2ReleaseObject(c.declaration);
    c.device = nullptr;
}

// Uses the renderer and its device unchecked, so a caller must test both first, as
// pte2RenderClouds does. L is the weather level, h the height of the plane.
void pte2SetCloudConstants(float h, float L)
{
    D3DDisplayDevice* r = g_renderer;
    Pte2Clouds& c = pte2Clouds;
    gpu::Device& d = *r->device;
    // 1-2.
    const float s = float(mm_time_ms()) * c.timeScale;
    const float c0[4] = {s * c.scrollX, s * c.scrollY, 0.0f, 0.0f};
    d.set_vertex_shader_constant_f(0, c0, 1);
    if (pixelShader()) {
        // Level 0 reads the tables' last entry, 256.
        L = L < 0.0f ? 0.0f : (L > 255.0f ? 255.0f : L);
        // i rises with the level while j falls, so clouds grow denser and darker together: for the
        // first layer, level 0 gives grey 1.0 and opacity 0.5, level 255 about 0.30 and 0.80.
        const int i = int(L), j = int(256.0f - L);
        const float(*T)[PTE2_CLOUD_TABLE] = c.tables;
        const float k[6][4] = {
            {0.07f, 0.07f, 0.0f, 0.0f},
            {T[5][j], T[5][j], T[5][j], T[1][i]},
            {0.2f, 0.2f, 0.0f, 0.0f},
            {T[4][j], T[4][j], T[4][j], T[1][i]},
            {T[3][j], T[3][j], T[3][j], T[0][i]},
            {T[2][j], T[2][j], T[2][j], T[0][i]},
        };
        // The rows land in c1 to c6, so their order must match the registers the pixel program
        // reads.
        d.set_pixel_shader_constant_f(1, &k[0][0], 6);
    }
    // 3.
    const Pte2Camera& cam = pte2Camera;
    // Lays the quad flat: its y becomes -z and its z becomes height, then it is raised to h and
    // moved by the in-tile offsets.
    const float world[16] = {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, cam.inTileX, h, -cam.inTileZ, 1};
    float m[16];
    pte2ClipConstants(world, m);
    d.set_vertex_shader_constant_f(4, m, 4);
}

void pte2RenderClouds()
{
    D3DDisplayDevice* r = g_renderer;
    Pte2Clouds& c = pte2Clouds;
    // Resources made on another device cannot be bound to this one; after pte2ReleaseClouds the
    // recorded device is null, so this test stops the draw as well.
    if (!r || !r->device || c.device != r->device) return;
    using namespace gpu;
    Device& d = *r->device;
    // 1.
    pte2SetCloudConstants(PTE2_CLOUD_HEIGHT, float(pte2WeatherState.weatherLevel));
    // 2.
    d.set_stream_source(0, c.quad, 0, sizeof(Pte2CloudVertex));
    d.set_texture(0, c.texture);
    d.set_texture(1, c.texture);
    r->SetTextureStageState(2, tss::tex_coord_index, 2);
    // 3.
    r->PushState(RS_DEPTH_TEST, 1);
    r->PushState(RS_CULL_MODE, CULL_NONE);
    r->PushState(RS_LIGHTING, 0);
    r->SetState(RS_ALPHA_BLEND, 1);
    r->SetState(RS_SRC_BLEND, blend::src_alpha);
    r->SetState(RS_DEST_BLEND, blend::inv_src_alpha);
    d.set_render_state(rs::alpha_test_enable, 0);
    r->SetState(RS_FOG, 1);
    // 4.
    r->SetTextureFactor(pte2CloudTextureFactor(pte2WeatherState.cloudDark, pte2WeatherState.cloudCover));
    // 5.
    const uint32_t T = ta::texture, F = ta::tfactor, C = ta::current, D = ta::diffuse;
    pte2StageOps(0, top::modulate, T, F, top::modulate, T, F);
    // The fallback multiplies the texture in a second time; otherwise stage 1 reads no texture. A
    // bound pixel shader takes the place of these stage operations.
    if (pte2NoCloudShader) pte2StageOps(1, top::modulate, T, C, top::modulate, T, C);
    else pte2StageOps(1, top::modulate, F, C, top::modulate, D, C);
    for (uint32_t s = 0; s < 4; ++s) {
        r->SetSamplerState(s, samp::mag_filter, texf::linear);
        r->SetSamplerState(s, samp::min_filter, texf::linear);
        r->SetSamplerState(s, samp::mip_filter, texf::none);
    }
    r->SetTextureStageState(2, tss::color_op, top::disable);
    r->SetTextureStageState(2, tss::alpha_op, top::disable);
    r->FlushStates();
    // 6.
    d.set_vertex_shader(c.vertexShader);
    d.set_vertex_declaration(c.declaration);
    d.set_pixel_shader(pixelShader() ? c.pixelShader : nullptr);
    d.draw_primitive(pt::triangle_fan, 0, 2);
    // 7.
    r->PopState(RS_LIGHTING);
    r->PopState(RS_CULL_MODE);
    r->PopState(RS_DEPTH_TEST);
    // Returns the device to fixed-function drawing. Texture 1, the stage 1 operations and the mip
    // filters are reset too, so the cloud settings do not carry over into the next draw.
    d.set_pixel_shader(nullptr);
    d.set_vertex_shader(nullptr);
    d.set_fvf(fvf::xyz | fvf::tex(1));
    d.set_texture(1, nullptr);
    pte2StageOps(1, top::modulate, F, C, top::modulate, D, C);
    for (uint32_t s = 0; s < 4; ++s) r->SetSamplerState(s, samp::mip_filter, texf::linear);
}

void pte2DrawClouds()
{
    const Pte2Planet* planet = pte2CurrentPlanet;
    // Gas planets and planets with sky planes get no cloud plane, whatever the layer's own
    // switches say.
    if (!pte2DrawingSwitch || !planet || pte2Gaseous() || planet->skyPlanes || !planet->clouds) return;
    if (!pte2CloudLayer.hasCloudMap || !pte2CloudLayer.enabled) return;
    pte2RenderClouds();
}

void pte2LoadCloudMap(const char* name)
{
    if (!name) return;
    // Expects a name without extension: "storm" loads storm.tga, or storml.tga with low-detail
    // textures.
    const std::string file = std::string(name) + (pte2LowDetailTextures ? "l.tga" : ".tga");
    pte2CloudLayer.cloudMapTexture = pte2LoadTexture(file.c_str(), 0, 0);
}

// Must run while the planet type that has the cloud map is still current; otherwise it returns
// without freeing.
void pte2FreeCloudMap()
{
    if (!pte2CurrentPlanetType || !pte2CurrentPlanetType->hasCloudMap) return;
    if (pte2CloudLayer.cloudMapTexture >= 0) pte2FreeTexture(pte2CloudLayer.cloudMapTexture);
    // -1 stands for no texture, so a second call frees nothing.
    pte2CloudLayer.cloudMapTexture = -1;
}
