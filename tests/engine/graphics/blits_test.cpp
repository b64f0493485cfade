// Rectangle copies, fills and the clipping of blits, on the null device and
// (a keyed blit) on the OpenGL device.
#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>

#include "tests/engine/graphics/renderer_fixture.h"

using namespace rtest;
using namespace gpu;

namespace {

// A managed 32-bit texture whose pixel (x, y) is `colour(x, y)`.
template <class F>
int painted_texture(D3DDisplayDevice& r, int w, int h, F colour)
{
    // An id that cannot be locked ends as -1 below, which callers check with ASSERT_GE(id, 0)
    // before they draw.
    const int id = r.CreateTexture(w, h, nullptr, TEXTURE_FORMAT_A8R8G8B8, 0x01 | 0x10);
    int format = 0, pitch = 0;
    auto* bits = static_cast<uint8_t*>(r.LockTexture(id, &format, &pitch));
    if (!bits) return -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = colour(x, y);
            // A row starts at y * pitch and not at y * w * 4, because a locked texture may have
            // padding after each row. The copy goes through memcpy since bits is a byte pointer.
            std::memcpy(bits + size_t(y) * size_t(pitch) + size_t(x) * 4, &c, 4);
        }
    r.UnlockTexture(id, bits);
    return id;
}

// Reads render target 0 back row by row, so pixel (x, y) is at y * width + x in the result.
// get_render_target hands out a reference that has to be released here. If it fails, the vector
// comes back empty.
std::vector<Color> screen(Device* d)
{
    std::vector<Color> px;
    Surface* rt = nullptr;
    if (succeeded(d->get_render_target(0, &rt))) {
        d->read_back(rt, px);
        rt->release();
    }
    return px;
}

// Runs the null renderer in full screen, where ResetViewport takes its size from the stored mode,
// so that the tests have a back buffer of known size to index into.
class Blits : public NullRenderer {
protected:
    void SetUp() override
    {
        NullRenderer::SetUp();
        // A 256 x 128 back buffer.
        renderer->full_screen = true;
        renderer->mode_width = 256;
        renderer->mode_height = 128;
        // The mode fields have to be set before this call, which makes the back buffer from them.
        ASSERT_TRUE(renderer->ResetViewport());
        ASSERT_EQ(width(), 256);
    }
    // Fills with opaque black, so an untouched pixel compares equal to 0xFF000000 with its alpha
    // included.
    void clear_black()
    {
        Surface* rt = nullptr;
        dev()->get_render_target(0, &rt);
        dev()->color_fill(rt, nullptr, 0xFF000000u);
        rt->release();
    }
    int width() { return int(renderer->back_buffer_desc.width); }
};

TEST_F(Blits, ClippingOfNegativeAndOutsideRectangles)
{
    // Each texel holds its own position, x in red and y in green. The constant 1 in blue keeps
    // texel (0, 0) distinct from the black background.
    const int id = painted_texture(*renderer, 32, 16, [](int x, int y) { return 0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8 | 1u; });
    ASSERT_GE(id, 0);
    clear_black();
    // Texture x = -10: from texture column 0 to screen x + 10, 10 narrower.
    renderer->BlitTexture(id, 100, 50, -10, 0, 20, 4, 0);
    std::vector<Color> px = screen(dev());
    const int w = width();
    // Of the 20 columns asked for, the first 10 lie left of the texture, so only screen columns
    // 110 to 119 are drawn. Screen pixel (119, 51) shows texel (9, 1), hence 0xFF090101, and
    // columns 109 and 120 stay black.
    EXPECT_EQ(px[size_t(50 * w + 109)], 0xFF000000u);
    EXPECT_EQ(px[size_t(50 * w + 110)], 0xFF000001u);
    EXPECT_EQ(px[size_t(51 * w + 119)], 0xFF090101u);
    EXPECT_EQ(px[size_t(50 * w + 120)], 0xFF000000u);
    // Wholly outside the texture or the screen: nothing changes.
    clear_black();
    // Texture column 40 is past the width of 32; the second blit ends at screen column -69; the
    // third begins 5 pixels beyond the right edge.
    renderer->BlitTexture(id, 0, 0, 40, 0, 8, 8, 0);
    renderer->BlitTexture(id, -100, 0, 0, 0, 32, 16, 0);
    renderer->BlitTexture(id, w + 5, 0, 0, 0, -1, -1, 0);
    // ASSERT leaves the test at the first wrong pixel, where EXPECT could report one failure for
    // each of the 32768 pixels.
    for (Color c : screen(dev())) ASSERT_EQ(c, 0xFF000000u);
    // A fill of width 0 draws nothing; a real fill colours its rectangle.
    const int textures = renderer->GetTextureCount();
    // The four numbers are left, top, right and bottom, so equal left and right make an empty
    // rectangle.
    renderer->FillRect2D(10, 10, 10, 20, 0xFFFFFFFFu);
    for (Color c : screen(dev())) ASSERT_EQ(c, 0xFF000000u);
    renderer->FillRect2D(4, 4, 8, 6, 0xFF336699u);
    // Right and bottom are exclusive: the fill from (4, 4) to (8, 6) covers columns 4 to 7 and
    // rows 4 and 5. Pixel (7, 5) is its last one and row 6 stays black.
    px = screen(dev());
    EXPECT_EQ(px[size_t(4 * w + 4)], 0xFF336699u);
    EXPECT_EQ(px[size_t(5 * w + 7)], 0xFF336699u);
    EXPECT_EQ(px[size_t(6 * w + 4)], 0xFF000000u);
    EXPECT_EQ(renderer->GetTextureCount(), textures) << "the fill's texture is freed";
    // Unknown ids do nothing.
    renderer->BlitTexture(9999, 0, 0, 0, 0, -1, -1, 0);
    renderer->BlitTexture(-1, 0, 0, 0, 0, -1, -1, 0);
}

TEST_F(Blits, KeyedCopyBetweenTexturesAndFills)
{
    // Odd columns hold the key colour with alpha 0, even columns an opaque colour. After the copy,
    // texel 0 must come from the source and texel 1 must still be the destination's grey.
    const int src = painted_texture(*renderer, 8, 8, [](int x, int) { return x % 2 ? 0x00FF00FFu : 0xFF102030u; });
    const int dst = painted_texture(*renderer, 8, 8, [](int, int) { return 0xFFAAAAAAu; });
    renderer->BlitTextureToTexture(dst, src, 0, 0, 0, 0, -1, -1, 0x00FF00FFu);
    int f = 0, pitch = 0;
    auto* bits = static_cast<uint32_t*>(renderer->LockTexture(dst, &f, &pitch));
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(bits[0], 0xFF102030u);
    EXPECT_EQ(bits[1], 0xFFAAAAAAu) << "magenta is keyed whatever its alpha";
    // The texture is unlocked with the pointer that the lock returned, as after each lock in these
    // tests.
    renderer->UnlockTexture(dst, bits);
    // Fills by format.
    const int t565 = renderer->CreateTexture(4, 4, nullptr, TEXTURE_FORMAT_R5G6B5, 0x01 | 0x10);
    renderer->FillTexture(t565, 0xFFFF8040u);
    auto* p16 = static_cast<uint16_t*>(renderer->LockTexture(t565, &f, &pitch));
    ASSERT_NE(p16, nullptr);
    EXPECT_EQ(f, TEXTURE_FORMAT_R5G6B5);
    // 0xFF8040 is reduced to 5, 6 and 5 bits by dropping low bits: 0xFF >> 3 is 0x1F, 0x80 >> 2 is
    // 0x20 and 0x40 >> 3 is 0x08, together 0xFC08. Texel 3 is the last of the first row, so the
    // fill has to cover the full width.
    EXPECT_EQ(p16[3], uint16_t(0x1F << 11 | 0x20 << 5 | 0x08));
    renderer->UnlockTexture(t565, p16);
    const int copy = renderer->CloneTexture(src);
    bits = static_cast<uint32_t*>(renderer->LockTexture(copy, &f, &pitch));
    ASSERT_NE(bits, nullptr);
    // A clone copies without a key, so the magenta texel arrives with its alpha of 0 intact.
    EXPECT_EQ(bits[1], 0x00FF00FFu);
    renderer->UnlockTexture(copy, bits);
}

TEST_F(Blits, ScreenCopiedBackIntoAPlainSurface)
{
    Surface* rt = nullptr;
    dev()->get_render_target(0, &rt);
    // Right and bottom are exclusive here too, so the square is 4 x 4 and covers columns 20 to 23
    // and rows 10 to 13.
    Rect square{20, 10, 24, 14};
    dev()->color_fill(rt, nullptr, 0xFF000000u);
    dev()->color_fill(rt, &square, 0xFF805030u);
    rt->release();
    const int keep = renderer->CreateTexture(8, 8, "keep", TEXTURE_FORMAT_A8R8G8B8, 0x02 | 0x10);
    // Copies from the screen at (20, 10) to the texture at (2, 2), 4 x 4 texels. Texel (2, 2) is
    // therefore the first one written, and (1, 1) lies just outside the copied area.
    renderer->BlitTexture2(keep, 20, 10, 2, 2, 4, 4);
    int f = 0, pitch = 0;
    auto* bits = static_cast<uint8_t*>(renderer->LockTexture(keep, &f, &pitch));
    ASSERT_NE(bits, nullptr);
    uint32_t inside, outside;
    std::memcpy(&inside, bits + 2 * pitch + 2 * 4, 4);
    std::memcpy(&outside, bits + 1 * pitch + 1 * 4, 4);
    renderer->UnlockTexture(keep, bits);
    EXPECT_EQ(inside, 0xFF805030u);
    // Only the colour of the texel outside the copy is compared; its alpha is left open.
    EXPECT_EQ(outside & 0xFFFFFFu, 0u);
    const int other = renderer->CreateTexture(8, 8, "other", TEXTURE_FORMAT_A8R8G8B8, 0x02 | 0x10);
    renderer->StretchCopy(other, 20, 10, 0, 0, 4, 4);
    bits = static_cast<uint8_t*>(renderer->LockTexture(other, &f, &pitch));
    ASSERT_NE(bits, nullptr);
    // With the copy placed at (0, 0), texel (3, 3) is its far corner, so a copy that is one row or
    // column short fails here.
    std::memcpy(&inside, bits + 3 * pitch + 3 * 4, 4);
    renderer->UnlockTexture(other, bits);
    EXPECT_EQ(inside, 0xFF805030u);
}

TEST_F(Blits, CursorNeedsItsImage)
{
    // A missing image makes SetCursorImage fail with -1 and leaves the cursor without pixels, yet
    // showing and moving it still succeed, and the position reaches the device.
    EXPECT_EQ(renderer->SetCursorImage("nothing.tga", 1, 1), -1);
    EXPECT_TRUE(renderer->cursor.image.empty());
    EXPECT_EQ(renderer->ShowMouseCursor(true), 0);
    EXPECT_TRUE(renderer->cursor.shown);
    EXPECT_EQ(renderer->SetMouseCursorPos(5, 6), 0);
    EXPECT_EQ(dev()->cursor_x(), 5);
}

TEST_F(Blits, RenderTargetTextureIsDrawnIntoAndFlippedToTheScreen)
{
    const int id = renderer->CreateTexture(64, 32, "Virtual Backbuffer", 0, 4);
    ASSERT_GE(id, 0);
    // Between Begin and End the clear goes to the texture and not to the back buffer.
    ASSERT_TRUE(renderer->BeginRenderToTexture(id));
    const uint32_t green = 0xFF00C000u;
    renderer->SetClearValues(1, &green);
    renderer->Clear(CLEAR_COLOUR);
    ASSERT_TRUE(renderer->EndRenderToTexture());
    // Has to be set before Flip, because the pixels are captured as the frame is presented.
    dev()->capture_presented = true;
    renderer->Flip(id, 10, 5);
    const std::vector<Color>& px = dev()->presented;
    ASSERT_EQ(px.size(), 256u * 128u);
    // The 64 x 32 texture placed at (10, 5) covers columns 10 to 73 and rows 5 to 36. The checks
    // take its first and last pixel, then one diagonally past the end and one just above the
    // start.
    EXPECT_EQ(px[size_t(5 * 256 + 10)], green);
    EXPECT_EQ(px[size_t(36 * 256 + 73)], green);
    EXPECT_NE(px[size_t(37 * 256 + 74)], green);
    EXPECT_NE(px[size_t(4 * 256 + 10)], green);
}

TEST(GlBlits, KeyedBlitLeavesKeyedPixelsUntouched)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("blit tests", 0, 0, 64, 32, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        // The inner block destroys the renderer before the adapter list is cleared and the window
        // goes, since its device draws through that window.
        Object* object = create_object();
        ASSERT_NE(object, nullptr);
        // InitDevice needs an enumerated adapter, so the list is built first.
        ASSERT_TRUE(AdapterList::Build(std::make_unique<D3DObject>(object)));
        D3DDisplayDevice r(0);
        ASSERT_EQ(r.InitDevice(nullptr, window), 1) << r.GetLastErrorText();
        // Keyed texels carry alpha 0x80 while the key passed below has alpha 0, so the blit must
        // match on the colour alone.
        const int id = painted_texture(r, 16, 16, [](int x, int y) {
            return (x + y) % 2 ? 0x80FF00FFu : 0xFF20C040u;
        });
        ASSERT_GE(id, 0);
        Surface* rt = nullptr;
        r.device->get_render_target(0, &rt);
        r.device->color_fill(rt, nullptr, 0xFF0000FFu);
        r.BlitTexture(id, 4, 2, 0, 0, -1, -1, 0x00FF00FFu);
        std::vector<Color> px;
        r.device->read_back(rt, px);
        rt->release();
        const int w = int(r.back_buffer_desc.width);
        // The texture's corner lands on (4, 2). Texels (1, 0) and (0, 1) have an odd sum and are
        // keyed, so screen pixels (5, 2) and (4, 3) keep the blue fill. The drawn pixel is
        // compared without its alpha, the untouched ones with it.
        EXPECT_EQ(px[size_t(2 * w + 4)] & 0xFFFFFFu, 0x20C040u);
        EXPECT_EQ(px[size_t(2 * w + 5)], 0xFF0000FFu) << "keyed pixel untouched";
        EXPECT_EQ(px[size_t(3 * w + 4)], 0xFF0000FFu);
        EXPECT_EQ(px[size_t(2 * w + 3)], 0xFF0000FFu) << "outside the blit";
        r.FreeTexture(id);
    }
    AdapterList::Clear();
    SDL_DestroyWindow(window);
}

}  // namespace
