#pragma once
// The in-game main loop: one pass per drawn frame, from entering a game
// until the player leaves it, with the frame time, game time, the timed
// event clocks and the command craft's consumables and alarms.

#include <cstdint>
#include <string>

#include "engine/models/frame_counter.h"
#include "engine/math/vecmath.h"

struct dynamic;
struct region;

// --- loop globals ----------------------------------------------------------------
extern int32_t frame_ms;          // 100 on entry, then measured and clamped to 5-500
extern int32_t last_clock;        // clock_ms at the last measurement
extern int32_t loop_state;        // 0 go on; 1, 2, 3 end the loop
// The loop's ends the screens ask for: the program's end, the main menu.
constexpr int32_t EXIT_PROGRAM = 1, EXIT_TO_MAIN_MENU = 2;
extern int16_t active_screen;     // 20 the flight screen
extern int16_t return_screen;
// The text of the last screen request, the screen argument: "K", "D", "R"
// or "T" for the career screen, the Commlink page code, a system name.
extern std::string end_reason;
extern int32_t world_profile;     // profile 0-9 of the world in memory, -1 none
extern dynamic* player_object;    // the controlled craft slot, null while none
extern int32_t camera_sequence_state;
extern int8_t time_compression;   // frame time x 2^n
extern int32_t minute_ms;         // ms left of the current game minute
extern int32_t game_minute;       // game minutes since the world was built
extern int32_t event_clock_ms;    // the time base of the millisecond event queue
extern int32_t game_step_ms;      // ms left to the next 12-second step
extern int32_t blink_750;
extern int32_t blink_bit;
// 2^k, k the game clock's 100-ms count mod 16: the widening ring of a
// disabled contact.
extern int32_t pulse_value;
extern int32_t tick_100ms;
extern int32_t tick_100ms_rest;
constexpr int CYCLE_TIMERS = 8;
extern int32_t cycle_ms[CYCLE_TIMERS];
extern const int32_t cycle_periods[CYCLE_TIMERS];
extern int32_t run_clock_a;
extern int32_t run_clock_b;
extern float fade_in;
// The world's settling factor: 0 at each world start and restart, rising by
// 0.01 a pass to 1.0 (fade_in); the sea, ground and person movement scale
// their buoyancy, rocking and sinking by it.
inline float world_settle() { return fade_in; }
// The two wave clocks (ms): each pass adds the frame time to the first and
// 17/16 of it to the second; the sea movement takes its wave phases from them.
extern int32_t wave_clock[2];
extern float nearest_distance;
extern vec3d nearest_position;
extern int32_t proximity_beep_ms;
extern int32_t klaxon_ms;
extern int32_t klaxon_repeats;
extern int32_t radar_sweep_ms;
extern int32_t tour_end_flag;

// Screen ids the loop uses.
constexpr int16_t SCREEN_AFTER_TOUR = 1;
constexpr int16_t SCREEN_CAREER = 17;
constexpr int16_t SCREEN_FLIGHT = 20;
constexpr int16_t SCREEN_LEAVE_FLIGHT = 25;
constexpr int16_t SCREEN_FRONTEND_ENTRY = 10;
constexpr int16_t SCREEN_PROFILE = 27;

constexpr int32_t GAME_MINUTE_MS = 60000;
constexpr int32_t GAME_STEP_MS = 12000;

// --- the loop ------------------------------------------------------------------------
// Runs the loop until it ends; returns loop_state (1, 2 or 3).
int main_loop();
// The set-up on entry to the loop.
void main_loop_enter();
// One pass; false when the loop ends (the frame scope is then closed).
bool main_loop_pass();
// Steps 29-33 of a pass: measure the frame time and advance the game minute,
// the event clocks and the 12-second step.
void main_loop_advance_time();
// Step 35: the command craft's tractor, cloak, shields and reactor fuel.
void main_loop_consumption();
// Step 34: the klaxon while a hostile object is in the command craft's region.
void main_loop_klaxon();
// The time-skip keys (with the cheats switch).
void main_loop_time_skip();

// Services the loop calls where tests record what it asks for.
struct MainLoopHooks {
    void (*event_fire_due)(int queue, int32_t now);
    void (*vxf_elapse_time)();
    void (*sound_queue_voice)(const char* wav_name, int ttl_minutes);
    void (*dynamic_vanish_countdown)(dynamic* obj, int ms);
    bool (*key_held)(int scan_code);
    void (*key_handler)();                    // key_commands or fp_key_commands
    bool (*hostile_in_command_region)();     // the klaxon's check
};
extern MainLoopHooks main_loop_hooks;
// The default services.
MainLoopHooks main_loop_default_hooks();

// The five one-byte mode flags of the flight and command state (0 or 1),
// saved as bits 0..4 of one byte: 0 a flag of the key commands and the
// player's flight step, 1 a key-command flag the scripts and the combat
// schedule also set, 2 and 4 the two weapon-control flags, 3 the flag of the
// fleet command-and-control check. Nothing reads them yet.
constexpr int MODE_FLAG_COUNT = 5;
// Bit 3 of the saved mode byte is the mission script's fleet-command switch
// (fleet_command_override), which is kept there and not in mode_flags.
constexpr int MODE_FLAG_FLEET_COMMAND = 3;
extern uint8_t mode_flags[MODE_FLAG_COUNT];
