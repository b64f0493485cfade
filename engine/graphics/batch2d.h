#pragma once
// Immediate vertex batches on the renderer's dynamic vertex buffers.
//
// Every vertex stream (2-D lines and points, 2-D textured quads, 3-D lines,
// 3-D textured triangles) appends to one 1,024-vertex dynamic buffer shared
// by all batch objects of its kind, and draws what was appended with one
// call when the primitive kind, blend pair, depth test or bitmap changes,
// when the buffer is nearly full, or when the batch object is destroyed.
// Batch objects live on the caller's stack for one drawing step; nested
// batches of one kind share the buffer, and the stream state (primitive kind,
// blend pair, depth test, current bitmap) persists from one batch to the next.
//
// The buffer is appended to with no-overwrite locks and restarted with a
// discard lock once more than 1,019 vertices went through it. A buffer that
// cannot be made or locked leaves the write pointer null: primitives then add
// nothing.
//
// The 3-D batch classes of the world drawing (lines, textured triangles) use
// the same base; they are in vxflight/view/g2d_batch3d.h.

#include <cstdint>

struct BitmapNode;

constexpr int BATCH_BUFFER_VERTICES = 1024;
// A buffer whose written count passes this restarts at the next lock.
constexpr int BATCH_RESTART_ABOVE = 1019;

// Primitive kinds of the streams.
constexpr int BATCH_POINTS = 1, BATCH_LINES = 2, BATCH_TRIANGLES = 4;

// Pre-transformed screen vertices (pixels, rhw 1).
struct Vertex2D {
    float x, y, z, rhw;
    uint32_t colour;  // 0xAARRGGBB
};
struct TexVertex2D {
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(Vertex2D) == 20 && sizeof(TexVertex2D) == 28, "screen vertex layouts");

// The state one vertex kind shares among all its batch objects.
struct BatchStream {
    int fvf_index;          // renderer vertex-format table index
    int vertex_size;        // bytes
    int start_primitive;    // primitive kind at start and after a reset
    uint8_t start_depth_test;
    int buffer = -1;        // renderer vertex buffer, -1 until made
    int src_blend = 5;      // source alpha
    int dest_blend = 2;     // one
    int primitive = 1;
    int written = 0;        // vertices written since the buffer restarted
    int flushed = 0;        // of those, vertices already drawn
    uint8_t locked = 0;
    uint8_t depth_test = 0; // value pushed for the depth-test state at each flush
    uint8_t* write = nullptr;
    BitmapNode* bitmap = nullptr;  // textured kinds

    BatchStream(int fvf, int size, int primitive_kind, uint8_t depth = 0)
        : fvf_index(fvf), vertex_size(size), start_primitive(primitive_kind), start_depth_test(depth),
          primitive(primitive_kind), depth_test(depth)
    {
    }
    // Back to the start values, forgetting the buffer (the renderer that held
    // it is gone).
    void Reset();
    // Forgets the buffer and its counts, keeping the blend pair, primitive
    // kind, depth test and bitmap.
    void Restart();
};

// The streams: 2-D lines (format 5), 2-D quads (6), 3-D lines (0), 3-D
// textured triangles (1).
extern BatchStream untextured_2d_stream;
extern BatchStream textured_2d_stream;
extern BatchStream untextured_3d_stream;
extern BatchStream textured_3d_stream;
// Forgets every stream's buffer and state (a new renderer replaces the old).
void batch_streams_reset();

// The common base: construction unlocks the stream when it was locked,
// makes the buffer on first use and locks it, so a live batch always leaves
// its stream locked.
class VertexBatch {
public:
    VertexBatch(const VertexBatch&) = delete;
    VertexBatch& operator=(const VertexBatch&) = delete;
    virtual ~VertexBatch() = default;

    // The caller has written n vertices at the write pointer: count them and
    // flush when fewer than five places are left.
    virtual void Reserve(int n);
    // Draws the vertices written since the last flush (the derived classes
    // set their render states around it).
    virtual void Flush();

    // Restarts the buffer when more than 1,019 vertices are in it, then locks
    // it from the flushed count; the write pointer goes to the written count.
    void Lock();
    void Unlock();

    BatchStream& Stream() { return stream_; }
    int FormatIndex() const { return stream_.fvf_index; }
    bool WasLocked() const { return was_locked_ != 0; }

protected:
    explicit VertexBatch(BatchStream& stream);
    // Flushes first when the stream holds another primitive kind; then the
    // kind is this one.
    void BeginPrimitive(int kind);
    // Base-class draw of the pending vertices, shared by the overriding flushes.
    void DrawPending();
    // The draw with the untextured states (textures unbound, colour and alpha
    // from the vertices), culling off when asked.
    void DrawUntextured(bool culling_off);
    // The draw with the stream's bitmap bound and culling off; nothing is
    // bound while no vertices are pending.
    void DrawBitmapped();
    // Destructor step of the derived classes: unlock, flush with states,
    // lock again when the stream was locked at construction.
    void FinishBatch();
    template <typename V>
    V* At(int i)
    {
        return reinterpret_cast<V*>(stream_.write) + i;
    }

    BatchStream& stream_;
    uint8_t was_locked_ = 0;
};

// The untextured 2-D stream (format 5, 20-byte vertices).
class VertexBatch2D : public VertexBatch {
public:
    VertexBatch2D();
};

// The textured 2-D stream (format 6, 28-byte vertices).
class TexVertexBatch2D : public VertexBatch {
public:
    TexVertexBatch2D();
};

// Lines, spans, points and filled triangles in screen pixels.
class LineBatch2D : public VertexBatch2D {
public:
    // Draws what another batch left pending; colour opaque white, clipping
    // off, depth 0.999.
    LineBatch2D();
    ~LineBatch2D() override;

    // Writes the batch colour, depth and rhw 1 into the n new vertices.
    void Reserve(int n) override;
    void Flush() override { ApplyStates(); }
    // Untextured states around the draw: culling off, textures unbound,
    // colour and alpha from the vertices.
    void ApplyStates();

    void SetClipping(int flag) { clipping_ = uint8_t(flag); }
    void SetColour(int red, int green, int blue, int alpha);
    // Working-palette entry index (6-bit channels times 4) with the alpha.
    void SetPaletteColour(int index, int alpha);
    void SetColourArgb(uint32_t argb) { colour_ = argb; }
    void SetDepth(float z) { depth_ = z; }
    // The blend pair and depth-test byte flush first when they change.
    void SetBlend(int source, int destination);
    void SetDepthTest(uint8_t value);

    // A line between pixel centres; with clipping on it is cut to the clip
    // rectangle and dropped when wholly outside.
    void DrawLine(int x0, int y0, int x1, int y1);
    // A point: inside the clip rectangle less its last row and column with
    // clipping on, else inside the screen.
    void Plot(int x, int y);
    // A horizontal span x0..x1 at row y.
    void HLine(int x0, int x1, int y);
    // A filled triangle at the integer corners, unclipped.
    void Triangle(int x0, int y0, int x1, int y1, int x2, int y2);
    // A triangle with one colour per corner.
    void ShadedTriangle(int x0, int y0, uint32_t c0, int x1, int y1, uint32_t c1, int x2, int y2, uint32_t c2);

    uint32_t Colour() const { return colour_; }
    bool Clipping() const { return clipping_ != 0; }
    float Depth() const { return depth_; }

private:
    void AddVertex(int i, float x, float y);
    uint32_t colour_ = 0xFFFFFFFFu;
    uint8_t clipping_ = 0;
    float depth_ = 0.999f;
};

// Bitmaps as textured screen quads.
class QuadBatch2D : public TexVertexBatch2D {
public:
    // The textured stream draws triangle lists.
    QuadBatch2D();
    ~QuadBatch2D() override;

    void Flush() override { FlushBitmap(); }
    // Binds the current bitmap, culling off, then draws the pending quads.
    void FlushBitmap();

    // Flushes first when the pair changes.
    void SetBlendMode(int source, int destination);
    // Flushes first when another bitmap was current.
    void SetBitmap(BitmapNode* bitmap);
    // Screen corners (pixels) and the source rectangle in texels of the
    // current bitmap: two triangles at depth 0.99, texture coordinates
    // (texel + 1) / size. Nothing without a current bitmap.
    void AddQuad(int x0, int y0, int x1, int y1, float u0, float v0, float u1, float v1, uint32_t colour);
    // Four free corners (clockwise from the source's top left).
    void AddWarpedQuad(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3,
                       float left, float top, float right, float bottom, uint32_t colour);
    // One quad: mode 0 and 1 additive, 2 (source alpha, zero), 3 alpha
    // blended, any other mode keeps the pair.
    void DrawBitmap(int top, int bottom, int left, int right, BitmapNode* bitmap, float source_top,
                    float source_bottom, float source_left, float source_right, int mode, uint32_t colour);

private:
    bool TexelScale(float* su, float* sv);
    void PutTextured(int i, float x, float y, float u, float v, uint32_t colour);
};

