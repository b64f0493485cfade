#pragma once
// The saved game of the world.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Writes the whole world to "save\player.sav" of the game folder, through a
// new file renamed into place. Nothing is written while the asset object's
// scenario-selection flag is set, nor while the profile of the world is
// outside 0-9 (which also clears the controlled craft): true then, as after
// a save that was written. False when the file could not be written whole:
// the previous file is then left as it was, and the failure is told once.
bool save_game();
// The image save_game writes (numbering every region's objects first).
std::vector<uint8_t> save_world_image();

// Reads the saved game "save\player.sav" back into the world: 1 when it was
// loaded, 0 when there is none (no asset object, no file, an empty file) or
// it is damaged. It first clears the script flag table and takes the
// current profile number from the settings (world_profile). A damaged file
// is told in the debug log, on standard error and on the loading screen;
// everything the load built is released, so the caller builds a new world.
int load_game();
// The loader on an image in memory: 1 when the world was read, else 0 with
// the reason in `error` and everything read released.
int load_world_image(const void* data, size_t size, std::string* error);
// One frame of the loading screen: "GAME_RESTORE" centred, the text (when
// given) at the bottom right.
void save_progress(const char* text);
// Tests: told every text save_progress is given (null for none).
extern void (*save_progress_observer)(const char* text);
// 1 once a saved world has been loaded; a restart that builds a new world
// clears it.
extern int32_t saved_world_flag;
// Called once half of the image has gone into the new file
// (a test ends the process there).
extern void (*save_game_midway_hook)();

// The group of a craft slot: 0 for slot 0 and below (the command craft), 1
// for 1-16 (fighters), 2 for 17-32 (shuttles), 3 for 33-48 (other craft), 4
// above; and the slot's index within its group (0 for group 0).
int craft_slot_group(int slot);
int craft_slot_group_index(int slot);

// ---- the object records of the saved world -----------------------------------------
//
// Every object of a region's dynamic list is stored as one object record:
// 'D' for a dynamic object, 'C' for one of the 67 craft slots (the raw
// craft-slot image, the object's records and the craft-slot extras). The
// writers append to a ByteWriter; the readers take their bytes from a
// save_reader, which carries the first error found. A reader never ends the
// program: a damaged record is a false result with the error text, and the
// caller decides what becomes of the load.
//
// Object references are read as pending fix-ups {region index, serial,
// pointer to fill} on one module-wide list and resolved once the whole world
// is in memory (save_fixups_resolve).

#include "engine/math/bytes.h"

struct anomaly_node;
struct craft_slot;
struct dynamic;
struct object_header;
struct region;
struct vec3d;

// The reading side of a saved world: the bytes and the first error.
struct save_reader {
    ByteReader in;
    std::string error;
    // The craft slots whose records this read has taken (by slot index): a
    // slot is one object of the world, saved once.
    std::vector<bool> craft_slots_read;

    save_reader(const void* data, size_t size) : in(data, size) {}
    bool ok() const { return error.empty(); }
    // Records the error (the first one stays) and returns false.
    bool corrupt(const char* text);
    // False with "Save file Corrupt, unexpected end of file" once a read
    // has passed the end of the bytes.
    bool check();
};

// ---- encodings -------------------------------------------------------------------------
// A vec3d: three doubles.
void save_vec3d(ByteWriter& out, const vec3d& v);
void load_vec3d(save_reader& r, vec3d& v);
// Text field: byte length L, then the L characters and a zero byte (a null or
// empty text is the byte 0). Texts over 255 characters are cut to 255.
void save_text_field(ByteWriter& out, const char* text);
// Reads a text field into a new block of L + 1 bytes that replaces *field
// (freed); L = 0 leaves a null text.
bool load_text_field(save_reader& r, char** field);
// Object reference: int32 serial, then int16 region index when the serial
// is not 0. An object outside the region table counts as none.
void save_object_ref(ByteWriter& out, const object_header* obj);
// Reads a reference: *target becomes null and, for a non-null reference, a
// fix-up of it is put on the list. A dynamic target is given only a full
// dynamic when the fix-ups are resolved.
bool load_object_ref(save_reader& r, dynamic** target);
bool load_object_ref(save_reader& r, object_header** target);
// Region reference: int16 region index + 1, 0 for none.
void save_region_ref(ByteWriter& out, const region* reg);
// Takes the region at once; an index outside the table is corrupt.
bool load_region_ref(save_reader& r, region** target);
// Anomaly reference: int16 serial, then int16 0 when the serial is not 0.
void save_anomaly_ref(ByteWriter& out, const anomaly_node* node);
// Resolved at once against the anomalies of `reg` (null when none matches).
bool load_anomaly_ref(save_reader& r, region* reg, anomaly_node** target);

// The saved-game serial (int32 at 46) and saved-region index (int16 at 44)
// of an object.
int32_t object_save_serial(const object_header* obj);
void object_set_save_serial(object_header* obj, int32_t serial);
int16_t object_save_region(const object_header* obj);
void object_set_save_region(object_header* obj, int16_t index);
// Numbers a region for the saved game: its site objects are chained into
// its scene, every object walked gets the region's index and each object
// with the header flag the next serial from 1. With set_region (the
// loader's pass) those objects also get the region as their region.
void save_number_region(region* reg, bool set_region);
// Numbers a region's anomalies 1..n in list order.
void save_number_anomalies(region* reg);

// ---- the pending fix-up list -------------------------------------------------------------
// The number of pending fix-ups.
int save_fixup_count();
// Resolves every pending fix-up against the loaded regions (the first
// header-flagged object of that region with that serial; a region not
// loaded or a serial not found leaves the pointer null) and empties the list.
void save_fixups_resolve();
// Empties the list without filling any pointer.
void save_fixups_clear();

// Every allocation of the readers: a negative size is the error "Allocation
// Error loading save game" (null); a failed allocation goes to alloc_failed.
// The block is zeroed; free it with free().
void* save_alloc(save_reader& r, int64_t size);

// ---- object records ----------------------------------------------------------------------
// The object header record and the object body record of an object.
void save_object_header(ByteWriter& out, const dynamic* obj);
bool load_object_header(save_reader& r, dynamic* obj);
void save_dynamic(ByteWriter& out, dynamic* obj);
bool load_dynamic(save_reader& r, dynamic* obj);
// The craft-slot extras after the body record of a 'C' record.
void save_craft_slot_extras(ByteWriter& out, const craft_slot* slot);
bool load_craft_slot_extras(save_reader& r, craft_slot* slot);

// One whole object record: 'D' for an object whose craft-slot index is
// outside 0..66, 'C' (raw image, records, extras) for a craft slot.
void save_object_record(ByteWriter& out, dynamic* obj);
// Reads the record after its marker byte ('D' or 'C', already read) into
// region `reg`: a 'D' record makes a new object, a 'C' record rebuilds its
// craft slot; the object is linked into the region behind `after` and
// returned. On an error the result is null, nothing read stays allocated
// and the fix-ups of the record are dropped; the object of a 'D' record is
// deleted, a craft slot is left released (dynamic_free).
dynamic* load_object_record(save_reader& r, int marker, region* reg, dynamic* after);
