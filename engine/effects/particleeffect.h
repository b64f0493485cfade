#pragma once
// The base of every settings-driven particle effect: where it sits (its
// anchor), its texture and blend mode, its kind, its particles with one
// camera-facing quad each, and the fourteen operations through which the
// effect list drives it every frame. The base effect is complete: its
// particles appear at the anchor with a random alpha and size, never move,
// and are drawn through the list's shared batches.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/effects/effectini.h"
#include "engine/math/matrix4.h"
#include "engine/math/vector4.h"

class EffectLink;
class ModelInstance;

constexpr uint32_t PARTICLE_ALIVE = 1u;  // bit 0 of Particle::flags; bits 1 and 2 are the effects' own

constexpr int EFFECT_BLEND_ADD = 0;    // "AddAlpha": additive
constexpr int EFFECT_BLEND_ALPHA = 1;  // "AlphaBlend": alpha blending

struct Particle {
    uint32_t flags = 0;
    Vector4 start;       // where it was emitted
    Vector4 position;
    Vector4 velocity;    // units per second
    uint32_t colour = 0; // red, green and blue for drawing; the alpha byte follows `alpha`
    float alpha = 0.0f;  // 0-255; at or below 0 the particle is dead
    float energy = 0.0f;
    float size = 0.0f;   // quad edge in world units; at or below 0 the particle is dead
    float base_size = 0.0f;
    float birth_time = 0.0f;  // seconds of the multimedia clock

    bool alive() const { return (flags & PARTICLE_ALIVE) != 0; }
};

// Corners lower left, lower right, upper right, upper left of the square
// that faces the camera. A colour of 0 is not drawn by self-drawing effects.
struct ParticleQuad {
    Vector4 corners[4];
    uint32_t colour = 0;
};

// The placement of an effect: an offset carried into the world by the
// matrix of what it is attached to. Of the attachments the first set in the
// order model instance, emitter link, matrix wins.
class EffectAnchor {
public:
    explicit EffectAnchor(const Vector4& offset_in = Vector4(0.0f, 0.0f, 0.0f)) : offset(offset_in) {}
    ~EffectAnchor();
    EffectAnchor(const EffectAnchor&) = delete;
    EffectAnchor& operator=(const EffectAnchor&) = delete;

    void AttachToObject(ModelInstance* model);
    // Holds one counted reference on the link.
    void AttachToModel(EffectLink* link);
    void AttachToMatrix(const Matrix4* m);
    // Recomputes the world matrix and position. A link whose model has gone
    // keeps the last world matrix.
    void Update();

    const Vector4& GetPosition() const { return world_position; }
    const Vector4& GetOffset() const { return offset; }
    void SetOffset(const Vector4& v) { offset = v; }
    ModelInstance* GetObject() const { return object; }
    EffectLink* GetLink() const { return link; }
    const Matrix4& GetWorldMatrix() const { return world; }

private:
    Vector4 world_position;
    Vector4 offset;
    ModelInstance* object = nullptr;
    EffectLink* link = nullptr;
    const Matrix4* matrix = nullptr;
    Matrix4 world;
};

// Storage of the particle and quad tables. A large block a table lets go is
// kept (a few, up to a bound) and handed to the next table that asks for
// exactly as many bytes, so effects of thousands of particles made and
// dropped in turn do not map, fault in and unmap fresh memory each time.
// Under the address sanitizer a kept block is poisoned until handed out
// again, so a use after the table let it go is still reported.
void* effect_table_take(size_t bytes);
void effect_table_give(void* block, size_t bytes);
// The blocks kept now, and the release of all of them.
int effect_tables_kept();
void effect_tables_release();

template <class T>
struct EffectTableAllocator {
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "a table block is aligned as operator new aligns");
    using value_type = T;
    EffectTableAllocator() = default;
    template <class U>
    EffectTableAllocator(const EffectTableAllocator<U>&)
    {
    }
    T* allocate(size_t n) { return static_cast<T*>(effect_table_take(n * sizeof(T))); }
    void deallocate(T* p, size_t n) { effect_table_give(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const EffectTableAllocator<U>&) const
    {
        return true;
    }
};

template <class T>
using EffectTable = std::vector<T, EffectTableAllocator<T>>;

class ParticleEffect {
public:
    // The most particles an effect takes from the "NumParticles" of its
    // settings file (the demo effects use at most 100).
    static constexpr int MAX_FILE_PARTICLES = 65536;

    ParticleEffect(int particle_count, const Vector4& offset, int blend, const char* texture, EffectKind kind);
    ParticleEffect(const ParticleEffect&) = delete;
    ParticleEffect& operator=(const ParticleEffect&) = delete;

    // ---- the fourteen operations, in their fixed order
    // Recomputes the anchor, restarts every particle and loads the texture; 0.
    virtual int LoadResources();
    virtual int ClearParticles();
    virtual ~ParticleEffect();
    virtual void InitParticle(Particle& p);
    virtual void Animate() {}
    virtual void UpdateTransform() { anchor.Update(); }
    // Counts the live particles; whether any lives.
    virtual bool Update();
    virtual void SubmitToBatch();
    // Builds the camera-facing quad of every live particle (world matrix at the identity).
    virtual void BuildQuads();
    virtual void Restart();
    virtual void RenderSelf() {}
    virtual void ReleaseDeviceObjects() {}
    // Reads the base keys of the section (owner, kind name, instance); -1
    // when it does not exist (then nothing changes), else 0.
    virtual int ReadSettings(const char* owner, const char* instance);
    virtual int WriteSettings(const char* owner, const char* instance);
    // The effect's section; when it exists the particles are cleared and the
    // base keys read (LoadResources runs once). Null when it is missing.
    EffectIniSection ReadBaseSection(const char* owner, const char* instance);

    // Resizes the particle and quad lists; 0 or less changes nothing.
    void SetParticleCount(int n);
    void AddParticle();
    // Loads the texture and keeps it; false (nothing changed) when it cannot be loaded.
    bool SetTexture(const char* name);
    // Draw the live particles as point sprites, or the quads whose colour is
    // not 0, through the list's shared buffers (for effects that draw themselves).
    void DrawPoints();
    void DrawQuads();
    // The quad of every live particle: its position plus the corner offsets
    // times its size, its alpha packed over its colour.
    void FillQuads(const Vector4 offsets[4]);

    int ParticleCount() const { return static_cast<int>(particles.size()); }
    int LiveCount() const { return live_count; }

    EffectAnchor anchor;
    EffectIniTree ini;
    int texture_id = -1;
    std::string texture_name;
    int blend_mode = EFFECT_BLEND_ADD;
    EffectKind kind = EFFECT_MANUAL;
    EffectTable<Particle> particles;
    EffectTable<ParticleQuad> quads;
    int live_count = 0;
    // Held by an owner (a model tag, a shot) that removes it: the list keeps
    // it, spent, until then instead of deleting it under the owner.
    bool held = false;
    // The first update of a scheduled emitter: every particle started and
    // due `spacing` seconds after the one before it from `now`, none alive yet.
    void ScheduleBirths(float now, float spacing);
    // Marks a particle alive or dead after its step and counts the living.
    void SettleParticle(Particle& p, bool living)
    {
        if (living) {
            p.flags |= PARTICLE_ALIVE;
            ++live_count;
        } else {
            p.flags &= ~PARTICLE_ALIVE;
        }
    }
};

// A random direction spread evenly over the whole sphere, times length; w = 1.
Vector4 effect_random_direction(float length);
// The same, written into `out` (no temporary vector).
void effect_random_direction(Vector4& out, float length);

// The cosine and sine of the angle i * 2 pi / n, for i = 0 .. n (the last
// closes the ring): the angles around of every ring of a shell or sphere.
struct RingAngle {
    float cos, sin;
};
std::vector<RingAngle> ring_angles(int n);
// Rounds to the nearest integer, halves to the even neighbour.
int effect_round(float x);
// A colour word: the alpha rounded and held to 0-255 in the top byte over
// the red, green and blue of `rgb`.
uint32_t effect_pack_alpha(float alpha, uint32_t rgb);
