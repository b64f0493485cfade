// The Tactical screen's loadout page.

#include "frontend/loadout_menu.h"

#include "frontend/tactical.h"

BitmapHandle loadout_none_pictures[2];
BitmapHandle loadout_unload_all_pictures[2];
BitmapHandle loadout_jettison_all_pictures[2];
BitmapHandle loadout_gauge_frame, loadout_gauge_fill;

void loadout_clear_area() {}

int craft_condition_check(int, int, int) { return 0; }
