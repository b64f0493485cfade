#pragma once
// Mission scripts: loading the current mission's objects, nodes, timed
// events, ACM table and string table (scripts_load.cpp, parsers in
// mission_file.h), the interpreter with its conditions, object selectors and
// the per-script-id flag table (scripts_run.cpp), the byte code itself
// (script_code.h), the signals and the active combat mission schedule.

#include <cstdint>
#include <string>

struct AcmRecord;
struct object_header;
struct region;
struct dynamic;

// Advances the active combat mission schedule once per loop pass.
void acm_tick();
// The end request of the mission script system (4 = the script ends the
// career, reason "R"); 0 none.
extern int32_t script_end_request;
// --- the mission files -------------------------------------------------------
// The file name of the current mission with that extension ("MIS", "DAT"):
// the mission name of the player asset object.
std::string mission_file_name(const char* extension);
// The string table "%s.DAT": loaded on the first request after it was
// freed; a missing or damaged file is fatal.
void script_strings_load();
void script_strings_free();
// The number of entries of the loaded table (0 while not loaded).
int script_string_count();
// The text of a mission string; "" for an id outside the table, entry 0 and
// entries without text. Never null.
const char* script_string(int id);
// True when an object of the region's object list has that id (script id,
// else fixed id).
bool region_has_object_id(const region* r, int id);
// Frees every region's node table and every site's debris field.
void mission_nodes_free();

// --- the ACM schedule's state (records of the mission file) ---------------------
extern AcmRecord* acm_table;
extern int acm_count;
extern AcmRecord* acm_current;     // null before the first tick
extern int32_t acm_due_minute;
extern int32_t acm_state;          // 0 not started, 1-3 phases, 4 finished
// The current gear profile of the career actions, -1 none.
extern int32_t script_gear_profile;

// --- the interpreter (scripts_run.cpp) ------------------------------------------
// The bytes of an object's script: [begin, end), end one past the end byte;
// null for an object without a script.
const uint8_t* script_begin(const dynamic* obj);
const uint8_t* script_end(const dynamic* obj);
// Runs one event block of self's script.
void script_run(dynamic* self, const uint8_t* block);
// The instruction after pos; a skip instruction continues L bytes after it.
// Null at the end of the walk.
const uint8_t* script_next_instruction(const dynamic* self, const uint8_t* pos);
// The next event block after pos (a block or a group header) among the
// active groups; null at the end of the event area.
const uint8_t* script_next_block(const dynamic* self, const uint8_t* pos);
// The first group header found by walking from the script start (null when
// the script has none), and the first block of the active groups.
const uint8_t* script_first_group(const dynamic* self);
const uint8_t* script_first_block(const dynamic* self);
// Evaluates condition `cond` of a conditional prefix (its bytes at prefix,
// a and b its operands); conditions above 35 are false.
bool script_condition(dynamic* self, int cond, int a, int b, const uint8_t* prefix);
// Object selectors: the object a 16-bit selector names, seen from self.
object_header* script_find_object(dynamic* self, int selector);
dynamic* script_find_full_object(dynamic* self, int selector);
bool selector_matches(const dynamic* self, const object_header* obj, int selector);
// Runs of more instructions than this end with a "SCRIPT ERROR" line.
constexpr int SCRIPT_RUN_BUDGET = 4096;

// The per-script-id flag table, ids 2048..4095; other ids read 0 and are
// not written.
constexpr int SCRIPT_FIRST_ID = 2048;
constexpr int SCRIPT_ID_COUNT = 2048;
extern uint32_t script_id_flags[SCRIPT_ID_COUNT];
enum : uint32_t {
    SCRIPT_FLAG_ARRIVED = 0x1,
    SCRIPT_FLAG_KILLED = 0x2,
    SCRIPT_FLAG_SOS = 0x4,
    SCRIPT_FLAG_DISABLED = 0x8,
    SCRIPT_FLAG_UNUSED = 0x10,
    SCRIPT_FLAG_DOCKED = 0x20,
    SCRIPT_FLAG_USER1 = 0x40,   // flag1 … flag9: 0x40 << (n - 1)
    SCRIPT_FLAG_CONTACT = 0x8000,
    SCRIPT_FLAG_MAP_LEFT = 0x10000,
};
void script_id_flag_set(uint32_t bits, int id);
void script_id_flag_clear(uint32_t bits, int id);
uint32_t script_id_flag_test(uint32_t bits, int id);
void script_flag_set_by_selector(uint32_t bits, dynamic* self, int selector);
void script_flag_clear_by_selector(uint32_t bits, dynamic* self, int selector);
uint32_t script_flag_test_by_selector(uint32_t bits, dynamic* self, int selector);
// Clears the whole table (before a saved world is tried).
void script_id_flags_clear();
// What a run does after an action: go on with the next instruction, end,
// or skip the instruction that follows (a visitor action that failed).
enum ScriptActionResult {
    SCRIPT_ACTION_NEXT = 0,
    SCRIPT_ACTION_END = 1,
    SCRIPT_ACTION_SKIP_NEXT = 2,
};
// Carries out one action instruction of a run (whole, before end)
// (scripts_actions*.cpp, one file per family of actions).
ScriptActionResult script_action(dynamic* self, const uint8_t* pos, const uint8_t* end);

struct region;
struct dynamic;
struct model_group;
// Loads a region scene file ("%s.3DC", or "NULL.3DC" for a surface region)
// into a cached scene group and binds the region's sites to its objects
// (scene_file.cpp). Without a region the file is only read and checked: the
// result is null. A missing or damaged file, or a site left unbound, ends
// the game; a file that is no scene gives null.
model_group* scene_file_load(const char* file_name, region* r);
// Adds the mission's objects of a region to its object list (none when its
// header word is 0; an id the region already holds is skipped). A missing or
// damaged mission file is fatal.
void mission_objects_load(region* r);
// Starts the script of an object of a region. For now: nothing.
void script_object_start(region* r, dynamic* obj);
// The object the scripts' detection test last found, null when none.
extern dynamic* script_detect_object;
// Runs every user-event block with that key in every object of every loaded
// region. For now: nothing (no scripts are loaded).
void script_signal_user_event(int key);
// Arms the detection block at the offset of the object's script. For now:
// nothing.
void script_arm_detection(dynamic* obj, int offset);

// The mission's ACM table (acm_load resets the schedule first; a missing or
// damaged file is fatal), and the node tables, debris fields and timed user
// events of the mission file.
void acm_load();
void acm_free();
void mission_nodes_load();
// Closes the open mission-script input stream. For now: nothing is open.
void script_stream_close();
// Script signals of an object: its first '%' block (restart), its
// first-entry blocks, its arrival, and the step to its next navigation
// instruction. For now: nothing (no scripts are loaded).
void script_signal_restart(dynamic* obj);
void script_signal_enter(dynamic* obj);
void script_signal_arrival(dynamic* obj);
void script_step_navigation(dynamic* obj);
// The scripts' game-minute offset of the planets' time of day (0 until the
// scripts set one).
extern int32_t script_time_offset;

// Runs the detection blocks of the object's mission script. For now:
// nothing.
void script_signal_detection(dynamic* obj);
// True when the object's script id already has its arrived flag. For now:
// false.
bool dynamic_arrival_signalled(const dynamic* obj);

// The mission scripts' 12-second step. For now: nothing.
void script_tick();

// The mission scripts hear of an object's damage and death: its killer, its
// destruction, the first attack on it, its fall to disabled, and each change
// of its health percentage. For now: nothing (no scripts are loaded).
void script_signal_killed_by(dynamic* obj, dynamic* killer);
void script_signal_destroyed(dynamic* obj);
void script_signal_attacked(dynamic* obj);
void script_signal_damaged(dynamic* obj);
void script_signal_damage_level(dynamic* obj, int old_health, int new_health);
// The object's script learns that it docked with the object of that
// reference id. For now: nothing.
void script_signal_docked(dynamic* obj, int ref_id);
// The reference id the scripts know an object by: its script id, else its
// fixed id.
int object_ref_id(const dynamic* obj);
// The script block for entering region `region_index` runs. For now:
// nothing.
void script_signal_command(dynamic* obj, int region_index);
// The contact signal of the object's script: other came into contact with
// it. For now: nothing.
void script_signal_contact(dynamic* obj, dynamic* other);

// --- the world switches the script actions set (scripts_actions*.cpp) ----------------
// Automatic generation of wings in every region (1 on).
extern int32_t script_autogen;
// The fleet-command switch and the ACM schedule's skip-enable switch.
extern int32_t script_fleet_command;
extern int32_t script_acm_skip_enabled;
// Set once a planet was destroyed by a script.
extern int32_t script_planet_destroyed;
// The name the crew message service shows for the remote speaker (-34).
extern char script_remote_speaker[64];
// The detection block the detection signal last disarmed, and its object;
// "reenable" arms it again later. Null / -1 when none.
extern dynamic* script_reenable_object;
extern int32_t script_reenable_block;

// The player's career (0-9) with its texts: the career number, the asset
// class and model "NONE", the player's own model, sex and portrait (the
// commander's portrait texture), a new career and its gear; for a profile
// >= 0 the gear profile of the career. The female variant differs only for
// the commander (career 0). Careers above 9 change only the number and the
// two "NONE" texts.
void player_set_career(int career, int profile, bool female);
// The names of the careers 0-9 ("COMMANDER" …), null outside.
const char* player_career_name(int career);
