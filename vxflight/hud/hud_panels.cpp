// The HUD panels the composer calls that later work builds: the target box
// and ring, the target texts, the weapon lock, the TDU panel, the weapon
// grids and the first-person HUD. For now each draws nothing.

#include "vxflight/hud/hud.h"

void hud_map(int, int, int, int, int, uint32_t) {}
void hud_target_box(int, const xform3d*, int, int, int, int) {}
void hud_weapon_ring(int, int, int, int) {}
void hud_target_text() {}
void hud_weapon_lock(int, int, int, int, int, int) {}
void hud_tdu_panel() {}
void hud_launcher_grid(int, int, int) {}
void hud_craft_slot_grid(int, int, int) {}
void hud_first_person() {}

// The right display's pages that later work builds.
void hud_system_status_panel(int, int, int, int) {}
void hud_power_panel(int, int, int, int) {}
void hud_officers_panel(int, int, int, int) {}

void hud_weapon_lock_update(const xform3d*) {}
