#pragma once
// The one list that owns every live particle effect, its five frame passes
// (animate, place, update, build and collect quads, draw) and what every
// particle draw goes through: a point and a quad vertex buffer used as one
// ring of eight chunks of 192 vertices, a shared index buffer for 48 quads,
// and the render batches that merge the quads of base-drawn effects by
// blend mode and texture.

#include <cstdint>
#include <list>
#include <vector>

#include "engine/effects/particleeffect.h"

namespace gpu {
class IndexBuffer;
class VertexBuffer;
class Device;
}  // namespace gpu

// The quads of one (blend mode, texture) pair for this frame.
struct RenderBatch {
    int blend_mode = 0;
    int texture_id = -1;
    std::vector<const ParticleQuad*> quads;
};

// The vertex of a point sprite (XYZ | DIFFUSE, 16 bytes) and of a quad corner
// (XYZ | DIFFUSE | TEX1, 24 bytes).
struct EffectPointVertex {
    float x, y, z;
    uint32_t colour;
};
struct EffectQuadVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

constexpr int EFFECT_CHUNK_VERTICES = 192;
constexpr int EFFECT_RING_VERTICES = 1536;
constexpr int EFFECT_CHUNK_QUADS = EFFECT_CHUNK_VERTICES / 4;

class EffectList {
public:
    static EffectList& Global();
    // Empty list, no buffers, ring position 0, no batches.
    void Init();

    // Appends the effect, which the list then owns; the same effect.
    ParticleEffect* Add(ParticleEffect* effect);
    // Deletes the first entry that is this effect; false when it is not listed.
    bool Remove(ParticleEffect* effect);

    void AnimateAll();
    void UpdateTransformAll();
    // Deletes every effect whose update reports no live particle.
    void UpdateAll();
    void SubmitAll();
    void RenderAll();
    // The five passes in their frame order.
    void RunFramePasses();

    // Releases the shared buffers (made again on their next use) and the
    // effects' own device objects.
    void ReleaseDeviceObjects();
    // Releases the device objects, deletes the effects from the last added
    // and empties the batches.
    void Clear();

    // The buffers, made on first use; null when they cannot be made (tried
    // again on the next use).
    gpu::VertexBuffer* PointBuffer();
    gpu::VertexBuffer* QuadBuffer();

    // The batch of a blend mode and texture, made when none exists.
    RenderBatch& BatchFor(int blend_mode, int texture_id);

    // Write vertices chunk by chunk at the ring position and draw each chunk
    // (the draw set-up has been made).
    void DrawQuadChunks(const std::vector<const ParticleQuad*>& quads);
    void DrawPointChunks(const std::vector<EffectPointVertex>& points);

    int Count() const { return static_cast<int>(effects.size()); }
    bool Contains(const ParticleEffect* effect) const;
    int RingPosition() const { return ring_position; }
    const std::list<RenderBatch>& Batches() const { return batches; }
    ~EffectList();

private:
    // Locks the next chunk of a buffer with the ring's flags; null on failure.
    void* LockChunk(gpu::VertexBuffer* vb, uint32_t stride);
    void AdvanceRing();
    // Forgets buffers made on another device than the current one.
    gpu::Device* CurrentDevice();

    std::list<ParticleEffect*> effects;
    gpu::VertexBuffer* point_buffer = nullptr;
    gpu::VertexBuffer* quad_buffer = nullptr;
    gpu::IndexBuffer* quad_indices = nullptr;
    gpu::Device* buffers_device = nullptr;
    std::list<RenderBatch> batches;
    int ring_position = 0;
};

// The blend and stage states of a particle blend mode.
void effect_set_blend_states(int blend_mode);

// The common particle draw set-up: saved render states, blending on, depth
// writes off, no culling, the stream of a buffer. `points` draws sprites with
// point scaling; `quad_scale_off` also turns point scaling off for quads.
void effect_draw_begin(gpu::VertexBuffer* vb, bool points, bool quad_scale_off);
// Binds a texture with a blend mode and flushes the cached states.
void effect_draw_bind(int texture_id, int blend_mode);
// Undoes the set-up: sprites off, stage 0 alpha back, the six states popped.
void effect_draw_end();

// The states of an effect that draws itself: depth writes off, the cull
// mode, depth test less-or-equal, blending on, and both blend factors saved
// for the blend mode to set. The alpha test is switched off on the device
// (its reference would cut the faint ends of every fade) and its setting
// returned; effect_pop_self_draw_states pops the six and puts it back.
uint32_t effect_push_self_draw_states(uint32_t cull);
void effect_pop_self_draw_states(uint32_t alpha_test);

// The effects' device objects, released before a device reset.
void effects_release_device_objects_hook();
