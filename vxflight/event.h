#pragma once
// The two timed event queues: game minutes and milliseconds.

#include <cstdint>

enum EventQueueId : int {
    EVENT_QUEUE_MINUTE = 0,
    EVENT_QUEUE_MS = 1,
};

// Fires every event of the queue that is due at `now`. The queues hold no
// events yet.
void event_fire_due(int queue, int32_t now);

struct wing_record;
struct dynamic;
// Posts the wing event (type 2, "AG") of a wing on the minute queue, due at
// `minute`. For now: the last posting is only remembered (wing_event_last_*).
void event_post_wing(wing_record* wing, int32_t minute);
extern wing_record* wing_event_last;
extern int32_t wing_event_last_minute;
// Every event of the minute queue whose subject is obj forgets it. For now:
// nothing (the queues hold no events).
void event_forget_object(dynamic* obj);
