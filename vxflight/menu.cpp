/*
 * Holds menu and palette state in globals, with empty or fixed-answer functions around them.
 */
#include "vxflight/menu.h"

#include <cstring>

int32_t menu_watched_mode = -1;
uint8_t palette_working[768] = {};
uint8_t palette_default[768] = {};

void palette_load(int word, int /*second_word*/)
{
    // Any word other than 0 keeps the working colours; entry 255, bytes 765 to 767, is set to 63
    // either way.
    if (word == 0) std::memcpy(palette_working, palette_default, sizeof palette_working);
    palette_working[255 * 3 + 0] = 63;
    palette_working[255 * 3 + 1] = 63;
    palette_working[255 * 3 + 2] = 63;
}

PopupMenu* menu_current = nullptr;

void menu_close_all() { menu_current = nullptr; }
bool menu_current_stays_open() { return false; }

void palette_pulse() {}

void menu_draw_tooltip() {}

uint8_t object_tracking_off = 0;
uint8_t gun_tracking_off = 0;
uint8_t diag_disable_font_display = 0;
uint8_t diag_disable_icon_display = 0;
