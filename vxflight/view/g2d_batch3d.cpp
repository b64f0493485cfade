// The world-space line and textured-triangle batches.
#include "vxflight/view/g2d_batch3d.h"

#include "engine/math/vector4.h"

// Collects world-space vertices in two streams, one untextured and one textured, that outlive the
// batch objects writing to them. Adding a primitive announces its type, fills the vertices at the
// write position and then reserves them; a change of bitmap or blend pair first flushes what is
// pending. Destroying a batch draws the rest, so a batch must end while the matrices it was meant
// for are still set.
VertexBatch3D::VertexBatch3D() : VertexBatch(untextured_3d_stream) {}

TexVertexBatch3D::TexVertexBatch3D() : VertexBatch(textured_3d_stream) {}

// ---- LineBatch3D ---------------------------------------------------------------------------

LineBatch3D::LineBatch3D() = default;

LineBatch3D::~LineBatch3D()
{
    // Done here because a virtual call made from a base destructor no longer reaches this class's
    // Flush.
    FinishBatch();
}

void LineBatch3D::Reserve(int n)
{
    // The colours go in before the base call, while index 0 still means the first new vertex.
    for (int i = 0; i < n && stream_.write; ++i) At<Vertex3D>(i)->colour = colour_;
    VertexBatch::Reserve(n);
}

void LineBatch3D::ApplyStates()
{
    DrawUntextured(false);
}

void LineBatch3D::AddLine(float x0, float y0, float z0, float x1, float y1, float z1)
{
    BeginPrimitive(BATCH_LINES);
    // Without a write pointer the line is dropped.
    if (!stream_.write) return;
    Vertex3D* v = At<Vertex3D>(0);
    v[0].x = x0;
    v[0].y = y0;
    v[0].z = z0;
    v[1].x = x1;
    v[1].y = y1;
    v[1].z = z1;
    Reserve(2);
}

void LineBatch3D::AddLineVec(const Vector4& a, const Vector4& b)
{
    AddLine(a.x, a.y, a.z, b.x, b.y, b.z);
}

// ---- TriangleBatch3D -----------------------------------------------------------------------

TriangleBatch3D::TriangleBatch3D() : saved_src_blend_(stream_.src_blend), saved_dest_blend_(stream_.dest_blend)
{
    stream_.depth_test = 1;
}

TriangleBatch3D::~TriangleBatch3D()
{
    // Pending triangles must be drawn before the stream gets its old blend pair back.
    FinishBatch();
    stream_.src_blend = saved_src_blend_;
    stream_.dest_blend = saved_dest_blend_;
}

void TriangleBatch3D::SetBlendMode(int source, int destination)
{
    if ((source != stream_.src_blend || destination != stream_.dest_blend) && stream_.written != stream_.flushed)
        Flush();
    stream_.src_blend = source;
    stream_.dest_blend = destination;
}

void TriangleBatch3D::FlushBitmap()
{
    DrawBitmapped();
}

void TriangleBatch3D::SetBitmap(BitmapNode* bitmap)
{
    if (bitmap != stream_.bitmap && stream_.written != stream_.flushed) Flush();
    stream_.bitmap = bitmap;
}

void TriangleBatch3D::AddTriangle(const TexVertex3D* vertices)
{
    BeginPrimitive(BATCH_TRIANGLES);
    if (!stream_.write || !vertices) return;
    TexVertex3D* v = At<TexVertex3D>(0);
    for (int i = 0; i < 3; ++i) v[i] = vertices[i];
    // Calls the base directly, as the copied vertices already carry colours.
    VertexBatch::Reserve(3);
}
