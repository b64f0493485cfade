#pragma once
// The pop-up menus on a 640 x 480 screen without a device (text is 8
// pixels a character), starting and ending with no menu open and the pause
// released, and helpers that press and release button 1 the way a frame
// does: the hot-area pass's routing through the chain, then the menus'
// frame.

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/testenv.h"
#include "vxflight/menus/menu.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/g2d.h"

namespace menutest {

// One frame with the mouse at (x, y) and these buttons: the hot-area pass,
// then the open menus.
inline void frame(int x, int y, int buttons)
{
    mouse_x = x;
    mouse_y = y;
    mouse_buttons = buttons;
    menu_hot_area_click();
    if (menu_root) menu_run_frame();
}
// A click: a frame with button 1 up, one with it down, one with it up.
inline void click(int x, int y)
{
    frame(x, y, 0);
    frame(x, y, 1);
    frame(x, y, 0);
}

// The texts of a menu's items in order, its title, and the 1-based number
// of the item with a text (0 when the menu lacks it).
inline std::vector<std::string> item_texts(const PopupMenu* m)
{
    std::vector<std::string> out;
    for (int i = 0; m && i < m->used; ++i)
        if (m->entries[i].kind == MENU_ITEM) out.push_back(m->entries[i].text ? m->entries[i].text : "");
    return out;
}

inline int item_of(const PopupMenu* m, const std::string& text)
{
    const std::vector<std::string> items = item_texts(m);
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == text) return int(i) + 1;
    return 0;
}

inline bool has_item(const PopupMenu* m, const std::string& text) { return item_of(m, text) > 0; }

// The last menu of the open chain, and its handler acting on an item.
inline PopupMenu* last_menu()
{
    PopupMenu* m = menu_root;
    while (m && m->child) m = m->child;
    return m;
}
inline PopupMenu* act_last(int item)
{
    PopupMenu* m = last_menu();
    return m->handler(m, item);
}

// Reads the demo language file, so that the menus show their wording (the
// working folder is kept); lang_read's result, 0 when read.
inline int read_demo_language()
{
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd) || chdir((testenv::source_dir() + "/content/root").c_str()) != 0) return -1;
    const int read = lang_read("LANGUAGE.LNG");
    return chdir(cwd) == 0 ? read : -1;
}

inline std::string title_of(const PopupMenu* m)
{
    for (int i = 0; m && i < m->used; ++i)
        if (m->entries[i].kind == MENU_TITLE) return m->entries[i].text ? m->entries[i].text : "";
    return "";
}

}  // namespace menutest

class MenuFixture : public ::testing::Test {
protected:
    int saved_w = 0, saved_h = 0, saved_frame = 0;
    G2dClip saved_clip{};

    void SetUp() override
    {
        saved_w = screen_width;
        saved_h = screen_height;
        saved_frame = frame_ms;
        saved_clip = g2d_clip;
        screen_width = 640;
        screen_height = 480;
        frame_ms = 20;
        g2d_set_clip(0, 0, 639, 479);
        menu_close_all();
        pause_count = 0;
        mouse_x = mouse_y = mouse_buttons = 0;
        menu_prev_buttons = 0;
    }
    void TearDown() override
    {
        menu_close_all();
        pause_count = 0;
        mouse_x = mouse_y = mouse_buttons = 0;
        menu_prev_buttons = 0;
        screen_width = saved_w;
        screen_height = saved_h;
        frame_ms = saved_frame;
        g2d_clip = saved_clip;
    }

    // A root menu from a text, opened at (x, y).
    static PopupMenu* open(const char* text, int x = 100, int y = 300, int32_t flags = 1, MenuHandler handler = nullptr,
                           int sort = 0)
    {
        PopupMenu* m = new PopupMenu(flags);
        menu_build_from_text(nullptr, m, text, x, y, 1, sort);
        m->handler = handler;
        return m;
    }
    static void frame(int x, int y, int buttons) { menutest::frame(x, y, buttons); }
    static void click(int x, int y) { menutest::click(x, y); }
    static void click_entry(const MenuEntry& e) { click((e.left + e.right) / 2, (e.top + e.bottom) / 2); }
};
