// Hotspot lists, labels, the screen font and the text-entry fields of the
// screen framework. The loop that hit-tests them is screenloop.cpp.

#include "frontend/hotspot.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "engine/graphics/displaydevice.h"
#include "frontend/fehost.h"
#include "frontend/logistix.h"
#include "frontend/screenloop.h"
#include "frontend/texts.h"
#include "platform/settings.h"

// Keeps the screen's clickable rectangles in one linked list per layer, and draws and measures the
// labels, buttons and text fields that go with them. The add functions come down to add_hotspot,
// which allocates a record and puts it at the head of a list; find_hotspot later walks those
// lists. A text field is a hotspot with a TextEntry attached, and entry_field_key edits the
// caller's buffer and the screen together, one key at a time. focused_entry points into the same
// lists, so freeing a layer has to choose the focus anew.
Hotspot* hotspot_layers[HOTSPOT_LAYERS] = {};
Hotspot* focused_entry = nullptr;
int frontend_font = -1;

namespace {

// Without a renderer, or for null text, the size is 0, so layout code still gets usable
// coordinates.
int text_width(const char* text) { return g_renderer && text ? g_renderer->GetTextWidth(text, -1) : 0; }
int text_height(const char* text) { return g_renderer && text ? g_renderer->GetTextHeight(text, -1) : 0; }

void free_hotspot(Hotspot* h)
{
    delete h->entry;
    delete h;
}

// Whether a key fits one template character. 'X' takes 32 to 255 except 127; a template character
// other than the three rules accepts nothing, so typing cannot get past it.
bool template_accepts(char rule, int key)
{
    switch (rule) {
    case '9': return key >= '0' && key <= '9';
    case 'A': return key < 128 && std::isalpha(key);
    case 'X': return key >= 32 && key != 127 && key < 256;
    default: return false;
    }
}

}  // namespace

// Returns null when the allocation fails and leaves the list as it was. The bitmap argument is
// ignored here; add_bitmap_button sets hover_bitmap itself.
Hotspot* add_hotspot(Hotspot** list, int top, int left, int bottom, int right, int result, BitmapHandle*,
                     HotspotCallback callback)
{
    Hotspot* h = new (std::nothrow) Hotspot;
    if (!h) return nullptr;
    h->top = top;
    h->left = left;
    h->bottom = bottom;
    h->right = right;
    h->result = result;
    h->callback = callback;
    h->next = *list;
    *list = h;
    return h;
}

Hotspot* add_area_hotspot(int top, int left, int bottom, int right, int layer, int result, HotspotCallback callback)
{
    if (layer < 0 || layer >= HOTSPOT_LAYERS) return nullptr;
    return add_hotspot(&hotspot_layers[layer], top, left, bottom, right, result, nullptr, callback);
}

Hotspot* add_bitmap_button(BitmapHandle* h, int top, int left, int layer, int result, HotspotCallback callback)
{
    blit_bitmap(h, top, left, true);
    Hotspot* s = add_area_hotspot(top, left, top + h->height, left + h->width, layer, result, callback);
    if (s) s->hover_bitmap = h;
    return s;
}

// The box is built from the aligned left edge, not from the left passed in. A centred text 40 wide
// at left 100 starts at 80, so its box runs from 78 to 122.
Hotspot* add_text_hotspot(Hotspot** list, int top, int left, int align, const char* text, int result,
                          HotspotCallback callback)
{
    fe_host.flush_chars();
    const int w = text_width(text), h = text_height(text);
    draw_label(top, left, align, text);
    const int l = align_left(left, align, text);
    return add_hotspot(list, top - 2, l - 2, top - 2 + h + 4, l - 2 + w + 4, result, nullptr, callback);
}

Hotspot* add_text_button_aligned(int top, int left, int align, const char* text, int layer, int result,
                                 HotspotCallback callback)
{
    if (layer < 0 || layer >= HOTSPOT_LAYERS) return nullptr;
    return add_text_hotspot(&hotspot_layers[layer], top, left, align, text, result, callback);
}

Hotspot* add_text_button(int top, int left, const char* text, int layer, int result, HotspotCallback callback)
{
    return add_text_button_aligned(top, left, 0, text, layer, result, callback);
}

Hotspot* add_text_button_centred(int top, int left, const char* text, int layer, int result,
                                 HotspotCallback callback)
{
    return add_text_button_aligned(top, left, 2, text, layer, result, callback);
}

Hotspot* add_text_button_right(int top, int left, const char* text, int layer, int result, HotspotCallback callback)
{
    return add_text_button_aligned(top, left, 1, text, layer, result, callback);
}

Hotspot* add_text_entry(int top, int left, const char* template_text, char* buffer, int layer, int result,
                        HotspotCallback callback)
{
    fe_host.flush_chars();
    // The clickable width is that of the template text as drawn, whatever the buffer holds at the
    // moment.
    Hotspot* h = add_area_hotspot(top, left, top + 14, left + text_width(template_text), layer, result, callback);
    if (!h) return nullptr;
    h->flags |= HOTSPOT_TEXT_ENTRY;
    h->entry = new (std::nothrow) TextEntry;
    // If the entry cannot be allocated, the hotspot stays registered but has no editing state;
    // focus searches skip it because they also test entry.
    if (!h->entry) return h;
    h->entry->owner = h;
    text_entry_init(h->entry, template_text, buffer, left, top);
    // The former field's cursor is wiped before the focus moves, so that one field at a time shows
    // a cursor.
    if (focused_entry && focused_entry->entry) draw_entry_cursor(focused_entry->entry, false);
    focused_entry = h;
    return h;
}

void free_hotspot_layer(int layer)
{
    if (layer < 0 || layer >= HOTSPOT_LAYERS) return;
    bool lost_focus = false;
    for (Hotspot* h = hotspot_layers[layer]; h;) {
        // The link is read before the record is deleted, since h is gone after free_hotspot.
        Hotspot* next = h->next;
        if (h == focused_entry) lost_focus = true;
        free_hotspot(h);
        h = next;
    }
    // The layer must be empty before the focus is chosen again: focus_first_entry walks all layers
    // and would otherwise step through freed records.
    hotspot_layers[layer] = nullptr;
    if (lost_focus) {
        focused_entry = nullptr;
        focused_entry = focus_first_entry();
    }
}

void clear_hotspots(int first, bool all)
{
    // The hover state ends first, while the hotspots still exist.
    hover_frame(nullptr);
    screen_hover_clear();
    if (all)
        for (int l = first; l < HOTSPOT_LAYERS; ++l) free_hotspot_layer(l);
    else
        free_hotspot_layer(first);
}

bool point_in_rect(int y, int x, int top, int left, int bottom, int right)
{
    return top <= y && y <= bottom && left <= x && x <= right;
}

Hotspot* find_hotspot(int y, int x, Hotspot* const* layers, int count, int mode)
{
    // Mode 1 visits every passive hotspot and never returns one. h->next is read after the
    // callback returns, so a passive callback must not free the layer it belongs to.
    for (int l = 0; l < count; ++l)
        for (Hotspot* h = layers[l]; h; h = h->next) {
            if (mode == 1) {
                if ((h->flags & HOTSPOT_PASSIVE) && h->callback) {
                    Hotspot copy = *h;
                    copy.event = 0;
                    h->callback(copy);
                }
                continue;
            }
            if (h->flags & HOTSPOT_PASSIVE) continue;
            if (point_in_rect(y, x, h->top, h->left, h->bottom, h->right)) return h;
        }
    return nullptr;
}

// --- labels and the font --------------------------------------------------------------

int align_left(int x, int align, const char* text)
{
    if (align == 1) return x - text_width(text);
    if (align == 2) return x - text_width(text) / 2;
    return x;
}

void draw_label(int top, int left, int align, const char* text)
{
    text_out(text, align_left(left, align, text), top, text_colour, 0, 0);
}

void draw_label_left(int top, int left, const char* text) { draw_label(top, left, 0, text); }
void draw_label_right(int top, int left, const char* text) { draw_label(top, left, 1, text); }
void draw_label_centred(int top, int left, const char* text) { draw_label(top, left, 2, text); }
void put_text_left(const char* text, int top, int left) { draw_label(top, left, 0, text); }
void put_text_right(const char* text, int top, int left) { draw_label(top, left, 1, text); }
void put_text_centred(const char* text, int top, int left) { draw_label(top, left, 2, text); }

// Name and size fall back to Tahoma Bold and 8 when the setting is missing, empty or not positive.
// Without a renderer *font is left untouched; otherwise a negative id means failure.
bool create_screen_font(int* font)
{
    if (!g_renderer) return false;
    SettingsFile& s = game_settings();
    const char* name = s.SettingGetString("VXFEFontName");
    int size = s.SettingGetInt("VXFEFontSize");
    if (!name || !*name) name = "Tahoma Bold";
    if (size <= 0) size = 8;
    *font = g_renderer->CreateFontBySize(name, size, s.SettingGetInt("VXFEFontFlags"));
    return *font >= 0;
}

void delete_screen_font(int* font)
{
    if (*font >= 0 && g_renderer) g_renderer->DeleteFont(*font);
    *font = -1;
}

void select_screen_font(const int* font)
{
    if (!g_renderer) return;
    const int id = font ? *font : frontend_font;
    g_renderer->SelectFont(id < 0 ? 1 : id);
}

// --- text entry ------------------------------------------------------------------------

void draw_entry_cursor(const TextEntry* entry, bool on)
{
    // The cursor is removed by drawing the same underscore in the erase colour, so it must be
    // switched off before cursor_x changes, or the old one stays on screen.
    text_out("_", entry->cursor_x, entry->y, on ? TEXT_GREY : uint32_t(entry->erase_colour), 0, 0);
}

void text_entry_init(TextEntry* entry, const char* template_text, char* buffer, int left, int top)
{
    entry->buffer = buffer;
    entry->template_text = template_text ? template_text : "";
    entry->y = top;
    entry->colour = int32_t(text_colour);
    entry->erase_colour = 0;
    // The buffer must already hold a terminated string: its text is shown, and the cursor and
    // length start at its end.
    entry->cursor_x = left + text_width(buffer);
    text_out(buffer, left, top, text_colour, 0, 0);
    entry->length = int32_t(std::strlen(buffer));
    draw_entry_cursor(entry, true);
    // Puts back the colour saved above, so that the caller's text colour survives the drawing.
    text_colour = uint32_t(entry->colour);
}

// length is both the end of the buffer's text and the index of the template character that judges
// the next key. With template "99A" and two digits typed, only a letter is accepted, and after it
// nothing more.
int entry_field_key(TextEntry* entry, int key)
{
    int result = 0;
    if (key == 8) {
        if (entry->length > 0) {
            draw_entry_cursor(entry, false);
            --entry->length;
            const char removed[2] = {entry->buffer[entry->length], 0};
            // The cursor steps back by the removed character's own width, then that character is
            // drawn over in colour 0 at the place where it began.
            entry->cursor_x -= text_width(removed);
            text_out(removed, entry->cursor_x, entry->y, 0, 0, 0);
            draw_entry_cursor(entry, true);
        }
    } else if (key == 13) {
        // Enter is accepted at any length, even for an empty or partly filled field.
        draw_entry_cursor(entry, false);
        result = 1;
    } else if (key == 27) {
        draw_entry_cursor(entry, false);
        entry->buffer[0] = 0;
        entry->length = 0;
        return -1;
    } else {
        const int limit = int(std::strlen(entry->template_text));
        // The length test comes first, so the template is not read past its end and the buffer
        // keeps room for the terminator.
        if (entry->length >= limit || !template_accepts(entry->template_text[entry->length], key)) return 0;
        draw_entry_cursor(entry, false);
        const char typed[2] = {char(key), 0};
        text_out(typed, entry->cursor_x, entry->y, uint32_t(entry->colour), 0, 0);
        entry->cursor_x += text_width(typed);
        draw_entry_cursor(entry, true);
        entry->buffer[entry->length++] = char(key);
    }
    // Ends the string after a removed or added character. The early returns need no terminator:
    // escape has emptied the buffer, and a refused key changed nothing.
    entry->buffer[entry->length] = 0;
    return result;
}

// A result of 0 covers no focus, no key down, a refused key and an ordinary edit alike; only enter
// and escape give another value.
int text_entry_poll(Hotspot* focused)
{
    if (!focused || !focused->entry || !any_key_down()) return 0;
    return entry_field_key(focused->entry, typed_char());
}

// Goes by layer, then from each list's head, so within a layer the field added last comes first.
Hotspot* focus_first_entry()
{
    for (Hotspot* layer : hotspot_layers)
        for (Hotspot* h = layer; h; h = h->next)
            if ((h->flags & HOTSPOT_TEXT_ENTRY) && h->entry) return h;
    return nullptr;
}

// The field after the focused one in the order of focus_first_entry. It does not wrap: null when
// the focused field is the last or when nothing is focused.
Hotspot* next_entry()
{
    bool past = false;
    for (Hotspot* layer : hotspot_layers)
        for (Hotspot* h = layer; h; h = h->next) {
            if (!(h->flags & HOTSPOT_TEXT_ENTRY) || !h->entry) continue;
            if (past) return h;
            if (h == focused_entry) past = true;
        }
    return nullptr;
}
