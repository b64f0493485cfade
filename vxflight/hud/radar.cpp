#include "vxflight/hud/radar.h"

int radar_contact_count = -1;
uint8_t* radar_contacts = nullptr;

void radar_refresh_contact_colour(dynamic*) {}

bool radar_select_nearest(int) { return false; }
void radar_cycle_target(int) {}
void radar_get_ahead_target() {}
int radar_label_mode = 0;

void radar_scope(QuadBatch2D*, int, int, int, int, const xform3d*) {}

int hud_contact_colour(const dynamic*, int32_t) { return 10; }
