// The script interpreter: walking an object's byte code (instructions,
// event blocks, groups), running one event block with its conditional
// prefixes, the conditions, the object selectors and the per-script-id flag
// table. The actions themselves are carried out by script_action.
//
// Scripts are checked once at load (script_check), but every walk here still
// reads only inside [script_begin, script_end) of its object, and a run ends
// after SCRIPT_RUN_BUDGET instructions, so a script changed or built at run
// time cannot lead a reader out of its bytes. The runs that signals start
// inside a run share its chain's budget of SCRIPT_CHAIN_BUDGET instructions;
// a new career takes a run's budget of it.
#include <algorithm>
#include <cstdio>

#include "engine/math/bytes.h"
#include "player_assets/papi.h"
#include "vxflight/dynamics/dock.h"
#include "vxflight/hud/info.h"
#include "vxflight/scripts/mission_file.h"
#include "vxflight/scripts/script_code.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/scripts/scripts_actions.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/region.h"
#include "engine/math/vecmath.h"

uint32_t script_id_flags[SCRIPT_ID_COUNT] = {};

namespace {

bool is_full(const object_header* h)
{
    return h && (h->flags & OBJFLAG_DYNAMIC);
}

dynamic* as_full(object_header* h)
{
    return is_full(h) ? static_cast<dynamic*>(h) : nullptr;
}

bool inside(const dynamic* self, const uint8_t* pos)
{
    return self && pos && pos >= script_begin(self) && pos < script_end(self);
}

// Near: the distance of the two positions is not beyond the sum of the
// radii plus `extra` (ties are near); `strict` asks for strictly inside.
bool near(const object_header* a, const object_header* b, int extra, bool strict = false)
{
    vec3d d;
    vec3d_sub(&d, &b->position, &a->position);
    const float r = a->radius + b->radius + float(extra);
    return strict ? vec3d_within(&d, r) : !vec3d_beyond(&d, r);
}

bool same_region_near(const dynamic* self, const object_header* other, int b, bool strict = false)
{
    if (!other || !self->region_ptr || other->region_ptr != self->region_ptr) return false;
    return b == 0 || near(self, other, b, strict);
}

const char* label(const dynamic* obj)
{
    return info_object_label(obj);
}

// The flag word a selector or id addresses, null when none.
uint32_t* flag_word(dynamic* self, int selector)
{
    if (selector >= SCRIPT_FIRST_ID && selector < SCRIPT_FIRST_ID + SCRIPT_ID_COUNT)
        return &script_id_flags[selector - SCRIPT_FIRST_ID];
    const dynamic* obj = script_find_full_object(self, selector);
    if (!obj) return nullptr;
    const int id = dynamic_id(obj);
    if (id < SCRIPT_FIRST_ID || id >= SCRIPT_FIRST_ID + SCRIPT_ID_COUNT) return nullptr;
    return &script_id_flags[id - SCRIPT_FIRST_ID];
}

object_header* site_object(region* r, int site_number)
{
    if (!r || !r->sites) return nullptr;
    const int first = r->first_site_id;
    if (site_number < first || site_number >= first + r->site_count) return nullptr;
    return r->sites[site_number - first].object;
}

}  // namespace

// --- the flag table ----------------------------------------------------------------

void script_id_flag_set(uint32_t bits, int id)
{
    if (id >= SCRIPT_FIRST_ID && id < SCRIPT_FIRST_ID + SCRIPT_ID_COUNT) script_id_flags[id - SCRIPT_FIRST_ID] |= bits;
}

void script_id_flag_clear(uint32_t bits, int id)
{
    if (id >= SCRIPT_FIRST_ID && id < SCRIPT_FIRST_ID + SCRIPT_ID_COUNT) script_id_flags[id - SCRIPT_FIRST_ID] &= ~bits;
}

uint32_t script_id_flag_test(uint32_t bits, int id)
{
    if (id < SCRIPT_FIRST_ID || id >= SCRIPT_FIRST_ID + SCRIPT_ID_COUNT) return 0;
    return script_id_flags[id - SCRIPT_FIRST_ID] & bits;
}

void script_flag_set_by_selector(uint32_t bits, dynamic* self, int selector)
{
    if (uint32_t* w = flag_word(self, selector)) *w |= bits;
}

void script_flag_clear_by_selector(uint32_t bits, dynamic* self, int selector)
{
    if (uint32_t* w = flag_word(self, selector)) *w &= ~bits;
}

uint32_t script_flag_test_by_selector(uint32_t bits, dynamic* self, int selector)
{
    const uint32_t* w = flag_word(self, selector);
    return w ? *w & bits : 0;
}

void script_id_flags_clear()
{
    for (uint32_t& w : script_id_flags) w = 0;
}

// --- selectors -------------------------------------------------------------------------

bool selector_matches(const dynamic* self, const object_header* h, int selector)
{
    if (!is_full(h)) return false;
    const dynamic* obj = static_cast<const dynamic*>(h);
    switch (selector) {
    case 4096: return obj == self;
    case 4097: return true;
    case 4098: return obj == player_object;
    case 4118: return self && obj == self->owner;
    case 4119: return self && obj == self->escorted;
    case 4120: return self && obj == self->target;
    case 4121: return obj == script_detect_object;
    case 4122: return obj->dead != 0;
    case 4123: return (obj->sos_signal & 1) != 0;
    default:
        return selector > 4096 ? obj->fixed_id == selector : obj->script_id == selector;
    }
}

namespace {

// The first full object of the running object's region, then of the other
// loaded regions in their order, that `match` accepts.
template <class Match>
object_header* first_full_object(const dynamic* self, Match match)
{
    region* own = self ? self->region_ptr : nullptr;
    for (object_header* h = own ? own->objects : nullptr; h; h = h->next)
        if (is_full(h) && match(static_cast<const dynamic*>(h))) return h;
    for (region* r = loaded_regions; r; r = r->next_loaded)
        if (r != own)
            for (object_header* h = r->objects; h; h = h->next)
                if (is_full(h) && match(static_cast<const dynamic*>(h))) return h;
    return nullptr;
}

// The object a selector of SCRIPT_FIRST_ID or above names, by the test of
// selector_matches (those of the running object's own links are answered
// before the walk). The test is chosen once: a walk passes every object of
// the loaded regions when nothing matches, so a fixed id no object has ever
// held is answered without one.
object_header* find_by_id(const dynamic* self, int selector)
{
    switch (selector) {
    case 4097: return first_full_object(self, [](const dynamic*) { return true; });
    case 4098: return first_full_object(self, [](const dynamic* d) { return d == player_object; });
    case 4122: return first_full_object(self, [](const dynamic* d) { return d->dead != 0; });
    case 4123: return first_full_object(self, [](const dynamic* d) { return (d->sos_signal & 1) != 0; });
    default:
        if (selector > 4096) {
            if (!fixed_id_ever_stored(selector)) return nullptr;
            return first_full_object(self, [selector](const dynamic* d) { return d->fixed_id == selector; });
        }
        return first_full_object(self, [selector](const dynamic* d) { return d->script_id == selector; });
    }
}

}  // namespace

object_header* script_find_object(dynamic* self, int selector)
{
    object_header* found = nullptr;
    switch (selector) {
    case 0: return nullptr;
    case 4096: found = self; break;
    case 4118: found = self ? self->owner : nullptr; break;
    case 4119: found = self ? self->escorted : nullptr; break;
    case 4120: found = self ? self->target : nullptr; break;
    case 4121: found = script_detect_object; break;
    default:
        if (selector > 0 && selector < SCRIPT_FIRST_ID) {
            found = site_object(self ? self->region_ptr : nullptr, selector);
            for (region* r = loaded_regions; !found && r; r = r->next_loaded) found = site_object(r, selector);
        } else if (selector >= SCRIPT_FIRST_ID) {
            found = find_by_id(self, selector);
        }
        break;
    }
    if (!found && self && DebugLog)
        std::fprintf(DebugLog, "SCRIPT ERROR: %s failed to locate id %d\n", label(self), selector);
    return found;
}

dynamic* script_find_full_object(dynamic* self, int selector)
{
    return as_full(script_find_object(self, selector));
}

// --- walking the byte code ---------------------------------------------------------------

const uint8_t* script_begin(const dynamic* obj)
{
    return obj && obj->script ? static_cast<const uint8_t*>(obj->script) : nullptr;
}

const uint8_t* script_end(const dynamic* obj)
{
    const uint8_t* begin = script_begin(obj);
    return begin && obj->script_value_707 >= 0 ? begin + obj->script_value_707 + 1 : begin;
}

const uint8_t* script_next_instruction(const dynamic* self, const uint8_t* pos)
{
    return script_next_instruction_in(self, self, pos);
}

const uint8_t* script_next_instruction_in(const dynamic* code, const dynamic* self, const uint8_t* pos)
{
    if (!inside(code, pos)) return nullptr;
    const uint8_t* end = script_end(code);
    if (*pos == SOP_SKIP && end - pos >= 3) {
        if (DebugLog) std::fprintf(DebugLog, "Script for %s skipping\n", label(self));
        const int skip = bytes_get<int16_t>(pos + 1);
        const uint8_t* next = pos + 3 + skip;
        return skip >= 0 && next < end ? next : nullptr;
    }
    const int len = instr_length(pos, end);
    return len ? pos + len : nullptr;
}

const uint8_t* script_next_block(const dynamic* self, const uint8_t* pos)
{
    if (!inside(self, pos)) return nullptr;
    const uint8_t* end = script_end(self);
    bool first_step = true;
    while (pos < end) {
        switch (*pos) {
        case SOP_GROUP: {
            if (end - pos < 5) return nullptr;
            const int acm_id = bytes_get<int16_t>(pos + 1);
            const int length = bytes_get<int16_t>(pos + 3);
            const bool active = acm_id == 0 || (acm_current && acm_current->acm_id == acm_id);
            if (active) {
                pos += 5;
            } else {
                if (length < 6) return nullptr;
                pos += length - 1;
            }
            first_step = false;
            break;
        }
        case SOP_GROUP_END:
            if (end - pos < 2 || pos[1] != SOP_GROUP) return nullptr;
            ++pos;
            break;
        case SOP_END:
            return nullptr;
        default: {
            if (!first_step) return pos;
            if (end - pos < 3) return nullptr;
            const int length = bytes_get<int16_t>(pos + 1);
            if (length < 2) return nullptr;
            pos += 1 + length;
            first_step = false;
            break;
        }
        }
    }
    return nullptr;
}

const uint8_t* script_first_group(const dynamic* self)
{
    const uint8_t* end = script_end(self);
    for (const uint8_t* pos = script_begin(self); pos && pos < end;) {
        if (*pos == SOP_GROUP) return pos;
        const int len = instr_length(pos, end);
        if (!len) return nullptr;
        pos += len;
    }
    return nullptr;
}

const uint8_t* script_first_block(const dynamic* self)
{
    return script_next_block(self, script_first_group(self));
}

// --- conditions -------------------------------------------------------------------------------

bool script_condition(dynamic* self, int cond, int a, int b, const uint8_t* prefix)
{
    static const uint32_t flag_of[] = {SCRIPT_FLAG_ARRIVED, SCRIPT_FLAG_KILLED, SCRIPT_FLAG_DOCKED,
                                       SCRIPT_FLAG_SOS, SCRIPT_FLAG_DISABLED, SCRIPT_FLAG_UNUSED};
    const dynamic* ship = &craft_slots[SLOT_COMMAND_CRAFT];
    const dynamic* player = player_object;
    switch (cond) {
    case 0: return same_region_near(self, ship, b);
    case 1: return player && same_region_near(self, player, b);
    case 2: return player && (same_region_near(self, player, b, true) || same_region_near(self, ship, b, true));
    case 3: return acm_current && acm_current->acm_id == a;
    case 4: case 5: case 6: case 7: case 8: case 9:
        return script_flag_test_by_selector(flag_of[cond - 4], self, a) != 0;
    case 10: case 11: case 12: case 13: case 14: case 15: case 16: case 17: case 18:
        return script_flag_test_by_selector(SCRIPT_FLAG_USER1 << (cond - 10), self, a) != 0;
    case 19: {
        const dynamic* obj = script_find_full_object(self, a);
        return obj && obj->region_ptr && obj->region_ptr->index == b;
    }
    case 20: case 21: {
        const dynamic* obj = script_find_full_object(self, a);
        const dynamic* tower = obj ? obj->tractor_holder : nullptr;
        if (!tower || tower->tractor_target != obj) return false;
        return cond == 20 || tower == script_find_object(self, b);
    }
    case 22: {
        const dynamic* obj = script_find_full_object(self, a);
        return obj && dynamic_item_count(obj, b) != 0;
    }
    case 23:
        script_find_object(self, a);
        return true;
    case 24: return same_region_near(self, script_find_object(self, a), b);
    case 25: {
        const dynamic* obj = script_find_full_object(self, a);
        return obj && prefix && alliance_race_matches(obj, int8_t(prefix[4])) &&
               alliance_caste_matches(obj, int8_t(prefix[5]));
    }
    case 26: {
        const dynamic* obj = script_find_full_object(self, a);
        return obj && obj->damage_value != 0;
    }
    case 27: {
        const dynamic* obj = script_find_full_object(self, a);
        return obj && obj->condition <= b;
    }
    case 28: return papi && papi->status == 1;
    case 29: return papi && papi->experience >= a;
    case 30: return papi && papi->rank == a;
    case 31: return script_flag_test_by_selector(SCRIPT_FLAG_CONTACT, self, a) != 0;
    case 32: return player && player->race == a;
    case 33: return player && player->caste == a;
    case 34: return script_flag_test_by_selector(SCRIPT_FLAG_MAP_LEFT, self, a) != 0;
    case 35: return papi && papi->career == a;
    default: return false;
    }
}

// --- running a block --------------------------------------------------------------------------

ScriptActionResult (*script_action_hook)(dynamic* self, const uint8_t* pos, const uint8_t* end) = script_action;

void script_run(dynamic* self, const uint8_t* block)
{
    script_run_as(self, self, block);
}

namespace {

// What an action takes of its chain's budget. A new career rebuilds the
// player's whole state (crew, craft records, game data), thousands of times
// the work of another action: it takes a run's budget, so that one chain
// changes careers a few times at most.
int chain_cost(const uint8_t* pos)
{
    switch (*pos) {
    case SOP_SET_CAREER:
    case SOP_SET_CAREER_F:
    case SOP_SET_CRAFT: return SCRIPT_RUN_BUDGET;
    default: return 1;
    }
}

}  // namespace

void script_run_as(dynamic* self, const dynamic* code, const uint8_t* block)
{
    // Actions raise signals that start runs of their own; a block that
    // signals itself would otherwise recurse without end, and blocks that
    // signal several times would start runs without number.
    static int depth = 0;
    static int chain_left = 0;
    static bool chain_reported = false;
    if (depth >= SCRIPT_NEST_LIMIT) {
        if (DebugLog)
            std::fprintf(DebugLog, "SCRIPT ERROR: %s signals nested deeper than %d, run dropped\n", label(self),
                         SCRIPT_NEST_LIMIT);
        return;
    }
    if (depth == 0) {
        chain_left = SCRIPT_CHAIN_BUDGET;
        chain_reported = false;
    } else if (chain_left == 0) {
        return;
    }
    struct Nesting {
        Nesting() { ++depth; }
        ~Nesting() { --depth; }
    } nesting;

    const uint8_t* end = script_end(code);
    const uint8_t* pos = script_next_instruction_in(code, self, block);
    script_first_navigation = true;
    for (int budget = SCRIPT_RUN_BUDGET; pos; --budget) {
        if (budget == 0) {
            if (DebugLog)
                std::fprintf(DebugLog, "SCRIPT ERROR: %s ran %d instructions without ending\n", label(self),
                             SCRIPT_RUN_BUDGET);
            return;
        }
        if (chain_left == 0) {
            // Spent here or by a run this one started: the chain ends.
            if (DebugLog && !chain_reported)
                std::fprintf(DebugLog, "SCRIPT ERROR: %s: its signals' runs took %d instructions, runs dropped\n",
                             label(self), SCRIPT_CHAIN_BUDGET);
            chain_reported = true;
            return;
        }
        --chain_left;
        while (pos && (*pos == SOP_IF || *pos == SOP_IFNOT)) {
            if (end - pos < SCRIPT_PREFIX_LENGTH) return;
            const int cond = pos[1];
            const int a = bytes_get<int16_t>(pos + 2);
            const int b = bytes_get<int16_t>(pos + 4);
            const int skip = bytes_get<int16_t>(pos + 6);
            const bool value = script_condition(self, cond, a, b, pos);
            const bool taken = *pos == SOP_IF ? !value : value;
            if (DebugLog)
                std::fprintf(DebugLog, "script (cond: %d,%d) branch %staken for %s\n", cond, a, taken ? "" : "not ",
                             label(self));
            const uint8_t* next = pos + SCRIPT_PREFIX_LENGTH + (taken ? skip : 0);
            pos = skip >= 0 && next < end ? next : nullptr;
        }
        if (!pos || !script_is_action(pos)) return;
        if (!instr_length(pos, end)) return;
        if (DebugLog) {
            char name[96];
            std::fprintf(DebugLog, "Script action for %s:%s\n", label(self), script_op_name(pos, end, name, sizeof name));
        }
        const ScriptActionResult result = script_action_hook(self, pos, end);
        // One of the cost was taken before the action.
        chain_left -= std::min(chain_left, chain_cost(pos) - 1);
        if (result == SCRIPT_ACTION_END) return;
        pos = script_next_instruction_in(code, self, pos);
        if (result == SCRIPT_ACTION_SKIP_NEXT && pos) pos = script_next_instruction_in(code, self, pos);
    }
}
