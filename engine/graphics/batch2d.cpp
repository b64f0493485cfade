// The vertex batches: the stream lock, count and flush cycle shared by every
// kind, and the 2-D line and quad batches.
#include "engine/graphics/batch2d.h"

#include "engine/graphics/bitmap.h"
#include "engine/graphics/displaydevice.h"
#include "engine/graphics/screen2d.h"
#include "engine/graphics/texture_cache.h"

using namespace gpu;

namespace {
// Direct3D 9 allows the discard and no-overwrite locks that Lock uses only on dynamic buffers.
constexpr uint32_t DYNAMIC_WRITE_ONLY = usage::dynamic | usage::write_only;
}

// The streams are globals shared by the batches built on them, so blend, primitive and pending
// vertices outlive a single batch object. 20 bytes is x, y, z, rhw and colour; 28 adds u and v.
BatchStream untextured_2d_stream(5, 20, BATCH_POINTS);
BatchStream textured_2d_stream(6, 28, BATCH_TRIANGLES);
BatchStream untextured_3d_stream(0, 16, BATCH_POINTS);
BatchStream textured_3d_stream(1, 24, BATCH_POINTS);

// Forgets the buffer and the counts but keeps blend, depth test, primitive and bitmap, so a batch
// continues with its settings on a new buffer. Nothing is unlocked or freed.
void BatchStream::Restart()
{
    buffer = -1;
    written = 0;
    flushed = 0;
    locked = 0;
    write = nullptr;
}

// Goes further than Restart: the drawing settings return to their starting values and the bitmap
// is dropped too.
void BatchStream::Reset()
{
    buffer = -1;
    src_blend = 5;
    dest_blend = 2;
    primitive = start_primitive;
    written = 0;
    flushed = 0;
    locked = 0;
    depth_test = start_depth_test;
    write = nullptr;
    bitmap = nullptr;
}

// ---- the shared stream cycle ----------------------------------------------------------

VertexBatch::VertexBatch(BatchStream& stream) : stream_(stream)
{
    // A buffer the renderer does not know belonged to a renderer since
    // replaced: the stream starts again on a buffer of the current one.
    if (stream_.buffer >= 0 && g_renderer && !g_renderer->FindVertexBuffer(stream_.buffer)) stream_.Restart();
    // Tells FinishBatch whether a batch around this one held the lock and needs it back.
    was_locked_ = stream_.locked;
    // Pending vertices stay in the buffer and stay counted.
    if (stream_.locked) Unlock();
    // The buffer is made by the first batch that finds a renderer. Without one, buffer stays -1,
    // Lock leaves write null and the drawing methods add nothing.
    if (stream_.buffer < 0 && g_renderer)
        stream_.buffer = g_renderer->CreateVertexBuffer(BATCH_BUFFER_VERTICES, stream_.fvf_index, DYNAMIC_WRITE_ONLY);
    Lock();
}

void VertexBatch::Lock()
{
    BatchStream& s = stream_;
    // Near the end of the buffer, pending vertices are drawn before writing starts again at the
    // front. The stream is not locked here, so the flush does not call back into Lock.
    if (s.written > BATCH_RESTART_ABOVE) {
        Flush();
        s.written = 0;
        s.flushed = 0;
    }
    uint8_t* p = nullptr;
    if (g_renderer && s.buffer >= 0) {
        // no_overwrite promises the driver that vertices already handed over for drawing are left
        // alone, so it need not wait for them.
        const uint32_t flags = s.flushed == 0 ? lock::discard : lock::no_overwrite;
        p = static_cast<uint8_t*>(
            g_renderer->LockVertexBuffer(s.buffer, s.flushed, BATCH_BUFFER_VERTICES - s.flushed, flags));
    }
    // The lock starts at the first vertex not yet drawn; new vertices go
    // after any still pending, so a batch made inside another never writes
    // over the outer one's queue.
    s.write = p ? p + (s.written - s.flushed) * s.vertex_size : nullptr;
    // A failed lock shows as a null write pointer, which callers test before storing vertices.
    s.locked = p ? 1 : 0;
}

void VertexBatch::Unlock()
{
    BatchStream& s = stream_;
    // A second call does nothing. The counts are untouched, so pending vertices stay queued.
    if (!s.locked) return;
    if (g_renderer) g_renderer->UnlockVertexBuffer(s.buffer);
    s.write = nullptr;
    s.locked = 0;
}

// Counts n vertices that the caller has already stored at write, rather than making room for them.
// It may flush and lock again, so pointers got from At before the call must not be used after it.
void VertexBatch::Reserve(int n)
{
    BatchStream& s = stream_;
    if (s.write) s.write += n * s.vertex_size;
    s.written += n;
    // Flushes while a few vertices of room remain; the Lock that follows decides whether to
    // restart at the front.
    if (s.written + 4 >= BATCH_BUFFER_VERTICES) Flush();
}

void VertexBatch::Flush()
{
    DrawPending();
}

void VertexBatch::DrawPending()
{
    BatchStream& s = stream_;
    // Turns vertices into primitives: 6 pending vertices are 3 lines or 2 triangles. An unknown
    // primitive returns with the vertices still pending.
    int n = s.written - s.flushed;
    switch (s.primitive) {
    case BATCH_POINTS: break;
    case BATCH_LINES: n /= 2; break;
    case BATCH_TRIANGLES: n /= 3; break;
    default: return;
    }
    // Vertices that make no whole primitive, or that have no renderer to draw them, are dropped by
    // counting them as drawn.
    if (n <= 0 || !g_renderer) {
        s.flushed = s.written;
        return;
    }
    // The buffer has to be unlocked while it is drawn from; the lock is taken again afterwards if
    // it was held on entry.
    const bool was_locked = s.locked != 0;
    if (was_locked) Unlock();
    g_renderer->SetPixelShader(-1);
    g_renderer->PushState(RS_SRC_BLEND, uint32_t(s.src_blend));
    g_renderer->PushState(RS_DEST_BLEND, uint32_t(s.dest_blend));
    g_renderer->PushState(RS_ALPHA_BLEND, 1);
    g_renderer->PushState(RS_DEPTH_TEST, s.depth_test);
    g_renderer->DrawVertexBuffer(s.buffer, s.flushed, n, uint32_t(s.primitive));
    g_renderer->PopState(RS_DEST_BLEND);
    g_renderer->PopState(RS_SRC_BLEND);
    g_renderer->PopState(RS_ALPHA_BLEND);
    g_renderer->PopState(RS_DEPTH_TEST);
    // Must come before Lock, which takes its offset and its flags from flushed. Leftovers are
    // skipped too: 7 triangle vertices draw 2 triangles and the seventh is lost.
    s.flushed = s.written;
    if (was_locked) Lock();
}

void VertexBatch::DrawUntextured(bool culling_off)
{
    // With nothing queued DrawPending only settles the counts, and the texture states are left
    // alone.
    if (stream_.written == stream_.flushed || !g_renderer) {
        DrawPending();
        return;
    }
    if (culling_off) g_renderer->PushState(RS_CULL_MODE, CULL_NONE);
    g_renderer->SetTexture(-1, 0);
    // Colour and alpha both come from the vertex alone. These stage states are set, not pushed, so
    // they stay in force after the draw.
    g_renderer->SetTextureStageState(0, tss::color_op, top::select_arg2);
    g_renderer->SetTextureStageState(0, tss::color_arg2, ta::diffuse);
    g_renderer->SetTextureStageState(0, tss::alpha_op, top::select_arg2);
    g_renderer->SetTextureStageState(0, tss::alpha_arg2, ta::diffuse);
    DrawPending();
    if (culling_off) g_renderer->PopState(RS_CULL_MODE);
}

void VertexBatch::DrawBitmapped()
{
    // Without a bitmap nothing was queued: there is nothing to bind.
    if (!stream_.bitmap || stream_.written == stream_.flushed || !g_renderer) {
        DrawPending();
        return;
    }
    g2d_bind_bitmap(stream_.bitmap, &default_material);
    // Warped quads can be wound either way, so neither side may be culled.
    g_renderer->PushState(RS_CULL_MODE, CULL_NONE);
    DrawPending();
    g_renderer->PopState(RS_CULL_MODE);
}

void VertexBatch::BeginPrimitive(int kind)
{
    // Pending vertices are counted and drawn by the stream's current primitive, so they must go
    // out before it changes; otherwise the two ends of a line would be taken for part of a
    // triangle.
    if (stream_.primitive != kind) Flush();
    stream_.primitive = kind;
}

void VertexBatch::FinishBatch()
{
    // Unlocking first keeps the flush from locking again. The lock is then restored only for a
    // surrounding batch, whose own pending vertices have been drawn along with these.
    if (stream_.locked) Unlock();
    Flush();
    if (was_locked_) Lock();
}

VertexBatch2D::VertexBatch2D() : VertexBatch(untextured_2d_stream) {}

TexVertexBatch2D::TexVertexBatch2D() : VertexBatch(textured_2d_stream) {}

// ---- LineBatch2D ---------------------------------------------------------------------

LineBatch2D::LineBatch2D()
{
    // Draws what an earlier batch left on the shared stream before this one adds to it.
    Flush();
}

LineBatch2D::~LineBatch2D()
{
    FinishBatch();
}

void LineBatch2D::Reserve(int n)
{
    // AddVertex stores only x and y; colour, depth and rhw are filled in here for the same n
    // vertices before the base class counts them.
    for (int i = 0; i < n && stream_.write; ++i) {
        Vertex2D* v = At<Vertex2D>(i);
        v->colour = colour_;
        v->z = depth_;
        v->rhw = 1.0f;
    }
    VertexBatch::Reserve(n);
}

void LineBatch2D::ApplyStates()
{
    DrawUntextured(true);
}

void LineBatch2D::SetColour(int red, int green, int blue, int alpha)
{
    // Only alpha is cut to 8 bits. Red, green and blue must be 0 to 255: a red of 256 would reach
    // into the alpha byte.
    colour_ = uint32_t(red) << 16 | uint32_t(green) << 8 | uint32_t(blue) | (uint32_t(alpha) & 0xFFu) << 24;
}

void LineBatch2D::SetPaletteColour(int index, int alpha)
{
    // Three bytes per entry; an index past 255 wraps round. The shift by 2 turns 63 into 252, and
    // bits above the lower six are lost.
    const uint8_t* p = palette_working + (index & 0xFF) * 3;
    const uint32_t r = (uint32_t(p[0]) << 2) & 0xFFu, g = (uint32_t(p[1]) << 2) & 0xFFu,
                   b = (uint32_t(p[2]) << 2) & 0xFFu;
    colour_ = r << 16 | g << 8 | b | (uint32_t(alpha) & 0xFFu) << 24;
}

void LineBatch2D::SetBlend(int source, int destination)
{
    // Blend is applied when the queue is drawn, not when a vertex is added, so older vertices must
    // be drawn before it changes. SetDepthTest and the quad batch's SetBlendMode do the same.
    if (source != stream_.src_blend || destination != stream_.dest_blend) Flush();
    stream_.src_blend = source;
    stream_.dest_blend = destination;
}

void LineBatch2D::SetDepthTest(uint8_t value)
{
    if (value != stream_.depth_test) Flush();
    stream_.depth_test = value;
}

void LineBatch2D::AddVertex(int i, float x, float y)
{
    Vertex2D* v = At<Vertex2D>(i);
    v->x = x;
    v->y = y;
}

void LineBatch2D::DrawLine(int x0, int y0, int x1, int y1)
{
    // Comes before the write test because a flush in it locks again and can change write.
    BeginPrimitive(BATCH_LINES);
    if (!stream_.write) return;
    if (clipping_) {
        // True means no part of the line is left. Otherwise the shortened ends are in the shared
        // g2d_clipped_line, to be copied out before another clip call.
        if (g2d_clip_line(x0, y0, x1, y1)) return;
        x0 = g2d_clipped_line.x0;
        y0 = g2d_clipped_line.y0;
        x1 = g2d_clipped_line.x1;
        y1 = g2d_clipped_line.y1;
    }
    // Lines and points are shifted half a pixel up and left, so 10 becomes 9.5; the triangles
    // below use their coordinates unshifted.
    AddVertex(0, float(x0) - 0.5f, float(y0) - 0.5f);
    AddVertex(1, float(x1) - 0.5f, float(y1) - 0.5f);
    Reserve(2);
}

void LineBatch2D::Plot(int x, int y)
{
    BeginPrimitive(BATCH_POINTS);
    if (!stream_.write) return;
    if (clipping_) {
        // The right and bottom edges are exclusive: with right at 640 the last column is 639.
        // Without clipping the screen's own edges apply instead.
        if (x < g2d_clip.left || x > g2d_clip.right - 1 || y < g2d_clip.top || y > g2d_clip.bottom - 1) return;
    } else if (x < 0 || x > screen_width - 1 || y < 0 || y > screen_height - 1) {
        return;
    }
    AddVertex(0, float(x) - 0.5f, float(y) - 0.5f);
    Reserve(1);
}

void LineBatch2D::HLine(int x0, int x1, int y)
{
    BeginPrimitive(BATCH_LINES);
    if (!stream_.write) return;
    if (clipping_) {
        if (y < g2d_clip.top || y > g2d_clip.bottom) return;
        if (g2d_clip_line(x0, y, x1, y)) return;
        x0 = g2d_clipped_line.x0;
        x1 = g2d_clipped_line.x1;
    }
    AddVertex(0, float(x0) - 0.5f, float(y) - 0.5f);
    AddVertex(1, float(x1) - 0.5f, float(y) - 0.5f);
    Reserve(2);
}

void LineBatch2D::Triangle(int x0, int y0, int x1, int y1, int x2, int y2)
{
    BeginPrimitive(BATCH_TRIANGLES);
    if (!stream_.write) return;
    // Neither triangle method looks at clipping_, so the caller has to keep the corners inside the
    // clip rectangle.
    AddVertex(0, float(x0), float(y0));
    AddVertex(1, float(x1), float(y1));
    AddVertex(2, float(x2), float(y2));
    Reserve(3);
}

void LineBatch2D::ShadedTriangle(int x0, int y0, uint32_t c0, int x1, int y1, uint32_t c1, int x2, int y2,
                                 uint32_t c2)
{
    BeginPrimitive(BATCH_TRIANGLES);
    if (!stream_.write) return;
    const int xs[3] = {x0, x1, x2}, ys[3] = {y0, y1, y2};
    const uint32_t cs[3] = {c0, c1, c2};
    for (int i = 0; i < 3; ++i) {
        Vertex2D* v = At<Vertex2D>(i);
        *v = Vertex2D{float(xs[i]), float(ys[i]), depth_, 1.0f, cs[i]};
    }
    // Calls the base version by name, because this class's Reserve would overwrite the three
    // corner colours with colour_.
    VertexBatch::Reserve(3);
}

// ---- QuadBatch2D -----------------------------------------------------------------------

QuadBatch2D::QuadBatch2D()
{
    stream_.primitive = BATCH_TRIANGLES;
}

QuadBatch2D::~QuadBatch2D()
{
    FinishBatch();
}

void QuadBatch2D::FlushBitmap()
{
    DrawBitmapped();
}

void QuadBatch2D::SetBlendMode(int source, int destination)
{
    if (source != stream_.src_blend || destination != stream_.dest_blend) Flush();
    stream_.src_blend = source;
    stream_.dest_blend = destination;
}

void QuadBatch2D::SetBitmap(BitmapNode* bitmap)
{
    // Queued quads belong to the old bitmap and are drawn first. With no old bitmap there are
    // none, since AddWarpedQuad refuses to queue without one.
    if (bitmap != stream_.bitmap && stream_.bitmap) Flush();
    stream_.bitmap = bitmap;
}

bool QuadBatch2D::TexelScale(float* su, float* sv)
{
    const BitmapNode* b = stream_.bitmap;
    // A bitmap of no size has no texels to map.
    if (!b || b->width <= 0 || b->height <= 0) return false;
    *su = float(b->width);
    *sv = float(b->height);
    return true;
}

void QuadBatch2D::PutTextured(int i, float x, float y, float u, float v, uint32_t colour)
{
    *At<TexVertex2D>(i) = TexVertex2D{x, y, 0.99f, 1.0f, colour, u, v};
}

void QuadBatch2D::AddQuad(int x0, int y0, int x1, int y1, float u0, float v0, float u1, float v1, uint32_t colour)
{
    // Corners go round from top left to top right, bottom right and bottom left, the order
    // AddWarpedQuad expects.
    const float l = float(x0), t = float(y0), r = float(x1), b = float(y1);
    AddWarpedQuad(l, t, r, t, r, b, l, b, u0, v0, u1, v1, colour);
}

void QuadBatch2D::AddWarpedQuad(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3,
                                float left, float top, float right, float bottom, uint32_t colour)
{
    float w = 0.0f, h = 0.0f;
    // Returns before touching the stream when there is no bitmap or it has no size, which also
    // rules out dividing by zero below.
    if (!TexelScale(&w, &h)) return;
    BeginPrimitive(BATCH_TRIANGLES);
    if (!stream_.write) return;
    // Texel positions are moved on by one before the division: in a bitmap 64 wide, left 0 and
    // right 31 give 1/64 and 0.5.
    const float ul = (left + 1.0f) / w, vt = (top + 1.0f) / h, ur = (right + 1.0f) / w, vb = (bottom + 1.0f) / h;
    PutTextured(0, x0, y0, ul, vt, colour);
    PutTextured(1, x1, y1, ur, vt, colour);
    PutTextured(2, x2, y2, ur, vb, colour);
    // Counted one triangle at a time, so a flush in between finds whole triangles only. That flush
    // locks again and may fail, hence the second write test.
    Reserve(3);
    if (!stream_.write) return;
    PutTextured(0, x0, y0, ul, vt, colour);
    PutTextured(1, x2, y2, ur, vb, colour);
    PutTextured(2, x3, y3, ul, vb, colour);
    Reserve(3);
}

void QuadBatch2D::DrawBitmap(int top, int bottom, int left, int right, BitmapNode* bitmap, float source_top,
                             float source_bottom, float source_left, float source_right, int mode, uint32_t colour)
{
    // Modes 0 and 1 add the bitmap to the picture, 2 replaces what is there, 3 blends by alpha;
    // other values keep the blend already set.
    switch (mode) {
    case 0:
    case 1: SetBlendMode(blend::src_alpha, blend::one); break;
    case 2: SetBlendMode(blend::src_alpha, blend::zero); break;
    case 3: SetBlendMode(blend::src_alpha, blend::inv_src_alpha); break;
    default: break;
    }
    SetBitmap(bitmap);
    // The order changes here: DrawBitmap takes top, bottom, left, right, while AddQuad takes left,
    // top, right, bottom.
    AddQuad(left, top, right, bottom, source_left, source_top, source_right, source_bottom, colour);
}

// ---- streams ---------------------------------------------------------------------------

void batch_streams_reset()
{
    // Queued vertices are forgotten undrawn and locks are dropped without an unlock, so no batch
    // should be alive when this is called.
    untextured_2d_stream.Reset();
    textured_2d_stream.Reset();
    untextured_3d_stream.Reset();
    textured_3d_stream.Reset();
}
