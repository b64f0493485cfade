// The main menu's first frame on the OpenGL device: its choices are drawn
// inside the rectangles that answer the mouse, nothing else looks like a
// button, and the hovered choice lights up.
#include "tests/vxflight/view/flight_frame_gl_fixture.h"
#include "vxflight/shell/vxflight.h"

namespace {

using flightframe::FlightFrameGl;

class MainMenuGl : public FlightFrameGl {
protected:
    MainMenuGl()
    {
        width = 640;
        height = 480;
    }

    std::vector<gpu::Color> Menu(int x, int y)
    {
        mouse_x = x;
        mouse_y = y;
        // Each pass of the menu clears the screen first.
        g_renderer->Clear(CLEAR_COLOUR);
        main_menu_draw(texture, 0, nullptr);
        std::vector<gpu::Color> pixels;
        ReadBack(pixels);
        return pixels;
    }

    int texture = -1;
};

int ch(gpu::Color c, int shift) { return int((c >> shift) & 0xFF); }

// The label's light pixels: bright in every channel, red leading.
bool label_pixel(gpu::Color c) { return ch(c, 16) > 170 && ch(c, 8) > 150 && ch(c, 0) > 110; }

// The colour of the five blank bars the menu picture used to have.
bool old_bar_pixel(gpu::Color c) { return ch(c, 16) == 24 && ch(c, 8) == 36 && ch(c, 0) >= 72 && ch(c, 0) <= 122; }

// With its picture, and without it (a missing or damaged "mmenu.tga"): the
// menu then draws the choices itself.
TEST_F(MainMenuGl, ChoicesStandInTheirHotRectanglesAndTheHoveredOneLights)
{
    OpenWindow();
    OpenDevice();
    for (const bool picture : {true, false}) {
        SCOPED_TRACE(picture ? "with its picture" : "without its picture");
        texture = picture ? LoadTexture("mmenu.tga", 0, 1, width, height) : -1;
        if (picture) {
            ASSERT_GE(texture, 0);
        }
        const std::vector<gpu::Color> plain = Menu(-1, -1);

        for (const MenuHotRect& r : menu_hot_rects) {
            if (!r.id) continue;
            int inside = 0;
            for (int y = r.top; y <= r.bottom; ++y)
                for (int x = r.left; x <= r.right; ++x) inside += label_pixel(plain[size_t(y) * 640 + size_t(x)]);
            EXPECT_GT(inside, 20) << "no label drawn in the rectangle of choice " << r.id;
        }
        size_t bars = 0;
        for (gpu::Color c : plain) bars += old_bar_pixel(c);
        EXPECT_EQ(bars, 0u);

        // Over instant action its rectangle is tinted; the rest stays as it was.
        const MenuHotRect& ia = menu_hot_rects[0];
        ASSERT_EQ(ia.id, 23);
        const std::vector<gpu::Color> hovered = Menu((ia.left + ia.right) / 2, (ia.top + ia.bottom) / 2);
        int tinted = 0, elsewhere = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const size_t i = size_t(y) * 640 + size_t(x);
                const bool in = x >= ia.left && x <= ia.right && y >= ia.top && y <= ia.bottom;
                // The device may place a 2-D fill one pixel off its corners.
                const bool near = x >= ia.left - 1 && x <= ia.right + 1 && y >= ia.top - 1 && y <= ia.bottom + 1;
                const bool version = x > 560 && y < 480 && y > 440 && !in;   // the version text at the corner
                if (hovered[i] == plain[i]) continue;
                if (in) ++tinted;
                else if (!version && !near) ++elsewhere;
            }
        EXPECT_GT(tinted, (ia.right - ia.left) * (ia.bottom - ia.top) / 2);
        EXPECT_EQ(elsewhere, 0);
        if (texture >= 0) FreeTexture(texture);
    }
}

}  // namespace
