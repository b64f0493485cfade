/*
 * Holds timed events in linked lists, one per queue, and carries them out when their time comes.
 * The posting functions allocate an event and hand it to event_insert, which numbers it and places
 * it by due time; event_fire_due unlinks due events, passes them to event_fire and frees them.
 * Effects go out through event_hooks, and a cyclic event or a repeating sound posts its own
 * successor while it fires. Two caches, the sound counts and the insertion starts, must follow
 * changes to the lists. event_save and event_load turn subject pointers into indexes and ids and
 * back, so regions, wings and objects must be in place before a load.
 */
#include "vxflight/world/event.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/math/bytes.h"
#include "player_assets/papi.h"
#include "player_assets/papi_util.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/hud/info.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/region.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/sound/vxsound.h"
#include "vxflight/world/wing.h"

EventHooks event_default_hooks()
{
    // The initialisers are positional. The three dynamic hooks are all called with just an object,
    // so swapping two of them may well compile unnoticed.
    return EventHooks{wing_generate,
                      script_signal_user_event,
                      script_arm_detection,
                      dynamic_reset_weapon_mounts,
                      dynamic_reset_bay_slots,
                      dynamic_repair_full,
                      sound_play};
}

EventHooks event_hooks = event_default_hooks();

namespace {

game_event* queues[EVENT_QUEUES] = {};
// Shared by all queues and only ever counted up, so a serial tells whether an event was queued
// before or after a given moment. event_fire_due relies on this.
uint64_t next_serial = 1;
// The region of the controlled object when the current firing began.
region* firing_region = nullptr;

// How many Set Sound events of each number each queue holds. A keyed sound
// post walks its queue only when one of that number is there: a mission
// that queues thousands of sounds would otherwise walk them all at every post.
// Every change of the queues goes through this file and keeps the counts.
int32_t sound_numbers[EVENT_QUEUES][1 << 16] = {};

// Turns a queue number into the address of its head pointer, null when out of range. The public
// functions take their range check from here; the helpers that index the tables by queue do not
// check again.
game_event** queue_slot(int queue)
{
    if (queue < 0 || queue >= EVENT_QUEUES)
        return nullptr;
    return &queues[queue];
}

// Must be called with +1 when an event joins a queue and -1 before it leaves or its number
// changes, while type and number still hold the counted values. The cast maps negative numbers to
// the upper half of the table, so -1 counts at 65535.
void count_sound(int queue, const game_event* e, int delta)
{
    if (e->type == EVENT_SET_SOUND)
        sound_numbers[queue][static_cast<uint16_t>(e->number)] += delta;
}

// Places to start an insertion's walk: every event up to and including
// `after` is due before `bound`, so an event due at `bound` or later goes
// somewhere after it. An insertion keeps that true (what goes before `after`
// is due no later than an event already there); an event leaving the queue
// or a load drops them all. A queue of sounds of a few periods posted in
// turn would otherwise walk the run of every earlier period at each post.
struct insert_start {
    // Null marks an unused slot. The pointer is not owned and must be dropped before its event is
    // freed.
    game_event* after;
    int32_t bound;
};
constexpr int INSERT_STARTS = 8;
insert_start insert_starts[EVENT_QUEUES][INSERT_STARTS] = {};
int insert_start_next[EVENT_QUEUES] = {};

void forget_insert_starts(int queue)
{
    for (insert_start& s : insert_starts[queue])
        s = {nullptr, 0};
}

// The event to walk on from for an event due at `due`: the start of the
// greatest bound not above it, null for the queue's head.
game_event* insert_walk_from(int queue, int32_t due)
{
    // With bounds 100 and 250 stored, an event due at 200 starts from the entry of 100, and one
    // due at 50 has to walk from the head.
    const insert_start* best = nullptr;
    for (const insert_start& s : insert_starts[queue])
        if (s.after && s.bound <= due && (!best || s.bound > best->bound))
            best = &s;
    return best ? best->after : nullptr;
}

// After an event due at `due` went in after `before` (null: at the head).
void keep_insert_start(int queue, game_event* before, int32_t due)
{
    if (!before)
        return;
    // An entry with the same bound is moved forward rather than duplicated. Otherwise the slots
    // are overwritten in turn, which costs at most a longer walk later, since a missing start
    // changes no result.
    for (insert_start& s : insert_starts[queue])
        if (s.after && s.bound == due) {
            s.after = before;
            return;
        }
    insert_starts[queue][insert_start_next[queue]] = {before, due};
    insert_start_next[queue] = (insert_start_next[queue] + 1) % INSERT_STARTS;
}

// The zeroed memory matters: a record that fails halfway through loading can go to free_event
// because its subject is still null.
game_event* new_event()
{
    auto* e = static_cast<game_event*>(std::calloc(1, sizeof(game_event)));
    if (!e)
        alloc_failed("Event", __LINE__);
    return e;
}

// The result belongs to the caller and is released with std::free, as free_event does. Null comes
// back when memory runs out, so the code that reads a sound's name treats a null subject as an
// empty one.
char* copy_name(const char* name, size_t length)
{
    auto* text = static_cast<char*>(std::malloc(length + 1));
    if (!text) {
        alloc_failed("Event", __LINE__);
        return nullptr;
    }
    if (length)
        std::memcpy(text, name, length);
    text[length] = 0;
    return text;
}

char* copy_name(const char* name)
{
    if (!name)
        name = "";
    return copy_name(name, std::strlen(name));
}

// Only a sound event owns its subject, a copied name. For the other types the subject points at a
// wing or object that belongs elsewhere and must survive the event.
void free_event(game_event* e)
{
    if (e->type == EVENT_SET_SOUND)
        std::free(e->subject);
    std::free(e);
}

void free_list(game_event* e)
{
    while (e) {
        game_event* next = e->next;
        free_event(e);
        e = next;
    }
}

const char* game_time_now()
{
    return format_game_time(static_cast<uint32_t>(info_game_minutes()));
}

dynamic* subject_object(const game_event* e)
{
    return static_cast<dynamic*>(e->subject);
}

// The play count steers the repeat: negative means stopped, so nothing sounds and nothing is
// posted again; 0 repeats without end; a positive count includes this play. With 3, the sound
// plays now and is posted again with 2, then with 1, and after that last play it ends.
void fire_set_sound(game_event* e)
{
    if (e->plays < 0)
        return;
    const char* name = static_cast<const char*>(e->subject);
    event_hooks.sound_play(name ? name : "", nullptr, nullptr, 0.0f, static_cast<float>(e->number),
                           0.0f);
    int16_t plays = e->plays;
    if (plays > 0) {
        plays = static_cast<int16_t>(plays - 1);
        if (plays == 0)
            return;
    }
    // The next play is timed from the clock now, not from this event's due time, so a late firing
    // shifts the later plays too. The sum is done unsigned because signed overflow is undefined.
    const int32_t due = static_cast<int32_t>(static_cast<uint32_t>(event_clock_ms) +
                                             static_cast<uint32_t>(e->parameter));
    // The old number serves as both volume and key. If another sound of that number is already
    // waiting in the millisecond queue, that one is overwritten and no second event appears. With
    // number 0 a new event is added.
    event_post_sound(name, due, EVENT_QUEUE_MS, plays, e->parameter, e->number, e->number);
}

// The index of a region in the table, -1 when it is not one of its records.
int region_table_index(const region* r)
{
    if (!r || !region_table || r < region_table || r >= region_table + region_count)
        return -1;
    return static_cast<int>(r - region_table);
}

// The index of a wing in its region's wing table, -1 when it is not there.
int wing_table_index(const wing_record* w)
{
    // The wing's own region_index picks the table to search, so it is range-checked before it is
    // used as an index.
    if (!w || w->region_index < 0 || w->region_index >= region_count || !region_table)
        return -1;
    const region& r = region_table[w->region_index];
    if (!r.wings || w < r.wings || w >= r.wings + r.wing_count)
        return -1;
    return static_cast<int>(w - r.wings);
}

// Tells whether the subject can be written as an index or id that a load can resolve. event_save
// uses it both to count and to write, which keeps the two in step.
bool event_saved(const game_event* e)
{
    switch (e->type) {
    case EVENT_AG:
        return wing_table_index(static_cast<const wing_record*>(e->subject)) >= 0;
    case EVENT_RESUPPLY:
    case EVENT_RST_DETECT:
        return e->subject && region_table_index(subject_object(e)->region_ptr) >= 0;
    default:
        return true;
    }
}

// Always returns false, so a caller can report and fail in one return statement. The error string
// may be null.
bool load_fail(std::string* error, const char* text)
{
    if (error)
        *error = text;
    if (DebugLog)
        std::fprintf(DebugLog, "%s\n", text);
    return false;
}

// Reads a region index and checks it against the region table.
bool read_region(ByteReader& in, region** out, std::string* error)
{
    int16_t index = 0;
    if (!in.read(index))
        return load_fail(error, "Saved events end inside a record");
    if (index < 0 || index >= region_count || !region_table) {
        char text[80];
        std::snprintf(text, sizeof text, "Loading out of bounds region (%d of %d)", index, region_count);
        return load_fail(error, text);
    }
    *out = &region_table[index];
    return true;
}

dynamic* find_object(region* r, uint16_t id)
{
    for (object_header* h = r->objects; h; h = h->next) {
        // The cast below is valid only for headers that carry this flag.
        if (!(h->flags & OBJFLAG_DYNAMIC))
            continue;
        dynamic* d = static_cast<dynamic*>(h);
        if (dynamic_id(d) == id)
            return d;
    }
    return nullptr;
}

// Fills one event in the field order event_save writes, so the two switches must change together.
// On failure the event may be half filled; event_load frees it with the rest of its list.
bool load_record(ByteReader& in, game_event* e, std::string* error)
{
    const char* short_record = "Saved events end inside a record";
    if (!in.read(e->type) || !in.read(e->due))
        return load_fail(error, short_record);
    switch (e->type) {
    case EVENT_AG: {
        region* r = nullptr;
        int32_t index = 0;
        if (!read_region(in, &r, error))
            return false;
        if (!in.read(index))
            return load_fail(error, short_record);
        if (index < 0 || index >= r->wing_count || !r->wings) {
            char text[160];
            std::snprintf(text, sizeof text, "Loading out of bounds index (%d,%s,%d)", index,
                          r->key ? r->key : "", r->wing_count);
            return load_fail(error, text);
        }
        e->subject = &r->wings[index];
        if (DebugLog && debug_level > 2)
            std::fprintf(DebugLog, "Event %d in %s\n", index, r->key ? r->key : "");
        return true;
    }
    case EVENT_ONE_OFF:
        return in.read(e->number) || load_fail(error, short_record);
    case EVENT_RESUPPLY:
    case EVENT_RST_DETECT: {
        region* r = nullptr;
        uint16_t id = 0;
        if (!read_region(in, &r, error))
            return false;
        if (!in.read(id) || !in.read(e->parameter))
            return load_fail(error, short_record);
        // An id that no longer matches gives a null subject, and the load still succeeds.
        // event_fire skips resupply and detection events without an object.
        e->subject = find_object(r, id);
        return true;
    }
    case EVENT_CYCLIC:
        return (in.read(e->parameter) && in.read(e->number)) || load_fail(error, short_record);
    case EVENT_SET_SOUND: {
        int32_t length = 0;
        if (!in.read(length))
            return load_fail(error, short_record);
        // The length counts the closing zero, so 1 is the shortest, for an empty name. Checking it
        // against the remaining bytes comes before the take, and the last byte must be zero
        // because copy_name measures the text with strlen.
        if (length < 1 || static_cast<size_t>(length) > in.remaining())
            return load_fail(error, "Saved sound event with a bad name length");
        const uint8_t* bytes = in.take(static_cast<size_t>(length));
        if (!bytes || bytes[length - 1] != 0)
            return load_fail(error, "Saved sound event name without its end");
        e->subject = copy_name(reinterpret_cast<const char*>(bytes));
        // The record does not carry the remaining plays: the sound repeats
        // until the mission stops it.
        e->plays = 0;
        return (in.read(e->parameter) && in.read(e->number)) || load_fail(error, short_record);
    }
    // Other types carry nothing beyond type and due time, and event_fire does nothing for them.
    default:
        return true;
    }
}

}  // namespace

game_event* event_queue_head(int queue)
{
    game_event** q = queue_slot(queue);
    return q ? *q : nullptr;
}

// The table is indexed by the type value itself, so its order must follow the EVENT_ constants.
const char* event_type_name(int32_t type)
{
    static const char* const names[] = {"Region Update", "Reach",   "AG",          "one-off",
                                        "Resupply",      "Cyclic",  "RST detect", "Set Sound"};
    if (type < 0 || type > 7)
        return "Unknown";
    return names[type];
}

// Takes over an event that is in no queue yet; from then on the queue frees it. With a bad queue
// number nothing is linked and the event stays with the caller.
void event_insert(game_event* event, int queue)
{
    game_event** link = queue_slot(queue);
    if (!link || !event)
        return;
    count_sound(queue, event, 1);
    event->serial = next_serial++;
    game_event* before = insert_walk_from(queue, event->due);
    if (before)
        link = &before->next;
    // Stops at the first event due at the same time or later, so among equal due times the newest
    // goes first. Into 10, 20, 30 a second 20 lands right after 10, and the event at 10 is kept as
    // the start for bound 20.
    while (*link && (*link)->due < event->due) {
        before = *link;
        link = &before->next;
    }
    event->next = *link;
    *link = event;
    keep_insert_start(queue, before, event->due);
}

// Returns the queued event, which stays owned by the queue: the pointer is dead once the event
// fires or is removed. Wings and sounds have their own posting functions because their subjects
// are not dynamic objects. The queue is checked before allocating, since event_insert would leave
// the event without an owner.
game_event* event_post(int32_t type, dynamic* object, int32_t due, int queue, int32_t parameter,
                       int16_t number, int32_t resupply_flags)
{
    if (!queue_slot(queue))
        return nullptr;
    if (DebugLog) {
        char due_text[32];
        // The text is copied because game_time_now calls format_game_time again for the same log
        // line; the copy holds even if both calls share a buffer.
        std::snprintf(due_text, sizeof due_text, "%s", format_game_time(static_cast<uint32_t>(due)));
        std::fprintf(DebugLog, "Adding %s event for %s at %s,(%s)\n", event_type_name(type), due_text,
                     game_time_now(), object ? info_object_label(object) : "");
    }
    game_event* e = new_event();
    if (!e)
        return nullptr;
    e->type = type;
    e->subject = object;
    e->due = due;
    // Resupply events carry their flags in the parameter field, and the parameter argument is
    // ignored for them.
    e->parameter = type == EVENT_RESUPPLY ? resupply_flags : parameter;
    e->number = number;
    event_insert(e, queue);
    return e;
}

void event_post_wing(wing_record* wing, int32_t due, int queue)
{
    if (!queue_slot(queue))
        return;
    game_event* e = new_event();
    if (!e)
        return;
    e->type = EVENT_AG;
    e->subject = wing;
    e->due = due;
    event_insert(e, queue);
}

// With a nonzero key, the first queued sound whose number equals the key is rewritten in place and
// true is returned; its due time and position stay, and the due argument is unused. Otherwise a
// new event is queued and false is returned, which is also the result on a bad queue or when no
// memory is left.
bool event_post_sound(const char* name, int32_t due, int queue, int16_t plays, int32_t interval,
                      int16_t volume, int16_t key)
{
    game_event** q = queue_slot(queue);
    if (!q)
        return false;
    if (key != 0 && sound_numbers[queue][static_cast<uint16_t>(key)] > 0) {
        for (game_event* e = *q; e; e = e->next) {
            if (e->type != EVENT_SET_SOUND || e->number != key)
                continue;
            // Copied before the old text is freed, because the name passed in may be that very
            // text.
            char* text = copy_name(name);
            std::free(e->subject);
            e->subject = text;
            e->parameter = interval;
            e->plays = plays;
            // The number is also the index into the counts, so the event is taken out under the
            // old number and put back under the new volume. Later posts find it only by the new
            // value.
            count_sound(queue, e, -1);
            e->number = volume;
            count_sound(queue, e, 1);
            return true;
        }
    }
    game_event* e = new_event();
    if (!e)
        return false;
    e->type = EVENT_SET_SOUND;
    e->subject = copy_name(name);
    e->due = due;
    e->parameter = interval;
    e->plays = plays;
    e->number = volume;
    event_insert(e, queue);
    return false;
}

// Carries out one event without unlinking or freeing it; that is left to the caller. Called on its
// own, it passes a wing the region left by the latest event_fire_due.
void event_fire(game_event* e)
{
    if (!e)
        return;
    if (DebugLog && (e->type != EVENT_AG || debug_level > 3))
        std::fprintf(DebugLog, "Firing %s event at %s\n", event_type_name(e->type), game_time_now());
    dynamic* object = subject_object(e);
    switch (e->type) {
    case EVENT_AG:
        event_hooks.wing_generate(static_cast<wing_record*>(e->subject), firing_region);
        break;
    case EVENT_ONE_OFF:
        if (DebugLog)
            std::fprintf(DebugLog, "Signalling user event %d\n", e->number);
        event_hooks.script_signal_user_event(e->number);
        break;
    case EVENT_RESUPPLY:
        if (!object)
            break;
        // The flags are tested separately, so one event can do any mix of the three.
        if (e->parameter & RESUPPLY_WEAPONS)
            event_hooks.dynamic_reset_weapon_mounts(object);
        if (e->parameter & RESUPPLY_BAYS)
            event_hooks.dynamic_reset_bay_slots(object);
        if (e->parameter & RESUPPLY_REPAIR)
            event_hooks.dynamic_repair_full(object);
        if (DebugLog)
            std::fprintf(DebugLog, "resupply of %s complete\n", info_object_label(object));
        break;
    case EVENT_CYCLIC:
        if (DebugLog)
            std::fprintf(DebugLog, "Signalling user event %d\n", e->number);
        event_hooks.script_signal_user_event(e->number);
        // Posts the successor from the current game minute, not from the old due time. With an
        // interval of 15, an event due at 100 but fired at 102 comes again at 117. It goes to the
        // minute queue whichever queue this one came from.
        event_post(EVENT_CYCLIC, object, info_game_minutes() + e->parameter, EVENT_QUEUE_MINUTE,
                   e->parameter, e->number, 0);
        break;
    case EVENT_RST_DETECT:
        if (object)
            event_hooks.script_arm_detection(object, e->parameter);
        break;
    case EVENT_SET_SOUND:
        fire_set_sound(e);
        break;
    default:
        break;
    }
}

void event_fire_due(int queue, int32_t now)
{
    game_event** q = queue_slot(queue);
    if (!q)
        return;
    firing_region = player_object ? player_object->region_ptr : nullptr;
    // Only events queued before this call fire: one that re-posts itself due
    // at once (an interval of 0) waits for the next call instead of firing
    // for ever.
    const uint64_t limit = next_serial;
    int fired = 0;
    for (;;) {
        // The search restarts from the head after each firing, because a handler may add or remove
        // events and leave a saved position dangling.
        game_event** link = q;
        // Steps over due events posted during this call, so an older due event behind them still
        // fires. With limit 10, an event of serial 9 that re-posts itself due at once returns as
        // serial 10, is passed over, and the loop ends when nothing older is due.
        while (*link && static_cast<uint32_t>((*link)->due) <= static_cast<uint32_t>(now) &&
               (*link)->serial >= limit)
            link = &(*link)->next;
        game_event* e = *link;
        if (!e || static_cast<uint32_t>(e->due) > static_cast<uint32_t>(now))
            break;
        *link = e->next;
        e->next = nullptr;
        // The event is already unlinked and uncounted when it fires. A repeating sound therefore
        // cannot find itself by key, and a handler that clears the queue or forgets an object
        // cannot free the event in use.
        count_sound(queue, e, -1);
        forget_insert_starts(queue);
        event_fire(e);
        free_event(e);
        ++fired;
    }
    if (fired && DebugLog)
        std::fprintf(DebugLog, "Events fired this frame %d\n", fired);
}

// Compares the number alone, whatever the type of the event.
bool event_user_queued(int queue, int16_t key)
{
    for (game_event* e = event_queue_head(queue); e; e = e->next)
        if (e->number == key)
            return true;
    return false;
}

// The events stay queued and counted, and leave silently when they come due. A keyed post that
// finds one gives it a new play count, which brings the sound back.
void event_stop_sounds(int queue)
{
    for (game_event* e = event_queue_head(queue); e; e = e->next)
        if (e->type == EVENT_SET_SOUND)
            e->plays = -1;
}

void event_queue_clear(int queue)
{
    game_event** q = queue_slot(queue);
    if (!q)
        return;
    // The counts are taken down first, while the events can still be read.
    for (const game_event* e = *q; e; e = e->next)
        count_sound(queue, e, -1);
    forget_insert_starts(queue);
    free_list(*q);
    *q = nullptr;
}

// Events hold bare pointers, so this must run for the queues that may refer to an object before
// its memory goes. A null subject is refused because events without an object store null and would
// all match.
void event_forget_object(int queue, const void* subject)
{
    game_event** link = queue_slot(queue);
    if (!link || !subject)
        return;
    while (*link) {
        game_event* e = *link;
        if (e->subject == subject) {
            *link = e->next;
            count_sound(queue, e, -1);
            forget_insert_starts(queue);
            free_event(e);
        } else {
            link = &e->next;
        }
    }
}

// Writes a count, then type, due time and the fields of that type for each event that can be
// saved, in queue order.
void event_save(ByteWriter& out, int queue)
{
    int32_t count = 0;
    for (game_event* e = event_queue_head(queue); e; e = e->next)
        if (event_saved(e))
            ++count;
    out.write<int32_t>(count);
    for (game_event* e = event_queue_head(queue); e; e = e->next) {
        if (!event_saved(e)) {
            // A detection event whose object is already gone is left out without a log line, as it
            // would do nothing when fired.
            if (DebugLog && !(e->type == EVENT_RST_DETECT && !e->subject))
                std::fprintf(DebugLog, "%s event not saved: its subject cannot be found again\n",
                             event_type_name(e->type));
            continue;
        }
        out.write<int32_t>(e->type);
        uint32_t due = static_cast<uint32_t>(e->due);
        // Millisecond times are stored relative to the clock and event_load adds its own clock
        // back. Due 5000 at clock 4200 is saved as 800 and, loaded at clock 100, becomes 900. An
        // overdue event gives a negative offset, which the unsigned arithmetic carries through
        // unchanged. Other queues keep absolute times.
        if (queue == EVENT_QUEUE_MS)
            due -= static_cast<uint32_t>(event_clock_ms);
        out.write<int32_t>(static_cast<int32_t>(due));
        switch (e->type) {
        case EVENT_AG: {
            const auto* w = static_cast<const wing_record*>(e->subject);
            out.write<int16_t>(w->region_index);
            out.write<int32_t>(wing_table_index(w));
            break;
        }
        case EVENT_ONE_OFF:
            out.write<int16_t>(e->number);
            break;
        case EVENT_RESUPPLY:
        case EVENT_RST_DETECT: {
            const dynamic* d = subject_object(e);
            out.write<int16_t>(static_cast<int16_t>(region_table_index(d->region_ptr)));
            out.write<uint16_t>(dynamic_id(d));
            out.write<int32_t>(e->parameter);
            break;
        }
        case EVENT_CYCLIC:
            out.write<int32_t>(e->parameter);
            out.write<int16_t>(e->number);
            break;
        case EVENT_SET_SOUND: {
            const char* name = e->subject ? static_cast<const char*>(e->subject) : "";
            const size_t length = std::strlen(name) + 1;
            out.write<int32_t>(static_cast<int32_t>(length));
            out.write_bytes(name, length);
            out.write<int32_t>(e->parameter);
            out.write<int16_t>(e->number);
            break;
        }
        default:
            break;
        }
    }
}

// Builds a separate list first and joins it to the queue only after the last record has been read,
// so a failure leaves the queue and its counts as they were. Events already queued are kept,
// behind the loaded ones.
bool event_load(ByteReader& in, int queue, std::string* error)
{
    game_event** q = queue_slot(queue);
    if (!q)
        return load_fail(error, "Unknown event queue");
    int32_t count = 0;
    if (!in.read(count))
        return load_fail(error, "Saved events end before their count");
    // Every record holds at least its type and due time.
    if (count < 0 || static_cast<size_t>(count) > in.remaining() / 8) {
        char text[80];
        std::snprintf(text, sizeof text, "Saved events with a bad count (%d)", count);
        return load_fail(error, text);
    }
    game_event* first = nullptr;
    game_event** tail = &first;
    for (int32_t i = 0; i < count; ++i) {
        game_event* e = new_event();
        if (!e) {
            free_list(first);
            return load_fail(error, "Out of memory loading events");
        }
        *tail = e;
        // The event is linked before its record is read, so freeing the list also frees a
        // half-read one. Adding at the tail keeps the saved order.
        tail = &e->next;
        if (!load_record(in, e, error)) {
            free_list(first);
            return false;
        }
        if (queue == EVENT_QUEUE_MS)
            e->due = static_cast<int32_t>(static_cast<uint32_t>(e->due) +
                                          static_cast<uint32_t>(event_clock_ms));
        e->serial = next_serial++;
    }
    // Counted only now, because the failure paths above free the list without taking any counts
    // back.
    for (const game_event* e = first; e; e = e->next)
        count_sound(queue, e, 1);
    forget_insert_starts(queue);
    *tail = *q;
    *q = first;
    return true;
}
