// Text of the flight screens in four fonts made on the renderer on first
// use. Colours are indices of the stored palette (palette_default), turned
// into 0x00BBGGRR values; the renderer queues the strings and draws them at
// its next text flush.
#include "vxflight/view/g2d.h"

#include <cstring>

#include "engine/graphics/displaydevice.h"
#include "host/font/font.h"
#include "platform/settings.h"
#include "vxflight/menus/menu.h"

using namespace gpu;

// Zeroed, so each slot starts uncreated; an id means something once created is set, and
// g2d_text_width estimates widths until then.
G2dFontSlot g2d_fonts[G2D_FONT_COUNT] = {};

namespace {

FontDescription font_description(int height, int width, uint8_t pitch, const char* face)
{
    FontDescription d;
    d.height = height;
    d.width = width;
    d.char_set = 1;        // default set
    d.quality = 2;         // proof
    d.pitch_and_family = pitch;
    std::strncpy(d.face_name, face, sizeof d.face_name - 1);
    return d;
}

// The index is the font number. Order matters: g2d_font_text takes the first font setting for
// entries 0 and 1 and the second for 2 and 3.
const FontDescription g2d_font_descriptions[G2D_FONT_COUNT] = {
    font_description(16, 0, 0, "Tahoma Bold"),
    font_description(20, 0, 0, "Tahoma Bold"),
    font_description(12, 4, 1, "Arial"),
    font_description(18, 6, 1, "Arial"),
};

// 0x00BBGGRR of a red-blue swapped value and back.
uint32_t swap_red_blue(uint32_t c)
{
    // Green and the top byte stay in place: 0x00112233 becomes 0x00332211, and a second swap
    // restores it.
    return (c & 0xFF00FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu);
}

}  // namespace

const FontDescription* g2d_font_description(int font)
{
    return font >= 0 && font < G2D_FONT_COUNT ? &g2d_font_descriptions[font] : nullptr;
}

const char* SettingFontName1() { return game_settings().SettingGetString("DAVFontName1"); }
const char* SettingFontName2() { return game_settings().SettingGetString("DAVFontName2"); }

uint32_t g2d_text_palette_colour(int index)
{
    const uint8_t* p = &palette_default[(index & 255) * 3];
    // Components must stay within 0 to 63, or the product spills into the next channel: (63, 32,
    // 0) gives 0x000080FC.
    return uint32_t(p[0] * 4) | uint32_t(p[1] * 4) << 8 | uint32_t(p[2] * 4) << 16;
}

void g2d_text(const char* text, int x, int y, int style, int font, int colour, int clip)
{
    // One argument packs two palette indices: 0x000F0004 means text colour 4 and second colour 15.
    const int text_index = colour & 255, second_index = (colour >> 16) & 255;
    const uint32_t text_colour = g2d_text_palette_colour(text_index);
    // Index 0 yields a near-black that is not zero, so the shadow test below still passes; another
    // index whose palette entry is pure black fails it.
    const uint32_t second = second_index == 0 ? 0x00010101u : g2d_text_palette_colour(second_index);
    g2d_font_text(text, x, y, style, font, text_colour, second, clip, text_index != 0 && second != 0);
}

void g2d_font_text(const char* text, int x, int y, int style, int font, uint32_t colour, uint32_t second,
                   int clip, int shadow)
{
    // A font number outside the four slots draws nothing.
    if (diag_disable_font_display || !text || font < 0 || font >= G2D_FONT_COUNT || !g_renderer) return;
    G2dFontSlot& slot = g2d_fonts[font];
    if (!slot.created) {
        // Marked first: a font whose creation fails is not tried again.
        slot.created = 1;
        g2d_shutdown_hook = g2d_shutdown_view;
        const char* name = font < 2 ? SettingFontName1() : SettingFontName2();
        // A local copy, so the shared table stays as it is whatever the renderer does with the
        // pointer.
        FontDescription copy = g2d_font_descriptions[font];
        slot.id = g_renderer->CreateFontByName(name ? name : "", &copy);
    }
    g_renderer->SelectFont(slot.id);
    // Bits 0-1 pick the vertical and bits 2-3 the horizontal alignment, with value 3 treated as 0.
    // Style 0x106 gives valign 1, halign 1 and the second colour as background.
    const int v = style & 3, h = (style >> 2) & 3;
    const int valign = v == 1 ? 2 : v == 2 ? 1 : 0;
    const int halign = h == 1 ? 1 : h == 2 ? 2 : 0;
    Rect record;
    const Rect* clip_record = nullptr;
    if (clip) {
        record.left = g2d_clip.left;
        record.top = g2d_clip.top;
        record.right = g2d_clip.right;
        record.bottom = g2d_clip.bottom;
        clip_record = &record;
    }
    // Goes first so that the text, one pixel up and to the left, covers it.
    if (shadow) g_renderer->DrawTextString(text, x + 1, y + 1, 0xFF000000u, halign, valign, clip_record, 0xFF000000u);
    const uint32_t background = (style & 0x100) ? swap_red_blue(second) : 0xFF000000u;
    g_renderer->DrawTextString(text, x, y, 0xFF000000u | swap_red_blue(colour), halign, valign, clip_record,
                               background);
}

int g2d_text_width(int font, const char* text)
{
    if (!text) return 0;
    const int length = int(std::strlen(text));
    // Until the first draw creates the font, the width is an estimate of 8 pixels a byte: "ALT"
    // gives 24.
    if (font < 0 || font >= G2D_FONT_COUNT || !g2d_fonts[font].created || !g_renderer) return length * 8;
    g_renderer->SelectFont(g2d_fonts[font].id);
    return g_renderer->GetTextWidth(text, length);
}
