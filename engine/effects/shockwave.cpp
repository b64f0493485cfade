// The shock waves: growth and fading on the multimedia clock, the ring band
// and the flattened sphere rebuilt each frame in world coordinates, and
// their one- or two-texture strip draw.
#include "engine/effects/shockwave.h"

#include <algorithm>
#include <cmath>

#include "engine/effects/effectlist.h"
#include "engine/graphics/displaydevice.h"
#include "engine/graphics/enginelog.h"
#include "host/gpu/device.h"
#include "host/win/clock.h"

using namespace gpu;

namespace {

constexpr int two_texture_fvf_index = 2;  // XYZ | DIFFUSE | TEX2
constexpr float two_pi = 6.2831855f;
constexpr float pi = 3.14159265f;

uint32_t white(float alpha)
{
    // The alpha must lie within 0 to 255, since higher bits would be lost in the shift. 128 gives
    // 0x80FFFFFF.
    return (uint32_t(effect_round(alpha)) << 24) | 0x00FFFFFFu;
}

// The anchor's axis `k` (0 x, 1 y, 2 z) in the world, normalised.
Vector4 anchor_axis(const Matrix4& world, int k)
{
    Matrix4 r = world;
    // With the translation left in, the transformed point would be the axis plus the anchor's
    // position, not a direction. The normalisation below also removes the anchor's scale, so wave
    // radii are in world units.
    r.ClearTranslation();
    Vector4 a;
    r.TransformPoint(a, Vector4(k == 0 ? 1.0f : 0.0f, k == 1 ? 1.0f : 0.0f, k == 2 ? 1.0f : 0.0f));
    a.Normalize();
    return a;
}

}  // namespace

int shock_segments(int n)
{
    // Three is the fewest segments that enclose an area, and zero or negative counts end up there
    // too. The upper limit keeps the sphere within 16-bit indices: 129 * 129 is 16641 vertices.
    return std::clamp(n, 3, 128);
}

ShockWaveParams::ShockWaveParams() = default;

void ShockWaveParams::SetDefaults()
{
    *this = ShockWaveParams();
}

ShockWave3DParams::ShockWave3DParams() = default;

void ShockWave3DParams::SetDefaults()
{
    *this = ShockWave3DParams();
}

// ---- shared

ShockEffectBase::ShockEffectBase(const Vector4& offset, int blend, const char* texture, EffectKind effect_kind)
    : ParticleEffect(0, offset, blend, texture, effect_kind)
{
}

ShockEffectBase::~ShockEffectBase()
{
    FreeSecond();
}

// Resets the id whether or not a renderer was there to free the texture, so calling it again does
// nothing. Both LoadShared and the destructor rely on that.
void ShockEffectBase::FreeSecond()
{
    if (second_texture_id >= 0 && g_renderer) g_renderer->FreeTexture(second_texture_id);
    second_texture_id = -1;
}

// Starts scrolling and timing afresh but leaves radii and alphas alone. Those live in the
// parameters, which Update changes in place, so a reload by itself does not bring a grown wave
// back to its first size.
void ShockEffectBase::LoadShared(const std::string& second)
{
    ParticleEffect::LoadResources();
    // The old picture goes before the id is overwritten; otherwise each reload would lose track of
    // a texture.
    FreeSecond();
    if (!second.empty() && g_renderer) {
        second_texture_id = g_renderer->LoadTexture(second.c_str(), 0, 1, 0, 0);
        if (second_texture_id < 0) {
            second_texture_id = -1;
            EngineLog::WriteText("Cannot load second shockwave texture", second.c_str());
        }
    }
    u1 = v1 = u2 = v2 = 0.0f;
    last_update = 0;
    live_count = 1;
    // The geometry is rebuilt at the next submit, so new segment counts hold.
    vertices.clear();
    // The submit functions take an empty vertex list as the sign to size both lists and write the
    // indices again.
    indices.clear();
    ClearParticles();
}

// Returns the seconds since the previous call, and 0 on the first call after a load, when
// last_update is still 0. The subtraction is unsigned, so it survives the clock's wrap: from
// 0xFFFFFFF0 to 0x10 is 32 ms.
float ShockEffectBase::Elapsed()
{
    const uint32_t now = mm_time_ms();
    if (last_update == 0) last_update = now;
    const float dt = float(now - last_update) * 0.001f;
    last_update = now;
    return dt;
}

// Draws the lists the last submit filled; before the first submit they are empty and nothing
// happens. A strip of N indices makes N - 2 triangles, so a ring of 3 segments with 8 indices
// draws 6, two for each segment.
void ShockEffectBase::DrawStrip(int cull)
{
    D3DDisplayDevice* r = g_renderer;
    if (!r || !r->device || !r->IsReady() || vertices.empty() || indices.size() < 3) return;
    const uint32_t alpha_test = effect_push_self_draw_states(uint32_t(cull));
    r->SetTexture(texture_id, 0);
    effect_set_blend_states(blend_mode);
    const bool second = second_texture_id >= 0;
    if (second) {
        // The second picture is added on stage 1; the alpha is passed on.
        r->SetTexture(second_texture_id, 1);
        r->SetTextureStageState(1, tss::color_op, top::add);
        r->SetTextureStageState(1, tss::color_arg1, ta::texture);
        r->SetTextureStageState(1, tss::color_arg2, ta::current);
        r->SetTextureStageState(1, tss::alpha_op, top::select_arg2);
        r->SetTextureStageState(1, tss::alpha_arg2, ta::current);
        r->SetTextureStageState(1, tss::tex_coord_index, 1);
    }
    r->SetTextureStageState(0, tss::alpha_op, top::select_arg2);
    r->FlushStates();
    // The vertices are world positions under the list's identity world matrix.
    r->DrawIndexedUserPrimitives(vertices.data(), two_texture_fvf_index, int(vertices.size()), indices.data(),
                                 int(indices.size()) - 2, pt::triangle_strip);
    r->SetTextureStageState(0, tss::alpha_op, top::select_arg1);
    // Stage 1 is switched off and its texture unbound, or the next single-texture draw would have
    // this wave's second picture added to it.
    if (second) {
        r->SetTextureStageState(1, tss::color_op, top::disable);
        r->SetTextureStageState(1, tss::alpha_op, top::disable);
        r->device->set_texture(1, nullptr);
    }
    effect_pop_self_draw_states(alpha_test);
}

// ---- ring

ShockWaveEffect::ShockWaveEffect(const Vector4& offset, const ShockWaveParams* p, int blend, const char* texture,
                                 EffectKind effect_kind)
    : ShockEffectBase(offset, blend, texture, effect_kind)
{
    if (p) params = *p;
    ShockWaveEffect::LoadResources();
}

ShockWaveEffect::~ShockWaveEffect() = default;

int ShockWaveEffect::LoadResources()
{
    LoadShared(params.second_texture);
    return 0;
}

// Moves both edges independently and writes the results back into params, which therefore hold the
// wave's current state and not its starting values. The wave ends when both alphas have reached 0;
// the radii have no part in that, so an edge that does not fade keeps it alive.
bool ShockWaveEffect::Update()
{
    const float dt = Elapsed();
    params.outer_radius += dt * params.outer_scale_speed;
    params.inner_radius += dt * params.inner_scale_speed;
    params.outer_alpha = std::clamp(params.outer_alpha - dt * params.outer_alpha_speed, 0.0f, 255.0f);
    params.inner_alpha = std::clamp(params.inner_alpha - dt * params.inner_alpha_speed, 0.0f, 255.0f);
    u1 += dt * params.u_speed;
    v1 += dt * params.v_speed;
    u2 += dt * params.sec_u_speed;
    v2 += dt * params.sec_v_speed;
    if (params.inner_alpha <= 0.0f && params.outer_alpha <= 0.0f) live_count = 0;
    return live_count > 0;
}

// Recomputes the vertices on each call, but sizes the lists and writes the indices only after a
// load has emptied them. A change of params.segments therefore needs LoadResources, or the loop
// would run with a count the lists were not made for.
void ShockWaveEffect::SubmitToBatch()
{
    const int n = shock_segments(params.segments);
    const bool fill_indices = vertices.empty();
    if (fill_indices) {
        vertices.assign(size_t(2 * n + 2), ShockVertex{});
        indices.assign(size_t(2 * n + 2), 0);
    }
    const Vector4& C = anchor.GetPosition();
    // The ring lies in the plane of the anchor's x and z axes, so it tilts with the anchor.
    const Vector4 a0 = anchor_axis(anchor.GetWorldMatrix(), 2);
    const Vector4 a1 = anchor_axis(anchor.GetWorldMatrix(), 0);
    // Outer edge 0..n, inner edge n+1..2n+1; vertex n closes the ring.
    for (int edge = 0; edge < 2; ++edge) {
        const float radius = edge == 0 ? params.outer_radius : params.inner_radius;
        const uint32_t colour = white(edge == 0 ? params.outer_alpha : params.inner_alpha);
        // v differs by 1 between the edges, so the picture spans the band exactly once from outer
        // to inner, however wide the band grows.
        const float dv = float(edge);
        for (int i = 0; i <= n; ++i) {
            const float theta = float(i) * two_pi / float(n);
            const float c = std::cos(theta), s = std::sin(theta);
            ShockVertex& v = vertices[size_t(edge * (n + 1) + i)];
            v.x = C.x + (a1.x * c + a0.x * s) * radius;
            v.y = C.y + (a1.y * c + a0.y * s) * radius;
            v.z = C.z + (a1.z * c + a0.z * s) * radius;
            v.colour = colour;
            // Vertex n has the position of vertex 0 but a u larger by the tiling, which is why it
            // is a vertex of its own. With tiling 4 the picture repeats four times around; a
            // fractional tiling leaves a visible seam there.
            v.u1 = u1 + float(i) * params.texture_tiling / float(n);
            v.v1 = v1 + dv;
            v.u2 = u2 + float(i) * params.second_tiling / float(n);
            v.v2 = v2 + dv;
        }
    }
    if (fill_indices)
        for (int j = 0; j <= n; ++j) {
            // Alternates outer and inner vertices. For n = 3 the strip is 0, 4, 1, 5, 2, 6, 3, 7.
            indices[size_t(2 * j)] = uint16_t(j);
            indices[size_t(2 * j + 1)] = uint16_t(n + 1 + j);
        }
}

void ShockWaveEffect::RenderSelf()
{
    DrawStrip(CULL_NONE);
}

namespace {

// The keys of the section and the parameters they set, in the writer's order.
std::vector<EffectSetting> settings_of(ShockWaveParams& p)
{
    // The entries point into p, so the list must not outlive it. Reading and writing share this
    // list, which keeps the two in step when a key is added.
    return {
        {"InnerAlpha", &p.inner_alpha},
        {"OuterAlpha", &p.outer_alpha},
        {"InnerRadius", &p.inner_radius},
        {"OuterRadius", &p.outer_radius},
        {"InnerScaleSpeed", &p.inner_scale_speed},
        {"OuterScaleSpeed", &p.outer_scale_speed},
        {"InnerAlphaSpeed", &p.inner_alpha_speed},
        {"OuterAlphaSpeed", &p.outer_alpha_speed},
        {"TextureTiling", &p.texture_tiling},
        {"NRSegments", &p.segments},
        {"uSpeed", &p.u_speed},
        {"vSpeed", &p.v_speed},
        {"secUSpeed", &p.sec_u_speed},
        {"secVSpeed", &p.sec_v_speed},
        {"SecondTiling", &p.second_tiling},
        {"SecondTexture", &p.second_texture},
        {"UseTransform", &p.use_transform},
    };
}

}  // namespace

int ShockWaveEffect::ReadSettings(const char* owner, const char* instance)
{
    // Reset first so that a wave already grown and faded starts over. LoadResources comes last
    // because it loads the second texture named by the section.
    params.SetDefaults();
    EffectIniSection section = ReadBaseSection(owner, instance);
    if (!section) return -1;
    effect_settings_get(section, settings_of(params));
    LoadResources();
    return 0;
}

int ShockWaveEffect::WriteSettings(const char* owner, const char* instance)
{
    // The base part is written first, and nothing more is written if that fails. The values saved
    // are the current ones, so a wave saved in mid-flight is stored with the radii and alphas it
    // has reached.
    if (ParticleEffect::WriteSettings(owner, instance) != 0) return -1;
    EffectIniSection section = ini.AddSection(owner, effect_kind_names[kind], instance);
    effect_settings_set(section, settings_of(params));
    return 0;
}

// ---- flattened sphere

ShockWave3DEffect::ShockWave3DEffect(const Vector4& offset, const ShockWave3DParams* p, int blend,
                                     const char* texture, EffectKind effect_kind)
    : ShockEffectBase(offset, blend, texture, effect_kind)
{
    if (p) params = *p;
    ShockWave3DEffect::LoadResources();
}

ShockWave3DEffect::~ShockWave3DEffect() = default;

int ShockWave3DEffect::LoadResources()
{
    LoadShared(params.second_texture);
    return 0;
}

bool ShockWave3DEffect::Update()
{
    const float dt = Elapsed();
    // Capped only from above; the alpha may step below 0 here, which ends the wave, and
    // SubmitToBatch raises it to 0 before packing it.
    params.start_alpha = std::min(params.start_alpha - dt * params.alpha_speed, 255.0f);
    params.radius += dt * params.radius_speed;
    u1 += dt * params.u_scroll_speed;
    v1 += dt * params.v_scroll_speed;
    u2 += dt * params.sec_u_scroll_speed;
    v2 += dt * params.sec_v_scroll_speed;
    // The radius counts as well, so a wave with a negative radius speed ends when it has shrunk to
    // nothing.
    if (params.start_alpha <= 0.0f || params.radius <= 0.0f) live_count = 0;
    return live_count > 0;
}

// As with the ring, the lists are sized only when empty, so new segment counts need a
// LoadResources first.
void ShockWave3DEffect::SubmitToBatch()
{
    const int nu = shock_segments(params.u_segments), nv = shock_segments(params.v_segments);
    const bool fill_indices = vertices.empty();
    if (fill_indices) {
        vertices.assign(size_t((nu + 1) * (nv + 1)), ShockVertex{});
        indices.assign(size_t(2 * nu * nv), 0);
    }
    const Vector4& C = anchor.GetPosition();
    const Matrix4& world = anchor.GetWorldMatrix();
    const Vector4 e0 = anchor_axis(world, 0), e1 = anchor_axis(world, 1), e2 = anchor_axis(world, 2);
    const uint32_t colour = white(std::max(params.start_alpha, 0.0f));
    const float R = params.radius;
    // Every ring of the sphere has the same angles around.
    const std::vector<RingAngle> around = ring_angles(nu);
    for (int j = 0; j <= nv; ++j) {
        const float phi = float(j) * pi / float(nv);
        // The half factor flattens the sphere along the anchor's y axis: with R = 100 the widest
        // ring has radius 100, while the poles lie just 50 from the centre.
        const float r = R * std::sin(phi), h = 0.5f * R * std::cos(phi);
        for (int i = 0; i <= nu; ++i) {
            const float a = r * around[size_t(i)].cos, b = r * around[size_t(i)].sin;
            Vector4 f(e0.x * a + e1.x * h + e2.x * b, e0.y * a + e1.y * h + e2.y * b, e0.z * a + e1.z * h + e2.z * b);
            ShockVertex& v = vertices[size_t((nu + 1) * j + i)];
            v.x = C.x + f.x;
            v.y = C.y + f.y;
            v.z = C.z + f.z;
            v.colour = colour;
            f.Normalize();
            // Adding u1 slides the picture over the shell, while multiplying stretches it. Since
            // u1 starts at 0, the multiplied form begins with the whole shell on a single texture
            // coordinate and repeats the picture more and more as u1 grows. f must be normalised
            // by now, which is why the position is stored first.
            v.u1 = params.scroll_fx ? f.x + u1 : f.x * u1;
            v.v1 = params.scroll_fx ? f.z + v1 : f.z * v1;
            v.u2 = params.sec_scroll_fx ? f.x + u2 : f.x * u2;
            v.v2 = params.sec_scroll_fx ? f.z + v2 : f.z * v2;
        }
    }
    if (fill_indices) {
        size_t k = 0;
        for (int j = 0; j < nv; ++j)
            for (int i = 0; i < nu; ++i) {
                // Rows follow each other in one strip, and the first index of a row closes the row
                // before it. For nu = 3 it runs 0, 4, 1, 5, 2, 6, 4, 8: vertex 4 lies where vertex
                // 7 does, so triangle 2, 6, 4 fills the last segment.
                indices[k++] = uint16_t((nu + 1) * j + i);
                indices[k++] = uint16_t((nu + 1) * j + i + nu + 1);
            }
    }
}

void ShockWave3DEffect::RenderSelf()
{
    DrawStrip(params.backface_cull ? CULL_COUNTER_CLOCKWISE : CULL_NONE);
}

namespace {

// The keys of the section and the parameters they set, in the writer's order.
std::vector<EffectSetting> settings_of(ShockWave3DParams& p)
{
    return {
        {"Radius", &p.radius},
        {"RadiusSpeed", &p.radius_speed},
        {"StartAlpha", &p.start_alpha},
        {"AlphaSpeed", &p.alpha_speed},
        {"nrUSegs", &p.u_segments},
        {"nrVSegs", &p.v_segments},
        {"BackfaceCull", &p.backface_cull},
        {"UseTransform", &p.use_transform},
        {"uScrollSpeed", &p.u_scroll_speed},
        {"vScrollSpeed", &p.v_scroll_speed},
        {"SecondTexture", &p.second_texture},
        {"secUScrollSpeed", &p.sec_u_scroll_speed},
        {"secVScrollSpeed", &p.sec_v_scroll_speed},
        {"ScrollFX", &p.scroll_fx},
        {"secScrollFX", &p.sec_scroll_fx},
    };
}

}  // namespace

int ShockWave3DEffect::ReadSettings(const char* owner, const char* instance)
{
    params.SetDefaults();
    EffectIniSection section = ReadBaseSection(owner, instance);
    // On a missing section the parameters are already back at their defaults, while textures,
    // scroll offsets and timing stay as they were.
    if (!section) return -1;
    effect_settings_get(section, settings_of(params));
    LoadResources();
    return 0;
}

int ShockWave3DEffect::WriteSettings(const char* owner, const char* instance)
{
    if (ParticleEffect::WriteSettings(owner, instance) != 0) return -1;
    // Uses the same owner, kind name and instance as the base call above and adds this wave's own
    // keys, with radius and alpha as they stand now.
    EffectIniSection section = ini.AddSection(owner, effect_kind_names[kind], instance);
    effect_settings_set(section, settings_of(params));
    return 0;
}
