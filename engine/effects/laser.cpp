// The laser beam: alphas fading by their speeds, the broadside quad built
// in view space, the end-on fade and the start flare.
#include "engine/effects/laser.h"

#include <algorithm>
#include <cmath>

#include "engine/effects/effectlist.h"
#include "engine/graphics/displaydevice.h"
#include "host/gpu/device.h"

using namespace gpu;

namespace {

// Fades the alphas at both ends of a beam, builds its quad in view space and draws it with an
// optional flare. Update lowers the alphas in params themselves and ends the effect once both are
// zero. SubmitToBatch turns them into the vertices and the visible flag that RenderSelf then uses.
// Reading settings resets the parameters, fills them from the section and loads again. Only the
// beam's length is stored, so its direction stays the creator's.
const Vector4* laser_flare_corners()
{
    static const Vector4 corners[4] = {Vector4(-0.5f, -0.5f, 0.0f), Vector4(0.5f, -0.5f, 0.0f),
                                       Vector4(0.5f, 0.5f, 0.0f), Vector4(-0.5f, 0.5f, 0.0f)};
    return corners;
}

constexpr float flare_uv[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
constexpr uint16_t quad_indices[6] = {0, 1, 2, 0, 2, 3};
constexpr int quad_fvf_index = 1;  // XYZ | DIFFUSE | TEX1 of the renderer's table

// A grey whose brightness equals its alpha.
uint32_t grey(float alpha)
{
    // The clamp keeps the value in one byte, so it cannot spill into the neighbouring channel.
    // Alpha 127.6 rounds to 128 and packs as 0x80808080.
    const uint32_t a = uint32_t(std::clamp(effect_round(alpha), 0, 255));
    return a << 24 | a << 16 | a << 8 | a;
}

float frame_seconds()
{
    // Without a renderer the step is zero, so fading and scrolling stand still.
    return g_renderer ? g_renderer->frame_seconds : 0.0f;
}

}  // namespace

LaserParams::LaserParams() = default;

void LaserParams::SetDefaults()
{
    // The end point is placed by the creator and has no key of its own in the settings, so a reset
    // must carry it over.
    const Vector4 keep_end = end_point;
    *this = LaserParams();
    end_point = keep_end;
}

LaserEffect::LaserEffect(const Vector4& offset, const LaserParams* p, int blend, const char* texture,
                         EffectKind effect_kind)
    : ParticleEffect(0, offset, blend, texture, effect_kind)
{
    if (p) params = *p;
    LaserEffect::LoadResources();
}

LaserEffect::~LaserEffect() = default;

int LaserEffect::LoadResources()
{
    ParticleEffect::LoadResources();
    // The base load zeroes live_count. Here the count is only a flag that the beam still lives,
    // and Update would end the effect at once if it stayed 0.
    live_count = 1;
    scroll = 0.0f;
    for (int k = 0; k < 4; ++k) {
        flare[k].u = flare_uv[k][0];
        flare[k].v = flare_uv[k][1];
    }
    flare_texture_id = effect_load_flare(params.flare_texture);
    // A particle count in the settings section may have sized the tables; the beam uses none of
    // them.
    ClearParticles();
    return 0;
}

bool LaserEffect::Update()
{
    const float dt = frame_seconds();
    // At the default speed of 250 a second, a full alpha of 255 is gone after 1.02 seconds. A
    // negative speed raises the alpha, up to 255.
    params.start_alpha = std::clamp(params.start_alpha - dt * params.start_alpha_speed, 0.0f, 255.0f);
    params.end_alpha = std::clamp(params.end_alpha - dt * params.end_alpha_speed, 0.0f, 255.0f);
    scroll += dt * params.scroll_speed;
    // One end at zero is not enough: the beam lives on while the other still shows.
    if (params.start_alpha <= 0.0f && params.end_alpha <= 0.0f) live_count = 0;
    return live_count > 0;
}

void LaserEffect::SubmitToBatch()
{
    Matrix4 view;
    if (g_renderer) g_renderer->GetViewMatrix(view);
    Vector4 s, far_world, e;
    // In view space the eye is the origin, so a point's position is also the line of sight to it.
    // The widening and facing steps below rely on this.
    view.TransformPoint(s, anchor.GetPosition());
    anchor.GetWorldMatrix().TransformPoint(far_world, params.end_point);
    view.TransformPoint(e, far_world);
    Vector4 d;
    e.Sub(d, s);
    // A beam without length has no direction to widen it by.
    visible = d.Normalize() > 0.0f;
    if (!visible) return;
    Vector4 w;
    // The cross product of the beam's direction and the line of sight is at right angles to both,
    // which turns the quad's flat side to the viewer.
    d.Cross(w, e);
    w.Normalize();
    w *= params.thickness;
    Vector4 to_start = s;
    to_start.Normalize();
    facing = -to_start.Dot(d);
    float a_s = params.start_alpha, a_e = params.end_alpha;
    // A beam pointing almost at the eye fades out rather than showing its quad end-on. Facing
    // 0.985 gives k = 0.5, and 1 gives 0. A beam pointing away has negative facing and is not
    // dimmed.
    if (facing > 0.97f) {
        const float k = 1.0f - (facing - 0.97f) / (1.0f - 0.97f);
        a_s *= k;
        a_e *= k;
    }
    const uint32_t c_s = grey(a_s), c_e = grey(a_e);
    // With tiling 10 and no scroll, v runs from 0.01 at the start to 9.99 at the far end.
    const float v_far = params.tiling + scroll - 0.01f, v_near = scroll + 0.01f;
    beam[0] = FlareVertex{e.x - w.x, e.y - w.y, e.z, c_e, 0.01f, v_far};
    beam[1] = FlareVertex{e.x + w.x, e.y + w.y, e.z, c_e, 0.99f, v_far};
    beam[2] = FlareVertex{s.x + w.x, s.y + w.y, s.z, c_s, 0.99f, v_near};
    beam[3] = FlareVertex{s.x - w.x, s.y - w.y, s.z, c_s, 0.01f, v_near};
    if (flare_texture_id < 0) return;
    if (params.fade_flare) {
        flare_alpha = std::max(facing, 0.0f) * 255.0f;
    } else {
        // Without fade_flare the alpha ramps by 1000 a second towards full or zero, so a complete
        // change takes about a quarter of a second.
        const float step = 1000.0f * frame_seconds();
        flare_alpha = std::clamp(facing > 0.0f ? flare_alpha + step : flare_alpha - step, 0.0f, 255.0f);
    }
    // The corners lie at plus and minus one half, so this is the full edge. Flare size 1 and
    // thickness 2 give a flare 2 wide on a beam 4 wide.
    const float side = params.flare_size * params.thickness;
    const Vector4* corners = laser_flare_corners();
    for (int k = 0; k < 4; ++k) {
        flare[k].x = corners[k].x * side + s.x;
        flare[k].y = corners[k].y * side + s.y;
        flare[k].z = corners[k].z * side + s.z;
        flare[k].colour = effect_pack_alpha(flare_alpha, 0xFFFFFFu);
    }
}

void LaserEffect::RenderSelf()
{
    D3DDisplayDevice* r = g_renderer;
    if (!r || !r->device || !r->IsReady() || !visible) return;
    r->SetTexture(texture_id, 0);
    // The alpha test is switched off on the device itself and put back after.
    const uint32_t alpha_test = effect_push_self_draw_states(CULL_NONE);
    effect_set_blend_states(blend_mode);
    // The vertices are already in view space; the camera's matrix would transform them a second
    // time.
    r->PushViewMatrix();
    r->LoadViewIdentity();
    r->DrawIndexedUserPrimitives(beam, quad_fvf_index, 4, quad_indices, 2, pt::triangle_list);
    if (flare_texture_id >= 0) {
        r->SetSamplerState(0, samp::address_u, taddress::clamp);
        r->SetSamplerState(0, samp::address_v, taddress::clamp);
        effect_draw_flare(flare_texture_id, flare);
        // The beam's v coordinate runs past 1 when it tiles or scrolls, so wrapping must be back
        // before the next beam is drawn.
        r->SetSamplerState(0, samp::address_u, taddress::wrap);
        r->SetSamplerState(0, samp::address_v, taddress::wrap);
    }
    r->SetTextureStageState(0, tss::alpha_op, top::select_arg1);
    effect_pop_self_draw_states(alpha_test);
    r->PopViewMatrix();
}

namespace {

// The keys of the section and the parameters they set, in the writer's order.
std::vector<EffectSetting> settings_of(LaserParams& p)
{
    // Reading and writing share this table, so renaming a key changes both, and sections stored
    // under the old key no longer match. The entries point into p, which must outlive the list.
    return {
        {"EndAlpha", &p.end_alpha},
        {"StartALpha", &p.start_alpha},
        {"Thickness", &p.thickness},
        {"StartAlphaSpeed", &p.start_alpha_speed},
        {"EndAlphaSpeed", &p.end_alpha_speed},
        {"Tiling", &p.tiling},
        {"ScrollSpeed", &p.scroll_speed},
        {"FlareTexture", &p.flare_texture},
        {"FadeFlare", &p.fade_flare},
        {"FlareSize", &p.flare_size},
    };
}

}  // namespace

int LaserEffect::ReadSettings(const char* owner, const char* instance)
{
    // The creator's values stand when the definitions have no section for it.
    if (kind < 0 || kind >= EFFECT_KIND_COUNT) return -1;
    EffectIniSection section = ini.FindSection(owner, effect_kind_names[kind], instance);
    if (!section) return -1;
    params.SetDefaults();
    ClearParticles();
    // The load below overwrites the flare's id, so the old texture has to be let go first.
    effect_free_flare(flare_texture_id);
    // The base reader already calls LoadResources through the virtual call, while the flare name
    // is still the default. The load at the end repeats it with the values read.
    ParticleEffect::ReadSettings(owner, instance);
    effect_settings_get(section, settings_of(params));
    // "Length" resizes the beam along its direction; without it the beam keeps its length.
    const Vector4& at = anchor.GetOffset();
    // With the offset at the origin and the end point at (0,0,50), a Length of 20 moves the end
    // point to (0,0,20).
    Vector4 direction;
    params.end_point.Sub(direction, at);
    float length = direction.Normalize();
    ini.GetFloat(section, "Length", length);
    params.end_point = Vector4(at.x + direction.x * length, at.y + direction.y * length, at.z + direction.z * length);
    LoadResources();
    return 0;
}

int LaserEffect::WriteSettings(const char* owner, const char* instance)
{
    if (ParticleEffect::WriteSettings(owner, instance) != 0) return -1;
    EffectIniSection section = ini.AddSection(owner, effect_kind_names[kind], instance);
    ini.SetValue(section, "Texture", texture_name.c_str());
    effect_settings_set(section, settings_of(params));
    Vector4 span;
    params.end_point.Sub(span, anchor.GetOffset());
    ini.SetFloat(section, "Length", span.Length());
    return 0;
}
