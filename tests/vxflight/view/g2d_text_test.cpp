// Text of the 2-D layer on a renderer that records its text calls: fonts
// made once on first draw, colours through the stored palette, shadows,
// backgrounds, alignment, clipping, widths before and after the font exists,
// the font switch and the shutdown of the fonts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/graphics/displaydevice.h"
#include "host/font/font.h"
#include "vxflight/view/g2d.h"
#include "vxflight/menus/menu.h"

namespace {

// Swaps the global renderer for one that stores the arguments of every text call, so the 2-D
// layer's text functions are judged by what they ask of the renderer and not by pixels. The
// fixture saves the renderer, palette, font slots and clip record, empties the slots and writes
// three known palette entries, then puts the globals back. Each test draws or measures through g2d
// functions and reads the recorded vectors. The recorder ties its results to the selected font,
// which shows that the right font was selected before a string was drawn or measured.
class TextRenderer : public D3DDisplayDevice {
public:
    struct Draw {
        std::string text;
        int x, y;
        uint32_t colour;
        int halign, valign;
        bool clipped;
        gpu::Rect clip;
        uint32_t background;
        int font;
    };
    struct Made {
        std::string name;
        FontDescription description;
    };
    int CreateFontByName(const char* name, const FontDescription* d) override
    {
        // A null name becomes an empty string, since std::string cannot be built from a null
        // pointer. The description is copied and must not be null.
        made.push_back({name ? name : "", *d});
        return next_id++;
    }
    void SelectFont(int font) override { selected = font; }
    int GetTextWidth(const char* text, int length) override
    {
        // The string is built from the pointer and the length, so the record holds just the
        // characters that were to be measured.
        measured.push_back(std::string(text, size_t(length)));
        // The width carries the font id: with id 7 selected it is 107, which cannot be mistaken
        // for the 32 that four characters get without a font.
        return 100 + selected;
    }
    void DrawTextString(const char* text, int x, int y, uint32_t colour, int halign, int valign,
                        const gpu::Rect* clip, uint32_t background) override
    {
        // The rectangle is copied, so it can be checked after the call has returned. Without a
        // clip it is all zero, and only the flag tells that apart from a real empty rectangle.
        drawn.push_back({text, x, y, colour, halign, valign, clip != nullptr, clip ? *clip : gpu::Rect{}, background,
                         selected});
    }
    void DeleteFont(int font) override { deleted.push_back(font); }

    std::vector<Made> made;
    std::vector<Draw> drawn;
    std::vector<std::string> measured;
    std::vector<int> deleted;
    // Starting above zero keeps the ids of made fonts distinct from the 0 in an emptied slot.
    int next_id = 7;
    int selected = -100;
};

class G2dTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_renderer_ = g_renderer;
        g_renderer = &renderer;
        std::memcpy(saved_palette_, palette_default, sizeof saved_palette_);
        std::memcpy(saved_fonts_, g2d_fonts, sizeof saved_fonts_);
        saved_clip_ = g2d_clip;
        // With empty slots each test starts before the first draw, so font creation happens under
        // its own recorder and its ids count from 7.
        for (G2dFontSlot& s : g2d_fonts) s = {0, 0};
        // Every entry not set below is black; the case with second colour 30 relies on this.
        std::memset(palette_default, 0, sizeof palette_default);
        set_entry(4, 42, 0, 0);
        set_entry(15, 63, 63, 63);
        set_entry(20, 1, 2, 3);
        diag_disable_font_display = 0;
    }
    void TearDown() override
    {
        diag_disable_font_display = 0;
        g_renderer = saved_renderer_;
        std::memcpy(palette_default, saved_palette_, sizeof saved_palette_);
        std::memcpy(g2d_fonts, saved_fonts_, sizeof saved_fonts_);
        g2d_clip = saved_clip_;
    }
    // An entry takes three bytes, so 768 bytes hold indexes 0 to 255; the index is not checked.
    // The components are on a 0 to 63 scale and come out times four: 42 gives 168 (0xA8), 63 gives
    // 252 (0xFC).
    static void set_entry(int i, uint8_t r, uint8_t g, uint8_t b)
    {
        palette_default[i * 3] = r;
        palette_default[i * 3 + 1] = g;
        palette_default[i * 3 + 2] = b;
    }

    TextRenderer renderer;

private:
    D3DDisplayDevice* saved_renderer_ = nullptr;
    uint8_t saved_palette_[768] = {};
    G2dFontSlot saved_fonts_[G2D_FONT_COUNT] = {};
    G2dClip saved_clip_{};
};

TEST_F(G2dTextTest, ColourWordsGoThroughTheStoredPaletteWithShadowAndBackground)
{
    struct Case {
        int colour, style;
        bool shadow;
        uint32_t text_argb, background;
    };
    // The low byte of the colour word picks the text colour and the bits from 16 up the second
    // one. For 20 | (4 << 16), entry 20 (1, 2, 3) gives text 0xFF04080C, and entry 4 (42, 0, 0)
    // gives box 0x00A80000. Without style 0x100 the background is 0xFF000000, which stands for no
    // box.
    const Case cases[] = {
        {15, 0, true, 0xFFFCFCFC, 0xFF000000},                  // white, shadowed, no box
        {0, 0, false, 0xFF000000, 0xFF000000},                  // black text: no shadow
        {4, 0x100, true, 0xFFA80000, 0x00010101},               // box without a second index: near black
        {20 | (4 << 16), 0x100, true, 0xFF04080C, 0x00A80000},  // box in the second colour (RGB order)
        {15 | (30 << 16), 0, false, 0xFFFCFCFC, 0xFF000000},    // second colour pure black: no shadow
        {15 | (0x7F << 8), 0, true, 0xFFFCFCFC, 0xFF000000},    // bits 8-15 are ignored
    };
    for (const Case& c : cases) {
        renderer.drawn.clear();
        g2d_text("Hi", 10, 20, c.style, 0, c.colour, 0);
        ASSERT_EQ(renderer.drawn.size(), c.shadow ? 2u : 1u) << c.colour;
        // The shadow is a draw of its own, one pixel right and down, and comes first so that the
        // text covers it. It gets no box even where the text has one.
        if (c.shadow) {
            EXPECT_EQ(renderer.drawn[0].x, 11);
            EXPECT_EQ(renderer.drawn[0].y, 21);
            EXPECT_EQ(renderer.drawn[0].colour, 0xFF000000u);
            EXPECT_EQ(renderer.drawn[0].background, 0xFF000000u);
        }
        const TextRenderer::Draw& d = renderer.drawn.back();
        EXPECT_EQ(d.x, 10);
        EXPECT_EQ(d.y, 20);
        EXPECT_EQ(d.colour, c.text_argb) << c.colour;
        EXPECT_EQ(d.background, c.background) << c.colour;
    }
    // Here red is in the low byte: (1, 2, 3) becomes 4, 8, 12 and so 0x000C0804, the reverse of
    // the order in the draw colours above.
    EXPECT_EQ(g2d_text_palette_colour(20), 0x000C0804u);
}

TEST_F(G2dTextTest, StylesMapToTheRendererAlignmentsAndThreeMeansNone)
{
    struct Case {
        int style, halign, valign;
    };
    // Bits 0-1 choose the vertical and bits 2-3 the horizontal alignment, with 1 and 2 swapped
    // vertically. Style 9 is 8 + 1, so halign 2 and valign 2; style 6 is 4 + 2, so 1 and 1.
    const Case cases[] = {{0, 0, 0}, {1, 0, 2}, {2, 0, 1}, {3, 0, 0}, {4, 1, 0},
                          {8, 2, 0}, {9, 2, 2}, {6, 1, 1}, {12, 0, 0}, {15, 0, 0}};
    for (const Case& c : cases) {
        renderer.drawn.clear();
        // Colour 0 is black and casts no shadow, hence the single draw expected.
        g2d_text("A", 0, 0, c.style, 1, 0, 0);
        ASSERT_EQ(renderer.drawn.size(), 1u);
        EXPECT_EQ(renderer.drawn[0].halign, c.halign) << c.style;
        EXPECT_EQ(renderer.drawn[0].valign, c.valign) << c.style;
    }
}

TEST_F(G2dTextTest, FontsAreMadeOnceFromTheirDescriptionsOnFirstDraw)
{
    EXPECT_EQ(g2d_text_width(0, "ABCD"), 32);  // before the font exists, 8 a character
    EXPECT_EQ(g2d_text_width(3, ""), 0);
    EXPECT_TRUE(renderer.made.empty());
    EXPECT_TRUE(renderer.measured.empty());

    for (int font = 0; font < G2D_FONT_COUNT; ++font) g2d_text("x", 0, 0, 0, font, 15, 0);
    // A second draw with font 2 must reuse its slot; otherwise the count below would be five.
    g2d_text("again", 0, 0, 0, 2, 15, 0);
    ASSERT_EQ(renderer.made.size(), 4u);
    const int heights[] = {16, 20, 12, 18}, widths[] = {0, 0, 4, 6}, pitch[] = {0, 0, 1, 1};
    const char* faces[] = {"Tahoma Bold", "Tahoma Bold", "Arial", "Arial"};
    for (int i = 0; i < 4; ++i) {
        const FontDescription& d = renderer.made[size_t(i)].description;
        EXPECT_EQ(d.height, heights[i]);
        EXPECT_EQ(d.width, widths[i]);
        EXPECT_EQ(d.pitch_and_family, pitch[i]);
        EXPECT_STREQ(d.face_name, faces[i]);
        EXPECT_EQ(d.char_set, 1);
        EXPECT_EQ(d.quality, 2);
        EXPECT_EQ(d.weight, 0);
        // The ids follow the order of the loop above, because each font is made at its own first
        // draw.
        EXPECT_EQ(g2d_fonts[i].id, 7 + i);
        EXPECT_EQ(g2d_fonts[i].created, 1);
    }
    // The last draw used font 2's id; widths now come from the renderer.
    EXPECT_EQ(renderer.drawn.back().font, 9);
    // Font 2 was selected last, yet the result is 100 + 7: measuring selects font 0 for itself.
    EXPECT_EQ(g2d_text_width(0, "ABCD"), 107);
    EXPECT_EQ(renderer.measured.back(), "ABCD");

    g2d_shutdown();
    EXPECT_EQ(renderer.deleted, (std::vector<int>{7, 8, 9, 10}));
    for (const G2dFontSlot& s : g2d_fonts) {
        EXPECT_EQ(s.id, -1);
        EXPECT_EQ(s.created, 0);
    }
    // After the shutdown the slot counts as not made, so the width is again 8 a character: 2 x 8 =
    // 16.
    EXPECT_EQ(g2d_text_width(1, "ab"), 16);
}

TEST_F(G2dTextTest, ClipRecordTheSwitchAndBadFontNumbers)
{
    g2d_set_clip(5, 6, 300, 200);
    g2d_text("clipped", 0, 0, 0, 0, 0, 1);
    ASSERT_EQ(renderer.drawn.size(), 1u);
    EXPECT_TRUE(renderer.drawn[0].clipped);
    // The record holds edges, not a size: 300 stays the right edge and is not added to the left
    // one.
    EXPECT_EQ(renderer.drawn[0].clip.left, 5);
    EXPECT_EQ(renderer.drawn[0].clip.top, 6);
    EXPECT_EQ(renderer.drawn[0].clip.right, 300);
    EXPECT_EQ(renderer.drawn[0].clip.bottom, 200);
    g2d_text("free", 0, 0, 0, 0, 0, 0);
    EXPECT_FALSE(renderer.drawn.back().clipped);

    renderer.drawn.clear();
    diag_disable_font_display = 1;
    g2d_text("hidden", 0, 0, 0, 1, 15, 0);
    EXPECT_TRUE(renderer.drawn.empty());
    // The switch acts before the font is made, so a hidden text leaves its slot empty.
    EXPECT_EQ(g2d_fonts[1].created, 0);
    EXPECT_EQ(g2d_text_width(0, "ab"), 100 + 7);  // measuring still works
    diag_disable_font_display = 0;

    g2d_text("bad", 0, 0, 0, 4, 15, 0);
    g2d_text("bad", 0, 0, 0, -1, 15, 0);
    g2d_text(nullptr, 0, 0, 0, 0, 15, 0);
    EXPECT_TRUE(renderer.drawn.empty());
    // A font number outside the table gets the width of a font not yet made, 3 x 8 = 24, and is
    // not used as an index.
    EXPECT_EQ(g2d_text_width(9, "abc"), 24);
    EXPECT_EQ(g2d_font_description(4), nullptr);
}

}  // namespace
