// The timed burst and the interval emitter: fixed-velocity growth with
// restarts, and scheduled births on a rising, widening spiral.
#include "engine/effects/burst.h"

#include <cmath>

#include "engine/effects/sparks.h"
#include "host/win/clock.h"
#include "host/win/crand.h"

// ---- timed burst

TimedBurstParams::TimedBurstParams() : velocity(0.0f, 1.0f, 0.0f) {}

void TimedBurstParams::SetDefaults()
{
    // Assigning a fresh object resets every field at once, so the velocity has to be copied out
    // first and put back after.
    const Vector4 keep = velocity;
    *this = TimedBurstParams();
    velocity = keep;
}

TimedBurstEffect::TimedBurstEffect(int count, const Vector4& offset, const TimedBurstParams* p, int blend,
                                   const char* texture, EffectKind effect_kind)
    : ParticleEffect(count, offset, blend, texture, effect_kind)
{
    // The copy comes before the load, so the particles start with the caller's values rather than
    // the defaults.
    if (p) params = *p;
    TimedBurstEffect::LoadResources();
}

int TimedBurstEffect::LoadResources()
{
    // Zero makes the next update take its own time as the last one, so its first step is 0 seconds
    // however long ago the load ran.
    last_update_ms = 0;
    return ParticleEffect::LoadResources();
}

void TimedBurstEffect::InitParticle(Particle& p)
{
    // Sets the live flag itself, because the update passes over dead particles and never revives
    // one.
    p.flags |= PARTICLE_ALIVE;
    p.start = anchor.GetPosition();
    p.base_size = params.min_base_size + rand_float(params.max_base_size - params.min_base_size);
    p.velocity = params.velocity;
    // A restarted particle leaves the emitter at its base size and shows:
    // left at its old place and size with alpha 1 of 255 it never would.
    p.position = p.start;
    p.size = p.base_size;
    p.alpha = 255.0f;
    p.colour = effect_pack_alpha(p.alpha, 0xFFFFFFu);
}

bool TimedBurstEffect::Update()
{
    const uint32_t t = mm_time_ms();
    if (last_update_ms == 0) last_update_ms = t;
    // The difference is taken in unsigned milliseconds before the conversion, so it stays right
    // when the counter wraps. A 16 ms frame gives 0.016, which at the default growth adds 0.024 to
    // a size.
    const float dt = float(t - last_update_ms) * 0.001f;
    last_update_ms = t;
    live_count = 0;
    for (Particle& p : particles) {
        if (!p.alive()) continue;
        p.position += Vector4(p.velocity.x * dt, p.velocity.y * dt, p.velocity.z * dt);
        p.size += dt * params.growth;
        // A negative growth wears the size down: at -0.5 per second a particle of size 1 restarts
        // after 2 seconds. It restarts within the same pass, so it still counts as live and the
        // effect goes on.
        if (p.alpha <= 0.0f || p.size <= 0.0f) InitParticle(p);
        ++live_count;
    }
    return live_count > 0;
}

// ---- interval emitter

IntervalEmitterEffect::IntervalEmitterEffect(int count, const Vector4& offset, const IntervalEmitterParams* p,
                                             int blend, const char* texture, EffectKind effect_kind)
    : ParticleEffect(count, offset, blend, texture, effect_kind)
{
    if (p) params = *p;
    IntervalEmitterEffect::LoadResources();
}

int IntervalEmitterEffect::LoadResources()
{
    const size_t count = particles.size();
    // Without a birth rate the births share one life evenly: a decay rate of 800 gives 256 / 800 =
    // 0.32 s, so 32 particles come 0.01 s apart. An empty pool gets 0 instead of a division by
    // zero.
    if (params.birth_rate != 0.0f)
        emission_spacing = 1.0f / params.birth_rate;
    else
        emission_spacing = count ? (256.0f / params.decay_rate) / float(count) : 0.0f;
    // The mark for "no update yet": the next update schedules all births again from its own time.
    last_update = -1.0f;
    return ParticleEffect::LoadResources();
}

// Leaves the birth time to the caller and the live flag clear; the update settles the particle
// once its age and alpha are known.
void IntervalEmitterEffect::InitParticle(Particle& p)
{
    p.flags &= ~PARTICLE_ALIVE;
    // The spiral lives in the anchor's frame, where the effect draws it.
    const Vector4& emitter = anchor.GetOffset();
    p.alpha = 200.0f + rand_float(55.0f);
    p.colour = effect_pack_alpha(p.alpha, 0xFFFFFFu);
    p.velocity = effect_random_direction(1.0f);
    p.velocity *= params.launch_speed;
    // Starting a tenth of a second along the launch gives the spiral a first radius and angle, at
    // most 0.5 units out at the default launch speed of 5.
    p.start = Vector4(emitter.x + p.velocity.x * 0.1f, emitter.y + p.velocity.y * 0.1f,
                      emitter.z + p.velocity.z * 0.1f);
    p.position = p.start;
    p.size = params.size;
}

bool IntervalEmitterEffect::Update()
{
    const float now = float(mm_time_ms()) * 0.001f;
    live_count = 0;
    if (last_update == -1.0f) ScheduleBirths(now, emission_spacing);
    last_update = now;
    const float life = 256.0f / params.decay_rate;
    // A particle born at or before this moment has used up its life.
    const float cutoff = now - life;
    const Vector4& emitter = anchor.GetOffset();
    for (Particle& p : particles) {
        if (p.birth_time > now) continue;
        if (p.birth_time > cutoff) {
            if (!p.alive()) InitParticle(p);
        } else if (!params.repeat) {
            p.flags &= ~PARTICLE_ALIVE;
            continue;
        } else {
            // Restarted before its birth time moves, since the start leaves that time alone. With
            // a cutoff of 10.0, a life of 0.32 and a birth at 9.5, floor(0.5 / 0.32 + 1) = 2 lives
            // are added and the birth becomes 10.14.
            InitParticle(p);
            // Whole lives forward, so the emission keeps its rhythm; counted
            // rather than stepped, so a tiny life after a long pause cannot
            // stall on float steps too small to move the time.
            if (life > 0.0f && std::isfinite(life)) p.birth_time += std::floor((cutoff - p.birth_time) / life + 1.0f) * life;
            // Catches a life that is not positive and a sum that rounding leaves at the cutoff;
            // the particle then starts at age 0. Written as a negated test so that a NaN lands
            // here too.
            if (!(p.birth_time > cutoff)) p.birth_time = now;
        }
        const float age = now - p.birth_time;
        // Only the height follows the launch velocity directly. Its sideways part enters through
        // the start's distance and bearing from the emitter, which then grow with age. The angle
        // is taken as atan2(x, z), matching the sine on x and cosine on z below.
        const float dx = emitter.x - p.start.x, dz = emitter.z - p.start.z;
        const float r = std::sqrt(dx * dx + dz * dz) + age * params.radial_speed;
        const float theta = std::atan2(dx, dz) + age * params.angular_speed;
        p.position = Vector4(emitter.x + std::sin(theta) * r, p.start.y + age * p.velocity.y,
                             emitter.z + std::cos(theta) * r);
        // A life is 256 alpha steps and the fade begins at 255, so a particle is fully faded just
        // before its life ends.
        p.alpha = 255.0f - age * params.decay_rate;
        SettleParticle(p, p.alpha > 0.0f && p.size > 0.0f);
    }
    // Births still waiting do not count, so without repeat the effect lasts only while live
    // particles overlap; a birth spacing longer than a life would leave a gap.
    return params.repeat || live_count >= 1;
}

void IntervalEmitterEffect::BuildQuads()
{
    Vector4 offsets[4], camera;
    effect_anchored_corners(*this, offsets, camera);
    quads.resize(particles.size());
    FillQuads(offsets);
    // Quads keep the index of their particle, so a dead one is blanked in place rather than left
    // out.
    for (size_t i = 0; i < particles.size(); ++i)
        if (!particles[i].alive()) quads[i].colour = 0;
}

void IntervalEmitterEffect::RenderSelf()
{
    // The end call pairs only with a begin that succeeded.
    if (!effect_anchored_quads_begin(*this)) return;
    effect_anchored_quads_end();
}
