// The shield shell: the ellipsoid mesh, the overall and hit-spot alphas, the
// hit spot written into the vertex alphas, the turning texture and the
// shared pixel program that adds the two alphas.
#include "engine/effects/shield.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

#include "engine/effects/effectlist.h"
#include "engine/graphics/displaydevice.h"
#include "engine/graphics/enginelog.h"
#include "host/gpu/device.h"
#include "host/win/clock.h"

using namespace gpu;

namespace {

constexpr int vertex_fvf_index = 1;  // XYZ | DIFFUSE | TEX1
constexpr float two_pi = 6.2831855f;

// Texture colour; alpha = vertex alpha x spot + overall, held to 0..1.
const char shield_program[] =
    "ps_1_1\n"
    "tex t0\n"
    "mov r0.rgb, t0\n"
    "+mad_sat r0.a, v0.a, c0.z, c0.w\n";

struct SharedProgram {
    int id = -1;
    const DisplayDevice* owner = nullptr;  // the renderer that made it
};

// One record serves all shields. It is made on the first call with id -1 and no owner, which
// shield_pixel_shader reads as not yet built.
SharedProgram& shared_program()
{
    static SharedProgram p;
    return p;
}

}  // namespace

// Builds the program on the first call that finds a renderer and again when g_renderer is a
// different one. A failed build leaves the owner null, so the next call tries again. Without a
// renderer the result is -1, but the record stays as it was.
int shield_pixel_shader()
{
    SharedProgram& p = shared_program();
    if (!g_renderer) return -1;
    // A program belongs to the renderer that made it.
    if (p.owner != g_renderer) {
        p.id = g_renderer->CreatePixelShader(shield_program, -1);
        p.owner = p.id >= 0 ? g_renderer : nullptr;
    }
    return p.id;
}

// Clears the owner as well as the id, so the next shield_pixel_shader call builds the program anew
// even if a new renderer sits at the old one's address, which the pointer comparison there could
// not tell.
void shield_forget_pixel_shader()
{
    shared_program() = SharedProgram();
}

ShieldParams::ShieldParams()
{
    SetDefaults();
}

void ShieldParams::SetDefaults()
{
    radius = 1000.0f;
    pulse = true;
    alpha_start = 55.0f;
    alpha_speed = 55.0f;
    alpha_range = 20.0f;
    decal_alpha_speed = 300.0f;
    decal_alpha_start = 255.0f;
    segments_around = 64;
    segments_pole = 64;
    cull = false;
    tex_rot_speed = 1.0f;
    tex_mov_speed = 1.0f;
    scale = Vector4(1.0f, 1.0f, 1.0f);
    // The defaults come first because the lines below replace some of them. LoadResources later
    // derives size, speed, birth rate and decay speed again, so of the numbers set here only the
    // variation lasts in a loaded shield.
    sparks.SetDefaults();
    sparks.size = 1.0f;
    sparks.speed = 500.0f;
    sparks.use_direction = false;
    sparks.always_alive = false;
    sparks.variation = 5.0f;
    sparks.birth_rate = 1.0f;
    sparks.decay_speed = 50.0f;
}

ShieldEffect::ShieldEffect(const Vector4& offset, const ShieldParams* p, int blend, const char* texture,
                           EffectKind effect_kind)
    : ParticleEffect(0, offset, blend, texture, effect_kind)
{
    // A null record leaves the defaults from the ShieldParams constructor in place.
    if (p) params = *p;
    ShieldEffect::LoadResources();
}

ShieldEffect::~ShieldEffect() = default;

// Lays out (nv + 1) rings of (nu + 1) vertices, the last column repeating the first to close the
// turn. The default 64 by 64 gives 4225 vertices and 8192 indices. Indices are 16 bits wide and
// the segment counts are not limited here, so (nu + 1) * (nv + 1) must stay within 65536.
void ShieldEffect::BuildMesh()
{
    const int nu = params.segments_around, nv = params.segments_pole;
    const float R = params.radius;
    const Vector4& P = anchor.GetOffset();
    const Vector4& S = params.scale;
    const ShellShape shape{nu, nv, R, {P.x, P.y, P.z}, {S.x, S.y, S.z}};
    // ShellShape holds nothing but four-byte members, so it has no padding bytes that could make
    // equal shapes compare as different. A new field must keep it that way.
    if (built && std::memcmp(&shape, &built_shape, sizeof shape) == 0 &&
        vertices.size() == size_t((nu + 1) * (nv + 1))) {
        for (FlareVertex& v : vertices) v.colour = 0xFFFFFFFFu;
        return;
    }
    built_shape = shape;
    built = true;
    vertices.assign(size_t((nu + 1) * (nv + 1)), FlareVertex{});
    indices.assign(size_t(2 * std::max(nu, 0) * std::max(nv, 0)), 0);
    // Every ring of the shell has the same angles around.
    const std::vector<RingAngle> around = ring_angles(nu);
    for (int j = 0; j <= nv; ++j) {
        // phi runs from one pole (0, +y) to the other (pi, -y). With R = 1000 and nv = 64, ring 32
        // has phi = pi/2, so it is the widest ring, with r = 1000 and height 0.
        const float phi = float(j) * 3.14159265f / float(nv);
        const float r = R * std::sin(phi);
        for (int i = 0; i <= nu; ++i) {
            const RingAngle& t = around[size_t(i)];
            Vector4 s(r * t.cos * S.x, R * std::cos(phi) * S.y, r * t.sin * S.z);
            FlareVertex& v = vertices[size_t((nu + 1) * j + i)];
            v.x = P.x + s.x;
            v.y = P.y + s.y;
            v.z = P.z + s.z;
            v.colour = 0xFFFFFFFFu;
            // Normalised only after the position is stored. The texture coordinates are the x and
            // z of the direction, from -1 to 1, so the picture is projected along y and both
            // halves of the shell show the same one.
            s.Normalize();
            v.u = s.x;
            v.v = s.z;
        }
    }
    size_t k = 0;
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
            // One strip covers the shell without restarts. A row stops at column nu - 1, and the
            // next row's first index, at column 0, closes it because that vertex lies where column
            // nu does. The halves left out in the first and last rows have two corners on a pole
            // and so no area.
            indices[k++] = uint16_t((nu + 1) * j + i);
            indices[k++] = uint16_t((nu + 1) * j + i + nu + 1);
        }
}

int ShieldEffect::LoadResources()
{
    live_count = 1;
    overall_alpha = 0.0f;
    spot_alpha = 0.0f;
    BuildMesh();
    // Makes the next Update take the current time as its start, so its first step is 0 seconds
    // long.
    last_update = 0xFFFFFFFFu;
    falling = false;
    // Keeps the top of the pulse under 255: a start of 240 with a range of 20 would reach 260, so
    // the range becomes 14.99 and the top 254.99.
    if (params.alpha_start + params.alpha_range > 255.0f)
        params.alpha_range = 254.99f - params.alpha_start;
    else if (params.alpha_start + params.alpha_range < 0.0f)
        params.alpha_range = params.alpha_start - 0.01f;
    texture_angle = 0.0f;
    texture_offset = 0.0f;
    shield_pixel_shader();
    // Derived from the radius on each load, overwriting what the caller passed in: a radius of
    // 1000 gives size 40 and speed 100.
    params.sparks.size = params.radius * 0.04f;
    params.sparks.speed = params.radius * 0.1f;
    params.sparks.birth_rate = 200.0f;
    params.sparks.decay_speed = 500.0f;
    params.sparks.use_direction = false;
    params.sparks.always_alive = false;
    ParticleEffect::LoadResources();
    // Set again so that the count is 1 whatever the base load leaves in it.
    live_count = 1;
    return 0;
}

bool ShieldEffect::Update()
{
    const uint32_t now = mm_time_ms();
    if (last_update == 0xFFFFFFFFu) last_update = now;
    const float dt = float(now - last_update) * 0.001f;
    last_update = now;
    const float d = dt * params.alpha_speed;
    if (params.pulse) {
        overall_alpha += falling ? -d : d;
        const float top = params.alpha_start + params.alpha_range;
        const float bottom = params.alpha_start - params.alpha_range;
        // Each bound turns the swing that runs into it; the first rise from
        // 0 passes the lower bound without being thrown up to the top.
        if (!falling && overall_alpha > top) {
            // The overshoot is reflected, not cut off, so the pulse keeps its pace. With start 55
            // and range 20 the top is 75: a step to 75.5 comes back as 74.5 and the swing turns.
            // One bound at most is handled per call.
            overall_alpha = 2.0f * top - overall_alpha;
            falling = !falling;
        } else if (falling && overall_alpha < bottom) {
            overall_alpha = 2.0f * bottom - overall_alpha;
            falling = !falling;
        }
    } else {
        // Without the pulse the glow only falls back here; AddHit is what raises it to
        // alpha_start. With the default 55 at 55 per second it is gone after one second.
        overall_alpha = std::clamp(overall_alpha - d, 0.0f, 255.0f);
    }
    if (spot_alpha > 0.0f) spot_alpha -= dt * params.decal_alpha_speed;
    texture_angle += dt * params.tex_rot_speed;
    if (texture_angle > two_pi) texture_angle -= two_pi;
    texture_offset += dt * params.tex_mov_speed;
    return true;
}

// Rewrites the alpha of every vertex, so a new hit replaces the spot of the one before and starts
// its fade again from decal_alpha_start.
void ShieldEffect::AddHit(const Vector4& hit, const Vector4&, float width, int state)
{
    if (state == 2) return;
    Vector4 D = hit;
    // A hit at the centre has no direction: it lights no spot (the
    // normalisation leaves it zero, so every vertex falls below the rim).
    D.Normalize();
    spot_alpha = params.decal_alpha_start;
    if (!params.pulse) overall_alpha = params.alpha_start;
    // Both the hit and the vertices are seen from the model's origin.
    for (FlareVertex& v : vertices) {
        float a = 255.0f;
        if (width <= 1.0f) {
            Vector4 n(v.x, v.y, v.z);
            n.Normalize();
            // Falls linearly with the cosine of the angle to the hit. With width 0.25 a vertex
            // straight at the hit gets 255, one with cosine 0.9 gets 153, and those at 0.75 or
            // below get 0.
            a = (n.Dot(D) - (1.0f - width)) / width * 255.0f;
        }
        if (a > 0.0f)
            v.colour = (uint32_t(a) << 24) | (v.colour & 0x00FFFFFFu);
        else
            v.colour = 0;
    }
}

void ShieldEffect::SetTexture(const char* name)
{
    if (!name || strcasecmp(name, texture_name.c_str()) == 0) return;
    if (texture_id >= 0 && g_renderer) g_renderer->FreeTexture(texture_id);
    // The name is stored before the load is tried, so after a failure the same name returns early
    // above and is not tried again.
    texture_name = name;
    texture_id = g_renderer ? g_renderer->LoadTexture(name, TEXTURE_FORMAT_A8R8G8B8, 1, 0, 0) : -1;
    if (texture_id < 0) {
        texture_id = -1;
        EngineLog::WriteText("Cannot load particle texture", name);
    }
}

void ShieldEffect::RenderSelf()
{
    D3DDisplayDevice* r = g_renderer;
    if (!r || !r->device || !r->IsReady()) return;
    if (overall_alpha <= 0.0f && spot_alpha <= 0.0f) return;
    if (indices.size() < 3) return;
    Device* d = r->device;
    r->PushWorldMatrix();
    r->LoadWorldMatrix(anchor.GetWorldMatrix());
    const uint32_t alpha_test = effect_push_self_draw_states(params.cull ? CULL_COUNTER_CLOCKWISE : CULL_NONE);
    r->SetTexture(texture_id, 0);
    // Additive, whatever the blend mode.
    r->SetState(RS_DEST_BLEND, blend::one);
    r->SetState(RS_SRC_BLEND, blend::src_alpha);
    r->SetSamplerState(0, samp::address_u, taddress::wrap);
    r->SetSamplerState(0, samp::address_v, taddress::wrap);
    // The texture plane turned by the angle, then shifted; a two-component
    // coordinate is transformed as (u, v, 1, 0).
    Matrix m;
    const float c = std::cos(texture_angle), s = std::sin(texture_angle);
    // Gives u' = u cos - v sin + offset and v' = u sin + v cos + offset. The shift stands in the
    // third row because the third component is the 1. At angle 0 and offset 0.25, (0.5, 0) becomes
    // (0.75, 0.25).
    m.m[0][0] = c;
    m.m[0][1] = s;
    m.m[1][0] = -s;
    m.m[1][1] = c;
    m.m[2][0] = texture_offset;
    m.m[2][1] = texture_offset;
    d->set_transform(ts::texture0, m);
    r->SetTextureStageState(0, tss::texture_transform_flags, ttff::count2);
    r->SetTextureStageState(0, tss::tex_coord_index, 0);
    // The program reads z and w. A vertex alpha of 0.6 with spot 255 and overall 55 gives 0.6 * 1
    // + 0.216, or about 0.816.
    const float c0[4] = {1.0f, 1.0f, spot_alpha / 255.0f, overall_alpha / 255.0f};
    r->SetPixelShader(shield_pixel_shader());
    r->SetPixelShaderConstants(0, c0, 1);
    r->FlushStates();
    r->DrawIndexedUserPrimitives(vertices.data(), vertex_fvf_index, int(vertices.size()), indices.data(),
                                 int(indices.size()) - 3, pt::triangle_strip);
    d->set_pixel_shader(nullptr);
    // Left on, the texture transform would also turn and shift the coordinates of whatever is
    // drawn next on stage 0.
    r->SetTextureStageState(0, tss::texture_transform_flags, ttff::disable);
    r->SetSamplerState(0, samp::address_u, taddress::wrap);
    r->SetSamplerState(0, samp::address_v, taddress::wrap);
    r->SetTextureStageState(0, tss::alpha_op, top::select_arg1);
    r->SetTextureStageState(0, tss::color_op, top::modulate);
    effect_pop_self_draw_states(alpha_test);
    r->PopWorldMatrix();
}

int ShieldEffect::ReadSettings(const char* owner, const char* instance)
{
    // Parameters without a key below, such as radius, scale, segments and pulse, go back to their
    // defaults. If the section is missing, the parameters are already reset but the mesh is still
    // the old one, as LoadResources is not reached.
    params.SetDefaults();
    EffectIniSection section = ReadBaseSection(owner, instance);
    if (!section) return -1;
    ini.GetFloat(section, "AlphaStart", params.alpha_start);
    ini.GetFloat(section, "AlphaSpeed", params.alpha_speed);
    ini.GetFloat(section, "AlphaRange", params.alpha_range);
    ini.GetFloat(section, "DecalAlphaSpeed", params.decal_alpha_speed);
    ini.GetFloat(section, "DecalAlphaStart", params.decal_alpha_start);
    ini.GetFloat(section, "TexRotSpeed", params.tex_rot_speed);
    ini.GetFloat(section, "TexMovSpeed", params.tex_mov_speed);
    LoadResources();
    return 0;
}
