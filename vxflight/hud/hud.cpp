#include "vxflight/hud/hud.h"

#include "vxflight/view/g2d.h"
#include "vxflight/shell/vxmain.h"

int32_t hud_message_timer = 0;
int32_t alert_timers[4] = {};
uint8_t alert_mask = 0;

void hud_clip_full_screen()
{
    g2d_set_clip(0, 0, screen_width - 1, screen_height - 1);
}

void hud_route_reset() {}

void hud_missile_cycle(int) {}
void hud_route_cancel() {}

void hud_missile_select_type(int) {}

void craft_jitter_fill(int) {}
