// The script signals: what the world tells the mission scripts. Each signal
// records its flag in the per-script-id flag table, finds the matching event
// blocks of the active groups (the object's own script, or every script of
// every loaded region in list order) and runs them through the interpreter.
// Also the detection scan over an object's contacts, the re-arming of a
// detection block, the 12-second step and the reference ids of objects.
// Placing objects and their navigation are in scripts_nav.cpp.
#include <cstdio>

#include "engine/math/bytes.h"
#include "vxflight/dynamics/dock.h"
#include "vxflight/hud/info.h"
#include "vxflight/scripts/script_code.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/class.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"

dynamic* script_detect_object = nullptr;
dynamic* script_reenable_object = nullptr;
int32_t script_reenable_offset = -1;

namespace {

dynamic* full(object_header* h)
{
    return h && (h->flags & OBJFLAG_DYNAMIC) ? static_cast<dynamic*>(h) : nullptr;
}

int16_t param16(const uint8_t* block, int offset)
{
    return bytes_get<int16_t>(block + offset);
}

// The header of a block (type, length and parameters) lies inside the
// script: the walk of script_next_block checked only its type and length.
bool header_fits(const dynamic* code, const uint8_t* block, int size)
{
    return script_end(code) - block >= size;
}

// Calls f(block) for each block of code's script of that type, in order,
// until f returns false.
template <typename F>
void each_block(const dynamic* code, uint8_t type, F f)
{
    for (const uint8_t* b = script_first_block(code); b; b = script_next_block(code, b))
        if (*b == type && !f(b)) return;
}

// Calls f(obj) for every object of every loaded region, in order.
template <typename F>
void each_object(F f)
{
    for (region* r = loaded_regions; r; r = r->next_loaded)
        for (object_header* h = r->objects; h; h = h->next)
            if (dynamic* d = full(h)) f(d);
}

void flag_set(uint32_t bits, const dynamic* obj)
{
    script_id_flag_set(bits, dynamic_id(obj));
}

// Runs the blocks of one type of obj's own script: every match or only
// the first, self = obj.
template <typename Match>
void run_own(dynamic* obj, uint8_t type, int header, bool first_only, Match match)
{
    if (!obj || !obj->script) return;
    each_block(obj, type, [&](const uint8_t* b) {
        if (!header_fits(obj, b, header) || !match(b)) return true;
        script_run(obj, b);
        return !first_only;
    });
}

// Runs, for the owner's script, the blocks of one type that match; self =
// the owner.
template <typename Match>
void run_owner(dynamic* owner, uint8_t type, int header, bool first_only, Match match)
{
    run_own(owner, type, header, first_only, [&](const uint8_t* b) { return match(owner, b); });
}

// The signals about one object that every script may answer: its own script
// first, then every other one; another object whose target is the subject
// loses it first when `clear_targets` is set.
template <typename Match>
void run_everywhere(dynamic* subject, uint8_t type, int header, bool first_only, bool clear_targets, Match match)
{
    run_owner(subject, type, header, first_only, match);
    each_object([&](dynamic* other) {
        if (other == subject) return;
        if (clear_targets && other->target == subject) {
            other->target = nullptr;
            object_moved(other);
        }
        run_owner(other, type, header, first_only, match);
    });
}

// A selector of a pair block: 4097 names any object, also none.
bool pair_matches(const dynamic* owner, const dynamic* obj, int selector)
{
    return selector == 4097 || selector_matches(owner, obj, selector);
}

// The detection tests of one contact.
bool detect_by_matches(const dynamic* owner, const uint8_t* b, const dynamic* contact, bool* by_selector)
{
    const int32_t race_mask = bytes_get<int32_t>(b + 3);
    const int32_t caste_mask = bytes_get<int32_t>(b + 7);
    const int selectors = param16(b, 13);
    const int spares = param16(b, 15);
    const int classes = param16(b, 17);
    const int items = param16(b, 19);
    const uint8_t* values = b + 21;
    *by_selector = false;
    for (int i = 0; i < selectors; ++i)
        if (selector_matches(owner, contact, bytes_get<int16_t>(values + 2 * i))) *by_selector = true;
    if (*by_selector) return true;
    const uint8_t* class_ids = values + 2 * (selectors + spares);
    const uint8_t* kinds = class_ids + 2 * classes;
    if (contact->cargo_entries != 0)
        for (int i = 0; i < items; ++i)
            if (dynamic_item_count(contact, bytes_get<int16_t>(kinds + 2 * i)) != 0) return true;
    if (race_mask == 0 && caste_mask == 0) return false;
    if (race_mask != 0 && !(race_mask & (1 << (contact->race & 31)))) return false;
    if (caste_mask != 0 && !(caste_mask & (1 << (contact->caste & 31)))) return false;
    if (spares == 0 && classes == 0) return true;
    const int class_id = contact->cls ? contact->cls->id : -1;
    for (int i = 0; i < classes; ++i)
        if (bytes_get<int16_t>(class_ids + 2 * i) == class_id) return true;
    return false;
}

// The counts of a type-31 block fit its own length and the script.
bool detect_by_fits(const dynamic* code, const uint8_t* b)
{
    if (!header_fits(code, b, 21)) return false;
    const int n = param16(b, 11);
    const int counts[4] = {param16(b, 13), param16(b, 15), param16(b, 17), param16(b, 19)};
    int sum = 0;
    for (int c : counts) {
        if (c < 0) return false;
        sum += c;
    }
    return n >= 0 && sum <= n && header_fits(code, b, 21 + 2 * n);
}

void log_detect_scan(dynamic* obj, const uint8_t* b)
{
    std::fprintf(DebugLog, "%s searching in:\n", info_object_label(obj));
    for (int i = 0; i < obj->contact_capacity; ++i) {
        const dynamic* c = obj->contacts[i];
        if (!c || !(c->flags & OBJFLAG_DYNAMIC)) continue;
        bool by_selector = false;
        detect_by_matches(obj, b, c, &by_selector);
        std::fprintf(DebugLog, "%s(%d)%c\n", info_object_label(c), int(dynamic_id(c)), by_selector ? '*' : ' ');
    }
    std::fprintf(DebugLog, "for:\n");
    for (int i = 0; i < param16(b, 13); ++i) std::fprintf(DebugLog, "%d ", int(param16(b, 21 + 2 * i)));
    std::fprintf(DebugLog, "\n");
}

// The first full contact of obj that the block detects, null when none.
dynamic* detect_in_contacts(dynamic* obj, const uint8_t* b)
{
    if (*b == SBLK_DETECT_BY && DebugLog && debug_level > 3) log_detect_scan(obj, b);
    for (int i = 0; obj->contacts && i < obj->contact_capacity; ++i) {
        dynamic* c = obj->contacts[i];
        if (!c || !(c->flags & OBJFLAG_DYNAMIC)) continue;
        bool by_selector = false;
        if (*b == SBLK_DETECT ? selector_matches(obj, c, param16(b, 3)) : detect_by_matches(obj, b, c, &by_selector))
            return c;
    }
    return nullptr;
}

}  // namespace

// --- signals of one object ------------------------------------------------------------

void script_signal_user_event(int key)
{
    each_object([&](dynamic* owner) {
        run_own(owner, SBLK_USER, 5, false, [&](const uint8_t* b) { return param16(b, 3) == int16_t(key); });
    });
}

void script_signal_enter(dynamic* obj)
{
    run_own(obj, SBLK_ENTER, 3, false, [](const uint8_t*) { return true; });
}

void script_signal_restart(dynamic* obj)
{
    run_own(obj, SBLK_RESTART, 3, true, [](const uint8_t*) { return true; });
}

void script_signal_arrival(dynamic* obj)
{
    if (!obj) return;
    flag_set(SCRIPT_FLAG_ARRIVED, obj);
    each_object([&](dynamic* owner) {
        if (!owner->script) return;
        each_block(owner, SBLK_ARRIVAL, [&](const uint8_t* b) {
            if (!header_fits(owner, b, 5) || !selector_matches(owner, obj, param16(b, 3))) return true;
            script_run_as(obj, owner, b);
            return false;
        });
    });
}

bool dynamic_arrival_signalled(const dynamic* obj)
{
    return obj && obj->script_id != 0 && script_id_flag_test(SCRIPT_FLAG_ARRIVED, obj->script_id) != 0;
}

void script_signal_docked(dynamic* obj, int ref_id)
{
    if (!obj) return;
    flag_set(SCRIPT_FLAG_DOCKED, obj);
    if (ref_id < 0) return;
    run_own(obj, SBLK_DOCKED, 5, false, [&](const uint8_t* b) { return param16(b, 3) == ref_id; });
}

void script_signal_map_leave(dynamic* obj, int key)
{
    if (!obj) return;
    flag_set(SCRIPT_FLAG_MAP_LEFT, obj);
    run_own(obj, SBLK_MAP_LEAVE, 5, false, [&](const uint8_t* b) {
        const int k = param16(b, 3);
        return k == -1 || k == key;
    });
}

void script_signal_reach(dynamic* obj, int id, int key)
{
    if (!obj || id < 0 || id == obj->last_waypoint_signal) return;
    obj->last_waypoint_signal = id;
    if (DebugLog) std::fprintf(DebugLog, "signalling reach id: %d for %s\n", id, info_object_label(obj));
    run_own(obj, SBLK_REACH, 6, false, [&](const uint8_t* b) {
        return int8_t(b[3]) == int8_t(key) && param16(b, 4) == id;
    });
}

void script_signal_command(dynamic* obj, int id)
{
    if (id < 0) return;
    run_own(obj, SBLK_COMMAND, 5, true, [&](const uint8_t* b) { return param16(b, 3) == id; });
}

// --- signals that every script hears ---------------------------------------------------

void script_signal_damage_level(dynamic* obj, int old_health, int new_health)
{
    if (!obj || !obj->region_ptr) return;
    for (object_header* h = obj->region_ptr->objects; h; h = h->next) {
        dynamic* owner = full(h);
        if (!owner || !owner->script) continue;
        for (const uint8_t* b = script_first_block(owner); b; b = script_next_block(owner, b)) {
            if (*b != SBLK_DAMAGE_LEVEL || !header_fits(owner, b, 6)) continue;
            const int t = int8_t(b[5]);
            if (new_health <= t && t < old_health && selector_matches(owner, obj, param16(b, 3))) {
                script_run(owner, b);
                return;
            }
        }
    }
}

void script_signal_attacked(dynamic* obj)
{
    if (!obj) return;
    each_object([&](dynamic* owner) {
        run_owner(owner, SBLK_ATTACKED, 5, true,
                  [&](const dynamic* o, const uint8_t* b) { return selector_matches(o, obj, param16(b, 3)); });
    });
}

void script_signal_disabled(dynamic* obj)
{
    if (!obj) return;
    flag_set(SCRIPT_FLAG_DISABLED, obj);
    run_everywhere(obj, SBLK_DISABLED, 5, true, false,
                   [&](const dynamic* o, const uint8_t* b) { return selector_matches(o, obj, param16(b, 3)); });
}

void script_signal_killed_by(dynamic* victim, dynamic* killer)
{
    if (!victim) return;
    flag_set(SCRIPT_FLAG_KILLED, victim);
    run_everywhere(victim, SBLK_KILLED_BY, 7, false, true, [&](const dynamic* o, const uint8_t* b) {
        return pair_matches(o, killer, param16(b, 5)) && selector_matches(o, victim, param16(b, 3));
    });
}

void script_signal_contact(dynamic* obj, dynamic* other)
{
    if (!obj) return;
    flag_set(SCRIPT_FLAG_CONTACT, obj);
    run_everywhere(obj, SBLK_CONTACT, 7, false, true, [&](const dynamic* o, const uint8_t* b) {
        return pair_matches(o, other, param16(b, 5)) && selector_matches(o, obj, param16(b, 3));
    });
}

void script_signal_destroyed(dynamic* obj)
{
    if (!obj) return;
    script_id_flag_clear(SCRIPT_FLAG_ARRIVED, dynamic_id(obj));
    run_everywhere(obj, SBLK_DESTROYED, 5, true, true,
                   [&](const dynamic* o, const uint8_t* b) { return selector_matches(o, obj, param16(b, 3)); });
}

// --- detection ----------------------------------------------------------------------------

void script_signal_detection(dynamic* obj)
{
    if (!obj || !obj->script) return;
    for (const uint8_t* b = script_first_block(obj); b; b = script_next_block(obj, b)) {
        if (*b == SBLK_DETECT ? !header_fits(obj, b, 5) : *b != SBLK_DETECT_BY || !detect_by_fits(obj, b)) continue;
        dynamic* found = detect_in_contacts(obj, b);
        if (!found) continue;
        uint8_t* block = const_cast<uint8_t*>(b);
        if (DebugLog) {
            if (*b == SBLK_DETECT)
                std::fprintf(DebugLog, "%s detected %s as id:%d)\n", info_object_label(obj), info_object_label(found),
                             int(param16(b, 3)));
            else
                std::fprintf(DebugLog, "%s detected %s\n", info_object_label(obj), info_object_label(found));
        }
        *block = *b == SBLK_DETECT ? SBLK_DETECT_OFF : SBLK_DETECT_BY_OFF;
        script_reenable_object = obj;
        script_reenable_offset = int32_t(b - script_begin(obj));
        script_detect_object = found;
        script_run(obj, b);
        script_reenable_object = nullptr;
        script_detect_object = nullptr;
        return;
    }
}

void script_arm_detection(dynamic* obj, int offset)
{
    const uint8_t* begin = script_begin(obj);
    // The offset comes from an event or a saved game: only a detection
    // block inside the script is touched.
    if (!begin || offset < 0 || offset >= script_end(obj) - begin) return;
    uint8_t* b = static_cast<uint8_t*>(obj->script) + offset;
    if (*b == SBLK_DETECT_BY_OFF) *b = SBLK_DETECT_BY;
    else if (*b == SBLK_DETECT_OFF) *b = SBLK_DETECT;
}

// --- the 12-second step ----------------------------------------------------------------------

bool region_clear_of_hostiles(const region* r, const dynamic* obj)
{
    if (!r || !obj) return true;
    for (object_header* h = r->objects; h; h = h->next) {
        const dynamic* o = full(h);
        if (!o || o == obj) continue;
        if (o->def && (o->def->flags & OBJDEF_WEAPON) && o->def->kind != OBJKIND_MINE) continue;
        if (alliance_is_hostile(o, obj, false) || alliance_is_hostile(obj, o, false)) return false;
    }
    return true;
}

void script_tick()
{
    each_object([&](dynamic* owner) {
        run_own(owner, SBLK_CLEAR, 5, false, [&](const uint8_t* b) {
            const int n = param16(b, 3);
            return n >= 0 && n < region_count && region_clear_of_hostiles(&region_table[n], owner);
        });
    });
}

// --- reference ids -------------------------------------------------------------------------------

int object_ref_id(const region* r, const object_header* obj)
{
    if (!obj) return -1;
    if (obj->flags & OBJFLAG_DYNAMIC) return dynamic_id(static_cast<const dynamic*>(obj));
    for (int i = 0; r && r->sites && i < r->site_count; ++i)
        if (r->sites[i].object == obj) return r->first_site_id + i;
    return -1;
}
