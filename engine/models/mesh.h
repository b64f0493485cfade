// The geometry of one model node, shared between the loaded instances of a
// model and reference-counted, and the process-wide mesh cache that finds the
// mesh an earlier load made.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/matrix4.h"

class ModelStream;
class ModelInstance;

// One built vertex: position in node space (renderer axes), normal and two
// texture-coordinate sets.
struct MeshVertex {
    float position[3];
    float normal[3];
    float u, v;
    float s, t;
};
static_assert(sizeof(MeshVertex) == 40, "the renderer's mesh vertex is 40 bytes");

// Mesh flag bits.
enum : uint32_t {
    MESH_PACKED_POSITIONS = 0x01,
    MESH_INDEXED_NORMALS = 0x02,
    MESH_KEYFRAMED = 0x04,
    MESH_HIDDEN = 0x08,
    MESH_HIDDEN_ALT = 0x10,
    MESH_NO_GEOMETRY = 0x80,
    MESH_CORNER_NORMALS = 0x100,
};

// Material flag bits.
enum : uint32_t {
    MATERIAL_TWO_SIDED = 1,
    MATERIAL_SPECULAR_MAP = 2,
    MATERIAL_GLOW_MAP = 4,
};

// The 56-byte material record of the model file, texture slots holding the
// renderer's texture ids (-1 none).
struct MeshMaterial {
    int32_t textures[6];
    uint8_t reserved0[8];
    uint32_t colour[3];
    float opacity;
    uint8_t reserved1[4];
    uint32_t flags;
};
static_assert(sizeof(MeshMaterial) == 56, "the material record is 56 bytes");

// A face: three position indices, three texture-coordinate indices (same
// corner order), the material index.
struct MeshFace {
    uint16_t position[3];
    uint16_t texCoord[3];
    uint16_t material;
};

// One of the four skin influences of a vertex.
struct SkinInfluence {
    int32_t bone;
    float weight;
};

// A bone of a skinned root mesh. `vector` is the bone vector of the file at
// load and the bone's current translation once posed; `matrix` is the bone
// matrix of the file (the offset of its skinning matrix).
struct Bone {
    std::string name;
    int32_t parentIndex = -1;
    int32_t storedChildCount = 0;  // as stored in the file
    float vector[3] = {};
    Matrix4 matrix;
    Bone* parent = nullptr;
    std::vector<int32_t> children;  // the bones that name this one as parent, in bone order
    // Influences, built with the mesh: source vertex and weight of each.
    int32_t influenceCount = 0;
    std::vector<int32_t> influenceVertices;
    std::vector<float> influenceWeights;
    float rotation[4] = {0.0f, 1.0f, 0.0f, 0.0f}; // current rotation (x, y, z, w)
    Matrix4 skin;       // current skinning matrix (offset x pose)
    Matrix4 localPose;  // current pose matrix of the decomposing pose
};

// The vertex of a skinned mesh: the built vertex's position, normal and first
// texture set, then the four influences' bone indices (as floats) and weights.
struct SkinnedVertex {
    float position[3];
    float normal[3];
    float u, v;
    float boneIndices[4];
    float weights[4];
};
static_assert(sizeof(SkinnedVertex) == 64, "the skinned vertex is 64 bytes");

// One animation of a model, kept in every mesh of its tree: frames
// firstFrame .. endFrame - 1 of the mesh's frame table. The name is kept in
// the root mesh; the base pose (EXT1) only in a skinned root.
struct AnimationRecord {
    std::string name;
    int32_t speed = 0;
    uint16_t firstFrame = 0;
    uint16_t endFrame = 0;
    int32_t playMode = 0;               // 1 loops
    std::vector<float> boneMatrices;    // B x 16
    std::vector<uint32_t> basePositions; // V packed words
    std::vector<float> baseNormals;     // V x 3
    float baseMin[3] = {}, baseMax[3] = {}, baseScale[3] = {};
};

// The bone pose of one stored frame of a skinned mesh.
struct SkinFrame {
    std::vector<float> translations;    // B x (x, y, z, 1)
    std::vector<float> rotations;       // B x (x, y, z, w)
    const float* boneMatrices = nullptr; // the animation's EXT1 matrices, or none
    int32_t animation = 0;
};

// The renderer's vertex kinds of built meshes.
constexpr int MESH_FVF_INDEX = 4;
constexpr int SKINNED_FVF_INDEX = 8;
// Vertex buffer usage: write-only, write-only and dynamic.
constexpr uint32_t MESH_USAGE_STATIC = 0x8;
constexpr uint32_t MESH_USAGE_DYNAMIC = 0x208;

// One range of the index data, drawn with one material.
struct DrawRange {
    int32_t start = 0;
    int32_t primitiveCount = 0;
    int32_t minIndex = 0;
    int32_t vertexSpan = 0;
    int32_t material = 0;
    uint8_t strip = 0;
};

class Mesh {
public:
    int32_t refCount = 0;
    uint8_t skinned = 0;
    char* name = nullptr;
    uint32_t flags = 0;
    int32_t vertexCount = 0;
    int32_t texCoordCount = 0;
    uint8_t naval = 0;
    uint8_t tree = 0;
    int32_t faceCount = 0;
    int32_t extraCount = 0;
    int32_t animationCount = 0;
    int32_t boneCount = 0;
    int32_t materialCount = 0;
    int32_t frameA = 0;
    int32_t frameB = 0;
    float frameBlend = 0.0f;
    float boundsMin[3] = {};
    float boundsMax[3] = {};
    float* texCoords = nullptr;          // T x (u, v)
    uint32_t* packedPositions = nullptr; // V words (flag 0x01)
    float* positions = nullptr;          // V x (x, y, z) otherwise
    float packScale[3] = {};
    uint16_t* normalIndices = nullptr;   // V table indices (flag 0x02)
    float* normals = nullptr;            // V or 3 x F (flag 0x100) x (x, y, z)
    int32_t normalCount = 0;             // number of float normals
    MeshFace* faces = nullptr;
    uint8_t* extraRecords = nullptr;     // E x 12 bytes
    MeshMaterial* materials = nullptr;
    std::vector<std::string> textureNames; // six per material
    SkinInfluence* skinWeights = nullptr;  // V x 4
    Bone* bones = nullptr;
    MeshVertex* vertices = nullptr;
    SkinnedVertex* skinnedVertices = nullptr; // skinned meshes, one per built vertex
    uint16_t* indices = nullptr;     // list build: three per face; strip build: the strips
    uint16_t* listIndices = nullptr; // after a strip build: the list the strips replaced
    uint16_t* vertexSource = nullptr; // per built vertex: its source position
    int32_t uploadedAnimation = -1;  // animation whose base pose the skinned buffer holds
    int32_t vertexBuffer = -1;
    int32_t indexBuffer = -1;
    DrawRange* drawRanges = nullptr; // one per material
    int32_t builtVertexCount = 0;
    int32_t indexCount = 0;
    int32_t bodySize = 0;
    uint32_t reserved = 0;           // header word kept as read
    int32_t builtTriangleCount = 0;  // triangles of the list indices (the faces at build)

    // Animations: the records, and the frame table of every stored frame
    // (frameCapacity frames allocated, frameB counting those read so far).
    std::vector<AnimationRecord> animations;
    int32_t frameCapacity = 0;
    std::vector<Matrix4> frameMatrices;
    std::vector<float> frameBoundsMin, frameBoundsMax, framePackScale; // 3 a frame
    std::vector<uint32_t> framePackedPositions; // V a frame (packed mesh)
    std::vector<float> framePositions;          // V x 3 a frame otherwise
    std::vector<uint16_t> frameNormalIndices;   // V a frame (indexed normals)
    std::vector<float> frameNormals;            // V x 3 a frame otherwise
    std::vector<SkinFrame> skinFrames;

    Mesh() = default;
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;
    virtual ~Mesh();

    // The new reference count.
    int32_t AddRef();
    // The remaining count; at 0 the mesh leaves the cache, destroys itself
    // and returns 0.
    int32_t Release();

    // Reads the mesh header (name, flags, counts; the bone count only when
    // the mesh is marked skinned).
    void ReadHeader(ModelStream& stream);
    // Reads the mesh body, records its size in bodySize and merges identical
    // materials. Textures are loaded by their names, or by the override name
    // when one is given. False when the body holds a count or index that the
    // file cannot hold (the stream is then failed and the load refused).
    bool ReadBody(ModelStream& stream, const char* textureOverrideName = nullptr);

    // Folds identical materials together, renumbers and sorts the faces by
    // material and counts the faces of each draw range.
    void MergeMaterials();

    // Welds the face corners into vertices, builds the draw ranges (strips
    // for skinned and naval meshes), creates and fills the buffers and frees
    // the source texture coordinates, faces and (unless skinned) normals.
    void GenerateTristrips();
    // Copies the built (or skinned) vertices into the vertex buffer.
    void UploadVertices();

    // The built geometry as a triangle list, for readers of the mesh's
    // shape (collisions, picking): three vertex numbers a triangle, into
    // `vertices`; faces whose material is not in the mesh count too.
    const uint16_t* TriangleIndices() const { return listIndices ? listIndices : indices; }
    int32_t TriangleCount() const { return builtTriangleCount; }
    const MeshVertex* BuiltVertices() const { return vertices; }
    int32_t BuiltVertexCount() const { return builtVertexCount; }

    // Animations: records and frame tables for `count` animations of
    // `frames` frames in all (nothing when either is 0, or when the tables
    // would pass 65,535 frames or 256 MiB).
    void AllocateAnimation(int count, int frames);
    // Stores the next n frames of the animation at index animationCount
    // from a node frame block; false (the stream failed, or the block passed
    // over without storing) when the bytes or the tables cannot hold them.
    bool ReadAnimationFrames(ModelStream& stream, int n);
    bool ReadSkinnedFrames(ModelStream& stream, int n);
    // Reads an animation's base pose (its "EXT1" block) into its record.
    bool ReadExtension(ModelStream& stream, int animation);
    // Poses the mesh between two absolute frames: a keyframed mesh morphs
    // its vertices and bounds, a skinned one poses its bones; others only
    // store the pair.
    void SetFrame(int a, int b, float t);
    // The bone pose of a skinned mesh; the plain form computes nothing when
    // the pair is unchanged, the decomposing form always recomputes and
    // keeps the decomposed rotations and translations in the bones.
    void PoseSkeleton(int a, int b, float t, bool decompose);
    void PoseBones(int a, int b, float t);
    // Writes the base pose of an animation into the skinned vertices and
    // uploads them, when another animation's pose is in the buffer.
    void UploadBasePose(int animation);

    // ---- drawing (the renderer's world matrix holds the node's transform)
    // The node's appearance; fullShading 0 draws plain with alpha testing
    // and leaves the caller's texture stages.
    void Draw(uint8_t fullShading);
    void DrawFixedFunction();
    // The whole mesh, no textures or states set (depth occluders).
    void DrawAll();
    void DrawUnlit();
    // Posed to the frame pair first; skinned meshes with the depth program.
    void DrawAnimated(int a, int b, float blend);
    void DrawGlowPart(int material);
    void DrawGlowPartShader(int material);
    void DrawCloaked(float t);
    void DrawHyperjump(float t);
    void DrawEffectMaterials(bool hyperjump);
    // Skinned meshes: the palette (or unlit) program, and the dissolves.
    void DrawSkinned();
    void DrawTransportDissolve(float t);
    void DrawDeathDissolve(float t);
    // One material's range, with the vertex buffer's FVF or the current
    // program; nothing for a range without faces.
    void DrawMaterialRange(int material, bool withFvf) const;
    bool RangeHasFaces(int material) const;

    // Decoding scale of packed positions for a box.
    static void ComputePackScale(float scale[3], const float min[3], const float max[3]);
    // The position of vertex i in node space (packed or plain).
    void GetPosition(int i, float out[3]) const;
};

// 1 while meshes draw lit; the target panel of the cockpit clears it while
// it draws the target's model, which then draws plain (and skinned meshes
// with their unlit program).
extern int32_t mesh_lighting;

// The model size the texture repeat factor of the next mesh builds follows;
// it keeps its last value between builds.
extern float mesh_build_size;
// The repeat factor of the second texture set for a model size: 10 at size
// 20, one more each 3,998 units, at least 1.
int mesh_repeat_factor(float size);

// Encodes a point into a packed position word of the box (min, max).
uint32_t pack_position(const float p[3], const float min[3], const float max[3]);
// Decodes a packed position word with the box's minimum and decoding scale.
inline void unpack_position(uint32_t w, const float scale[3], const float min[3], float out[3])
{
    out[0] = float(w >> 21) * scale[0] + min[0];
    out[1] = float((w >> 10) & 0x7FF) * scale[1] + min[1];
    out[2] = float(w & 0x3FF) * scale[2] + min[2];
}

// The cache key of a node's mesh: file name, the chain of mesh names from the
// root, the counts and the renderer's identity. The node's mesh header must
// have been read and every ancestor must have its mesh.
std::string mesh_cache_key(const ModelInstance* node, const char* fileName);
// The cached mesh whose key equals the given one without regard to case
// (the last entered under it); null when none.
Mesh* mesh_cache_find(const std::string& key);
// Enters a mesh under a key (a mesh already cached moves to the new key).
void mesh_cache_insert(Mesh* mesh, const std::string& key);
// Number of cached meshes.
int mesh_cache_size();

// The index of the normal table entry nearest a direction (the first of
// equal distances; 0 for a direction that is not a number).
int normal_table_nearest(float x, float y, float z);
// The same from the distance of every entry in turn: the plain search whose
// result the one above gives with fewer entries (tests compare the two).
int normal_table_nearest_of_every_entry(float x, float y, float z);
// Spherical interpolation of two quaternions (x, y, z, w) through the
// shorter arc; not normalised again.
void quaternion_slerp(const float q0[4], const float q1[4], float t, float out[4]);
// The rotation matrix of a quaternion, for row vectors.
void quaternion_matrix(const float q[4], Matrix4& m);
// The alpha reference of a dissolve at progress t: t x 255 (transport) or
// t x 2048 (death), at most 255.
int dissolve_reference(float t, bool death);

// The built-in table of 812 unit normals of indexed normals.
constexpr int MODEL_NORMAL_COUNT = 812;
const float* model_normal_table(); // 812 x (x, y, z)
