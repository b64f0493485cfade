#pragma once
// Render nodes: self-contained camera-facing particle systems with their own
// items, vertex and index buffers and texture, drawn in one indexed draw.
// Explosions, sparks, weather and glows derive from RenderNode. Nodes form
// trees (a parent owns, ages and draws its children); the effects scene
// updates and draws the registered ones every frame and deletes finished ones.

#include <cstdint>
#include <vector>

#include "engine/math/matrix4.h"
#include "engine/math/vector4.h"

class ModelInstance;
struct ModelNodeTag;

namespace gpu {
class Device;
class IndexBuffer;
class VertexBuffer;
}  // namespace gpu

struct RenderNodeItem {
    Vector4 position;
    Vector4 velocity;  // units per second
    float size = 0.0f; // centre to each corner
    float life = 0.0f; // seconds left; 0 or less is dead
    uint32_t colour = 0;
};

// XYZ | DIFFUSE | one set of three texture coordinates: w is the item's age
// fraction, which picks the slice of a volume texture.
struct NodeVertex {
    float x, y, z;
    uint32_t colour;
    float u, v, w;
};
constexpr uint32_t NODE_VERTEX_FVF = 0x10142;
static_assert(sizeof(NodeVertex) == 28, "node vertex layout");

class RenderNode {
public:
    explicit RenderNode(int count);
    // Virtual so that a derived node deleted through the base is destroyed
    // as what it is.
    virtual ~RenderNode();
    RenderNode(const RenderNode&) = delete;
    RenderNode& operator=(const RenderNode&) = delete;

    // Restarts item i (nothing in the base).
    virtual void InitItem(int i);
    // Ages the node, its items and its children by dt seconds.
    virtual void Update(float dt);
    // Writes the camera-facing quads of the live items into the pair of the
    // current viewport.
    virtual void BuildQuads();
    // Quads stretched along a fixed axis of the node's space (rain streaks,
    // anomaly halos): `along` and `across` scale the item size into the
    // half-length and half-width. Always fills pair A.
    void BuildStreakQuads(const Vector4& axis, float along, float across);
    // The fire ramp: white through yellow and red to dark, by life.
    virtual void ItemColour(int i);

    void Hide() { hidden = true; }
    void Show() { hidden = false; }
    void AddChild(RenderNode* child);
    // Removes the child from the children without deleting it.
    void RemoveChild(RenderNode* child);
    // matrix = current world x view; remembers the viewport.
    void CaptureTransform();
    // Draws the children first, then the node's own quads.
    void Render();
    void CreateBuffers();
    void ReleaseBuffers();
    // A model being destroyed: the node and its subtree forget it.
    void ForgetModel(const ModelInstance* gone);

    // The camera-space matrix of the items for the current build (false when
    // an own-matrix node was not captured this frame).
    bool BuildMatrix(Matrix4& out);
    // Colour of item i for the vertex: white with alpha from life, or ItemColour.
    uint32_t VertexColour(int i);
    // Locks vertex buffer `pair` with the flags; null on failure.
    NodeVertex* LockVertices(int pair, uint32_t flags);
    // Unlocks the vertex buffer and writes the indices of quad_count quads.
    void FinishQuads(int pair);
    // Writes the four corners of one quad at the end of the locked vertices.
    void PutQuad(NodeVertex* out, const Vector4 corners[4], uint32_t colour, float age);
    // The pair the current viewport draws from: 1 in viewport 1, else 0.
    static int ViewportPair();
    float AgeFraction(int i) const;
    // The steps of Update around the items, for nodes that move their items
    // their own way: linger and emission time (false: hidden or no items);
    // one item's ageing with its death count and restart; the children's
    // update and the retirement of a finished node.
    bool BeginUpdate(float dt);
    void AgeItem(int i, float dt);
    void EndUpdate(float dt);

    gpu::VertexBuffer* vertex_buffer[2] = {nullptr, nullptr};
    gpu::IndexBuffer* index_buffer[2] = {nullptr, nullptr};
    bool hidden = false;
    Matrix4 matrix;
    RenderNode* parent = nullptr;
    std::vector<RenderNode*> children;
    bool own_matrix = false;
    bool follow = false;
    bool white = false;
    int32_t capture_viewport = 0;
    bool linger_enabled = false;
    int32_t remaining = 0;
    float linger_time = 10.0f;
    int32_t blend_mode = 0;
    int32_t item_count = 0;
    std::vector<RenderNodeItem> items;
    float max_life = 0.0f;
    Vector4 scale{0.0f, 0.0f, 0.0f};
    Vector4 base_velocity{0.0f, 0.0f, 0.0f};
    int32_t quad_count = 0;
    int32_t texture = -1;
    ModelInstance* model = nullptr;
    float rotation = 0.0f;
    ModelNodeTag* tag = nullptr;
    bool captured = false;
    bool skip_render = false;
    bool emitting = true;
    float emit_time = -1.0f;
    // The buffer pair the last quad build filled, which the draw uses.
    int32_t built_pair = 0;

private:
    gpu::Device* buffers_device = nullptr;
};

// Removes every element equal to node from a list of node pointers.
void node_list_remove(std::vector<RenderNode*>& list, RenderNode* node);

// The low 8 bits of trunc(ratio x factor): the alpha (or grey level) of an
// item from its life over the node's full life, as the nodes pack it.
uint32_t node_life_level(float life, float max_life, float factor);

// A node texture by name (A8R8G8B8 with the load flags); -1 without a renderer.
int node_load_texture(const char* name, uint32_t flags);

// Draws a deferred node with its own-transform flag cleared (the renderer's
// viewport queue).
void render_node_draw_deferred(RenderNode* node);
