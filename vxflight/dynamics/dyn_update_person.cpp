// The person steps of the object update: the first-person jetpack reserve
// and the per-frame countdowns, item action and pending action of persons.

#include <cstring>

#include "vxflight/ai/dyn_ai.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/dynamics/dyn_status.h"
#include "vxflight/dynamics/dyn_update.h"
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

// Gestures are numbered code + 1; these codes start none.
bool action_has_gesture(int code) { return code != 15 && code != 18; }

bool needs_care(dynamic* p)
{
    return person_needs_medical(p, 1, 60, 80) || person_is_starving(p, 1) || person_needs_armor(p, 1);
}

void restore_saved(dynamic* p)
{
    person_set_posture(p, dynamic_person_saved(p, 0));
    person_set_motion(p, dynamic_person_saved(p, 1));
    p->person_counters[2] = dynamic_person_saved(p, 2);   // the selected weapon
}

void fire_pending_action(dynamic* p, int code)
{
    switch (code) {
    case 15:   // self care
        if (person_needs_armor(p, 1))
            person_apply_armor_repair(p);
        else if (person_needs_medical(p, 1, 60, 80))
            person_apply_medikit(p, p);
        else if (person_is_starving(p, 1))
            person_apply_nutripak(p);
        break;
    case 18:
        person_resupply_full(p);
        restore_saved(p);
        p->route_step = 0;
        p->dock_position = -1;
        break;
    default:
        if (code >= 1 && code <= 20)
            person_gesture(p, code + 1, 0);
        break;
    }
    if (code == 15 || !action_has_gesture(code)) {
        dynamic_person_action(p) = 0;
        if (needs_care(p)) {
            dynamic_person_action(p) = 15;
            person_gesture(p, 15, 0);
        } else {
            restore_saved(p);
        }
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
    // The item text on screen belongs to the HUD, which clears it itself
    // while no item action is under way.
    if (p == player_object && dynamic_item_action(p) != 0)
        person_item_action(p, ms);
    countdown(c[2], ms);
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
