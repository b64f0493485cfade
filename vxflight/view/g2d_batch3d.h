#pragma once
// World-space batches of the scene passes and the HUD globe: untextured 3-D
// lines and textured 3-D triangles, drawn with the renderer's current world,
// view and projection matrices. They share the stream scheme of the 2-D
// batches (engine/graphics/batch2d.h).

#include <cstdint>

#include "engine/graphics/batch2d.h"

class Vector4;

struct Vertex3D {
    float x, y, z;
    uint32_t colour;  // 0xAARRGGBB
};
struct TexVertex3D {
    float x, y, z;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(Vertex3D) == 16 && sizeof(TexVertex3D) == 24, "world vertex layouts");

// The untextured 3-D stream (format 0).
class VertexBatch3D : public VertexBatch {
public:
    VertexBatch3D();
};

// The textured 3-D stream (format 1).
class TexVertexBatch3D : public VertexBatch {
public:
    TexVertexBatch3D();
};

class LineBatch3D : public VertexBatch3D {
public:
    // Colour opaque white.
    LineBatch3D();
    ~LineBatch3D() override;

    // Writes the batch colour into the n new vertices.
    void Reserve(int n) override;
    void Flush() override { ApplyStates(); }
    // Textures unbound, colour and alpha from the vertices (culling kept).
    void ApplyStates();

    void SetColourArgb(uint32_t argb) { colour_ = argb; }
    uint32_t Colour() const { return colour_; }
    // A line list pair in the batch colour.
    void AddLine(float x0, float y0, float z0, float x1, float y1, float z1);
    void AddLineVec(const Vector4& a, const Vector4& b);

private:
    uint32_t colour_ = 0xFFFFFFFFu;
};

class TriangleBatch3D : public TexVertexBatch3D {
public:
    // The textured 3-D stream draws with the depth test on.
    TriangleBatch3D();
    ~TriangleBatch3D() override;

    void Flush() override { FlushBitmap(); }
    // Binds the current bitmap, culling off, then draws.
    void FlushBitmap();
    // Flushes first when another bitmap is current and vertices are pending.
    void SetBitmap(BitmapNode* bitmap);
    // Three vertices copied as they are (with their own colours).
    void AddTriangle(const TexVertex3D* vertices);
    // The blend pair of the following draws (flushing what is pending under
    // the old pair); the stream gets its pair back when the batch ends.
    void SetBlendMode(int source, int destination);

private:
    int saved_src_blend_, saved_dest_blend_;
};
