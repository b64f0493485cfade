// The renderer's draw calls: buffers by id and vertices in memory, single
// textured triangles, lines and boxes (drawn by the default font), and the
// queue of textured quads drawn additively.
#include "engine/graphics/displaydevice.h"
#include "engine/graphics/texturefont.h"

using namespace gpu;

namespace {

// The user-pointer stride of the vertex kinds DrawIndexedUserPrimitives takes.
int user_stride(int index)
{
    // Indices 0 to 4 and 6 have strides fixed here; any other index inside the table takes the
    // size listed there, and one outside gives 0. Kinds 2 and 3 share 32 bytes.
    switch (index) {
    case 0: return 16;
    case 1: return 24;
    case 2:
    case 3: return 32;
    case 4: return 40;
    case 6: return 28;
    default: return index >= 0 && index < FVF_TABLE_SIZE ? fvf_table[index].size : 0;
    }
}

}  // namespace

// ---- draw calls --------------------------------------------------------------------

bool D3DDisplayDevice::BindBuffers(int vb, int ib)
{
    VertexBufferRecord* v = FindVertexBuffer(vb);
    if (!v || !v->buffer || !device) return false;
    // A negative ib means a draw without indices, as DrawVertexBuffer asks with -1; id 0 is still
    // looked up.
    if (ib >= 0) {
        IndexBufferRecord* i = FindIndexBuffer(ib);
        if (!i || !i->buffer) return false;
        device->set_indices(i->buffer);
    }
    // States are flushed only once the buffers are known to exist, so a refused draw leaves them
    // waiting for the next one.
    FlushStates();
    device->set_stream_source(0, v->buffer, 0, uint32_t(v->stride));
    return true;
}

// Draws count primitives, not vertices, starting at vertex first: a triangle list with count 2
// reads 6 vertices. The vertex kind comes from the buffer's own record.
void D3DDisplayDevice::DrawVertexBuffer(int vb, int first, int count, uint32_t type)
{
    VertexBufferRecord* v = FindVertexBuffer(vb);
    if (!v || !BindBuffers(vb, -1)) return;
    device->set_vertex_shader(nullptr);
    if (v->fvf_index >= 0 && v->fvf_index < FVF_TABLE_SIZE) device->set_fvf(fvf_table[v->fvf_index].code);
    Check(device->draw_primitive(type, uint32_t(first), uint32_t(count)));
}

// Sets neither vertex shader nor FVF code, so DrawIndexedFVF and DrawIndexedShader set theirs
// first. The base vertex is 0, so indices count from the start of the buffer; min_index and
// vertices give the range they may touch.
void D3DDisplayDevice::DrawIndexed(int vb, int min_index, int vertices, int ib, int start, int count, uint32_t type)
{
    if (!BindBuffers(vb, ib)) return;
    Check(device->draw_indexed_primitive(type, 0, uint32_t(min_index), uint32_t(vertices), uint32_t(start),
                                         uint32_t(count)));
}

void D3DDisplayDevice::DrawIndexedFVF(int vb, int min_index, int vertices, int ib, int start, int count,
                                      uint32_t type)
{
    VertexBufferRecord* v = FindVertexBuffer(vb);
    // Both ids are looked up before the device is touched, so a missing one does not change the
    // shader or FVF code used by later draws.
    if (!v || !device || !FindIndexBuffer(ib)) return;
    device->set_vertex_shader(nullptr);
    if (v->fvf_index >= 0 && v->fvf_index < FVF_TABLE_SIZE) device->set_fvf(fvf_table[v->fvf_index].code);
    DrawIndexed(vb, min_index, vertices, ib, start, count, type);
}

void D3DDisplayDevice::DrawIndexedShader(int vb, int min_index, int vertices, int ib, int start, int count,
                                         VertexShader* shader, uint32_t type)
{
    if (!FindVertexBuffer(vb) || !FindIndexBuffer(ib) || !device) return;
    device->set_vertex_shader(shader);
    DrawIndexed(vb, min_index, vertices, ib, start, count, type);
}

void D3DDisplayDevice::DrawUserPrimitives(const void* vertices, int count, int stride, uint32_t fvf, uint32_t type)
{
    if (!device || !vertices) return;
    FlushStates();
    device->set_vertex_shader(nullptr);
    device->set_fvf(fvf);
    Check(device->draw_primitive_up(type, uint32_t(count), vertices, uint32_t(stride)));
}

void D3DDisplayDevice::DrawUserPrimitivesShader(const void* vertices, int count, int stride, VertexShader* shader,
                                                uint32_t type)
{
    if (!device || !vertices) return;
    FlushStates();
    device->set_vertex_shader(shader);
    Check(device->draw_primitive_up(type, uint32_t(count), vertices, uint32_t(stride)));
}

void D3DDisplayDevice::DrawIndexedUserPrimitives(const void* vertices, int fvf_index, int vertex_count,
                                                 const uint16_t* indices, int count, uint32_t type)
{
    // The index picks both the FVF code and the stride, so it must be in the table before either
    // is read.
    if (!device || !vertices || !indices || fvf_index < 0 || fvf_index >= FVF_TABLE_SIZE) return;
    FlushStates();
    device->set_vertex_shader(nullptr);
    device->set_fvf(fvf_table[fvf_index].code);
    Check(device->draw_indexed_primitive_up(type, 0, uint32_t(vertex_count), uint32_t(count), indices, fmt::index16,
                                            vertices, uint32_t(user_stride(fvf_index))));
}

void D3DDisplayDevice::DrawTriangle(const float* p0, const float* p1, const float* p2, const float* t0,
                                    const float* t1, const float* t2)
{
    struct Vertex {
        float x, y, z;
        uint32_t colour;
        float u, v;
    } v[3];
    const float* p[3] = {p0, p1, p2};
    const float* t[3] = {t0, t1, t2};
    // Each vertex is 12 bytes of position, 4 of colour and 8 of texture coordinates: 24 in all,
    // the stride user_stride gives for kind 1. White at full alpha leaves a texture unchanged
    // where the two are multiplied.
    for (int i = 0; i < 3; ++i) v[i] = {p[i][0], p[i][1], p[i][2], 0xFFFFFFFFu, t[i][0], t[i][1]};
    DrawUserPrimitives(v, 1, int(sizeof(Vertex)), fvf_table[1].code, pt::triangle_list);
}

// ---- lines and boxes ----------------------------------------------------------------

// Lines go through the default font (font 0), whatever font is selected.
void D3DDisplayDevice::DrawLine2D(float x1, float y1, float x2, float y2, uint32_t colour)
{
    // The alpha byte is forced to full, so 0x00FF0000 is drawn as 0xFFFF0000 and callers may leave
    // alpha out. Without font 0 nothing is drawn.
    if (TextureFont* f = FindFont(0)) f->DrawLine2D(x1, y1, x2, y2, colour | 0xFF000000u);
}

void D3DDisplayDevice::DrawLine3D(float x1, float y1, float z1, float x2, float y2, float z2, uint32_t colour)
{
    if (TextureFont* f = FindFont(0)) f->DrawLine3D(x1, y1, z1, x2, y2, z2, colour | 0xFF000000u);
}

void D3DDisplayDevice::DrawLine3DPoints(const Vector4& a, const Vector4& b, uint32_t colour)
{
    DrawLine3D(a.x, a.y, a.z, b.x, b.y, b.z, colour);
}

void D3DDisplayDevice::DrawBox(const Vector4& lo, const Vector4& hi, uint32_t colour)
{
    // The corners run round the rectangle, so neighbours in the arrays share an edge and index 3
    // joins back to 0. Two such rings and the four lines between them make the 12 edges.
    const float xs[4] = {lo.x, lo.x, hi.x, hi.x}, ys[4] = {lo.y, hi.y, hi.y, lo.y};
    for (float z : {lo.z, hi.z})
        for (int i = 0; i < 4; ++i)
            DrawLine3D(xs[i], ys[i], z, xs[(i + 1) % 4], ys[(i + 1) % 4], z, colour);
    for (int i = 0; i < 4; ++i) DrawLine3D(xs[i], ys[i], lo.z, xs[i], ys[i], hi.z, colour);
}

void D3DDisplayDevice::DrawAxes(const Matrix4&, float length)
{
    PushWorldMatrix();
    DrawLine3D(0, 0, 0, length, 0, 0, 0xFFFF0000u);
    DrawLine3D(0, 0, 0, 0, length, 0, 0xFF00FF00u);
    DrawLine3D(0, 0, 0, 0, 0, length, 0xFF0000FFu);
    PopWorldMatrix();
}

void D3DDisplayDevice::DrawAxes2(const Matrix4& m, float length) { DrawAxes(m, length); }

void D3DDisplayDevice::DrawRect2D(int x1, int y1, int x2, int y2, uint32_t colour)
{
    DrawLine2D(float(x1), float(y1), float(x2), float(y1), colour);
    DrawLine2D(float(x2), float(y1), float(x2), float(y2), colour);
    DrawLine2D(float(x2), float(y2), float(x1), float(y2), colour);
    DrawLine2D(float(x1), float(y2), float(x1), float(y1), colour);
}

// ---- quad queue ---------------------------------------------------------------------

void D3DDisplayDevice::QueueQuad(Matrix4 m, int texture, int blend, int solid, const Vector4* corners,
                                 const float* uv)
{
    if (!corners || !uv) return;
    QueuedQuad q;
    q.texture = texture;
    q.solid = solid != 0;
    q.blend = blend != 0;
    for (int i = 0; i < 4; ++i) {
        // The corners and coordinates are copied, so the caller's arrays need not outlive the
        // call. The uv pairs lie one after another: corner 2 takes uv[4] and uv[5].
        q.corners[i] = corners[i];
        q.uv[i][0] = uv[i * 2];
        q.uv[i][1] = uv[i * 2 + 1];
    }
    q.world = m;
    // Added at the front, so the quad queued last is drawn first.
    quad_queue.push_front(q);
}

void D3DDisplayDevice::ClearQuadQueue() { quad_queue.clear(); }

void D3DDisplayDevice::DrawQueuedQuads()
{
    // Runs ahead of the empty test, so deferred drawing happens even in a frame with no quads.
    DrawDeferred(viewports[current_viewport]);
    if (quad_queue.empty()) return;
    PushWorldMatrix();
    // Source and destination both count in full, which adds the quad to the picture; this takes
    // effect only for quads whose blend flag turns alpha blending on below.
    PushState(RS_SRC_BLEND, blend::one);
    PushState(RS_DEST_BLEND, blend::one);
    PushState(RS_CULL_MODE, CULL_NONE);
    PushState(RS_SPECULAR, 0);
    PushState(RS_LIGHTING, 0);
    for (const QueuedQuad& q : quad_queue) {
        SetTexture(q.texture, 0);
        if (device) {
            device->set_texture_stage_state(0, tss::color_arg2, ta::diffuse);
            // A solid quad takes its alpha from the second argument in place of the texture's.
            device->set_texture_stage_state(0, tss::alpha_op, q.solid ? top::select_arg2 : top::select_arg1);
            device->set_texture_stage_state(0, tss::alpha_arg1, ta::texture);
        }
        SetState(RS_DEPTH_WRITE, q.solid ? 1 : 0);
        SetState(RS_ALPHA_BLEND, q.blend ? 1 : 0);
        LoadWorldMatrix(q.world);
        // DrawTriangle reads three floats from each pointer, so x, y and z must lie next to each
        // other in Vector4.
        const float* c[4] = {&q.corners[0].x, &q.corners[1].x, &q.corners[2].x, &q.corners[3].x};
        // The quad is cut along the diagonal from corner 0 to corner 2, so the corners must be
        // given in order round it. Both halves wind the same way.
        DrawTriangle(c[0], c[2], c[1], q.uv[0], q.uv[2], q.uv[1]);
        DrawTriangle(c[0], c[3], c[2], q.uv[0], q.uv[3], q.uv[2]);
    }
    quad_queue.clear();
    PopState(RS_LIGHTING);
    PopState(RS_SPECULAR);
    PopState(RS_CULL_MODE);
    PopState(RS_DEST_BLEND);
    PopState(RS_SRC_BLEND);
    PopWorldMatrix();
}
