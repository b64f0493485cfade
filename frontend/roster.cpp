// The Roster screen: the player's record and the crew's; its tab pictures
// and the tab picker.

#include "frontend/roster.h"

#include <algorithm>
#include <cstdio>

#include "frontend/bitmap.h"
#include "frontend/choosers.h"
#include "frontend/crew_page.h"
#include "frontend/hotspot.h"
#include "frontend/screenloop.h"
#include "frontend/texts.h"
#include "vxflight/shell/mainloop.h"

BitmapHandle roster_tab_images[9][2];

int roster_screen()
{
    open_screen_frame("ros-on.bmp");
    return run_screen();
}

void roster_tab_pictures(int load)
{
    char name[32];
    for (int tab = 0; tab < 9; ++tab)
        for (int state = 0; state < 2; ++state) {
            free_bitmap(&roster_tab_images[tab][state]);
            if (!load) continue;
            std::snprintf(name, sizeof name, "ros%d%d.bmp", tab, state);
            load_bitmap(name, &roster_tab_images[tab][state]);
        }
}

namespace {

constexpr int PICKER_TOP = 26, PICKER_LEFT = 183;

}  // namespace

int roster_tab_picked(Hotspot)
{
    const bool tactical = active_screen == SCREEN_TACTICAL;
    const int first = tactical ? 1 : 0;
    const int rows = 9 - first;
    const int row_height = roster_tab_images[0][1].height + 1;
    int width = 0;
    for (int tab = first; tab < 9; ++tab) width = std::max(width, int(roster_tab_images[tab][1].width));
    if (row_height <= 1 || width <= 0) return 0;
    BitmapHandle strips[2];
    for (int state = 0; state < 2; ++state) {
        create_bitmap(&strips[state], nullptr, rows * row_height, width);
        for (int r = 0; r < rows; ++r) {
            const BitmapHandle& tab = roster_tab_images[first + r][state];
            blit_into_bitmap(&strips[state], &tab, 0, 0, tab.height, tab.width, r * row_height, 0, true);
        }
    }
    const int picked = drop_down_list(strips, PICKER_TOP, PICKER_LEFT, rows, 0, row_height, PICKER_TOP - 5,
                                      PICKER_LEFT - 5, strips[0].height + PICKER_TOP + 10, width + PICKER_LEFT + 10);
    for (BitmapHandle& s : strips) free_bitmap(&s);
    if (picked < 0 || picked >= rows) return 0;
    const int tab = first + picked;
    if (tactical) {
        if (tab == crew_category) return 0;
        crew_page_number = 0;
        crew_page_show(tab);
    }
    // The Roster's own pages come with its screen.
    return 0;
}
