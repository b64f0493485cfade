// The Logistix module's shared services used by the screen framework and
// the other computer screens, and the Logistix screen.

#include "frontend/logistix.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/graphics/displaydevice.h"
#include "frontend/bitmap.h"
#include "frontend/hotspot.h"
#include "frontend/screenloop.h"
#include "frontend/texts.h"
#include "vxflight/view/g2d.h"

namespace {

// The framed rectangle and its result (-1: no frame).
struct FrameCopy {
    int top = 0, left = 0, bottom = 0, right = 0;
    int result = -1;
} frame;

constexpr uint32_t HOVER_FRAME_COLOUR = 0x7F7F3F00u;

bool on_screen(int top, int left, int bottom, int right)
{
    const int height = bottom - top + 1, width = right - left + 1;
    return left >= 0 && left <= 639 && width >= 0 && width <= 639 && top >= 0 && top <= 479 && height >= 0 &&
           height <= 479;
}

uint8_t brighter(uint8_t v, int top) { return uint8_t(std::min(top, int(v * 1.5))); }

}  // namespace

int hover_frame(const Hotspot* h)
{
    if (!h) {
        frame.result = -1;
        return 0;
    }
    if (h->result == frame.result && h->left == frame.left && h->right == frame.right && h->top == frame.top &&
        h->bottom == frame.bottom)
        return h->result;
    if (frame.result != -1 && on_screen(frame.top, frame.left, frame.bottom, frame.right))
        restore_background(frame.top - 1, frame.left - 1, frame.bottom - frame.top + 2, frame.right - frame.left + 2);
    frame = {h->top, h->left, h->bottom, h->right, h->result};
    if (frame.result != -1 && on_screen(frame.top, frame.left, frame.bottom, frame.right))
        g2d_fill_chamfered_rect(frame.left + 1, frame.top + 1, frame.right, frame.bottom, 0, HOVER_FRAME_COLOUR);
    return h->result;
}

void brighten_bitmap(const BitmapHandle* h)
{
    if (h->grabbed || !g_renderer || h->texture < 0) return;
    int format = 0, pitch = 0;
    auto* bits = static_cast<uint8_t*>(g_renderer->LockTexture(h->texture, &format, &pitch));
    if (!bits) return;
    const int rows = g_renderer->GetTextureHeight(h->texture);
    for (int y = 0; y < rows; ++y) {
        uint8_t* row = bits + size_t(y) * size_t(pitch);
        if (format == int(gpu::fmt::r8g8b8) || format == int(gpu::fmt::a8r8g8b8) ||
            format == int(gpu::fmt::x8r8g8b8)) {
            const int bytes = format == int(gpu::fmt::r8g8b8) ? 3 : 4;
            for (int x = 0; x + bytes <= pitch; x += bytes)
                for (int c = 0; c < 3; ++c) row[x + c] = brighter(row[x + c], 255);
        } else if (format == int(gpu::fmt::r5g6b5)) {
            for (int x = 0; x + 2 <= pitch; x += 2) {
                uint16_t p;
                std::memcpy(&p, row + x, 2);
                const int r = std::min(31, int((p >> 11) * 1.5));
                const int g = std::min(31, int(((p >> 6) & 31) * 1.5));
                const int b = std::min(31, int((p & 31) * 1.5));
                p = uint16_t(r << 11 | g << 6 | b);
                std::memcpy(row + x, &p, 2);
            }
        }
    }
    g_renderer->UnlockTexture(h->texture, bits);
}

void flash_text_tick() { flash_text_erase(false, true); }

int logistix_screen()
{
    open_screen_frame("lx-on.bmp");
    return run_screen();
}
