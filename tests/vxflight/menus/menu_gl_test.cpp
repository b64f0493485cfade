// The pop-up menus on the OpenGL device at 640 x 480: a menu opened in the
// left half is drawn with its row fill, amber outline and texts; presses go
// through the chain's routing as the hot-area pass sends them, then the
// menus' frame: an item opens a submenu to the right of the root's strip, a
// press on the strip closes it, one outside closes the chain.
#include "tests/vxflight/view/flight_frame_gl_fixture.h"

#include "vxflight/hud/hud.h"
#include "vxflight/menus/menu.h"
#include "vxflight/menus/vxmenus.h"

namespace {

using namespace flightframe;

PopupMenu* open_remove_menu(PopupMenu*, int32_t)
{
    PopupMenu* m = new PopupMenu(1);
    menu_build_from_text(nullptr, m, "Remove|-|Contact One|Contact Two", menu_mouse_x, menu_mouse_y, 1, 0);
    return m;
}

class MenuGl : public FlightFrameGl {
protected:
    MenuGl()
    {
        width = 640;
        height = 480;
    }
    void SetUp() override
    {
        FlightFrameGl::SetUp();
        palette_load(0);
        menu_close_all();
        pause_count = 0;
        menu_prev_buttons = 0;
        OpenWindow();
        OpenDevice();
    }
    void TearDown() override
    {
        menu_close_all();
        pause_count = 0;
        mouse_x = mouse_y = mouse_buttons = 0;
        menu_prev_buttons = 0;
        FlightFrameGl::TearDown();
    }
    // One frame: the mouse routed through the menus, then the menus run and
    // drawn on a black screen, read back.
    std::vector<Color> Step(int x, int y, int buttons)
    {
        mouse_x = x;
        mouse_y = y;
        mouse_buttons = buttons;
        std::vector<Color> p;
        renderer->BeginScene();
        g2d_clear_screen();
        hud_clip_full_screen();
        menu_hot_area_click();
        if (menu_root) menu_run_frame();
        renderer->EndScene();
        ReadBack(p);
        return p;
    }
    std::vector<Color> Click(int x, int y)
    {
        Step(x, y, 0);
        Step(x, y, 1);
        return Step(x, y, 0);
    }
    Color at(const std::vector<Color>& p, int x, int y) const { return p[size_t(y) * width + x] & 0xFFFFFFu; }
    static bool close(Color a, Color b, int tolerance)
    {
        for (int shift : {0, 8, 16})
            if (std::abs(int(a >> shift & 255) - int(b >> shift & 255)) > tolerance) return false;
        return true;
    }
    bool near(const std::vector<Color>& p, int x, int y, Color c, int tolerance) const
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (close(at(p, x + dx, y + dy), c, tolerance)) return true;
        return false;
    }
    // Pixels of a colour inside a rectangle.
    int count(const std::vector<Color>& p, int x0, int y0, int x1, int y1, Color c, int tolerance) const
    {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) n += close(at(p, x, y), c, tolerance);
        return n;
    }
    // The device colour of palette entry i (channels x 4), as read back.
    static Color rgb(int i)
    {
        const uint8_t* e = palette_default + i * 3;
        return Color(e[0] * 4) << 16 | Color(e[1] * 4) << 8 | Color(e[2] * 4);
    }
};

TEST_F(MenuGl, DrawnAndDrivenByPresses)
{
    PopupMenu* root = new PopupMenu(1);
    menu_build_from_text(nullptr, root, "Priority List|-|Remove One@|Remove all@", 100, 300, 1, 0);
    root->handler = open_remove_menu;
    ASSERT_TRUE(menus_open_right) << "opened in the left half";
    EXPECT_EQ(pause_count, 1);
    std::vector<Color> p = Step(0, 0, 0);

    // The separator row: entry 20's fill at 0xA0, then again at 0x8C, over black.
    const MenuEntry& sep = root->entries[1];
    const double f1 = 16 * 160 / 255.0, f2 = f1 * (1 - 140 / 255.0) + 16 * 140 / 255.0;
    const Color fill = Color(f2) * 0x010101u;
    EXPECT_TRUE(close(at(p, (sep.left + sep.right) / 2, (sep.top + sep.bottom) / 2), fill, 3))
        << std::hex << at(p, (sep.left + sep.right) / 2, (sep.top + sep.bottom) / 2);
    // The amber outline under the second fill.
    const double keep = 1 - 140 / 255.0, add = 16 * 140 / 255.0;
    // A line may land a pixel up or left of its place, outside the second fill.
    const Color amber = Color(255 * keep + add) << 16 | Color(192 * keep + add) << 8 | Color(add);
    const Color full_amber = 0xFFC000u;
    auto outline = [&](int x, int y) { return near(p, x, y, amber, 6) || near(p, x, y, full_amber, 6); };
    EXPECT_TRUE(outline((sep.left + sep.right) / 2, sep.top));
    EXPECT_TRUE(outline(sep.right, (sep.top + sep.bottom) / 2));
    EXPECT_TRUE(outline(sep.left, (sep.top + sep.bottom) / 2));
    // The title's text in white, the items' in colour 90.
    const MenuEntry& title = root->entries[0];
    EXPECT_GT(count(p, title.left + 2, title.top + 1, title.right - 2, title.bottom - 1, rgb(15), 40), 20);
    const MenuEntry& one = root->entries[2];
    EXPECT_GT(count(p, one.left + 2, one.top + 1, one.right - 12, one.bottom - 1, rgb(menu_colour_map[90]), 40), 20);
    EXPECT_EQ(count(p, 300, 0, 639, 479, full_amber, 6), 0) << "nothing drawn right of the menu";

    // Item 1 opens its submenu to the right, the root showing its strip.
    Click((one.left + one.right) / 2, (one.top + one.bottom) / 2);
    ASSERT_NE(root->child, nullptr);
    PopupMenu* sub = root->child;
    p = Step(0, 0, 0);
    EXPECT_TRUE(root->collapsed);
    EXPECT_GT(sub->left, root->strip_right);
    EXPECT_EQ(sub->bottom, root->strip_bottom);
    EXPECT_GT(count(p, sub->left + 2, sub->top + 2, sub->right - 2, sub->bottom - 2, rgb(menu_colour_map[90]), 40), 20);
    // The strip shows the chosen row; the root's other rows are gone.
    EXPECT_GT(count(p, root->strip_left + 2, root->strip_top + 1, root->strip_right - 2, root->strip_bottom - 1,
                    rgb(menu_colour_map[90]), 40),
              20);
    EXPECT_EQ(count(p, title.left + 2, title.top + 1, sub->left - 2, title.bottom - 1, rgb(15), 40), 0);

    // A press on the strip closes the submenu and expands the root.
    p = Click((root->strip_left + root->strip_right) / 2, (root->strip_top + root->strip_bottom) / 2);
    EXPECT_EQ(root->child, nullptr);
    EXPECT_FALSE(root->collapsed);
    EXPECT_GT(count(p, title.left + 2, title.top + 1, title.right - 2, title.bottom - 1, rgb(15), 40), 20);
    EXPECT_EQ(pause_count, 1);

    // One outside closes the chain and releases the pause.
    p = Click(600, 40);
    EXPECT_EQ(menu_root, nullptr);
    EXPECT_EQ(pause_count, 0);
    EXPECT_EQ(count(p, 0, 0, 639, 479, full_amber, 6), 0);
    EXPECT_EQ(count(p, 0, 0, 639, 479, amber, 6), 0);
}

}  // namespace
