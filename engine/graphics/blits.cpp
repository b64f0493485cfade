// Rectangle copies between the screen and textures, with and without a
// colour key, texture copies and fills, filled 2-D rectangles and the mouse
// cursor.
#include <algorithm>
#include <cstring>

#include "engine/graphics/displaydevice.h"
#include "engine/graphics/enginelog.h"
#include "host/gpu/d3dx_texture.h"

using namespace gpu;

namespace {

// Drops the low bits of each channel to fit five, six and five bits: 0xFF8040 gives 31, 32 and 8,
// packed as 0xFC08. Colour keys and fills both go through here, so a 16-bit texture filled with a
// colour matches that same colour as a key.
uint16_t to_565(uint32_t c)
{
    return uint16_t(((c >> 19) & 0x1F) << 11 | ((c >> 10) & 0x3F) << 5 | ((c >> 3) & 0x1F));
}

// Zero marks a format the pixel loop cannot step through; CopySurfaceRect then leaves the pair to
// the device.
int pixel_bytes(uint32_t f)
{
    switch (f) {
    case fmt::a8r8g8b8:
    case fmt::x8r8g8b8: return 4;
    case fmt::r8g8b8: return 3;
    case fmt::r5g6b5: return 2;
    default: return 0;
    }
}

}  // namespace

// The blits below end here. The rectangle is clipped against both surfaces, then copied by the
// device or pixel by pixel. Pixels equal to the key are skipped unless force is set; key 0 without
// force means no key at all. False means a missing device or surface, nothing left after clipping,
// or a failed device call.
bool D3DDisplayDevice::CopySurfaceRect(Surface* dst, Surface* src, int dx, int dy, int sx, int sy, int w, int h,
                                       uint32_t key, bool force)
{
    if (!device || !dst || !src) return false;
    device->set_render_state(rs::specular_enable, 0);
    const SurfaceDesc sd = src->desc(), dd = dst->desc();
    if (w <= 0 || h <= 0) return false;
    // Cutting a corner shifts the other surface's corner by the same amount, so the remaining
    // pixels land where they would have anyway: sx -3, dx 20, w 10 become 0, 23 and 7.
    if (sx < 0) { w += sx; dx -= sx; sx = 0; }
    if (w < 1) return false;
    if (sy < 0) { h += sy; dy -= sy; sy = 0; }
    if (h < 1) return false;
    // A negative destination corner can only raise sx, so the source corner settled above does not
    // go negative again.
    if (dx < 0) { w += dx; sx -= dx; dx = 0; }
    if (w < 1) return false;
    if (dy < 0) { h += dy; sy -= dy; dy = 0; }
    if (h < 1) return false;
    // The far edges come last because they depend on the final corners. A corner beyond the
    // surface makes w zero or negative here, which the next check catches.
    if (sx + w > int(sd.width)) w = int(sd.width) - sx;
    if (w < 1) return false;
    if (sy + h > int(sd.height)) h = int(sd.height) - sy;
    if (h < 1) return false;
    if (dx + w > int(dd.width)) w = int(dd.width) - dx;
    if (w < 1) return false;
    if (dy + h > int(dd.height)) h = int(dd.height) - dy;
    if (h < 1) return false;
    Rect sr{sx, sy, sx + w, sy + h}, dr{dx, dy, dx + w, dy + h};
    // The hand copy needs pixels of one size on both sides; other pairs go
    // through the device copy (which converts).
    const int bytes = pixel_bytes(sd.format);
    // The device copy knows no key, so on this path the whole rectangle is written. Both
    // rectangles have one size, hence no filter.
    if ((key == 0 && !force) || bytes == 0 || pixel_bytes(dd.format) != bytes) {
        return succeeded(Check(device->stretch_rect(src, &sr, dst, &dr, texf::none)));
    }
    LockedRect a, b;
    if (failed(Check(src->lock_rect(&a, &sr, lock::read_only)))) return false;
    // The source is already locked, so a failure here has to unlock it before leaving.
    if (failed(Check(dst->lock_rect(&b, &dr, 0)))) {
        src->unlock_rect();
        return false;
    }
    // Alpha takes no part in the comparison: key 0xFF00FF matches 0x80FF00FF too. A pixel that is
    // written keeps its source alpha.
    const uint32_t key24 = key & 0xFFFFFFu;
    // In 16 bits several keys fall together: 0xFF00FF and 0xF800F8 both become 0xF81F.
    const uint16_t key16 = to_565(key);
    for (int y = 0; y < h; ++y) {
        // The locked bits start at the rectangle's corner, not the surface's, so rows count from
        // 0. Pitch is the distance between rows and can exceed w * bytes.
        const uint8_t* s = static_cast<const uint8_t*>(a.bits) + size_t(y) * size_t(a.pitch);
        uint8_t* d = static_cast<uint8_t*>(b.bits) + size_t(y) * size_t(b.pitch);
        for (int x = 0; x < w; ++x, s += bytes, d += bytes) {
            bool write = force;
            if (!write) {
                if (bytes == 4) {
                    uint32_t p;
                    std::memcpy(&p, s, 4);
                    write = (p & 0xFFFFFFu) != key24;
                } else if (bytes == 3) {
                    write = (uint32_t(s[0]) | uint32_t(s[1]) << 8 | uint32_t(s[2]) << 16) != key24;
                } else {
                    uint16_t p;
                    std::memcpy(&p, s, 2);
                    write = p != key16;
                }
            }
            if (write) std::memcpy(d, s, size_t(bytes));
        }
    }
    dst->unlock_rect();
    src->unlock_rect();
    return true;
}

// Draws part of a texture, from (tx, ty), on the current render target at (sx, sy). A width or
// height of -1 takes the record's own size.
void D3DDisplayDevice::BlitTexture(int id, int sx, int sy, int tx, int ty, int w, int h, uint32_t key)
{
    TextureRecord* r = FindRecord(id);
    if (!r || !device) return;
    if (!EnsureResident(*r, true)) return;
    device->set_render_state(rs::specular_enable, 0);
    if (w == -1) w = r->width;
    if (h == -1) h = r->height;
    Surface* s = r->Level0();
    Surface* rt = nullptr;
    if (s && succeeded(Check(device->get_render_target(0, &rt)))) {
        CopySurfaceRect(rt, s, sx, sy, tx, ty, w, h, key, false);
        // The device hands out the target with a reference added, so it is released here, as the
        // level surface is below.
        rt->release();
    }
    if (s) s->release();
}

// The reverse of BlitTexture: pixels go from the render target at (sx, sy) into the texture at
// (tx, ty). Key 0 without force makes it a device copy.
void D3DDisplayDevice::BlitTexture2(int id, int sx, int sy, int tx, int ty, int w, int h)
{
    TextureRecord* r = FindRecord(id);
    if (!r || !device) return;
    if (!EnsureResident(*r, true)) return;
    if (w == -1) w = r->width;
    if (h == -1) h = r->height;
    Surface* s = r->Level0();
    Surface* rt = nullptr;
    if (s && succeeded(Check(device->get_render_target(0, &rt)))) {
        CopySurfaceRect(s, rt, tx, ty, sx, sy, w, h, 0, false);
        rt->release();
    }
    if (s) s->release();
}

void D3DDisplayDevice::StretchCopy(int id, int sx, int sy, int tx, int ty, int w, int h)
{
    TextureRecord* r = FindRecord(id);
    if (!r || !device) return;
    if (!EnsureResident(*r, true)) return;
    Surface* s = r->Level0();
    Surface* rt = nullptr;
    if (s && succeeded(Check(device->get_render_target(0, &rt)))) {
        // Both rectangles share w and h, so nothing is scaled. They reach the device as given:
        // this method neither clips them nor replaces -1.
        Rect from{sx, sy, sx + w, sy + h}, to{tx, ty, tx + w, ty + h};
        if (failed(Check(device->stretch_rect(rt, &from, s, &to, texf::none))))
            EngineLog::Write("vxGFX2: failed to stretchrect\n");
        rt->release();
    }
    if (s) s->release();
}

void D3DDisplayDevice::BlitTextureToTexture(int dst, int src, int dx, int dy, int sx, int sy, int w, int h,
                                            uint32_t key)
{
    TextureRecord* d = FindRecord(dst);
    TextureRecord* s = FindRecord(src);
    if (!d || !s || !device) return;
    device->set_render_state(rs::specular_enable, 0);
    if (!EnsureResident(*d, true) || !EnsureResident(*s, true)) return;
    // The default size is the source's; CopySurfaceRect trims it if the destination is smaller.
    if (w == -1) w = s->width;
    if (h == -1) h = s->height;
    Surface* a = d->Level0();
    Surface* b = s->Level0();
    if (a && b) CopySurfaceRect(a, b, dx, dy, sx, sy, w, h, key, false);
    if (a) a->release();
    if (b) b->release();
}

void D3DDisplayDevice::CopyTexture(int dst, int src)
{
    TextureRecord* d = FindRecord(dst);
    TextureRecord* s = FindRecord(src);
    if (!d || !s) return;
    if (!EnsureResident(*d, true) || !EnsureResident(*s, true)) return;
    Surface* a = d->Level0();
    Surface* b = s->Level0();
    // Null rectangles mean the whole of both surfaces, so textures of different size or format are
    // scaled and converted.
    if (a && b) Check(load_surface_from_surface(a, nullptr, b, nullptr, filter::triangle, 0));
    if (a) a->release();
    if (b) b->release();
}

void D3DDisplayDevice::FillTexture(int id, uint32_t colour)
{
    TextureRecord* r = FindRecord(id);
    if (!r || !EnsureResident(*r, true)) return;
    Surface* s = r->Level0();
    if (!s) return;
    LockedRect lr;
    // Filling the whole surface, its old pixels are not needed.
    const bool whole = r->width >= int(s->desc().width) && r->height >= int(s->desc().height);
    // Discard lets the driver drop the old pixels, so it is used only when the fill covers the
    // surface. A 100 by 50 record on a 128 by 64 surface keeps the pixels outside its area.
    if (succeeded(Check(s->lock_rect(&lr, nullptr, whole ? lock::discard : 0)))) {
        const uint32_t f = s->desc().format;
        const int w = std::min(r->width, int(s->desc().width)), h = std::min(r->height, int(s->desc().height));
        for (int y = 0; y < h; ++y) {
            uint8_t* row = static_cast<uint8_t*>(lr.bits) + size_t(y) * size_t(lr.pitch);
            for (int x = 0; x < w; ++x) {
                if (f == fmt::r8g8b8) {
                    row[x * 3] = uint8_t(colour);
                    row[x * 3 + 1] = uint8_t(colour >> 8);
                    row[x * 3 + 2] = uint8_t(colour >> 16);
                } else if (f == fmt::r5g6b5) {
                    const uint16_t v = to_565(colour);
                    std::memcpy(row + x * 2, &v, 2);
                } else if (f == fmt::a8r8g8b8 || f == fmt::x8r8g8b8) {
                    // Four-byte formats take the colour unchanged, its top byte included.
                    std::memcpy(row + x * 4, &colour, 4);
                }
            }
        }
        s->unlock_rect();
    }
    s->release();
}

// Fills a temporary texture of the rectangle's size, blits it and frees it. The second corner is
// exclusive: (10, 20) to (110, 70) makes 100 by 50 pixels.
void D3DDisplayDevice::FillRect2D(int x1, int y1, int x2, int y2, uint32_t colour)
{
    if (!device) return;
    device->set_render_state(rs::specular_enable, 0);
    const int id = CreateTexture(x2 - x1, y2 - y1, "_INTERNAL", 0, 0x02);
    if (id < 0) return;
    FillTexture(id, colour);
    // Key 0 turns keying off, so a black fill is drawn as well. Parts off the target are clipped
    // in the blit.
    BlitTexture(id, x1, y1, 0, 0, -1, -1, 0);
    FreeTexture(id);
}

// ---- mouse cursor -------------------------------------------------------------

int D3DDisplayDevice::SetCursorImage(const char* file, int hot_x, int hot_y)
{
    if (!device || !file) return -1;
    Resource* image = LoadTextureFile(file, fmt::a8r8g8b8, 0x02 | 0x08 | 0x10, 0, 0);
    if (!image) {
        // An error name that is already set is kept.
        if (!last_error) last_error = "D3DERR_NOTFOUND";
        return -1;
    }
    const Result r = Check(device->set_cursor_properties(uint32_t(hot_x), uint32_t(hot_y),
                                                         static_cast<Surface*>(image)));
    image->release();
    if (failed(r)) return -1;
    // Stored only after the device took the image, because ResetViewport loads the cursor again
    // from these fields.
    cursor.hot_x = hot_x;
    cursor.hot_y = hot_y;
    cursor.image = file;
    return 0;
}

int D3DDisplayDevice::ShowMouseCursor(bool show)
{
    // Remembered even without a device; ResetViewport applies it along with the cursor image.
    cursor.shown = show;
    if (device) device->show_cursor(show);
    return 0;
}

int D3DDisplayDevice::SetMouseCursorPos(int x, int y)
{
    if (device) device->set_cursor_position(x, y, 0);
    return 0;
}
