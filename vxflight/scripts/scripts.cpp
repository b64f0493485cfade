#include "vxflight/scripts/scripts.h"

int32_t script_end_request = 0;

void acm_tick() {}

#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"

dynamic* script_detect_object = nullptr;

void script_object_start(region*, dynamic*) {}

void script_signal_user_event(int) {}

void script_arm_detection(dynamic*, int) {}

void script_stream_close() {}

void script_signal_restart(dynamic*) {}

void script_signal_enter(dynamic*) {}

void script_signal_arrival(dynamic*) {}

void script_step_navigation(dynamic*) {}

int32_t script_time_offset = 0;

void script_signal_detection(dynamic*) {}

bool dynamic_arrival_signalled(const dynamic*)
{
    return false;
}

void script_tick() {}

void script_signal_killed_by(dynamic*, dynamic*) {}
void script_signal_destroyed(dynamic*) {}
void script_signal_attacked(dynamic*) {}
void script_signal_damaged(dynamic*) {}
void script_signal_damage_level(dynamic*, int, int) {}
void script_signal_docked(dynamic*, int) {}

int object_ref_id(const dynamic* obj)
{
    if (!obj) return 0;
    return obj->script_id ? obj->script_id : obj->fixed_id;
}

void script_signal_command(dynamic*, int) {}
void script_signal_contact(dynamic*, dynamic*) {}
