/*
 * Measures, names and validates the instructions of a mission script. One table maps an opcode to
 * a fixed length or to a code for a length worked out from operand bytes, and instr_length turns
 * that into the byte count by which both checks step. script_check comes first: it proves the
 * walk, the jumps and the group and block lengths, and script_check_texts reads operands relying
 * on that. Nothing is kept between calls, though naming a sound consults the mission string table.
 */
#include "vxflight/scripts/script_code.h"

#include <array>
#include <cstdio>
#include <vector>

#include "engine/math/bytes.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/world/strf.h"

namespace {

// Length codes of the table: a positive length, 0 for none, negative for
// the counted forms.
enum : int8_t {
    // Fixed lengths and codes share one int8_t table. The longest fixed length is 22, so the sign
    // alone tells the two apart.
    LEN_NONE = 0,
    LEN_DETECT = -1,   // 21 + 2 × (int16 at 11)
    LEN_STORE = -2,    // 5 + 4 × (int16 at 3)
    LEN_MOVE = -3,     // 7 + 4 × (int16 at 5)
    LEN_PATROLZ = -4,  // 9 + 2 × (int16 at 7)
    LEN_ITEMS = -5,    // 3 + 4 × (int16 at 1)
    LEN_START = -6,    // by the kind byte at 5
};

constexpr std::array<int8_t, 256> make_lengths()
{
    // Starts as all zeros, which is LEN_NONE, so an opcode missing from the lists below ends a
    // walk. The end byte 0xDD depends on this.
    std::array<int8_t, 256> t{};
    auto set = [&t](std::initializer_list<int> ops, int8_t len) {
        for (int op : ops) t[size_t(op)] = len;
    };
    auto range = [&t](int first, int last, int8_t len) {
        for (int op = first; op <= last; ++op) t[size_t(op)] = len;
    };
    set({6, 45, 62, 107, 127, 162}, 1);
    set({70, 106, 108, 121, 132, 133, 134, 138, 145}, 2);
    set({14, 18, 20, 37, 51, 55, 57, 74, 81, 82, 83, 103, 104, 105, 111, 113, 115, 116, 117, 122, 125,
         130, 135, 139, 141, 142, 144, 163},
        3);
    set({12, 56, 65, 66, 109, 110, 123, 128, 131, 146}, 4);
    range(75, 80, 4);
    range(84, 98, 4);
    set({19, 21, 22, 25, 28, 29, 30, 33, 34, 35, 36, 50, 67, 68, 69, 71, 99, 100, 112, 118, 119, 129}, 5);
    set({15, 23, 24, 58, 59}, 6);
    set({17, 26, 27, 54, 73, 102, 120, 143}, 7);
    set({61, 157, 158}, 8);
    set({52, 124}, 10);
    set({114, 140}, 11);
    set({10}, 15);
    set({63}, 16);
    set({136}, 21);
    set({16, 126}, 22);
    set({31, 32, 60}, LEN_DETECT);
    set({47, 48}, LEN_STORE);
    set({49}, LEN_MOVE);
    set({64}, LEN_PATROLZ);
    set({137}, LEN_ITEMS);
    set({5}, LEN_START);
    return t;
}

constexpr std::array<int8_t, 256> lengths = make_lengths();

// A counted length: base + unit × (int16 at offset), when the count is there.
int counted(const uint8_t* pos, const uint8_t* end, int offset, int base, int unit)
{
    // Both bytes of the count must lie before end. With offset 11, at least 13 bytes have to
    // remain.
    if (end - pos < offset + 2) return 0;
    const int n = bytes_get<int16_t>(pos + offset);
    // A negative count could give a length below the base or below zero; 0 makes instr_length
    // report no instruction.
    if (n < 0) return 0;
    // LEN_STORE with a count of 3 gives 5 + 4 × 3 = 17. Even a count of 32767 stays far inside
    // int, and instr_length compares the result with the bytes left.
    return base + unit * n;
}

// Indexed by opcode, so inserting or dropping an entry shifts every name after it. Entries beyond
// the last one written are null. Some names contain % signs and are plain text here, not formats
// to pass on their own.
const char* const op_names[256] = {
    // 0-15
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, "escort", nullptr, "jump", "navigate near",
    // 16-31
    "navigate on planet", "dock", "hyperjump", nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    // 32-47
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "add_store",
    // 48-63
    "del_store", "move_store", "move_all_store", "jettison_store", "resupply", nullptr, "alliance", "activate",
    "autogen", "deactivate", "say", "broadcast", "create", "destroy", "flee", "Launch",
    // 64-79
    "patrolz", "invincible", "ignore", "violation_add", "ep_add", "ep_dec", "courtmartial", "takeover",
    nullptr, "tow", "patrol ", "lay", "sar", "minesweep", "sad", "sead",
    // 80-95
    "cap", "rtb", "attack", "defend", "halt", "emit sos", "cloaking", "cloak",
    "weapons", "launches", "flag1", "flag2", "flag3", "flag4", "flag5", "flag6",
    // 96-111
    "flag7", "flag8", "flag9", nullptr, nullptr, nullptr, "signal", "sleep",
    "wakeup", "rebuild", "acm_off", "acm_next", "acm_skip_enable", "set_career", "set_career_f", "add_medal",
    // 112-127
    "reenable", "reset under attack", "create_hostile", "clear_intruder", "clear_prisoner", "clear_guest",
    "create_intruder", "create_prisoner",
    "create_guest", "set_fc_loadout", "fleetrtb", "damage system", "damage object", "repair object", "relocate", "nop",
    // 128-143
    "recover", "violation_dec", "capture", "slave", "set_rank", "set_race", "set_caste", "set_craft",
    "set_region", "set_item", "Set Weather %d", "Set TOD", "Set Sound %s %d,%d,%d,%d", "set_playername",
    "set_assetname", "mod_racecaste",
    // 144-159
    "destroy planet", "fleetcmd", "dockwith", nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    // 160-175
    nullptr, nullptr, "return", "skip", nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

}  // namespace

// A positive table entry is the length itself, a negative one selects a formula, and both meet the
// same bounds test at the end. A caller that must know why it got 0 looks at the table, as
// script_check does.
int instr_length(const uint8_t* pos, const uint8_t* end)
{
    if (!pos || pos >= end) return 0;
    const int code = lengths[*pos];
    int len = 0;
    switch (code) {
    case LEN_NONE: return 0;
    case LEN_DETECT: len = counted(pos, end, 11, 21, 2); break;
    case LEN_STORE: len = counted(pos, end, 3, 5, 4); break;
    case LEN_MOVE: len = counted(pos, end, 5, 7, 4); break;
    case LEN_PATROLZ: len = counted(pos, end, 7, 9, 2); break;
    case LEN_ITEMS: len = counted(pos, end, 1, 3, 4); break;
    case LEN_START:
        // The kind byte needs six bytes to be present. A shorter rest gives 1, as an unknown kind
        // does, so a walk steps over the opcode alone.
        if (end - pos < 6) return 1;
        switch (pos[5]) {
        case SSTART_NEAR: len = 14; break;
        case SSTART_ZONE: len = 24; break;
        case SSTART_ORBIT: len = 20; break;
        case SSTART_ANYWHERE: len = 6; break;
        case SSTART_FORMATION: len = 13; break;
        default: len = 1; break;
        }
        break;
    default: len = code; break;
    }
    // The bytes left include the end byte, so an instruction that would swallow 0xDD still passes
    // here; script_check makes the stricter test.
    if (len <= 0 || len > end - pos) return 0;
    return len;
}

// Judges the value alone: an operand byte of 20 matches too, so the caller must already know that
// a header starts there.
bool script_is_block_type(uint8_t op)
{
    return (op >= SBLK_ENTER && op <= SBLK_RESTART) || op == SBLK_DOCKED || op == SBLK_MAP_LEAVE;
}

// The prefixes 157 and 158, return and skip count as actions, while the block types 99 and 100
// fall between the ranges. No end is passed, so pos must point at a readable byte.
bool script_is_action(const uint8_t* pos)
{
    if (!pos) return false;
    const int op = *pos;
    return op == 12 || (op >= 14 && op <= 18) || (op >= 47 && op <= 52) || (op >= 54 && op <= 71) ||
           (op >= 73 && op <= 98) || (op >= 102 && op <= 146) || op == 157 || op == 158 || op == 162 ||
           op == 163;
}

const char* script_op_base_name(uint8_t op)
{
    return op_names[op];
}

// Three opcodes print their operands, the others copy their table name, and one without a name
// prints its number, such as "(5)". Text longer than the buffer is cut to size.
const char* script_op_name(const uint8_t* pos, const uint8_t* end, char* buf, size_t size)
{
    if (!pos || pos >= end) {
        std::snprintf(buf, size, "(none)");
        return buf;
    }
    const int len = instr_length(pos, end);
    // An operand outside the measured length prints as 0 instead of being read.
    auto i16 = [&](int at) { return at + 2 <= len ? int(bytes_get<int16_t>(pos + at)) : 0; };
    switch (*pos) {
    case 63:
        std::snprintf(buf, size, "Launch %d,%d,%d,%d,%d,%d,%d,%d\n", i16(1), i16(3), i16(5),
                      len > 7 ? int(pos[7]) : 0, i16(8), i16(10), i16(12), i16(14));
        return buf;
    case 138:
        // The byte is reduced to 0-6, so 9 prints as 2.
        std::snprintf(buf, size, "Set Weather %d", len > 1 ? pos[1] % 7 : 0);
        return buf;
    case 140: {
        const int period = len >= 8 ? int(bytes_get<int32_t>(pos + 4)) : 0;
        // The sound's text when the loaded string table holds it, else its
        // number: naming an action never loads the table (the mission check
        // names actions before the table is taken).
        const int id = len >= 3 ? bytes_get<uint16_t>(pos + 1) : 0;
        char number[16];
        std::snprintf(number, sizeof number, "%d", id);
        const char* text = id < script_string_count() && *script_string(id) ? script_string(id) : number;
        std::snprintf(buf, size, "Set Sound %s %d,%d,%d,%d", text, len > 3 ? int(pos[3]) : 0, period,
                      len > 8 ? int(pos[8]) : 0, i16(9));
        return buf;
    }
    default:
        break;
    }
    if (const char* name = op_names[*pos]) {
        // The name goes in as an argument because a table entry may hold % signs.
        std::snprintf(buf, size, "%s", name);
    } else {
        std::snprintf(buf, size, "(%d)", int(*pos));
    }
    return buf;
}

// The first pass marks where instructions start, and the later passes test their targets against
// those marks. The buffer must hold length + 1 bytes, as the end byte is read too.
bool script_check(const uint8_t* bytes, size_t length, std::string* error)
{
    auto fail = [error](size_t at, const std::string& why) {
        if (error) *error = strf("script offset %zu: %s", at, why.c_str());
        return false;
    };
    if (!bytes) return fail(0, "no script");
    if (bytes[length] != SOP_END) return fail(length, "no end byte");
    const uint8_t* end = bytes + length + 1;

    // The walk from the start: every instruction fits before the end byte.
    std::vector<uint8_t> walked(length + 1, 0);
    size_t pos = 0;
    while (pos < length) {
        walked[pos] = 1;
        const int len = instr_length(bytes + pos, end);
        if (len == 0) {
            // A length of 0 has two causes. An opcode without a length ends the walk quietly, and
            // the bytes after it stay unmarked, so a jump to one of them fails; any other opcode
            // was cut short.
            if (lengths[bytes[pos]] != LEN_NONE)
                return fail(pos, strf("instruction %d does not fit in the script", int(bytes[pos])));
            break;
        }
        // With length 10, a 3-byte instruction at 8 fits before end but would cover the end byte
        // at 10, so it is refused.
        if (pos + size_t(len) > length)
            return fail(pos, strf("instruction %d runs over the end", int(bytes[pos])));
        pos += size_t(len);
    }
    walked[length] = 1;   // the end byte stops every walker
    auto on_walk = [&](size_t at) { return at <= length && walked[at]; };

    // Jumps of the prefixes and skip instructions land forward on the walk.
    for (size_t at = 0; at < length; ++at) {
        // Operand bytes can equal a jump opcode, so only marked positions are looked at. A marked
        // prefix or skip is known to be whole, which keeps the operand reads inside it.
        if (!walked[at]) continue;
        const uint8_t op = bytes[at];
        if (op == SOP_IF || op == SOP_IFNOT) {
            const int skip = bytes_get<int16_t>(bytes + at + 6);
            // A prefix at 10 with skip 5 must land on a marked position at 10 + 8 + 5 = 23.
            if (skip < 0 || !on_walk(at + SCRIPT_PREFIX_LENGTH + size_t(skip)))
                return fail(at, strf("condition skip %d does not land on an instruction", skip));
        } else if (op == SOP_SKIP) {
            const int skip = bytes_get<int16_t>(bytes + at + 1);
            if (skip < 0 || !on_walk(at + 3 + size_t(skip)))
                return fail(at, strf("skip %d does not land on an instruction", skip));
        }
    }

    // The groups, and the blocks of each group as the block search steps them.
    size_t group = 0;
    while (group < length && !(walked[group] && bytes[group] == SOP_GROUP)) ++group;
    // Later groups need no mark test: a group end is one byte long, so the byte after a marked one
    // is marked too. The loop stops at the first byte that opens no group.
    while (group < length && bytes[group] == SOP_GROUP) {
        const int glen = bytes_get<int16_t>(bytes + group + 3);
        // Six bytes are the 5-byte header and the group end, a group without blocks.
        if (glen < 6) return fail(group, strf("group length %d is too short", glen));
        // The length counts from the header's opcode: a group at 40 with length 30 closes at 69,
        // and its first block is at 45.
        const size_t close = group + size_t(glen) - 1;
        if (!on_walk(close) || close >= length || bytes[close] != SOP_GROUP_END)
            return fail(group, strf("group length %d does not end on a group end", glen));
        size_t block = group + 5;
        while (block != close) {
            if (!script_is_block_type(bytes[block]))
                return fail(block, strf("byte %d is not an event block", int(bytes[block])));
            const int hlen = instr_length(bytes + block, end);
            const int blen = bytes_get<int16_t>(bytes + block + 1);
            // A block length counts from the byte after the type: a block at 45 with length 23
            // ends at 69. A negative length is taken as 0 here so the sum cannot wrap before the
            // test below refuses it.
            const size_t next = block + 1 + size_t(blen < 0 ? 0 : blen);
            // The block must cover at least its own header, so each step moves forward, and it may
            // not pass the group end, so the loop meets close exactly.
            if (blen < 0 || int(next - block) < hlen || next > close || !on_walk(next))
                return fail(block, strf("block length %d does not end on an instruction of its group", blen));
            block = next;
        }
        group = close + 1;
    }
    return true;
}

namespace {

// Where an instruction keeps mission string ids: offsets from its opcode.
struct TextOperands {
    uint8_t op;
    int8_t at[2];   // -1: none
};
constexpr TextOperands text_operands[] = {
    {16, {5, -1}},    // navigate on planet: zone
    {58, {2, 4}},     // say: text, voice
    {59, {2, 4}},     // broadcast: text, voice
    {120, {5, -1}},   // create_guest: name
    {136, {3, 5}},    // set_region: zone, scene
    {140, {1, -1}},   // set sound: sound (unsigned)
    {141, {1, -1}},   // set_playername
    {142, {1, -1}},   // set_assetname
};
// These zone operands stay out of the table because they are checked only when another byte of the
// instruction selects them.
constexpr int RELOCATE_OP = 126, RELOCATE_ZONE_AT = 6, START_ZONE_AT = 8;

}  // namespace

// A null script names no texts and passes, whereas script_check refuses it.
bool script_check_texts(const uint8_t* bytes, size_t length, int string_count, std::string* error)
{
    if (!bytes) return true;
    const uint8_t* end = bytes + length + 1;
    char name[64];
    auto check = [&](size_t at, int offset, bool is_unsigned) {
        const uint8_t* pos = bytes + at;
        // The sign matters above 32767: a sound id of 40000 read as signed would be -25536 and be
        // refused.
        const int id = is_unsigned ? int(bytes_get<uint16_t>(pos + offset)) : int(bytes_get<int16_t>(pos + offset));
        if (id >= 0 && id < string_count) return true;
        if (error)
            *error = strf("script offset %zu: %s names text %d, not in the string table of %d entries", at,
                          script_op_name(pos, end, name, sizeof name), id, string_count);
        return false;
    };
    size_t pos = 0;
    while (pos < length) {
        const int len = instr_length(bytes + pos, end);
        if (len == 0) break;
        const uint8_t op = bytes[pos];
        // The length is tested before the kind byte, since a start instruction cut short measures
        // 1 and has no byte 5 of its own.
        if (op == SOP_START && len >= START_ZONE_AT + 2 && bytes[pos + 5] == SSTART_ZONE) {
            if (!check(pos, START_ZONE_AT, false)) return false;
        } else if (op == RELOCATE_OP && bytes[pos + 3] == 1) {
            if (!check(pos, RELOCATE_ZONE_AT, false)) return false;
        } else {
            for (const TextOperands& t : text_operands) {
                if (t.op != op) continue;
                for (int at : t.at)
                    if (at >= 0 && at + 2 <= len && !check(pos, at, op == 140)) return false;
            }
        }
        pos += size_t(len);
    }
    return true;
}
