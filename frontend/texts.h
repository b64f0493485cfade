#pragma once
// The services the computer screens share above the framework: the text
// colours and the print calls, key and mouse codes for screens that read
// keys themselves, the two pictures of a screen's backdrop with the repaint
// of any rectangle from them, the ship-status header line, the red alert
// text, the line input, the player's craft group and a few predicates.
//
// Unlike the rest of the front end, the print family takes (text, x, y).

#include <cstdint>

#include "frontend/bitmap.h"

constexpr uint32_t TEXT_GREY = 0xFFAAAAAAu;
constexpr uint32_t TEXT_YELLOW = 0xFFFFFF00u;
constexpr uint32_t TEXT_GREEN = 0xFF55FF55u;
constexpr uint32_t TEXT_RED = 0xFFAA0000u;
// A text background of opaque black means none.
constexpr uint32_t TEXT_NO_BACKGROUND = 0xFF000000u;

// The current text colour (first 0xFFFFFFFF) and text background (first 0);
// the setters return the previous value.
extern uint32_t text_colour;
extern uint32_t text_background;
uint32_t set_text_colour(uint32_t colour);
uint32_t set_text_background(uint32_t colour);
// Alignments: horizontal 0 left, 1 right, 2 centre; vertical 0 top, 1 bottom, 2 middle.
void text_out(const char* text, int x, int y, uint32_t colour, int halign, int valign);
void print_text(const char* text, int x, int y);
void print_text_right(const char* text, int x, int y);
void print_text_centred(const char* text, int x, int y);
// The text upper-cased in red, centred on the screen.
void show_alert(const char* text);
// Starts the one line input: a buffer of the template's length + 1 and the
// cursor at (x, y). Nothing reads keys into it.
void start_line_input(const char* template_text, int x, int y);
struct LineInput {
    char* template_text = nullptr;   // owned copy
    char* buffer = nullptr;          // owned, template length + 1
    int x = 0, y = 0;
    uint32_t colour = 0, erase_colour = 0;
    int length = 0;
    int active = 0;
};
extern LineInput line_input;
void line_input_free();

// --- keys and mouse ---------------------------------------------------------------
int typed_char();
// The first virtual key 0-255 held, skipping the mouse buttons, Shift, Ctrl,
// Alt and their sides; 0 when none.
int any_key_down();
// 13 for a left-button press, 32 for a right one, once per press; else 0.
int mouse_click_key();
// The typed character upper-cased with the modifiers in the high byte
// (Shift 0x100, Alt 0x200, Ctrl 0x400), or the mouse click key.
int16_t read_key_code();
// The pointer in the 640 x 480 area while the game window is active, else
// (0, 0); the window messages are pumped first.
void read_mouse(int* x, int* y);
// Where read_mouse and mouse_click_key left the pointer and the buttons.
extern int key_mouse_x, key_mouse_y, key_mouse_buttons;

// --- screen pictures and the header -------------------------------------------------
extern BitmapHandle screen_background;
extern BitmapHandle screen_overlay;
void set_screen_pictures(const char* background, const char* overlay);
void show_screen_picture(const char* overlay);
void open_screen_frame(const char* overlay);
void restore_background(int top, int left, int height, int width);
// The ship's condition and game time centred at (top, left), and the repair
// end time above it while a repair team is busy.
void status_line(int top, int left);
void venetian_reveal(const BitmapHandle* bitmap, int top, int left, bool keyed, int step, bool wait);

// --- small functions ------------------------------------------------------------------
// 0 the command ship, 1 a fighter, 2 a shuttle, 3 an other craft, 4 on foot.
int player_craft_group();
int midpoint(int a, int b);
bool caste_in_first_three();
bool caste_in_first_three_or_police();
// The player's asset class is "None" (no ship of its own); an empty class
// text counts as "NONE".
bool asset_class_is_none();
