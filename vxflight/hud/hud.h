#pragma once
// HUD timers and the 2-D clip the cockpit and the frame scope share.

#include <cstdint>

// The HUD message timer (ms), lowered by the main loop to 0.
extern int32_t hud_message_timer;
// Four alert display timers (ms); when one runs out the main loop clears its
// bit (0-3) of alert_mask.
extern int32_t alert_timers[4];
extern uint8_t alert_mask;

// Sets the 2-D clip rectangle to the whole screen.
void hud_clip_full_screen();

// Forgets the route shown on the HUD. For now: nothing (no route shown).
void hud_route_reset();

// Steps the selected missile type (0 next, 1 previous). For now: nothing.
void hud_missile_cycle(int direction);
// Cancels the route shown on the left display. For now: nothing.
void hud_route_cancel();

// Selects the first weapon slot holding an item type, else cycles. For now:
// nothing.
void hud_missile_select_type(int item);

// Shakes the cockpit after a hit of the given size. For now: nothing.
void craft_jitter_fill(int amount);
