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
