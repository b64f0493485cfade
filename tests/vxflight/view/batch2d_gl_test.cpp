// The 2-D batches on the OpenGL device in a hidden window: lines and spans
// land on the pixels they name, a filled box covers its inclusive corners,
// and a bitmap that stands for a renderer texture covers its screen
// rectangle.
#include <gtest/gtest.h>
#include <SDL2/SDL.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <utility>

#include "engine/graphics/adapterlist.h"
#include "engine/graphics/batch2d.h"
#include "engine/graphics/bitmap.h"
#include "engine/graphics/displaydevice.h"
#include "vxflight/view/g2d.h"
#include "vxflight/shell/vxmain.h"

using namespace gpu;

namespace {

constexpr int W = 96, H = 64;

class GlBatch : public ::testing::Test {
protected:
    inline static SDL_Window* window = nullptr;

    static void SetUpTestSuite()
    {
        if (window) return;
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("batch tests", 0, 0, W, H, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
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
        saved_ = g_renderer;
        g_renderer = renderer.get();
        batch_streams_reset();
        saved_w_ = screen_width;
        saved_h_ = screen_height;
        screen_width = W;
        screen_height = H;
        saved_clip_ = g2d_clip;
        g2d_set_clip(0, 0, W - 1, H - 1);
        const uint32_t black = 0xFF000000u;
        renderer->SetClearValues(1, &black);
        renderer->BeginScene();
        renderer->Clear(CLEAR_COLOUR | CLEAR_DEPTH | CLEAR_STENCIL);
    }
    void TearDown() override
    {
        batch_streams_reset();
        g_renderer = saved_;
        renderer.reset();
        AdapterList::Clear();
        screen_width = saved_w_;
        screen_height = saved_h_;
        g2d_clip = saved_clip_;
    }
    // Ends the scene and gives the pixels that are not black.
    std::set<std::pair<int, int>> lit(uint32_t* colour_of_first = nullptr)
    {
        renderer->EndScene();
        std::vector<Color> pixels;
        Surface* back = nullptr;
        std::set<std::pair<int, int>> out;
        EXPECT_EQ(renderer->device->get_back_buffer(0, 0, &back), ok);
        if (!back) return out;
        EXPECT_EQ(renderer->device->read_back(back, pixels), ok);
        back->release();
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if ((pixels[size_t(y) * W + x] & 0xFFFFFFu) != 0) {
                    if (colour_of_first && out.empty()) *colour_of_first = pixels[size_t(y) * W + x];
                    out.insert({x, y});
                }
        return out;
    }
    static std::set<std::pair<int, int>> rect(int x0, int y0, int x1, int y1)
    {
        std::set<std::pair<int, int>> out;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) out.insert({x, y});
        return out;
    }
    std::unique_ptr<D3DDisplayDevice> renderer;

private:
    D3DDisplayDevice* saved_ = nullptr;
    int saved_w_ = 0, saved_h_ = 0;
    G2dClip saved_clip_{};
};

// Line vertices sit half a pixel up and left of the pixels they name, on
// the boundary between two rows (or columns): this device lights the row
// above a horizontal line and the column left of a vertical one, from the
// first pixel up to the one before the last.
TEST_F(GlBatch, AHorizontalLineLightsOneRowFromItsFirstPixelUpToItsLast)
{
    {
        LineBatch2D b;
        b.SetColourArgb(0xFFFFFFFFu);
        b.DrawLine(10, 20, 30, 20);
    }
    EXPECT_EQ(lit(), rect(10, 19, 29, 19));
}

TEST_F(GlBatch, AVerticalLineAndAClippedSpanLandOnExactPixels)
{
    {
        LineBatch2D b;
        b.DrawLine(40, 5, 40, 15);
    }
    EXPECT_EQ(lit(), rect(39, 5, 39, 14));

    renderer->BeginScene();
    renderer->Clear(CLEAR_COLOUR);
    g2d_set_clip(20, 0, 50, H - 1);
    {
        LineBatch2D b;
        b.SetClipping(1);
        b.HLine(0, 90, 33);
    }
    EXPECT_EQ(lit(), rect(20, 32, 49, 32)) << "cut at the clip's left and right columns";
}

TEST_F(GlBatch, AFilledBoxCoversItsInclusiveCornersAndAFillRectStopsShortOfItsFarEdges)
{
    g2d_fill_box(70, 40, 60, 30, 0xFFFFFFFFu, 0);
    EXPECT_EQ(lit(), rect(60, 30, 70, 40));

    renderer->BeginScene();
    renderer->Clear(CLEAR_COLOUR);
    g2d_fill_rect(0, 10, 0, 10, 0xFFFFFFFFu);
    EXPECT_EQ(lit(), rect(0, 0, 9, 9));
}

TEST_F(GlBatch, AQuadOfATextureBackedBitmapCoversItsScreenRectangle)
{
    // Texture id 0 stands for no texture in a bitmap: take the first id past it.
    int id = renderer->CreateTexture(16, 16, "batch_red", TEXTURE_FORMAT_A8R8G8B8, 0);
    if (id == 0) id = renderer->CreateTexture(16, 16, "batch_red2", TEXTURE_FORMAT_A8R8G8B8, 0);
    ASSERT_GE(id, 1);
    renderer->FillTexture(id, 0xFFFF0000u);
    BitmapNode bm{};
    bm.width = 16;
    bm.height = 16;
    bm.tiles_across = bm.tiles_down = 1;
    bm.texture_id = id;
    {
        QuadBatch2D q;
        q.DrawBitmap(8, 24, 40, 72, &bm, 0.0f, 14.0f, 0.0f, 14.0f, 3, 0xFFFFFFFFu);
    }
    uint32_t colour = 0;
    EXPECT_EQ(lit(&colour), rect(40, 8, 71, 23));
    EXPECT_EQ(colour & 0xFFFFFFu, 0xFF0000u) << "the texture's red, modulated by white";
    renderer->FreeTexture(id);
}

}  // namespace
