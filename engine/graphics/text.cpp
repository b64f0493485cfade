// The renderer's text: fonts by id (font 0 the default font), the selected
// font's measures, strings queued with alignment and background, and the
// flush of every font's queued glyphs.
#include "engine/graphics/displaydevice.h"
#include "engine/graphics/texturefont.h"

using namespace gpu;

namespace {

// Makes the font's device objects on the renderer's device; the font keeps
// its id even when they fail.
int add_font(D3DDisplayDevice& r, TextureFont* font)
{
    font->InitDeviceObjects(r.device);
    font->RestoreDeviceObjects();
    // Ids only count up here, so the id of a deleted font is not handed to a later one.
    const int id = r.next_font_id++;
    r.fonts[id] = font;
    return id;
}

}  // namespace

int D3DDisplayDevice::CreateFontBySize(const char* name, int height, int style)
{
    // A negative height becomes 0; cast directly, -1 would turn into 4294967295.
    return add_font(*this, new TextureFont(name, uint32_t(height < 0 ? 0 : height), uint32_t(style), nullptr));
}

int D3DDisplayDevice::CreateFontByName(const char* name, const FontDescription* description)
{
    return add_font(*this, new TextureFont(name, 20, 0, description));
}

TextureFont* D3DDisplayDevice::FindFont(int font)
{
    auto it = fonts.find(font);
    return it == fonts.end() ? nullptr : it->second;
}

TextureFont* D3DDisplayDevice::SelectedFont() { return FindFont(selected_font); }

// An unknown id selects font 0 instead of keeping the previous choice.
void D3DDisplayDevice::SelectFont(int font) { selected_font = FindFont(font) ? font : 0; }

void D3DDisplayDevice::DeleteFont(int font)
{
    auto it = fonts.find(font);
    if (it == fonts.end()) return;
    // The selection must not go on naming a font that is about to be deleted. Unknown ids have
    // already returned.
    if (selected_font == font) selected_font = 0;
    delete it->second;
    fonts.erase(it);
}

void D3DDisplayDevice::DeleteAllFonts()
{
    for (auto& f : fonts) delete f.second;
    fonts.clear();
    selected_font = 0;
}

// Frees the device side of the fonts while the objects and their ids stay, so RestoreFonts can
// bring them back.
void D3DDisplayDevice::InvalidateFonts()
{
    for (auto& f : fonts) f.second->InvalidateDeviceObjects();
}

void D3DDisplayDevice::RestoreFonts()
{
    for (auto& f : fonts) f.second->RestoreDeviceObjects();
}

int D3DDisplayDevice::GetTextWidth(const char* text, int length)
{
    TextureFont* f = SelectedFont();
    TextExtent e;
    if (!f || failed(f->GetTextExtent(text, &e, length))) return 0;
    return e.cx;
}

int D3DDisplayDevice::GetTextHeight(const char* text, int length)
{
    TextureFont* f = SelectedFont();
    TextExtent e;
    if (!f || failed(f->GetTextExtent(text, &e, length))) return 0;
    // One more than the measured extent, so 16 gives 17; with no font or a failed measurement the
    // result is 0.
    return e.cy + 1;
}

void D3DDisplayDevice::DrawTextString(const char* text, int x, int y, uint32_t colour, int halign, int valign,
                                      const Rect* clip, uint32_t background)
{
    if (!SelectedFont()) selected_font = 0;
    TextureFont* f = SelectedFont();
    TextExtent e;
    // Text without a font or extent draws nothing, not even its background.
    if (!f || failed(f->GetTextExtent(text, &e, -1)) || e.cx == 0 || e.cy == 0) return;
    // x names the right edge for 1, the centre for 2 and the left edge otherwise. Centred at 100,
    // a text 31 wide starts at 85. The vertical values work the same way with y.
    if (halign == 1) x -= e.cx;
    else if (halign == 2) x -= e.cx / 2;
    if (valign == 1) y -= e.cy;
    else if (valign == 2) y -= e.cy / 2;
    // Opaque black means no background.
    if (background != 0xFF000000u) FillRect2D(x, y, x + e.cx, y + e.cy, background);
    // Opens a scene only when none is running and closes only the one it opened, so a caller's
    // scene carries on.
    const bool own_block = !IsInScene();
    if (own_block) BeginScene();
    const Result r = f->DrawText(float(x), float(y), colour, text, 0, clip);
    if (failed(r)) Check(r);
    if (own_block) EndScene();
}

void D3DDisplayDevice::FlushText()
{
    for (auto& f : fonts) f.second->Flush();
}
