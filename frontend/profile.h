#pragma once
// The profile pages: restoring a profile or one of its saved games, the
// new-game page and the save page of the running game. So far the restore
// and new-game pages show their picture and run the screen loop (they
// answer the loop's result); the save page offers the slots.

// Mode 0 the restore page, 1 the new-game page.
int profile_screen(int mode);
// Saves the running game into a slot of the current profile: the current
// profile's row, its ten slots (each can be overwritten) and the back
// button; the game then goes back to the main menu. 0.
int profile_save_page();
// Draws the page's buttons for the page mode and the selection. For now:
// nothing (the pages show only their pictures).
void profile_buttons();

// The screen font of the profile pages, -1 while none (font 1 is used then);
// the career form draws its values with it.
extern int profile_screen_font;
