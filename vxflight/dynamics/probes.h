#pragma once
// The command craft's probes: ten launch slots inside its craft slot.

#include <cstdint>

struct dynamic;

constexpr int32_t PROBE_ITEM_NONE = 9999;

// One probe launch slot (28-byte image, all fields 32-bit).
struct probe_slot {
    dynamic* object = nullptr;   //  0 the launched probe, null when none
    int32_t launch_time = 0;     //  4 game minute of the launch
    int32_t state = 0;           //  8 0 empty, 1 loaded, 2 and 3 launched
    int32_t detached = 0;        // 12 non-zero: no longer watches its region
    int32_t jumps = 0;           // 16 region jumps since the launch
    int32_t item = 0;            // 20 probe item id, 9999 none
    int32_t number = 0;          // 24 the slot's own number 0-9
};

// Resets one slot: no object, launch time, state, detached, jumps and number
// 0, item 9999.
void probe_slot_clear(probe_slot* slot);

// Puts the command craft's probe slots back after a restart or a return to
// flight. For now: nothing (no probes are launched).
void probe_slots_restore();

struct region;
// The event text a probe reports, prepared by the caller of
// probe_report_event.
constexpr int PROBE_EVENT_TEXT_SIZE = 256;
extern char probe_event_text[PROBE_EVENT_TEXT_SIZE];
// Speaks the prepared event text (kind 0: a launch) when a probe of the
// player watches the region. For now: nothing (probes do not watch yet).
void probe_report_event(int kind, region* r);
