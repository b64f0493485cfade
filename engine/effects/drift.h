#pragma once
// Particles that fill the space around a viewer and drift with a common
// velocity (by default falling while moving sideways), each for about as
// long as it takes to fall a given height, re-placed near the viewer when
// they age out or drift too far. The anchor is attached to the viewer's
// matrix: the eye is the translation of its inverse, the quads face its
// viewer and the effect draws with that matrix as the view.

#include "engine/effects/particleeffect.h"

struct DriftParams {
    DriftParams();
    // Every field but the base velocity back to its default.
    void SetDefaults();

    float radius = 100.0f;       // placement distance from the eye; farther ones are re-placed
    float fall_height = 100.0f;  // life = |fall height / base velocity y| + extra life
    Vector4 base_velocity;       // units per second
    float min_size = 0.5f, max_size = 3.0f;
    float min_alpha = 200.0f, max_alpha = 255.0f;
    float velocity_jitter = 0.1f;
    float stretch = 1.0f;        // quads drawn this much longer along the base velocity on screen
    float extra_life = 1.0f;     // seconds

    // Seconds to fall the fall height. Without a vertical velocity the
    // whole speed stands in for it, and without any speed one unit a second,
    // so the life and the birth spacing stay finite.
    float FallTime() const;
};

class DriftEffect : public ParticleEffect {
public:
    DriftEffect(int particle_count, const Vector4& offset, const DriftParams* params, int blend,
                const char* texture, EffectKind effect_kind = EFFECT_MANUAL);

    int LoadResources() override;
    void InitParticle(Particle& p) override;
    // Never ends by itself.
    bool Update() override;
    void SubmitToBatch() override {}
    void BuildQuads() override;
    void RenderSelf() override;

    // While suspended the particles freeze and are not drawn.
    void Suspend() { suspended = true; }
    void Resume() { suspended = false; }

    // The viewer's position: the translation of the inverse anchor matrix.
    Vector4 Eye() const;

    DriftParams params;
    float emission_spacing = 0.0f;
    float last_update = -1.0f;
    int particle_count = 0;
    bool suspended = false;
};
