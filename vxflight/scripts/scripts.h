#pragma once
// Mission scripts: the active combat mission schedule, the end request and
// the mission string table.

#include <cstdint>

// Advances the active combat mission schedule once per loop pass.
void acm_tick();
// The end request of the mission script system (4 = the script ends the
// career, reason "R"); 0 none.
extern int32_t script_end_request;
// Frees the mission string table and resets its count.
void script_strings_free();

struct region;
struct dynamic;
struct model_group;
// Loads a region scene file ("%s.3DC", or "NULL.3DC" for a surface region)
// into a cached scene group and binds the region's sites to its objects.
// For now: an empty scene group of that name (no objects), added to the
// group cache; the sites stay without objects.
model_group* scene_file_load(const char* file_name, region* r);
// Adds the mission's objects of a region to its object list. For now:
// nothing.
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

// The mission's ACM schedule and its waypoint nodes and debris fields. For
// now: nothing is loaded (no mission file yet), and freeing has nothing to do.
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

// Clears bits of the per-script-id flag table (the take-off clears
// 0x10000, the landed flag a mission script sees). For now: nothing (the
// table is not built).
void script_id_flag_clear(uint32_t bits, int id);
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
