#pragma once
// The computer-screen dispatcher's shared pictures: loaded when the
// computers open (Initialize_System) and freed when they close. The
// dispatcher's screen loop itself comes later.

#include "frontend/bitmap.h"

// Small arrow buttons "ar%d%d.bmp" (row 0-5, state 0-1).
extern BitmapHandle arrow_pictures[6][2];
// The screen-menu pictures "imenu%d.bmp": two per row of the allowed
// screens (the closed list, every item highlighted).
extern BitmapHandle menu_pictures[12];
// The message-box frame corners: top-left, top-right, bottom-left, bottom-right.
extern BitmapHandle corner_pictures[4];
extern BitmapHandle box_picture;   // "thebox.bmp"

// Loads the shared pictures and the front-end font and makes the flash-text
// timer the screen loop's pass callback.
void Initialize_System();
// Deletes the font, frees the shared pictures and the backdrop, clears every
// hotspot and the back buffer.
void close_computer_screens();
