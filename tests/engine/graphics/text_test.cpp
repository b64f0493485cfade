// The renderer's text calls on the null device: font ids and the default
// font, selection and deletion, the selected font's measures, strings
// aligned and with a background, drawn at once outside a scene, the flush at
// the end of the scene, and the fonts around a device reset and shutdown.
#include <cstring>

#include "engine/graphics/texturefont.h"
#include "tests/engine/graphics/renderer_fixture.h"

using namespace rtest;
using namespace gpu;

namespace {

// Drives the renderer's text calls on a device that records its draws, and checks both the font
// table and what reaches the device. Strings go in through DrawTextString and are laid out with
// the selected font; outside a scene they are drawn at once, inside one they wait for FlushText or
// the outermost EndScene. The helper drawn_corners picks the glyph draws out of the device's log
// and empties it, so a check sees what was drawn since the log was last cleared. Id 0 is the
// default font, to which the selection falls back.
class Text : public NullRenderer {
protected:
    // The glyph quads drawn since the last call, as their top-left corners.
    std::vector<GlyphVertex> drawn_corners()
    {
        std::vector<GlyphVertex> out;
        for (const DrawRecord& d : dev()->draws) {
            // Background fills and lines land in the same log; the vertex format tells glyph draws
            // apart from them.
            if (d.call != "draw_indexed_primitive" || d.state->fvf != FONT_GLYPH_FVF) continue;
            const auto* v = reinterpret_cast<const GlyphVertex*>(d.vertices.data());
            // A glyph is two triangles over four vertices, so a draw of 6 triangles holds 3 quads,
            // whose top-left corners are v[0], v[4] and v[8].
            for (uint32_t q = 0; q < d.primitive_count / 2; ++q) out.push_back(v[4 * q]);
        }
        // This drops the skipped records too, so a test that wants to see other draws must look at
        // the log before calling here.
        dev()->draws.clear();
        return out;
    }
};

TEST_F(Text, TheDefaultFontIsBoldArial12AndFontIdsCountUp)
{
    ASSERT_EQ(init_result, 1);
    TextureFont* f = renderer->FindFont(0);
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(f->name, "Arial");
    EXPECT_EQ(f->height, 12u);
    EXPECT_EQ(f->style, FONT_BOLD);
    EXPECT_EQ(f->device, dev());
    EXPECT_EQ(renderer->selected_font, 0);
    EXPECT_EQ(renderer->CreateFontBySize("Tahoma", 16, 2), 1);
    EXPECT_EQ(renderer->FindFont(1)->style, FONT_ITALIC);
    FontDescription d;
    // The description's height does not replace the font's own: the font still reports 20, and the
    // description is kept beside it.
    d.height = -13;
    EXPECT_EQ(renderer->CreateFontByName("Courier", &d), 2);
    EXPECT_EQ(renderer->FindFont(2)->height, 20u);
    EXPECT_TRUE(renderer->FindFont(2)->description.has_value());
    EXPECT_EQ(renderer->CreateFontByName("Verdana", nullptr), 3);
    EXPECT_FALSE(renderer->FindFont(3)->description.has_value());

    renderer->SelectFont(2);
    EXPECT_EQ(renderer->selected_font, 2);
    // An unknown id does not leave font 2 selected; the selection goes back to the default font.
    renderer->SelectFont(9);
    EXPECT_EQ(renderer->selected_font, 0);
    renderer->SelectFont(1);
    renderer->DeleteFont(7);  // unknown: nothing
    EXPECT_EQ(renderer->selected_font, 1);
    // Deleting the selected font, unlike deleting an unknown one, moves the selection to id 0.
    renderer->DeleteFont(1);
    EXPECT_EQ(renderer->selected_font, 0);
    EXPECT_EQ(renderer->FindFont(1), nullptr);
    // Ids are not used again.
    EXPECT_EQ(renderer->CreateFontBySize("Arial", 10, 0), 4);
}

TEST_F(Text, WidthAndHeightComeFromTheSelectedFont)
{
    TextExtent e;
    renderer->FindFont(0)->GetTextExtent("Hello", &e, -1);
    EXPECT_EQ(renderer->GetTextWidth("Hello", -1), e.cx);
    // The renderer's height is one more than the font's extent, while the width is passed on
    // unchanged.
    EXPECT_EQ(renderer->GetTextHeight("Hello", -1), e.cy + 1);
    // A length of 2 measures just "He"; -1 measures up to the terminator.
    EXPECT_LT(renderer->GetTextWidth("Hello", 2), e.cx);
    const int big = renderer->CreateFontBySize("Arial", 30, 0);
    renderer->SelectFont(big);
    EXPECT_GT(renderer->GetTextWidth("Hello", -1), e.cx);
    EXPECT_EQ(renderer->GetTextWidth(nullptr, -1), 0);
    // The default font deleted while selected: no font, no measures, no text.
    renderer->SelectFont(0);
    renderer->DeleteFont(0);
    EXPECT_EQ(renderer->GetTextWidth("Hello", -1), 0);
    EXPECT_EQ(renderer->GetTextHeight("Hello", -1), 0);
    dev()->draws.clear();
    renderer->DrawTextString("Hello", 0, 0, 0xFFFFFFFFu, 0, 0, nullptr, 0xFF000000u);
    EXPECT_TRUE(drawn_corners().empty());
    // Nothing is asserted here: the call has to return normally while the selected id has no font
    // and the larger font has nothing queued.
    renderer->FlushText();
}

TEST_F(Text, StringsAreAlignedByTheirExtentAndDrawnAtOnceOutsideAScene)
{
    const char* text = "Align me";
    TextExtent e;
    renderer->FindFont(0)->GetTextExtent(text, &e, -1);
    // Here x and y are the expected text origin. Alignment 1 subtracts the whole extent and 2 half
    // of it, in integer division: a width of 51 would start the text at 100 - 25 = 75. Values
    // outside 0 to 2, as in the last case, act like 0.
    struct Case {
        int h, v;
        float x, y;
    } cases[] = {
        {0, 0, 100, 200},
        {1, 0, float(100 - e.cx), 200},
        {2, 0, float(100 - e.cx / 2), 200},
        {0, 1, 100, float(200 - e.cy)},
        {0, 2, 100, float(200 - e.cy / 2)},
        {2, 2, float(100 - e.cx / 2), float(200 - e.cy / 2)},
        {5, 7, 100, 200},
    };
    dev()->draws.clear();
    for (const Case& c : cases) {
        renderer->DrawTextString(text, 100, 200, 0xFF00FF00u, c.h, c.v, nullptr, 0xFF000000u);
        std::vector<GlyphVertex> q = drawn_corners();
        ASSERT_EQ(q.size(), std::strlen(text)) << c.h << c.v;  // the space has a quad too
        // Glyph corners lie half a pixel up and left of the origin, so text at 100 is expected at
        // 99.5.
        EXPECT_FLOAT_EQ(q[0].x, c.x - 0.5f) << c.h << c.v;
        EXPECT_FLOAT_EQ(q[0].y, c.y - 0.5f) << c.h << c.v;
        EXPECT_EQ(q[0].colour, 0xFF00FF00u);
    }
    // Inside a scene the text waits for the end of the outermost block.
    renderer->BeginScene();
    renderer->BeginScene();
    renderer->DrawTextString(text, 0, 0, 0xFFFFFFFFu, 0, 0, nullptr, 0xFF000000u);
    // This closes the inner block only, so the text must still be queued.
    renderer->EndScene();
    EXPECT_TRUE(drawn_corners().empty());
    renderer->EndScene();
    EXPECT_EQ(drawn_corners().size(), std::strlen(text));
    // An empty text draws nothing.
    renderer->DrawTextString("", 0, 0, 0xFFFFFFFFu, 0, 0, nullptr, 0x00000000u);
    // The whole log is checked, not just glyph draws: the background colour 0 would otherwise ask
    // for a fill, and an empty string must not cause one.
    EXPECT_TRUE(dev()->draws.empty());
}

TEST_F(Text, ABackgroundOtherThanOpaqueBlackFillsTheTextRectangle)
{
    // A back buffer of its own size, whatever window an earlier test left.
    renderer->SetDisplayMode(false, 320, 240, 32, 2, nullptr);
    ASSERT_TRUE(renderer->ResetViewport());
    TextExtent e;
    renderer->FindFont(0)->GetTextExtent("Box", &e, -1);
    // Grey differs from both the white glyphs and a black fill, so an untouched pixel can be
    // recognised.
    const uint32_t grey = 0xFF808080u;
    renderer->SetClearValues(1, &grey);
    int w = 0;
    // Besides returning the pixels, this sets w, which the lookup below needs for its row offset;
    // it must therefore run before any lookup. The target handed out by get_render_target is
    // released here.
    auto screen = [&] {
        std::vector<Color> px;
        Surface* rt = nullptr;
        if (succeeded(dev()->get_render_target(0, &rt))) {
            dev()->read_back(rt, px);
            w = int(rt->desc().width);
            EXPECT_EQ(px.size(), size_t(w) * rt->desc().height);
            EXPECT_GT(rt->desc().height, 40u);
            rt->release();
        }
        return px;
    };
    auto at = [&](const std::vector<Color>& px, int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)]; };
    renderer->Clear(CLEAR_COLOUR);
    renderer->DrawTextString("Box", 10, 20, 0xFFFFFFFFu, 0, 0, nullptr, 0xFF000000u);
    std::vector<Color> px = screen();
    // Opaque black stands for no background, so the corner of the text rectangle keeps the clear
    // colour.
    EXPECT_EQ(at(px, 10, 20), grey);
    // Transparent black is a background: the rectangle turns black.
    renderer->Clear(CLEAR_COLOUR);
    renderer->DrawTextString("Box", 10, 20, 0xFFFFFFFFu, 0, 0, nullptr, 0x00000000u);
    px = screen();
    // The mask leaves the alpha byte out, so only the colour is compared.
    EXPECT_EQ(at(px, 10, 20) & 0xFFFFFFu, 0u);
    // The fill covers columns 10 to 10 + cx - 1 and rows 20 to 20 + cy - 1; this is its last
    // pixel, and the checks after it take the first ones outside.
    EXPECT_EQ(at(px, 10 + e.cx - 1, 20 + e.cy - 1) & 0xFFFFFFu, 0u);
    EXPECT_EQ(at(px, 10 + e.cx, 20), grey);
    EXPECT_EQ(at(px, 10, 20 + e.cy), grey);
    EXPECT_EQ(at(px, 9, 20), grey);
    // The fill's texture is gone again.
    EXPECT_LT(renderer->FindTexture("_INTERNAL", true, 0, 0, -1), 0);
}

TEST_F(Text, FlushTextDrawsEveryFontInIdOrder)
{
    const int second = renderer->CreateFontBySize("Arial", 20, 0);
    renderer->BeginScene();
    // The strings are queued against id order, the higher id first, so that drawing in queue order
    // would fail the checks below.
    renderer->SelectFont(second);
    renderer->DrawTextString("two", 0, 0, 0xFF0000FFu, 0, 0, nullptr, 0xFF000000u);
    renderer->SelectFont(0);
    renderer->DrawTextString("one", 0, 0, 0xFFFF0000u, 0, 0, nullptr, 0xFF000000u);
    dev()->draws.clear();
    renderer->FlushText();
    std::vector<GlyphVertex> q = drawn_corners();
    ASSERT_EQ(q.size(), 6u);
    EXPECT_EQ(q[0].colour, 0xFFFF0000u);
    // Three glyphs of font 0 come first, so index 3 is the first glyph of the second font.
    EXPECT_EQ(q[3].colour, 0xFF0000FFu);
    renderer->EndScene();
    // The explicit flush emptied the queues, so the end of the scene must not draw the text a
    // second time.
    EXPECT_TRUE(drawn_corners().empty());
}

TEST_F(Text, FontsLetGoOfTheirDeviceObjectsAroundAResetAndGoAtShutdown)
{
    renderer->CreateFontBySize("Arial", 20, 0);
    renderer->BeginScene();
    renderer->DrawTextString("lost", 0, 0, 0xFFFFFFFFu, 0, 0, nullptr, 0xFF000000u);
    renderer->EndScene();
    ASSERT_TRUE(renderer->ResetViewport()) << renderer->GetLastErrorText();
    // The reset must leave the fonts with fresh device objects and empty queues, not merely
    // released ones.
    for (auto& f : renderer->fonts) {
        EXPECT_NE(f.second->vertex_buffer, nullptr);
        EXPECT_NE(f.second->drawing_block, nullptr);
        EXPECT_EQ(f.second->vertices, 0u);
    }
    dev()->draws.clear();
    renderer->DrawTextString("back", 0, 0, 0xFFFFFFFFu, 0, 0, nullptr, 0xFF000000u);
    EXPECT_EQ(drawn_corners().size(), 4u);
    renderer->BeginScene();
    renderer->DrawLine2D(0, 0, 10, 10, 0xFFFFFFFFu);
    renderer->EndScene();
    // One record in all: the line itself, with no leftover text beside it.
    EXPECT_EQ(dev()->draws.size(), 1u);

    renderer->ReleaseDevice();
    EXPECT_TRUE(renderer->fonts.empty());
    // Shutdown restarts the numbering, which deleting a single font does not.
    EXPECT_EQ(renderer->next_font_id, 0);
    EXPECT_EQ(renderer->device, nullptr);
    // Without a device a font keeps its id; its text draws nothing.
    EXPECT_EQ(renderer->CreateFontBySize("Arial", 12, 0), 0);
    EXPECT_EQ(renderer->FindFont(0)->device, nullptr);
    // With no device, both calls must return without doing anything.
    renderer->DrawTextString("none", 0, 0, 0xFFFFFFFFu, 0, 0, nullptr, 0xFF000000u);
    renderer->DrawLine2D(0, 0, 1, 1, 0);
}

}  // namespace
