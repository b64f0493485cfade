// The loadout page's crew and cargo sections.

#include "frontend/craft_loading.h"

void craft_crew_collect(int, int) {}
void craft_crew_page(int, bool) {}
void cargo_page(int, bool) {}
void cargo_gauges(bool) {}
int ship_bay_capacity(int) { return 0; }
