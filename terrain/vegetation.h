#pragma once
// What grows and moves on the ground around the viewer: grass tufts, tree
// billboards and the flocks of the climate. The scene's surface pass draws
// them after the terrain, in the order trees, objects, grass.

#include <cstdint>

#include "terrain/pte2.h"

namespace gpu {
class Device;
class ShaderProgram;
class VertexDeclaration;
class VertexBuffer;
}  // namespace gpu

// The three switches of the vegetation passes ("PteTrees", "PteFlocks",
// "PteGrass"); the game copies its settings into them every frame.
struct Pte2VegetationSwitches {
    uint8_t trees = 1, flocks = 1, grass = 1;
};
extern Pte2VegetationSwitches pte2Vegetation;

// The billboard vertex of the grass and tree programs (32 bytes): position,
// colour, texture coordinates and the corner offset (horizontal h, vertical v).
struct Pte2GrassVertex {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    uint32_t colour = 0;
    float u = 0.0f, v = 0.0f;
    float h = 0.0f, cv = 0.0f;
};
static_assert(sizeof(Pte2GrassVertex) == 32);

// Four corners top-left, top-right, bottom-right, bottom-left of a w-wide,
// h-tall billboard cut from atlas entry `cell` of the engine's UV table.
void pte2AtlasQuad(int cell, float w, float h, Pte2GrassVertex corners[4]);
// The six vertices (two triangles) of a quad standing at (x, height, -z) in
// the terrain's drawing frame, corner offsets scaled by `scale`.
void pte2WriteBillboard(const Pte2GrassVertex corners[4], float x, float height, float z, float scale,
                        uint32_t colour, Pte2GrassVertex* out);
// One texture stage's colour and alpha operations with their arguments.
void pte2StageOps(uint32_t stage, uint32_t colourOp, uint32_t colour1, uint32_t colour2, uint32_t alphaOp,
                  uint32_t alpha1, uint32_t alpha2);
// The tile-map column or row of a position relative to the viewer's tile
// origin (brought into 0-255 by one step), and its ground type.
int32_t pte2VegetationTile(int32_t cameraTile, float offset);
// Keeps a position relative to the viewer's tile origin on the ground when
// the viewer's global tile changed from (tileX, tileZ), then inside the
// square window of `side` around the viewer; a position that had to wrap
// needs placement.
void pte2FollowViewer(float& x, float& z, int32_t tileX, int32_t tileZ, float side, uint8_t& needsPlacement);
uint8_t pte2GroundTypeUnder(float x, float z);
// The ground height under such a position, with its blend-map cell (1, 1
// outside the blend map).
float pte2GroundHeightUnder(float x, float z, int32_t* cellX = nullptr, int32_t* cellZ = nullptr);

// --- the shared billboard program (terrain/grass.cpp) ---------------------------------

float pte2Atan(float v);
void pte2Vec3Sub(float* out, const float* a, const float* b);
// A billboard program and its declaration on the device they were made on.
struct Pte2BillboardShader {
    gpu::Device* device = nullptr;
    gpu::ShaderProgram* shader = nullptr;
    gpu::VertexDeclaration* declaration = nullptr;
};
// Assembles and creates the program (a box with the first text when the
// assembly fails, with the second when the creation does) and the
// declaration of the 32-byte vertex: position, colour and two coordinate
// pairs. Nothing when the program is already made on the current device.
void pte2CreateBillboardShader(Pte2BillboardShader& s, const char* text,
                               const char* assemblyFailure = "Failed to set up Vertex Shader2",
                               const char* creationFailure = "Failed to set up Billboard Shader2");
void pte2ReleaseBillboardShader(Pte2BillboardShader& s);
// c0-c9: the transposed view x projection, the fade, the sky colour and the
// rotation about y that turns the quads to the camera.
void pte2SetBillboardConstants(float fade);
extern const char* const pte2TreeShaderText;
extern const char* const pte2GrassShaderText;

// --- grass (terrain/grass.cpp) ---------------------------------------------------------

constexpr int PTE2_GRASS_TUFTS = 3000, PTE2_GRASS_KINDS = 16, PTE2_GRASS_VERTICES = 6 * PTE2_GRASS_TUFTS;
constexpr float PTE2_GRASS_WINDOW = 60.0f;

struct Pte2GrassQuad {
    Pte2GrassVertex corners[4];
};

struct Pte2GrassTuft {
    float x = 0.0f, z = 0.0f;   // relative to the viewer's tile origin
    float height = 0.0f;
    float size = 0.0f;
    uint8_t needsPlacement = 1, visible = 1;
    int32_t number = 0;
    const Pte2GrassQuad* kind = nullptr;
};

struct Pte2GrassState {
    Pte2GrassQuad kinds[PTE2_GRASS_KINDS];
    Pte2GrassTuft tufts[PTE2_GRASS_TUFTS];
    Pte2GrassVertex vertices[PTE2_GRASS_VERTICES];
    int32_t visibleCount = 0;
    int32_t texture = -1;
    int32_t tileX = 0, tileZ = 0;   // the viewer's global tile at the last draw
    float phase = 0.0f;
    // Tufts placed in the last draw.
    int32_t placed = 0;
    Pte2BillboardShader shader;
};
extern Pte2GrassState pte2Grass;

void pte2InitGrassShader();
void pte2SetGrassShaderConstants(float fade);
void pte2PlaceGrassTuft(Pte2GrassTuft* tuft, int mode);
void pte2DrawGrass();

// --- trees (terrain/trees.cpp) ---------------------------------------------------------

constexpr int PTE2_TREES = 2536, PTE2_TREE_KINDS = 20, PTE2_NEAR_TREES = 256;
constexpr int PTE2_BILLBOARD_VERTICES = 30432;
constexpr uint32_t PTE2_BILLBOARD_BYTES = PTE2_BILLBOARD_VERTICES * 32;
constexpr float PTE2_TREE_WINDOW = 1000.0f;

struct Pte2TreeQuad {
    const Pte2TreeKind* kind = nullptr;
    Pte2GrassVertex corners[4];
};

struct Pte2Tree {
    float x = 0.0f, height = 0.0f, z = 0.0f;
    int32_t groundType = 0;
    uint8_t needsPlacement = 1, visible = 0;
    int32_t variant = 0;
    const Pte2TreeQuad* quad = nullptr;
};

struct Pte2NearTree {
    float width = 0.0f, height = 0.0f;
    double x = 0.0, y = 0.0, z = 0.0;
};

struct Pte2TreeState {
    Pte2TreeQuad quads[PTE2_TREE_KINDS];
    int32_t quadCount = 0;
    Pte2Tree trees[PTE2_TREES];
    float distances[PTE2_TREES] = {};
    Pte2NearTree near[PTE2_NEAR_TREES];
    int32_t nearCount = 0;
    // The billboard buffer (a device vertex buffer) and the device it is on.
    gpu::VertexBuffer* buffer = nullptr;
    gpu::Device* bufferDevice = nullptr;
    int32_t triangles = 0;
    int32_t texture = -1;
    int32_t tileX = 0, tileZ = 0;   // pte2TreeTile
    float anchorX = 0.0f, anchorZ = 0.0f;   // pte2TreeAnchor
    // Rebuilds run and trees placed by the last one.
    int32_t rebuilds = 0, placed = 0;
    Pte2BillboardShader shader;
};
extern Pte2TreeState pte2Trees;

void pte2InitTreeShader();
void pte2SetTreeShaderConstants(float fade);
void pte2CreateDynamicBuffer();
void pte2ReleaseDynamicBuffer();
// After a device reset: the terrain's rebuild, a new billboard buffer and
// the vegetation rebuild that fills it.
void pte2RestoreBillboards();
void pte2PlaceTree(Pte2Tree* tree, int mode);
void pte2DrawTrees();

// --- terrain objects: the flocks (terrain/flocks.cpp) ----------------------------------

constexpr int PTE2_FLOCK_MEMBERS = 256;

struct Pte2FlockMember {
    float x = 0.0f, height = 0.0f, z = 0.0f;
    float heading = 0.0f;
    float speed = 0.0f;
    float turnFactor = 0.0f;
    float drift = 0.0f;
    float avoidance = 0.0f;
    uint8_t animationFlag = 1, needsPlacement = 1, visible = 0, scattered = 0;
    Pte2FlockKind* kind = nullptr;
};

struct Pte2GroundMember {
    double x = 0.0, y = 0.0, z = 0.0;
    float heading = 0.0f;
    ModelInstance* model = nullptr;
    int32_t slot = 0;
};

struct Pte2FlockState {
    Pte2FlockMember members[PTE2_FLOCK_MEMBERS];
    Pte2GroundMember ground[PTE2_FLOCK_MEMBERS];
    int32_t groundCount = 0;
    int32_t halfWindow = 1600, window = 3200;
    int32_t tileX = 0, tileZ = 0;   // pte2ObjectTile
    uint32_t lastClock = 0;
    int32_t light = -1;
    float avoidanceSign = 1.0f;
    // Members drawn in the last pass and the coast-or-site flag it found.
    int32_t drawn = 0;
    uint8_t coastOrSite = 0;
};
extern Pte2FlockState pte2Flocks;

void pte2CreateObjectLight();
void pte2PlaceFlockMember(Pte2FlockMember* member, Pte2FlockKind* kind);
void pte2StepFlockLeader(Pte2FlockMember* member);
void pte2StepFlockFollower(Pte2FlockMember* member, const Pte2FlockMember* leader);
bool pte2HitsTree(float x, float z, float dx, float dz, float radius);
bool pte2HitsGroundMember(float x, float z, float dx, float dz, float radius, float heading);
void pte2SetFlockAnimation(Pte2FlockMember* member, Pte2FlockKind* kind, int animation);
void pte2DrawObjects();
