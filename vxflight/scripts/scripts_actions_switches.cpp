// The switch actions of the mission scripts: the per-object behaviour bytes
// (invincible, ignore, halt, SOS, cloaking, weapons, launches, slave), the
// hidden and woken states, the race and caste bytes and the patrol zone
// list. Each switch writes its debug line while the debug log is open.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "vxflight/dynamics/cloak.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_remove.h"
#include "vxflight/dynamics/probes.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/scripts/scripts_actions.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"

using namespace script_ops;

namespace {

// The whole operand is kept in sos_signal, but bit 0 alone decides between on and off: 1 or 3 sets
// the script flag under the object's id and reports the signal, 0 or 2 clears the flag and reports
// nothing.
void emit_sos(dynamic* obj, int value)
{
    if (DebugLog) std::fprintf(DebugLog, "sos_emit %s %d\n", label(obj), value);
    obj->sos_signal = uint8_t(value);
    if (value & 1) {
        script_id_flag_set(SCRIPT_FLAG_SOS, dynamic_id(obj));
        // The report text goes into a shared buffer, so it must be written before the event call,
        // which is passed just a code and the region.
        std::snprintf(probe_report_text, sizeof probe_report_text, "%s is emitting an SOS signal", label(obj));
        probe_report_event(3, obj->region_ptr);
    } else {
        script_id_flag_clear(SCRIPT_FLAG_SOS, dynamic_id(obj));
    }
}

// Replaces the object's zone list. The selector is at byte 1, the count at byte 7 and the 16-bit
// zone ids follow from byte 9.
void patrol_zones(dynamic* self, const uint8_t* pos)
{
    dynamic* obj = script_find_full_object(self, i16(pos, 1));
    if (!obj) return;
    const int n = i16(pos, 7);
    // The old list goes and the fields are reset before the count is looked at. A count of zero or
    // less thus empties the list, and a failed allocation leaves a null list with count 0 instead
    // of a pointer to freed memory.
    std::free(obj->mine_list);
    obj->mine_list = nullptr;
    obj->mine_count = 0;
    obj->mine_index = 0;
    if (n <= 0) return;
    // The array must come from malloc, because the next call releases it with free.
    int16_t* zones = static_cast<int16_t*>(std::malloc(size_t(n) * sizeof(int16_t)));
    if (!zones) {
        alloc_failed("Scripts", __LINE__);
        return;
    }
    // With n = 3 the ids are read at offsets 9, 11 and 13.
    for (int i = 0; i < n; ++i) zones[i] = int16_t(i16(pos, 9 + 2 * i));
    obj->mine_list = zones;
    obj->mine_count = int16_t(n);
}

// The switches with operands (value, full selector).
bool value_switch(dynamic* self, const uint8_t* pos)
{
    const int op = *pos;
    // False means the opcode belongs to another handler, and script_actions_switches then tries
    // its own cases.
    if (op != 65 && op != 66 && op != 131 && (op < 84 || op > 89)) return false;
    dynamic* obj = script_find_full_object(self, i16(pos, 2));
    // The opcode was recognised even though its object is missing, so the answer is still true.
    if (!obj) return true;
    const int value = i8(pos, 1);
    // Three of the control bytes hold the opposite of the script's operand: 1 is stored as 0 and 0
    // as 1. The debug line prints the operand as written.
    const uint8_t flip = uint8_t(value ^ 1);
    // Stays null for the opcodes that return early with a debug line of their own. The others
    // share the one print below, so each format must take the label first and an int second.
    const char* format = nullptr;
    switch (op) {
    case 65:
        obj->system_control[SYSCTL_DAMAGE] = uint8_t(value);
        if (DebugLog) std::fprintf(DebugLog, "invincible %s %s\n", label(obj), on_off(value));
        return true;
    case 66:
        obj->system_control[SYSCTL_EXCLUDED] = uint8_t(value);
        if (DebugLog) std::fprintf(DebugLog, "ignore %s %s\n", label(obj), on_off(value));
        return true;
    case 131:
        obj->system_control[SYSCTL_PLAYER_ORDERS] = uint8_t(value);
        if (DebugLog) std::fprintf(DebugLog, "slave %s %s\n", label(obj), on_off(value));
        return true;
    case 85: emit_sos(obj, value); return true;
    case 84: obj->script_halt = uint8_t(value); format = "halt %s %d\n"; break;
    case 86: obj->system_control[SYSCTL_CLOAK] = flip; format = "cloaking %s %d\n"; break;
    // Opcode 86 only writes a control byte, while this one acts on the cloak at once: 0 resets it
    // and any other value completes it.
    case 87:
        if (value == 0) dynamic_cloak_reset(obj);
        else dynamic_cloak_complete(obj);
        format = "cloak %s %d\n";
        break;
    case 88: obj->system_control[SYSCTL_WEAPONS] = flip; format = "weapons %s %d\n"; break;
    case 89: obj->system_control[SYSCTL_LAUNCHING] = flip; format = "launches %s %d\n"; break;
    default: break;
    }
    if (DebugLog && format) std::fprintf(DebugLog, format, label(obj), value);
    return true;
}

}  // namespace

// Returns true for each opcode handled here, whether or not its object was found, and false for
// the rest. The value switches carry their value at byte 1 and the selector at byte 2; the cases
// below have the selector at byte 1.
bool script_actions_switches(dynamic* self, const uint8_t* pos)
{
    if (value_switch(self, pos)) return true;
    switch (*pos) {
    case 55:
        if (dynamic* obj = script_find_full_object(self, i16(pos, 1))) dynamic_activate(obj);
        return true;
    case 57:
        if (dynamic* obj = script_find_full_object(self, i16(pos, 1))) dynamic_deactivate(obj);
        return true;
    case 103:
        // What a sleeping object should do is not settled: only the line.
        if (dynamic* obj = script_find_full_object(self, i16(pos, 1)))
            if (DebugLog) std::fprintf(DebugLog, "sleep %s ON\n", label(obj));
        return true;
    case 104:
        if (dynamic* obj = script_find_full_object(self, i16(pos, 1))) {
            if (DebugLog) std::fprintf(DebugLog, "sleep %s OFF\n", label(obj));
            // 0 and INT32_MIN are kept as they are. Any other timer is cut to 1, so 5000 becomes
            // 1.
            if (obj->hold_timer != 0 && obj->hold_timer != INT32_MIN) obj->hold_timer = 1;
        }
        return true;
    case 105:
        if (object_header* h = script_find_object(self, i16(pos, 1))) {
            h->presence = PRESENCE_IN_WORLD;
            // The lookup can return a header-only record, which has no hold_timer; the flag must
            // be tested before the cast.
            if (h->flags & OBJFLAG_DYNAMIC) static_cast<dynamic*>(h)->hold_timer = 1;
        }
        return true;
    case 113:
        if (dynamic* obj = script_find_full_object(self, i16(pos, 1))) obj->damage_value = 0;
        return true;
    case 143:
        if (object_header* h = script_find_object(self, i16(pos, 1))) {
            // The operands are 16 bits wide and only the low byte is kept. object_moved follows
            // once both bytes are in place.
            h->race = uint8_t(i16(pos, 3));
            h->caste = uint8_t(i16(pos, 5));
            object_moved(h);
        }
        return true;
    case 64: patrol_zones(self, pos); return true;
    default: return false;
    }
}
