#pragma once
// A ring of spark emitters that turns about its centre while the centre
// drifts along an axis. The ring owns no particles: it makes sparks effects
// (owned by the effect list), places them every frame on its circle and
// aims each along the circle's tangent, trailing the turn. After its
// lifetime it ends and lets its children run out.

#include <cstdint>
#include <vector>

#include "engine/effects/particleeffect.h"

class SparksEffect;

// More emitters than this are taken as this many (a count from the
// definitions file makes one effect each).
constexpr uint32_t SPARK_RING_MAX_SYSTEMS = 1024;

struct SparkRingParams {
    SparkRingParams();
    // Every field but the three axes back to its default.
    void SetDefaults();

    float size = 2.0f;          // spark size of every child
    float variation = 4.0f;     // child variation when made
    float gravity = -0.2f;
    float birth_rate = 0.0f;
    float decay_speed = 100.0f;
    bool colorify = false;
    uint32_t num_systems = 10;  // child emitters; 0 counts as 1
    float radius = 40.0f;
    float rotate_speed = 0.1f;  // turns per second
    Vector4 axis0;              // the cosine axis of the ring's plane
    Vector4 axis1;              // the sine axis
    Vector4 move_axis;          // direction of the centre's drift
    float move_speed = 0.0f;    // units per second along move_axis
    float lifetime = 10.0f;     // seconds

    // The emitter count in use: at least 1, at most SPARK_RING_MAX_SYSTEMS.
    uint32_t Systems() const;
};

class SparkRingEffect : public ParticleEffect {
public:
    SparkRingEffect(int total_particles, const Vector4& offset, const SparkRingParams* params, int blend,
                    const char* texture, EffectKind effect_kind = EFFECT_SPARK_RING);
    ~SparkRingEffect() override;

    // Stops the children of an earlier load and makes a new set.
    int LoadResources() override;
    // Lets every child run out and forgets it.
    int ClearParticles() override;
    void Animate() override;
    // Whether the ring's lifetime is still running.
    bool Update() override;
    void RenderSelf() override {}
    int ReadSettings(const char* owner, const char* instance) override;
    int WriteSettings(const char* owner, const char* instance) override;

    SparkRingParams params;
    std::vector<SparksEffect*> children;  // owned by the effect list
    uint32_t start_ms = 0;
    int per_child = 0;
    int total_particles = 0;

private:
    void StopChildren();
};
