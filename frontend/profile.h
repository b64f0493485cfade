#pragma once
// The profile pages: restoring a profile or one of its saved games, the
// new-game page and the save page of the running game. So far each page
// shows its picture and runs the screen loop; it answers the loop's result.

// Mode 0 the restore page, 1 the new-game page.
int profile_screen(int mode);
// Saves the running game into a slot of the current profile.
int profile_save_page();
// Draws the page's buttons for the page mode and the selection. For now:
// nothing (the pages show only their pictures).
void profile_buttons();
