// The action instructions of a script run: script_action hands each action
// to its family (orders, switches, cargo, world, player record; a file
// each) and carries out the small families itself: the script flags and
// timed events, the ACM schedule's switches, the visitor lists, speech and
// the control actions. The run has already written the action's debug line.
#include <cstdio>
#include <cstring>

#include "vxflight/hud/info.h"
#include "vxflight/people/people.h"
#include "vxflight/scripts/mission_file.h"
#include "vxflight/scripts/script_code.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/scripts/scripts_actions.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/class.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/event.h"
#include "vxflight/world/region.h"

using namespace script_ops;

// Each call decodes one instruction: the opcode byte at pos picks the handler, and operands are
// read at fixed offsets behind it. Opcodes that the switch in script_action does not take are
// offered to the family functions in turn until one accepts. The script_ops helpers turn raw
// operand numbers into checked regions and class definitions and log a refused value, so a handler
// can just return on failure. The result steers the caller's walk: go on, end the run, or skip the
// next instruction.
int32_t script_autogen = 1;
int32_t script_planet_destroyed = 0;
char script_remote_speaker[64] = {};
bool script_first_navigation = true;

// The remote speaker of the crew messages (speaker -34).
constexpr int SPEAKER_REMOTE = -34;

namespace script_ops {

const char* label(const dynamic* obj)
{
    return obj ? info_object_label(obj) : "";
}

bool in_range(dynamic* self, const uint8_t* pos, const char* what, int value, int first, int last)
{
    // Both bounds are inclusive, so callers pass count - 1; an empty table then gives a last of -1
    // and refuses every index.
    if (value >= first && value <= last) return true;
    if (DebugLog) {
        const char* name = script_op_base_name(*pos);
        std::fprintf(DebugLog, "SCRIPT ERROR: %s %s: %s %d out of range\n", label(self), name ? name : "action",
                     what, value);
    }
    return false;
}

region* region_operand(dynamic* self, const uint8_t* pos, int value, bool own_at_count)
{
    // Tested before the range check, which would refuse it: with 40 regions, operand 40 means
    // self's own region, while 0 to 39 index the table. Without a region of its own, self falls
    // through to the error line.
    if (own_at_count && value == region_count && self->region_ptr) return self->region_ptr;
    if (!region_table || !in_range(self, pos, "region", value, 0, region_count - 1)) return nullptr;
    return &region_table[value];
}

// Both tests go through in_range so that a refusal is logged. The second passes its truth value
// against the range 1 to 1, so a refused abstract class is logged as 0. Callers must test for a
// negative result before using it as an index.
int class_definition(dynamic* self, const uint8_t* pos, int index)
{
    if (!in_range(self, pos, "class", index, 0, object_class_count - 1)) return -1;
    const object_class& c = object_class_table[index];
    // An abstract class with nothing concrete below it has no definition
    // to give (the pick would end the program).
    if (!in_range(self, pos, "concrete class", c.def_index != 0 || c.descendant_count > 0, 1, 1)) return -1;
    return object_class_pick_def(index);
}

}  // namespace script_ops

namespace {

void signal(dynamic* self, const uint8_t* pos)
{
    (void)self;
    const int key = i16(pos, 1);
    const int32_t minutes = i32(pos, 3);
    if (DebugLog) std::fprintf(DebugLog, "signal...event %d ", key);
    // A key already waiting in the minute queue makes the whole action a no-op, even with zero
    // minutes, so a repeated signal does not stack up events.
    if (!event_user_queued(EVENT_QUEUE_MINUTE, int16_t(key))) {
        if (minutes == 0) {
            if (DebugLog) std::fprintf(DebugLog, "as user event\n");
            script_signal_user_event(key);
        } else {
            if (DebugLog) std::fprintf(DebugLog, "adding %d minutes\n", int(minutes));
            // The sum is made unsigned so that a huge delay wraps instead of overflowing a signed
            // int; at game minute 1000 a delay of 30 falls due at 1030.
            event_post(EVENT_ONE_OFF, nullptr, int32_t(uint32_t(info_game_minutes()) + uint32_t(minutes)),
                       EVENT_QUEUE_MINUTE, 0, int16_t(key), 0);
        }
    }
    if (DebugLog) std::fprintf(DebugLog, "\n");
}

void reenable(const uint8_t* pos)
{
    if (!script_reenable_object || script_reenable_offset < 0) return;
    const int32_t due = int32_t(uint32_t(info_game_minutes()) + uint32_t(i32(pos, 1)));
    event_post(EVENT_RST_DETECT, script_reenable_object, due, EVENT_QUEUE_MINUTE, script_reenable_offset, 0, 0);
}

void acm_off(int finish)
{
    // With no entries, count - 1 below would point before the table.
    if (!acm_table || acm_count <= 0) return;
    acm_current = &acm_table[acm_count - 1];
    acm_state = 3;
    acm_due_minute = 0;
    if (finish == 1) acm_state = 4;
}

// A visitor action's result: a failure skips the next instruction.
ScriptActionResult visitor(dynamic* self, const uint8_t* pos)
{
    bool ok = false;
    switch (*pos) {
    case 115: ok = visitor_remove(2, i16(pos, 1), -1); break;
    case 116: ok = visitor_remove(1, i16(pos, 1), -1); break;
    case 117: ok = visitor_remove(0, i16(pos, 1), -1); break;
    case 118:
        // The region test comes first and short-circuits: when self is not in the command craft's
        // region, nothing is added and the action counts as failed.
        ok = self->region_ptr && self->region_ptr == craft_slots[SLOT_COMMAND_CRAFT].region_ptr &&
             visitor_add(2, i16(pos, 1), i16(pos, 3), nullptr);
        break;
    case 119: ok = visitor_add(1, i16(pos, 1), i16(pos, 3), nullptr); break;
    case 120: ok = visitor_add(0, i16(pos, 1), i16(pos, 3), script_string(i16(pos, 5))); break;
    default: break;
    }
    return ok ? SCRIPT_ACTION_NEXT : SCRIPT_ACTION_SKIP_NEXT;
}

void say(dynamic* self, const uint8_t* pos)
{
    std::snprintf(script_remote_speaker, sizeof script_remote_speaker, "%s", label(self));
    int speaker = i8(pos, 1);
    if (speaker == 0) {
        // Speaker 0 asks for a portrait derived from the pilot text; if that also yields 0, the
        // remote speaker is used, whose name was stored above.
        speaker = crew_portrait_index(self->pilot_text ? self->pilot_text : "");
        if (speaker == 0) speaker = SPEAKER_REMOTE;
    }
    const char* text = script_string(i16(pos, 2));
    const char* voice = script_string(i16(pos, 4));
    if (DebugLog) std::fprintf(DebugLog, "broadcast %d,%s,%s\n", speaker, text, voice);
    const char* const voices[] = {*voice ? voice : "MENU_SELECT.WAV", nullptr};
    people_say(speaker, text, voices, 1000, 15, 0);
}

}  // namespace

ScriptActionResult script_action(dynamic* self, const uint8_t* pos, const uint8_t* end)
{
    if (!self || !pos || pos >= end) return SCRIPT_ACTION_END;
    const int op = *pos;
    switch (op) {
    case SOP_RETURN: return SCRIPT_ACTION_END;
    case 127: case SOP_SKIP: case 60: case 157: case 158:
        return SCRIPT_ACTION_NEXT;   // the walk does what a skip asks
    case 90: case 91: case 92: case 93: case 94: case 95: case 96: case 97: case 98: {
        // Opcode 90 gives the first user flag and each later opcode the next bit: 93 shifts by
        // three, and the debug line calls it flag4.
        const uint32_t bit = SCRIPT_FLAG_USER1 << (op - 90);
        const int set = i8(pos, 1), selector = i16(pos, 2);
        if (set) script_flag_set_by_selector(bit, self, selector);
        else script_flag_clear_by_selector(bit, self, selector);
        if (DebugLog) std::fprintf(DebugLog, "flag%d %d %s\n", op - 89, selector, set ? "SET" : "CLEARED");
        return SCRIPT_ACTION_NEXT;
    }
    case 102: signal(self, pos); return SCRIPT_ACTION_NEXT;
    case 112: reenable(pos); return SCRIPT_ACTION_NEXT;
    case 106: acm_off(u8(pos, 1)); return SCRIPT_ACTION_NEXT;
    case 107:
        if (acm_state == 2) acm_due_minute = 1;
        return SCRIPT_ACTION_NEXT;
    case 108: acm_skip_enabled = i8(pos, 1) != 0; return SCRIPT_ACTION_NEXT;
    case 115: case 116: case 117: case 118: case 119: case 120: return visitor(self, pos);
    case 58: case 59: say(self, pos); return SCRIPT_ACTION_NEXT;
    default: break;
    }
    // The chain stops at the first family that returns true, so an opcode must belong to one
    // family.
    if (script_actions_orders(self, pos) || script_actions_switches(self, pos) || script_actions_cargo(self, pos) ||
        script_actions_world(self, pos))
        return SCRIPT_ACTION_NEXT;
    // The result is dropped: an opcode no family knows is stepped over.
    script_actions_player(self, pos);
    return SCRIPT_ACTION_NEXT;
}
