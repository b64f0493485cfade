// The first-person key commands: one pass per frame while the player walks
// on foot, in place of the flight key commands. Keys the two share run the
// flight's own handling (flight_key_command); the person's postures,
// weapons, devices and kits are the persons' operations.
#include "vxflight/shell/fpkeys.h"

#include <initializer_list>

#include "vxflight/shell/input.h"
#include "platform/settings.h"
#include "player_assets/papi.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/dyn_update.h"
#include "vxflight/dynamics/fpstation.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/radar.h"
#include "vxflight/menus/menu.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/people/dyn_fp_onfoot.h"
#include "vxflight/people/people.h"
#include "vxflight/shell/keymap.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/orders.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/shell/worldframe.h"
#include "vxflight/sound/vxsound.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/region.h"

// Turns the keys, held keys and bound actions of one frame into what the walking person does.
// fp_key_commands works in stages: a running item action or the lock it leaves ends the pass
// first, then queued keys go through fp_key, then held keys and bound actions follow, and last a
// charged throw is let go. Returning early at a stage skips those after it, so their order decides
// which input wins. The stages share the key_repeat_guard timers, the DIE device's state and the
// throw charge kept on the person. This variable is the lock, in milliseconds left.
int32_t fp_input_lock = 0;
// Refreshed only in passes that get as far as the bound actions; an earlier return leaves the last
// value standing.
int32_t fp_mouse_wheel = 0;
// Firing, postures and weapon selection go through these pointers, so replacing an entry redirects
// both the held keys and the bound actions. The flag passed to fire is true only for letting a
// charged throw go.
FpKeyHooks fp_key_hooks = {person_fire, person_set_posture, person_select_weapon};

namespace {

constexpr int SC_ENTER = 28, SC_KP_MULTIPLY = 55, SC_KP_MINUS = 74, SC_KP_PLUS = 78;
constexpr int VIEW_ON_FOOT = 24, VIEW_TACTICAL_MAP = 32;
constexpr int32_t ITEM_LOCK_MS = 2000;
constexpr int32_t THROW_CHARGE_MS = 5000;

// The bound actions of the "FP" section this handler acts on.
enum FpAction {
    // The values must keep their runs: 71 to 73 index weapon_groups and 75 to 79 index
    // throwable_slots by subtraction, including 72 and 76 to 78, which have no name here.
    ACT_FIRE_WEAPON = 32, ACT_CROUCH = 45, ACT_JUMP = 46, ACT_PRONE = 47, ACT_RUN_WALK = 49,
    ACT_SALUTE = 52, ACT_WAVE = 53, ACT_FOLLOW_ME = 54, ACT_HOLD_POSITION = 55, ACT_HOLSTER = 70,
    ACT_WEAPON_1 = 71, ACT_WEAPON_3 = 73, ACT_DIE = 74, ACT_APM = 75, ACT_GRENADE_PROX = 79, ACT_MEDKIT = 80,
    ACT_TOOLKIT = 81, ACT_RELOAD = 82, ACT_TDU_WDU = 91, ACT_WEAPON_MODE = 93, ACT_PRONE_DIVE = 94,
};

// The person's fields the keys use.
uint8_t& die_on(dynamic* p) { return p->person_state[0]; }          // 988
uint8_t& die_mode(dynamic* p) { return p->person_state[1]; }        // 989, 1-3
uint8_t& run_flag(dynamic* p) { return p->person_state[9]; }        // 997
int32_t& throw_slot(dynamic* p) { return p->person_counters[2]; }   // 1008
int32_t& throw_charge(dynamic* p) { return p->person_counters[3]; } // 1012, ms

// Mode 1 of the device, while it is on, is what enables the radar, zoom and display keys in
// fp_key. In modes 2 and 3 those keys are consumed without effect.
bool die_condition(dynamic* p) { return die_on(p) && die_mode(p) == 1; }
bool debug_or_cheats() { return DebugLog != nullptr || opt_cheats; }
// The same five slots as in throwable_slots. The two have to change together, or the fire keys
// would treat a throwable as an ordinary weapon.
bool grenade_slot(int slot) { return slot >= 24 && slot <= 28; }

// -1 matches no slot, so a person without a character fails the slot comparisons instead of
// needing a test at each caller.
int selected_slot(const dynamic* p) { return p->fp_character ? p->fp_character->SelectedSlot() : -1; }
bool has_slot(const dynamic* p, int slot) { return p->fp_character && p->fp_character->HasSlot(slot); }
int posture(const dynamic* p) { return p->fp_character ? p->fp_character->GetPosture() : FP_STAND; }

bool mouse_held(int button)
{
    return (game_settings().mouse_snapshot.buttons[button] & 0x80) != 0;
}

// The keys that alone neither close the menus nor the scanner.
bool modifier_code(int32_t code)
{
    return code == 56 || code == 29 || code == 42 || code == 54 || code == 120 || code == 125;
}

// Weapon slot groups of Weapon 1-3, and the throwables of APM .. GrenadeProx.
const std::initializer_list<int> weapon_groups[3] = {
    {0, 1, 2, 3, 4}, {5, 6, 7, 8, 9, 10, 11, 15, 16, 17, 23}, {12, 13, 14, 18, 19, 20, 21, 22}};
// Indexed by action minus ACT_APM: action 75 gives slot 28, 76 gives 27, 77 gives 24, 78 gives 25
// and 79 gives 26.
constexpr int throwable_slots[5] = {28, 27, 24, 25, 26};

// The owned slot of the group after the selected one, wrapping to the
// group's first owned slot; -1 when the character has none of them.
int next_in_group(const dynamic* p, const std::initializer_list<int>& group)
{
    // With slots 0 and 3 owned in the first group, selecting from 0 gives 3. From 3 the first loop
    // finds nothing behind it and the second wraps to 0. A weapon selected outside the group also
    // leads to the second loop, and a single owned slot returns itself.
    const int selected = selected_slot(p);
    bool after = false;
    for (int s : group) {
        if (after && has_slot(p, s)) return s;
        if (s == selected) after = true;
    }
    for (int s : group)
        if (has_slot(p, s)) return s;
    return -1;
}

void set_posture(dynamic* p, int value) { fp_key_hooks.set_posture(p, value); }

// The region map zoom (craft slot 4234) limits: below 19 on a surface, 26 in
// space.
int zoom_limit(const dynamic* p) { return region_is_surface(p->region_ptr) ? 19 : 26; }

// The person's one-unit debug hit: on the camera object, else the selected
// target, else on the person itself with invulnerability off for the call.
void debug_hit(dynamic* p, craft_slot* s, const char* text)
{
    if (dynamic* t = watched_object ? watched_object : s->selected_target) {
        dynamic_apply_hit_unshielded(t, 1, p, text, 1, 0);
        return;
    }
    // Only the hit on the person needs this. The player's setting is put back afterwards, whatever
    // it was.
    const int kept = opt_invulnerable;
    opt_invulnerable = 0;
    dynamic_apply_damage(p, 1, p, text, 1, 0);
    opt_invulnerable = kept;
}

// One key of the table; false when the key loop ends.
bool fp_key(int32_t code, dynamic* p, craft_slot* s)
{
    // True tells the caller to read the next queued key, false stops reading keys for this frame.
    // The later stages of the pass still run in both cases.
    const bool die = die_condition(p);
    switch (code) {
    case 1: menu_state = 11; return true;
    case 15:
        flight_key_command(code);
        return false;
    case 20:
        if (die) radar_mode_cycle(p);
        return true;
    case 22:
        if (s->kind_flags[KIND_FLAG_ON_FOOT]) {
            const int found = radar_select_ahead_in_reach();
            if (found == 2) fp_use_station_prompt();
            else if (found == 3) fp_use_djp_prompt();
        }
        return true;
    case 23: case 24: case 36: case 37: case 38:
        if (camera_debug_offsets_on) {
            static const float moves[5][3] = {
                {0, 0, -0.01f}, {0.01f, 0, 0}, {0, -0.01f, 0}, {0, 0.01f, 0}, {-0.01f, 0, 0}};
            // Codes 23 and 24 take rows 0 and 1, while 36 to 38 take rows 2 to 4 by subtracting
            // 34.
            const int i = code == 23 ? 0 : code == 24 ? 1 : code - 34;
            camera_debug_offset_add(moves[i][0], moves[i][1], moves[i][2]);
        }
        return true;
    case 25:
        if (s->selected_target) {
            menu_list_push_front(MENU_LIST_PRIORITY, s->selected_target);
            people_say(0, msg_lookup("SYS_PRIORITY_TARGET_ADDED"), nullptr, 500, 15, 0);
            sound_play("BEEP03.WAV", nullptr, p, 0.0f, 1.0f, 0.0f);
        }
        return false;
    case 26:
        // The test comes before the step, so the zoom rises to the limit itself and no further: 18
        // becomes 19 on a surface, and 19 stays.
        if (die && s->value_4234 < zoom_limit(p)) ++s->value_4234;
        return true;
    case 27:
        // The lowest value this reaches is 10, since 11 is the last one that is lowered.
        if (die && s->value_4234 >= 11) --s->value_4234;
        return true;
    case 444:
        if (die) s->value_4234 = zoom_limit(p);
        return true;
    case 45: case 151: case 152:
        if (die) flight_key_command(code);
        return true;
    case 47:
        if (die) right_display_key(s);
        return true;
    case 49: case 50:
        if (!die) return true;
        s->display_key = 1;
        // The first press only makes the left display the active one. Its page advances from the
        // second press on.
        if (s->display_stepped == 1) s->left_display = uint8_t(s->left_display + 1);
        else s->display_stepped = 1;
        return true;
    case 51: case 52: {
        if (!die) return true;
        const int step = code == 51 ? -1 : 1;
        const int active = s->display_stepped;
        // The pair steps through targets when no display is active, when the left shows page 0 or
        // when the right shows page 1. Otherwise it changes the right display's counter.
        if (active == 0 || (active == 1 && s->left_display == 0) || (active == 2 && s->right_display == 1)) {
            radar_cycle_target(step < 0 ? 1 : 2);
        } else if (active == 2 && s->right_display < 8) {
            // The test for a page below 8 bounds this index. The counter is a byte, so stepping
            // down from 0 gives 255.
            uint8_t& counter = s->right_counters[1][s->right_display];
            counter = uint8_t(counter + step);
        }
        return true;
    }
    case 135: radar_label_mode = (radar_label_mode + 1) % 8; return true;
    case 53: case 59: case 60: case 61: case 62: case 63: case 64: case 67: case 68: case 87: case 69: case 76:
    case 435: case 216: case 224: case 434: case 447: case 245: case 331: case 416: case 437: case 438:
        flight_key_command(code);
        return true;
    case 231: tacops_open_local(); return true;
    case 232:
        fp_use_station();
        return false;
    case 234:
        if (!papi || papi->game_mode != 2) active_screen = 25;
        return false;
    case 246:
        set_screen(17, nullptr, 20);
        return false;
    case 236: controller_recentre(); return true;
    case 418:
        if (player_self_destruct(false)) {
            const char* const voices[2] = {"BEEP12.WAV", nullptr};
            people_say(0, msg_lookup("SYS_CONFIRM_EJECT"), voices, 0, 15 | 0x100, 8);
        }
        return true;
    case 425:
        flight_key_command(code);
        return false;
    case 101:
        if (debug_or_cheats() && p->owner) {
            s->selected_target = p->owner;
            dock_command(p);
        }
        return false;
    case 217:
        if (debug_or_cheats()) debug_hit(p, s, "ALT-W");
        return true;
    case 221:
        if (opt_cheats) debug_hit(p, s, "ALT-Y");
        return true;
    // --- consumed without an action ---
    case 57: case 66: case 218: case 431: case 469: case 534: case 631:
        return true;
    default:
        // Code 0 ends up here as well, and so ends the key loop.
        return false;
    }
}

// The state of one pass over the bound actions.
struct ActionPass {
    // throw_held starts false each frame and is set when a throwable's key is seen held, so if it
    // is still false at the end the key has been let go.
    dynamic* person;
    bool click_at_key_loop;
    bool throw_held = false;
};

// A guarded action: false (the pass ends) while guard n is still positive;
// otherwise the guard is set to `seconds` (0 keeps it) and the action runs.
bool guard(int n, float seconds)
{
    // False makes fp_key_commands return at once, so the actions still waiting and the release of
    // a charged throw are put off to a later frame. Guards 1, 2 and 3 are shared with the keypad
    // postures, and 8 covers the DIE device together with weapon selection.
    if (key_repeat_guard[n] > 0.0f) return false;
    if (seconds > 0.0f) key_repeat_guard[n] = seconds;
    return true;
}

// Acts on one bound action; false when the pass ends at once.
bool fp_action(int32_t action, ActionPass& pass)
{
    dynamic* p = pass.person;
    FpCharacter* fp = p->fp_character;
    const bool floating = dynamic_is_floating(p);
    switch (action) {
    case ACT_FIRE_WEAPON:
        // Throwables have their own keys and charge, so this one leaves them alone. A click that a
        // menu had already taken must not fire a shot as well.
        if (!grenade_slot(selected_slot(p)) && !pass.click_at_key_loop) fp_key_hooks.fire(p, false);
        return true;
    case ACT_CROUCH:
        if (!guard(1, 1.0f)) return false;
        // The guard is set before this test, so a floating person uses up the second's wait
        // without changing posture.
        if (!floating) set_posture(p, posture(p) == FP_CROUCH ? FP_STAND : FP_CROUCH);
        return true;
    case ACT_JUMP:
        if (!guard(3, 1.0f)) return false;
        if (!floating) set_posture(p, FP_JUMP);
        return true;
    case ACT_PRONE:
        if (!guard(2, 1.0f)) return false;
        if (!floating) set_posture(p, posture(p) == FP_PRONE ? FP_STAND : FP_PRONE);
        return true;
    case ACT_RUN_WALK:
        if (!guard(5, 1.0f)) return false;
        run_flag(p) = run_flag(p) ? 0 : 1;
        return true;
    case ACT_SALUTE: person_gesture(p, 3, true); return true;
    case ACT_WAVE: person_gesture(p, 6, true); return true;
    case ACT_FOLLOW_ME: person_gesture(p, 12, true); return true;
    case ACT_HOLD_POSITION: person_gesture(p, 9, true); return true;
    case ACT_HOLSTER:
        if (!guard(8, 0.0f)) return false;
        // With the device in hand the key only puts it away. The weapon is deselected, by slot -1,
        // when the device is already off.
        if (die_on(p)) person_set_die_device(p, 0);
        else fp_key_hooks.select_weapon(p, -1, -1);
        return true;
    case ACT_DIE:
        if (!die_on(p)) {
            person_set_die_device(p, 1);
            return true;
        }
        // Switching on above needs no guard, but stepping the mode does: at most one step each
        // half second while the key is held, 1 to 2 to 3 and back to 1.
        if (!guard(8, 0.5f)) return false;
        die_mode(p) = uint8_t(die_mode(p) >= 3 ? 1 : die_mode(p) + 1);
        sound_play("DIE_ON.WAV", nullptr, p, 0.0f, 1.0f, 0.0f);
        return true;
    case ACT_MEDKIT:
        if (die_condition(p)) return true;
        if (!guard(6, 1.0f)) return false;
        player_use_medikit(p);
        return true;
    case ACT_TOOLKIT:
        if (die_condition(p)) return true;
        if (!guard(7, 1.0f)) return false;
        player_use_armor_repair(p);
        return true;
    case ACT_RELOAD: player_reload_weapon(p); return true;
    case ACT_WEAPON_MODE:
        if (!guard(0, 1.0f)) return false;
        if (fp) fp->NextMode();
        return true;
    case ACT_PRONE_DIVE:
        if (!guard(4, 1.0f)) return false;
        if (!floating) set_posture(p, FP_PRONE_DIVE);
        return true;
    default: break;
    }
    // The rows that first switch the DIE device off.
    const bool weapon = action >= ACT_WEAPON_1 && action <= ACT_WEAPON_3;
    const bool throwable = action >= ACT_APM && action <= ACT_GRENADE_PROX;
    // Actions without a row here must return true, or they would cut off the bound actions after
    // them.
    if (!weapon && !throwable && action != ACT_TDU_WDU) return true;
    // With the device on, the key just switches it off and selects nothing. The selection takes
    // another call with the device off.
    if (die_on(p)) {
        person_set_die_device(p, 0);
        return true;
    }
    // Tested but not set, so a weapon cannot be selected in the half second after a step of the
    // DIE mode.
    if (!guard(8, 0.0f)) return false;
    if (weapon) {
        const int slot = next_in_group(p, weapon_groups[action - ACT_WEAPON_1]);
        // A group with no owned slot gives -1, which select_weapon would receive as the holster's
        // value, so the current weapon is kept instead.
        if (slot >= 0) fp_key_hooks.select_weapon(p, slot, -1);
        return true;
    }
    if (action == ACT_TDU_WDU) {
        if (!floating) {
            person_set_die_device(p, 0);
            fp_key_hooks.select_weapon(p, 32, 0);
        }
        return true;
    }
    if (floating || dynamic_is_afloat(p)) return true;
    if (!guard(9, 0.0f)) return false;
    const int slot = throwable_slots[action - ACT_APM];
    if (selected_slot(p) == slot) {
        if (has_slot(p, slot) && fp && fp->ThrowReady()) {
            // Holding the key of the throwable already in hand charges it. throw_held keeps the
            // last stage from firing it this frame, and the charge is set to 5,000 ms only from 0,
            // so holding on does not restart it.
            pass.throw_held = true;
            throw_slot(p) = slot;
            if (throw_charge(p) == 0) throw_charge(p) = THROW_CHARGE_MS;
        }
    } else {
        // Keeps the press that selects the throwable from also starting a throw: for one second
        // the key ends the pass at guard 9.
        key_repeat_guard[9] = 1.0f;
        fp_key_hooks.select_weapon(p, slot, -1);
    }
    return true;
}

}  // namespace

void fp_key_commands(int)
{
    dynamic* p = player_object;
    craft_slot* s = craft_slot_of(p);
    if (!p || !s) return;

    // 1. A running item action holds the keys.
    int32_t& item = dynamic_item_action(p);
    if ((menu_current && menu_state == 1) || item != 0) {
        // item is a reference into the person, so the second test below sees whether the call has
        // just finished the action. While it runs the lock is set to 2,000 ms again and again, and
        // the keys stay dead for about that long after it ends.
        if (item != 0) {
            person_item_action(p, frame_ms);
            if (item != 0) fp_input_lock = ITEM_LOCK_MS;
        }
        return;
    }
    // Clamped at 0 so a long frame cannot take it negative. With frames of 50 ms, a lock of 2,000
    // lets keys through again on the 40th pass.
    fp_input_lock = fp_input_lock > frame_ms ? fp_input_lock - frame_ms : 0;
    if (fp_input_lock != 0) return;

    // 2. The queued keys.
    bool click_at_key_loop = menu_click_flag != 0;
    for (;;) {
        // Key and character are read as a pair on each turn, before any test, so that the two stay
        // in step.
        int32_t code = next_key();
        const int32_t ch = next_char();
        if (code != 0 && !modifier_code(code)) {
            perscan_shown = 0;
            if (menu_state == 0 && code != 434 && menu_root) menu_close_all();
        }
        // Sampled before the flag can be cleared below, so the fire action still knows that the
        // click belonged to a menu.
        click_at_key_loop = menu_click_flag != 0;
        if (orders_key_dispatch(code, ch)) return;
        // While a region is viewed the tactical map gets the key first, and the code it returns is
        // what the tests below act on.
        if (viewed_region) code = tacops_key(code, ch);
        if (menu_click_flag && !mouse_held(0) && !mouse_held(1)) menu_click_flag = 0;
        // Codes 2 to 11 become digits 0 to 9. They do not go to fp_key and do not end the loop.
        // One that was used as a command sets digit_block, which holds back the bound actions
        // below.
        if (code >= 2 && code <= 11) {
            if (digit_key_command(p, code - 2)) digit_block = 1;
            continue;
        }
        if (!fp_key(code, p, s)) break;
    }

    // 3.
    if (focus_lost || view_state == VIEW_TACTICAL_MAP || menu_current) return;
    // 4. Enter fires while held, never a throwable.
    if (key_held(SC_ENTER) && !grenade_slot(selected_slot(p))) fp_key_hooks.fire(p, false);
    // 5. The keypad postures.
    if (view_state == VIEW_ON_FOOT && p->contact_flag) {
        // Uses the guard of the bound prone action, so the keypad and that action together toggle
        // at most once a second. Without it a held key would flip the posture each frame.
        if (key_held(SC_KP_MINUS) && !(key_repeat_guard[2] > 0.0f)) {
            key_repeat_guard[2] = 1.0f;
            set_posture(p, posture(p) == FP_PRONE ? FP_STAND : FP_PRONE);
        }
        if (key_held(SC_KP_PLUS) && !(key_repeat_guard[1] > 0.0f)) {
            key_repeat_guard[1] = 1.0f;
            set_posture(p, posture(p) == FP_CROUCH ? FP_STAND : FP_CROUCH);
        }
        if (key_held(SC_KP_MULTIPLY) && !(key_repeat_guard[3] > 0.0f)) {
            key_repeat_guard[3] = 1.0f;
            set_posture(p, FP_JUMP);
        }
    }
    SettingsFile& settings = game_settings();
    // 6. A digit that gave an order selects no weapon while it is held.
    if (digit_block) {
        // Cleared and then set again if a key is still down, so the block lasts exactly as long as
        // one is held.
        digit_block = 0;
        for (int scan = 2; scan <= 10; ++scan)
            if (key_held(scan)) digit_block = 1;
        // The waiting actions are read and dropped, so a weapon selection bound to the same digit
        // does not go through once the key is released.
        if (digit_block)
            for (int32_t a = settings.SettingsNextAction(); a != 0; a = settings.SettingsNextPolledAction()) {
            }
        return;
    }
    // 7. The bound actions.
    fp_mouse_wheel = mouse_held(1) || mouse_held(2) ? 0 : settings.SettingsMouseWheel();
    // Made anew for each frame. What has to last between frames, the slot and charge of a throw,
    // is kept on the person.
    ActionPass pass{p, click_at_key_loop};
    if (!focus_lost)
        for (int32_t a = settings.SettingsNextAction(); a != 0; a = settings.SettingsNextPolledAction())
            if (!fp_action(a, pass)) return;
    // 8. The throwable's key let go: the charged throw goes.
    if (!pass.throw_held && throw_charge(p) > 0) fp_key_hooks.fire(p, true);
}
