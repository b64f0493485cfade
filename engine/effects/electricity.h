#pragma once
// An electric arc: a jagged main strand from the anchor to an end point with
// random side branches, drawn as textured ribbons in the anchor's frame,
// jittered every frame and fading at a fixed rate per frame. It keeps its
// own vertex and index buffers; the lightning bolt shares its tree, ribbons
// and buffers.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/effects/particleeffect.h"

namespace gpu {
class Device;
class VertexBuffer;
class IndexBuffer;
}  // namespace gpu

// A node of a strand tree; it owns its children.
struct ElectricityNode {
    explicit ElectricityNode(const Vector4& at) : position(at), rest(at) {}
    ElectricityNode* Add(const Vector4& at);

    Vector4 position;
    Vector4 rest;  // where it was placed
    std::vector<std::unique_ptr<ElectricityNode>> children;
};
using LightningNode = ElectricityNode;

// Trees stop growing at this many nodes, so that every vertex index of
// their ribbons fits 16 bits.
constexpr int STRAND_NODE_LIMIT = 16384;

// The ribbons of a strand tree: a dynamic vertex buffer of four vertices per
// segment (default pool, made again after a device reset) and an index
// buffer filled once (managed pool).
class StrandRibbons {
public:
    ~StrandRibbons();
    // Buffers for `segments` segments of the tree below `root`; false (draw
    // nothing) when there is nothing to draw or a buffer cannot be made.
    bool Prepare(const ElectricityNode& root, int segments);
    // Writes every segment, depth first: C - W, C + W, P + W, P - W with
    // W across the segment in the local x-y plane, `width` long. A segment
    // along the local z axis has no such direction and is left out (its
    // ribbon has no width). v runs from v_child to v_parent.
    void Fill(const ElectricityNode& root, float width, uint32_t colour, float v_child, float v_parent);
    // Draws under the world matrix with the states the caller has set.
    void Draw(const Matrix4& world);
    void ReleaseVertices();
    void Release();

    gpu::VertexBuffer* vertex_buffer = nullptr;
    gpu::IndexBuffer* index_buffer = nullptr;
    gpu::Device* device = nullptr;  // the device the buffers belong to
    int vertex_room = 0;
    int vertex_count = 0;
    int index_count = 0;
};

// Draws every segment below the node as a red 3-D line (a debugging aid).
void strand_draw_lines(const ElectricityNode& node);

// What the arc and the bolt share: their tree, its ribbons and their draw.
class StrandEffect : public ParticleEffect {
public:
    StrandEffect(const Vector4& offset, int blend, const char* texture, EffectKind effect_kind);
    ~StrandEffect() override;

    // The tree and both buffers go, then the base's particles.
    int ClearParticles() override;
    void BuildQuads() override {}
    // Only the vertex buffer goes before a reset; the managed indices stay.
    void ReleaseDeviceObjects() override { ribbons.ReleaseVertices(); }
    void RenderSelf() override;
    // After the base load: alive, no tree, no buffers.
    void LoadStrands();
    void DrawTreeLines(const ElectricityNode* node) const;

    std::unique_ptr<ElectricityNode> root;
    StrandRibbons ribbons;
    bool always_additive = false;  // the bolt adds whatever its blend mode
};

struct ElectricityParams {
    ElectricityParams();
    // Every field but the end point back to its default.
    void SetDefaults();

    Vector4 end_point = Vector4(0.0f, 0.0f, 0.0f);  // in the anchor's frame
    float thickness = 1.0f;     // half width of every ribbon
    float start_alpha = 255.0f; // live: lowered every frame
    float alpha_speed = 150.0f; // per frame
    float tiling = 2.0f;        // texture repeats along one segment
    float scroll_speed = 1.0f;  // v offset gained per frame
    int max_tree_depth = 10;    // longest side branch, in nodes
    int main_subdivs = 8;       // inner nodes of the main strand
    bool animate = true;
    float anim_strength = 0.5f;
    float spread = 2.0f;
    bool animate_start = true;  // kept with the settings
    bool animate_end = true;
};

class ElectricityEffect : public StrandEffect {
public:
    ElectricityEffect(const Vector4& offset, const ElectricityParams* params, int blend, const char* texture,
                      EffectKind effect_kind = EFFECT_ELECTRICITY);
    ~ElectricityEffect() override;

    int LoadResources() override;
    int ClearParticles() override;
    bool Update() override;
    void SubmitToBatch() override;
    int ReadSettings(const char* owner, const char* instance) override;
    int WriteSettings(const char* owner, const char* instance) override;

    void BuildTree();
    void GrowSideBranch(ElectricityNode* parent, int depth);
    // A new node of the tree (counted), null once the tree is full.
    ElectricityNode* AddNode(ElectricityNode* parent, const Vector4& at);

    ElectricityParams params;
    float scroll = 0.0f;
    ElectricityNode* end_node = nullptr;
};
