// Texture fonts on the recording null device: the texture size by height
// (and its growth until the shipped faces fit), the text scale on a device
// with a smaller texture limit, the glyph texels, new lines, codes below 32,
// clipping, the flush of fifty glyphs per draw, the text extent, lines, the
// state blocks and the device-object life cycle.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/graphics/texturefont.h"
#include "host/gpu/backend.h"
#include "host/gpu/object.h"

using namespace gpu;

namespace {

// Tests TextureFont directly on a null device, without the renderer. A font is taken through
// InitDeviceObjects, which makes its texture, and then RestoreDeviceObjects, which makes its
// vertex buffer and state blocks; after that DrawText queues glyph quads and Flush draws them. The
// checks read the queue through the vertex buffer, or the finished draws in the device's log.
// Drawing tests use a fixture that keeps a scene open around them. Fonts release their objects
// when destroyed, so the device has to outlive them.
struct DeviceDeleter {
    void operator()(Device* d) const { d->release(); }
};
using DevicePtr = std::unique_ptr<Device, DeviceDeleter>;

// A null device whose textures are at most `limit` texels on a side.
DevicePtr make_device(uint32_t limit = 4096)
{
    Caps caps = layer_caps(vs_version(2, 0), ps_version(2, 0));
    // The limit must be in the caps before the device is built, since they are handed to its
    // constructor.
    caps.max_texture_width = caps.max_texture_height = limit;
    PresentParams p;
    p.back_buffer_width = 640;
    p.back_buffer_height = 480;
    p.back_buffer_format = fmt::x8r8g8b8;
    Device* d = new Device(make_null_backend(), caps, create::hardware_vp, p, true);
    // An ASSERT cannot be used here, because it returns without a value; a failure is reported and
    // the device is still handed back.
    EXPECT_EQ(d->initialise(nullptr), ok);
    return DevicePtr(d);
}

// Init comes before Restore. The font is returned even when a step fails, with the failure
// reported. Callers keep it in a scope that ends before the device's.
std::unique_ptr<TextureFont> make_font(Device* d, uint32_t height, uint32_t style = 0, const char* name = "Arial")
{
    auto f = std::make_unique<TextureFont>(name, height, style, nullptr);
    EXPECT_EQ(f->InitDeviceObjects(d), ok);
    EXPECT_EQ(f->RestoreDeviceObjects(), ok);
    return f;
}

// The vertices queued so far.
std::vector<GlyphVertex> queued(const TextureFont& f)
{
    // Only the batch that has not been drawn yet is seen: a flush sets the count back to 0, and
    // the next glyph is written from the buffer's start.
    std::vector<GlyphVertex> out(f.vertices);
    // The guard matters because an invalidated font has a count of 0 and a null buffer.
    if (f.vertices) std::memcpy(out.data(), f.vertex_buffer->data(), f.vertices * sizeof(GlyphVertex));
    return out;
}

// A glyph entry holds left, top, right and bottom as fractions of the texture. Multiplying by the
// texture width gives texels, and dividing by the scale gives screen pixels: 20 texels at scale
// 0.5 are 40 pixels wide. The unsigned code keeps characters from 128 up from becoming negative
// indices.
float glyph_width(const TextureFont& f, unsigned char c)
{
    return (f.glyphs[c][2] - f.glyphs[c][0]) * float(f.texture_width) / f.scale;
}

// Draws are taken only inside a scene.
class Fonts : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(device->begin_scene(), ok); }
    void TearDown() override { device->end_scene(); }
    // The test framework builds a new fixture for each test, so the draw log and the device states
    // start afresh.
    DevicePtr device = make_device();
};

TEST(TextureFontSize, TheHeightPicksTheTextureAndItGrowsUntilTheGlyphsFit)
{
    // The limits are inclusive: 20 still takes 256 and 21 is the first height to take 512.
    EXPECT_EQ(texture_font_base_size(20), 256u);
    EXPECT_EQ(texture_font_base_size(21), 512u);
    EXPECT_EQ(texture_font_base_size(40), 512u);
    EXPECT_EQ(texture_font_base_size(41), 1024u);
    DevicePtr device = make_device();
    // The shipped faces are wider than the base sizes assume: 20 points need 512.
    struct Case {
        // The side is the final one, after growth. Height 20 starts from 256 and ends at 512,
        // while 8 and bold 12 stay at their base size.
        uint32_t height, style, side;
    } cases[] = {{8, 0, 256}, {12, FONT_BOLD, 256}, {20, 0, 512}, {21, 0, 512}, {41, 0, 1024}, {41, FONT_BOLD, 1024}};
    for (const Case& c : cases) {
        auto f = make_font(device.get(), c.height, c.style);
        EXPECT_EQ(f->texture_width, c.side) << c.height;
        EXPECT_EQ(f->texture_height, c.side) << c.height;
        EXPECT_EQ(f->scale, 1.0f) << c.height;
        ASSERT_NE(f->texture, nullptr);
        EXPECT_EQ(f->texture->format(), fmt::a4r4g4b4);
        EXPECT_EQ(f->texture->pool(), pool::managed);
        EXPECT_EQ(f->texture->level_count(), 1u);
        for (int code = 32; code < 256; ++code) {
            EXPECT_LE(f->glyphs[code][3], 1.0f) << c.height << " " << code;
            EXPECT_LE(f->glyphs[code][2], 1.0f) << c.height << " " << code;
            // Strictly less, so even the space has a cell with some height.
            EXPECT_LT(f->glyphs[code][1], f->glyphs[code][3]) << c.height << " " << code;
        }
        // The row height is the cell of the height in points at 96 dpi.
        EXPECT_GE(f->glyphs[' '][3] * c.side - f->glyphs[' '][1] * c.side, c.height * 96.0f / 72.0f) << c.height;
    }
}

TEST(TextureFontSize, ADeviceWithASmallerLimitScalesTheGlyphsAndTheyKeepTheirScreenSize)
{
    // Height 41 asks for 1024 texels: the first device grants that, and the second halves it,
    // giving a scale of 512 / 1024 = 0.5. The third is for the cramped font further down.
    DevicePtr big = make_device(4096), small = make_device(512), tiny = make_device(128);
    auto full = make_font(big.get(), 41);
    auto half = make_font(small.get(), 41);
    EXPECT_EQ(half->texture_width, 512u);
    EXPECT_EQ(half->scale, 0.5f);
    EXPECT_EQ(full->scale, 1.0f);
    TextExtent a, b;
    ASSERT_EQ(full->GetTextExtent("Wide glyphs", &a, -1), ok);
    ASSERT_EQ(half->GetTextExtent("Wide glyphs", &b, -1), ok);
    // The widths cannot match exactly, because the smaller glyphs are rasterised at half size and
    // then enlarged, which magnifies their rounding. A tenth of the width is allowed.
    EXPECT_NEAR(b.cx, a.cx, a.cx / 10);
    EXPECT_NEAR(b.cy, a.cy, 3);
    // A drawn quad is as large as the glyph's texels divided by the scale.
    half->DrawText(10, 10, 0xFFFFFFFFu, "W", 0, nullptr);
    std::vector<GlyphVertex> v = queued(*half);
    ASSERT_EQ(v.size(), 4u);
    // The factor 2 is the division by the scale of 0.5. Vertex 2 is the top-right corner, so the
    // difference is the quad's width.
    EXPECT_FLOAT_EQ(v[2].x - v[0].x, (half->glyphs['W'][2] - half->glyphs['W'][0]) * 512.0f * 2.0f);
    EXPECT_NEAR(v[2].x - v[0].x, glyph_width(*full, 'W'), 3.0f);

    // A limit below what even the scaled glyphs need: they are drawn smaller still.
    auto cramped = make_font(tiny.get(), 20);
    EXPECT_EQ(cramped->texture_width, 128u);
    // Going from the base size of 256 to 128 alone would give 0.5. Height 20 really needs 512, so
    // the scale has to drop further for the glyphs to fit.
    EXPECT_LT(cramped->scale, 0.5f);
    for (int code = 32; code < 256; ++code) EXPECT_LE(cramped->glyphs[code][3], 1.0f);
}

TEST_F(Fonts, GlyphTexelsAreWhiteWithTheCoverageAsAlpha)
{
    auto f = make_font(device.get(), 20);
    LockedRect r;
    ASSERT_EQ(f->texture->lock_rect(0, &r, nullptr, lock::read_only), ok);
    int lit = 0;
    bool only_white = true;
    for (uint32_t y = 0; y < f->texture_height; ++y) {
        // The pitch counts bytes, so the row offset is added to a byte pointer before the cast to
        // 16-bit texels.
        const uint16_t* row = reinterpret_cast<const uint16_t*>(static_cast<uint8_t*>(r.bits) + y * r.pitch);
        for (uint32_t x = 0; x < f->texture_width; ++x) {
            if (!row[x]) continue;
            ++lit;
            // In this format the top four bits are alpha and the low twelve are colour. A partly
            // covered texel such as 0x8FFF passes; 0x8777, with its colour darkened, would fail.
            only_white &= (row[x] & 0x0FFF) == 0x0FFF;
        }
    }
    // The space glyph's cell is empty; the cell of 'M' has solid texels.
    const uint32_t sx = uint32_t(f->glyphs[' '][0] * f->texture_width), sy = uint32_t(f->glyphs[' '][1] * f->texture_height);
    // Five rows down and one texel in is a point inside the space's cell, away from its edges.
    const uint16_t* space_row = reinterpret_cast<const uint16_t*>(static_cast<uint8_t*>(r.bits) + (sy + 5) * r.pitch);
    EXPECT_EQ(space_row[sx + 1], 0);
    const uint32_t mx = uint32_t(f->glyphs['M'][0] * f->texture_width);
    // The row halfway down the cell crosses the upright strokes of the M, so the first few texels
    // from its left edge should include a fully opaque one.
    const uint32_t my = uint32_t((f->glyphs['M'][1] + f->glyphs['M'][3]) / 2 * f->texture_height);
    const uint16_t* m_row = reinterpret_cast<const uint16_t*>(static_cast<uint8_t*>(r.bits) + my * r.pitch);
    int solid = 0;
    for (uint32_t x = mx; x < mx + 6; ++x) solid += m_row[x] == 0xFFFF;
    EXPECT_GT(solid, 0);
    // The checks made while the texture is locked are EXPECTs, which do not leave the function, so
    // the unlock is reached even when one fails.
    f->texture->unlock_rect(0);
    // Without this count an empty texture would pass the colour check, as there would be no texel
    // to test.
    EXPECT_GT(lit, 1000);
    EXPECT_TRUE(only_white);
}

TEST_F(Fonts, NewLinesReturnToTheStartAndCodesBelow32DrawNothing)
{
    auto f = make_font(device.get(), 12);
    // No division by the scale is needed, since a 12 point font fits at scale 1.
    const float row = (f->glyphs[' '][3] - f->glyphs[' '][1]) * f->texture_height;
    ASSERT_EQ(f->DrawText(100, 50, 0xFF00FF00u, "A\nB", 0, nullptr), ok);
    std::vector<GlyphVertex> v = queued(*f);
    // Two quads of four vertices: the line break adds none.
    ASSERT_EQ(v.size(), 8u);
    EXPECT_EQ(f->triangles, 4u);
    // Corners: top-left, bottom-left, top-right, bottom-right, half a pixel up and left.
    EXPECT_FLOAT_EQ(v[0].x, 99.5f);
    EXPECT_FLOAT_EQ(v[0].y, 49.5f);
    EXPECT_FLOAT_EQ(v[4].x, 99.5f);
    EXPECT_FLOAT_EQ(v[4].y, 49.5f + row);
    EXPECT_FLOAT_EQ(v[1].x, v[0].x);
    EXPECT_FLOAT_EQ(v[2].y, v[0].y);
    EXPECT_FLOAT_EQ(v[3].x, v[2].x);
    EXPECT_FLOAT_EQ(v[3].y, v[1].y);
    EXPECT_FLOAT_EQ(v[2].x - v[0].x, glyph_width(*f, 'A'));
    EXPECT_FLOAT_EQ(v[0].u, f->glyphs['A'][0]);
    EXPECT_FLOAT_EQ(v[3].v, f->glyphs['A'][3]);
    for (const GlyphVertex& g : v) {
        EXPECT_EQ(g.colour, 0xFF00FF00u);
        EXPECT_EQ(g.z, 0.9f);
        EXPECT_EQ(g.rhw, 1.0f);
    }

    // Flushing empties the queue, so the next string's vertices start at index 0 again.
    ASSERT_EQ(f->Flush(), ok);
    // The literal is split because B is a hexadecimal digit and would otherwise be read as part of
    // the \x1F escape.
    ASSERT_EQ(f->DrawText(0, 0, 0xFFFFFFFFu, "A\t\x01\x1F" "B", 0, nullptr), ok);
    v = queued(*f);
    ASSERT_EQ(v.size(), 8u);
    // B starts exactly where A ends, so the tab and control codes do not advance the pen either.
    EXPECT_FLOAT_EQ(v[4].x, -0.5f + glyph_width(*f, 'A'));
    EXPECT_FLOAT_EQ(v[4].y, -0.5f);
}

TEST_F(Fonts, AGlyphHalfOutsideTheClipIsCutWithItsTextureAndOneWhollyOutsideIsSkipped)
{
    auto f = make_font(device.get(), 20);
    const float w = glyph_width(*f, 'H');
    const float h = (f->glyphs['H'][3] - f->glyphs['H'][1]) * f->texture_height;
    // The clip's left edge cuts the first H in half; the second H is wholly
    // right of the clip, the third starts right of it too.
    const float x = 20.5f, y = 10.5f;
    // The start at 20.5 cancels the half-pixel shift, so quads begin at 20. If w were 20, the clip
    // would run from 30 to 40: the first H keeps its right half, the second starts at 40 and the
    // third at 60.
    const Rect clip{int32_t(20 + w / 2), 0, int32_t(20 + w), 200};
    ASSERT_EQ(f->DrawText(x, y, 0xFFFFFFFFu, "HHH", 0, &clip), ok);
    std::vector<GlyphVertex> v = queued(*f);
    // The second H's left corner lies exactly on the clip's right edge: inside.
    ASSERT_EQ(v.size(), 8u);
    EXPECT_FLOAT_EQ(v[0].x, float(clip.left));
    EXPECT_FLOAT_EQ(v[2].x, x + w - 0.5f);
    // This is the share of the glyph cut away on the left; the texture's left edge must move by
    // the same share, or the remaining half would show a squeezed letter.
    const float cut = (float(clip.left) - (x - 0.5f)) / w;
    EXPECT_NEAR(v[0].u, f->glyphs['H'][0] + cut * (f->glyphs['H'][2] - f->glyphs['H'][0]), 1e-6);
    EXPECT_FLOAT_EQ(v[2].u, f->glyphs['H'][2]);
    EXPECT_FLOAT_EQ(v[1].y - v[0].y, h);
    EXPECT_FLOAT_EQ(v[4].x, x + w - 0.5f);
    // The second H survives with no width: both its sides lie on the clip's right edge, and both
    // carry the glyph's left texture coordinate.
    EXPECT_FLOAT_EQ(v[6].x, float(clip.right));
    EXPECT_FLOAT_EQ(v[6].u, f->glyphs['H'][0]);
    f->Flush();

    // Cut at the top and bottom; a glyph wholly above is skipped but the
    // pen still moves past it.
    const Rect band{0, 15, 640, 18};
    ASSERT_EQ(f->DrawText(0.5f, 10.5f, 0xFFFFFFFFu, "H", 0, &band), ok);
    ASSERT_EQ(f->DrawText(0.5f, 10.5f - 100, 0xFFFFFFFFu, "HH", 0, &band), ok);
    v = queued(*f);
    // The one quad comes from the first call; both glyphs of the second lie above the band and add
    // nothing.
    ASSERT_EQ(v.size(), 4u);
    EXPECT_FLOAT_EQ(v[0].y, 15.0f);
    EXPECT_FLOAT_EQ(v[1].y, 18.0f);
    // The glyph's top is at 10 and the band runs from 15 to 18, so the texture starts 5 rows into
    // the glyph and ends 8 rows into it.
    EXPECT_NEAR(v[0].v, f->glyphs['H'][1] + 5.0f / f->texture_height, 1e-6);
    EXPECT_NEAR(v[1].v, f->glyphs['H'][1] + 8.0f / f->texture_height, 1e-6);
    f->Flush();
    // The first H spans 30 to 30 + w and lies wholly left of this clip. The second starts at 30 +
    // w, which shows that the pen moved past the skipped glyph, and it loses one pixel.
    const Rect right_part{int32_t(31 + w), 0, 640, 480};
    ASSERT_EQ(f->DrawText(30.5f, 0.5f, 0xFFFFFFFFu, "HH", 0, &right_part), ok);
    v = queued(*f);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_FLOAT_EQ(v[0].x, 31.0f + w);
    EXPECT_FLOAT_EQ(v[2].x, 30.0f + 2 * w);
}

TEST_F(Fonts, TheFiftiethGlyphDrawsTheBatchAndTheFiftyFirstStartsANewOne)
{
    auto f = make_font(device.get(), 12);
    device->draws.clear();
    std::string text(49, 'x');
    ASSERT_EQ(f->DrawText(0, 0, 0xFFFFFFFFu, text.c_str(), 0, nullptr), ok);
    EXPECT_TRUE(device->draws.empty());
    // 49 glyphs of 4 vertices, one glyph short of a full batch.
    EXPECT_EQ(f->vertices, 196u);
    // The x is the 50th glyph and triggers the draw within DrawText; the y is the 51st and stays
    // queued.
    ASSERT_EQ(f->DrawText(0, 20, 0xFFFFFFFFu, "xy", 0, nullptr), ok);
    ASSERT_EQ(device->draws.size(), 1u);
    // This refers into the device's log, so it is read before the next Flush adds a record.
    const DrawRecord& d = device->draws[0];
    EXPECT_EQ(d.call, "draw_indexed_primitive");
    EXPECT_EQ(d.primitive_type, pt::triangle_list);
    EXPECT_EQ(d.primitive_count, 100u);
    EXPECT_EQ(d.num_vertices, 200u);
    EXPECT_EQ(d.state->fvf, FONT_GLYPH_FVF);
    // Position with rhw takes 16 bytes, the colour 4 and the texture coordinates 8, which makes
    // 28.
    EXPECT_EQ(d.state->streams[0].stride, 28u);
    EXPECT_EQ(d.state->textures[0], f->texture);
    EXPECT_EQ(d.state->render[rs::alpha_blend_enable], 1u);
    EXPECT_EQ(d.state->render[rs::zenable], 0u);
    EXPECT_EQ(d.state->render[rs::alpha_func], cmp::greater_equal);
    EXPECT_EQ(d.state->render[rs::alpha_ref], 8u);
    EXPECT_EQ(d.state->sampler[0][samp::mag_filter], texf::point);
    ASSERT_GE(d.indices.size(), 12u);
    // With corners 0 top-left, 1 bottom-left, 2 top-right and 3 bottom-right, the triangles are 1,
    // 0, 3 and 2, 3, 0. The next quad repeats this with 4 added.
    const uint16_t pattern[12] = {1, 0, 3, 2, 3, 0, 5, 4, 7, 6, 7, 4};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(d.indices[i], pattern[i]) << i;
    // The 51st glyph waits in a new batch, written from the buffer's start.
    EXPECT_EQ(f->vertices, 4u);
    EXPECT_EQ(f->triangles, 2u);
    EXPECT_TRUE(f->locked);
    std::vector<GlyphVertex> v = queued(*f);
    EXPECT_FLOAT_EQ(v[0].u, f->glyphs['y'][0]);
    ASSERT_EQ(f->Flush(), ok);
    ASSERT_EQ(device->draws.size(), 2u);
    EXPECT_EQ(device->draws[1].primitive_count, 2u);
    EXPECT_EQ(f->Flush(), ok);  // nothing queued: no draw
    EXPECT_EQ(device->draws.size(), 2u);
}

TEST_F(Fonts, AFlushGivesTheDeviceBackTheStatesItHad)
{
    auto f = make_font(device.get(), 12);
    // Depth test, blending and texture are given values other than those a flush draws with, so a
    // state that was not put back shows up below.
    device->set_render_state(rs::zenable, zb::on);
    device->set_render_state(rs::alpha_blend_enable, 0);
    device->set_render_state(rs::cull_mode, cull::none);
    device->set_texture_stage_state(0, tss::color_op, top::select_arg1);
    device->set_sampler_state(0, samp::min_filter, texf::linear);
    device->set_texture(0, nullptr);
    f->DrawText(0, 0, 0xFFFFFFFFu, "abc", 0, nullptr);
    ASSERT_EQ(f->Flush(), ok);
    const DeviceState& s = device->state();
    EXPECT_EQ(s.render[rs::zenable], zb::on);
    EXPECT_EQ(s.render[rs::alpha_blend_enable], 0u);
    EXPECT_EQ(s.render[rs::cull_mode], cull::none);
    EXPECT_EQ(s.stage[0][tss::color_op], top::select_arg1);
    EXPECT_EQ(s.sampler[0][samp::min_filter], texf::linear);
    EXPECT_EQ(s.textures[0], nullptr);
}

TEST_F(Fonts, TheExtentCountsPrintableCharactersAndRows)
{
    auto f = make_font(device.get(), 12);
    const int row = int((f->glyphs[' '][3] - f->glyphs[' '][1]) * f->texture_height);
    // The widths are summed as floats and truncated once at the end; truncating glyph by glyph
    // could fall short of the font's result.
    auto w = [&](const char* s) {
        float t = 0;
        for (; *s; ++s) t += glyph_width(*f, static_cast<unsigned char>(*s));
        return int(t);
    };
    // The length counts printable characters and skips the line break: 4 of "ab\ncde" covers a, b,
    // c and d, while 2 stops before the second row. A trailing line break still opens a row, and
    // an empty measure is one row high.
    struct Case {
        const char* text;
        int length, width, height;
    } cases[] = {
        {"ab\ncde", 4, std::max(w("ab"), w("cd")), 2 * row},
        {"ab\ncde", -1, std::max(w("ab"), w("cde")), 2 * row},
        {"ab\ncde", 2, w("ab"), row},
        {"wide\nx", -1, w("wide"), 2 * row},
        {"a\tb", -1, w("ab"), row},
        {"", -1, 0, row},
        {"x\n", -1, w("x"), 2 * row},
        {"abc", 0, 0, row},
    };
    for (const Case& c : cases) {
        TextExtent e;
        ASSERT_EQ(f->GetTextExtent(c.text, &e, c.length), ok) << c.text;
        EXPECT_EQ(e.cx, c.width) << c.text << " " << c.length;
        EXPECT_EQ(e.cy, c.height) << c.text << " " << c.length;
    }
    TextExtent e;
    EXPECT_EQ(f->GetTextExtent(nullptr, &e, -1), err_fail);
    EXPECT_EQ(f->GetTextExtent("a", nullptr, -1), err_fail);
}

TEST_F(Fonts, LinesAreDrawnAtOnceInScreenOrWorldSpace)
{
    auto f = make_font(device.get(), 12);
    // With the depth test off beforehand, finding it on in the 3D line's record proves that the
    // line call switched it on.
    device->set_render_state(rs::zenable, zb::off);
    device->draws.clear();
    ASSERT_EQ(f->DrawLine2D(1, 2, 30, 40, 0xFF112233u), ok);
    ASSERT_EQ(f->DrawLine3D(1, 2, 3, 4, 5, 6, 0xFF445566u), ok);
    ASSERT_EQ(f->DrawLine3DB(1, 2, 3, 4, 5, 6, 0xFF445566u), ok);
    ASSERT_EQ(device->draws.size(), 3u);
    const DrawRecord& two = device->draws[0];
    EXPECT_EQ(two.call, "draw_primitive_up");
    EXPECT_EQ(two.primitive_type, pt::line_list);
    EXPECT_EQ(two.state->fvf, fvf::xyzrhw | fvf::diffuse);
    // Two vertices of 20 bytes: four floats and a colour.
    ASSERT_EQ(two.vertices.size(), 40u);
    float xyzw[4];
    uint32_t colour;
    // The second vertex starts at byte 20 and its colour at byte 36. The bytes are copied out
    // because the record is a plain byte array.
    std::memcpy(xyzw, two.vertices.data() + 20, 16);
    std::memcpy(&colour, two.vertices.data() + 36, 4);
    EXPECT_EQ(xyzw[0], 30.0f);
    EXPECT_EQ(xyzw[1], 40.0f);
    EXPECT_EQ(xyzw[2], 0.9f);
    EXPECT_EQ(xyzw[3], 1.0f);
    EXPECT_EQ(colour, 0xFF112233u);
    EXPECT_EQ(two.state->stage[0][tss::color_op], top::select_arg2);
    EXPECT_EQ(two.state->stage[0][tss::alpha_op], top::select_arg2);
    EXPECT_EQ(two.state->render[rs::zenable], 0u);
    const DrawRecord& three = device->draws[1];
    EXPECT_EQ(three.state->fvf, fvf::xyz | fvf::diffuse);
    // World-space vertices have no rhw, so each takes 16 bytes.
    ASSERT_EQ(three.vertices.size(), 32u);
    EXPECT_EQ(three.state->render[rs::zenable], zb::on);
    // This is what separates the two 3D calls: DrawLine3D tests depth, DrawLine3DB does not.
    EXPECT_EQ(device->draws[2].state->render[rs::zenable], 0u);
    // The device keeps the states it had.
    EXPECT_EQ(device->state().render[rs::zenable], zb::off);
    EXPECT_NE(device->state().stage[0][tss::color_op], top::select_arg2);
}

TEST_F(Fonts, WithoutADeviceEveryOperationFailsAndTheSharedIndicesFollowTheFonts)
{
    TextureFont none("Arial", 12, 0, nullptr);
    EXPECT_EQ(none.InitDeviceObjects(nullptr), err_fail);
    EXPECT_EQ(none.RestoreDeviceObjects(), err_fail);
    EXPECT_EQ(none.DrawText(0, 0, 0, "a", 0, nullptr), err_fail);
    EXPECT_EQ(none.DrawLine2D(0, 0, 1, 1, 0), err_fail);
    EXPECT_EQ(none.DrawLine3D(0, 0, 0, 1, 1, 1, 0), err_fail);
    EXPECT_EQ(none.Flush(), ok);  // nothing queued
    // The count is set by hand, since nothing can be queued without a device; it gets Flush past
    // its early return for an empty queue.
    none.triangles = 2;
    EXPECT_EQ(none.Flush(), err_fail);
    none.triangles = 0;
    EXPECT_EQ(none.InvalidateDeviceObjects(), ok);
    EXPECT_EQ(none.DeleteDeviceObjects(), ok);

    EXPECT_EQ(TextureFont::FontsWithObjects(device.get()), 0);
    // The baseline is taken before the first font exists, so the comparison at the end covers the
    // textures, buffers and shared indices together.
    const size_t resources = device->live_resources();
    auto a = make_font(device.get(), 12);
    auto b = make_font(device.get(), 14, FONT_ITALIC);
    IndexBuffer* shared = TextureFont::SharedIndices(device.get());
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(TextureFont::FontsWithObjects(device.get()), 2);
    // 50 glyphs of 6 indices of 2 bytes each are 600 bytes, enough for one full batch.
    EXPECT_EQ(shared->size(), 600u);
    EXPECT_EQ(shared->pool(), pool::managed);
    // A font whose texture cannot be made holds no share.
    device->script().fail_next("create_texture", err_out_of_video_memory);
    auto failing = std::make_unique<TextureFont>("Arial", 12, 0, nullptr);
    EXPECT_EQ(failing->InitDeviceObjects(device.get()), err_out_of_video_memory);
    // Destroying the failed font must not give up a share it never held, or the count would drop
    // to 1 while two fonts still use the buffer.
    failing.reset();
    EXPECT_EQ(TextureFont::FontsWithObjects(device.get()), 2);
    // One font is left, so the same index buffer must stay; it goes when the second font does.
    a.reset();
    EXPECT_EQ(TextureFont::SharedIndices(device.get()), shared);
    b.reset();
    EXPECT_EQ(TextureFont::SharedIndices(device.get()), nullptr);
    EXPECT_EQ(device->live_resources(), resources);
}

TEST_F(Fonts, InvalidatingDropsTheBufferTheBlocksAndTheQueuedGlyphs)
{
    auto f = make_font(device.get(), 12);
    EXPECT_EQ(f->vertex_buffer->pool(), pool::default_);
    EXPECT_EQ(f->vertex_buffer->usage(), usage::dynamic | usage::write_only);
    // One batch of 50 glyphs: 200 vertices of 28 bytes.
    EXPECT_EQ(f->vertex_buffer->size(), 5600u);
    f->DrawText(0, 0, 0xFFFFFFFFu, "queued", 0, nullptr);
    // The buffer stays locked between DrawText and the flush, so invalidating has to unlock it
    // before letting it go.
    ASSERT_TRUE(f->locked);
    EXPECT_EQ(f->InvalidateDeviceObjects(), ok);
    EXPECT_FALSE(f->locked);
    EXPECT_EQ(f->vertex_buffer, nullptr);
    EXPECT_EQ(f->saved_block, nullptr);
    EXPECT_EQ(f->vertices, 0u);
    EXPECT_EQ(f->triangles, 0u);
    // Objects in the default pool block a device reset, so none may be left; the managed texture
    // can stay.
    EXPECT_EQ(device->live_default_pool_objects(), 0u);
    EXPECT_NE(f->texture, nullptr);
    // Because the texture and glyph table were kept, Restore alone makes the font usable again,
    // without another Init.
    EXPECT_EQ(f->RestoreDeviceObjects(), ok);
    device->draws.clear();
    f->DrawText(0, 0, 0xFFFFFFFFu, "ab", 0, nullptr);
    EXPECT_EQ(f->Flush(), ok);
    ASSERT_EQ(device->draws.size(), 1u);
    // Two glyphs make 4 triangles. Had the six dropped glyphs come back, there would be 16.
    EXPECT_EQ(device->draws[0].primitive_count, 4u);
}

TEST_F(Fonts, AFontDescriptionGivesTheFaceAndSize)
{
    FontDescription d;
    d.height = -40;
    d.weight = FONT_WEIGHT_BOLD;
    d.char_set = 0;
    std::snprintf(d.face_name, sizeof d.face_name, "%s", "Tahoma");
    // The description decides the face and size here, over the name "menu" and the height 20.
    TextureFont f("menu", 20, 0, &d);
    ASSERT_EQ(f.InitDeviceObjects(device.get()), ok);
    ASSERT_EQ(f.RestoreDeviceObjects(), ok);
    // 20 points would take 256 texels; a 40-pixel face needs more.
    EXPECT_GE(f.texture_width, 512u);
    for (int code = 32; code < 256; ++code) EXPECT_LE(f.glyphs[code][3], 1.0f);
    TextExtent e;
    f.GetTextExtent("M", &e, -1);
    // From the height argument alone, 20 points would make a row of about 27 pixels, so at least
    // 40 shows that the description was used.
    EXPECT_GE(e.cy, 40);
    EXPECT_STREQ(f.name, "menu");
}

}  // namespace
