// Blood drops and their splats: scheduled births, flight under gravity,
// one splat per landed drop, and the splat effects' lifetimes and fades.
#include "engine/effects/blood.h"

#include <algorithm>

#include "engine/effects/effectlist.h"
#include "engine/graphics/displaydevice.h"
#include "engine/graphics/enginelog.h"
#include "host/gpu/device.h"
#include "host/win/clock.h"
#include "host/win/crand.h"

namespace {

float clock_seconds()
{
    return float(mm_time_ms()) * 0.001f;
}

// Sets a flag for its scope.
struct DrawsOnly {
    explicit DrawsOnly(bool& f) : flag(f) { flag = true; }
    ~DrawsOnly() { flag = false; }
    DrawsOnly(const DrawsOnly&) = delete;
    DrawsOnly& operator=(const DrawsOnly&) = delete;
    bool& flag;
};

}  // namespace

// ---- splats

BloodSplatEffect::BloodSplatEffect(int capacity_in, const BloodSplatParams* p, const char* texture,
                                   EffectKind effect_kind)
    : ParticleEffect(0, Vector4(0.0f, 0.0f, 0.0f), EFFECT_BLEND_ALPHA, texture, effect_kind),
      capacity(capacity_in > 0 ? capacity_in : 1)
{
    if (p) params = *p;
    // Splats are only laid later: the tables start empty and take their room
    // with the first splat. A settings read replaces its splat effect while
    // no drop has landed, so most of them never hold one.
    ParticleEffect::LoadResources();
}

void BloodSplatEffect::InitParticle(Particle& p)
{
    p.flags &= ~PARTICLE_ALIVE;
    p.birth_time = 0.0f;
    p.colour = 0xFFFFFFFFu;
    p.alpha = 255.0f;
    p.position = Vector4(0.0f, 0.0f, 0.0f);
    p.size = params.size;
}

void BloodSplatEffect::AddSplat(float x, float z, float now)
{
    Particle* splat = nullptr;
    if (particles.size() < size_t(capacity)) {
        // The first splat takes the room for the capacity, so that laying the
        // others moves nothing.
        if (particles.empty()) {
            particles.reserve(size_t(capacity));
            quads.reserve(size_t(capacity));
        }
        AddParticle();
        splat = &particles.back();
    } else {
        // Full: the oldest splat makes way.
        splat = &particles.front();
        for (Particle& p : particles)
            if (p.birth_time < splat->birth_time) splat = &p;
        InitParticle(*splat);
    }
    splat->birth_time = now;
    splat->position.x = x;
    splat->position.z = z;
}

bool BloodSplatEffect::Update()
{
    const float t = clock_seconds();
    live_count = 0;
    for (Particle& p : particles) {
        const float age = t - p.birth_time;
        bool living = false;
        if (age <= params.lifetime) {
            p.alpha = 255.0f - age * params.fade_rate;
            living = p.alpha > 0.0f;
        }
        SettleParticle(p, living);
    }
    return finishing ? live_count > 0 : true;
}

void BloodSplatEffect::BuildQuads()
{
    quads.resize(particles.size());
    for (size_t i = 0; i < particles.size(); ++i) {
        const Particle& p = particles[i];
        if (!p.alive()) continue;
        const float s = p.size;
        const float corner[4][2] = {{-s, s}, {-s, -s}, {s, -s}, {s, s}};
        ParticleQuad& q = quads[i];
        for (int k = 0; k < 4; ++k)
            q.corners[k] = Vector4(p.position.x + corner[k][0], p.position.y, p.position.z + corner[k][1]);
        q.colour = effect_pack_alpha(p.alpha, 0xFFFFFFu);
    }
}

// ---- parameters

BloodParams::BloodParams() : direction(0.0f, 1.0f, 0.0f) {}

void BloodParams::SetDefaults()
{
    const Vector4 keep_direction = direction;
    *this = BloodParams();
    direction = keep_direction;
}

// ---- drops

BloodEffect::BloodEffect(int particle_count, const Vector4& offset, const BloodParams* p, int blend,
                         const char* texture, EffectKind effect_kind)
    : ParticleEffect(particle_count, offset, blend, texture, effect_kind), drop_count(particle_count)
{
    if (p) params = *p;
    BloodEffect::LoadResources();
}

BloodEffect::~BloodEffect()
{
    BloodEffect::ClearParticles();
}

int BloodEffect::LoadResources()
{
    // The splat effect this one replaces ends once its splats have gone;
    // left unfinished it would stay in the list for ever.
    if (BloodSplatEffect* old = ListedSplats()) old->finishing = true;
    splats = new BloodSplatEffect(std::max(drop_count, ParticleCount()), &params.splat, params.splat_texture.c_str());
    EffectList::Global().Add(splats);
    if (params.birth_rate != 0.0f) emission_spacing = 1.0f / params.birth_rate;
    last_update = -1.0f;
    quads.assign(particles.size(), ParticleQuad());
    return ParticleEffect::LoadResources();
}

BloodSplatEffect* BloodEffect::ListedSplats()
{
    // The list may have deleted it already: cleared from the back, it
    // deletes splat effects made after this effect was listed first.
    if (splats && !EffectList::Global().Contains(splats)) splats = nullptr;
    return splats;
}

int BloodEffect::ClearParticles()
{
    if (ListedSplats()) splats->finishing = true;
    // The list deletes a finished splat effect; it is not touched again.
    splats = nullptr;
    return ParticleEffect::ClearParticles();
}

void BloodEffect::TakeStartDraws()
{
    // The alpha's draw and the direction's two, and the trace of where the
    // drop starts, as a full start takes and writes them.
    for (int i = 0; i < BLOOD_DROP_DRAWS; ++i) crt_rand();
    const Vector4& at = anchor.GetPosition();
    EngineLog::Printf("pos: %f,%f,%f", at.x, at.y, at.z);
}

void BloodEffect::InitParticle(Particle& p)
{
    if (draws_only) {
        TakeStartDraws();
        return;
    }
    StartDrop(p);
}

// Kept apart (not inlined) so that the draws-only start does not take the
// sanitizer's stack frame of a full one.
[[gnu::noinline]] void BloodEffect::StartDrop(Particle& p)
{
    p.flags &= ~(PARTICLE_ALIVE | BLOOD_DROP_LANDED);
    p.position = p.start = anchor.GetPosition();
    p.alpha = 200.0f + rand_float(55.0f);
    p.colour = effect_pack_alpha(p.alpha, 0xFFFFFFu);
    p.size = params.size;
    if (params.use_direction) {
        DirectedVelocity(p.velocity);
    } else {
        effect_random_direction(p.velocity, 1.0f);
        p.velocity *= params.speed;
    }
    EngineLog::Printf("pos: %f,%f,%f", p.start.x, p.start.y, p.start.z);
}

// Apart from the start, whose other branch then needs no frame of its own.
[[gnu::noinline]] void BloodEffect::DirectedVelocity(Vector4& v) const
{
    // The direction turns with the anchor; its translation is no part of a velocity.
    Matrix4 turn = anchor.GetWorldMatrix();
    turn.ClearTranslation();
    Vector4 along;
    turn.TransformPoint(along, params.direction);
    Vector4 spread;
    effect_random_direction(spread, 1.0f);
    v = Vector4(along.x * params.speed + spread.x * params.variation,
                along.y * params.speed + spread.y * params.variation,
                along.z * params.speed + spread.z * params.variation);
}

bool BloodEffect::Update()
{
    const float now = clock_seconds();
    live_count = 0;
    if (last_update == -1.0f) ScheduleDrops(now);
    last_update = now;
    for (Particle& p : particles) {
        if (p.birth_time > now || (p.flags & BLOOD_DROP_LANDED)) {
            p.flags &= ~PARTICLE_ALIVE;
            continue;
        }
        if (!p.alive()) InitParticle(p);
        p.flags |= PARTICLE_ALIVE;
        const float age = now - p.birth_time;
        const float vy = p.velocity.y + age * params.gravity;
        p.position = Vector4(p.start.x + p.velocity.x * age, p.start.y + vy * age, p.start.z + p.velocity.z * age);
        // A drop at the instant of its birth is still at its start.
        if (p.position.y > 0.0f || age <= 0.0f) {
            ++live_count;
            continue;
        }
        // Down: one splat, and the drop stays down.
        p.flags = (p.flags & ~PARTICLE_ALIVE) | BLOOD_DROP_LANDED;
        if (ListedSplats()) splats->AddSplat(p.position.x, p.position.z, now);
    }
    return live_count > 0;
}

void BloodEffect::ScheduleDrops(float now)
{
    // As ParticleEffect::ScheduleBirths: every drop started and due
    // `emission_spacing` seconds after the one before it. A drop due by now
    // is started again by the update at once, before anything reads it:
    // its start here only takes its draws and writes its trace.
    for (size_t i = 0; i < particles.size(); ++i) {
        Particle& p = particles[i];
        const float birth = now + float(i) * emission_spacing;
        if (birth > now)
            InitParticle(p);
        else
            TakeStartDraws();
        p.birth_time = birth;
        p.flags &= ~(PARTICLE_ALIVE | BLOOD_DROP_LANDED);
    }
}

void BloodEffect::RenderSelf()
{
    if (!g_renderer || !g_renderer->IsReady() || !g_renderer->device) return;
    g_renderer->device->set_render_state(gpu::rs::point_size, gpu::float_bits(params.size));
    DrawPoints();
}

namespace {

// The keys of the section and the parameters they set, in the writer's order.
std::vector<EffectSetting> settings_of(BloodParams& p)
{
    return {
        {"BirthRate", &p.birth_rate},
        {"UseDirection", &p.use_direction},
        {"Direction", &p.direction},
        {"Gravity", &p.gravity},
        {"Size", &p.size},
        {"Speed", &p.speed},
        {"SplatTexture", &p.splat_texture},
        {"Variation", &p.variation},
    };
}

}  // namespace

int BloodEffect::ReadSettings(const char* owner, const char* instance)
{
    params.SetDefaults();
    // The base read loads the drops, and the load after the keys starts every
    // one of them again from the keys read: the first start of each drop only
    // takes its random draws, which every later draw follows.
    EffectIniSection section = nullptr;
    {
        const DrawsOnly first_start(draws_only);
        section = ReadBaseSection(owner, instance);
    }
    if (!section) return -1;
    effect_settings_get(section, settings_of(params));
    LoadResources();
    return 0;
}

int BloodEffect::WriteSettings(const char* owner, const char* instance)
{
    if (ParticleEffect::WriteSettings(owner, instance) != 0) return -1;
    EffectIniSection section = ini.AddSection(owner, effect_kind_names[kind], instance);
    effect_settings_set(section, settings_of(params));
    return 0;
}
