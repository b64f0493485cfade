#pragma once
// The Roster screen: the player's record and the crew's.
// So far the screen shows its picture and runs the screen loop; it answers
// the loop's result (a hot key's or the screen menu's screen id). Its tab
// pictures and the tab picker serve the Tactical crew page too.

struct Hotspot;
struct BitmapHandle;

int roster_screen();

// The tab pictures "ros%d%d.bmp": tab 0-8 (0 the statistics, 1-8 the crew
// categories), state 0 normal, 1 highlighted. Loads (1) or frees (0) them.
extern BitmapHandle roster_tab_images[9][2];
void roster_tab_pictures(int load);
// The tab picker (a hotspot callback): the tabs as a drop-down list at (183,
// 26); with the Tactical screen active only the crew categories, and a
// category other than the shown one switches the crew page to it. 0.
int roster_tab_picked(Hotspot h);
