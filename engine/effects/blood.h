#pragma once
// Drops of blood sprayed from the anchor: they fly under gravity and, where
// one reaches the ground plane (y = 0), it leaves a splat, a flat square on
// that plane drawn by a companion splat effect that the blood effect hands
// to the effect list. The drops are drawn as point sprites; the splats are
// batched like base particles. The game has no call that creates one.

#include <string>

#include "engine/effects/particleeffect.h"

struct BloodSplatParams {
    float lifetime = 10.0f;  // seconds a splat stays
    float fade_rate = 0.0f;  // alpha lost per second of age
    float size = 1.0f;       // half the edge of a splat square
};

// Bit 1 of Particle::flags: a drop that has landed stays down.
constexpr uint32_t BLOOD_DROP_LANDED = 2u;

class BloodSplatEffect : public ParticleEffect {
public:
    // `capacity` bounds the splats held: beyond it a new splat takes the
    // place of the oldest.
    BloodSplatEffect(int capacity, const BloodSplatParams* params, const char* texture,
                     EffectKind effect_kind = EFFECT_BLOOD_SPLAT);

    void InitParticle(Particle& p) override;
    // Ages the splats; with the finishing flag, whether any is left, else true.
    bool Update() override;
    // Flat squares on their plane, not facing the camera.
    void BuildQuads() override;

    // Lays a splat at (x, 0, z), born at `now` seconds.
    void AddSplat(float x, float z, float now);

    BloodSplatParams params;
    bool finishing = false;  // end once no splat is live
    int capacity = 1;
};

struct BloodParams {
    BloodParams();
    // Every field but the direction back to its default.
    void SetDefaults();

    float size = 1.0f;         // point size of the drops
    float speed = 1.0f;        // launch speed, units per second
    bool use_direction = false;
    Vector4 direction;         // launch direction with use_direction, in the anchor's axes
    float variation = 1.0f;    // random part of a directed launch
    float gravity = -1.0f;     // change of the y velocity per second of age
    float birth_rate = 50.0f;  // drops per second
    std::string splat_texture = "particle_blood1.bmp";
    BloodSplatParams splat;
};

class BloodEffect : public ParticleEffect {
public:
    BloodEffect(int particle_count, const Vector4& offset, const BloodParams* params, int blend,
                const char* texture, EffectKind effect_kind = EFFECT_BLOOD);
    ~BloodEffect() override;

    // Hands a new splat effect to the list (the one it replaces finishes)
    // and restarts the drops.
    int LoadResources() override;
    // The current splat effect finishes on its own; the drops are emptied.
    int ClearParticles() override;
    void InitParticle(Particle& p) override;
    bool Update() override;
    void SubmitToBatch() override {}
    void BuildQuads() override {}
    void RenderSelf() override;
    int ReadSettings(const char* owner, const char* instance) override;
    int WriteSettings(const char* owner, const char* instance) override;

    // The current splat effect while the list still holds it, else null.
    BloodSplatEffect* ListedSplats();

    BloodParams params;
    float emission_spacing = 0.0f;
    float last_update = -1.0f;
    BloodSplatEffect* splats = nullptr;  // owned by the effect list
    int drop_count = 0;

    // The random draws of one drop's start.
    static constexpr int BLOOD_DROP_DRAWS = 3;

private:
    // A drop's random draws and trace, with no change to it.
    void TakeStartDraws();
    // The full start of a drop, and its launch along the direction.
    void StartDrop(Particle& p);
    void DirectedVelocity(Vector4& v) const;
    // The first update's schedule.
    void ScheduleDrops(float now);

    // While set, a drop's start takes its random draws and changes nothing.
    bool draws_only = false;
};
