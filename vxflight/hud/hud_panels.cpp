// The HUD panels the composer calls that later work builds: the flight
// instruments, the target box and ring, the target texts, the weapon lock,
// the TDU panel, the weapon grids, the first-person HUD and the aim
// markers. For now each draws nothing.

#include "vxflight/hud/hud.h"

void hud_altitude_tape(int, int, int, int) {}
void hud_speed_tape(int, int, int, int) {}
void hud_heading_tape(int, int, int, int, int) {}
void hud_pitch_ladder(int, int, int, int) {}
void hud_approach_indicator(int, int, int, int) {}
void hud_map(int, int, int, int, int, uint32_t) {}
void hud_target_box(int, const xform3d*, int, int, int, int) {}
void hud_weapon_ring(int, int, int, int) {}
void hud_target_text() {}
void hud_weapon_lock(int, int, int, int, int, int) {}
void hud_tdu_panel() {}
void hud_launcher_grid(int, int, int) {}
void hud_craft_slot_grid(int, int, int) {}
void hud_first_person() {}
void hud_gun_markers(const xform3d*) {}
void hud_turn_pointer() {}
void hud_mouse_steering_marker() {}
int hud_craft_status_colour(int) { return 10; }

void hud_weapon_lock_update(const xform3d*) {}
