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
    std::string beamTexture = "beam19.tga";
    int32_t anomalyKind = 0;
    AnomalyEffect* anomaly = nullptr;
    RenderNode* glowNode = nullptr;

    // Break-up and effect state read and set by the object code.
    uint8_t effectsShown = 0;
    float breakupForce = 0.0f;
    float gravity = 0.0f;     // break-up gravity
    int32_t breakupClock = 0;  // break-up time in ms, 0 intact, 1 at the start
    int32_t breakupOrigin = 0; // clock value the break-up counts from
    int32_t level = 0;        // current level of detail
    int32_t levelCount = 1;   // number of levels of detail
    uint8_t largeExplosions = 0; // explosion flag: explosion nodes use more items
    uint8_t largeShock = 0;      // shock bursts of this model use big items
    uint8_t electrified = 0;
    uint8_t gasEffect = 0;
    uint8_t bursting = 0;
    uint8_t emitterObject = 0;
    EffectLink* effectLink = nullptr;  // shared by the nodes of the tree; effects anchored to it follow the model
    int32_t effectMode = 0;
    float effectDuration = 0.0f;
    int32_t effectPhase = 0;    // 1: the effect ends with the model hidden
    uint32_t effectStart = 0;   // multimedia clock at the effect's start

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
    void EffectModeTimerStep();
    void GenerateFadeCoordinates();
    void DrawEffectPasses(uint8_t effects, uint8_t meshArg);
    bool ArcsOn() const;
    void DrawArcs();
    void DrawHardpointEffects(uint8_t trigger);
    // True while the node is a break-up part in flight; then m and the
    // opacity are moved for its flight.
    bool ApplyBreakupMotion(Matrix4& m);

    // Effects.
    void AttachRenderNode(RenderNode* node);
    // On: the node makes its effect link when it has none. Off: the root lets
    // its link go (freed once no effect uses it) and the node forgets it.
    // Either way every child that is not an attached child gets the node's link.
    void SetEmitterObject(bool on);
    float GetEmitterProgressB() const;
    void SetEmitterDuration(float seconds);
    void SetParticleEmitter(int32_t mode, float size, int32_t count, const char* textureName, uint8_t bit1,
                            uint8_t bit0, uint8_t bit2);
    void SetElectrified(bool on);
    void SetGasEffect(bool on);
    // Reads one section of the effect description stream into the node and
    // its children; 1 when the section is missing, 0 otherwise.
    int32_t LoadEffectSection(std::istream& stream, const std::string& section, bool dropOld);
    // Resets the per-instance state of the whole tree.
    void Reset();

    // Break-up of a destroyed model and the planet-entry burst.
    void SetBreakupForce(float force);
    void StartBreakup();
    void UpdateBreakup(int32_t ms);
    void StartBurst();
    void StopBurst();

private:
    // Reads this node and its children; false when the file was refused.
    bool ReadNode(ModelStream& stream, const char* fileName, const char* overrideName);
    void CopyTree(const ModelInstance& other);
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
