#pragma once
// Object definitions: the fixed data of every kind of object, read once at
// start-up from "objdefs.dat".
//
// The file holds a header (u16 count N, u16 unused), N raw 213-byte records,
// N side records (model file name, display name, environment flags) and a
// trailing u16, the spent-weapon definition index. The record layout is a
// file format; object_def below is its in-memory form, decoded field by field
// at the record's offsets (object_def_decode). Its pointer fields are null
// after loading and its cache fields are filled by the game on first use.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/math/vecmath.h"

// Size in bytes of one definition record in "objdefs.dat".
constexpr size_t OBJECT_DEF_RECORD_SIZE = 213;

// Tag points of one hardpoint type of the definition's model, collected by
// the first object created from it: count pairs of vec3d (start, end). A
// negative count means not collected yet.
struct object_def_tags {
    int16_t count;
    vec3d* points;  // heap (malloc), null until collected
};

// Kind codes (the CLASS field) that several modules test by number.
enum : int16_t {
    OBJKIND_WEAPON = 0,
    OBJKIND_CIVIL = 2,
    OBJKIND_MILITARY = 3,
    OBJKIND_CARGO = 4,
    OBJKIND_PERSON = 5,
    OBJKIND_ASTEROID = 6,
    OBJKIND_MINE = 10,
    OBJKIND_PROBE = 12,
    OBJKIND_SHUTTLE = 20,
    OBJKIND_TRANSPORT = 21,
    OBJKIND_FIGHTER = 22,
    OBJKIND_CRUISER = 23,
    OBJKIND_CARRIER = 24,
    OBJKIND_STATION = 26,
    OBJKIND_NONE = 43,
};

// Flag bits (the FLAGS field).
enum : uint32_t {
    OBJDEF_FREE_FLYING = 0x8,
    OBJDEF_SEABED_MOBILE = 0x10,
    OBJDEF_MOVER = 0x20,
    OBJDEF_PROPULSION = 0x80,
    OBJDEF_NOT_COLLIDABLE = 0x800,
    OBJDEF_WEAPON = 0x4000,
    OBJDEF_LIVE_WEAPON = 0x10000,
    OBJDEF_FLOAT_MOBILE = 0x80000,
    OBJDEF_RESPAWN_HIDDEN = 0x100000,
    OBJDEF_TOWABLE = 0x200000,
    OBJDEF_NO_SHOCKWAVE = 0x400000,
};

// One definition. The comment of each member gives its offset in the record.
struct object_def {
    int32_t energy;               //   0 ENERGY
    vec3d cockpit_point;          //   4 cockpit control point (model coordinates), cache
    int32_t life_ms;              //  28 remaining life at creation
    int32_t shields;              //  32
    int32_t hull;                 //  36
    int16_t kind;                 //  40 CLASS: kind code 0..42
    uint32_t flags;               //  42 FLAGS
    int32_t value;                //  46 VALUE
    int32_t rebuild_minutes;      //  50 respawn time in game minutes
    float base_height;            //  54 cache: origin to bounding-box bottom; -1 = not computed
    float min_altitude;           //  58
    float ceiling;                //  62 0 = none
    float close_distance;         //  66
    float acc;                    //  70 ACC
    float dec;                    //  74 DEC
    int32_t vmax;                 //  78 VMAX
    int32_t vcrs;                 //  82 VCRS
    int32_t vmin;                 //  86 VMIN
    int32_t jump_time_base;       //  90 hyperspace drive time base (ms)
    int32_t jump_recharge_ms;     //  94 hyperspace drive recharge (ms)
    int32_t spin[3];              //  98 SPIN x, y, z
    float yaw_rate;               // 110 RATES (printed third)
    float roll_rate;              // 114 RATES (printed second)
    float pitch_rate;             // 118 RATES (printed first)
    float bounce;                 // 122 ground bounce factor
    int32_t service_time;         // 126
    int32_t gun_range;            // 130 GRANGE
    int32_t gun_recharge_ms;      // 134 TGCHARGE
    int32_t reload_ms;            // 138 TMRELOAD
    int32_t acquire_ms;           // 142 TMACQ
    int32_t unused_146;           // 146 not read by the game
    float min_range;              // 150 MIN R
    float max_range;              // 154 MAX R
    uint8_t weapon_subkind;       // 158
    object_def_tags turret_tags;  // 159 count, 161 pointer: type 6 (turrets)
    object_def_tags gun_tags;     // 165 count, 167 pointer: type 8 (guns)
    object_def_tags missile_tags; // 171 count, 173 pointer: type 3 (missile tubes)
    object_def_tags bay_tags;     // 177 count, 179 pointer: type 4 (bay doors)
    object_def_tags launch_tags;  // 183 count, 185 pointer: type 2 (launch points)
    char* beam_texture;           // 189 cache: heap (malloc) text, null until first use
    uint8_t unused_193[4];        // 193 not read by the game
    float beam_width;             // 197 cache: the model's size (bounding-box diagonal), set with beam_texture
    int32_t class_var30;          // 201 cache: negative = not looked up
    float class_var31;            // 205 cache: negative = not looked up
    float class_var32;            // 209 cache: negative = not looked up
};

// The side record of a definition.
struct object_def_info_rec {
    char* model_file;    // heap text, for example "DJP.3D"
    char* display_name;  // heap text
    int32_t env_flags;   // 0x400, 0x800, 0x1000: where a weapon can be used
};

extern object_def* object_def_table;
extern object_def_info_rec* object_def_info;
extern int object_def_count;
// Definitions whose model file is "DJP.3D" and "SUPPLY_PLATFORM.3D"
// (without regard to case; the last one wins), -1 when there is none.
extern int objdef_djp_index;
extern int objdef_supply_platform_index;
// The spent-weapon definition: the file's trailing word.
extern int objdef_spent_index;

// Decodes one 213-byte record. Pointer fields become null and the
// base-height cache -1.0; every other field is taken from the record.
void object_def_decode(const uint8_t* record, object_def& out);
// Encodes a definition into a 213-byte record: pointer fields are written as
// 0, every other field as it stands.
void object_def_encode(const object_def& def, uint8_t* record);
// A definition as a new file carries it: all zero, the caches empty
// (negative) and the tag-point counts not collected (-1).
object_def object_def_blank();

// Parses a whole "objdefs.dat" image into the global tables, replacing what
// they held. Returns the spent-weapon definition index, or -1 with a message
// in `error` (when given) for a damaged image; the tables are then empty.
int objdefs_parse(const uint8_t* data, size_t size, std::string* error);
// Reads `file_name` from the first resource archive and parses it. Returns
// the spent-weapon definition index, or -1 with a message in `error`: a
// missing member gives "Error Loading OBJDEFS.DAT".
int objdefs_load(const char* file_name, std::string* error);
// Frees the tables, with the cache texts and tag points the game filled in.
void objdefs_free();

// The definition of an index, or null when it is outside the table.
object_def* objdef_at(int index);
// The model file name of a definition ("" when the index is outside the table).
const char* objdef_model_file(int index);
// The first definition whose model file name equals `model_file` without
// regard to case, or -1.
int objdef_find_model(const char* model_file);
