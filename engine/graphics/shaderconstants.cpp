// The constants each pair of the shader table receives before a draw: the
// renderer's matrices, the scene light, colours and times, by the names the
// ".vsh" programs declare, and the textures the programs sample.
#include <cmath>

#include "engine/effects/scenelight.h"
#include "engine/graphics/displaydevice.h"
#include "engine/graphics/shadermanager.h"
#include "engine/graphics/skybox.h"
#include "host/win/clock.h"

namespace {

// a x b: a applies first.
Matrix4 product(const Matrix4& a, const Matrix4& b)
{
    // A fresh result is built, so an operand is never overwritten while it is still being read.
    // Storage is row-major: out.m[6] is row 1, column 2, the sum of a.m[4] to a.m[7] times b.m[2],
    // b.m[6], b.m[10] and b.m[14].
    Matrix4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += a.m[4 * r + k] * b.m[4 * k + c];
            out.m[4 * r + c] = s;
        }
    return out;
}

// Works on a copy because callers still need the full matrix: world_view goes to view_matrix with
// its translation and to normal_matrix without it, as a normal must not shift with position.
Matrix4 without_translation(const Matrix4& m)
{
    Matrix4 out = m;
    out.ClearTranslation();
    return out;
}

// The renderer's current world, view and projection.
struct Frame {
    Matrix4 world, view, proj;
};

// Read anew by each set-up, so world, view and projection must be on the renderer before a Begin
// method runs. Without a renderer the matrices stay as Matrix4's default constructor leaves them.
Frame current_frame()
{
    Frame f;
    if (g_renderer) {
        g_renderer->GetWorldMatrix(f.world);
        g_renderer->GetViewMatrix(f.view);
        g_renderer->GetProjMatrix(f.proj);
    }
    return f;
}

// A direction turned by a matrix's rotation (its translation left out), then
// made unit length.
Vector4 turned(const Vector4& v, const Matrix4& m)
{
    Vector4 out;
    v.Transformed(out, without_translation(m));
    // The length is restored after the turn, so a scaling matrix cannot change the light's
    // strength in a dot product.
    out.Normalize();
    return out;
}

// False for a null pair and for one whose source file was not found, since that leaves its
// constant tables null. The set-ups then return before touching the device, so whatever program
// was current stays current.
bool usable(const ShaderPair* p) { return p && p->GetVertexConstants(); }

bool pixel_shaders() { return g_renderer && g_renderer->pixel_shader_capable; }

// A null texture is passed on and empties the stage.
void bind(uint32_t stage, gpu::BaseTexture* t)
{
    if (g_renderer && g_renderer->device) g_renderer->device->set_texture(stage, t);
}

void clamp_sampler(uint32_t sampler)
{
    if (!g_renderer || !g_renderer->device) return;
    // The third axis matters as well because the normalizer is a cube map, addressed with three
    // coordinates.
    for (uint32_t a : {gpu::samp::address_u, gpu::samp::address_v, gpu::samp::address_w})
        g_renderer->device->set_sampler_state(sampler, a, gpu::taddress::clamp);
}

// The three-matrix set: the world-view-projection, the world-view and the
// world-view without translation; then the pair is made current. `pre` is a
// transform applied before the world (the cloud rotation).
void set_matrices(ShaderPair* pair, const Frame& f, const Matrix4* pre = nullptr)
{
    // With a pre-transform the mesh turns in its own space before the world matrix places it; the
    // other order would swing it around the world origin.
    const Matrix4 world = pre ? product(*pre, f.world) : f.world;
    const Matrix4 world_view = product(world, f.view);
    pair->SetVertexMatrix("view_proj_matrix", product(world_view, f.proj));
    pair->SetVertexMatrix("view_matrix", world_view);
    // Only constants are set here; each caller runs Apply itself straight afterwards.
    pair->SetVertexMatrix("normal_matrix", without_translation(world_view));
}

// A negative power means the pair takes no specular exponent: the planet and cloud set-ups pass -1
// and specularPower is left alone. The light colour is always the scene's, while the ambient is
// the caller's choice.
void set_light_pixel_constants(ShaderPair* pair, const Vector4& light, float ar, float ag, float ab, float aw,
                               float power)
{
    const SceneLight* s = SceneLight::Instance();
    pair->SetPixelVector("dlightPos", light.x, light.y, light.z, 1.0f);
    pair->SetPixelVector("dlightColor", s->colour[0], s->colour[1], s->colour[2], 1.0f);
    pair->SetPixelVector("ambient", ar, ag, ab, aw);
    if (power >= 0.0f) pair->SetPixelFloat("specularPower", power);
}

}  // namespace

// The position, planet fade, environment map, planet glow and specular-add set-ups all come
// through here. An unusable pair returns silently, so callers that go on to bind textures check
// the pair first.
void ShaderManager::SetShaderConstants(ShaderPair* pair)
{
    if (!usable(pair)) return;
    const Frame f = current_frame();
    const Matrix4 world_view = product(f.world, f.view);
    pair->SetVertexMatrix("view_proj_matrix", product(world_view, f.proj));
    pair->SetVertexMatrix("view_matrix", world_view);
    pair->SetVertexMatrix("normal_matrix", without_translation(world_view));
    // Holds view times projection, not the projection alone, so it takes a world-space position,
    // such as one put through world_matrix, to clip space.
    pair->SetVertexMatrix("proj_matrix", product(f.view, f.proj));
    pair->SetVertexMatrix("world_matrix", f.world);
    pair->Apply();
    const SceneLight* s = SceneLight::Instance();
    // The direction goes in as the scene stores it, without the turn into view space that the
    // set-ups built on set_matrices give it.
    const Vector4& l = s->direction;
    pair->SetVertexVector("dlightPos", l.x, l.y, l.z, 1.0f);
    pair->SetVertexVector("ambient", s->ambient[0], s->ambient[1], s->ambient[2], 1.0f);
    // Skipped for posPair, which is compiled without a pixel profile and so has no pixel table.
    if (pair->GetPixelConstants())
        set_light_pixel_constants(pair, l, s->ambient[0], s->ambient[1], s->ambient[2], 1.0f, 55.0f);
}

void ShaderManager::BeginPosShader() { SetShaderConstants(posPair); }

void ShaderManager::BeginPlanetFadeShader() { SetShaderConstants(planetGlowFadePair); }

void ShaderManager::BeginEnvMapShader()
{
    if (!usable(envMapPair)) return;
    SetShaderConstants(envMapPair);
    // The cube goes to stage 1 here but to stage 2 in BeginEnvMapSpecShader, so the two set-ups
    // are not interchangeable.
    if (skyBox) bind(1, skyBox->cubeTexture);
}

void ShaderManager::BeginEnvMapSpecShader()
{
    if (!usable(envMapSpecPair)) return;
    const Frame f = current_frame();
    set_matrices(envMapSpecPair, f);
    envMapSpecPair->Apply();
    const SceneLight* s = SceneLight::Instance();
    // normal_matrix takes normals into view space, so the light is turned by the view too; both
    // must be in one space for their dot product to mean anything.
    const Vector4 light = turned(s->direction, f.view);
    set_light_pixel_constants(envMapSpecPair, light, s->ambient[0], s->ambient[1], s->ambient[2], 1.0f, 5.0f);
    if (skyBox) bind(2, skyBox->cubeTexture);
}

void ShaderManager::BeginDirectLightShader()
{
    if (!usable(directLightPair)) return;
    const Frame f = current_frame();
    set_matrices(directLightPair, f);
    directLightPair->Apply();
    const SceneLight* s = SceneLight::Instance();
    const Vector4 light = turned(s->direction, f.view);
    directLightPair->SetVertexFloat("specularPower", 15.0f);
    directLightPair->SetVertexVector("dlightPos", light.x, light.y, light.z, 1.0f);
    // Empties stage 1 so that a texture left there by an earlier set-up, such as the sky cube, is
    // not carried into this draw.
    bind(1, nullptr);
    if (pixel_shaders())
        set_light_pixel_constants(directLightPair, light, s->ambient[0], s->ambient[1], s->ambient[2], 10.0f, 15.0f);
}

void ShaderManager::BeginDirectLightShaderB()
{
    if (!usable(directLightSpecPair)) return;
    const Frame f = current_frame();
    set_matrices(directLightSpecPair, f);
    directLightSpecPair->Apply();
    const SceneLight* s = SceneLight::Instance();
    const Vector4 light = turned(s->direction, f.view);
    // Needs no pixel shader test: the pixel setters ignore a pair without a pixel table.
    set_light_pixel_constants(directLightSpecPair, light, s->ambient[0], s->ambient[1], s->ambient[2], 1.0f, 5.0f);
}

void ShaderManager::BeginPlanetShader()
{
    if (!usable(planetPair)) return;
    const Frame f = current_frame();
    set_matrices(planetPair, f);
    planetPair->Apply();
    // The matrices and the program are already in place here, so a device without pixel shaders
    // still draws the planet, only without the light constants.
    if (!pixel_shaders()) return;
    const SceneLight* s = SceneLight::Instance();
    const Vector4 light = turned(s->direction, f.view);
    // In a region with a sky box the world drawing has one registered here.
    if (skyBox) set_light_pixel_constants(planetPair, light, 0.5f, 0.5f, 0.5f, 1.0f, -1.0f);
    else set_light_pixel_constants(planetPair, light, s->ambient[0], s->ambient[1], s->ambient[2], 10.0f, -1.0f);
}

void ShaderManager::BeginPlanetCloudShader()
{
    ShaderPair* pair = planetCloudPair;
    if (!usable(pair)) return;
    // One turn takes 20 seconds: at 5000 ms t is 0.25 and the angle passed is 90. t is not
    // wrapped, so at 40000 ms it is 2.
    const float t = float(mm_time_ms()) / 20000.0f;
    Matrix4 spin;
    spin.RotateY(t * 360.0f);
    const Frame f = current_frame();
    set_matrices(pair, f, &spin);
    pair->Apply();
    const SceneLight* s = SceneLight::Instance();
    Vector4 light;
    // The light takes the cloud rotation first and the view second, the order the mesh's own
    // matrices use. Its length is restored once, by turned.
    s->direction.Transformed(light, without_translation(spin));
    light = turned(light, f.view);
    // Past this point everything serves the pixel path, including cloudTime, although that is a
    // vertex constant.
    if (!pixel_shaders()) return;
    set_light_pixel_constants(pair, light, 0.5f, 0.5f, 0.5f, 1.0f, -1.0f);
    pair->SetVertexFloat("cloudTime", t);
    bind(1, cloudMap);
}

void ShaderManager::BeginPlanetGlowShader()
{
    if (!usable(planetGlowPair)) return;
    SetShaderConstants(planetGlowPair);
    if (!g_renderer) return;
    // One plus one adds the glow to the picture: 0.3 over 0.5 gives 0.8. Without pixel shaders,
    // zero and one keep the destination as it is, so 0.5 stays 0.5 and the atmosphere adds no
    // colour.
    if (pixel_shaders()) {
        planetGlowPair->SetPixelVector("rim_color", rimColour[0], rimColour[1], rimColour[2], 1.0f);
        g_renderer->SetState(RS_CULL_MODE, gpu::cull::ccw);
        g_renderer->SetState(RS_ALPHA_BLEND, 1);
        g_renderer->SetState(RS_SRC_BLEND, gpu::blend::one);
        g_renderer->SetState(RS_DEST_BLEND, gpu::blend::one);
    } else {
        g_renderer->SetState(RS_SRC_BLEND, gpu::blend::zero);
        g_renderer->SetState(RS_DEST_BLEND, gpu::blend::one);
    }
}

// Must follow BeginPlanetGlowShader, or later blended draws keep its factors. Only the two blend
// factors are put back to ordinary alpha blending; the cull mode and the alpha-blend switch stay
// as they were set.
void ShaderManager::EndPlanetGlowShader()
{
    if (planetGlowPair) planetGlowPair->EndPixelShader();
    if (!g_renderer) return;
    g_renderer->SetState(RS_SRC_BLEND, gpu::blend::src_alpha);
    g_renderer->SetState(RS_DEST_BLEND, gpu::blend::inv_src_alpha);
}

void ShaderManager::EndPlanetShader()
{
    if (planetPair) planetPair->EndPixelShader();
}

void ShaderManager::EndDirectLightShader()
{
    if (directLightPair) directLightPair->EndPixelShader();
}

void ShaderManager::EndSpecularAddShader()
{
    if (specularAddPair) specularAddPair->EndPixelShader();
}

// Both pairs exist only in the 1.1 set. With the shader-model-2.0 table they are null, and the
// call changes nothing.
void ShaderManager::UseSpecularAddShader(bool withSpecularTexture)
{
    if (withSpecularTexture) {
        if (!usable(specularAddSpecPair)) return;
        SetShaderConstants(specularAddSpecPair);
        bind(1, normalizerCube);
        bind(2, normalizerCube);
        clamp_sampler(1);
        clamp_sampler(2);
    } else {
        if (!usable(specularAddPair)) return;
        SetShaderConstants(specularAddPair);
        // The lookup takes stage 0, so the caller's own texture there is replaced. The clamped
        // addressing outlasts EndSpecularAddShader, which touches only the pixel program.
        bind(0, specularLookup);
        bind(1, normalizerCube);
        clamp_sampler(0);
        clamp_sampler(1);
    }
}

void ShaderManager::ApplyTextureFiltering(uint32_t sampler)
{
    if (!g_renderer || !g_renderer->device) return;
    gpu::Device& d = *g_renderer->device;
    // Mode 0 also serves the "BILINEAR" setting, so that choice blends between mip levels too.
    if (filterMode == 0) {
        d.set_sampler_state(sampler, gpu::samp::mag_filter, gpu::texf::linear);
        d.set_sampler_state(sampler, gpu::samp::min_filter, gpu::texf::linear);
        d.set_sampler_state(sampler, gpu::samp::mip_filter, gpu::texf::linear);
        d.set_sampler_state(sampler, gpu::samp::max_anisotropy, 1);
        return;
    }
    gpu::Caps caps;
    d.get_device_caps(&caps);
    d.set_sampler_state(sampler, gpu::samp::mag_filter, gpu::texf::anisotropic);
    d.set_sampler_state(sampler, gpu::samp::min_filter, gpu::texf::anisotropic);
    // Mip levels are blended linearly even here, since anisotropic is a filter for minifying and
    // magnifying only. With a device maximum of 16, mode 1 asks for 8 and any other nonzero mode
    // for 16.
    d.set_sampler_state(sampler, gpu::samp::mip_filter, gpu::texf::linear);
    d.set_sampler_state(sampler, gpu::samp::max_anisotropy,
                        filterMode == 1 ? caps.max_anisotropy >> 1 : caps.max_anisotropy);
}
