// The in-game main loop.
#include "vxflight/shell/mainloop.h"

#include <cstdio>
#include <cstring>

#include "engine/graphics/bitmap.h"
#include "engine/graphics/displaydevice.h"
#include "vxflight/shell/input.h"
#include "platform/settings.h"
#include "player_assets/crewmember.h"
#include "player_assets/papi.h"
#include "vxflight/dynamics/firectl.h"
#include "vxflight/menus/menu.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/anomaly.h"
#include "vxflight/view/asteroid.h"
#include "vxflight/view/camera.h"
#include "vxflight/shell/control.h"
#include "vxflight/dynamics/crash.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/dynamics/dyn_update.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/event.h"
#include "vxflight/shell/fpkeys.h"
#include "vxflight/shell/frontlink.h"
#include "vxflight/view/g2d.h"
#include "vxflight/hud/cockpit.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/info.h"
#include "vxflight/shell/keymap.h"
#include "vxflight/shell/testkeys.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/orders.h"
#include "vxflight/people/people.h"
#include "vxflight/people/people_msg.h"
#include "vxflight/hud/radar.h"
#include "vxflight/world/region.h"
#include "vxflight/dynamics/regupdate.h"
#include "vxflight/world/restart.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/planet/vxplanet.h"
#include "vxflight/sound/vxsound.h"
#include "vxflight/dynamics/workpoints.h"
#include "vxflight/shell/worldframe.h"

// Length of the current frame in game milliseconds, after time compression and clamped to 5-500.
// The first pass runs on 100, because the clock is read near the end of a pass.
int32_t frame_ms = 100;
int32_t last_clock = 0;
// 0 keeps the loop going. 1, 2 and 3 make main_loop_pass return false, and main_loop hands the
// value to its caller.
int32_t loop_state = 0;
int16_t active_screen = SCREEN_FLIGHT;
int16_t return_screen = SCREEN_FLIGHT;
std::string end_reason;
int32_t world_profile = -1;
dynamic* player_object = nullptr;
int32_t camera_sequence_state = 0;
// A power of two: 2 runs time four times as fast, -1 at half speed, 0 unchanged.
int8_t time_compression = 0;
// Counts down the rest of the current game minute; falling below 0 starts the next one.
int32_t minute_ms = GAME_MINUTE_MS;
int32_t game_minute = 0;
int32_t event_clock_ms = 0;
int32_t game_step_ms = GAME_STEP_MS;
// 1 while minute_ms modulo 750 is above 600, so it is on for about a fifth of each 750 ms.
int32_t blink_750 = 0;
int32_t blink_bit = 1;
int32_t pulse_value = 1;
int32_t tick_100ms = 0;
int32_t tick_100ms_rest = 100;
int32_t cycle_ms[CYCLE_TIMERS] = {};
// A timer past its period drops by one period and keeps the remainder: 510 with a period of 500
// becomes 10.
const int32_t cycle_periods[CYCLE_TIMERS] = {500, 250, 200, 150, 350, 300, 400, 2500};
int32_t run_clock_a = 0;
int32_t run_clock_b = 0;
float fade_in = 0.0f;
int32_t wave_clock[2] = {};
// Reset to 2^30 in each pass that reaches the region updates. Left at that value it is far beyond
// the 50000 limit of the proximity beep, which then stays silent.
float nearest_distance = 1073741824.0f;
vec3d nearest_position;
int32_t proximity_beep_ms = 0;
// Advances by real time, before compression, so the alarm's rhythm does not follow the game speed.
int32_t klaxon_ms = 0;
int32_t klaxon_repeats = 0;
int32_t radar_sweep_ms = 2000;
int32_t tour_end_flag = 0;

namespace {

constexpr int SCAN_T = 20, SCAN_LSHIFT = 42, SCAN_LCTRL = 29, SCAN_LALT = 56;


// The record as a full game object, null for shots, trails and scene records.
dynamic* full_dynamic(object_header* h)
{
    return h && (h->flags & OBJFLAG_DYNAMIC) ? static_cast<dynamic*>(h) : nullptr;
}

// The key pass of the frame. The frame's wheel movement, which the on-foot
// zoom reads, is the person's wheel reading of the pass: none when the pass
// ended before the bound actions, and none in a craft (whose wheel steps
// the missiles).
void key_handler_default()
{
    craft_slot* s = player_object ? craft_slot_of(player_object) : nullptr;
    mouse_wheel_delta = 0;
    if (s && s->kind_flags[KIND_FLAG_ON_FOOT]) {
        fp_mouse_wheel = 0;
        fp_key_commands(player_object->tactical);
        mouse_wheel_delta = fp_mouse_wheel;
    } else {
        key_commands();
    }
}

bool key_held_default(int scan)
{
    return key_held(scan);
}

// The first object of the command craft's region that is hostile to it, not
// dead and not held in a tractor beam by an object that has it as target.
bool hostile_in_command_region_default()
{
    craft_slot& cc = craft_slots[SLOT_COMMAND_CRAFT];
    region* r = cc.region_ptr;
    if (!r) return false;
    // region_next_object takes only the region, so the position of the walk is kept outside this
    // loop; a second walk of the same region inside it could disturb the first.
    for (object_header* h = region_first_object(r); h; h = region_next_object(r)) {
        dynamic* o = full_dynamic(h);
        if (!o || o == &cc) continue;
        if (!alliance_is_hostile(o, &cc, false)) continue;
        if (o->dead) continue;
        // Both ends must agree. A holder that has since taken another target no longer exempts
        // this object, and it counts as hostile again.
        if (o->tractor_holder && o->tractor_holder->tractor_target == o) continue;
        return true;
    }
    return false;
}

// Can be called with no scope open, since deleting null does nothing. The slot is cleared first,
// so the destructor runs with no current scope set.
void scope_end()
{
    FrameScope* s = frame_scope_slot;
    frame_scope_slot = nullptr;
    delete s;
}

// Keeps at most one scope: a call with one already open changes nothing.
void scope_begin()
{
    if (!frame_scope_slot) frame_scope_slot = new FrameScope;
}

void say(int speaker, const char* key, const char* voice, int ms, int priority)
{
    const char* voices[2] = {voice, nullptr};
    people_say(speaker, msg_lookup(key), voice ? voices : nullptr, ms, 15, priority);
}

// Only requests the screen. The current pass runs on to its end, and the next one opens the career
// screen in step 4. A reason beginning with T is taken there as the end of a tour.
void career_screen(const char* reason)
{
    end_reason = reason;
    active_screen = SCREEN_CAREER;
    return_screen = SCREEN_FLIGHT;
}

craft_slot* player_slot()
{
    return player_object ? craft_slot_of(player_object) : nullptr;
}

bool player_controls_command_craft()
{
    craft_slot* s = player_slot();
    return s && s->kind_flags[KIND_FLAG_COMMAND_CRAFT];
}

// The pause is not tested here, because a paused pass calls this too and needs the keys to lift
// the pause. Camera sequences and a player being beamed up take no keys.
void run_key_handler_if_allowed()
{
    if (camera_sequence_state == 0 && player_object && player_object->tactical != TACTICAL_BEAM_UP)
        main_loop_hooks.key_handler();
}

// A term p x ms / divisor of the fuel use; a zero divisor uses nothing.
int32_t fuel_term(int64_t p, int64_t ms, int64_t divisor)
{
    // The product is formed in 64 bits. The fraction is dropped each frame: p 20 over 16 ms with a
    // divisor of 1000 is 320 / 1000, so that frame uses nothing.
    return divisor ? static_cast<int32_t>(p * ms / divisor) : 0;
}

}  // namespace

MainLoopHooks main_loop_default_hooks()
{
    // The values are matched by position, so their order must follow the fields of MainLoopHooks.
    return MainLoopHooks{event_fire_due,
                         vxf_elapse_time,
                         sound_queue_voice,
                         dynamic_vanish_countdown,
                         key_held_default,
                         key_handler_default,
                         hostile_in_command_region_default};
}

MainLoopHooks main_loop_hooks = main_loop_default_hooks();

void main_loop_enter()
{
    wingman_menu_reset();
    loop_state = 0;
    // Without this the first measured frame would run from the clock value left by an earlier
    // loop, or from 0.
    last_clock = clock_ms();
    frame_ms = 100;
    planet_texture_cache_clear();
    tour_end_flag = 0;
}

int main_loop()
{
    main_loop_enter();
    while (main_loop_pass()) {
    }
    // A pass that returns false can leave its scope open, so it is closed here once for all those
    // exits.
    scope_end();
    return loop_state;
}

// Held keys act again in every unpaused flight pass. Left Shift and T skip 5 units, left Ctrl
// makes it 50; the units are game steps, or whole minutes when left Alt is held as well.
void main_loop_time_skip()
{
    if (!opt_cheats) return;
    if (!main_loop_hooks.key_held(SCAN_T) || !main_loop_hooks.key_held(SCAN_LSHIFT)) return;
    int n = 5;
    if (main_loop_hooks.key_held(SCAN_LCTRL)) n *= 10;
    if (main_loop_hooks.key_held(SCAN_LALT)) {
        // Only the minute counter moves here: no game steps run and no minute events fire for the
        // minutes skipped.
        game_minute += n;
        return;
    }
    for (int i = 0; i < n; ++i) {
        game_step_prepare();
        main_loop_hooks.vxf_elapse_time();
        game_step_finish();
        // May push minute_ms far below 0. main_loop_advance_time turns the debt into minutes later
        // in the pass and fires the events of each one.
        minute_ms -= GAME_STEP_MS;
    }
    // Rounded down to whole minutes, so a skip shorter than one minute passes 0 to the countdowns.
    const int ms = (n * GAME_STEP_MS / GAME_MINUTE_MS) * GAME_MINUTE_MS;
    for (region* r = region_loaded_first(); r; r = region_loaded_next(r))
        for (object_header* h = region_first_object(r); h; h = region_next_object(r))
            if (dynamic* o = full_dynamic(h)) main_loop_hooks.dynamic_vanish_countdown(o, ms);
}

void main_loop_advance_time()
{
    // 29.
    const int32_t now = clock_ms();
    frame_ms = now - last_clock;
    last_clock = now;
    // Must come before the compression below, which would make the klaxon follow game speed.
    klaxon_ms += frame_ms;
    // The shift is done unsigned, because shifting a large value into the sign bit is not reliable
    // on a signed one.
    if (time_compression > 0) frame_ms = static_cast<int32_t>(static_cast<uint32_t>(frame_ms) << time_compression);
    else if (time_compression < 0) frame_ms >>= -time_compression;
    // The limits apply after compression: 100 ms at compression 3 becomes 800 and is cut to 500,
    // while 16 ms at -2 becomes 4 and is raised to 5, so time still advances. The upper limit also
    // absorbs a long pause or a slow load.
    if (frame_ms < 5) frame_ms = 5;
    if (frame_ms > 500) frame_ms = 500;
    event_clock_ms += frame_ms;
    minute_ms -= frame_ms;
    // Steps by frames, not by time: the fade takes about a hundred passes whatever their length.
    if (fade_in < 1.0f) fade_in += 0.01f;
    else fade_in = 1.0f;
    // Unsigned sums let these clocks wrap round instead of overflowing. The second runs a
    // sixteenth faster: a frame of 32 adds 34.
    wave_clock[0] = static_cast<int32_t>(static_cast<uint32_t>(wave_clock[0]) + static_cast<uint32_t>(frame_ms));
    wave_clock[1] = static_cast<int32_t>(static_cast<uint32_t>(wave_clock[1]) +
                                         static_cast<uint32_t>(frame_ms + (frame_ms >> 4)));

    // 30, 31.
    while (minute_ms < 0) {
        // Loops because a time skip can owe several minutes. Each gets its own event call, made
        // after the counter has moved on.
        game_minute += 1;
        minute_ms += GAME_MINUTE_MS;
        main_loop_hooks.event_fire_due(EVENT_QUEUE_MINUTE, info_game_minutes());
    }
    main_loop_hooks.event_fire_due(EVENT_QUEUE_MS, event_clock_ms);

    // 32.
    blink_750 = (minute_ms % 750) > 600 ? 1 : 0;
    // The bit moves downwards, since minute_ms counts down: 2300 gives 23 & 15 = 7, so bit 7, and
    // 2299 gives bit 6.
    blink_bit = 1 << ((minute_ms / 100) & 15);
    {
        // Time since the start of the game, counting up, so the pulse runs on across the change of
        // minute. The product needs 64 bits for high minute counts.
        const int64_t game_ms = int64_t(game_minute) * GAME_MINUTE_MS + (GAME_MINUTE_MS - minute_ms);
        // Bit 0-15, one step per 100 ms: at 1700 ms, 17 % 16 gives bit 1, value 2. The added 16
        // keeps the shift count from going negative if the time is.
        pulse_value = int32_t(1) << int(((game_ms / 100) % 16 + 16) % 16);
    }

    // 33.
    game_step_ms -= frame_ms;
    if (game_step_ms < 0) {
        // Adds the period instead of resetting it, so the overshoot counts towards the next step.
        // The three calls below form one game step, and main_loop_time_skip runs them in the same
        // order.
        game_step_ms += GAME_STEP_MS;
        game_step_prepare();
        main_loop_hooks.vxf_elapse_time();
        game_step_finish();
    }
}

void main_loop_klaxon()
{
    craft_slot& cc = craft_slots[SLOT_COMMAND_CRAFT];
    if (klaxon_ms < 1000) return;
    if (klaxon_repeats > 0) {
        // Setting klaxon_ms back to 1000 keeps the test above satisfied, so three repeats are
        // queued in three successive calls.
        --klaxon_repeats;
        main_loop_hooks.sound_queue_voice("KLAXXON.WAV", 500);
        klaxon_ms = 1000;
        return;
    }
    if (klaxon_ms > 2400 && cc.launch_state == LAUNCH_IN_WORLD) {
        const bool found = main_loop_hooks.hostile_in_command_region();
        klaxon_ms = 0;
        // The alarm sounds on the change from clear to hostile. While hostiles stay,
        // main_loop_result remains 1 and later scans are silent; a scan that finds none arms it
        // again.
        if (found && !cc.main_loop_result) {
            klaxon_repeats = 3;
            klaxon_ms = 1000;
        }
        cc.main_loop_result = found ? 1 : 0;
    }
}

// Uses up the command craft's stores for one frame and shuts down what can no longer be fed. It
// relies on the keymap actions to do nothing when a system is already down, so the checks can
// repeat each frame.
void main_loop_consumption()
{
    craft_slot& cc = craft_slots[SLOT_COMMAND_CRAFT];
    if (cc.launch_state != LAUNCH_IN_WORLD) return;

    // 1. Tractor.
    if (cc.tractor_target && papi_system_power(papi, 17) < 5) {
        // tractor_release also returns without effect inside an anomaly, where the beam is kept.
        tractor_release(&cc);
        say(1, "VXV96PCE", "VXV96PCE.WAV", 1000, 4);
    }

    // 2. Cloak.
    const bool cloaked = cc.cloak_state == 1 || cc.cloak_state == 2;
    // Nothing is used up inside an anomaly, and the power test waits as well.
    if (!cc.anomaly && cloaked) {
        if (papi_system_power(papi, 13) < 10) {
            cloak_disengage(&cc);
            say(1, "VXV96PCE", "VXV96PCE.WAV", 1000, 4);
        } else {
            cc.cloak_supply -= frame_ms;
            if (cc.cloak_supply < 0) {
                if (papi_item_count(papi, 58) > 0) {
                    // Added to the negative rest, so the overshoot is charged to the new item: -20
                    // plus 6000 leaves 5980 ms. An item lasts four times as long when
                    // info_ship_sees_cloaked is nonzero.
                    cc.cloak_supply += info_ship_sees_cloaked(&cc) ? 24000 : 6000;
                    papi_move_items(papi, 58, -1);
                } else {
                    say(1, "VXV97CCE", "VXV97CCE.WAV", 500, 4);
                    cloak_disengage(&cc);
                }
            }
        }
    }

    // 3. Cloak exposure.
    int64_t exposure = cc.cloak_exposure;
    // The state is read again because the supply step above may just have begun to drop the cloak.
    if (cc.cloak_state == 1 || cc.cloak_state == 2) {
        const int64_t before = exposure;
        exposure += frame_ms;
        // Comparing the values before and after makes each warning sound only in the frame that
        // crosses its mark: 299990 plus 20 passes 300000 and sounds, the next frame does not.
        if ((before <= 379980 && exposure > 379980) || (before <= 300000 && exposure > 300000))
            main_loop_hooks.sound_queue_voice("VXV15.WAV", 1000);
    } else {
        // Recovery depends on the state of compartment 20: a 30 ms frame at integrity 100 takes
        // off 2 * 30 * 100 / 300 + 1 = 21, at integrity 0 just 1.
        exposure -= int64_t{2} * frame_ms * papi_compartment_integrity(papi, 20) / 300 + 1;
    }
    if (exposure < 0) exposure = 0;
    if (exposure > 480000) exposure = 480000;
    cc.cloak_exposure = static_cast<uint32_t>(exposure);

    // 4. Shields.
    if (cc.shield_setting != 0) {
        const int64_t divisor = papi_item_count(papi, 436) > 0 ? 6000000 : 1000000;
        // The added 1 makes raised shields cost something in every frame. A charge of 30000 over
        // 100 ms costs 3 + 1 = 4, or 0 + 1 = 1 with item 436 in stock.
        cc.shield_reserve -= static_cast<int32_t>(int64_t{cc.shield_charge} * frame_ms / divisor) + 1;
        if (papi_compartment_integrity(papi, 64) == 0 || papi_system_power(papi, 8) == 0) shields_down(&cc);
    }
    // Runs with shields down too, so an empty reserve is refilled from stock at any time. Only
    // raised shields lead to the report, and lowering them keeps it from repeating.
    if (cc.shield_reserve <= 0) {
        cc.shield_reserve = 0;
        if (papi_item_count(papi, 67) > 0) {
            cc.shield_reserve += 5000;
            papi_move_items(papi, 67, -1);
        } else if (cc.shield_setting != 0) {
            say(1, "VXV97BCE", "VXV97BCE.WAV", 500, 4);
            shields_down(&cc);
        }
    }

    // 5. Reactor fuel.
    if (cc.fuel < 0) {
        // An item is opened below 0, not at 0, and the overshoot is taken from it. The frame that
        // refills burns no fuel.
        if (papi_item_count(papi, 71) > 0) {
            cc.fuel += 10000;
            papi_move_items(papi, 71, -1);
        } else {
            say(1, "VXV97ACE", "VXV97ACE.WAV", 500, 4);
            // craft_reactor_stop does nothing when the reactor is already off, so the beam and the
            // engines are dropped separately after it. Setting the fuel to 0 ends this branch,
            // which would otherwise report again every frame.
            craft_reactor_stop(&cc);
            tractor_release(&cc);
            craft_engines_stop(&cc);
            cc.fuel = 0;
        }
    } else if (cc.reactor_running) {
        // Twice the power of system 3, held to 0-20. A power of 4 gives 8 and stops the engines,
        // matching the minimum of 5 that craft_engines_start asks for.
        int p = 2 * papi_system_power(papi, 3);
        if (p < 0) p = 0;
        if (p > 20) p = 20;
        if (p < 10) craft_engines_stop(&cc);
        // The power burns through both divisors; a held tractor target adds a fixed 25 through the
        // second, whatever the power.
        cc.fuel -= fuel_term(p, frame_ms, cc.consumption_divisor[0]) +
                   fuel_term(p, frame_ms, cc.consumption_divisor[1]) +
                   fuel_term(cc.tractor_target ? 25 : 0, frame_ms, cc.consumption_divisor[1]);
    }
}

// One frame of the game; false ends the loop. True can also mean that nothing was flown because a
// screen is waiting. The order matters: keys act before the world moves, the region marks of steps
// 23 and 24 decide what step 26 updates, and the clock advances after that, so the pass works with
// the frame length measured by the one before.
bool main_loop_pass()
{
    // 1, 2.
    scope_begin();
    if (loop_state == 2 || loop_state == 3) return false;
    ++main_frame_counter;

    // 3. The pass's first message call steps the queues; the cockpit's and
    // the tactical map's later calls only draw them.
    people_frame_begin();
    if (player_object) people_draw_messages(0, 0, 0, 0);

    // 4. The ship's computer screens.
    if (active_screen != SCREEN_FLIGHT) {
        if (active_screen == SCREEN_CAREER && !end_reason.empty() && end_reason[0] == 'T') tour_end_flag = 1;
        // The screens run outside the flight's frame scope, and a new one is opened for the rest
        // of the pass. The restart below is wrapped the same way.
        scope_end();
        loop_state = run_frontend();
        scope_begin();
        // A career status other than 0 or 1, such as the 2 or 4 set in step 20, does not go back
        // to flight.
        if (loop_state == 0 && active_screen == SCREEN_FLIGHT && papi && papi->status != 0 && papi->status != 1)
            loop_state = 2;
    }

    // 5. A close request ends the game the way the quit choice does.
    if (close_requested && loop_state == 0) {
        // The request is used up here, so a later main_loop does not end at once on the same one.
        close_requested = 0;
        loop_state = 1;
    }
    if (loop_state == 1 || loop_state == 2 || loop_state == 3) {
        tour_end_flag = 0;
        return false;
    }

    // 6. A world to fly in.
    if (world_profile == -1 || !player_object) {
        // Step 4 may have left another screen chosen; it opens on the next pass, before any world
        // is built.
        if (active_screen != SCREEN_FLIGHT) return true;
        scope_end();
        restart();
        scope_begin();
        papi_store_player_settings(papi);
        route_restore();
        cargo_pod_drop();
        craft_slot* s = player_slot();
        // The restart has to have produced a player in the world; otherwise the loop ends with 2
        // instead of flying on nothing.
        if (!player_object || !s || s->launch_state == 0) {
            tour_end_flag = 0;
            loop_state = 2;
            return false;
        }
    }

    // 7.
    const int exit_option = settings_exit_option();
    if (exit_option & 3) {
        // The two low bits are a request for one launch. They are cleared and written out before
        // the launch, so it does not repeat on the next pass or the next run.
        settings_set_exit_option(exit_option & ~3);
        game_settings().SettingsWrite();
        restart_launch_from_station();
    }

    // 8, 9.
    if (loop_state != 0) return false;
    if (active_screen != SCREEN_FLIGHT) return true;
    // The screen opens on the next pass. This one goes on without the flight keys, since
    // active_screen is no longer the flight.
    if (tour_end_flag && papi && papi->status == 0) {
        tour_end_flag = 0;
        active_screen = SCREEN_AFTER_TOUR;
        return_screen = SCREEN_FLIGHT;
    }

    // 10.
    info_tally_crew_aboard();
    info_fleet_command_update();
    if (g_renderer) Redraw_The_World();
    else pump_messages();

    // 11.
    hud_message_timer -= frame_ms;
    if (hud_message_timer < 0) hud_message_timer = 0;
    hud_target_info_timer -= frame_ms;
    if (hud_target_info_timer < 0) hud_target_info_timer = 0;
    for (int i = 0; i < 4; ++i) {
        // A timer at 0 is idle. One that runs out clears its own bit: timer 2 turns a mask of 7
        // into 3.
        if (alert_timers[i] == 0) continue;
        alert_timers[i] -= frame_ms;
        if (alert_timers[i] <= 0) {
            alert_timers[i] = 0;
            alert_mask = static_cast<uint8_t>(alert_mask & ~(1u << i));
        }
    }

    craft_slot* player = player_slot();

    // 12. The flight screen's keys.
    if (active_screen == SCREEN_FLIGHT) {
        // A program test's screen request opens on the next pass.
        if (const int screen = test_screen_request_step()) active_screen = int16_t(screen);
        if (pause_count) {
            // A paused pass ends here, before the clock is read, so game time stands still. The
            // message and alert timers above have already run.
            run_key_handler_if_allowed();
            // The frame ends as every frame does, so the next pass begins a
            // new scene and draws the menus over the still world.
            scope_end();
            return true;
        }
        main_loop_time_skip();
        // Acts once the due minute has passed: due at 115 means minute 116. State 2, a refused
        // tow, ends silently, and either way a new request becomes possible.
        if (player_controls_command_craft() && papi && papi->tow_state != 0 && papi->tow_due_minute < game_minute) {
            if (papi->tow_state == 1) {
                say(0, "MAINLOOP_TOW_ARRIVE1", nullptr, 1000, 0);
                say(0, "MAINLOOP_TOW_ARRIVE2", "BEEP02.WAV", 0, 3);
            }
            papi->tow_state = 0;
            papi->tow_due_minute = 0;
        }
        run_key_handler_if_allowed();
        if (player_object) {
            for (craft_slot& s : craft_slots) {
                if (s.launch_state == 0) continue;
                if (info_emd_level(&s) < 20) s.object_flags = static_cast<uint8_t>(s.object_flags & ~0x80u);
                work_allocation_update(&s);
                s.flags_5008 = static_cast<uint8_t>(s.flags_5008 & ~0x20u);
            }
        }
    }

    // 13, 14.
    if (loop_state == 3) return false;
    // Fetched again because the key pass may have changed the player's craft. Steps 20 and later
    // do the same for their own use.
    player = player_slot();
    if (player && (player->autopilot & 1)) player->lift_mode = 0;

    // 15. The commander off the bridge.
    CrewMember* commander = crew_member(0);
    ShipLocation* location = commander ? commander->GetLocation() : nullptr;
    if (commander && location && player_controls_command_craft() && location->GetId() != 3 && player) {
        // The report comes only when the autopilot was off. The bit set below keeps it on and
        // silent in later passes while the commander stays away.
        if (!(player->autopilot & 1)) {
            char text[512];
            std::snprintf(text, sizeof text, "%s %s", papi ? papi->player_name.c_str() : "",
                          msg_lookup("MAINLOOP_CMDR_OFFSTATION"));
            const char* voices[2] = {"BEEP01.WAV", nullptr};
            people_say(0, text, voices, 500, 15, 4);
        }
        player->autopilot = static_cast<uint8_t>(player->autopilot | 1);
    }

    // 16.
    acm_tick();
    fighter_crew_watch();
    power_balance_check();
    designated_target_fire();
    fighter_slots_check();

    // 17. Countdowns.
    transit_state_step(frame_ms);
    if (transit_warning_timer != 0) {
        transit_warning_timer -= frame_ms;
        if (transit_warning_timer < 0) transit_warning_timer = 0;
    }
    if (screen_flash_level >= 1) {
        screen_flash_level -= frame_ms;
        if (screen_flash_level < 0) screen_flash_level = 0;
    }
    zoom_sound_timer = zoom_sound_timer > frame_ms ? zoom_sound_timer - frame_ms : 0;
    crew_portrait_timer = crew_portrait_timer > frame_ms ? crew_portrait_timer - frame_ms : 0;
    const int32_t sweep_before = radar_sweep_ms;
    radar_sweep_ms -= frame_ms;
    // True in the one frame that crosses 1850, about 150 ms into a sweep: 1860 falling to 1840
    // resets the contact count, the next frame does not.
    if (sweep_before > 1850 && radar_sweep_ms <= 1850 && view_state != 32 && player_object &&
        player_object->region_ptr && region_is_surface(player_object->region_ptr))
        radar_contact_count = -1;
    if (radar_sweep_ms < 0) radar_sweep_ms = 2000;

    // 18, 19.
    if (!pause_count) {
        // The keys may have paused the game earlier in this same pass, so the pause is tested
        // again here and before the player's flight step.
        tick_100ms_rest -= frame_ms;
        // At most one tick per pass, with the debt carried over: a rest of 50 less a 500 ms frame
        // becomes -350, and the following short frames tick once each until it is made up.
        if (tick_100ms_rest <= 0) {
            tick_100ms_rest += 100;
            tick_100ms += 1;
        }
    }
    player_planet_entry_step();

    // 20. The end of a career.
    craft_slot& cc = craft_slots[SLOT_COMMAND_CRAFT];
    player = player_slot();
    commander = crew_member(0);
    if (papi) {
        if ((player && player->launch_state == 0 && camera_sequence_state == 0) ||
            (commander && commander->GetHealth() <= 0)) {
            papi->status = 2;
            // K when the command craft is still in the world, D when it is gone too. The status is
            // set before the profile is saved, so the saved career is already ended.
            career_screen(cc.launch_state != 0 ? "K" : "D");
            save_profile(0);
        }
        // A commander whose asset is a single craft has no command craft in
        // the world: only a command ship's loss ends the career here.
        if (papi->career == 0 && papi->command_ship == 1 && cc.launch_state == 0 && camera_sequence_state == 0) {
            // If the lost command craft was also the player's, the block above has run as well,
            // and the status 4 set here replaces its 2.
            career_screen("D");
            papi->status = 4;
            save_profile(0);
        }
        if (script_end_request == 4) {
            // Cleared so that the script's request ends the flight once.
            script_end_request = 0;
            career_screen("R");
            if (papi->game_mode != GAME_MODE_INSTANT_ACTION) save_profile(0);
        }
    }

    // 21, 22.
    if (camera_sequence_state == 0) transit_proximity_warnings();
    // Cleared before the player's step and the region updates, so that what these hold afterwards
    // belongs to this frame.
    if (player) std::memset(player->frame_bytes, 0, sizeof player->frame_bytes);
    player_hostile_guns = player_missile_locks = player_shots_incoming = 0;

    // 23. Region marks.
    region* player_region = player_object ? player_object->region_ptr : nullptr;
    for (region* r = region_loaded_first(); r; r = region_loaded_next(r)) {
        if (region_timed_entry_count(r) != 0) {
            if (camera_sequence_state) region_clear_timed_entries(r);
            else region_age_timed_entries(r);
        }
        // These bits are rebuilt in every pass. 0x02 is the one step 26 tests: regions that are
        // not surfaces get it regardless, a surface only while something here or in step 24 marks
        // it.
        uint32_t flags = region_flags(r) & ~(0x02u | 0x10u | 0x40u);
        if (r == player_region) flags |= 0x12;
        if (r == viewed_region) flags |= 0x02;
        if (!region_is_surface(r)) flags |= 0x02;
        region_set_flags(r, flags);
        if (r == player_region && region_is_surface(r)) {
            // The added 1 keeps the phase moving on short frames: 48 ms gives 9, or 7 in sensor
            // modes 2 and 3.
            const int step = (player && (player->sensor_mode == 2 || player->sensor_mode == 3)) ? frame_ms / 8 + 1
                                                                                                 : frame_ms / 6 + 1;
            for (object_header* o = region_first_object(r); o; o = region_next_object(r)) {
                // A phase of 0 is at rest. A running one that passes 255 returns to 0 and stops:
                // 250 plus 9 ends it.
                if (o->phase == 0) continue;
                const int v = o->phase + step;
                o->phase = static_cast<uint8_t>(v > 255 ? 0 : v);
            }
        }
    }

    // 24.
    if (viewed_region && craft_slot_is_manned(&cc) && region_parent(viewed_region) == cc.region_ptr)
        region_set_flags(viewed_region, region_flags(viewed_region) | 0x10);
    // Has to follow the loop above, which clears these bits. It keeps a surface region with any
    // launched craft in it updating while the player is elsewhere; slot 0 adds 0x10.
    for (int i = 0; i < CRAFT_SLOT_COUNT; ++i) {
        craft_slot& s = craft_slots[i];
        if (s.launch_state == 0 || !s.region_ptr) continue;
        region_set_flags(s.region_ptr, region_flags(s.region_ptr) | (i == 0 ? 0x12u : 0x02u));
    }
    for (const probe_slot& p : cc.probes)
        if (p.object && p.object->region_ptr)
            region_set_flags(p.object->region_ptr, region_flags(p.object->region_ptr) | 0x12);
    if (watched_object && watched_object->region_ptr)
        region_set_flags(watched_object->region_ptr, region_flags(watched_object->region_ptr) | 0x12);
    if (watched_region) region_set_flags(watched_region, region_flags(watched_region) | 0x12);

    // 25.
    nearest_distance = 1073741824.0f;
    for (int32_t& c : cycle_ms) c += frame_ms;
    run_clock_a += frame_ms;
    run_clock_b += frame_ms + frame_ms / 16;

    // 26. The player's craft and the regions (doubles are 53-bit here).
    if (!pause_count && player_object && camera_sequence_state == 0 && player_object->tactical != TACTICAL_BEAM_UP)
        player_flight_step(player_object, frame_ms);
    collision_counters_clear();
    region* view = viewed_region ? viewed_region : player_region;
    for (region* r = region_loaded_first(); r; r = region_loaded_next(r)) {
        // The player's craft has already moved, so the objects are updated against its new
        // position. The last argument marks the region in view, which is the player's own when no
        // other is viewed.
        if (!(region_flags(r) & 0x02)) continue;
        region_update_objects(frame_ms, r, r == view ? 1 : 0);
        anomaly_update(r, frame_ms);
    }

    // 27. Proximity beep.
    if (player_object && player && !object_def_is_person(player_object->def) &&
        (player->sensor_mode == 2 || player->sensor_mode == 3) && view_state != 31 && view_state != 32) {
        proximity_beep_ms -= frame_ms;
        if (proximity_beep_ms < 0) proximity_beep_ms = 0;
        if (proximity_beep_ms == 0 && nearest_distance < 50000.0f) {
            // The beeps quicken with nearness: a distance of 25000 waits 1050 ms, 1000 waits 90
            // ms, and the wait approaches 50 ms at contact.
            proximity_beep_ms = static_cast<int32_t>(nearest_distance / 25 + 50);
            sound_play("BEEP11.WAV", nullptr, nullptr, 0, 0.825f, 0);
        }
    }

    // 28.
    for (int i = 0; i < CYCLE_TIMERS; ++i)
        if (cycle_ms[i] > cycle_periods[i]) cycle_ms[i] -= cycle_periods[i];

    // 29-33.
    main_loop_advance_time();

    // 34, 35.
    main_loop_klaxon();
    main_loop_consumption();

    // 36. Messages of the player asset manager.
    while (papi_messages_rewind(papi) > 0) {
        const int speaker = papi_message_speaker(papi);
        const char* text = papi_message_text(papi);
        const char* voice1 = papi_message_voice1(papi);
        const char* voice2 = papi_message_voice2(papi);
        if (DebugLog)
            std::fprintf(DebugLog, "msg:%d:%s:%s:%s:\n", speaker, text ? text : "", voice1 ? voice1 : "",
                         voice2 ? voice2 : "");
        const char* voices[3] = {voice1, voice2, nullptr};
        people_say(speaker, text ? text : "", voices, 1000, 15, 0);
        // Removing the message is what lets the loop end. It comes last because the text and voice
        // pointers were obtained from that message.
        papi_message_remove(papi);
    }

    // 37, 38.
    bitmap_purge(static_cast<uint32_t>(frame_ms), 0);
    asteroid_cells_expire(static_cast<uint32_t>(frame_ms), 0);
    scope_end();
    return true;
}

uint8_t mode_flags[MODE_FLAG_COUNT] = {};
