#pragma once
// Services of the Logistix module that the framework and other screens
// share: the hover frame, the picture brightening and the flash-text timer.

struct Hotspot;
struct BitmapHandle;

// Frames the hotspot's rectangle (a filled additive rectangle), erasing the
// previous frame; null forgets the frame without erasing it. The hotspot's
// result, 0 for null.
int hover_frame(const Hotspot* hotspot);
// Every colour channel of the picture's texture x 1.5, clamped; nothing for
// a grabbed picture or a texture that cannot be locked.
void brighten_bitmap(const BitmapHandle* h);
// The screen loop's default pass callback: erases a flash text whose time is up.
void flash_text_tick();

// The Logistix screen. So far it shows its picture and runs the screen
// loop; it answers the loop's result.
int logistix_screen();
