// The HUD panels the composer calls that later work builds: the TDU panel
// and the first-person HUD. For now each draws nothing.

#include "vxflight/hud/hud.h"

void hud_map(int, int, int, int, int, uint32_t) {}
void hud_tdu_panel() {}
void hud_first_person() {}

// The right display's pages that later work builds.
void hud_system_status_panel(int, int, int, int) {}
void hud_power_panel(int, int, int, int) {}
void hud_officers_panel(int, int, int, int) {}
