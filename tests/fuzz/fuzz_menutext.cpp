// Fuzz target of the pop-up menu text: any bytes as the text of a menu (up to
// the first NUL, as the game's texts end), built, laid out, sorted, drawn
// without a device and routed a press, with and without kept case.
#include "tests/fuzz/fuzz_targets.h"

#include <string>

#include "vxflight/menus/menu.h"
#include "vxflight/shell/vxmain.h"

FUZZ_TARGET(menutext)
{
    screen_width = 640;
    screen_height = 480;
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (int pass = 0; pass < 2; ++pass) {
        PopupMenu* m = new PopupMenu(pass ? 3 : 1);
        const int x = int(size * 37 % 640), y = int(size * 11 % 480);
        menu_build_from_text(nullptr, m, text.c_str(), x, y, 1, pass);
        m->Layout(x, y, 100 + int(size % 380));
        menu_draw(m);
        for (int i = 0; i < m->used; ++i) {
            const MenuEntry& e = m->entries[i];
            const int px = (e.left + e.right) / 2, py = (e.top + e.bottom) / 2;
            if (!m->HitTest(px, py, 1, 0)) break;
            m->HitTest(px, py, 1, 1);
        }
        menu_close_all();
    }
    pause_count = 0;
    return 0;
}
