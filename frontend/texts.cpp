// Texts, key codes, the screen backdrop and the ship-status header of the
// computer screens. The choosers (drop-down, list box, tree list) are in
// choosers.cpp; the hotspots, labels and the screen loop in hotspot.cpp and
// screenloop.cpp.

#include "frontend/texts.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/graphics/displaydevice.h"
#include "frontend/fehost.h"
#include "frontend/hotspot.h"
#include "frontend/screenloop.h"
#include "host/win/keys.h"
#include "player_assets/papi.h"
#include "player_assets/papi_util.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxmain.h"

uint32_t text_colour = 0xFFFFFFFFu;
uint32_t text_background = 0;
LineInput line_input;
int key_mouse_x = 0, key_mouse_y = 0, key_mouse_buttons = 0;
BitmapHandle screen_background;
BitmapHandle screen_overlay;

namespace {

// The button state of the last press that mouse_click_key reported.
int latched_buttons = 0;

// Castes of the player record.
constexpr int CASTE_EARTHCOM = 0, CASTE_INSURGENT = 1, CASTE_MILITARY = 2, CASTE_POLICE = 6;

}  // namespace

uint32_t set_text_colour(uint32_t colour)
{
    const uint32_t old = text_colour;
    text_colour = colour;
    return old;
}

uint32_t set_text_background(uint32_t colour)
{
    const uint32_t old = text_background;
    text_background = colour;
    return old;
}

void text_out(const char* text, int x, int y, uint32_t colour, int halign, int valign)
{
    // Without a renderer or a text nothing is drawn. The background comes from the shared
    // text_background, so it has to be set before the call.
    if (!g_renderer || !text) return;
    g_renderer->DrawTextString(text, x, y, colour, halign, valign, nullptr, text_background);
}

void print_text(const char* text, int x, int y) { text_out(text, x, y, text_colour, 0, 0); }
void print_text_right(const char* text, int x, int y) { text_out(text, x, y, text_colour, 1, 0); }
void print_text_centred(const char* text, int x, int y) { text_out(text, x, y, text_colour, 2, 0); }

void show_alert(const char* text)
{
    // The zeroed buffer keeps its last byte, so a longer text is cut after 255 characters and
    // still ends in a null.
    char upper[256] = {};
    if (text)
        for (size_t i = 0; i < sizeof upper - 1 && text[i]; ++i)
            upper[i] = char(std::toupper(static_cast<unsigned char>(text[i])));
    select_screen_font(nullptr);
    // Red stays the current text colour after the alert, until a caller sets another.
    text_colour = TEXT_RED;
    put_text_centred(upper, 240, 320);
}

void line_input_free()
{
    std::free(line_input.buffer);
    std::free(line_input.template_text);
    // The reset clears the two freed pointers, so a second call frees null, which does nothing.
    line_input = LineInput{};
}

void start_line_input(const char* template_text, int x, int y)
{
    // An input already running is released first, or its two buffers would leak.
    line_input_free();
    const char* t = template_text ? template_text : "";
    const size_t n = std::strlen(t);
    // Both buffers come zeroed with one byte past the text: "ABC" takes four bytes, of which
    // memcpy fills three and the fourth ends the string.
    line_input.template_text = static_cast<char*>(std::calloc(n + 1, 1));
    line_input.buffer = static_cast<char*>(std::calloc(n + 1, 1));
    if (!line_input.buffer || !line_input.template_text) alloc_failed(__FILE__, __LINE__);
    std::memcpy(line_input.template_text, t, n);
    line_input.x = x;
    line_input.y = y;
    line_input.colour = text_colour;
    line_input.erase_colour = 0;
    text_out("_", x, y, TEXT_GREY, 0, 0);
    line_input.length = 0;
    line_input.active = 1;
}

// --- keys and mouse ---------------------------------------------------------------

int typed_char() { return int(fe_host.next_char() & 0xFF); }

int any_key_down()
{
    for (int vk = 0; vk < 256; ++vk) {
        // The ranges rely on the codes of Shift, Ctrl and Alt, and of their left and right forms,
        // standing in sequence.
        if (vk == 1 || vk == 2 || (vk >= vkey::shift && vk <= vkey::alt) ||
            (vk >= vkey::left_shift && vk <= vkey::right_alt))
            continue;
        if (fe_host.key_down(vk)) return vk;
    }
    return 0;
}

void read_mouse(int* x, int* y)
{
    fe_host.pump();
    int cx = 0, cy = 0;
    // The offset is taken off only for an active window, so an inactive one gives exactly (0, 0).
    // Nothing clamps the result: a pointer left of the area gives a negative x.
    if (fe_host.window_active()) {
        fe_host.cursor(&cx, &cy);
        int ox = 0, oy = 0;
        frontend_area_offset(&ox, &oy);
        cx -= ox;
        cy -= oy;
    }
    *x = cx;
    *y = cy;
}

int mouse_click_key()
{
    read_mouse(&key_mouse_x, &key_mouse_y);
    key_mouse_buttons = fe_host.buttons();
    // An unchanged button state is the same press still held. With the left button down, the first
    // call stores 1 and returns 13; the next finds 1 again and returns 0.
    if (key_mouse_buttons == latched_buttons) return 0;
    latched_buttons = key_mouse_buttons;
    // The left button is tested first, so both buttons together give 13.
    if (key_mouse_buttons & 1) return 13;
    if (key_mouse_buttons & 2) return 32;
    return 0;
}

int16_t read_key_code()
{
    const int c = std::toupper(typed_char());
    if (c == 0) {
        // A typed character goes before the mouse. A held button returns here without modifier
        // bits, and as 0 once its press has been reported.
        if (fe_host.buttons()) return int16_t(mouse_click_key() & 0xFF);
        // Released: the next press reports again.
        latched_buttons = 0;
    }
    int code = c;
    // A typed "a" with Alt and Shift held turns from 0x41 into 0x341. Without a character the bits
    // stand alone, so Shift by itself gives 0x100.
    if (fe_host.key_down(vkey::alt)) code |= 0x200;
    if (fe_host.key_down(vkey::shift)) code |= 0x100;
    if (fe_host.key_down(vkey::control)) code |= 0x400;
    return int16_t(code);
}

// --- screen pictures and the header -------------------------------------------------

void set_screen_pictures(const char* background, const char* overlay)
{
    flash_text_erase(true, false);
    free_bitmap(&screen_background);
    load_bitmap(background, &screen_background);
    if (overlay) {
        free_bitmap(&screen_overlay);
        load_bitmap_keyed(overlay, &screen_overlay);
        if (g_renderer) g_renderer->Clear(CLEAR_COLOUR);
        blit_bitmap(&screen_background, 0, 0, false);
        blit_bitmap_part_alpha(&screen_overlay, 0, 0, screen_overlay.height, screen_overlay.width, 0, 0);
    } else {
        // restore_background repaints from both pictures, so an overlay left from the last screen
        // would come back in its rectangles.
        free_bitmap(&screen_overlay);
        blit_bitmap(&screen_background, 0, 0, false);
    }
}

void show_screen_picture(const char* overlay)
{
    flash_text_erase(true, false);
    set_screen_pictures("locbak.bmp", overlay);
}

void open_screen_frame(const char* overlay)
{
    show_screen_picture(overlay);
    select_screen_font(nullptr);
    switch (active_screen) {
    case SCREEN_CONFIG:
    case SCREEN_MISCON:
    case SCREEN_COMMLINK:
    case SCREEN_ROSTER:
    case SCREEN_NAVITRON:
        return;
    default:
        if (player_craft_group() == 0) status_line(450, 470);
    }
}

void restore_background(int top, int left, int height, int width)
{
    // Source and target positions are equal because both pictures are drawn from the screen's top
    // left corner. The background goes first, since the overlay is blended onto it.
    blit_bitmap_part(&screen_background, top, left, height, width, top, left, false);
    blit_bitmap_part_alpha(&screen_overlay, top, left, height, width, top, left);
}

void status_line(int top, int left)
{
    if (!papi) return;
    static const char* const NAMES[5] = {"", "GREEN", "YELLOW", "RED", "EVACUATE"};
    static const uint32_t COLOURS[5] = {0, 0xFF00AA00u, 0xFFFFFF00u, 0xFFAA0000u, 0xFFAA0000u};
    const int c = papi->ship_condition;
    if (c < SHIP_CONDITION_GREEN || c > SHIP_CONDITION_EVACUATE) return;
    // The rectangle takes in both lines: at (450, 470) it covers rows 435 to 464 and columns 320
    // to 619, so an old repair time disappears when no team is busy.
    restore_background(top - 15, left - 150, 30, 300);
    text_colour = COLOURS[c];
    // format_game_time keeps its text in one buffer: each use is copied first.
    const std::string now = format_game_time(uint32_t(papi->game_minutes));
    char line[200];
    std::snprintf(line, sizeof line, "%s %s  %s", msg_lookup("LOGISTIX_CONDITION"), NAMES[c], now.c_str());
    put_text_centred(line, top, left);
    bool busy = false;
    uint32_t latest = 0;
    for (int t = 0; t < PAPI_REPAIR_TEAMS; ++t) {
        const int a = papi_repair_team_assignment(papi, t);
        // An assignment outside the system numbers leaves the team out of the count.
        if (a < 0 || a >= PAPI_SYSTEM_NUMBERS) continue;
        busy = true;
        const uint32_t end = papi_system_repair_time(papi, a);
        // The line tells when the last team finishes: ends of 100 and 250 give 250.
        if (end > latest) latest = end;
    }
    if (!busy) return;
    const std::string end_text = format_game_time(latest);
    std::snprintf(line, sizeof line, "%s %s", msg_lookup("LOGISTIX_REPAIRENDTIME"), end_text.c_str());
    put_text_centred(line, top - 12, left);
}

void venetian_reveal(const BitmapHandle* bitmap, int top, int left, bool keyed, int step, bool wait)
{
    auto pass_end = [wait] {
        fe_host.present();
        if (!wait) return;
        // Waiting for the tick to change paces the passes.
        const int start = ui_tick();
        while (ui_tick() == start) fe_host.sleep_ms(1);
    };
    if (step < 0) {
        // A negative step reveals by rows: with -4, pass 0 draws rows 0, 4, 8 and so on, pass 1
        // rows 1, 5, 9. A step of 0 draws nothing.
        const int s = -step;
        for (int i = 0; i <= s; ++i) {
            for (int row = i; row < bitmap->height; row += s)
                blit_bitmap_part(bitmap, row, 0, 1, bitmap->width, top + row, left, keyed);
            pass_end();
        }
    } else if (step > 0) {
        // Columns are gathered in a copy of the screen, so each pass shows the new columns beside
        // the old picture. A step of 3 adds columns 0, 3, 6 and so on first.
        BitmapHandle saved;
        grab_screen(&saved, top, left, bitmap->height, bitmap->width);
        for (int i = 0; i < step; ++i) {
            for (int col = i; col < bitmap->width; col += step)
                blit_into_bitmap(&saved, bitmap, 0, col, bitmap->height, 1, 0, col, keyed);
            blit_bitmap(&saved, top, left, false);
            pass_end();
        }
        free_bitmap(&saved);
        fe_host.pump();
        fe_host.present();
    }
}

// --- small functions ------------------------------------------------------------------

int player_craft_group()
{
    if (!papi) return 0;
    const int g = papi->current_craft_kind;
    // A kind outside 1 to 4 counts as the command ship.
    return g >= 1 && g <= 4 ? g : 0;
}

// The half is truncated toward a: 10 and 15 give 12, while 15 and 10 give 13.
int midpoint(int a, int b) { return a + (b - a) / 2; }

bool caste_in_first_three()
{
    if (!papi) return false;
    const int c = papi->caste;
    return c == CASTE_EARTHCOM || c == CASTE_INSURGENT || c == CASTE_MILITARY;
}

bool caste_in_first_three_or_police()
{
    return caste_in_first_three() || (papi && papi->caste == CASTE_POLICE);
}

bool asset_class_is_none()
{
    if (!papi) return false;
    // Only the word itself: an empty text (the instant-action ship's) names
    // no class but is not "None".
    const std::string& a = papi->asset_class;
    static const char NONE[] = "none";
    // The length test comes first, so the loop reads exactly four characters.
    if (a.size() != 4) return false;
    for (size_t i = 0; i < 4; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != NONE[i]) return false;
    return true;
}
