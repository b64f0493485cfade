#pragma once
// Texture fonts: the glyphs of character codes 32 to 255 drawn once into a
// square 4-bit alpha texture; text is queued as one textured screen quad per
// glyph in a dynamic vertex buffer and drawn fifty glyphs per indexed draw.
// Fonts also draw single 2-D and 3-D lines for the renderer.
//
// Life cycle: construct, InitDeviceObjects, RestoreDeviceObjects; around a
// device reset InvalidateDeviceObjects and RestoreDeviceObjects (the managed
// texture and the shared index buffer survive); the destructor releases
// everything. Results are device results; E_FAIL without a device.

#include <cstdint>
#include <optional>

#include "host/font/font.h"
#include "host/gpu/gpu.h"

// The pre-transformed textured vertex of a glyph corner (28 bytes).
struct GlyphVertex {
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
};

constexpr int FONT_FIRST_CODE = 32;
constexpr int FONT_BATCH_QUADS = 50;                       // glyphs per draw
constexpr int FONT_BUFFER_VERTICES = 4 * FONT_BATCH_QUADS; // 200
constexpr uint32_t FONT_BOLD = 0x01, FONT_ITALIC = 0x02;
constexpr uint32_t FONT_GLYPH_FVF = 0x144;                 // XYZRHW | DIFFUSE | TEX1
constexpr float FONT_GLYPH_Z = 0.9f;

// The texture side the point height asks for: 1024 above 40, 512 above 20,
// else 256. The shipped faces are wider than that size assumes, so the
// texture grows (by powers of two, up to the device's limit) until every
// glyph fits.
uint32_t texture_font_base_size(uint32_t height);

class TextureFont {
public:
    // The renderer makes fonts as (name, height, flags, null) and
    // (name, 20, 0, description); a description is copied.
    TextureFont(const char* name, uint32_t height, uint32_t flags, const FontDescription* description);
    ~TextureFont();
    TextureFont(const TextureFont&) = delete;
    TextureFont& operator=(const TextureFont&) = delete;

    gpu::Result InitDeviceObjects(gpu::Device* device);
    gpu::Result RestoreDeviceObjects();
    gpu::Result InvalidateDeviceObjects();
    gpu::Result DeleteDeviceObjects();

    // Width and height in pixels of the first `length` printable characters
    // (-1: the whole text); new lines add a row.
    gpu::Result GetTextExtent(const char* text, TextExtent* size, int length);
    // Queues the glyphs at (x, y), the top-left of the first glyph, in the
    // ARGB colour, cut to the clip rectangle when one is given. The flags
    // are not used.
    gpu::Result DrawText(float x, float y, uint32_t colour, const char* text, uint32_t flags,
                         const gpu::Rect* clip);
    void BeginBatch();
    void EndBatch();
    // Draws the queued glyphs.
    gpu::Result Flush();
    // One line at once: screen pixels; the current world, view and
    // projection with the depth test on (3D) or off (3DB).
    gpu::Result DrawLine2D(float x1, float y1, float x2, float y2, uint32_t colour);
    gpu::Result DrawLine3D(float x1, float y1, float z1, float x2, float y2, float z2, uint32_t colour);
    gpu::Result DrawLine3DB(float x1, float y1, float z1, float x2, float y2, float z2, uint32_t colour);

    char name[80] = {};
    uint32_t height = 0;        // points
    uint32_t style = 0;         // FONT_BOLD, FONT_ITALIC
    uint32_t triangles = 0;     // queued
    uint32_t vertices = 0;      // queued
    bool locked = false;
    GlyphVertex* write = nullptr;
    gpu::Device* device = nullptr;
    gpu::Texture* texture = nullptr;
    gpu::VertexBuffer* vertex_buffer = nullptr;
    uint32_t texture_width = 0, texture_height = 0;
    std::optional<FontDescription> description;
    float scale = 1.0f;         // below 1 when the glyphs are drawn smaller than asked into the texture
    float glyphs[256][4] = {};  // left, top, right, bottom in texture coordinates, codes 32-255
    gpu::StateBlock* saved_block = nullptr;
    gpu::StateBlock* drawing_block = nullptr;

    // The index buffer of 50 quads that all fonts of a device share, and how
    // many fonts of that device have their device objects.
    static gpu::IndexBuffer* SharedIndices(gpu::Device* device);
    static int FontsWithObjects(gpu::Device* device);

private:
    gpu::Result BuildGlyphs();
    gpu::Result RecordStates(gpu::StateBlock** out);
    gpu::Result DrawLine3DWith(const float* a, const float* b, uint32_t colour, bool depth);
    // One row of text in pixels (new lines and GetTextExtent).
    float RowHeight() const;
    bool counted_ = false;  // this font holds a share of the index buffer
};
