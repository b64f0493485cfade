// The sparks effect: scheduled births, launch and gravity, fading and the
// colour ramp, quads in the anchor's frame and the emitter's flare.
#include "engine/effects/sparks.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/effects/effectlist.h"
#include "engine/graphics/displaydevice.h"
#include "host/gpu/device.h"
#include "host/win/clock.h"
#include "host/win/crand.h"

using namespace gpu;

namespace {

// One stop of the colour ramp: the alpha at which its colour applies in full.
struct RampEntry {
    float key;
    uint8_t r, g, b, a;
};
// Keys must descend, as the search in sparks_colour_ramp walks from bright to dim. Opacity falls
// in the last band alone; above it the colour changes at full opacity.
constexpr RampEntry ramp[] = {
    {255.0f, 255, 255, 255, 255}, {192.0f, 255, 255, 0, 255}, {128.0f, 255, 0, 0, 255},
    {64.0f, 0, 0, 255, 255},      {0.0f, 0, 0, 0, 0},
};

// Same corner order as in effect_anchored_corners, so that texture and position match.
constexpr float flare_uv[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
// Two triangles sharing the diagonal from corner 0 to corner 2.
constexpr uint16_t flare_indices[6] = {0, 1, 2, 0, 2, 3};

uint8_t ramp_channel(uint8_t upper, uint8_t lower, float s)
{
    // Clamped before the cast, which would otherwise wrap a value outside a byte.
    return uint8_t(std::clamp(effect_round(float(upper) * s + float(lower) * (1.0f - s)), 0, 255));
}

}  // namespace

// Blends the two stops around alpha into a packed colour with opacity in the top byte. Alpha 160
// lies between 192 (yellow) and 128 (red), so s = 32 / 64 = 0.5 and the result is an orange
// halfway between them.
uint32_t sparks_colour_ramp(float alpha)
{
    if (alpha <= 0.0f) return 0;
    // Starts at 1 so that a brighter stop exists, and halts at the last entry at the latest, so
    // both indices stay inside the table.
    size_t j = 1;
    while (j + 1 < std::size(ramp) && !(ramp[j].key < alpha)) ++j;
    const RampEntry& up = ramp[j - 1];
    const RampEntry& lo = ramp[j];
    // Above the top key the ramp holds white.
    const float s = std::min((alpha - lo.key) / (up.key - lo.key), 1.0f);
    return uint32_t(ramp_channel(up.a, lo.a, s)) << 24 | uint32_t(ramp_channel(up.r, lo.r, s)) << 16 |
           uint32_t(ramp_channel(up.g, lo.g, s)) << 8 | ramp_channel(up.b, lo.b, s);
}

// ---- shared helpers of the self-drawing effects

void effect_anchored_corners(const ParticleEffect& effect, Vector4 offsets[4], Vector4& camera)
{
    Matrix4 view, world_view, inverse;
    if (g_renderer) g_renderer->GetViewMatrix(view);
    // Combines the anchor's world matrix with the view; the inverse then leads from view space
    // back to the anchor's frame, where the particles live.
    view.Multiply(world_view, effect.anchor.GetWorldMatrix());
    inverse.Invert(world_view);
    static const float corner[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    // The camera is the origin of view space, so its image is the camera position in the anchor's
    // frame.
    inverse.TransformPoint(camera, Vector4(0.0f, 0.0f, 0.0f));
    for (int k = 0; k < 4; ++k) {
        Vector4 c;
        inverse.TransformPoint(c, Vector4(corner[k][0], corner[k][1], 0.0f));
        // Subtracting the camera removes the translation and leaves pure corner offsets. Drawn
        // through the anchor's matrix they become a unit square facing the viewer again, whatever
        // the anchor's rotation or scale.
        offsets[k] = Vector4(c.x - camera.x, c.y - camera.y, c.z - camera.z);
    }
    camera.w = 1.0f;
}

bool effect_anchored_quads_begin(ParticleEffect& effect)
{
    // The failing exits come before the matrix is pushed, so after false there is nothing to undo
    // and the end call must be left out.
    if (!g_renderer || !g_renderer->device || !g_renderer->IsReady()) return false;
    EffectList& list = EffectList::Global();
    VertexBuffer* vb = list.QuadBuffer();
    if (!vb) return false;
    // Holds pointers into effect.quads, which must not be resized before the draw below. Quads of
    // colour 0 are left out.
    std::vector<const ParticleQuad*> drawn;
    drawn.reserve(effect.quads.size());
    for (const ParticleQuad& q : effect.quads)
        if (q.colour != 0) drawn.push_back(&q);
    g_renderer->PushWorldMatrix();
    // The quads are built in the anchor's frame, and this matrix places them in the world.
    g_renderer->LoadWorldMatrix(effect.anchor.GetWorldMatrix());
    effect_draw_begin(vb, false, true);
    effect_draw_bind(effect.texture_id, effect.blend_mode);
    list.DrawQuadChunks(drawn);
    return true;
}

void effect_anchored_quads_end()
{
    // Undoes the begin call in reverse order. The renderer is not tested again because begin has
    // already done so.
    effect_draw_end();
    g_renderer->PopWorldMatrix();
}

// Gives -1 for an empty name, no renderer or a failed load, so callers need just one test for
// having no flare.
int effect_load_flare(const std::string& name)
{
    if (name.empty() || !g_renderer) return -1;
    const int id = g_renderer->LoadTexture(name.c_str(), 0, 0, 0, 0);
    return id < 0 ? -1 : id;
}

void effect_free_flare(int& id)
{
    if (id >= 0 && g_renderer) g_renderer->FreeTexture(id);
    // Reset even without a renderer, so a second call does nothing.
    id = -1;
}

// Belongs between the begin and end calls, since the vertices are in the anchor's frame and rely
// on the matrix set there.
void effect_draw_flare(int id, const FlareVertex vertices[4])
{
    D3DDisplayDevice* r = g_renderer;
    // The flare passes the depth test wherever it lies, so nearer geometry does not cut into it.
    r->SetState(RS_DEPTH_FUNC, cmp::always);
    r->FlushStates();
    r->SetTexture(id, 0);
    r->SetTextureStageState(0, tss::alpha_op, top::select_arg2);
    r->FlushStates();
    r->device->set_vertex_shader(nullptr);
    // Has to match the layout of FlareVertex: position, colour, one texture pair.
    r->device->set_fvf(fvf::xyz | fvf::diffuse | fvf::tex(1));
    r->device->draw_indexed_primitive_up(pt::triangle_list, 0, 4, 2, flare_indices, fmt::index16, vertices,
                                         sizeof(FlareVertex));
}

// ---- parameters

SparksParams::SparksParams() : direction(0.0f, 1.0f, 0.0f) {}

void SparksParams::SetDefaults()
{
    // The direction has no key in settings_of, so a reset before reading would lose it for good.
    const Vector4 keep_direction = direction;
    const bool keep_fade = fade_flare;
    *this = SparksParams();
    direction = keep_direction;
    fade_flare = keep_fade;
}

// ---- effect

SparksEffect::SparksEffect(int particle_count, const Vector4& offset, const SparksParams* p, int blend,
                           const char* texture, EffectKind effect_kind)
    : ParticleEffect(particle_count, offset, blend, texture, effect_kind)
{
    if (p) params = *p;
    SparksEffect::LoadResources();
}

SparksEffect::~SparksEffect() = default;

int SparksEffect::LoadResources()
{
    const size_t count = particles.size();
    // With rate 0 the births are spread over one spark life: a decay of 128 gives 256 / 128 = 2 s,
    // so 100 sparks start 0.02 s apart. An empty effect gets 0 instead of a division by zero.
    if (params.birth_rate != 0.0f)
        emission_spacing = 1.0f / params.birth_rate;
    else
        emission_spacing = count ? (256.0f / params.decay_speed) / float(count) : 0.0f;
    last_update = -1.0f;
    // The texture coordinates stay fixed; BuildQuads fills in the positions and colours.
    for (int k = 0; k < 4; ++k) {
        flare[k].u = flare_uv[k][0];
        flare[k].v = flare_uv[k][1];
    }
    flare_texture_id = effect_load_flare(params.flare_texture);
    return ParticleEffect::LoadResources();
}

void SparksEffect::InitSpark(Particle& p, float t)
{
    // Unlike a smoke puff, the spark leaves here unmarked; Update hands it to SettleParticle in
    // the same pass.
    p.flags &= ~PARTICLE_ALIVE;
    if (last_update < 0.0f)
        p.start = anchor.GetOffset();
    else
        p.start = Vector4(previous_emitter.x + emitter_velocity.x * t, previous_emitter.y + emitter_velocity.y * t,
                          previous_emitter.z + emitter_velocity.z * t);
    p.colour = 0xFFFFFFFFu;
    p.velocity = effect_random_direction(1.0f);
    p.velocity *= params.speed;
    p.size = params.size;
    // Replaces the random launch by an aimed one. Direction (0, 1, 0) with speed 10 and variation
    // 4 gives 10 upwards plus a random vector of length 4.
    if (params.use_direction) {
        Vector4 spread = effect_random_direction(1.0f);
        spread *= params.variation;
        p.velocity = Vector4(params.direction.x * params.speed + spread.x, params.direction.y * params.speed + spread.y,
                             params.direction.z * params.speed + spread.z);
    }
}

bool SparksEffect::Update()
{
    const float now = float(mm_time_ms()) * 0.001f;
    live_count = 0;
    if (last_update == -1.0f) {
        for (size_t i = 0; i < particles.size(); ++i) {
            Particle& p = particles[i];
            p.birth_time = now + float(i) * emission_spacing;
            InitSpark(p, 0.0f);
            // A scheduled spark stays dead until its birth time; the main loop then launches it.
            p.flags &= ~PARTICLE_ALIVE;
        }
        last_update = now;
        // The first emissions start at the emitter, not at the frame's origin.
        previous_emitter = anchor.GetOffset();
    }
    const float dt = now - last_update;
    // Stands in for the division when two updates fall within the same millisecond.
    const float inverse_dt = dt != 0.0f ? 1.0f / dt : 2000.0f;
    const Vector4 emitter = anchor.GetOffset();
    emitter_velocity = Vector4((emitter.x - previous_emitter.x) * inverse_dt, (emitter.y - previous_emitter.y) * inverse_dt,
                               (emitter.z - previous_emitter.z) * inverse_dt);
    // One spark life back. At a decay of 100 the window is 2.56 s and alpha reaches zero at 2.55
    // s, so a spark has faded when its slot is reused.
    const float window_start = now - 256.0f / params.decay_speed;
    for (Particle& p : particles) {
        if (p.birth_time > now) continue;
        if (p.birth_time > window_start) {
            if (!p.alive()) InitSpark(p, 0.0f);
        } else if (!params.always_alive) {
            // This is how an effect runs out once always_alive is cleared, as the spark ring does
            // with its children.
            p.flags &= ~PARTICLE_ALIVE;
            continue;
        } else {
            // A random moment of the last frame sets both birth time and start point, so the new
            // sparks are strewn along the emitter's path instead of clumping at one spot.
            const float r = rand_float(dt);
            p.birth_time = last_update + r;
            InitSpark(p, r);
        }
        const float age = now - p.birth_time;
        p.position = Vector4(p.start.x + p.velocity.x * age, p.start.y + p.velocity.y * age,
                             p.start.z + p.velocity.z * age);
        // Gravity builds up in the velocity, and the next position applies that velocity to the
        // spark's whole age: with -0.2 the velocity has changed by -0.4 after 2 s and the spark is
        // shifted by about -0.8.
        p.velocity.y += dt * params.gravity;
        p.alpha = 255.0f - age * params.decay_speed;
        if (params.turn_jitter > 0.0f) {
            // Turns the velocity about a random axis. As the position is start plus velocity times
            // age, the whole path swings round its start, and older sparks jump further.
            Vector4 axis(rand_float(2.0f) - 1.0f, rand_float(2.0f) - 1.0f, rand_float(2.0f) - 1.0f);
            axis.Normalize();
            Matrix4 turn;
            turn.RotateAxis(axis, rand_float(params.turn_jitter));
            turn.TransformPoint(p.velocity, Vector4(p.velocity.x, p.velocity.y, p.velocity.z));
        }
        // The jitter can only darken a spark, and may take it to zero before its time.
        if (params.alpha_jitter > 0.0f) p.alpha -= rand_float(params.alpha_jitter);
        SettleParticle(p, p.alpha > 0.0f && p.size > 0.0f);
    }
    // Updated after the loop, because InitSpark measures the path from the earlier position.
    previous_emitter = emitter;
    last_update = now;
    return params.always_alive || live_count > 0;
}

void SparksEffect::BuildQuads()
{
    Vector4 offsets[4], camera;
    effect_anchored_corners(*this, offsets, camera);
    FillQuads(offsets);
    // Must follow FillQuads, whose colours it overwrites. It relies on quad i belonging to
    // particle i.
    if (params.colorify)
        for (size_t i = 0; i < particles.size(); ++i)
            if (particles[i].alive()) quads[i].colour = sparks_colour_ramp(particles[i].alpha);
    if (flare_texture_id < 0) return;
    Vector4 to_camera = camera, axis = params.direction;
    to_camera.Normalize();
    axis.Normalize();
    // The cosine of the angle between the launch direction and the line to the camera: 1 when the
    // sparks fly at the viewer, negative when they fly away.
    const float c = to_camera.Dot(axis);
    if (params.fade_flare) {
        // Brightness follows the angle directly: a cosine of 0.5 gives 127.5, and a camera behind
        // the emitter gives 0.
        flare_alpha = std::max(c, 0.0f) * 255.0f;
    } else {
        // Here the flare switches on or off by the sign of the cosine, and the step softens the
        // change: from 0 to 255 takes about a quarter of a second. Without a renderer the step is
        // 0 and the brightness holds.
        const float step = 1000.0f * (g_renderer ? g_renderer->frame_seconds : 0.0f);
        flare_alpha = std::clamp(c > 0.0f ? flare_alpha + step : flare_alpha - step, 0.0f, 255.0f);
    }
    // The flare size is a multiple of the spark size, so both scale together.
    const float edge = params.flare_size * params.size;
    const Vector4& at = anchor.GetOffset();
    for (int k = 0; k < 4; ++k) {
        flare[k].x = at.x + offsets[k].x * edge;
        flare[k].y = at.y + offsets[k].y * edge;
        flare[k].z = at.z + offsets[k].z * edge;
        flare[k].colour = effect_pack_alpha(flare_alpha, 0xFFFFFFu);
    }
}

void SparksEffect::RenderSelf()
{
    if (!effect_anchored_quads_begin(*this)) return;
    // Drawn after the sparks and before the end call, while the anchor's matrix is still loaded.
    if (flare_texture_id >= 0) effect_draw_flare(flare_texture_id, flare);
    effect_anchored_quads_end();
}

namespace {

// The keys of the section and the parameters they set, in the writer's order.
std::vector<EffectSetting> settings_of(SparksParams& p)
{
    // The entries point into p, so the list must not outlive it. Reading and writing share it,
    // which keeps their keys the same.
    return {
        {"Stretch", &p.stretch},
        {"Size", &p.size},
        {"Speed", &p.speed},
        {"UseDirection", &p.use_direction},
        {"AlwaysAlive", &p.always_alive},
        {"Variation", &p.variation},
        {"Gravity", &p.gravity},
        {"BirthRate", &p.birth_rate},
        {"DecaySpeed", &p.decay_speed},
        {"Colorify", &p.colorify},
        {"FlareTexture", &p.flare_texture},
        {"FadeFlare", &p.fade_flare},
        {"FlareSize", &p.flare_size},
    };
}

}  // namespace

int SparksEffect::ReadSettings(const char* owner, const char* instance)
{
    // The creator's values stand when the definitions have no section for it.
    if (kind < 0 || kind >= EFFECT_KIND_COUNT) return -1;
    EffectIniSection section = ini.FindSection(owner, effect_kind_names[kind], instance);
    if (!section) return -1;
    params.SetDefaults();
    // LoadResources overwrites the id with that of the new flare, so the old texture has to be
    // released first.
    effect_free_flare(flare_texture_id);
    ClearParticles();
    ParticleEffect::ReadSettings(owner, instance);
    effect_settings_get(section, settings_of(params));
    // Needed after the read: it derives the spacing, loads the named flare and restarts the
    // schedule.
    LoadResources();
    return 0;
}

int SparksEffect::WriteSettings(const char* owner, const char* instance)
{
    if (ParticleEffect::WriteSettings(owner, instance) != 0) return -1;
    EffectIniSection section = ini.AddSection(owner, effect_kind_names[kind], instance);
    effect_settings_set(section, settings_of(params));
    return 0;
}
