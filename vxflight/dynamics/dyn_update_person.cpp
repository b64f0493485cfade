// The person steps of the object update: the first-person jetpack reserve
// and the per-frame countdowns and gesture chain of persons.

#include <cstring>

#include "vxflight/ai/dyn_ai.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/dynamics/dyn_status.h"
#include "vxflight/dynamics/dyn_update.h"
#include "vxflight/dynamics/fpstation.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/region.h"
#include "vxflight/shell/vxmain.h"

namespace {

void countdown(int32_t& t, int ms)
{
    if (t != 0) {
        t -= ms;
        if (t < 0)
            t = 0;
    }
}

bool cheats_on() { return DebugLog && opt_cheats; }

bool needs_care(dynamic* p)
{
    return person_needs_medical(p, true, 60, 80) || person_is_starving(p) || person_needs_armor(p, true);
}

// Ends the gesture group: its saved posture, motion and hand weapon return.
void end_gesture(dynamic* p)
{
    dynamic_person_action(p) = 0;
    person_gesture_restore(p);
}

// The gesture step whose wait ran out leads to the next: 1-2-3 salute,
// 4-5-6 wave, 7-8-9 stay there, 10-11-12 follow me, 13-14-15 self care,
// 16-17-18 the station visit. A step that cannot begin ends the group.
void fire_pending_action(dynamic* p, int code)
{
    switch (code) {
    case 3: case 6: case 9: case 12:
        end_gesture(p);
        break;
    case 15:
        // Self care, again after each wait while the person still needs it.
        if (person_needs_armor(p, true)) person_apply_armor_repair(p, p);
        if (person_needs_medical(p, true, 60, 80)) person_apply_medikit(p, p);
        if (person_is_starving(p)) person_apply_nutripak(p, p);
        if (!needs_care(p) || !person_gesture(p, 15, false)) end_gesture(p);
        break;
    case 18:
        person_resupply_full(p);
        end_gesture(p);
        p->route_step = 0;
        p->dock_position = -1;
        break;
    default:
        if (code < 1 || code > 17 || !person_gesture(p, code + 1, false)) end_gesture(p);
        break;
    }
}

}  // namespace

// Where the person steps keep their values. The person record's words:
//   1008 selected weapon (-1 none)     1012-1024 countdowns
//   1028 hit-reaction timer            1032 gesture wait after a hit
//   1036 pending action, 1040 its wait 1048 weapon countdown
//   1056 jetpack reserve               1065 jetpack on
//   1073 lie-down timer                1081 item action
//   1085 transporter wait              1089 station wait
//   1093 last animation time
// The posture, motion and weapon saved while an action runs are held in
// the last twelve of the reserved bytes (1175-1186), since the item action,
// transporter and station words own 1081-1092.
int32_t& dynamic_jetpack_reserve(dynamic* p) { return p->person_counters[14]; }   // 1056
int32_t& dynamic_jetpack_on(dynamic* p) { return p->person_work[1]; }             // 1065
int32_t* dynamic_person_countdowns(dynamic* p) { return &p->person_counters[3]; } // 1012-1024
int32_t& dynamic_hit_reaction_timer(dynamic* p) { return p->person_counters[7]; }  // 1028
int32_t& dynamic_hit_gesture_timer(dynamic* p) { return p->person_counters[8]; }   // 1032
int32_t& dynamic_lie_down_timer(dynamic* p) { return p->person_work[3]; }         // 1073
int32_t& dynamic_item_action(dynamic* p) { return p->person_work[5]; }            // 1081
int32_t& dynamic_last_animation_time(dynamic* p) { return p->person_work[8]; }    // 1093
int32_t& dynamic_person_action(dynamic* p) { return p->person_counters[9]; }       // 1036
int32_t& dynamic_person_action_timer(dynamic* p) { return p->person_counters[10]; }   // 1040

namespace {

constexpr size_t SAVED_AT = sizeof(dynamic::reserved_1133) - 3 * sizeof(int32_t);   // 1175

}  // namespace

int32_t dynamic_person_saved(const dynamic* p, int i)
{
    int32_t v;
    std::memcpy(&v, p->reserved_1133 + SAVED_AT + 4 * i, sizeof v);
    return v;
}

void dynamic_set_person_saved(dynamic* p, int i, int32_t value)
{
    std::memcpy(p->reserved_1133 + SAVED_AT + 4 * i, &value, sizeof value);
}

uint8_t& dynamic_hand_weapon_attached(dynamic* p) { return p->person_state[7]; }   // 995

void dynamic_jetpack_step(dynamic* p, int ms, bool boost)
{
    int32_t& reserve = dynamic_jetpack_reserve(p);
    const bool space = !(p->region_ptr && region_is_surface(p->region_ptr));
    if (dynamic_jetpack_on(p)) {
        if (cheats_on())
            return;
        double use = ms * (boost ? 5.0 : 1.0);
        if (space)
            use *= 0.3333;
        reserve -= static_cast<int32_t>(use);
        if (reserve < 0)
            reserve = 0;
        return;
    }
    double gain = space ? 2.0 * ms : 0.5 * ms;
    if (cheats_on())
        gain *= 10.0;
    reserve += static_cast<int32_t>(gain);
    if (reserve > 60000)
        reserve = 60000;
}

void dynamic_person_steps(dynamic* p, int ms)
{
    int32_t* c = dynamic_person_countdowns(p);
    if (c[0] != 0) {
        c[0] -= ms;
        if (c[0] <= 0)
            c[0] = p == player_object ? 0 : 1;
    }
    countdown(c[1], ms);
    // The player's service is stepped by the on-foot key pass, once a frame;
    // here only its text goes once it has ended.
    if (p == player_object && dynamic_item_action(p) == 0)
        item_action_text = nullptr;
    countdown(c[2], ms);
    countdown(fp_station_wait_timer(p), ms);
    int32_t& wait = dynamic_person_action_timer(p);
    if (dynamic_person_action(p) != 0 && wait != 0) {
        wait -= ms;
        if (wait <= 0) {
            wait = 0;
            fire_pending_action(p, dynamic_person_action(p));
        }
    }
    countdown(c[5], ms);
    uint8_t& attached = dynamic_hand_weapon_attached(p);
    if (!attached && p->person_counters[2] >= 0) {
        person_update_weapon_attachment(p);
        attached = 1;
    }
    if (p->dead)
        person_stop(p);
    person_animate_step(p, dyn_update_clock());
}
