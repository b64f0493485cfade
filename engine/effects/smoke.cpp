// The smoke effect: scheduled births, wind drift, growth, fading by energy
// and quads in the anchor's frame.
#include "engine/effects/smoke.h"

#include "engine/effects/sparks.h"
#include "engine/graphics/displaydevice.h"
#include "host/win/clock.h"
#include "host/win/crand.h"

SmokeParams::SmokeParams() : wind_direction(0.0f, 0.5f, 0.0f) {}

void SmokeParams::SetDefaults()
{
    // The whole struct is replaced by a fresh one below, so the wind is held here and put back
    // afterwards.
    const Vector4 keep_wind = wind_direction;
    *this = SmokeParams();
    wind_direction = keep_wind;
}

SmokeEffect::SmokeEffect(int particle_count, const Vector4& offset, const SmokeParams* p, int blend,
                         const char* texture, EffectKind effect_kind)
    : ParticleEffect(particle_count, offset, blend, texture, effect_kind),
      emitter_count(particle_count > 0 ? unsigned(particle_count) : 0u)
{
    // A null pointer keeps the defaults. The copy must come before LoadResources, which works out
    // the spacing from these values.
    if (p) params = *p;
    SmokeEffect::LoadResources();
}

SmokeEffect::~SmokeEffect() = default;

int SmokeEffect::LoadResources()
{
    // Seconds between scheduled births. A rate of 50 gives 0.02; with rate 0 the default average
    // life, (0.5 + 10) / (2 * 2) = 2.625 s, is shared among the puffs, so 100 of them are born
    // 0.02625 s apart.
    if (params.birth_rate != 0.0f)
        emission_spacing = 1.0f / params.birth_rate;
    else
        emission_spacing = emitter_count ? ((params.init_energy_min + params.init_energy_max) /
                                            (2.0f * params.energy_speed)) / float(emitter_count)
                                         : 0.0f;
    // Marks the schedule as not laid out, so the next Update deals out new birth times.
    last_update = -1.0;
    return ParticleEffect::LoadResources();
}

void SmokeEffect::InitPuff(Particle& p, float t)
{
    p.flags |= PARTICLE_ALIVE;
    // The start is where the emitter was t seconds into the frame: going from x = 0 to x = 2 in
    // 0.1 s is a velocity of 20, so t = 0.05 starts the puff at x = 1. While the schedule is being
    // laid out there is no earlier position to work from.
    if (last_update < 0.0)
        p.start = anchor.GetOffset();
    else
        p.start = Vector4(previous_emitter.x + emitter_velocity.x * t, previous_emitter.y + emitter_velocity.y * t,
                          previous_emitter.z + emitter_velocity.z * t);
    p.energy = params.init_energy_min + rand_float(params.init_energy_max - params.init_energy_min);
    // A positive alpha on a puff that is not alive tells Update that it still waits for its
    // launch.
    p.alpha = 1.0f;
    p.colour = 0xFFFFFFFFu;
    p.base_size = params.init_size_min + rand_float(params.init_size_max - params.init_size_min);
    const Vector4 spread = effect_random_direction(params.wind_distortion);
    p.velocity = Vector4(params.wind_direction.x + spread.x, params.wind_direction.y + spread.y,
                         params.wind_direction.z + spread.z);
}

bool SmokeEffect::Update()
{
    const double now = double(mm_time_ms()) * 0.001;
    live_count = 0;
    if (last_update == -1.0) {
        for (size_t i = 0; i < particles.size(); ++i) {
            Particle& p = particles[i];
            p.birth_time = float(now + double(i) * double(emission_spacing));
            InitPuff(p, 0.0f);
            // Clears what InitPuff has just set, so the puff stays dead until its birth time
            // comes.
            p.flags &= ~PARTICLE_ALIVE;
        }
        last_update = now;
        // The first emissions start at the emitter, not at the frame's origin.
        previous_emitter = anchor.GetOffset();
    }
    const float dt = float(now - last_update);
    // Two updates within one millisecond give dt = 0; the fixed factor avoids a division by zero.
    const float inverse_dt = dt != 0.0f ? 1.0f / dt : 2000.0f;
    const Vector4 emitter = anchor.GetOffset();
    emitter_velocity = Vector4((emitter.x - previous_emitter.x) * inverse_dt, (emitter.y - previous_emitter.y) * inverse_dt,
                               (emitter.z - previous_emitter.z) * inverse_dt);
    // Under always_alive a puff older than this is relaunched. 100 puffs at 50 a second give 2 s,
    // which keeps up the rate; with no rate the default energy speed gives 128 s, so puffs fade
    // out long before.
    double window;
    if (params.birth_rate != 0.0f) {
        emission_spacing = 1.0f / params.birth_rate;
        window = double(emitter_count) * double(emission_spacing);
    } else {
        window = 256.0 / double(params.energy_speed);
    }
    const double window_start = now - window;
    for (Particle& p : particles) {
        // Puffs still to be born count as live, or a one-shot effect could end before its last
        // birth.
        if (double(p.birth_time) > now) {
            ++live_count;
            continue;
        }
        // Without always_alive a puff is launched once: when it has faded, its alpha is no longer
        // positive and InitPuff is not called again.
        if ((double(p.birth_time) > window_start && p.alive()) || !params.always_alive) {
            if (!p.alive() && p.alpha > 0.0f) InitPuff(p, 0.0f);
        } else {
            // The same r sets the birth time and the start point, so age and place on the path
            // agree.
            const float r = rand_float(dt);
            p.birth_time = float(last_update + double(r));
            InitPuff(p, r);
        }
        const float age = float(now - double(p.birth_time));
        // Worked out from start and age instead of being summed, so the drift does not depend on
        // the frame rate.
        p.position = Vector4(p.start.x + p.velocity.x * age, p.start.y + p.velocity.y * age,
                             p.start.z + p.velocity.z * age);
        p.size = p.base_size + age * params.scale_speed;
        // Energy 4 at speed 2 gives an alpha of 10 after 1.5 s and zero after 2 s.
        p.alpha = (p.energy - age * params.energy_speed) * 10.0f;
        if (params.flicker > 0.0f) p.alpha += rand_float(params.flicker) - params.flicker / 2.0f;
        SettleParticle(p, p.alpha > 0.0f);
    }
    // Moved on after the loop, because InitPuff starts puffs from the earlier position.
    previous_emitter = emitter;
    last_update = now;
    return params.always_alive || live_count > 0;
}

void SmokeEffect::BuildQuads()
{
    Vector4 offsets[4], camera;
    effect_anchored_corners(*this, offsets, camera);
    FillQuads(offsets);
}

void SmokeEffect::RenderSelf()
{
    // The end call pops the matrix that a successful begin has pushed, so it must not run after a
    // failed one.
    if (effect_anchored_quads_begin(*this)) effect_anchored_quads_end();
}

namespace {

// The keys of the section and the parameters they set, in the writer's order.
std::vector<EffectSetting> settings_of(SmokeParams& p)
{
    return {
        {"ScaleSpeed", &p.scale_speed},
        {"EnergySpeed", &p.energy_speed},
        {"WindDistortion", &p.wind_distortion},
        {"InitSizeMin", &p.init_size_min},
        {"InitSizeMax", &p.init_size_max},
        {"InitEnergyMin", &p.init_energy_min},
        {"InitEnergyMax", &p.init_energy_max},
        {"WindDirection", &p.wind_direction},
        {"AlwaysAlive", &p.always_alive},
        {"BirthRate", &p.birth_rate},
    };
}

}  // namespace

int SmokeEffect::ReadSettings(const char* owner, const char* instance)
{
    // The creator's values stand when the definitions have no section for it.
    if (kind < 0 || kind >= EFFECT_KIND_COUNT) return -1;
    // Looked up before anything is changed, so a missing section leaves parameters and puffs as
    // they were.
    EffectIniSection section = ini.FindSection(owner, effect_kind_names[kind], instance);
    if (!section) return -1;
    params.SetDefaults();
    ClearParticles();
    ParticleEffect::ReadSettings(owner, instance);
    effect_settings_get(section, settings_of(params));
    // Comes last, since the spacing depends on the values just read; it also restarts the
    // schedule.
    LoadResources();
    return 0;
}

int SmokeEffect::WriteSettings(const char* owner, const char* instance)
{
    if (ParticleEffect::WriteSettings(owner, instance) != 0) return -1;
    EffectIniSection section = ini.AddSection(owner, effect_kind_names[kind], instance);
    effect_settings_set(section, settings_of(params));
    return 0;
}
