// The shared pictures of the computer screens and their opening and closing.

#include "frontend/dispatcher.h"

#include <cstdio>

#include "engine/graphics/displaydevice.h"
#include "frontend/hotspot.h"
#include "frontend/logistix.h"
#include "frontend/screenloop.h"
#include "frontend/texts.h"

BitmapHandle arrow_pictures[6][2];
BitmapHandle menu_pictures[12];
BitmapHandle corner_pictures[4];
BitmapHandle box_picture;

namespace {
const char* const CORNER_NAMES[4] = {"menu-tl.bmp", "menu-tr.bmp", "menu-bl.bmp", "menu-br.bmp"};
}

void Initialize_System()
{
    char name[32];
    for (int row = 0; row < 6; ++row)
        for (int state = 0; state < 2; ++state) {
            std::snprintf(name, sizeof name, "ar%d%d.bmp", row, state);
            load_bitmap(name, &arrow_pictures[row][state]);
        }
    for (int i = 0; i < 12; ++i) {
        std::snprintf(name, sizeof name, "imenu%d.bmp", i);
        load_bitmap(name, &menu_pictures[i]);
    }
    for (int i = 0; i < 4; ++i) load_bitmap(CORNER_NAMES[i], &corner_pictures[i]);
    load_bitmap("thebox.bmp", &box_picture);
    create_screen_font(&frontend_font);
    pass_callback = flash_text_tick;
}

void close_computer_screens()
{
    delete_screen_font(&frontend_font);
    for (BitmapHandle& h : menu_pictures) free_bitmap(&h);
    for (auto& row : arrow_pictures)
        for (BitmapHandle& h : row) free_bitmap(&h);
    clear_hotspots(0, true);
    if (g_renderer) g_renderer->Clear(CLEAR_COLOUR);
    for (BitmapHandle& h : corner_pictures) free_bitmap(&h);
    free_bitmap(&box_picture);
    free_bitmap(&screen_background);
}
