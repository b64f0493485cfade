#pragma once
// The effects scene: the render nodes of the live effects, the anomalies,
// the frame's weapon beams, the hyperspace tunnel with the cloak and
// hyperjump passes, and the two full-screen flashes. One object, made on
// first use, living until the program ends.

#include <cstdint>
#include <vector>

#include "engine/math/matrix4.h"
#include "engine/math/vector4.h"

class AnomalyEffect;
class Mesh;
class RenderNode;
class ShaderPair;

namespace gpu {
class Device;
class Texture;
}  // namespace gpu

// The vertex of the beam strips and flares (vertex kind 1): position, an
// opaque white colour, one texture-coordinate pair.
struct BeamVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(BeamVertex) == 24, "beam vertex layout");

// The vertex of the hyperspace tunnel (vertex kind 2): position, colour and
// two texture-coordinate pairs.
struct TunnelVertex {
    float x, y, z;
    uint32_t colour;
    float tu0, tv0, tu1, tv1;
};
static_assert(sizeof(TunnelVertex) == 32, "tunnel vertex layout");

constexpr int TUNNEL_RINGS = 11;
constexpr int TUNNEL_RING_POINTS = 31;
constexpr int TUNNEL_VERTICES = TUNNEL_RINGS * TUNNEL_RING_POINTS;  // 341
constexpr int TUNNEL_TRIANGLES = 600;
constexpr int BEAM_BATCH = 100;

// One weapon beam of the frame, in the space the beams are drawn in.
struct SceneBeam {
    Vector4 start;
    Vector4 end;
    Vector4 spare;
    Matrix4 matrix;
    bool thick = false;
};

class EffectScene {
public:
    static EffectScene* Instance();

    // ---- nodes
    // Appends the node (a node added twice is updated and drawn twice).
    void AddNode(RenderNode* node);
    // Takes every entry of the node off the retire list and the node list;
    // the node is not deleted.
    void RemoveNode(RenderNode* node);
    // The node is deleted at the end of the next node pass (listed once).
    void RetireNode(RenderNode* node);
    // Takes each retired node off the node list and deletes it.
    void FlushRetiredNodes();
    // A node being destroyed leaves both lists.
    void ForgetNode(RenderNode* node);
    // Puts a finished node once on the glow-pass list (the list keeps no
    // node that leaves the scene).
    void AddGlowNode(RenderNode* node);
    const std::vector<RenderNode*>& GlowNodes() const { return glow_nodes; }
    const std::vector<RenderNode*>& Nodes() const { return nodes; }
    int NodeCount() const { return int(nodes.size()); }
    int DrawnNodeCount() const { return drawn_node_count; }
    bool IsListed(const RenderNode* node) const;
    bool IsRetired(const RenderNode* node) const;

    // ---- per frame
    // The tunnel, the grey glare, the nodes, the beams and the flashes.
    void Draw();
    // Updates and draws every node, then deletes the retired ones.
    void DrawNodes();

    // ---- beams
    void ClearBeams() { beams.clear(); }
    bool HasBeams() const { return !beams.empty(); }
    void AddBeam(const Vector4& start, const Vector4& end, const Vector4& spare, const Matrix4& m, bool thick);
    // Draws the frame's beams as viewer-facing strips with a flare at each
    // end (and one where a beam crosses depth 1), additively; thinner, and
    // without beams deeper than 10,000, in the glow pass. Nothing without
    // the beam buffers.
    void DrawBeams(bool glow);

    // ---- hyperspace and flashes
    void EnterHyperspace(Matrix4 m);
    void LeaveHyperspace() { in_hyperspace = false; }
    void SetAutoClear(bool on) { auto_clear = on; }
    // Switches the tunnel geometry and the grey glare ("HyperspaceFX").
    static void SetHyperspaceFX(bool on) { Instance()->hyperspace_fx = on; }
    // White (a dying person) or red (the player hurt) over the screen for a
    // time in ms; a new start replaces a running flash of its colour.
    void StartWhiteFlash(float ms);
    void StartDamageFlash(float ms);
    // The three passes of the hyperspace tunnel around the camera, radii 7,
    // 6 and 5, the outermost first; geometry only with HyperspaceFX on.
    void DrawTunnel();
    // One pass's vertices and indices; every vertex advances the tunnel time
    // by the frame time before its texture coordinates are finished.
    void BuildTunnelPass(int pass, TunnelVertex* vertices, uint16_t* indices);

    // ---- shaders and device objects
    // The cloak and hyperjump program pairs (made when missing), the tunnel,
    // flare and bolt textures (loaded anew) and the beam buffers, at the end
    // of every shader-table build and after a device reset.
    void CreateJumpShaders();
    // Releases what CreateJumpShaders made; the beam buffer ids are kept.
    void ReleaseDeviceObjects();
    // The texture stages of the cloak and hyperjump passes, no pixel
    // program, clockwise culling in the renderer's cache; draws nothing.
    void SetJumpRenderStates();
    // Apply the cloak (hyperjump) program with its constants for the mesh at
    // progress t; the mesh then draws its materials with it. Nothing while
    // the programs are not built.
    void SetCloakConstants(Mesh* mesh, float t);
    void SetHyperjumpConstants(Mesh* mesh, float s);
    // The glow-pass set-ups queued with the glow materials of cloaked and
    // jumping models: the program's matrix, constants and render states for
    // the value (the matrix is the renderer's, which the pass has loaded).
    static void CloakGlowSetup(float value, Mesh* mesh, Matrix4 matrix);
    static void JumpGlowSetup(float value, Mesh* mesh, Matrix4 matrix);
    // The hyperjump program's "direction": the jump runs backwards.
    static void SetJumpDirection(bool reversed);
    // The device the jump objects were made on (null while none).
    gpu::Device* JumpDevice() const { return jump_device; }
    static ShaderPair* JumpShaders() { return jump_shaders; }
    static void SetJumpShaders(ShaderPair* pair) { jump_shaders = pair; }
    // Around a device reset: every node's (and anomaly's) buffers.
    void ReleaseNodeBuffers();
    void RestoreNodeBuffers();

    // Back to the constructed state, the timers of the flashes, the glare
    // and the node pass included (a new game session; tests).
    void Reset();

    bool in_hyperspace = false;
    Matrix4 tunnel_orientation;
    std::vector<RenderNode*> nodes;
    std::vector<SceneBeam> beams;
    int beam_vertex_buffer = -1;
    int beam_index_buffer = -1;
    int beam_capacity = 0;
    bool auto_clear = true;
    bool hyperspace_fx = true;
    gpu::Texture* tunnel_texture = nullptr;
    gpu::Texture* flare_texture = nullptr;
    gpu::Texture* bolt_texture = nullptr;
    std::vector<AnomalyEffect*> anomalies;
    ShaderPair* cloak_pair = nullptr;
    ShaderPair* hyperjump_pair = nullptr;
    int drawn_node_count = 0;
    std::vector<RenderNode*> retired;
    std::vector<RenderNode*> glow_nodes;

    // A full-screen flash: time left, its duration and the time of its last step (ms).
    struct Flash {
        float remaining = 0.0f;
        float duration = 0.0f;
        uint32_t last_step = 0;
    };
    Flash white_flash;
    Flash red_flash;
    uint32_t previous_draw = 0;
    uint32_t current_draw = 0;
    int tunnel_time = 0;
    int glare_countdown = 0;
    bool seen_hyperspace = false;
    int64_t previous_node_pass = -1;

private:
    EffectScene() = default;
    void ForgetDeviceObjects();
    static ShaderPair* jump_shaders;
    gpu::Device* jump_device = nullptr;
};

// The glow-source callbacks of cloaking and jumping meshes: the programs'
// matrix, constants and render states for the value. A negative hyperjump
// value runs the jump backwards ("direction" true) at its absolute value.
void cloak_shader_callback(float t, Mesh* mesh);
void hyperjump_shader_callback(float t, Mesh* mesh);

// The two sides of a beam at `point`: point +- s x width / 2, with s the unit
// vector across the beam's direction and the line to the eye.
void beam_side_points(Vector4& a, Vector4& b, const Vector4& eye, const Vector4& direction, const Vector4& point,
                      float width);
