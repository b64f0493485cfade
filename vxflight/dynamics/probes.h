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

// Rebuilds the command craft's probe slots from the asset manager's records
// at a game start or restore: a deployed slot stays as it is; any other slot
// is emptied and loaded with the item the asset manager holds for it. A
// probe object whose item is gone, or in a slot that is not deployed, is
// destroyed ("Probe Detachment").
void probe_slots_restore();

// Launches the probe of slot i (0-9) into the command craft's region: the
// new probe object, or null when nothing was launched (in a jump, without
// power (the officer says so), without a usable item, or a failed launch).
dynamic* probe_launch(int i);

// The number of region jumps a slot's probe can make: 8, 6 or 4 for the
// items 196, 197 and 198, 0 for any other.
int probe_item_level(const probe_slot* slot);

struct region;
// The probe scan bonus of a region: the sum over the working probes in it
// (100, 75 and 50 for the items 196, 197 and 198), cached in the region
// until its object list changes; 0 while the command craft is not manned.
int probe_region_bonus(region* r);

// The event text a probe reports, written by the reporting code before it
// calls probe_report_event.
constexpr int PROBE_EVENT_TEXT_SIZE = 256;
extern char probe_report_text[PROBE_EVENT_TEXT_SIZE];
// Speaks probe_report_text through the system speaker when a working probe
// of the manned command craft watches the region. The kind (the event's
// sort, as the callers give it) is not read.
void probe_report_event(int kind, region* r);
