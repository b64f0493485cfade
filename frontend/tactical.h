#pragma once
// The Tactical screen: the tab row over its four pages (the crew, the
// medibay, launch control and the loadouts) and the destroyed computer.

// Page codes of the tabs, returned by the pages; any other value is a screen id.
constexpr int TACTICAL_PAGE_LOADOUT = 1, TACTICAL_PAGE_LAUNCH = 2, TACTICAL_PAGE_CREW = 3,
              TACTICAL_PAGE_MEDIBAY = 4;

// The next screen id.
int tactical_screen();
// The screen's font while the screen runs (-1 none).
extern int tactical_font;
// Whether the launch-control tab shows: the player's asset class has pilots.
bool tactical_has_launch_tab();
// The tab hotspots in layer 1 (with the passive hover-frame hotspot).
void tactical_register_tabs();

// The pages; each answers the next page code or a screen id.
int crew_page();
int medibay_page();
int launch_page();
int loadout_page();
