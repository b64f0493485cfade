#pragma once
// Two small scheduled emitters. A timed burst moves its particles with one
// fixed velocity and grows them with the frame time, restarting one when
// its alpha or size is used up; it draws its camera-facing quads itself. An
// interval emitter releases its particles one after another at a fixed
// interval; each spirals outwards about the emitter's vertical axis while it
// rises with its launch velocity and fades, optionally for ever.

#include <cstdint>

#include "engine/effects/particleeffect.h"

struct TimedBurstParams {
    TimedBurstParams();
    // Every field but the velocity back to its default.
    void SetDefaults();

    float growth = 1.5f;  // size gained per second
    Vector4 velocity;     // of every particle, units per second
    float min_base_size = 0.1f, max_base_size = 1.0f;
    float spare0 = 0.1f, spare1 = 0.6f;  // kept with the record, read by nothing
};

class TimedBurstEffect : public ParticleEffect {
public:
    TimedBurstEffect(int particle_count, const Vector4& offset, const TimedBurstParams* params, int blend,
                     const char* texture, EffectKind effect_kind = EFFECT_MANUAL);

    int LoadResources() override;
    // Starts a particle at the emitter with its base size, fully opaque.
    void InitParticle(Particle& p) override;
    bool Update() override;
    void SubmitToBatch() override {}
    void RenderSelf() override { DrawQuads(); }

    TimedBurstParams params;
    uint32_t last_update_ms = 0;  // 0: none yet
};

struct IntervalEmitterParams {
    float size = 0.1f;            // quad edge
    float radial_speed = 1.0f;    // growth of the spiral's radius, units per second
    float angular_speed = 5.0f;   // radians per second
    float launch_speed = 5.0f;    // length of the random launch velocity
    bool repeat = false;          // restart expired particles for ever
    float spare = 1.0f;           // kept with the record, read by nothing
    float birth_rate = 0.0f;      // per second; 0 spreads the particles over one life
    float decay_rate = 800.0f;    // alpha lost per second; life = 256 / decay rate

    void SetDefaults() { *this = IntervalEmitterParams(); }
};

class IntervalEmitterEffect : public ParticleEffect {
public:
    IntervalEmitterEffect(int particle_count, const Vector4& offset, const IntervalEmitterParams* params,
                          int blend, const char* texture, EffectKind effect_kind = EFFECT_MANUAL);

    int LoadResources() override;
    void InitParticle(Particle& p) override;
    bool Update() override;
    void SubmitToBatch() override {}
    // Camera-facing quads in the anchor's frame; dead particles get colour 0.
    void BuildQuads() override;
    void RenderSelf() override;

    IntervalEmitterParams params;
    float emission_spacing = 0.0f;
    float last_update = -1.0f;
};
