#pragma once
// The space background of a region: a cube of six textured faces drawn
// around the camera with its rotation only, so it never comes nearer, and
// the same sky as one cube texture for reflections and the glow pass. A sky
// box registers itself with the shader manager for its whole life.

#include <cstdint>

#include "engine/math/matrix4.h"
#include "host/gpu/gpu.h"

// One corner: position, colour (ARGB) and texture coordinates (24 bytes,
// vertex kind 1 of the renderer's table).
struct SkyVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(SkyVertex) == 24, "sky vertices are 24 bytes");

// A quad of a face and its texture (owned).
struct SkyTile {
    SkyVertex vertices[4] = {};
    gpu::Texture* texture = nullptr;
    SkyTile() = default;
    SkyTile(const SkyTile&) = delete;
    SkyTile& operator=(const SkyTile&) = delete;
    ~SkyTile();
};

struct SkyFace {
    SkyTile* tiles = nullptr;
    int32_t tileCount = 0;
    SkyFace() = default;
    SkyFace(const SkyFace&) = delete;
    SkyFace& operator=(const SkyFace&) = delete;
    ~SkyFace() { Free(); }
    // Loads a picture through the renderer's archive loader (one level, the
    // file's size) as the face's one tile; null when it does not load, and
    // the face then keeps what it had. A face loaded again frees its old tile.
    gpu::Texture* LoadTexture(const char* file, int format);
    void Free();
};

class SkyBox {
public:
    // Faces in the order back, front, left, right, down, up.
    static constexpr int FACE_COUNT = 6;
    static const char* const face_suffix[FACE_COUNT];

    SkyBox(float size, uint32_t colour);
    SkyBox(const SkyBox&) = delete;
    SkyBox& operator=(const SkyBox&) = delete;
    virtual ~SkyBox();
    // The corners of every loaded face for a half edge `size` and a vertex colour.
    virtual void Build(float size, uint32_t colour);
    // The orientation: the matrix without its translation.
    virtual void SetMatrix(const Matrix4& matrix);
    virtual void Draw();
    // Reads the six faces name + suffix + extension, then the cube texture
    // name + ".dds" from the renderer's archives ("Cube Map %s not found!"
    // in the engine log when neither has it). Returns 1.
    virtual int Load(const char* name, const char* extension, int format);

    SkyFace faces[FACE_COUNT];
    float size = -1.0f;
    uint32_t colour = 0;
    Matrix4 orientation;
    gpu::CubeTexture* cubeTexture = nullptr;
};
