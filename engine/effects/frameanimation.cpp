// The frame animation: one particle aged through hold and fade, its frame
// picked from the sequence by age, its quad drawn in the plane of two axes.
#include "engine/effects/frameanimation.h"

#include <algorithm>
#include <cmath>

#include "engine/effects/effectlist.h"
#include "engine/graphics/displaydevice.h"
#include "engine/graphics/framesequence.h"
#include "host/gpu/device.h"
#include "host/win/clock.h"

using namespace gpu;

namespace {

// Ages one particle through a hold and a linear fade and draws it as a textured quad in a fixed
// plane. Loading derives two unit axes from three points. Update sets the particle's alpha and the
// current texture from its age, SubmitToBatch turns alpha and axes into four vertices, and
// RenderSelf draws them under the anchor's world matrix. A frame shows its own alpha only when
// Update runs before SubmitToBatch.
constexpr uint16_t quad_triangles[6] = {0, 1, 2, 0, 2, 3};
constexpr int quad_vertex_kind = 1;  // position, colour, one texture pair

}  // namespace

FrameAnimationParams::FrameAnimationParams()
    : first_point(0.0f, 0.0f, 1.0f), second_point(1.0f, 0.0f, 0.0f), centre(0.0f, 0.0f, 0.0f)
{
}

FrameAnimationEffect::FrameAnimationEffect(const FrameAnimationParams* p, int blend, const char* texture)
    : ParticleEffect(1, Vector4(0.0f, 0.0f, 0.0f), blend, nullptr, EFFECT_DECAL)
{
    if (texture) texture_name = texture;
    if (p) params = *p;
    FrameAnimationEffect::LoadResources();
}

FrameAnimationEffect::~FrameAnimationEffect()
{
    // The base destructor does not touch the creator's list, so the entry for this effect has to
    // be taken out here.
    FrameAnimationEffect::ClearParticles();
}

int FrameAnimationEffect::LoadResources()
{
    anchor.Update();
    texture_id = -1;
    // Exactly one particle, started: a list emptied by a settings read
    // would otherwise leave one that never shows.
    particles.resize(1);
    quads.resize(1);
    Restart();
    // Restart has just run InitParticle, which zeroes the birth time, and has zeroed live_count,
    // so both are set after it.
    particles[0].birth_time = float(mm_time_ms()) * 0.001f;
    live_count = 1;
    first_axis = Vector4(params.first_point.x - params.centre.x, params.first_point.y - params.centre.y,
                         params.first_point.z - params.centre.z);
    Vector4 second(params.second_point.x - params.centre.x, params.second_point.y - params.centre.y,
                   params.second_point.z - params.centre.z);
    // The second axis is rebuilt at right angles to the first by two cross products. The default
    // points give (0,0,1) and (1,0,0), normal (0,1,0) and second axis (1,0,0). The three points
    // must not lie on one line, or the normal vanishes.
    Vector4 normal;
    first_axis.Cross(normal, second);
    normal.Cross(second_axis, first_axis);
    first_axis.Normalize();
    second_axis.Normalize();
    anchor.SetOffset(params.centre);
    anchor.Update();
    frames.reset();
    if (!texture_name.empty()) {
        frames = std::make_unique<FrameSequenceTexture>();
        frames->Load(texture_name.c_str(), FRAME_ANIMATION_FRAMES);
    }
    return 0;
}

int FrameAnimationEffect::ClearParticles()
{
    frames.reset();
    texture_id = -1;
    // The list holds plain pointers, so an entry left behind would outlive the effect.
    if (params.drawn_elsewhere && params.external_list) {
        std::vector<ParticleEffect*>& list = *params.external_list;
        auto it = std::find(list.begin(), list.end(), this);
        if (it != list.end()) list.erase(it);
    }
    return ParticleEffect::ClearParticles();
}

void FrameAnimationEffect::InitParticle(Particle& p)
{
    p.flags |= PARTICLE_ALIVE;
    p.birth_time = 0.0f;
    p.colour = 0xFFFFFFFFu;
    p.alpha = 255.0f;
    p.position = params.centre;
    p.size = params.size;
}

bool FrameAnimationEffect::Update()
{
    if (particles.empty()) return false;
    Particle& p = particles[0];
    const float age = float(mm_time_ms()) * 0.001f - p.birth_time;
    float alpha = 255.0f;
    // With a hold and a fade of 10 seconds each, age 15 gives f = 5 and alpha 127.5. A fade time
    // of 0 returns before the division below.
    if (age > params.hold_time) {
        const float f = age - params.hold_time;
        if (f > params.fade_time) {
            p.flags &= ~PARTICLE_ALIVE;
            return false;
        }
        alpha = (params.fade_time - f) * 255.0f / params.fade_time;
    }
    p.alpha = alpha;
    // Catches the instant where f equals the fade time, which the test above lets through.
    if (alpha == 0.0f) {
        p.flags &= ~PARTICLE_ALIVE;
        return false;
    }
    // Age 2.5 at 15 frames a second asks for frame 37, past the 32 requested at load, so the loop
    // flag decides what is shown.
    if (frames) texture_id = frames->GetFrame(int(age * params.frame_rate), params.loop);
    return true;
}

void FrameAnimationEffect::SubmitToBatch()
{
    quads.resize(particles.size());
    if (particles.empty() || !particles[0].alive()) return;
    const Particle& p = particles[0];
    // The quad is drawn under the anchor's world matrix, so it is placed in
    // the anchor's own frame (the world position would carry it twice).
    const Vector4& at = anchor.GetOffset();
    const float s = p.size;
    const uint32_t colour = effect_pack_alpha(p.alpha, 0xFFFFFFu);
    // The corners run round the quad, with u growing along the first axis and v along the second.
    // The size is a half edge: 10 makes a quad 20 wide.
    const float signs[4][2] = {{1.0f, 1.0f}, {1.0f, -1.0f}, {-1.0f, -1.0f}, {-1.0f, 1.0f}};
    const float uv[4][2] = {{1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 1.0f}};
    for (int k = 0; k < 4; ++k) {
        const float a = signs[k][0] * s, b = signs[k][1] * s;
        vertices[k] = FlareVertex{at.x + first_axis.x * a + second_axis.x * b,
                                  at.y + first_axis.y * a + second_axis.y * b,
                                  at.z + first_axis.z * a + second_axis.z * b, colour, uv[k][0], uv[k][1]};
    }
}

void FrameAnimationEffect::RenderSelf()
{
    if (params.drawn_elsewhere || !g_renderer || !g_renderer->device) return;
    D3DDisplayDevice* r = g_renderer;
    r->PushWorldMatrix();
    r->LoadWorldMatrix(anchor.GetWorldMatrix());
    const uint32_t alpha_test = effect_push_self_draw_states(CULL_NONE);
    // Clamping stops filtering at the quad's border from blending in the opposite edge. Wrap is
    // put back after the draw.
    r->SetSamplerState(0, samp::address_u, taddress::clamp);
    r->SetSamplerState(0, samp::address_v, taddress::clamp);
    r->SetTexture(texture_id, 0);
    effect_set_blend_states(blend_mode);
    r->FlushStates();
    r->DrawIndexedUserPrimitives(vertices, quad_vertex_kind, 4, quad_triangles, 2, pt::triangle_list);
    r->SetTextureStageState(0, tss::alpha_op, top::select_arg1);
    r->SetSamplerState(0, samp::address_u, taddress::wrap);
    r->SetSamplerState(0, samp::address_v, taddress::wrap);
    r->PopWorldMatrix();
    effect_pop_self_draw_states(alpha_test);
}
