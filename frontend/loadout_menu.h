#pragma once
// The Tactical screen's loadout page: a strip of picture tabs that slides
// from the five things that can be loaded, to a craft of the chosen kind, to
// the section to work on; the section's page opens below the strip. A
// destroyed craft can be replaced here from a spare in the ship's stock.

#include "frontend/bitmap.h"

struct Hotspot;

// Pictures loaded with the page and shared by its sections: the entry for
// no carried craft (0 list item, 1 highlighted), unload all and jettison all
// (0, 1), and the gauge's frame and fill.
extern BitmapHandle loadout_none_pictures[2];
extern BitmapHandle loadout_unload_all_pictures[2];
extern BitmapHandle loadout_jettison_all_pictures[2];
extern BitmapHandle loadout_gauge_frame, loadout_gauge_fill;

// The first craft the craft strip shows (steps of 4); kept for the whole
// run and shared by fighters, shuttles and other craft.
extern int loadout_scroll_offset;

// The menu steps, as hotspot callbacks do them: on hover only the hover
// frame moves; a left click does the step. Null (the page opening, a step
// from code) does the step at once.
// The top strip of the five things that can be loaded.
void loadout_menu_top(const Hotspot* h);
// The row of the hotspot's kind (a negative result: the selected kind's,
// sliding back; null: the selected kind's).
void loadout_kind_choose(const Hotspot* h);
// The section of the hotspot's result for the selected craft (0 weapons,
// 3 crew, 4 cargo, 5 drones); needs a hotspot.
void loadout_section_open(const Hotspot* h);

// Clears the sections' hotspots (layer 3) and the area below the strip.
void loadout_clear_area();
// 0 when the craft's section may open, 1 when a destroyed notice was shown,
// 2 when the craft is not available (a notice was shown).
int craft_condition_check(int kind, int craft, int section);
