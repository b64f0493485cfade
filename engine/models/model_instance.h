// One node of a loaded model tree; the root node stands for the whole model.
// Each node has a pivot transform from the file, a local transform from
// rotation angles and a position, a world transform of the last update,
// bounds, one shared mesh, up to 100 children and a list of hardpoints.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <vector>

#include "engine/math/matrix4.h"
#include "engine/math/vector4.h"
#include "engine/models/mesh.h"
#include "engine/models/model_stream.h"
#include "engine/models/model_tag.h"

class RenderNode;
class AnomalyEffect;
class EffectLink;
class ParticleEffect;

// Magic words and the oldest version of model files.
constexpr uint32_t MODEL_MAGIC_PLAIN = 0x0B6AD3D6;
constexpr uint32_t MODEL_MAGIC_SKINNED = 0x5E1DCEA5;
constexpr uint32_t MODEL_HARDPOINT_MAGIC = 0x23441E;
constexpr int MODEL_MIN_VERSION = 11;

// Reads a model string: "NULLSTRING" for a length of 0 or above 260.
std::string model_read_string(ModelStream& stream);
// Reads a hardpoint string: "NoName" for a length of 0 or less.
std::string model_read_hardpoint_string(ModelStream& stream);
// Appends a string as its length plus one, its bytes and a terminating zero.
void model_write_string(std::string& out, const char* text);

class ModelInstance {
public:
    static constexpr int kMaxChildren = 100;

    uint8_t skinned = 0;
    int32_t hardpointCount = 0;
    ModelNodeTag* hardpoints = nullptr;
    int32_t boundsFromHardpoints = 0;
    std::string name;
    uint32_t drawFlags = 0;
    Matrix4 worldMatrix;
    Matrix4 inverseWorldMatrix;
    Matrix4 localMatrix;
    Vector4 rotation{0.0f, 0.0f, 0.0f};
    Vector4 position{0.0f, 0.0f, 0.0f};
    Matrix4 pivotMatrix;
    Vector4 boundsMin;
    Vector4 boundsMax;
    Vector4 extentMin;
    Vector4 extentMax;
    float boundsSize = 0.0f;
    Vector4 worldCorners[8];
    Vector4 worldCentre;
    uint32_t pickable = 1;
    Mesh* mesh = nullptr;
    ModelInstance* parent = nullptr;
    uint16_t childCount = 0;
    ModelInstance* children[kMaxChildren] = {};
    int32_t childAttached[kMaxChildren] = {};
    int32_t frame = 0;
    int32_t nextFrame = 0;
    float frameBlend = 0.0f;
    int32_t animationCursor = 0;
    int32_t animation = -1;
    int32_t animationFrameTotal = 0;
    int32_t animationCount = 0;
    int32_t switchPending = 0;
    int32_t switching = 0;
    float animationRate = 0.6f;
    int32_t nextAnimation = -1;
    int32_t textureOverride = -1;
    float opacity = 1.0f;
    int32_t highlightLevel = 0;
    int32_t hardpointSectionOffset = 0;
    // Root, set by a read that took the whole file and found the root's mesh
    // already held: a read of the file then makes this same tree again from
    // the meshes, which Reread does without the file.
    uint8_t wholeSharedRead = 0;
    std::string beamTexture = "beam19.tga";
    int32_t anomalyKind = 0;
    AnomalyEffect* anomaly = nullptr;
    RenderNode* glowNode = nullptr;

    // Break-up and effect state read and set by the object code.
    uint8_t effectsShown = 1; // 0: the hardpoints' particle effects are removed
    float breakupForce = 1.0f; // speed factor of the flying parts
    float gravity = 0.0f;     // break-up gravity, 0 none
    int32_t breakupClock = 0;  // break-up time in ms, 0 intact, 1 at the start
    int32_t breakupOrigin = 0; // breakupLead + 1: the timed hardpoints count seconds from it
    int32_t breakupDelay = 0;  // 0-14,999 ms: the part flies once its parent's clock passes it
    int32_t flightStart = 0;   // the clock at the start of the flight segment (0 or the last bounce)
    int32_t breakupLead = 0;   // ms by which the earliest timed hardpoint opens before second 0
    Vector4 breakupOffset{0.0f, 0.0f, 0.0f};   // the part's offset at the segment's start
    Vector4 breakupVelocity{0.0f, 0.0f, 0.0f};
    Vector4 spinAxis{0.0f, 1.0f, 0.0f};
    float spinRate = 0.0f;     // degrees per second
    uint8_t exploded = 0;      // the part's break-up explosion nodes were made
    int32_t level = 0;        // current level of detail
    int32_t levelCount = 1;   // number of levels of detail
    uint8_t largeExplosions = 0; // explosion flag: explosion nodes use more items
    uint8_t largeShock = 0;      // shock bursts of this model use big items
    uint8_t electrified = 0;
    uint8_t gasEffect = 0;      // electric arcs crawl over the node
    uint8_t emitterObject = 0;
    EffectLink* effectLink = nullptr;  // shared by the nodes of the tree; effects anchored to it follow the model

    // Effect modes: 0 plain, 1 hyperjump dissolve, 2 cloak out, 3 cloak in,
    // 4 beam down, 5 beam up, 6 dissolve. The root runs the mode's clock.
    int32_t effectMode = 0;
    uint32_t effectFlags = 0;   // bit 0: jump fades along y; bit 1: reversed (jump) or inverted ramp
    int32_t dissolving = 0;     // 1 while mode 6 runs
    // Low four bits: 0 idle, 1 the mode ends with the model hidden, 2 it
    // ends shown; +16 while the mode runs (root only).
    int32_t effectPhase = 0;
    float effectSize = 0.0f;    // stored only
    int32_t effectCount = 0;    // stored only
    int32_t effectStart = -1;   // multimedia clock at the mode's start; -1: at the next draw
    float effectDuration = 5.0f; // seconds
    uint8_t fadeActive = 0;     // a cloak fade runs
    int32_t fadeTexture = -1;   // the root's 256 x 1 alpha ramp, made on first use
    float glowTimer = 0.0f;     // seconds of beam glow left
    uint32_t glowTime = 0;      // clock of the last beam-glow step
    uint8_t glowOn = 0;
    ParticleEffect* ownEffect = nullptr; // the node's own particle effect
    // The spark stream (nothing switches it on).
    uint8_t sparkStream = 0;
    float sparkRate = 0.0f, sparkInterval = 0.0f, sparkSpeed = 0.0f, sparkSize = 0.0f, sparkVariation = 0.0f,
          sparkGravity = 0.0f;
    std::string sparkTexture;

    // Electric arcs: points 0 and 20 are the end vertices (mesh space), 21
    // is carried along undrawn.
    static constexpr int kArcPoints = 22;
    Vector4 arcPoints[kArcPoints];
    int32_t arcStart = 0;       // clock at the current arc's start
    int32_t arcDuration = -1;   // ms; -1: a new arc at the next draw
    int32_t arcFrom = -1, arcTo = -1; // vertex numbers of the ends

    // Model drawing.
    int32_t boxFrames = 0;          // frames the debug box is still drawn
    Vector4 worldTopCentre;         // centre of the box face at maximum z
    std::vector<RenderNode*> renderNodes; // effect nodes drawn with the node, no duplicates
    RenderNode* effectNode = nullptr; // the node's own glow or break-up explosion node
    RenderNode* burstNode = nullptr;  // the node's own burst node
    uint8_t debugOverlay = 0;
    Matrix4 hardpointMatrix;        // the renderer's world matrix at the last draw

    // An empty node: identity matrices, no mesh, parent or children.
    ModelInstance();
    // Loads a model file from the primary archive; a model that cannot be
    // loaded leaves the node empty. The second argument names a texture
    // loaded in place of every texture the file names (null: the file's own).
    ModelInstance(const char* fileName, const char* textureOverrideName, int optimise);
    // A copy that shares the meshes and copies the hardpoints.
    ModelInstance(const ModelInstance& other);
    ModelInstance& operator=(const ModelInstance&) = delete;
    // What a read of a file gives before its later steps: the node tree with
    // its pivots and meshes, the hardpoints and the file's head, of a read
    // whose wholeSharedRead is set. It holds the meshes; it is for Reread,
    // not for drawing.
    static ModelInstance* ParseOf(const ModelInstance& read);
    // What ModelInstance(fileName, nullptr, optimise) makes now, built from
    // the ParseOf an earlier read of that file instead of the file: right
    // while the archive the read came from is open as it was and the renderer
    // the meshes were read for is the same. The steps after the parse
    // (animation counts, transforms, bounds, name, effects) run as a read
    // runs them, on the meshes as they are now. Null when out of memory.
    static ModelInstance* Reread(const ModelInstance& parse, const char* fileName);

    virtual ~ModelInstance();
    // Reads a whole model from the stream; returns 0.
    virtual int ReadModel(ModelStream& stream, const char* fileName, const char* textureOverrideName,
                          int optimise);
    // 1 when the file exists in the primary archive, 0 when it does not.
    virtual int LoadModel(const char* fileName, const char* textureOverrideName, int optimise);
    virtual void Draw(uint8_t effects, uint8_t drawMesh, float sizeCutoff, uint8_t meshArg);
    virtual void SetPivotMatrix(const Matrix4& m);
    virtual void SetWorldMatrix(const Matrix4& m);
    virtual void SetLocalMatrix(const Matrix4& m);
    virtual void GetPivotMatrix(Matrix4& out) const;
    virtual void GetWorldMatrix(Matrix4& out) const;
    virtual void GetLocalMatrix(Matrix4& out) const;

    // Releases the mesh of every node of the tree.
    void ReleaseMeshes();

    // Tree.
    int ChildCount() const { return childCount; }
    // Child i; null when i is above the count (slot childCount is the cleared slot).
    ModelInstance* GetChild(int i) const;
    // Appends an owned child; nothing for null or a full table.
    void AppendChild(ModelInstance* node);
    // Appends a child that is not owned.
    void AddChild(ModelInstance* node);
    void RemoveChild(ModelInstance* node);
    ModelInstance* GetRoot();
    // The node whose mesh name matches without regard to case, the last in
    // depth-first order; null when none.
    ModelInstance* FindNode(const char* meshName);
    // The node numbered n in depth-first order (root 0); null past the end.
    ModelInstance* FindNodeByIndex(int n);
    Mesh* GetMesh() const { return mesh; }
    const char* GetMeshName() const { return mesh ? mesh->name : nullptr; }
    // Calls back for each node with a mesh (name, parent's mesh name or null,
    // user value); a result of 0 skips that node's children.
    void VisitNodes(int (*callback)(const char*, const char*, void*), void* user);
    int CountFaces() const;
    void ForEachTexture(void (*callback)(int textureId));

    // Transforms and bounds.
    void SetRotation(const Vector4& degrees);
    void SetPosition(const Vector4& p);
    void GetRotation(Vector4& out) const { out = rotation; }
    void GetPositionInto(Vector4& out) const { out = position; }
    void RebuildLocalMatrix();
    // Recomputes the world matrices of the tree (dt in seconds).
    void UpdateTransforms(float dt);
    void UpdateInverseWorld();
    Vector4 GetWorldAxisZ() const { return worldMatrix.GetRow2(); }
    void GetBoundingBox(Vector4& min, Vector4& max) const;
    void GetWorldExtent(Vector4& min, Vector4& max) const;
    void GetPivotBounds(Vector4& min, Vector4& max) const;
    void GetMeshBounds(Vector4& min, Vector4& max) const;
    void GetCorners(Vector4 out[8]) const;
    // Folds the tree's bounds into the running world-space pair (min, max).
    void ComputeBounds(Vector4& min, Vector4& max);

    // Draw-state setters.
    void SetTextureOverride(int id) { textureOverride = id; }
    void SetHighlight(int level);

    // Hardpoints.
    int TagCount() const { return hardpointCount; }
    // The i-th record of the hardpoint list; null past the end.
    ModelNodeTag* GetHardpoint(int i) const;
    // Appends a copy of the record (without its effect and render node).
    void AddHardpoint(const ModelNodeTag& tag);
    void RemoveHardpoint(int i);
    // Reads the hardpoint section of this node, then those of its children.
    void ReadHardpoints(ModelStream& stream);
    // Rewrites the hardpoint sections of the whole tree in an existing model
    // file on disk: the file's bytes up to the sections, the new sections,
    // then the old bytes beyond them, through a new file renamed into place.
    // False when the file cannot be read or written.
    bool WriteHardpoints(const char* fileName);
    // The bytes WriteHardpoints writes for the tree's sections.
    void FormatHardpoints(std::string& out) const;

    // Animations (model animations). The list, animation files and
    // containers come from the primary archive.
    void LoadAnimations(const char* fileName);
    // Reads the list only, for a model whose meshes were shared.
    void CountAnimationFrames(const char* fileName);
    // Allocates the animation tables of every mesh of the tree.
    void AllocateAnimations(int count, int frames);
    // Reads one animation's node frame blocks for the tree.
    void ReadAnimationFrames(ModelStream& stream, int frames);
    // Case-insensitive; -1 when none or without a mesh.
    int FindAnimation(const char* animName) const;
    // Null without a mesh or for an index outside the mesh's animations.
    const char* GetAnimationName(int index) const;
    // Frames of the animation; 0 outside the animations.
    int GetAnimationLength(int index) const;
    // Starts (from none: at once) or blends into an animation on the node
    // and its children; mode 1 loops, another value holds the last frame.
    void SetAnimation(int index, int mode);
    void SetAnimationByName(const char* animName, int mode);
    void SetAnimationFrame(int n);
    int GetAnimationTime(bool relative) const;
    float GetAnimationProgress() const;
    // Advances this node's animation by dt seconds.
    void AdvanceAnimation(float dt);
    // The node's interpolated frame matrix while an animation runs on a
    // node with a parent; false otherwise (the pivot then holds).
    bool AnimatedFrameMatrix(Matrix4& out) const;
    // Model preparation: builds the meshes of a first load, after merging
    // the tree into one mesh when optimise is set.
    void PrepareMeshes(int optimise);
    // Flattens the tree into one mesh named "Optimized" (not for a tree
    // with animations or a skinned model); 0.
    int MergeTree();
    // Running sums and offsets of a merge.
    struct MergeTotals {
        int vertices = 0, faces = 0, materials = 0, texCoords = 0;
        bool cornerNormals = false;
    };
    // Replaces the names of meshes kept apart from the next merge.
    static void SetMergeExclusions(const char* const* names, int count);
    static bool IsMergeExcluded(const char* meshName);
    // Adds the subtree's counts; false when a counted mesh has animations.
    bool CountMergeTotals(MergeTotals& totals);
    // Appends the subtree to the merged mesh with the transform carried
    // from its ancestors; the number of nodes appended.
    int AppendToMerged(ModelInstance* root, Mesh* merged, MergeTotals& at, const Matrix4& carried);
    // 0: the pivot is fine; 1: its axes are not of unit length; 2: shear.
    int CheckPivot();
    // Turns the node of that mesh name.
    void SetNodeRotation(const char* meshName, const Vector4& degrees);
    // World box of the last transform update (model drawing).
    void UpdateWorldBox();

    // Model drawing.
    // Copies m into the node and every descendant that has hardpoints.
    void StoreHardpointMatrix(const Matrix4& m);
    void DetachRenderNode(RenderNode* node);
    // Renders the attached nodes now (a viewport other than 0) or lets them
    // capture the transform for the effects scene.
    void DrawAttachedNodes();
    void SetOpacity(float value, bool recursive);
    // Frees every stage texture of the meshes' materials and puts the id in
    // its place (id >= 0) or loads the stage's own texture again (id < 0).
    void ReplaceTextures(int32_t id);
    void SetDebugOverlay(uint8_t on) { debugOverlay = on; }
    void DrawDebugOverlay();

    // Services of the model effects that the draw calls at its steps:
    // the effect-mode timer of the root, the fade coordinates, the effect
    // passes, the arcs, the hardpoint effects and the break-up motion.
    // The root's mode clock: starts, steps and ends the mode and writes the
    // fade texture (elapsed: seconds since effectStart as the draw reads it).
    void EffectModeTimerStep(uint32_t now, float elapsed);
    void GenerateFadeCoordinates();
    // The mode's mesh passes of the node.
    void DrawEffectPasses(uint8_t effects, uint8_t meshArg, uint32_t now, float elapsed);
    bool ArcsOn() const { return gasEffect != 0; }
    // The node's current arc, a new one chosen when the last has run out.
    void DrawArcs();
    // Per node and draw while electrified: now and then a spark strand
    // between two neighbouring vertices of the mesh.
    void ElectricityStep();
    // Per node and draw while the spark stream is on.
    void SparkStreamStep();
    // Per node and draw: the timed explosion hardpoints' nodes and one-shot
    // effects in their windows, the panels, contrails and spotlights, then
    // the electricity and the spark stream. Trigger: the draw's effects
    // argument (no one-shot effect without it). Returns 0.
    int32_t UpdateHardpointEffects(uint8_t trigger);
    // Queues a hardpoint's render node in the current viewport; a node with
    // nothing alive goes to the glow list and the hardpoint is finished.
    void DrawContrailNode(ModelNodeTag* tag);
    // Draws or queues one panel of a hardpoint with the world-view matrix.
    void DrawPanel(ModelNodeTag* tag, const Matrix4& wv, bool queued);
    // True while the node is a break-up part in flight; then m is turned and
    // moved for its flight (m = M x m) and the node's opacity fades.
    bool ApplyBreakupMotion(Matrix4& m);

    // Effects.
    void AttachRenderNode(RenderNode* node);
    // On: the node makes its effect link when it has none. Off: the root lets
    // its link go (freed once no effect uses it) and the node forgets it.
    // Either way every child that is not an attached child gets the node's link.
    void SetEmitterObject(bool on);
    // The mode's progress: 0 before its start, then the elapsed fraction of
    // the duration (above 1 once it has run out).
    float GetEmitterProgress() const;
    float GetEmitterProgressB() const { return GetEmitterProgress(); }
    void SetEmitterDuration(float seconds);
    // Sets the effect mode on the whole tree; the texture name is ignored.
    void SetParticleEmitter(int32_t mode, float size, int32_t count, const char* textureName, uint8_t bit1,
                            uint8_t bit0, uint8_t bit2);
    void SetElectrified(bool on);
    // Electric arcs on the whole tree; switching on starts afresh.
    void SetGasEffect(bool on);
    // The beam glow of the node (not its children).
    void SetGlow(bool on);
    void SetFadeActive(bool on);
    // The root's fade texture (made on first use).
    int32_t GetFadeTexture();
    void RemoveOwnEffect();
    void SetSparkStream(uint8_t on, float rate, float interval, float speed, float size, float variation,
                        float gravity, const char* texture);
    void VisitTree(int32_t) {}
    // Reads one section of the effect description stream ("zkxpl.ini")
    // into the node and its children: every line a timed hardpoint with a
    // square, optionally a one-shot effect. 1 when the section is missing
    // (nothing changes), 0 otherwise. With dropOld the node's earlier
    // explosion hardpoints go first.
    int32_t LoadEffectSection(std::istream& stream, const std::string& section, bool dropOld);
    // Removes the node's ANIMATE hardpoints whose tag text holds "xpl" or "XPL".
    void DropExplosionHardpoints();
    // The break-up words, offsets, spin, opacity, fired flags and own
    // effect of the whole tree back to intact; the own render nodes deleted.
    void Reset();

    // Break-up of a destroyed model and the planet-entry burst.
    void SetBreakupForce(float force);
    // Starts the break-up of the whole tree: each part gets a delay, a spin
    // and a flight direction away from its parent's centre.
    void StartBreakup();
    // Advances the clocks by ms: a part's clock (and its children's) starts
    // once its parent's clock passes the part's delay.
    void UpdateBreakup(int32_t ms);
    // shown 0: the hardpoints' particle effects (spotlights) are removed and
    // not made again; 1: the next draw makes them again. Whole tree.
    void SetHidden(uint8_t shown);
    // The first cockpit hardpoint depth-first (own list before children's),
    // its node through node; null when none.
    ModelNodeTag* FindBurstHardpoint(ModelInstance*& node);
    // The burst node at the cockpit hardpoint's node; nothing without one.
    void StartBurst();
    void StopBurst();
    // The node's burst node (250 items), made once; deleted again.
    void CreateBurstNode();
    void DeleteBurstNode();
    // The node's effect and burst nodes taken off the effects scene and deleted.
    void DeleteOwnNodes();

private:
    // Reads this node and its children; false when the file was refused.
    bool ReadNode(ModelStream& stream, const char* fileName, const char* overrideName);
    void CopyTree(const ModelInstance& other);
    // The read's steps after the parse of the tree and its hardpoints.
    void FinishRead(const char* fileName, int optimise);
    // The file constructor's last step: a root whose bounds come from its
    // hardpoints takes its box from the extent.
    void TakeHardpointBounds();
    // This empty node takes the parse of the read's node and its subtree.
    void CopyParse(const ModelInstance& read);
};

// Where animation lists, files and containers come from: a name to its
// bytes, false when there is no such file.
using AnimationSource = std::function<bool(const std::string& name, std::string& bytes)>;
// The animations of a freshly loaded model from a source; the number read.
int model_load_animations(ModelInstance* root, const char* fileName, const AnimationSource& source);
// The counts of a model's list only (a model whose meshes were shared).
void model_count_animations(ModelInstance* root, const char* fileName, const AnimationSource& source);

// A node of a loaded model tree is a ModelInstance.
using ModelNode = ModelInstance;

// The nearest integer, halves to even.
int32_t float_to_int(float f);

// The fade texture's alpha: a ramp whose edge falls from texel `edge` over
// ten texels (inverted: transparent below the ramp), or one alpha for all.
void alpha_ramp_write(int32_t texture, int32_t edge, uint8_t invert);
void alpha_uniform_write(int32_t texture, float value);
// The edge the last ramp write used (any model).
int32_t alpha_ramp_last_edge();

// Electric arcs: a C-library random number below n (0 for n outside
// 1..32766), the midpoint displacement of the arc points 2a..2b, and the
// curves that round the odd points.
int32_t arc_random(int32_t n);
void arc_subdivide(Vector4* points, int32_t a, int32_t b);
Vector4 hermite_point(const Vector4& p0, const Vector4& t0, const Vector4& p1, const Vector4& t1, float t);
Vector4 catmull_rom_point(const Vector4& q0, const Vector4& q1, const Vector4& q2, const Vector4& q3, float t);
