/*
 * Starts the message and alert state at zero; the calls are empty.
 */
#include "vxflight/hud.h"

int32_t hud_message_timer = 0;
int32_t alert_timers[4] = {};
uint8_t alert_mask = 0;

void hud_clip_full_screen() {}

void hud_route_reset() {}

void hud_missile_cycle(int) {}
void hud_route_cancel() {}
