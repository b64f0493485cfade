// Text and lines on the OpenGL device in a hidden window: a glyph quad
// covers its pixel rectangle and is cut at a clip edge, strings are aligned
// with their background behind them, and a 2-D line lands on exact pixels.
#include <gtest/gtest.h>
#include <SDL2/SDL.h>

#include <cstdlib>
#include <memory>

#include "engine/graphics/adapterlist.h"
#include "engine/graphics/displaydevice.h"
#include "engine/graphics/texturefont.h"

using namespace gpu;

namespace {

constexpr int W = 160, H = 120;
constexpr Color BLACK = 0xFF000000u;

class GlText : public ::testing::Test {
protected:
    inline static SDL_Window* window = nullptr;

    static void SetUpTestSuite()
    {
        if (window) return;
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("text tests", 0, 0, W, H, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        std::atexit([] {
            SDL_DestroyWindow(window);
            window = nullptr;
        });
    }
    void SetUp() override
    {
        SDL_SetWindowSize(window, W, H);
        Object* object = create_object();
        ASSERT_NE(object, nullptr);
        ASSERT_TRUE(AdapterList::Build(std::make_unique<D3DObject>(object)));
        renderer = std::make_unique<D3DDisplayDevice>(0);
        ASSERT_EQ(renderer->InitDevice(nullptr, window), 1) << renderer->GetLastErrorText();
        ASSERT_EQ(int(renderer->back_buffer_desc.width), W);
        font = renderer->FindFont(0);
        ASSERT_NE(font, nullptr);
        renderer->SetClearValues(1, &BLACK);
        // A screen copy before the first draw. Without it, a process whose
        // first draw is a glyph batch leaves the GL driver's thread-local
        // blocks in a state that crashes the leak checker's scan at exit
        // (a fault of the sanitizer runtime, not of the drawing).
        renderer->FillRect2D(0, 0, 1, 1, BLACK);
    }
    void TearDown() override
    {
        renderer.reset();
        AdapterList::Clear();
    }
    void begin()
    {
        renderer->BeginScene();
        renderer->Clear(CLEAR_COLOUR | CLEAR_DEPTH);
    }
    void end()
    {
        renderer->EndScene();
        pixels.clear();
        Surface* back = nullptr;
        ASSERT_EQ(renderer->device->get_back_buffer(0, 0, &back), ok);
        ASSERT_EQ(renderer->device->read_back(back, pixels), ok);
        back->release();
        ASSERT_EQ(pixels.size(), size_t(W * H));
    }
    Color at(int x, int y) const { return pixels[size_t(y) * W + size_t(x)] | 0xFF000000u; }
    // Makes every texel of the font's texture opaque white, so that a glyph
    // quad shows as a filled rectangle.
    void solid_glyphs()
    {
        LockedRect r;
        ASSERT_EQ(font->texture->lock_rect(0, &r, nullptr, 0), ok);
        for (uint32_t y = 0; y < font->texture_height; ++y) {
            uint16_t* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(r.bits) + y * r.pitch);
            for (uint32_t x = 0; x < font->texture_width; ++x) row[x] = 0xFFFF;
        }
        font->texture->unlock_rect(0);
    }
    // The bounding box of the pixels that are not black; false when none are.
    bool lit_box(int& l, int& t, int& r, int& b) const
    {
        l = W, t = H, r = -1, b = -1;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (at(x, y) != BLACK) {
                    l = std::min(l, x), t = std::min(t, y), r = std::max(r, x + 1), b = std::max(b, y + 1);
                }
        return r >= 0;
    }

    std::unique_ptr<D3DDisplayDevice> renderer;
    TextureFont* font = nullptr;
    std::vector<Color> pixels;
};

TEST_F(GlText, AGlyphQuadCoversItsRectangleAndIsCutAtAClipEdge)
{
    solid_glyphs();
    const int w = int((font->glyphs['W'][2] - font->glyphs['W'][0]) * font->texture_width);
    const int h = int((font->glyphs['W'][3] - font->glyphs['W'][1]) * font->texture_height);
    ASSERT_GT(w, 4);
    begin();
    font->DrawText(10, 20, 0xFFFF0000u, "W", 0, nullptr);
    end();
    int l, t, r, b;
    ASSERT_TRUE(lit_box(l, t, r, b));
    EXPECT_EQ(l, 10);
    EXPECT_EQ(t, 20);
    EXPECT_EQ(r, 10 + w);
    EXPECT_EQ(b, 20 + h);
    for (int y = 20; y < 20 + h; ++y)
        for (int x = 10; x < 10 + w; ++x) ASSERT_EQ(at(x, y), 0xFFFF0000u) << x << "," << y;

    // Cut at the clip's left and bottom edges.
    const Rect clip{13, 0, W, 20 + h / 2};
    begin();
    font->DrawText(10, 20, 0xFF00FF00u, "W", 0, &clip);
    end();
    ASSERT_TRUE(lit_box(l, t, r, b));
    EXPECT_EQ(l, 13);
    EXPECT_EQ(t, 20);
    EXPECT_EQ(r, 10 + w);
    EXPECT_EQ(b, 20 + h / 2);
    EXPECT_EQ(at(13, 20), 0xFF00FF00u);
}

TEST_F(GlText, StringsAreAlignedWithTheirBackgroundBehindThem)
{
    const char* text = "Hi";
    TextExtent e;
    ASSERT_EQ(font->GetTextExtent(text, &e, -1), ok);
    struct Case {
        int x, y, h, v;
        int left, top;
    } cases[] = {
        {80, 60, 2, 2, 80 - e.cx / 2, 60 - e.cy / 2},
        {150, 100, 1, 1, 150 - e.cx, 100 - e.cy},
        {5, 5, 0, 0, 5, 5},
    };
    for (const Case& c : cases) {
        begin();
        renderer->DrawTextString(text, c.x, c.y, 0xFFFFFFFFu, c.h, c.v, nullptr, 0xFF0000FFu);
        end();
        int l, t, r, b;
        ASSERT_TRUE(lit_box(l, t, r, b));
        EXPECT_EQ(l, c.left) << c.h;
        EXPECT_EQ(t, c.top) << c.h;
        EXPECT_EQ(r, c.left + e.cx) << c.h;
        EXPECT_EQ(b, c.top + e.cy) << c.h;
        // The background shows at the corners, the glyphs inside.
        EXPECT_EQ(at(c.left, c.top), 0xFF0000FFu);
        EXPECT_EQ(at(c.left + e.cx - 1, c.top + e.cy - 1), 0xFF0000FFu);
        int white = 0;
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x) white += at(x, y) == 0xFFFFFFFFu;
        EXPECT_GT(white, 10) << c.h;
    }
    // Without a background only the glyphs are drawn, inside the same box.
    begin();
    renderer->DrawTextString(text, 5, 5, 0xFFFFFFFFu, 0, 0, nullptr, 0xFF000000u);
    end();
    int l, t, r, b;
    ASSERT_TRUE(lit_box(l, t, r, b));
    EXPECT_GE(l, 5);
    EXPECT_GT(t, 5);
    EXPECT_LE(r, 5 + e.cx);
    EXPECT_LT(b, 5 + e.cy);
    EXPECT_EQ(at(5, 5), BLACK);
}

TEST_F(GlText, ALineLandsOnExactPixels)
{
    begin();
    renderer->DrawLine2D(5, 10, 25, 10, 0x0000FF00u);
    renderer->DrawLine2D(40, 5, 40, 30, 0xFFFF0000u);
    end();
    for (int x = 5; x < 25; ++x) {
        EXPECT_EQ(at(x, 10), 0xFF00FF00u) << x;
        EXPECT_EQ(at(x, 9), BLACK) << x;
        EXPECT_EQ(at(x, 11), BLACK) << x;
    }
    EXPECT_EQ(at(4, 10), BLACK);
    EXPECT_EQ(at(25, 10), BLACK);
    for (int y = 5; y < 30; ++y) {
        EXPECT_EQ(at(40, y), 0xFFFF0000u) << y;
        EXPECT_EQ(at(39, y), BLACK) << y;
        EXPECT_EQ(at(41, y), BLACK) << y;
    }
    EXPECT_EQ(at(40, 4), BLACK);
    EXPECT_EQ(at(40, 30), BLACK);
}

}  // namespace
