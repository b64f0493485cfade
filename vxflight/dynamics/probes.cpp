#include "vxflight/dynamics/probes.h"

void probe_slot_clear(probe_slot* slot)
{
    slot->object = nullptr;
    slot->launch_time = 0;
    slot->state = 0;
    slot->detached = 0;
    slot->jumps = 0;
    slot->number = 0;
    slot->item = PROBE_ITEM_NONE;
}

void probe_slots_restore() {}

char probe_event_text[PROBE_EVENT_TEXT_SIZE] = {};

void probe_report_event(int, region*) {}
