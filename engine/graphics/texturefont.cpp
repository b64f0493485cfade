// Texture fonts: glyphs drawn once into an A4R4G4B4 texture, text queued as
// screen quads and drawn fifty glyphs at a time; single lines drawn at once.
#include "engine/graphics/texturefont.h"

#include "engine/graphics/enginelog.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

using namespace gpu;

namespace {

// The index buffer of each device's fonts and how many fonts hold it.
struct SharedIndexBuffer {
    // Made by the first font that needs it on the device, and released when the count below falls
    // to zero.
    IndexBuffer* buffer = nullptr;
    int fonts = 0;
};
// The map is built on the first call, so it exists for whichever font asks first.
std::map<Device*, SharedIndexBuffer>& shared_buffers()
{
    static std::map<Device*, SharedIndexBuffer> buffers;
    return buffers;
}

// Field order and sizes must match the xyzrhw and diffuse format that DrawLine2D sets, because the
// device reads these bytes directly.
struct LineVertex2D {
    float x, y, z, rhw;
    uint32_t colour;
};
// Matches the xyz and diffuse format set in DrawLine3DWith. It has no rhw, so these points still
// go through the device's transforms.
struct LineVertex3D {
    float x, y, z;
    uint32_t colour;
};

// Below this the glyphs would be too small to read; a font that still does
// not fit keeps its last rows clipped.
constexpr float SMALLEST_SCALE = 1.0f / 16.0f;

// Where each glyph goes in a square texture of the given side: false when a
// row runs past the bottom.
bool lay_out(const TextExtent (&sizes)[256], uint32_t side, int (&xs)[256], int (&ys)[256])
{
    int x = 0, y = 0;
    bool fits = true;
    for (int c = FONT_FIRST_CODE; c < 256; ++c) {
        // The extra pixel keeps neighbouring glyphs apart. With a side of 256 and glyphs 10 wide,
        // each takes 11: the 23rd ends at 253, and the 24th would need 264, so it starts a new
        // row.
        if (x + sizes[c].cx + 1 > int(side)) {
            x = 0;
            y += sizes[c].cy + 1;
        }
        xs[c] = x;
        ys[c] = y;
        // The loop goes on after a miss, so every glyph has a position even when the caller has to
        // accept a clipped layout.
        if (y + sizes[c].cy > int(side)) fits = false;
        x += sizes[c].cx + 1;
    }
    return fits;
}

}  // namespace

// Only a starting guess from the font height: 20 gives 256, 21 to 40 give 512, and 41 or more
// gives 1024. BuildGlyphs enlarges the texture if the glyphs need more.
uint32_t texture_font_base_size(uint32_t height)
{
    return height > 40 ? 1024u : height > 20 ? 512u : 256u;
}

IndexBuffer* TextureFont::SharedIndices(Device* d)
{
    // Uses find rather than the index operator, so that asking about a device does not add an
    // empty entry for it.
    auto it = shared_buffers().find(d);
    return it == shared_buffers().end() ? nullptr : it->second.buffer;
}

int TextureFont::FontsWithObjects(Device* d)
{
    auto it = shared_buffers().find(d);
    return it == shared_buffers().end() ? 0 : it->second.fonts;
}

// Only stores the request. InitDeviceObjects and then RestoreDeviceObjects must run before text
// can be drawn.
TextureFont::TextureFont(const char* font_name, uint32_t h, uint32_t flags, const FontDescription* desc)
    : height(h), style(flags)
{
    if (font_name) std::strncpy(name, font_name, sizeof name - 1);
    if (desc) description = *desc;
}

// Unlocks first, then releases in the reverse order of creation. Each step can be repeated, so a
// font whose objects are already gone passes through without releasing anything twice.
TextureFont::~TextureFont()
{
    EndBatch();
    InvalidateDeviceObjects();
    DeleteDeviceObjects();
}

// ---- device objects ------------------------------------------------------------------

Result TextureFont::InitDeviceObjects(Device* d)
{
    device = d;
    scale = 1.0f;
    if (!device) return err_fail;
    uint32_t side = texture_font_base_size(height);
    const uint32_t limit = std::min(device->caps().max_texture_width, device->caps().max_texture_height);
    if (limit < side) {
        // A device limited to 512 where 1024 is wanted gives a scale of 0.5: glyphs are made at
        // half size, and the drawing and measuring code divides by the scale to bring them back to
        // full size.
        scale = float(limit) / float(side);
        side = limit;
    }
    texture_width = texture_height = side;
    const Result r = BuildGlyphs();
    if (failed(r)) return r;

    SharedIndexBuffer& shared = shared_buffers()[device];
    if (!shared.buffer) {
        IndexBuffer* ib = nullptr;
        const Result made = device->create_index_buffer(FONT_BATCH_QUADS * 6 * 2, usage::write_only, fmt::index16,
                                                        pool::managed, &ib);
        if (failed(made)) {
            // The index operator above has just added an entry; without any font holding it, it is
            // taken out again.
            if (shared.fonts == 0) shared_buffers().erase(device);
            return made;
        }
        void* p = nullptr;
        if (succeeded(ib->lock(0, 0, &p, 0))) {
            uint16_t* idx = static_cast<uint16_t*>(p);
            // Corners are numbered top left, bottom left, top right, bottom right, as DrawText
            // writes them. Quad 1 starts at vertex 4 and gets 5, 4, 7 and 6, 7, 4, both clockwise
            // on the screen, which the counter-clockwise culling in RecordStates leaves visible.
            for (uint16_t q = 0; q < FONT_BATCH_QUADS; ++q) {
                const uint16_t v = uint16_t(4 * q);
                const uint16_t quad[6] = {uint16_t(v + 1), v, uint16_t(v + 3), uint16_t(v + 2), uint16_t(v + 3), v};
                std::memcpy(idx + 6 * q, quad, sizeof quad);
            }
            ib->unlock();
        }
        shared.buffer = ib;
    }
    // Counted only once everything has succeeded; counted_ tells DeleteDeviceObjects that this
    // font has a share to give back.
    ++shared.fonts;
    counted_ = true;
    return ok;
}

// The host font of the object (or of its description) at the current text scale.
static HostFont* make_font(const TextureFont& f)
{
    // A description takes precedence over the name, height and style given to the constructor.
    if (f.description) {
        FontDescription d = *f.description;
        d.char_set = 1;
        if (f.scale != 1.0f) {
            d.height = int32_t(std::lround(d.height * double(f.scale)));
            d.width = int32_t(std::lround(d.width * double(f.scale)));
        }
        return font_create_from(d);
    }
    // The scale is applied to the dots per inch, not to the point height. A 12 point font at 96
    // dpi comes to 12 * 96 / 72 = 16 pixels, and at a scale of 0.5 to 8; the result is passed on
    // negated.
    const int dpi = int(std::floor(font_logical_dpi() * f.scale));
    const int pixels = -font_mul_div(int32_t(f.height), dpi, 72);
    return font_create(f.name, pixels, (f.style & FONT_BOLD) ? FONT_WEIGHT_BOLD : FONT_WEIGHT_NORMAL,
                       (f.style & FONT_ITALIC) != 0);
}

// Searches for a font scale and texture size that hold all the glyphs, then draws them once into a
// host bitmap and copies that into the texture. Growing the texture is tried before shrinking the
// font, since smaller glyphs lose detail when enlarged on the screen.
Result TextureFont::BuildGlyphs()
{
    const uint32_t limit = std::min(device->caps().max_texture_width, device->caps().max_texture_height);
    HostFont* font = nullptr;
    TextExtent sizes[256] = {};
    int xs[256] = {}, ys[256] = {};
    // Each way out by break leaves the font alive for the drawing below, while each new pass
    // deletes it first, so one font is held at a time.
    for (;;) {
        font = make_font(*this);
        if (!font) {
            // Said once for each file, whichever face names it.
            EngineLog::Warning("%s", font_last_error());
            return err_fail;
        }
        TextCanvas measure;
        measure.SelectFont(font);
        for (int c = FONT_FIRST_CODE; c < 256; ++c) {
            const char one = char(c);
            measure.GetTextExtent(&one, 1, sizes[c]);
        }
        if (lay_out(sizes, texture_width, xs, ys)) break;
        // The glyphs do not fit: a larger texture while the device takes
        // one, else smaller glyphs drawn larger on the screen.
        if (texture_width * 2 <= limit) {
            texture_width = texture_height = texture_width * 2;
            // The font has not changed, so the measured sizes still hold and only the layout is
            // repeated.
            if (lay_out(sizes, texture_width, xs, ys)) break;
            font_delete(font);
            continue;
        }
        // From 1 the scale can fall to 1/2, 1/4, 1/8 and 1/16; the next halving would go below the
        // limit, so the loop ends with the last layout.
        if (scale / 2 < SMALLEST_SCALE) break;
        scale /= 2;
        font_delete(font);
    }

    Texture* t = nullptr;
    Result r = device->create_texture(texture_width, texture_height, 1, 0, fmt::a4r4g4b4, pool::managed, &t);
    if (failed(r)) {
        font_delete(font);
        return r;
    }
    // Stored in the member before the remaining steps, so that if one of them fails
    // DeleteDeviceObjects still releases the texture.
    texture = t;

    HostBitmap* bitmap = bitmap_create(int(texture_width), int(texture_height), BitmapOrder::TopDown);
    if (!bitmap) {
        font_delete(font);
        return err_out_of_memory;
    }
    TextCanvas canvas(bitmap);
    canvas.SelectFont(font);
    canvas.SetTextColour(0xFFFFFF);
    canvas.SetBackColour(0);
    canvas.SetOpaque(true);
    const float tw = float(texture_width), th = float(texture_height);
    for (int c = FONT_FIRST_CODE; c < 256; ++c) {
        const char one = char(c);
        canvas.DrawText(xs[c], ys[c], &one, 1);
        // Texture coordinates are fractions of the texture's side. The right and bottom edges use
        // the measured size without the extra pixel, so the gap is not drawn.
        glyphs[c][0] = float(xs[c]) / tw;
        glyphs[c][1] = float(ys[c]) / th;
        glyphs[c][2] = float(xs[c] + sizes[c].cx) / tw;
        // A row that still runs past the bottom is cut there.
        glyphs[c][3] = std::min(float(ys[c] + sizes[c].cy), th) / th;
        // A row that starts below the texture collapses to no height instead of a negative one: in
        // a texture 512 high, a top at 600 is brought back to 1.0, the same as its bottom.
        glyphs[c][1] = std::min(glyphs[c][1], glyphs[c][3]);
    }

    LockedRect locked;
    r = texture->lock_rect(0, &locked, nullptr, 0);
    if (succeeded(r)) {
        for (uint32_t y = 0; y < texture_height; ++y) {
            const uint32_t* from = bitmap_row(bitmap, int(y));
            // Steps by the locked pitch, which may be longer than the row's own pixels.
            uint16_t* to = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(locked.bits) + size_t(y) * locked.pitch);
            for (uint32_t x = 0; x < texture_width; ++x) {
                // White text on black makes the low byte the glyph's coverage. Its upper four bits
                // become the alpha over full white, so 0x80 is stored as 0x8FFF and the vertex
                // colour alone tints the text; anything under 0x10 becomes 0.
                const uint16_t a = uint16_t((from[x] & 0xFF) >> 4);
                to[x] = a ? uint16_t(a << 12 | 0x0FFF) : 0;
            }
        }
        texture->unlock_rect(0);
    }
    bitmap_delete(bitmap);
    font_delete(font);
    return r;
}

// Records one list of states into a block. Both blocks come from this same list, so capturing
// saved_block covers everything drawing_block changes. A state that drawing alters but that is
// absent here would stay altered afterwards. The vertex format, stream, indices and shader are not
// in the list and are not put back.
Result TextureFont::RecordStates(StateBlock** out)
{
    Result r = device->begin_state_block();
    if (failed(r)) return r;
    device->set_texture(0, texture);
    device->set_render_state(rs::alpha_blend_enable, 1);
    device->set_render_state(rs::src_blend, blend::src_alpha);
    device->set_render_state(rs::dest_blend, blend::inv_src_alpha);
    device->set_render_state(rs::alpha_test_enable, 1);
    // Drops nearly invisible pixels. The faintest stored alpha, 1 of 15, is about 17 of 255 and
    // passes with an opaque colour, but with a colour alpha of 0x40 it falls to about 4 and is
    // dropped.
    device->set_render_state(rs::alpha_ref, 0x08);
    device->set_render_state(rs::alpha_func, cmp::greater_equal);
    device->set_render_state(rs::fill_mode, fill::solid);
    device->set_render_state(rs::cull_mode, cull::ccw);
    device->set_render_state(rs::zenable, zb::off);
    device->set_render_state(rs::stencil_enable, 0);
    device->set_render_state(rs::clipping, 1);
    device->set_render_state(rs::clip_plane_enable, 0);
    device->set_render_state(rs::vertex_blend, 0);
    device->set_render_state(rs::indexed_vertex_blend_enable, 0);
    device->set_render_state(rs::fog_enable, 0);
    device->set_texture_stage_state(0, tss::color_op, top::modulate);
    device->set_texture_stage_state(0, tss::color_arg1, ta::texture);
    device->set_texture_stage_state(0, tss::color_arg2, ta::diffuse);
    device->set_texture_stage_state(0, tss::alpha_op, top::modulate);
    device->set_texture_stage_state(0, tss::alpha_arg1, ta::texture);
    device->set_texture_stage_state(0, tss::alpha_arg2, ta::diffuse);
    device->set_sampler_state(0, samp::min_filter, texf::point);
    device->set_sampler_state(0, samp::mag_filter, texf::point);
    device->set_sampler_state(0, samp::mip_filter, texf::none);
    device->set_texture_stage_state(0, tss::tex_coord_index, 0);
    device->set_texture_stage_state(0, tss::texture_transform_flags, ttff::disable);
    device->set_texture_stage_state(1, tss::color_op, top::disable);
    device->set_texture_stage_state(1, tss::alpha_op, top::disable);
    return device->end_state_block(out);
}

// Makes the objects that InvalidateDeviceObjects releases. It must follow InitDeviceObjects,
// because the blocks record the glyph texture. On failure, what was already made stays in its
// member for InvalidateDeviceObjects to release.
Result TextureFont::RestoreDeviceObjects()
{
    if (!device) return err_fail;
    VertexBuffer* vb = nullptr;
    Result r = device->create_vertex_buffer(FONT_BUFFER_VERTICES * sizeof(GlyphVertex),
                                            usage::dynamic | usage::write_only, 0, pool::default_, &vb);
    if (failed(r)) return r;
    vertex_buffer = vb;
    r = RecordStates(&saved_block);
    if (failed(r)) return r;
    return RecordStates(&drawing_block);
}

Result TextureFont::InvalidateDeviceObjects()
{
    // The buffer has to be unlocked before it is released, and the write pointer into it cleared.
    EndBatch();
    if (vertex_buffer) vertex_buffer->release();
    vertex_buffer = nullptr;
    if (saved_block) saved_block->release();
    if (drawing_block) drawing_block->release();
    saved_block = drawing_block = nullptr;
    // The queued glyphs went with the buffer.
    triangles = vertices = 0;
    return ok;
}

// Gives up the texture and this font's share of the index buffer, then forgets the device, so
// InitDeviceObjects is needed before the font is used again.
Result TextureFont::DeleteDeviceObjects()
{
    EndBatch();
    if (texture) texture->release();
    texture = nullptr;
    if (counted_ && device) {
        auto it = shared_buffers().find(device);
        // The last font on the device releases the buffer and removes the entry; the others only
        // lower the count.
        if (it != shared_buffers().end() && --it->second.fonts <= 0) {
            if (it->second.buffer) it->second.buffer->release();
            shared_buffers().erase(it);
        }
    }
    counted_ = false;
    device = nullptr;
    return ok;
}

// ---- text -------------------------------------------------------------------------------

float TextureFont::RowHeight() const
{
    // The space glyph stands for every row. If it is 16 texels high at a scale of 0.5, a row is 32
    // pixels.
    return (glyphs[' '][3] - glyphs[' '][1]) * float(texture_height) / scale;
}

// Measures without drawing, using the same advances as DrawText. With glyphs 10 wide and rows 20
// high, "ab\nabc" gives 30 by 40. Empty text is 0 wide but one row high, and a trailing newline
// adds a row.
Result TextureFont::GetTextExtent(const char* text, TextExtent* size, int length)
{
    if (!text || !size) return err_fail;
    const float row = RowHeight();
    float h = row, w = 0.0f, row_width = 0.0f;
    int counted = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        // A negative length means the whole text. Newlines and codes below the first glyph do not
        // count towards it.
        if (length >= 0 && counted >= length) break;
        if (*p == '\n') {
            h += row;
            row_width = 0.0f;
            continue;
        }
        if (*p < FONT_FIRST_CODE) continue;
        row_width += (glyphs[*p][2] - glyphs[*p][0]) * float(texture_width) / scale;
        // Keeps the widest row, since a newline sets row_width back to 0.
        w = std::max(w, row_width);
        ++counted;
    }
    size->cx = int(w);
    size->cy = int(h);
    return ok;
}

// Does nothing when already locked or without a buffer. If the lock fails, write stays null and
// DrawText queues nothing.
void TextureFont::BeginBatch()
{
    if (locked || !vertex_buffer) return;
    if (vertices > FONT_BUFFER_VERTICES - 4) vertices = 0;
    void* p = nullptr;
    // An empty queue asks for fresh storage, so the device may still be reading the previous
    // batch. With glyphs queued, no_overwrite keeps them and promises not to touch them.
    if (failed(vertex_buffer->lock(0, 0, &p, vertices == 0 ? lock::discard : lock::no_overwrite))) return;
    locked = true;
    // Queued vertices stay where they are; new ones follow them.
    write = static_cast<GlyphVertex*>(p) + vertices;
}

// Only unlocks; the vertex and triangle counts stay, so a later BeginBatch carries on behind the
// queued glyphs.
void TextureFont::EndBatch()
{
    if (!locked) return;
    locked = false;
    if (vertex_buffer) vertex_buffer->unlock();
    write = nullptr;
}

// Queues four vertices for each visible glyph and leaves the buffer locked. The text appears on
// the device only when Flush runs, either from the caller or from here when the buffer is full.
Result TextureFont::DrawText(float x, float y, uint32_t colour, const char* text, uint32_t, const Rect* clip)
{
    if (!device) return err_fail;
    if (!text) return ok;
    if (!locked) BeginBatch();
    const float fx = float(texture_width) / scale, fy = float(texture_height) / scale;
    const float start_x = x;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        const unsigned c = *p;
        if (c == '\n') {
            x = start_x;
            y += RowHeight();
            continue;
        }
        if (c < FONT_FIRST_CODE) continue;
        float u0 = glyphs[c][0], v0 = glyphs[c][1], u1 = glyphs[c][2], v1 = glyphs[c][3];
        const float w = (u1 - u0) * fx, h = (v1 - v0) * fy;
        // The half pixel shift lines texels up with pixel centres, as Direct3D 9 style screen
        // coordinates need for sharp text with point filtering.
        float l = x - 0.5f, t = y - 0.5f, r = x + w - 0.5f, b = y + h - 0.5f;
        // The pen moves before clipping, so a glyph that is skipped still takes up its width.
        x += w;
        if (clip) {
            const float cl = float(clip->left), ct = float(clip->top), cr = float(clip->right),
                        cb = float(clip->bottom);
            if (r < cl || l > cr || b < ct || t > cb) continue;
            // Cut the quad and its texture coordinates at the same place.
            if (l < cl && r > l) { u0 += (cl - l) / (r - l) * (u1 - u0); l = cl; }
            // For a quad from 0 to 10 cut at 7, u1 moves back by 3/10 of the glyph's range. An
            // earlier cut on the left has reduced both ranges alike, so the proportion holds. The
            // test r > l prevents a division by zero.
            if (r > cr && r > l) { u1 -= (r - cr) / (r - l) * (u1 - u0); r = cr; }
            if (t < ct && b > t) { v0 += (ct - t) / (b - t) * (v1 - v0); t = ct; }
            if (b > cb && b > t) { v1 -= (b - cb) / (b - t) * (v1 - v0); b = cb; }
        }
        if (!write) continue;  // the buffer could not be locked: nothing to queue into
        write[0] = {l, t, FONT_GLYPH_Z, 1.0f, colour, u0, v0};
        write[1] = {l, b, FONT_GLYPH_Z, 1.0f, colour, u0, v1};
        write[2] = {r, t, FONT_GLYPH_Z, 1.0f, colour, u1, v0};
        write[3] = {r, b, FONT_GLYPH_Z, 1.0f, colour, u1, v1};
        write += 4;
        triangles += 2;
        vertices += 4;
        // Flushes as soon as another quad would not fit. Flush locks the buffer again and resets
        // write, so the loop must not keep its own copy of that pointer.
        if (vertices > FONT_BUFFER_VERTICES - 4) Flush();
    }
    return ok;
}

// Draws the queue from the start of the buffer and empties it, even when the draw fails. A lock
// held on entry is released for the draw and taken again at the end, so DrawText can call this in
// the middle of a string.
Result TextureFont::Flush()
{
    if (triangles == 0) return ok;
    if (!device) return err_fail;
    const bool was_locked = locked;
    if (was_locked) EndBatch();
    Result r = err_fail;
    if (saved_block && drawing_block && vertex_buffer) {
        // The capture must come before the apply, or the font's own states would be saved and
        // later put back in place of the caller's.
        saved_block->capture();
        drawing_block->apply();
        device->set_vertex_shader(nullptr);
        device->set_fvf(FONT_GLYPH_FVF);
        device->set_stream_source(0, vertex_buffer, 0, sizeof(GlyphVertex));
        device->set_indices(SharedIndices(device));
        // Each glyph has four vertices and two triangles, so the vertex count is twice the
        // triangle count: 10 glyphs give 20 triangles and 40 vertices.
        r = device->draw_indexed_primitive(pt::triangle_list, 0, 0, 2 * triangles, 0, triangles);
    }
    triangles = 0;
    if (saved_block) saved_block->apply();
    // With the count at zero, the next BeginBatch discards the old contents instead of appending
    // to them.
    vertices = 0;
    if (was_locked) BeginBatch();
    return r;
}

// ---- lines -----------------------------------------------------------------------------

Result TextureFont::DrawLine2D(float x1, float y1, float x2, float y2, uint32_t colour)
{
    if (!device || !saved_block || !drawing_block) return err_fail;
    saved_block->capture();
    drawing_block->apply();
    device->set_vertex_shader(nullptr);
    device->set_fvf(fvf::xyzrhw | fvf::diffuse);
    // The drawing block leaves the glyph texture bound, so the stage is told to take only the
    // vertex colour and alpha. These settings are in the saved list, and the apply at the end
    // undoes them.
    device->set_texture_stage_state(0, tss::color_op, top::select_arg2);
    device->set_texture_stage_state(0, tss::color_arg2, ta::diffuse);
    device->set_texture_stage_state(0, tss::alpha_op, top::select_arg2);
    device->set_texture_stage_state(0, tss::alpha_arg2, ta::diffuse);
    const LineVertex2D v[2] = {{x1, y1, FONT_GLYPH_Z, 1.0f, colour}, {x2, y2, FONT_GLYPH_Z, 1.0f, colour}};
    const Result r = device->draw_primitive_up(pt::line_list, 1, v, sizeof(LineVertex2D));
    saved_block->apply();
    return r;
}

// Shared by both 3-D line calls; a and b each point to three floats. No transforms are set here,
// so the device's current ones place the line.
Result TextureFont::DrawLine3DWith(const float* a, const float* b, uint32_t colour, bool depth)
{
    if (!device || !saved_block || !drawing_block) return err_fail;
    saved_block->capture();
    drawing_block->apply();
    // Has to come after the drawing block, which turns depth testing off.
    if (depth) device->set_render_state(rs::zenable, zb::on);
    device->set_vertex_shader(nullptr);
    device->set_fvf(fvf::xyz | fvf::diffuse);
    device->set_texture_stage_state(0, tss::color_op, top::select_arg2);
    device->set_texture_stage_state(0, tss::color_arg2, ta::diffuse);
    device->set_texture_stage_state(0, tss::alpha_op, top::select_arg2);
    device->set_texture_stage_state(0, tss::alpha_arg2, ta::diffuse);
    const LineVertex3D v[2] = {{a[0], a[1], a[2], colour}, {b[0], b[1], b[2], colour}};
    const Result r = device->draw_primitive_up(pt::line_list, 1, v, sizeof(LineVertex3D));
    saved_block->apply();
    return r;
}

// Tested against the depth buffer, so nearer geometry can hide the line.
Result TextureFont::DrawLine3D(float x1, float y1, float z1, float x2, float y2, float z2, uint32_t colour)
{
    const float a[3] = {x1, y1, z1}, b[3] = {x2, y2, z2};
    return DrawLine3DWith(a, b, colour, true);
}

// Drawn without a depth test, so the line shows over geometry already drawn in front of it.
Result TextureFont::DrawLine3DB(float x1, float y1, float z1, float x2, float y2, float z2, uint32_t colour)
{
    const float a[3] = {x1, y1, z1}, b[3] = {x2, y2, z2};
    return DrawLine3DWith(a, b, colour, false);
}
