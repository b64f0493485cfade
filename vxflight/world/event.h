#pragma once
// The two timed event queues of the world. The minute queue holds events due
// at a game minute, the millisecond queue events due at a count of the
// millisecond event clock (event_clock_ms, advanced by the main loop). Each
// queue is a singly linked list sorted by due time; the main loop fires the
// minute queue whenever the game minute advances and the millisecond queue
// every frame.

#include <cstdint>
#include <string>

class ByteReader;
class ByteWriter;
struct dynamic;
struct region;
struct wing_record;

enum EventQueueId : int {
    EVENT_QUEUE_MINUTE = 0,
    EVENT_QUEUE_MS = 1,
};
constexpr int EVENT_QUEUES = 2;

// Event types (the names appear in the debug log).
enum EventType : int32_t {
    EVENT_REGION_UPDATE = 0,   // "Region Update": nothing
    EVENT_REACH = 1,           // "Reach": nothing
    EVENT_AG = 2,              // "AG": the wing of the subject generates
    EVENT_ONE_OFF = 3,         // "one-off": raises user event `number`
    EVENT_RESUPPLY = 4,        // "Resupply": re-arms and repairs the subject
    EVENT_CYCLIC = 5,          // "Cyclic": raises user event `number`, posts itself again
    EVENT_RST_DETECT = 6,      // "RST detect": arms the subject's detection block
    EVENT_SET_SOUND = 7,       // "Set Sound": plays a sound file, may repeat
};

// Resupply flags (parameter of a Resupply event).
enum : int32_t {
    RESUPPLY_WEAPONS = 0x01,
    RESUPPLY_BAYS = 0x08,
    RESUPPLY_REPAIR = 0x20,
};

struct game_event {
    game_event* next;
    int32_t type;
    int32_t due;         // game minute or millisecond count
    int32_t parameter;   // resupply flags, Cyclic interval (minutes), Set Sound
                         // interval (ms), detection block offset; else 0
    int16_t number;      // user event key (one-off, Cyclic), volume (Set Sound)
    void* subject;       // the object, the wing record (AG) or the sound file
                         // name (Set Sound: a heap text the event owns)
    int16_t plays;       // Set Sound: -1 stopped, 0 without end, n more plays
    uint64_t serial;     // order of posting; events posted while a queue
                         // fires wait for the next firing
};

// The first event of a queue (null when empty or the queue id is unknown).
game_event* event_queue_head(int queue);
// The debug-log name of a type ("Unknown" outside 0-7).
const char* event_type_name(int32_t type);

// Puts the event before the first queued event due at the same time or later
// (signed comparison), else at the end.
void event_insert(game_event* event, int queue);
// Queues a new event. For a Resupply event the parameter is taken from
// `resupply_flags`.
game_event* event_post(int32_t type, dynamic* object, int32_t due, int queue,
                       int32_t parameter, int16_t number, int32_t resupply_flags);
// Queues the AG event of a wing.
void event_post_wing(wing_record* wing, int32_t due, int queue = EVENT_QUEUE_MINUTE);
// With a non-zero key and a Set Sound event of that number queued: gives it a
// copy of `name`, the interval, plays and number := volume, keeps its due
// time and returns true. Otherwise queues a new Set Sound event and returns
// false.
bool event_post_sound(const char* name, int32_t due, int queue, int16_t plays,
                      int32_t interval, int16_t volume, int16_t key);

// Fires, in queue order, every event due at `now` (unsigned comparison) that
// was queued before this call; events posted while firing (a Cyclic or Set
// Sound event due again at once) wait for the next call.
void event_fire_due(int queue, int32_t now);
// Fires one event that is no longer queued (it is not freed).
void event_fire(game_event* event);

// True when any event of the queue has that number.
bool event_user_queued(int queue, int16_t key);
// Every Set Sound event of the queue ends when it next falls due.
void event_stop_sounds(int queue);
// Frees every event of the queue (with the names of Set Sound events).
void event_queue_clear(int queue);
// Unlinks and frees every event whose subject is that object.
void event_forget_object(int queue, const void* subject);

// Appends the saved-game record of a queue. Millisecond due times are written
// relative to the event clock. Events that could not be found again on
// loading (an RST detect or Resupply event without an object in a region, an
// AG event whose wing is not in its region's wing table) are left out.
void event_save(ByteWriter& out, int queue);
// Reads the saved-game record of a queue; the events go before what the queue
// holds, in the order of the record. False with a message in `error` for a
// damaged record (a short record, a bad count or name length, a region or
// wing index out of bounds); the queue is then left as it was.
bool event_load(ByteReader& in, int queue, std::string* error);

// The services the events call, replaced by tests that record them.
struct EventHooks {
    void (*wing_generate)(wing_record* wing, region* player_region);
    void (*script_signal_user_event)(int key);
    void (*script_arm_detection)(dynamic* object, int offset);
    void (*dynamic_reset_weapon_mounts)(dynamic* object);
    void (*dynamic_reset_bay_slots)(dynamic* object);
    void (*dynamic_repair_full)(dynamic* object);
    void (*sound_play)(const char* name, const char* follow_on, dynamic* source, float pan,
                       float volume, float loudness);
};
extern EventHooks event_hooks;
EventHooks event_default_hooks();
