// The framework on the OpenGL device with the demo pictures: a screen frame
// (the backdrop, then the overlay alpha-tested so that its keyed black shows
// the backdrop), a list box over it, and a bitmap button framed while the
// pointer rests on it, each read back from the 640 x 480 back buffer.
#include "frontend/choosers.h"
#include "tests/frontend/frontend_gl_fixture.h"

using namespace gpu;
using fetest::FrontendGl;
using fetest::H;
using fetest::W;

namespace {

TEST_F(FrontendGl, TheOverlayIsDrawnPixelExactAndItsKeyedBlackShowsTheBackdrop)
{
    assets.current_craft_kind = 1;   // off the command ship: no header
    open_screen_frame("menu-tl.bmp");
    std::vector<Color> p;
    read_back(p);
    // The backdrop: its frame and top band; the corner's orange arms on top.
    EXPECT_EQ(at(p, 5, 1), 0xFFD88A01u);
    EXPECT_EQ(at(p, 1, 5), 0xFFD88A01u);
    EXPECT_EQ(at(p, 7, 1), 0xFFD88A01u);
    // The corner's black shows the backdrop's top band.
    EXPECT_EQ(at(p, 4, 4), 0xFF102448u);
    EXPECT_EQ(at(p, 7, 7), 0xFF102448u);
    // Past the corner's 8 x 8 the backdrop alone.
    EXPECT_EQ(at(p, 8, 1), 0xFF102448u);
    EXPECT_EQ(at(p, 300, 300), at(p, 301, 300));
    // The backdrop's menu corner.
    EXPECT_EQ(at(p, 572, 20), 0xFFD88A01u);
}

TEST_F(FrontendGl, AnOverlayOfNoPowerOfTwoSizeKeepsItsPixels)
{
    assets.current_craft_kind = 1;
    open_screen_frame("thebox.bmp");   // 320 x 200: two frames on a dark panel
    std::vector<Color> p;
    read_back(p);
    for (int y : {0, 100, 199}) {
        EXPECT_EQ(at(p, 319, y), 0xFFD88A01u) << y;
        EXPECT_EQ(at(p, 0, y), 0xFFD88A01u) << y;
    }
    EXPECT_EQ(at(p, 318, 100), 0xFF101828u);
    EXPECT_EQ(at(p, 317, 100), 0xFF6A4A10u);
    EXPECT_EQ(at(p, 160, 2), 0xFF6A4A10u);
    EXPECT_EQ(at(p, 160, 1), 0xFF101828u);
    // Beside and below it the backdrop.
    EXPECT_EQ(at(p, 321, 100), 0xFF081428u);
    EXPECT_EQ(at(p, 100, 200), 0xFF081428u);
}

TEST_F(FrontendGl, RepaintingWithoutAnOverlayShowsTheBackdropAlone)
{
    assets.current_craft_kind = 1;
    open_screen_frame("thebox.bmp");
    set_screen_pictures("locbak.bmp", nullptr);
    std::vector<Color> before;
    read_back(before);
    EXPECT_EQ(at(before, 10, 100), 0xFF081428u);
    renderer->FillRect2D(100, 100, 150, 150, 0xFFFFFFFFu);
    restore_background(100, 100, 50, 50);
    std::vector<Color> after;
    read_back(after);
    for (int y = 98; y < 152; ++y)
        for (int x = 98; x < 152; ++x) ASSERT_EQ(at(after, x, y), at(before, x, y)) << x << "," << y;
}

TEST_F(FrontendGl, AListBoxIsFramedOverTheScreenAndTheScreenComesBack)
{
    assets.current_craft_kind = 1;
    open_screen_frame("menu-tl.bmp");
    std::vector<Color> before;
    read_back(before);
    const char* texts[3] = {"LOGISTIX", "", "TACTICAL"};
    // The pointer starts inside the box and then leaves it.
    input.mouse = {130, 110, 0};
    input.script = {{5, 470, 0}};
    want_capture = true;
    EXPECT_EQ(list_box(texts, 3, 100, 100, 0, 120), -1);
    ASSERT_EQ(captured.size(), size_t(W * H));
    // The frame line of the box's top in its colour, the corners keyed.
    EXPECT_EQ(at(captured, 150, 100), 0xFFD88A01u);
    EXPECT_EQ(at(captured, 100, 150), 0xFFD88A01u);
    // Somewhere in the first row the grey text was drawn.
    bool grey = false;
    for (int y = 116; y < 130 && !grey; ++y)
        for (int x = 110; x < 200 && !grey; ++x) grey = at(captured, x, y) != at(before, x, y);
    EXPECT_TRUE(grey);
    std::vector<Color> after;
    read_back(after);
    for (int y = 95; y < 170; ++y)
        for (int x = 95; x < 240; ++x) ASSERT_EQ(at(after, x, y), at(before, x, y)) << x << "," << y;
}

TEST_F(FrontendGl, ABitmapButtonIsFramedWhileThePointerRestsOnIt)
{
    assets.current_craft_kind = 1;
    open_screen_frame("menu-tl.bmp");
    add_bitmap_button(&arrow_pictures[0][0], 300, 300, 1, 5, nullptr);
    std::vector<Color> plain;
    read_back(plain);
    input.mouse = {305, 305, 0};
    screen_loop(SCREEN_LOOP_ONE_PASS);
    std::vector<Color> framed;
    read_back(framed);
    // The arrow's frame pixel, brightened by the additive hover frame.
    const Color a = at(plain, 305, 305), b = at(framed, 305, 305);
    EXPECT_GT(b & 0xFF0000u, a & 0xFF0000u);
    EXPECT_GT(b & 0x00FF00u, a & 0x00FF00u);
    // The frame starts one pixel inside the hotspot.
    EXPECT_EQ(at(framed, 300, 300), at(plain, 300, 300));
    // Away from the button the frame goes and the picture is drawn again.
    input.mouse = {500, 400, 0};
    screen_loop(SCREEN_LOOP_ONE_PASS);
    std::vector<Color> left;
    read_back(left);
    EXPECT_EQ(at(left, 305, 305), a);
    clear_hotspots(0, true);
}

}  // namespace
