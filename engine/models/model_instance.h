// One node of a loaded model tree; the root node stands for the whole model.
// Each node has a pivot transform, a local transform from rotation angles and
// a position, a world transform of the last update, bounds, one shared mesh,
// up to 100 children and a list of hardpoints (tags).
//
// The loader, drawing, animation and effects of models are not built yet:
// every node stays empty (no mesh, no children) and the effect switches only
// record what they are asked.
#pragma once

#include <cstdint>
#include <istream>
#include <string>

#include "engine/math/matrix4.h"
#include "engine/math/vector4.h"
#include "engine/models/mesh.h"

class RenderNode;

// One hardpoint of a node: its parsed name (the tag) and up to four points.
struct ModelNodeTag {
    ModelNodeTag* next = nullptr;
    int32_t kind = 0;
    int32_t opaque = 0;
    uint32_t colour = 0;
    int32_t noBounds = 0;
    int32_t facing = 1;
    char text[32] = {};
    char owner[32] = {};
    int32_t effectKind = 0;
    uint8_t fired = 0;
    int32_t pointCount = 0;
    int32_t effect = 0; // handle into the effect list, 0 none
    RenderNode* node = nullptr;
    Vector4 points[4];
    char animName[40] = {};
    int32_t repeatCount = 0;
    int32_t startSecond = 0;
    int32_t animFourth = 0;
    int32_t firstFrame = 0;
    int32_t currentFrame = 0;
    int32_t lastFrame = 0;
    int32_t shownFrame = -1;
    int32_t videoTexture = -1;
    int32_t textureState = -1;
    uint8_t finished = 0;
};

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
    uint32_t pickable = 1;
    Mesh* mesh = nullptr;
    ModelInstance* parent = nullptr;
    uint16_t childCount = 0;
    ModelInstance* children[kMaxChildren] = {};
    int32_t childAttached[kMaxChildren] = {};
    int32_t frame = 0;
    int32_t nextFrame = 0;
    float frameBlend = 0.0f;
    int32_t animation = -1;
    int32_t nextAnimation = -1;
    float animationRate = 0.6f;
    int32_t textureOverride = -1;
    float opacity = 1.0f;
    int32_t highlightLevel = 0;

    // Break-up and effect state read and set by the object code.
    float breakupForce = 0.0f;
    float gravity = 0.0f;     // break-up gravity
    int32_t level = 0;        // current level of detail
    int32_t levelCount = 1;   // number of levels of detail
    uint8_t largeExplosions = 0; // explosion flag: explosion nodes use more items
    uint8_t heavyDecals = 0;
    uint8_t electrified = 0;
    uint8_t gasEffect = 0;
    uint8_t bursting = 0;
    uint8_t emitterObject = 0;
    int32_t effectMode = 0;
    float effectDuration = 0.0f;

    // An empty node: identity matrices, no mesh, parent or children.
    ModelInstance();
    // Loads a model file from the archives; a model that cannot be loaded
    // leaves the node empty.
    ModelInstance(const char* fileName, const char* textureOverrideName, int optimise);
    ModelInstance(const ModelInstance&) = delete;
    ModelInstance& operator=(const ModelInstance&) = delete;

    virtual ~ModelInstance();
    virtual int ReadModel(std::istream& stream, const char* fileName, const char* textureOverrideName,
                          int optimise);
    // 1 when the file exists in the archives, 0 when it does not.
    virtual int LoadModel(const char* fileName, const char* textureOverrideName, int optimise);
    virtual void Draw(uint8_t effects, uint8_t drawMesh, float sizeCutoff, uint8_t meshArg);
    virtual void SetPivotMatrix(const Matrix4& m);
    virtual void SetWorldMatrix(const Matrix4& m);
    virtual void SetLocalMatrix(const Matrix4& m);
    virtual void GetPivotMatrix(Matrix4& out) const;
    virtual void GetWorldMatrix(Matrix4& out) const;
    virtual void GetLocalMatrix(Matrix4& out) const;

    // Tree.
    int ChildCount() const { return childCount; }
    // Child i; null past the end.
    ModelInstance* GetChild(int i) const;
    // Appends an owned child; nothing for null or a full table.
    void AppendChild(ModelInstance* node);
    // The node whose mesh name matches without regard to case, the last in
    // depth-first order; null when none.
    ModelInstance* FindNode(const char* meshName);
    Mesh* GetMesh() const { return mesh; }

    // Hardpoints.
    int TagCount() const { return hardpointCount; }
    // The i-th record of the hardpoint list; null past the end.
    ModelNodeTag* GetHardpoint(int i) const;

    // Bounds.
    void GetBoundingBox(Vector4& min, Vector4& max) const;

    // Effects.
    void AttachRenderNode(RenderNode* node);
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
};

// A node of a loaded model tree is a ModelInstance.
using ModelNode = ModelInstance;
