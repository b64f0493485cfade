/*
 * Carries out ship actions for the flight keys and the main loop: tractor, cloak, shields,
 * engines, weapons, reactor, throttle, radar, tow and jump. An action resolves its craft to a
 * craft slot, returns quietly when there is none or the kind of craft is not entitled, then
 * changes the slot and craft fields and may report through a crew voice. The actions lean on each
 * other: raising shields releases the tractor, engaging the tractor lowers the shields, a nonzero
 * throttle tries to start the engines, and stopping the reactor shuts the dependent systems down
 * first. Some keep guards against repeats, because the main loop calls them from its per-frame
 * checks.
 */
#include "vxflight/shell/keymap.h"

#include <cstdio>
#include <string>

#include "engine/models/model_instance.h"
#include "player_assets/assetclass.h"
#include "player_assets/papi.h"
#include "player_assets/papi_craft.h"
#include "player_assets/papi_damage.h"
#include "vxflight/dynamics/cloak.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/hud/info.h"
#include "vxflight/world/anomaly.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/dynamics/dyn_tags.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/radar.h"
#include "vxflight/world/region.h"
#include "vxflight/shell/control.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/people/people.h"
#include "host/win/crand.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "engine/math/vecmath.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/sound/vxsound.h"

namespace {

// Fuel stock item of the player's assets.
constexpr int ITEM_FUEL = 71;

// Crew reports go out with flag 4 unless a report asks for another.
constexpr int REPORT_FLAG = 4;

// The key serves twice: "VXV88ITO" looks up the message text and, with the suffix added, names
// VXV88ITO.WAV. The voice list ends with a null pointer, and its one name points into a local
// string that is valid only during the call.
void speaker_say(int speaker, const char* key, int ms, int flag = REPORT_FLAG)
{
    const std::string voice = std::string(key) + ".WAV";
    const char* const voices[2] = {voice.c_str(), nullptr};
    people_say(speaker, msg_lookup(key), voices, ms, 15, flag);
}

// Systems of the asset classes the actions need, and the tractor's power.
constexpr int SYSTEM_CLOAK = 20, SYSTEM_TRACTOR = 29, SHUTTLE_SYSTEM_TRACTOR = 10;
// The main loop's cloak consumption uses the same stock item as a literal 58, so the two must
// change together.
constexpr int ITEM_CLOAK_SUPPLY = 58;
// Integrity in percent: 19 refuses the beam, 20 allows it.
constexpr int TRACTOR_MIN_STRENGTH = 20;
// A bit of object_flags. The main loop clears the same bit by its value, 0x80, on craft whose
// info_emd_level falls below 20.
constexpr uint8_t DISRUPTOR_FLAG = 0x80;

bool is_shuttle(const craft_slot* s) { return s->kind_flags[KIND_FLAG_SHUTTLE] != 0; }

// Stock counts as well as the tank: a craft at fuel 0 with one item left still has fuel, because
// the main loop opens an item once the tank drops below 0. The stock is the player's, so the
// callers ask this for the command craft alone.
bool has_fuel(const craft_slot* s)
{
    return (papi && papi_item_count(papi, ITEM_FUEL) > 0) || s->fuel > 0;
}

void sound_at(dynamic* craft, const char* command_craft_sound, const char* other_sound)
{
    sound_play(dynamic_is_command_craft(craft) ? command_craft_sound : other_sound, nullptr, craft, 0.0f, 1.0f,
               0.0f);
}

void officer_say(const char* key) { speaker_say(8, key, 500); }

// The system speaker without a voice.
void system_say(const char* key, int ms, int flag)
{
    people_say(0, msg_lookup(key), nullptr, ms, 15, flag);
}

// Percentages of the maximum speed for the throttle steps 0-9.
constexpr int throttle_percent[10] = {1, 5, 10, 20, 35, 50, 67, 75, 100, 0};

// The radar filter bits the digits toggle: on a surface and elsewhere.
constexpr uint32_t surface_filter_bits[7] = {0x10000, 0x20000, 0x40000, 0x80000, 0x100000, 0x400000, 0x200000};
// Digit 7 flips two bits with one key. XOR flips each by itself, so they move together only while
// they start out equal.
constexpr uint32_t space_filter_bits[10] = {32, 256, 16, 64, 0x4000, 8192, 512, 128 | 8, 1, 4};

// The shared scheme of the two shield setters; false when nothing may change.
bool shield_step(craft_slot* s, int mode, int percent, int16_t* before)
{
    dynamic* craft = s;
    // Without power in system 8 the command craft cannot change its setting by any mode, not even
    // downwards. shields_down skips this test, so it still works after a power loss.
    if (dynamic_is_command_craft(craft) && (!papi || papi_system_power(papi, 8) == 0)) return false;
    const int32_t m = craft->shields_max;
    int32_t l = s->shield_setting;
    *before = s->shield_setting;
    // Mode 0 sets a percentage of the maximum, 1 and 3 step by a quarter of it, 2 is full and 4 is
    // off. With a maximum of 1000, mode 1 takes 900 to 1150 and back to the limit of 1000; mode 3
    // takes 200 to -50 and so to 0. Any other mode keeps the setting.
    switch (mode) {
    case 0: l = mul_div(m, percent, 100); break;
    case 1: l += m / 4; if (m < l) l = m; break;
    case 2: l = m; break;
    case 3: l -= m / 4; if (l < 0) l = 0; break;
    case 4: l = 0; break;
    default: break;
    }
    s->shield_setting = int16_t(l);
    // Shields and tractor beam exclude each other. A nonzero result releases the beam even when
    // the setting did not change; tractor_engage covers the other direction by lowering the
    // shields.
    if (l != 0) tractor_release(craft);
    return true;
}

// Picks the report from the change: 0 to 500 gives VXV87FTO, 500 to 250 gives VXV87HTO, 250 to 0
// gives VXV87GTO. Pressing on at a limit changes nothing and stays silent.
void shield_report(const craft_slot* s, int16_t before)
{
    if (s->shield_setting == before) return;
    officer_say(s->shield_setting == 0 ? "VXV87GTO" : before != 0 ? "VXV87HTO" : "VXV87FTO");
}

}  // namespace

void tractor_release(dynamic* craft)
{
    craft_slot* s = craft_slot_of(craft);
    if (!s || (!dynamic_is_command_craft(craft) && !is_shuttle(s))) return;
    dynamic* held = craft->tractor_target;
    if (!held || craft->anomaly) return;
    // Both ends of the link are cleared before the colour refresh. The pointer was saved in held
    // because tractor_target is already null by then, and the main loop's search for hostiles
    // compares both ends.
    held->tractor_holder = nullptr;
    craft->tractor_target = nullptr;
    radar_refresh_contact_colour(held);
    officer_say("VXV88ITO");
}

void tractor_engage(dynamic* craft)
{
    craft_slot* s = craft_slot_of(craft);
    if (!s || (!dynamic_is_command_craft(craft) && !is_shuttle(s))) return;
    dynamic* target = s->selected_target;
    if (!target) return;
    // The AI's 16-bit words at 479 and 481: 0 and 4.
    craft->order_param = 4 << 16;
    int strength = 100;
    // Power 5 in system 17 is also the level below which the main loop drops a beam of the command
    // craft; a lower limit here would let the beam start and be released at once.
    if (dynamic_is_command_craft(craft)) {
        if (dynamic_is_immobile(craft)) return;
        if (!asset_class_has_system(player_asset_class(), SYSTEM_TRACTOR) || !has_fuel(s) ||
            !info_power_available(craft, 17, 5))
            return;
        strength = papi_system_integrity(PAPI_GROUP_SHIP, 0, SYSTEM_TRACTOR);
    } else {
        if (!asset_class_has_system(craft_asset_class(craft), SHUTTLE_SYSTEM_TRACTOR)) return;
        // Shuttle systems are indexed from 0 within their group, so the first shuttle slot gives
        // index 0.
        strength = papi_system_integrity(PAPI_GROUP_SHUTTLE, s->slot_index - SLOT_FIRST_SHUTTLE,
                                               SHUTTLE_SYSTEM_TRACTOR);
    }
    // Damage is the one refusal that is reported; the other checks return silently.
    if (strength < TRACTOR_MIN_STRENGTH) {
        const char* const voices[2] = {"BEEP01.WAV", nullptr};
        people_say(0, msg_lookup("MAINLOOP_TRACTOR_DAMAGED"), voices, 1000, 15, REPORT_FLAG);
        return;
    }
    // The target must be a full game object before it is held, since shots, trails and scene
    // records do not carry the flag.
    if (!(target->flags & OBJFLAG_DYNAMIC)) return;
    craft->tractor_target = target;
    shields_down(craft);
    radar_refresh_contact_colour(target);
}

void cloak_engage(dynamic* craft)
{
    craft_slot* s = craft_slot_of(craft);
    if (!s || craft->anomaly || !dynamic_is_command_craft(craft)) return;
    if (!asset_class_has_system(player_asset_class(), SYSTEM_CLOAK)) return;
    // The main loop drops the cloak when system 13 has less than 10, the same limit as here.
    if (!info_power_available(craft, 13, 10)) {
        people_say(1, msg_lookup("MAINLOOP_NO_CLOAK_POWER"), nullptr, 500, 15, REPORT_FLAG);
        return;
    }
    // Either source is enough. cloak_supply holds the milliseconds left of an opened item, so the
    // cloak can still be used with an empty stock until that rest runs out.
    if (papi_item_count(papi, ITEM_CLOAK_SUPPLY) == 0 && s->cloak_supply <= 0) {
        speaker_say(1, "VXV97CCE", 1000);
        return;
    }
    // A craft already cloaking or cloaked leaves before the report, so repeated requests are
    // silent.
    switch (craft->cloak_state) {
    case CLOAK_ENGAGING:
    case CLOAK_ON:
        return;
    case CLOAK_OFF:
        dynamic_cloak_begin(craft);
        break;
    default:
        dynamic_cloak_end(craft);
        break;
    }
    officer_say("VXV87CTO");
}

void cloak_disengage(dynamic* craft)
{
    if (!craft || !dynamic_is_command_craft(craft)) return;
    // A cloak that is off or already coming down is left alone, which lets craft_reactor_stop call
    // this without looking at the state.
    if (craft->cloak_state == CLOAK_OFF || craft->cloak_state == CLOAK_DISENGAGING) return;
    officer_say("VXV87DTO");
    dynamic_cloak_end(craft);
}

void shields_down(dynamic* craft)
{
    craft_slot* s = craft_slot_of(craft);
    // The charge is tested too: a setting of 0 with charge left over still gets its charge
    // removed. When both are 0 the voices are not queued again.
    if (!s || (s->shield_setting == 0 && s->shield_charge == 0)) return;
    s->shield_setting = 0;
    s->shield_charge = 0;
    if (craft == player_object) {
        sound_queue_voice("VXV15.WAV", 1000);
        sound_queue_voice("VXV29.WAV", 1000);
    }
}

void craft_engines_stop(dynamic* craft)
{
    craft_slot* s = craft_slot_of(craft);
    // The main loop calls this every frame while engine power is too low; the test keeps the stop
    // sound from repeating. The throttle is reset only when the engines were really running.
    if (!s || !s->engines_running) return;
    s->engines_running = 0;
    sound_at(craft, "CC_ENGINE_STOP.WAV", "FIGHTER_ENGINE_STOP.WAV");
    s->throttle = 0;
    dynamic_remove_contrail(craft);
}

void craft_engines_start(dynamic* craft)
{
    craft_slot* s = craft_slot_of(craft);
    if (!s) return;
    if (dynamic_is_command_craft(craft)) {
        // The limit of 5 matches the main loop, which stops the engines below it. The command
        // craft may draw on fuel in stock, while other craft need fuel in their own tank.
        if (!papi || papi_system_power(papi, 3) < 5 || !has_fuel(s) || dynamic_is_immobile(craft)) return;
    } else {
        if (s->fuel <= 0) return;
        if (!s->kind_flags[KIND_FLAG_SHUTTLE] && dynamic_is_immobile(craft)) return;
    }
    // Both refusals are silent, so craft_throttle_set can leave a nonzero throttle on a craft
    // whose engines stay off.
    if (s->engines_running || !s->reactor_running) return;
    s->engines_running = 1;
    craft_jitter_fill(s, 10);
    sound_at(craft, "CC_ENGINE_START.WAV", "FIGHTER_ENGINE_START.WAV");
    make_contrail(craft);
}

void weapons_arm(dynamic* craft)
{
    craft_slot* s = craft_slot_of(craft);
    if (!s || s->weapons_armed) return;
    s->weapons_armed = 1;
    if (dynamic_is_command_craft(craft)) officer_say("VXV87MTO");
}

void weapons_safe(dynamic* craft)
{
    craft_slot* s = craft_slot_of(craft);
    if (!s || !s->weapons_armed) return;
    const bool command = dynamic_is_command_craft(craft);
    if (!s->kind_flags[KIND_FLAG_OTHER_CRAFT] && !s->kind_flags[KIND_FLAG_FIGHTER] && !command) s->weapons_armed = 0;
    // Entry 0 is kept; player_target_clear and jump_request are the actions that clear it. The
    // array may be absent.
    if (command && s->target_entries)
        for (int i = 1; i < COMMAND_CRAFT_TARGET_ENTRIES; ++i) target_slot_clear(&s->target_entries[i]);
}

void craft_reactor_stop(dynamic* craft)
{
    craft_slot* s = craft_slot_of(craft);
    // With the reactor already off nothing below runs, so a caller that needs the beam released or
    // the engines stopped in that case must do it itself, as the main loop's fuel step does.
    if (!s || !dynamic_is_command_craft(craft) || !s->reactor_running) return;
    craft->object_flags = static_cast<uint8_t>(craft->object_flags & ~DISRUPTOR_FLAG);
    shields_down(craft);
    craft_engines_stop(craft);
    tractor_release(craft);
    cloak_disengage(craft);
    s->reactor_running = 0;
    if (papi) papi->reactor_setting = 0;
    sound_at(craft, "CC_REACTOR_STOP.WAV", "CC_REACTOR_STOP.WAV");
}

void player_reactor_stop()
{
    craft_reactor_stop(player_object);
}

int mouse_flight = 0;
int joystick_turret_aim = 0;
int roll_yaw_exchange = 0;
float key_repeat_guard[KEY_REPEAT_GUARDS] = {};

void craft_reactor_start(dynamic* craft)
{
    craft_slot* s = craft_slot_of(craft);
    if (!s || !s->kind_flags[KIND_FLAG_COMMAND_CRAFT] || dynamic_is_immobile(craft) ||
        s->launch_state != LAUNCH_IN_WORLD || !has_fuel(s) || s->reactor_running)
        return;
    // Only the reactor comes on. The engines need their own start, which requires this flag to be
    // set.
    s->reactor_running = 1;
    if (papi) papi->reactor_setting = 100;
    sound_at(craft, "CC_REACTOR_START.WAV", "CC_REACTOR_START.WAV");
    craft_jitter_fill(s, 64);
}

void dynamic_set_shields(dynamic* craft, int mode, int percent)
{
    craft_slot* s = craft_slot_of(craft);
    if (!s || craft->shields_max == 0) return;
    int16_t before = 0;
    if (!shield_step(s, mode, percent, &before)) return;
    // Another craft's shields, or the command craft's while the player is elsewhere, change
    // without a report.
    if (dynamic_is_command_craft(craft) && craft == player_object) shield_report(s, before);
}

void player_set_shields(int mode, int percent)
{
    craft_slot* s = craft_slot_of(player_object);
    if (!s) return;
    int16_t before = 0;
    if (!shield_step(s, mode, percent, &before)) return;
    if (dynamic_is_command_craft(player_object)) shield_report(s, before);
}

void craft_throttle_set(dynamic* craft, int step)
{
    craft_slot* s = craft_slot_of(craft);
    if (!s || step < 0 || step > 9) return;
    const int32_t vmax = craft->def ? craft->def->vmax : 0;
    const int32_t before = s->throttle;
    // Truncates to a whole speed: step 5 at a vmax of 400 gives 50 * 400 * 0.01 = 200. Step 0
    // gives 0 for a vmax below 100, which then counts as a stop for the reports below.
    s->throttle = int32_t(double(throttle_percent[step] * vmax) * 0.01);
    if (dynamic_is_command_craft(craft)) {
        if (before == 0 && s->throttle != 0) speaker_say(2, "VXV81AFO", 500);
        else if (before != 0 && s->throttle == 0) speaker_say(2, "VXV81BFO", 500);
    }
    // The throttle is stored before the start is tried. Step 9 sets it to 0 but leaves the engines
    // running.
    if (s->throttle != 0 && !s->engines_running) craft_engines_start(craft);
}

bool digit_key_command(dynamic* craft, int digit)
{
    craft_slot* s = craft_slot_of(craft);
    if (!s || digit < 0 || digit > 9) return false;
    // With the radar on the right display the digits belong to its filter, whatever the craft, and
    // do not reach the throttle or the turrets.
    if (s->right_display == 7) {
        // In mode 3, digits 0-6 toggle one bit each, 7 sets all seven, 8 clears them and 9 changes
        // nothing. The mask 0x7F0000 is the union of surface_filter_bits and must follow that
        // table.
        if (s->radar_mode == 3) {
            if (digit <= 6) s->radar_filter ^= surface_filter_bits[digit];
            else if (digit == 7) s->radar_filter |= 0x7F0000u;
            else if (digit == 8) s->radar_filter &= ~0x7F0000u;
        } else {
            s->radar_filter ^= space_filter_bits[digit];
        }
        radar_contact_count = -1;
        radar_cycle_target(0);
        return true;
    }
    const bool person = craft->def && object_def_is_person(craft->def);
    if (!person && !s->kind_flags[KIND_FLAG_OTHER_CRAFT]) {
        craft_throttle_set(craft, digit);
        const int32_t vmax = craft->def ? craft->def->vmax : 0;
        // Same table and truncation as craft_throttle_set, so this equals the throttle just set; a
        // change to the formula belongs in both places.
        boost_reference_speed = int32_t(double(throttle_percent[digit] * vmax) * 0.01);
        return true;
    }
    if (s->kind_flags[KIND_FLAG_OTHER_CRAFT]) {
        int32_t& turret = s->gun_seat[0];
        int32_t& gun = s->gun_seat[1];
        // The current turret's digit steps through its guns and wraps to gun 0: with guns 0 and 1
        // on turret 2, pressing 2 twice goes to 1 and back to 0. Another digit selects that turret
        // at gun 0, if it exists.
        if (digit == turret) {
            if (dynamic_turret_state(craft, turret, gun + 1)) ++gun;
            else if (dynamic_turret_state(craft, turret, 0)) gun = 0;
        } else if (dynamic_turret_state(craft, digit, 0)) {
            turret = digit;
            gun = 0;
        }
        return true;
    }
    return false;
}

void radar_mode_cycle(dynamic* craft)
{
    craft_slot* s = craft_slot_of(craft);
    if (!s) return;
    if (s->display_toggles[1] == 0) s->display_toggles[1] = 1;
    s->display_key = 0;
    // A set display_stepped uses up this call: the flag clears and the mode stays, so the next
    // call is the first to step it.
    if (s->display_stepped) {
        s->display_stepped = 0;
        return;
    }
    radar_contact_count = -1;
    const bool surface = craft->region_ptr && region_kind(craft->region_ptr) != 0;
    const bool person = s->kind_flags[KIND_FLAG_ON_FOOT] != 0;
    int mode = s->radar_mode + 1;
    // On a surface a craft cycles 0, 1, 3, 0, because the line below skips 2; elsewhere it
    // alternates between 2 and 3. On foot the modes 4 and 5 follow 3 before the wrap.
    if (mode > (person ? 5 : 3)) mode = surface ? 0 : 2;
    if (surface && mode == 2) mode = 3;
    s->radar_mode = uint8_t(mode);
}

void player_target_clear(dynamic* craft)
{
    craft_slot* s = craft_slot_of(craft);
    if (!s) return;
    craft->next_nav = nullptr;
    craft->order_region = -1;
    dynamic_set_target(craft, nullptr);
    if (s->target_entries) {
        s->target_entries[0].object = nullptr;
        // Drops the designations that point at the selected target. This must come before
        // selected_target is cleared below, since it is what the entries are compared with.
        if (dynamic_is_command_craft(craft))
            for (int i = 0; i < COMMAND_CRAFT_TARGET_ENTRIES; ++i)
                if (s->target_entries[i].object && s->target_entries[i].object == s->selected_target)
                    target_slot_clear(&s->target_entries[i]);
    }
    // Letting go takes two calls when the target is locked: the first removes the lock and keeps
    // the selection, the second clears the selection.
    if (s->target_lock) s->target_lock = 0;
    else s->selected_target = nullptr;
}

void tow_request(dynamic* craft)
{
    if (!craft || !dynamic_is_command_craft(craft) || !papi) return;
    if (papi->tow_state == 1) {
        system_say("MAINLOOP_TOW_IN_TRANSIT", 1000, 4);
    } else if (papi->tow_state == 2) {
        system_say("MAINLOOP_TOW_BUSY1", 1000, 4);
        system_say("MAINLOOP_TOW_BUSY2", 2000, 4);
        system_say("MAINLOOP_TOW_BUSY3", 2000, 4);
    } else {
        system_say("MAINLOOP_TOW_REQUEST", 1000, 4);
        ++papi->tow_requests;
        // The count is raised first, so waits grow by 15 minutes: a first request at minute 100 is
        // due at 115, a second at minute 200 is due at 230.
        papi->tow_due_minute = papi->tow_requests * 15 + game_minute;
        if (crt_rand() % 2 == 0) {
            system_say("MAINLOOP_TOW_DISPATCH", 1000, 4);
            papi->tow_state = 1;
        } else {
            system_say("MAINLOOP_TOW_NONE1", 2000, 4);
            system_say("MAINLOOP_TOW_NONE2", 1000, 4);
            // A refusal also keeps its due minute and blocks new requests; the main loop resets
            // the state after that minute and announces an arrival only for state 1.
            papi->tow_state = 2;
        }
    }
}

void jump_request(dynamic* craft)
{
    craft_slot* s = craft_slot_of(craft);
    if (!s) return;
    if (s->kind_flags[KIND_FLAG_OTHER_CRAFT]) {
        const char* const voices[2] = {"BEEP01.WAV", nullptr};
        people_say(0, msg_lookup("MAINLOOP_CANNOT_JUMP"), voices, 500, 15, 0);
        return;
    }
    const bool command = dynamic_is_command_craft(craft);
    // Every failure other than weak engines or a running recharge falls through to the last line:
    // held by a tractor, already in an anomaly, no target, or no jump possible.
    if (!dynamic_in_tractor(craft) && !craft->anomaly) {
        dynamic_set_target(craft, s->selected_target);
        if (craft->target) {
            int engines = dynamic_engine_percent(craft);
            if (craft->jump_recharge != 0 || engines < 75) {
                speaker_say(2, "VXV81FFO", 500, 0);
                return;
            }
            if (anomaly_jump_possible(craft)) {
                if (engines < 75) engines = 75;
                const int32_t base = craft->def ? craft->def->jump_time_base : 0;
                // Weaker engines lengthen the jump: a base of 6000 stays 6000 at 100 percent and
                // becomes 8000 at 75, the lowest level accepted above.
                craft->anomaly = anomaly_add(craft->region_ptr, mul_div(base, 100, engines));
                craft->jump_recharge = 0;
                if (DebugLog) std::fprintf(DebugLog, "%s entered hyperspace\n", info_object_label(craft));
                if (s->target_entries) target_slot_clear(&s->target_entries[0]);
                if (s->kind_flags[KIND_FLAG_FIGHTER]) craft_report(craft->slot_index, msg_lookup("PILOT_JUMPING"));
                if (command) {
                    speaker_say(2, "VXV81HFO", 1500, 0);
                    speaker_say(4, "VXV82ENO", 250, 0);
                    speaker_say(2, "VXV81GFO", 500, 0);
                    speaker_say(2, "VXV81DFO", 750, 0);
                }
                return;
            }
        }
    }
    if (command) speaker_say(2, "VXV81IFO", 250, 0);
}

void cheat_kill_or_repair(dynamic* object)
{
    if (!opt_cheats || !object) return;
    if (object->presence == PRESENCE_IN_WORLD) {
        dynamic_kill(object, player_object, 1, "ALT-X");
        return;
    }
    if (!(object->flags & OBJFLAG_DYNAMIC)) return;
    // Only a removed object with a respawn pending returns to the world; any other object outside
    // it is repaired where it is.
    if (object->presence == PRESENCE_REMOVED && object->hold_timer != 0 && object->def &&
        object->def->rebuild_minutes != 0) {
        object->presence = PRESENCE_IN_WORLD;
        object->hold_timer = 0;
        object->decal_level = -1;
    }
    if (ModelInstance* m = dynamic_get_model(object)) m->Reset();
    dynamic_repair_full(object);
}
