#pragma once
// The loadout page's weapons section: the command craft's launchers, probes
// and mines, or a craft's weapon slots, loaded and unloaded one at a time.

// Opens the page for a page kind (0 weapons, 1 probes, 2 mines).
void ordnance_page_open(int page_kind);
void ordnance_page_draw(bool with_header);
// The weapon-bay and launch-slot gauges.
void ordnance_gauges(bool redraw_only);
