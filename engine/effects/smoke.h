#pragma once
// A stream of smoke or dust puffs leaving an emitter point: each drifts with
// the wind plus a random spread, grows at a fixed rate and fades as its
// energy runs out. Like the sparks, the puffs live in the frame of what the
// effect is attached to and a frame's emissions are spread along the
// emitter's path. The effect draws itself.

#include "engine/effects/particleeffect.h"

struct SmokeParams {
    SmokeParams();
    // Every field but the wind direction back to its default.
    void SetDefaults();

    float scale_speed = 0.3f;      // size gained per second
    float energy_speed = 2.0f;     // energy lost per second
    float wind_distortion = 0.1f;  // length of the random part of a puff's velocity
    float init_size_min = 0.5f;
    float init_size_max = 3.0f;
    float init_energy_min = 0.5f;
    float init_energy_max = 10.0f;
    Vector4 wind_direction;        // units per second
    bool always_alive = false;
    float birth_rate = 0.0f;       // puffs per second; 0 spreads them over one average life
    float flicker = 0.0f;
};

class SmokeEffect : public ParticleEffect {
public:
    SmokeEffect(int particle_count, const Vector4& offset, const SmokeParams* params, int blend, const char* texture,
                EffectKind effect_kind = EFFECT_SMOKE);
    ~SmokeEffect() override;

    int LoadResources() override;
    bool Update() override;
    void SubmitToBatch() override {}
    void BuildQuads() override;
    void RenderSelf() override;
    int ReadSettings(const char* owner, const char* instance) override;
    int WriteSettings(const char* owner, const char* instance) override;

    // Starts one puff `t` seconds into the last frame, along the emitter's path.
    void InitPuff(Particle& p, float t);

    SmokeParams params;
    float emission_spacing = 0.0f;
    double last_update = -1.0;
    unsigned emitter_count = 0;  // sizes the life window with a birth rate
    Vector4 previous_emitter;
    Vector4 emitter_velocity;
};
