// The Logistix services the framework uses: the hover frame (erased before
// the next is drawn, kept while the pointer stays, cleared by a passive
// hotspot) and the brightening of a picture's texture.
#include <algorithm>
#include <memory>

#include "engine/graphics/adapterlist.h"
#include "engine/graphics/devicehooks.h"
#include "tests/frontend/frontend_fixture.h"

namespace {

using fetest::Frontend;

class HoverFrame : public Frontend {
protected:
    Hotspot spot(int top, int left, int bottom, int right, int result)
    {
        Hotspot h;
        h.top = top;
        h.left = left;
        h.bottom = bottom;
        h.right = right;
        h.result = result;
        return h;
    }
    // The backdrop repaints recorded since the last forget.
    std::vector<fetest::RecordingRenderer::Blit> repaints() const
    {
        std::vector<fetest::RecordingRenderer::Blit> out;
        for (const auto& b : renderer.blits)
            if (b.id == screen_background.texture) out.push_back(b);
        return out;
    }
};

TEST_F(HoverFrame, TheOldFrameIsErasedBeforeTheNextAndStayingDrawsNothingNew)
{
    screen_background.texture = 77;
    screen_background.width = 640;
    screen_background.height = 480;
    hover_frame(nullptr);
    const Hotspot tab1 = spot(427, 52, 459, 107, 1), tab2 = spot(427, 108, 459, 163, 2);
    EXPECT_EQ(hover_frame(&tab1), 1);
    EXPECT_TRUE(repaints().empty());   // nothing framed before
    EXPECT_EQ(hover_frame(&tab1), 1);
    EXPECT_TRUE(repaints().empty());
    EXPECT_EQ(hover_frame(&tab2), 2);
    ASSERT_EQ(repaints().size(), 1u);
    const auto r = repaints()[0];
    EXPECT_EQ(r.dst_y, 426);
    EXPECT_EQ(r.dst_x, 51);
    EXPECT_EQ(r.h, 459 - 427 + 2);
    EXPECT_EQ(r.w, 107 - 52 + 2);
    // A passive hotspot (result -1) erases the frame and draws none.
    renderer.forget();
    const Hotspot passive = spot(0, 0, -1, -1, -1);
    EXPECT_EQ(hover_frame(&passive), -1);
    ASSERT_EQ(repaints().size(), 1u);
    EXPECT_EQ(repaints()[0].dst_x, 107);
    renderer.forget();
    EXPECT_EQ(hover_frame(&tab1), 1);
    EXPECT_TRUE(repaints().empty());
    // Null forgets the frame without erasing it; off-screen rectangles are
    // neither drawn nor erased.
    EXPECT_EQ(hover_frame(nullptr), 0);
    const Hotspot off = spot(470, 650, 500, 700, 3);
    hover_frame(&off);
    hover_frame(&tab2);
    EXPECT_TRUE(repaints().empty());
}

// On the recording null device, with real textures to lock.
class Brighten : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(AdapterList::Build(std::make_unique<D3DObject>(gpu::create_null_object())));
        renderer = std::make_unique<D3DDisplayDevice>(0);
        ASSERT_EQ(renderer->InitDevice(nullptr, nullptr), 1);
        saved_ = g_renderer;
        g_renderer = renderer.get();
    }
    void TearDown() override
    {
        g_renderer = saved_;
        renderer.reset();
        AdapterList::Clear();
    }
    // A picture of a new texture in a format; its pixels locked.
    BitmapHandle picture(int width, int height, int format)
    {
        BitmapHandle h;
        h.width = width;
        h.height = height;
        h.texture = renderer->CreateTexture(width, height, "bright", format, 0);
        return h;
    }
    uint8_t* lock(const BitmapHandle& h, int* format, int* pitch)
    {
        return static_cast<uint8_t*>(renderer->LockTexture(h.texture, format, pitch));
    }
    std::unique_ptr<D3DDisplayDevice> renderer;
    D3DDisplayDevice* saved_ = nullptr;
};

TEST_F(Brighten, EachColourByteOfAFourByteTextureGrowsByHalfUpTo255)
{
    BitmapHandle h = picture(4, 2, TEXTURE_FORMAT_A8R8G8B8);
    ASSERT_GE(h.texture, 0);
    int format = 0, pitch = 0;
    uint8_t* bits = lock(h, &format, &pitch);
    ASSERT_NE(bits, nullptr);
    ASSERT_EQ(format, TEXTURE_FORMAT_A8R8G8B8);
    // Bytes blue, green, red, alpha.
    const uint8_t start[4][4] = {{0, 1, 2, 3}, {100, 169, 170, 200}, {171, 255, 10, 255}, {20, 40, 60, 0}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            for (int c = 0; c < 4; ++c) bits[y * pitch + x * 4 + c] = start[x][c];
    renderer->UnlockTexture(h.texture, bits);
    brighten_bitmap(&h);
    bits = lock(h, &format, &pitch);
    ASSERT_NE(bits, nullptr);
    const uint8_t want[4][4] = {{0, 1, 3, 3}, {150, 253, 255, 200}, {255, 255, 15, 255}, {30, 60, 90, 0}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            for (int c = 0; c < 4; ++c) EXPECT_EQ(bits[y * pitch + x * 4 + c], want[x][c]) << x << "," << y << "," << c;
    renderer->UnlockTexture(h.texture, bits);
    // A grabbed picture is left alone.
    h.grabbed = 1;
    brighten_bitmap(&h);
    bits = lock(h, &format, &pitch);
    EXPECT_EQ(bits[4 + 2], 255);
    EXPECT_EQ(bits[0 + 2], 3);
    renderer->UnlockTexture(h.texture, bits);
    renderer->FreeTexture(h.texture);
}

// The packed three-byte format and the four-byte format without alpha: the
// colour bytes grow by half up to 255, the fourth byte of X8R8G8B8 stays.
TEST_F(Brighten, ThreeAndFourByteFormatsWithoutAlpha)
{
    constexpr int R8G8B8 = 20;
    struct Case {
        int format, bytes;
    };
    int tested = 0;
    for (const Case& c : {Case{R8G8B8, 3}, Case{TEXTURE_FORMAT_X8R8G8B8, 4}}) {
        BitmapHandle h = picture(2, 1, c.format);
        ASSERT_GE(h.texture, 0);
        int format = 0, pitch = 0;
        uint8_t* bits = lock(h, &format, &pitch);
        ASSERT_NE(bits, nullptr);
        if (format != c.format) {
            renderer->UnlockTexture(h.texture, bits);
            renderer->FreeTexture(h.texture);
            continue;   // the null device made another format
        }
        ++tested;
        const uint8_t start[8] = {10, 100, 170, 77, 255, 0, 1, 9};
        for (int i = 0; i < 2 * c.bytes; ++i) bits[i] = start[i];
        renderer->UnlockTexture(h.texture, bits);
        brighten_bitmap(&h);
        bits = lock(h, &format, &pitch);
        ASSERT_NE(bits, nullptr);
        for (int px = 0; px < 2; ++px)
            for (int b = 0; b < c.bytes; ++b) {
                const int i = px * c.bytes + b;
                const int want = b == 3 ? start[i] : std::min(255, int(start[i] * 1.5));
                EXPECT_EQ(bits[i], want) << c.format << " byte " << i;
            }
        renderer->UnlockTexture(h.texture, bits);
        renderer->FreeTexture(h.texture);
    }
    if (!tested) GTEST_SKIP() << "the null device makes neither format";
}

TEST_F(Brighten, SixteenBitPixelsGrowByHalfUpTo31WithGreenOnItsTopFiveBits)
{
    BitmapHandle h = picture(2, 1, TEXTURE_FORMAT_R5G6B5);
    ASSERT_GE(h.texture, 0);
    int format = 0, pitch = 0;
    auto* bits = reinterpret_cast<uint16_t*>(lock(h, &format, &pitch));
    ASSERT_NE(bits, nullptr);
    if (format != TEXTURE_FORMAT_R5G6B5) GTEST_SKIP() << "the null device made format " << format;
    // red 10, green 6-bit 41 (top five bits 20, low bit 1), blue 30; then 0s.
    bits[0] = uint16_t(10 << 11 | 41 << 5 | 30);
    bits[1] = 0;
    renderer->UnlockTexture(h.texture, bits);
    brighten_bitmap(&h);
    bits = reinterpret_cast<uint16_t*>(lock(h, &format, &pitch));
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(bits[0], uint16_t(15 << 11 | 30 << 6 | 31));
    EXPECT_EQ(bits[1], 0);
    renderer->UnlockTexture(h.texture, bits);
    renderer->FreeTexture(h.texture);
}

}  // namespace
