// The loadout page's weapons, probes and mines section.

#include "frontend/ordnance.h"

void ordnance_page_open(int) {}
void ordnance_page_draw(bool) {}
void ordnance_gauges(bool) {}
