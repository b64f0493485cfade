#pragma once
// What the families of script actions share (scripts_actions*.cpp): the
// operand readers, the range check of an operand used as an index, and one
// entry per family. Each family carries out the actions of its opcodes and
// returns false for an opcode that is not its own.
//
// script_run hands over only whole instructions, so every operand a family
// reads at its table offset lies inside the instruction.

#include <cstdint>

#include "engine/math/bytes.h"

struct dynamic;
struct region;

namespace script_ops {

inline int i8(const uint8_t* pos, int offset) { return int8_t(pos[offset]); }
inline int u8(const uint8_t* pos, int offset) { return pos[offset]; }
inline int i16(const uint8_t* pos, int offset) { return bytes_get<int16_t>(pos + offset); }
inline int u16(const uint8_t* pos, int offset) { return bytes_get<uint16_t>(pos + offset); }
inline int32_t i32(const uint8_t* pos, int offset) { return bytes_get<int32_t>(pos + offset); }
inline float f32(const uint8_t* pos, int offset) { return bytes_get<float>(pos + offset); }

// The label of an object for the debug lines ("" for null).
const char* label(const dynamic* obj);
inline const char* on_off(int value) { return value ? "ON" : "OFF"; }

// True when first <= value <= last; otherwise the "SCRIPT ERROR" line of
// the action's operand and false, so that the action does nothing.
bool in_range(dynamic* self, const uint8_t* pos, const char* what, int value, int first, int last);
// The region a region operand names, null (after the error line) when it
// names none; with own_at_count, the region count means self's own region.
region* region_operand(dynamic* self, const uint8_t* pos, int value, bool own_at_count);

// The definition a class index names (drawn for an abstract class), -1
// after the error line for an index outside the class table or an abstract
// class with nothing concrete below it.
int class_definition(dynamic* self, const uint8_t* pos, int index);

}  // namespace script_ops

// Set by script_run at the start of each run; the first navigation action of
// the run frees the subject's old path and clears it.
extern bool script_first_navigation;

// The families (each in its own file).
bool script_actions_orders(dynamic* self, const uint8_t* pos);
bool script_actions_switches(dynamic* self, const uint8_t* pos);
bool script_actions_cargo(dynamic* self, const uint8_t* pos);
bool script_actions_world(dynamic* self, const uint8_t* pos);
bool script_actions_player(dynamic* self, const uint8_t* pos);
// The order of "Launch" (63) to the new wing's leader by its order opcode,
// with the four operands, selectors seen from the launching object.
void script_launch_order(dynamic* self, dynamic* leader, int op, int p1, int p2, int p3, int p4);
// The tow kind of a tow code (169 -> 2, 170 -> 1, else 0) and the delivery
// mode of a mode code (12 -> 3, 17 -> 2, 84 -> 1, else 0).
int script_tow_kind(int code);
int script_tow_mode(int code);
// The planet time offset of "Set TOD": the time hhmm against the local
// minute, as a share of the day length; false when the time is the minute
// already (nothing changes).
bool script_time_of_day_offset(int hhmm, int minute, uint32_t day_length, uint32_t* offset);
