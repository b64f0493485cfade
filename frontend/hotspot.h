#pragma once
// Hotspots: the clickable rectangles of a screen in eight layer lists, the
// labels and text buttons, the screen font, and the text-entry fields with
// their templates.
//
// A new hotspot goes to the head of its layer's list. The hit test walks
// layer 0 first, each list from its head: within a layer the latest hotspot
// wins, and a lower layer wins over a higher one. Rectangles are (top, left,
// bottom, right) with both edges inside.

#include <cstdint>

#include "frontend/bitmap.h"

struct Hotspot;
struct TextEntry;
// Called on clicks, repeats, hover or passive passes with a copy of the record.
using HotspotCallback = int (*)(Hotspot copy);

struct Hotspot {
    int32_t top = 0, left = 0, bottom = 0, right = 0;
    int32_t result = 0;                   // the loop's result when there is no callback
    HotspotCallback callback = nullptr;
    BitmapHandle* hover_bitmap = nullptr; // a bitmap button: framed while the pointer rests on it
    int32_t event = 0;                    // in a callback's copy: 1 click, repeat or hover; 0 passive
    Hotspot* next = nullptr;
    int32_t flags = 0;
    TextEntry* entry = nullptr;           // owned by a text-entry hotspot
};
// Flags: the callback also runs while the pointer rests (result ignored);
// never hit, its callback runs while the pointer is over no hotspot; a text
// entry; a non-zero callback result ends the screen loop.
constexpr int32_t HOTSPOT_HOVER = 1, HOTSPOT_PASSIVE = 2, HOTSPOT_TEXT_ENTRY = 4, HOTSPOT_RETURN = 8;
constexpr int HOTSPOT_LAYERS = 8;
extern Hotspot* hotspot_layers[HOTSPOT_LAYERS];

// The editing state of a text-entry hotspot. The buffer is the caller's and
// holds at least the template's length + 1 bytes.
struct TextEntry {
    char* buffer = nullptr;
    const char* template_text = nullptr;  // '9' a digit, 'A' a letter, 'X' any printable character
    int32_t cursor_x = 0, y = 0;
    int32_t colour = 0, erase_colour = 0;
    int32_t length = 0;
    Hotspot* owner = nullptr;
};

Hotspot* add_hotspot(Hotspot** list, int top, int left, int bottom, int right, int result, BitmapHandle* bitmap,
                     HotspotCallback callback);
Hotspot* add_area_hotspot(int top, int left, int bottom, int right, int layer, int result, HotspotCallback callback);
Hotspot* add_bitmap_button(BitmapHandle* h, int top, int left, int layer, int result, HotspotCallback callback);
// Draws the label and registers its box, 2 pixels wider than the text on every side.
Hotspot* add_text_hotspot(Hotspot** list, int top, int left, int align, const char* text, int result,
                          HotspotCallback callback);
Hotspot* add_text_button(int top, int left, const char* text, int layer, int result, HotspotCallback callback);
Hotspot* add_text_button_centred(int top, int left, const char* text, int layer, int result,
                                 HotspotCallback callback);
Hotspot* add_text_button_right(int top, int left, const char* text, int layer, int result,
                               HotspotCallback callback);
Hotspot* add_text_button_aligned(int top, int left, int align, const char* text, int layer, int result,
                                 HotspotCallback callback);
// A text-entry field over the caller's buffer; it takes the focus.
Hotspot* add_text_entry(int top, int left, const char* template_text, char* buffer, int layer, int result,
                        HotspotCallback callback);
// Ends the hover state and frees layer `first` (with `all`, layers first..7).
void clear_hotspots(int first, bool all);
void free_hotspot_layer(int layer);
// Mode 0: the first hotspot that is not passive and holds the point; mode 1:
// runs the callbacks of the passive hotspots, null.
Hotspot* find_hotspot(int y, int x, Hotspot* const* layers, int count, int mode);
bool point_in_rect(int y, int x, int top, int left, int bottom, int right);

// Labels in the current text colour; align 0 left, 1 right (left is the
// right end), 2 centred.
void draw_label(int top, int left, int align, const char* text);
void draw_label_left(int top, int left, const char* text);
void draw_label_right(int top, int left, const char* text);
void draw_label_centred(int top, int left, const char* text);
void put_text_left(const char* text, int top, int left);
void put_text_right(const char* text, int top, int left);
void put_text_centred(const char* text, int top, int left);
int align_left(int x, int align, const char* text);

// The front-end font, -1 while none.
extern int frontend_font;
bool create_screen_font(int* font);
void delete_screen_font(int* font);
// Null selects the front-end font; a negative id selects font 1.
void select_screen_font(const int* font);

// --- text entry ------------------------------------------------------------------------
// The focused text-entry hotspot, null when none.
extern Hotspot* focused_entry;
void text_entry_init(TextEntry* entry, const char* template_text, char* buffer, int left, int top);
// One key: 1 for enter, -1 for escape (the buffer emptied, the text left on
// screen), 0 otherwise.
int entry_field_key(TextEntry* entry, int key);
// The next typed character into the focused entry while a key is down.
int text_entry_poll(Hotspot* focused);
void draw_entry_cursor(const TextEntry* entry, bool on);
Hotspot* focus_first_entry();
Hotspot* next_entry();
