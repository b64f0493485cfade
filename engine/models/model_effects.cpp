// Model effect modes: the hyperjump dissolve (1), the cloak fading out and
// in (2, 3), beaming down and up (4, 5) and the slow dissolve (6). The root
// node runs the mode's clock and rewrites a 256 x 1 alpha ramp each frame;
// every node draws its meshes through the mode's pass, sampling the ramp
// with fade coordinates laid along the model's height. Also the beam glow,
// the electricity and spark steps, the node's own particle effect, the
// effect link and the effect sections of the explosion definitions.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/effects/effectlist.h"
#include "engine/effects/effectscene.h"
#include "engine/effects/electricity.h"
#include "engine/effects/sparks.h"
#include "engine/effects/weathernode.h"
#include "engine/graphics/displaydevice.h"
#include "engine/graphics/shadermanager.h"
#include "engine/models/effect_link.h"
#include "engine/models/model_instance.h"
#include "host/gpu/device.h"
#include "host/win/clock.h"
#include "host/win/crand.h"

namespace {

// GetFadeTexture creates its texture with this width and write_alpha fills exactly as many texels,
// so both must keep using the one constant.
constexpr int kRampTexels = 256;
constexpr int kFormatA8R8G8B8 = 21;
constexpr int kFormatA1R5G5B5 = 25;
// Bits in a node's drawFlags that record along which axis its fade coordinates were last laid.
constexpr uint32_t kFadeAlongZ = 0x1000;
constexpr uint32_t kFadeAlongY = 0x2000;
constexpr float kBeamGlowSeconds = 3.5f;

// One edge for the whole program: the mode-1 pass of every model reads the
// edge whichever root wrote last.
int32_t last_ramp_edge = 255;
// The fade textures' names count over all models.
int fade_texture_serial = 0;
// The spark stream's owed sparks and last refill, shared by all models.
float spark_count = 0.0f;
uint32_t spark_refill = 0;

float clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// Without this support the hyperjump falls back to DrawUnlit.
bool supports_shaders_11(D3DDisplayDevice* r)
{
    return r->HasPixelShaders() && r->GetVertexShaderVersion() >= 1.1f && r->GetPixelShaderVersion() >= 1.1f;
}

Matrix4 times(const Matrix4& a, const Matrix4& b)
{
    Matrix4 r;
    b.Multiply(r, a);
    return r;
}

// Writes one alpha per texel through the callback for the texture's format.
template <typename Alpha>
void write_alpha(int32_t texture, Alpha alpha_of)
{
    D3DDisplayDevice* r = g_renderer;
    if (!r || texture < 0)
        return;
    // The texture is a single row, so the pitch is received but not needed. A texture in a format
    // other than the two below is unlocked unchanged.
    int format = 0, pitch = 0;
    void* bits = r->LockTexture(texture, &format, &pitch);
    if (!bits)
        return;
    uint8_t* p = static_cast<uint8_t*>(bits);
    for (int d = 0; d < kRampTexels; ++d) {
        // In the 32-bit format alpha is the fourth byte of a texel. In the 16-bit one it is the
        // top bit of the second byte, so writing 0xFF or 0x00 there also overwrites red and part
        // of green; the callback is told to give a yes or no instead of a level.
        if (format == kFormatA8R8G8B8)
            p[d * 4 + 3] = uint8_t(alpha_of(d, false));
        else if (format == kFormatA1R5G5B5)
            p[d * 2 + 1] = alpha_of(d, true) ? 0xFF : 0x00;
    }
    r->UnlockTexture(texture, bits);
}

} // namespace

// The plain ramp is opaque below the edge and falls to zero over ten texels; the inverted one is
// its mirror. With edge 100, texel 90 gets 255, texel 95 gets 127 and texel 100 gets 0, while
// inverted they get 0, 127 and 255. The edge is remembered even when the texture cannot be locked,
// because the mode-1 pass reads it.
void alpha_ramp_write(int32_t texture, int32_t edge, uint8_t invert)
{
    last_ramp_edge = edge;
    write_alpha(texture, [edge, invert](int d, bool hard) -> int {
        if (hard)
            return invert ? d > edge : d <= edge;
        if (!invert) {
            if (d < edge - 10)
                return 255;
            if (d <= edge)
                return int(float(edge - d) * 25.5f);
            return 0;
        }
        if (d > edge)
            return 255;
        if (d >= edge - 10)
            return int(255.0f - float(edge - d) * 25.5f);
        return 0;
    });
}

void alpha_uniform_write(int32_t texture, float value)
{
    // Truncation applies, so 0.5 gives 127, and a one-bit texture turns opaque as soon as the
    // result reaches 1.
    const int a = int(clamp01(value) * 255.0f);
    write_alpha(texture, [a](int, bool hard) -> int { return hard ? a > 0 : a; });
}

int32_t alpha_ramp_last_edge()
{
    return last_ramp_edge;
}

// ---- switches

void ModelInstance::SetEmitterObject(bool on)
{
    emitterObject = on ? 1 : 0;
    // An existing link is kept, so a child that was handed its parent's link does not make a
    // second one.
    if (on && !effectLink) {
        effectLink = new EffectLink(this);
    } else if (!on && effectLink) {
        // The link is shared down the tree, so only the root releases the model from it; other
        // nodes just drop their pointer.
        if (!parent) effectLink->ReleaseModel();
        effectLink = nullptr;
    }
    // Only direct children receive the link, and those marked in childAttached are passed over.
    for (int i = 0; i < childCount; ++i)
        if (children[i] && !childAttached[i]) children[i]->effectLink = effectLink;
}

// The fraction of the duration that has passed, 0 before the clock is stamped. It is not capped: 9
// seconds into a 6 second effect gives 1.5.
float ModelInstance::GetEmitterProgress() const
{
    if (effectStart < 0)
        return 0.0f;
    return float(uint32_t(mm_time_ms() - uint32_t(effectStart))) * 0.001f / effectDuration;
}

void ModelInstance::SetEmitterDuration(float seconds)
{
    // Seconds. GetEmitterProgress, the timer step and the passes divide by it, so it has to be
    // above zero.
    effectDuration = seconds;
    for (int i = 0; i < childCount; ++i)
        if (children[i])
            children[i]->SetEmitterDuration(seconds);
}

void ModelInstance::SetParticleEmitter(int32_t mode, float size, int32_t count, const char* textureName, uint8_t bit1,
                                       uint8_t bit0, uint8_t bit2)
{
    // This must come before the child calls: it hands the link to the children, and each child's
    // own call then passes the same link one level further down.
    SetEmitterObject(true);
    for (int i = 0; i < childCount; ++i)
        if (children[i])
            children[i]->SetParticleEmitter(mode, size, count, textureName, bit1, bit0, bit2);
    effectMode = mode;
    // The parameter for bit 1 stands before the one for bit 0, so final arguments of 1, 0, 0 give
    // flags of 2. In mode 1, bit 0 lays the fade along Y and bit 1 reverses the ramp.
    effectFlags = (bit0 ? 1u : 0u) | (bit1 ? 2u : 0u) | (bit2 ? 4u : 0u);
    effectSize = size;
    effectCount = count;
    const int32_t now = int32_t(mm_time_ms());
    // Phase 1 ends with the model hidden and phase 2 with it shown. A start of -1 is stamped by
    // the root's first timer step, so that those modes begin when the model is first drawn and not
    // at this call.
    switch (mode) {
    case 0: effectPhase = 0; break;
    case 1: effectStart = now; break;
    case 2: effectStart = now; effectPhase = 1; break;
    case 3: effectStart = now; effectPhase = 2; break;
    case 4: effectStart = -1; effectPhase = 2; break;
    case 5:
    case 6: effectStart = -1; effectPhase = 1; break;
    default: break;
    }
}

void ModelInstance::SetElectrified(bool on)
{
    for (int i = 0; i < childCount; ++i)
        if (children[i])
            children[i]->SetElectrified(on);
    electrified = on ? 1 : 0;
}

void ModelInstance::SetFadeActive(bool on)
{
    // In modes 2 and 3 this is also the marker that lets the timer's end step run.
    fadeActive = on ? 1 : 0;
    for (int i = 0; i < childCount; ++i)
        if (children[i])
            children[i]->SetFadeActive(on);
}

void ModelInstance::SetGlow(bool on)
{
    // Switching off only clears the flag and timer; the glow node is not removed here.
    if (!on) {
        glowOn = 0;
        glowTimer = 0.0f;
        return;
    }
    glowOn = 1;
    // Every call with on set makes another node, so it should be made once per effect; the timer
    // step ensures this by raising the phase past 16.
    RenderNode* node = new GlowNode(this);
    AttachRenderNode(node);
    EffectScene::Instance()->AddNode(node);
    glowTimer = kBeamGlowSeconds;
    glowTime = mm_time_ms();
}

// One ramp serves the whole tree: children ask the root, which creates it on first use. Without a
// renderer the result stays negative, and the ramp writers ignore such an id.
int32_t ModelInstance::GetFadeTexture()
{
    if (parent)
        return GetRoot()->GetFadeTexture();
    if (fadeTexture < 0 && g_renderer) {
        char name[64];
        std::snprintf(name, sizeof name, "Alpha Channel Effect %d", fade_texture_serial++);
        fadeTexture = g_renderer->CreateTexture(kRampTexels, 1, name, kFormatA8R8G8B8, 0);
    }
    return fadeTexture;
}

void ModelInstance::RemoveOwnEffect()
{
    if (ownEffect)
        EffectList::Global().Remove(ownEffect);
    // Clearing the pointer makes a second call do nothing.
    ownEffect = nullptr;
}

void ModelInstance::SetSparkStream(uint8_t on, float rate, float interval, float speed, float size, float variation,
                                   float gravity, const char* texture)
{
    // Every node needs the settings: the root's rate and interval refill the shared count, while
    // each child emits with its own copy.
    for (int i = 0; i < childCount; ++i)
        if (children[i])
            children[i]->SetSparkStream(on, rate, interval, speed, size, variation, gravity, texture);
    sparkStream = on;
    sparkRate = rate;
    sparkInterval = interval;
    sparkSpeed = speed;
    sparkSize = size;
    sparkVariation = variation;
    sparkGravity = gravity;
    sparkTexture = texture ? texture : "";
}

// ---- the root's clock

void ModelInstance::EffectModeTimerStep(uint32_t now, float elapsed)
{
    // The edge sweeps from 255 to 0 over the duration; for 2 seconds, half a second in gives 191.
    // This mode has no end step, so the edge rests at 0 until the mode is changed.
    if (effectMode == 1) {
        const float rate = -255.0f / effectDuration;
        const int32_t texture = GetFadeTexture();
        if (effectStart == -1) {
            effectStart = int32_t(now);
            elapsed = 0.0f;
        }
        const float edge = std::clamp(255.0f + rate * elapsed, 0.0f, 255.0f);
        alpha_ramp_write(texture, int32_t(edge), (effectFlags & 2) ? 1 : 0);
        return;
    }
    // Phase 0 means nothing is running, except that modes 2, 4 and 5 still go on to the checks
    // below.
    if (effectPhase == 0 && effectMode != 2 && effectMode != 4 && effectMode != 5)
        return;
    if (effectStart == -1) {
        effectStart = int32_t(now);
        elapsed = 0.0f;
    }
    if (effectPhase == 0 || elapsed >= effectDuration) {
        // The end step: only once the mode has run and left a marker on.
        if (!(elapsed > effectDuration && effectPhase > 16 && (gasEffect || fadeActive || glowOn)))
            return;
        // Each branch clears the marker that the start step further down set for the same mode, so
        // the two selections must be changed together.
        if (effectMode == 4 || effectMode == 5) {
            SetGlow(false);
        } else if (effectMode == 6) {
            dissolving = 0;
            glowOn = 0;
        } else {
            SetFadeActive(false);
        }
        // Removing the 16 turns 17 into 1 and 18 into 2. It also stops the end step from running
        // again, since that needs a phase above 16.
        effectPhase &= 0xF;
        // Modes 3 and 4 end with the model in view, so the whole tree returns to mode 0 and plain
        // drawing. The others keep their mode, and phase 1 keeps them hidden.
        if (effectMode == 3 || effectMode == 4)
            SetParticleEmitter(0, 100.0f, 100, "particle_silver.tga", 1, 0, 0);
        return;
    }
    // Runs once per effect: adding 16 marks it as started while the low four bits still tell
    // fading out from fading in.
    if (effectPhase == 1 || effectPhase == 2) {
        effectStart = int32_t(now);
        effectPhase += 16;
        if (effectMode == 4 || effectMode == 5)
            SetGlow(true);
        else if (effectMode == 6)
            dissolving = 1;
        else
            SetFadeActive(true);
    }
    const int32_t texture = GetFadeTexture();
    const float t = elapsed / effectDuration;
    // The edge falls in both modes. In phase 1 the opaque part lies below it and shrinks, so the
    // model vanishes from the top down; in phase 2 the ramp is inverted and the model appears from
    // the top down.
    if (effectMode == 2 || effectMode == 3) {
        const float edge = std::clamp(255.0f - 255.0f * t, 0.0f, 255.0f);
        alpha_ramp_write(texture, int32_t(edge), (effectPhase & 0xF) == 2 ? 1 : 0);
    } else {
        // Mode 5 goes from opaque to clear and the others the opposite way; a quarter through,
        // mode 5 writes an alpha of 191.
        alpha_uniform_write(texture, effectMode == 5 ? 1.0f - t : t);
    }
}

// ---- fade coordinates

void ModelInstance::GenerateFadeCoordinates()
{
    // The coordinates are laid once per axis and kept until the other axis is asked for, so later
    // movement of a node does not change them.
    const uint32_t kind = (effectMode == 1 && (effectFlags & 1)) ? kFadeAlongY : kFadeAlongZ;
    if ((drawFlags & kind) || !mesh)
        return;
    Vector4 lo, hi;
    // The root's box is used so that the ramp spans the whole model; with each node's own box
    // every part would dissolve separately.
    GetRoot()->GetBoundingBox(lo, hi);
    const bool alongY = kind == kFadeAlongY;
    const float min = alongY ? lo.y : lo.z;
    const float extent = alongY ? hi.y - lo.y : hi.z - lo.z;
    drawFlags = (drawFlags & (alongY ? ~0x1FFFu : ~0x3FFFu)) | kind;
    if (!mesh->vertices)
        return;
    for (int i = 0; i < mesh->builtVertexCount; ++i) {
        MeshVertex& v = mesh->vertices[i];
        Vector4 p(v.position[0], v.position[1], v.position[2]), q;
        worldMatrix.TransformPoint(q, p);
        const float along = alongY ? q.y : q.z;
        // Heights map to 0.01 to 0.99, which keeps samples off the ramp's two ends. In a box from
        // 0 to 200 a vertex at 50 gets 0.25 * 0.98 + 0.01 = 0.255, and a box without extent gives
        // 0.01 throughout.
        v.s = (extent != 0.0f ? (along - min) / extent : 0.0f) * 0.98f + 0.01f;
        v.t = 0.5f;
    }
    // The edits are made in the mesh's own vertex array, and the upload passes them on for
    // drawing.
    mesh->UploadVertices();
}

// ---- the mode passes

namespace {

// The white flare over the node's origin while a jump's flash lasts.
void draw_jump_flash(int b)
{
    D3DDisplayDevice* r = g_renderer;
    Matrix4 w, v;
    r->GetWorldMatrix(w);
    r->GetViewMatrix(v);
    Vector4 c;
    // Only the origin is taken into view space and the corners are added there, so the quad faces
    // the viewer. The matrices must then be identity while it is drawn.
    times(w, v).GetTranslation(c);
    static const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    static const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The size follows half a sine wave: b = 1 gives a quad about 156 units wide, b = 15 the full
    // 800, and b = 31 almost nothing.
    const float s = std::sin(float(b + 1) / 32.0f * 3.14159265f);
    // Rounding leaves just 1 or 0. At b = 15 the value is exactly 0.5 and rounds to 1, at b = 16
    // it is 0.47 and gives 0, so the flare is seen only while it grows.
    const uint32_t alpha = uint32_t(std::lround(1.0f - float(b + 1) / 32.0f));
    BeamVertex quad[4];
    for (int k = 0; k < 4; ++k)
        quad[k] = BeamVertex{c.x + corners[k][0] * 800.0f * s, c.y + corners[k][1] * 800.0f * s, c.z,
                             alpha << 24 | 0x00FFFFFFu, uv[k][0], uv[k][1]};
    static const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    r->PushWorldMatrix();
    r->PushViewMatrix();
    r->LoadWorldIdentity();
    r->LoadViewIdentity();
    // Passing the depth test everywhere lets the flare show through the hull around the origin.
    r->PushState(RS_DEPTH_FUNC, gpu::cmp::always);
    r->PushState(RS_ALPHA_BLEND, 1);
    r->PushState(RS_SRC_BLEND, gpu::blend::one);
    r->PushState(RS_DEST_BLEND, gpu::blend::one);
    r->FlushStates();
    if (r->device) {
        // The mesh's pass has switched the alpha test off; the flare shows
        // only while its alpha rounds to 1.
        r->device->set_render_state(gpu::rs::alpha_test_enable, 1);
        r->device->set_render_state(gpu::rs::alpha_ref, 0);
        r->device->set_render_state(gpu::rs::alpha_func, gpu::cmp::greater);
        r->device->set_texture(0, EffectScene::Instance()->flare_texture);
    }
    r->SetTextureStageState(0, gpu::tss::alpha_op, gpu::top::select_arg2);
    r->DrawIndexedUserPrimitives(quad, 1, 4, indices, 2, gpu::pt::triangle_list);
    for (int kind : {RS_DEPTH_FUNC, RS_ALPHA_BLEND, RS_SRC_BLEND, RS_DEST_BLEND})
        r->PopState(kind);
    r->PopWorldMatrix();
    r->PopViewMatrix();
}

// Each glow-mapped material of a cloaked or jumping mesh goes to the glow
// pass with the effect's set-up.
void queue_effect_glow(Mesh* mesh, void (*setup)(float, Mesh*, Matrix4), float value)
{
    if (!mesh->materials)
        return;
    // Read while Draw still has the node's matrix pushed, so the queued glow lands where the mesh
    // was drawn.
    Matrix4 w, v;
    g_renderer->GetWorldMatrix(w);
    g_renderer->GetViewMatrix(v);
    const Matrix4 wv = times(w, v);
    for (int i = 0; i < mesh->materialCount; ++i)
        if (mesh->materials[i].textures[4] >= 0)
            ShaderManager::Instance()->QueueGlowSource(mesh, i, wv, setup, value);
}

} // namespace

// Puts the ramp on stage 0 and lets the alpha test discard texels where it is zero, then draws the
// mesh in the way of the current mode. Draw calls it with the node's matrix pushed and, for a
// non-zero mode, after the fade coordinates have been laid.
void ModelInstance::DrawEffectPasses(uint8_t, uint8_t, uint32_t now, float elapsed)
{
    D3DDisplayDevice* r = g_renderer;
    if (!r || !mesh)
        return;
    using namespace gpu;
    r->SetTexture(GetFadeTexture(), 0);
    r->SetTextureStageState(0, tss::alpha_op, top::select_arg1);
    r->SetTextureStageState(0, tss::alpha_arg1, ta::texture);
    // Stage 0 has to read the second coordinate set for the ramp; it is put back to the first
    // below, or later meshes would be textured with fade coordinates.
    r->SetTextureStageState(0, tss::tex_coord_index, 1);
    // Source one and destination zero make surviving pixels replace what is behind them, so the
    // dissolve comes from the alpha test and not from blending.
    r->PushState(RS_ALPHA_BLEND, 1);
    r->PushState(RS_SRC_BLEND, blend::one);
    r->PushState(RS_DEST_BLEND, blend::zero);
    if (r->device) {
        r->device->set_render_state(rs::alpha_test_enable, 1);
        r->device->set_render_state(rs::alpha_ref, 0);
        r->device->set_render_state(rs::alpha_func, cmp::greater);
    }
    const float t = elapsed / effectDuration;
    if (effectMode == 6) {
        mesh->DrawDeathDissolve(t);
    } else if (effectMode == 4 || effectMode == 5) {
        if (skinned) {
            // The timer loses the time since the last pass, so several passes in one frame do not
            // speed it up. With 2.8 of the 3.5 seconds left k is 0.8, and mode 5 turns that into
            // 0.2.
            const float dt = float(now - glowTime) / 1000.0f;
            glowTime = now;
            glowTimer = std::max(glowTimer - dt, 0.0f);
            float k = glowTimer / kBeamGlowSeconds;
            if (effectMode == 5)
                k = 1.0f - k;
            mesh->DrawTransportDissolve(clamp01(k));
        }
    } else if (effectMode == 2 || effectMode == 3) {
        const float k = effectMode == 2 ? 1.0f - t : t;
        mesh->DrawCloaked(k);
        queue_effect_glow(mesh, EffectScene::CloakGlowSetup, k);
    } else if (effectMode == 1 && supports_shaders_11(r)) {
        // Both values stay 0 until the edge nears the end of its sweep. At edge 40 a is 23 and b
        // is 0; at edge 20 a is 43 and b is 11, so the streaking starts first and the flash
        // follows.
        const int a = std::max(63 - alpha_ramp_last_edge(), 0);
        const int b = std::max(31 - alpha_ramp_last_edge(), 0);
        const bool reversed = effectFlags & 2;
        EffectScene::SetJumpDirection(reversed);
        // Before the streaking starts, a forward jump needs only the normal mesh with the ramp
        // cutting it away.
        if (a == 0 && !reversed)
            mesh->Draw(1);
        else
            mesh->DrawHyperjump(float(a) / 64.0f);
        if (a > 0)
            queue_effect_glow(mesh, EffectScene::JumpGlowSetup, float(a) / 64.0f * (reversed ? -1.0f : 1.0f));
        if (b > 0)
            draw_jump_flash(b);
    } else if (effectMode == 1) {
        mesh->DrawUnlit();
    }
    // The alpha test was set on the device directly and has no pushed value to pop, so it is
    // switched off by hand.
    if (r->device)
        r->device->set_render_state(rs::alpha_test_enable, 0);
    r->PopState(RS_ALPHA_BLEND);
    r->PopState(RS_SRC_BLEND);
    r->PopState(RS_DEST_BLEND);
    r->SetTextureStageState(0, tss::tex_coord_index, 0);
    if (r->device) {
        r->device->set_render_state(rs::stencil_func, cmp::equal);
        r->device->set_render_state(rs::stencil_fail, stencilop::keep);
    }
}

// ---- electricity and sparks

void ModelInstance::ElectricityStep()
{
    // The random draw comes first, so one is used up on every call even when the mesh is
    // unsuitable. About one call in ten goes on.
    if (crt_rand() % 10 != 0 || !mesh || mesh->vertexCount <= 3)
        return;
    const float dx = boundsMax.x - boundsMin.x, dy = boundsMax.y - boundsMin.y, dz = boundsMax.z - boundsMin.z;
    // The box diagonal scales the bolt to the node: a diagonal of 100 gives a thickness of up to 1
    // unit.
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    // The last vertex is left out as a start so that i + 1 is still a valid index.
    const int i = crt_rand() % (mesh->vertexCount - 1);
    float from[3], to[3];
    mesh->GetPosition(i, from);
    mesh->GetPosition(i + 1, to);
    ElectricityParams params;
    params.thickness = rand_float(1.0f) * d * 0.01f;
    params.alpha_speed = 10.0f + rand_float(10.0f);
    params.anim_strength = d * 0.01f;
    params.spread = rand_float(1.0f) * d * 0.01f;
    params.end_point = Vector4(to[0], to[1], to[2]);
    auto* effect = new ElectricityEffect(Vector4(from[0], from[1], from[2]), &params, EFFECT_BLEND_ADD,
                                         beamTexture.c_str(), EFFECT_ELECTRICITY);
    EffectList::Global().Add(effect);
    // With a link the bolt is anchored to that, otherwise to this node itself.
    if (effectLink)
        effect->anchor.AttachToModel(effectLink);
    else
        effect->anchor.AttachToObject(this);
}

void ModelInstance::SparkStreamStep()
{
    const uint32_t now = mm_time_ms();
    // The root emits nothing itself; it keeps the shared count that its children test. With a rate
    // of 20 and an interval of 100, a refill after 250 ms sets 50, which the following steps lower
    // to 30, 10 and -10 unless another refill comes first. An interval of 0 stops refills.
    if (!parent) {
        spark_count -= sparkRate;
        if (float(now - spark_refill) > sparkInterval && sparkInterval > 0.0f) {
            spark_count = float(now - spark_refill) / sparkInterval * sparkRate;
            spark_refill = now;
        }
        return;
    }
    if (spark_count <= 0.0f)
        return;
    auto diagonal = [](const ModelInstance* n) {
        const float x = n->boundsMax.x - n->boundsMin.x, y = n->boundsMax.y - n->boundsMin.y,
                    z = n->boundsMax.z - n->boundsMin.z;
        return std::sqrt(x * x + y * y + z * z);
    };
    // The sparks start between the centres of the node and its parent, divided by size, to fall
    // near where the two meet. Diagonals of 10 and 30 give f = 0.25, a quarter of the way to the
    // parent. Two boxes without size give the node's own centre.
    const float d1 = diagonal(this), d2 = diagonal(parent);
    const Vector4& p = worldCentre;
    const Vector4& q = parent->worldCentre;
    const float f = d1 + d2 != 0.0f ? d1 / (d1 + d2) : 0.0f;
    const Vector4 at(p.x + (q.x - p.x) * f, p.y + (q.y - p.y) * f, p.z + (q.z - p.z) * f);
    SparksParams params;
    params.stretch = false;
    params.speed = sparkSpeed;
    params.use_direction = false;
    params.direction = Vector4(0.0f, 0.05f, 0.0f);
    params.always_alive = false;
    params.size = sparkSize;
    params.variation = sparkVariation;
    // The stored gravity changes sign on its way to the effect.
    params.gravity = -sparkGravity;
    EffectList::Global().Add(new SparksEffect(int(sparkRate), at, &params, EFFECT_BLEND_ADD, sparkTexture.c_str()));
}
