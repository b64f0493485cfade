// The right display's pages that later work builds. For now each draws
// nothing.

#include "vxflight/hud/hud.h"

void hud_system_status_panel(int, int, int, int) {}
void hud_power_panel(int, int, int, int) {}
void hud_officers_panel(int, int, int, int) {}
