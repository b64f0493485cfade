#pragma once
// Particle effects and the one global list that owns the live ones.

#include <list>

struct vec3d;

// The base of every particle effect: an anchor point, a particle count, a
// name and a texture. Effects draw nothing yet.
class ParticleEffect {
public:
    ParticleEffect(const vec3d* anchor, int particle_count, const char* name, const char* texture,
                   int blend, int kind);
    virtual ~ParticleEffect() = default;
    ParticleEffect(const ParticleEffect&) = delete;
    ParticleEffect& operator=(const ParticleEffect&) = delete;

    int particle_count = 0;
    int kind = 0;
};

// The live particle effects, in the order they were added.
class EffectList {
public:
    static EffectList& Global();
    // Appends the effect (the list owns it) and returns it.
    ParticleEffect* Add(ParticleEffect* effect);
    // Deletes the effect and erases it from the list; nothing when absent.
    void Remove(ParticleEffect* effect);
    // Deletes every effect.
    void Clear();
    int Count() const { return static_cast<int>(effects.size()); }
    ~EffectList();

private:
    std::list<ParticleEffect*> effects;
};
