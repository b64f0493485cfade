// The active combat mission schedule: once per pass of the flight loop it
// moves the current ACM record through its three phases by the game clock,
// raises the user events of each phase (and the repeat event while phases 2
// and 3 wait), and writes headquarters' texts to the event log when a record
// begins. The records are read with the mission file (scripts_load.cpp);
// which script groups are active follows the current record
// (scripts_run.cpp).
#include <string>

#include "player_assets/papi.h"
#include "player_assets/papi_util.h"
#include "vxflight/people/people.h"
#include "vxflight/scripts/mission_file.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/event.h"
#include "vxflight/world/region.h"

int32_t acm_skip_enabled = 0;
int32_t acm_repeat_countdown = 5000;
bool (*acm_hq_log_hook)(const int16_t* strings, int n) = acm_hq_log;

namespace {

constexpr int32_t REPEAT_MS = 5000;

enum : int32_t {
    ACM_NOT_STARTED = 0,
    ACM_PHASE1 = 1,
    ACM_PHASE2 = 2,
    ACM_PHASE3 = 3,
    ACM_FINISHED = 4,
};

bool player_in_theatre(const AcmRecord* rec)
{
    return player_object && player_object->region_ptr && player_object->region_ptr->index == rec->region;
}

void raise(int32_t key)
{
    script_signal_user_event(int16_t(key));
}

void begin_record(int32_t now)
{
    const AcmRecord* rec = acm_current;
    acm_state = ACM_PHASE1;
    acm_skip_enabled = 0;
    acm_repeat_countdown = REPEAT_MS;
    acm_due_minute = now + rec->phase_minutes[0];
    if (!acm_hq_log_hook(rec->strings, rec->string_count)) acm_hq_log_hook(rec->strings, rec->string_count);
    const char* voices[2] = {"VXV24.WAV", nullptr};
    people_say(0, msg_lookup("VXV24"), voices, 1000, 15, 4);
    raise(rec->phase_key[0]);
}

}  // namespace

void acm_tick()
{
    // 1.
    if (acm_count <= 0 || !acm_table || acm_state == ACM_FINISHED) return;
    const int32_t now = papi_game_minutes(papi);
    // 2., 3.
    if (acm_state == ACM_NOT_STARTED) {
        acm_current = &acm_table[0];
        if (acm_due_minute == 0) acm_due_minute = now + 1;
    }
    if (!acm_current) return;
    // 4. Waiting.
    if (now < acm_due_minute) {
        if (acm_state == ACM_PHASE1 && player_in_theatre(acm_current)) acm_due_minute = 0;
        if (acm_state != ACM_PHASE2 && acm_state != ACM_PHASE3) acm_repeat_countdown = REPEAT_MS;
        acm_repeat_countdown -= frame_ms;
        if (acm_repeat_countdown < 0 || acm_repeat_countdown > REPEAT_MS) {
            raise(acm_current->repeat_key);
            acm_repeat_countdown = REPEAT_MS;
        }
        return;
    }
    // 5.
    switch (acm_state) {
    case ACM_NOT_STARTED:
        begin_record(now);
        break;
    case ACM_PHASE1:
        acm_state = ACM_PHASE2;
        acm_due_minute = now + acm_current->phase_minutes[1];
        raise(acm_current->phase_key[1]);
        break;
    case ACM_PHASE2:
        acm_state = ACM_PHASE3;
        acm_due_minute = now + acm_current->phase_minutes[2];
        event_stop_sounds(EVENT_QUEUE_MS);
        event_stop_sounds(EVENT_QUEUE_MINUTE);
        raise(acm_current->phase_key[2]);
        break;
    case ACM_PHASE3:
        if (acm_current == &acm_table[acm_count - 1]) return;
        ++acm_current;
        begin_record(now);
        break;
    default:
        break;
    }
}

bool acm_hq_log(const int16_t* strings, int n)
{
    std::string lines = "    ";
    lines += format_game_clock(uint32_t(papi_game_minutes(papi)));
    lines += " - ";
    lines += msg_lookup("SCRIPT_LOG_HQ");
    lines += '\0';
    for (int i = 0; strings && i < n; ++i) {
        lines += "    ";
        lines += script_string(strings[i]);
        lines += '\0';
    }
    lines += " ";
    lines += '\0';
    if (papi_event_log_append(lines)) return true;
    papi_log_date_header();
    return false;
}
