#pragma once
// The mission script byte code itself: the instruction length table that
// every walker uses (the game's interpreter and signals, the mission
// assembler), the action opcodes and their debug names, the event-block
// header types, and the check every script passes once at load before any
// of it runs. Nothing here touches the world.
//
// A script is L bytes followed by the end byte 0xDD that the loader
// appends; a view of it is [begin, end) with end one past the 0xDD.

#include <cstddef>
#include <cstdint>
#include <string>

// Opcodes with a fixed role in the layout.
enum ScriptOp : uint8_t {
    SOP_START = 5,         // start instruction, length by its kind byte
    SOP_NAV_END = 6,       // end of the navigation preamble
    SOP_GROUP = 19,        // [19][int16 ACM id][int16 group length]
    SOP_GROUP_END = 45,    // closes a group
    SOP_SET_CAREER = 109,  // [109][career][int16 gear profile]: a new career, male
    SOP_SET_CAREER_F = 110,  // the same, female
    SOP_SET_CRAFT = 135,   // [135][int16 definition]: a new career in that craft
    SOP_RETURN = 162,      // ends a run
    SOP_SKIP = 163,        // [163][int16 L]: continue L bytes after it
    SOP_IF = 0x9D,         // [9D][cond][int16 a][int16 b][int16 skip]: skip when false
    SOP_IFNOT = 0x9E,      // the same, skip when true
    SOP_END = 0xDD,        // end byte of every script
};

// Event-block types (the first byte of a block header).
enum ScriptBlockType : uint8_t {
    SBLK_ENTER = 20,
    SBLK_USER = 21,
    SBLK_ATTACKED = 22,
    SBLK_DAMAGE_LEVEL = 23,
    SBLK_REACH = 24,
    SBLK_COMMAND = 25,
    SBLK_KILLED_BY = 26,
    SBLK_CONTACT = 27,
    SBLK_DISABLED = 28,
    SBLK_DETECT = 29,
    SBLK_DETECT_OFF = 30,
    SBLK_DETECT_BY = 31,
    SBLK_DETECT_BY_OFF = 32,
    SBLK_ARRIVAL = 33,
    SBLK_DESTROYED = 34,
    SBLK_UNUSED = 35,
    SBLK_CLEAR = 36,
    SBLK_RESTART = 37,
    SBLK_DOCKED = 99,
    SBLK_MAP_LEAVE = 100,
};

// Kinds of the start instruction (byte at offset 5).
enum ScriptStartKind : uint8_t {
    SSTART_NEAR = 8,
    SSTART_ZONE = 9,
    SSTART_ORBIT = 10,
    SSTART_ANYWHERE = 11,
    SSTART_FORMATION = 12,
};

// The conditional prefixes step 8 bytes; conditions above this evaluate false.
constexpr int SCRIPT_PREFIX_LENGTH = 8;
constexpr int SCRIPT_LAST_CONDITION = 35;

// The length of the instruction at pos, opcode included; 0 when the walk
// ends there: pos null or at end, an opcode without a length (0xDD among
// them), or an instruction whose counted length does not fit before end.
int instr_length(const uint8_t* pos, const uint8_t* end);
// True for the event-block header types.
bool script_is_block_type(uint8_t op);
// True when the byte is an action opcode.
bool script_is_action(const uint8_t* pos);
// The debug name of the action at pos into buf (at least 64 bytes); pos
// must hold a whole instruction before end. Returns buf.
const char* script_op_name(const uint8_t* pos, const uint8_t* end, char* buf, size_t size);
// The plain name of an opcode as the debug table gives it ("Launch",
// "Set Weather %d", "flag3", …), null when it has none.
const char* script_op_base_name(uint8_t op);

// Checks a script of `length` bytes (bytes[length] must be the end byte):
// the instruction walk from the start stays inside the bytes; every group
// length, block length, prefix skip and skip instruction lands forward on
// a walked position. False with the offset and the reason in `error`.
bool script_check(const uint8_t* bytes, size_t length, std::string* error);

// Checks the mission string ids a script's instructions name (the texts of
// say and broadcast, zones, names, sounds, the start zone) against a string
// table of `string_count` entries: each is 0 (no text) up to
// string_count - 1. The script has passed script_check. False with the
// offset, the instruction and the id in `error`.
bool script_check_texts(const uint8_t* bytes, size_t length, int string_count, std::string* error);
