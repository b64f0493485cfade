// The geometry of one model node, shared between the loaded instances of a
// model and reference-counted.
#pragma once

#include <cstdint>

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

class Mesh {
public:
    int32_t refCount = 0;
    uint8_t skinned = 0;
    char* name = nullptr;
    uint32_t flags = 0;
    int32_t vertexCount = 0;
    int32_t texCoordCount = 0;
    uint8_t naval = 0;
    int32_t faceCount = 0;
    int32_t extraCount = 0;
    int32_t animationCount = 0;
    int32_t boneCount = 0;
    int32_t materialCount = 0;
    float boundsMin[3] = {};
    float boundsMax[3] = {};
    MeshVertex* vertices = nullptr;
    uint16_t* indices = nullptr;     // three per triangle
    uint16_t* listIndices = nullptr; // after a strip build: the list the strips replaced
    int32_t vertexBuffer = -1;
    int32_t indexBuffer = -1;
    int32_t builtVertexCount = 0;
    int32_t indexCount = 0;
    int32_t bodySize = 0;

    Mesh() = default;
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;
    virtual ~Mesh();

    // The new reference count.
    int32_t AddRef();
    // The remaining count; at 0 the mesh destroys itself and returns 0.
    int32_t Release();
};
