#pragma once
// Anomaly effects: a black hole (type 1), the anomaly of "wormhole.png"
// (type 2) and that of "fluxfield.png" (type 3), drawn at a model node as a
// funnel or tube of seven rings from the effect's own buffers, animated by
// time. Types 1 and 3 add a particle node that the effect ages and draws
// itself. The model keeps the effect and deletes it; the effects scene lists
// every effect for device resets; the glow pass draws it again.

#include <cstdint>

#include "engine/effects/rendernode.h"

namespace gpu {
class IndexBuffer;
class VertexBuffer;
}  // namespace gpu

// A ring vertex: position, colour, one texture-coordinate pair.
struct AnomalyVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};
constexpr uint32_t ANOMALY_VERTEX_FVF = 0x142;
static_assert(sizeof(AnomalyVertex) == 24, "anomaly vertex layout");

constexpr int ANOMALY_RINGS = 7;
constexpr int ANOMALY_RING_POINTS = 36;
constexpr int ANOMALY_VERTICES = ANOMALY_RINGS * ANOMALY_RING_POINTS;  // 252
constexpr int ANOMALY_DRAWN_INDICES = 6 * 35 * 6;                      // 1,260
constexpr int ANOMALY_INDEX_ROOM = 1470;

class AnomalyEffect {
public:
    // Joins the effects scene's anomaly list, loads the type's pictures and
    // makes its buffers. The model node is not kept.
    AnomalyEffect(int type, ModelInstance* node);
    ~AnomalyEffect();
    AnomalyEffect(const AnomalyEffect&) = delete;
    AnomalyEffect& operator=(const AnomalyEffect&) = delete;

    // The node's buffers, and the ring buffers when either is missing.
    void CreateBuffers();
    void ReleaseBuffers();
    // Animates and draws the rings (and the particle node outside the glow
    // pass); outside the glow pass also queues it for the glow pass in
    // viewport 0, or draws the glow variant of a black hole at once in any
    // other viewport.
    void Draw(bool glow);
    // The glow pass: draws at the matrices of the last draw.
    void DrawGlow();

    // The 252 ring vertices at the effect's time for the pass.
    void BuildRings(AnomalyVertex* out, bool glow) const;
    // The 1,260 indices of the six bands.
    static void BuildIndices(uint16_t* out);

    int32_t type = 0;
    RenderNode* glow_node = nullptr;
    gpu::VertexBuffer* vertex_buffer = nullptr;
    gpu::IndexBuffer* index_buffer = nullptr;
    int32_t last_time = 0;
    int32_t now_time = 0;
    float elapsed = 0.0f;
    Matrix4 view_matrix;
    Matrix4 world_matrix;
    int32_t texture[2] = {-1, -1};

private:
    void DrawRings(bool glow);
    gpu::Device* buffers_device = nullptr;
};

// The black hole's particles: 1,000 glows spiralling in and falling away
// along -z. An item's velocity.x holds its angle.
class AnomalyGlowNode : public RenderNode {
public:
    AnomalyGlowNode();
    void InitItem(int i) override;
    void Update(float dt) override;
    void ItemColour(int i) override;
};

// The flux field's halo: 500 streaks along the node's z axis.
class AnomalyHaloNode : public RenderNode {
public:
    // Both arguments are ignored: the halo always has 500 items.
    AnomalyHaloNode(int count, float value);
    void InitItem(int i) override;
    void BuildQuads() override;
    void ItemColour(int i) override;
};
