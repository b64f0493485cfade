/*
 * Keeps only the latest wing posting in two globals; firing and forgetting change nothing.
 */
#include "vxflight/event.h"

void event_fire_due(int, int32_t) {}

wing_record* wing_event_last = nullptr;
int32_t wing_event_last_minute = 0;

void event_post_wing(wing_record* wing, int32_t minute)
{
    wing_event_last = wing;
    wing_event_last_minute = minute;
}

void event_forget_object(dynamic*) {}
