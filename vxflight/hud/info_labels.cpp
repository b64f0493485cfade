// Object labels and names: what every part of the game that shows objects
// to the player calls an object (HUD, radar, tactical map, menus, crew
// messages, the event log), the region site an object stands for, the class
// flag word, how far an object has been identified, and the names of the
// player's own craft and their classes.

#include "vxflight/hud/info.h"

#include <climits>
#include <cstring>
#include <cstdio>

#include "player_assets/assetclass.h"
#include "player_assets/itemmgr.h"
#include "player_assets/papi.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "engine/math/vecmath.h"

namespace {

// Labels are handed out from four buffers in turn, so one call can format up to four labels
// together. The fourth call after a given one writes over its text; a caller that keeps a label
// longer must copy it.
constexpr int LABEL_BUFFERS = 4;
constexpr size_t LABEL_SIZE = 80;
// Two different marks: SCAN_FULL is the progress at which an object counts as identified,
// SCAN_DONE the value info_scan_percent then stores. The label code tests for SCAN_DONE alone, so
// an object that has reached SCAN_FULL still shows a percentage until info_scan_percent has been
// called for it.
constexpr int32_t SCAN_DONE = INT_MAX;
constexpr int32_t SCAN_FULL = 0x7FFFFF;
constexpr uint32_t CLASS_ALWAYS_IDENTIFIED = 0x200;
// Ground, air and space bits of the class flag word: the definition's
// environment flags.
constexpr uint32_t CLASS_ENVIRONMENT_BITS = 0x1C00;

// Guards the fields beyond the common header. Label and scan code take a dynamic pointer, but what
// it points to may lack this flag, so race, progress, call sign and crew index are read only after
// this test. Null gives false.
bool is_full(const object_header* h)
{
    return h && (h->flags & OBJFLAG_DYNAMIC);
}

// Gives an empty string, not null, for an absent table, an index out of range or a missing name,
// so the result can go straight into a format.
const char* definition_name(int index)
{
    if (!object_def_info || index < 0 || index >= object_def_count) return "";
    const char* name = object_def_info[index].display_name;
    return name ? name : "";
}

// Appends to a label buffer, cutting at its end.
void append(char* buffer, const char* format, const char* a, const char* b = "")
{
    // The buffer must be terminated and LABEL_SIZE long. With 8 characters used, 72 bytes are left
    // including the terminator; with 79 used nothing is written. Formats take two strings, and
    // callers with one name leave the second empty.
    const size_t used = std::strlen(buffer);
    if (used + 1 < LABEL_SIZE) std::snprintf(buffer + used, LABEL_SIZE - used, format, a, b);
}

int probe_slot_of(const dynamic* obj)
{
    for (int i = 0; i < PROBE_SLOTS; ++i)
        if (craft_slots[SLOT_COMMAND_CRAFT].probes[i].object == obj) return i;
    return -1;
}

// The craft-slot index of one of the player's objects, -1 for the others.
int player_slot(const dynamic* d)
{
    // The index alone is not enough: the object must also be the slot at that index, compared by
    // address. The range is tested first, so a stray index never reaches the array.
    const int i = d->slot_index;
    return i >= 0 && i < CRAFT_SLOT_COUNT && d == &craft_slots[i] ? i : -1;
}

bool command_slot_in_use()
{
    return craft_slots[SLOT_COMMAND_CRAFT].launch_state != LAUNCH_ABOARD;
}

}  // namespace

// Slots 1-15, 17-31 and 33-47 are numbered from 1 within their group: slot 17 gives SC-1, slot 47
// gives OC-15. Slots 16, 32 and 48 and objects that are not the player's give null. Numbered names
// share one static buffer, overwritten by the next such call, which is why the label code copies
// the result.
const char* info_player_craft_name(const dynamic* obj)
{
    static char name[LABEL_SIZE];
    const int i = obj ? player_slot(obj) : -1;
    if (i == SLOT_COMMAND_CRAFT)
        return papi && !papi->asset_name.empty() ? papi->asset_name.c_str() : msg_lookup("RESTART_SHIPNAME");
    const char* prefix = i >= 1 && i <= 15 ? "FC" : i >= 17 && i <= 31 ? "SC" : i >= 33 && i <= 47 ? "OC" : nullptr;
    if (!prefix) return nullptr;
    std::snprintf(name, sizeof name, "%s-%d", prefix, (i - 1) % 16 + 1);
    return name;
}

// The first test that matches decides the label: own craft, shot, scan percentage, portal, call
// sign, crew name, region site, probe, and last the definition's name. Moving a test changes what
// the player sees; the percentage, for one, must stay ahead of the names it withholds. Null gives
// an empty label.
const char* info_object_label_ex(const dynamic* obj, int with_prefix)
{
    static char buffers[LABEL_BUFFERS][LABEL_SIZE];
    static int next = 0;
    char* text = buffers[next];
    next = (next + 1) % LABEL_BUFFERS;
    text[0] = 0;
    if (!obj) return text;
    const bool full = is_full(obj);
    // The player's own craft come before the scan test, so their names show whatever their
    // progress. A slot without a name of its own, such as 16, falls through to the tests below.
    if (full && player_slot(obj) >= 0)
        if (const char* own = info_player_craft_name(obj)) {
            std::snprintf(text, LABEL_SIZE, "%s", own);
            return text;
        }
    if (!full && (obj->flags & OBJFLAG_SHOT)) {
        std::snprintf(text, LABEL_SIZE, "%s", msg_lookup("INFO_LASER"));
        return text;
    }
    if (full) {
        // An unidentified object shows how far its scan has got instead of a name. With the debug
        // log open this is skipped and names show at once.
        if (!DebugLog && obj->ident_progress != SCAN_DONE) {
            std::snprintf(text, LABEL_SIZE, "%d%%", mul_div(obj->ident_progress, 100, SCAN_FULL));
            return text;
        }
        // Race 1 and caste 0 give "TER/MIL ". Portal, call sign and definition names are appended
        // after it; crew, site and probe names are printed from the start of the buffer and
        // replace it.
        if (with_prefix) append(text, "%s/%s ", race_code(obj->race), caste_code(obj->caste));
        if (dynamic_is_djp(obj)) {
            // A portal's designator: a letter of its script id.
            const char designator[2] = {static_cast<char>('A' + obj->script_id % 26), 0};
            // Script id 0 gives A and 27 gives B; ids 26 apart share a letter.
            append(text, "%s %s", definition_name(obj->def_index), designator);
            return text;
        }
        if (obj->call_sign && *obj->call_sign) {
            append(text, "%s%s", obj->call_sign);
            return text;
        }
        char crew[LABEL_SIZE];
        crew_slot_name(crew, sizeof crew, obj->crew_index);
        if (crew[0]) {
            std::snprintf(text, LABEL_SIZE, "%s", crew);
            return text;
        }
    }
    if (const region_site* site = info_object_site(obj)) {
        const char* name = site->type == 4 || site->type == 6 ? site->name2
                           : site->type == 10                 ? msg_lookup("INFO_DEBRIS_FIELD")
                           : site->type == 12                 ? "GASEOUS ANOMALY"
                                                              : site->name;
        std::snprintf(text, LABEL_SIZE, "%s", name ? name : "");
        return text;
    }
    // Probes are recognised by object address in the command craft's slots, and the number shown
    // is the slot index plus one.
    const int probe = full ? probe_slot_of(obj) : -1;
    if (probe >= 0) {
        const int item = craft_slots[SLOT_COMMAND_CRAFT].probes[probe].item;
        const char* range = item == 196 ? "LR " : item == 197 ? "MR " : item == 198 ? "SR " : "";
        std::snprintf(text, LABEL_SIZE, "%s%s %d", range, definition_name(obj->def_index), probe + 1);
        return text;
    }
    append(text, "%s%s", definition_name(obj->def_index));
    return text;
}

const char* info_object_label(const dynamic* obj)
{
    return info_object_label_ex(obj, 1);
}

const char* info_object_label_bare(const dynamic* obj)
{
    return info_object_label_ex(obj, 0);
}

// Not a pure query: once the scan is full, or the class needs no scan, it stores SCAN_DONE, which
// lets the label show a name. Objects without the dynamic flag have no progress to read and count
// as 100; null gives 0.
int info_scan_percent(dynamic* obj)
{
    if (!obj) return 0;
    if (!is_full(obj)) return 100;
    if ((static_cast<uint32_t>(info_object_class_flags(obj)) & CLASS_ALWAYS_IDENTIFIED) ||
        obj->ident_progress >= SCAN_FULL) {
        obj->ident_progress = SCAN_DONE;
        return 100;
    }
    return mul_div(obj->ident_progress, 100, SCAN_FULL);
}

// Site objects get a fixed word by site type, 0 for types not listed. For the rest, the
// environment bits come from the info table alone: definition flags 0x1C82 with env_flags 0x0400
// give 0x0482. Without that table those bits stay clear.
int32_t info_object_class_flags(const dynamic* obj)
{
    if (!obj) return 0;
    if (const region_site* site = info_object_site(obj)) {
        if (site->type >= 1 && site->type <= 3) return 0x1082;
        if (site->type >= 4 && site->type <= 6) return 0x100A;
        if ((site->type >= 7 && site->type <= 10) || site->type == 12) return 0x1003;
        return 0;
    }
    const int index = obj->def_index;
    const object_def* def = objdef_at(index);
    if (!def) return 0;
    uint32_t flags = def->flags & ~CLASS_ENVIRONMENT_BITS;
    if (object_def_info) flags |= static_cast<uint32_t>(object_def_info[index].env_flags) & CLASS_ENVIRONMENT_BITS;
    return static_cast<int32_t>(flags);
}

// A site object's def_index is a site id, counted from the region's first. The unsigned
// subtraction lets one comparison check both ends: with first id 500 and 8 sites, 503 gives site
// 3, while 499 wraps to a huge number and gives null.
const region_site* info_object_site(const object_header* obj)
{
    const region* r = obj ? obj->region_ptr : nullptr;
    if (!r || !r->sites) return nullptr;
    const unsigned idx = unsigned(uint16_t(obj->def_index)) - unsigned(uint16_t(r->first_site_id));
    return idx < unsigned(r->site_count) ? &r->sites[idx] : nullptr;
}

// The -1 for an object that is no site lies outside every type range tested below, so those
// queries need no null check of their own.
int info_object_site_type(const dynamic* obj)
{
    const region_site* s = info_object_site(obj);
    return s ? s->type : -1;
}

bool info_site_is_planetary(int type)
{
    return type >= 1 && type <= 3;
}

bool info_object_is_planetary(const dynamic* obj)
{
    return info_site_is_planetary(info_object_site_type(obj));
}

bool info_object_is_zone_site(const dynamic* obj)
{
    const int t = info_object_site_type(obj);
    return info_site_is_planetary(t) || t == 10 || t == 12;
}

bool info_object_is_nav_site(const dynamic* obj)
{
    const int t = info_object_site_type(obj);
    return t >= 4 && t <= 6;
}

region* info_object_child_region(const dynamic* obj)
{
    const region_site* s = info_object_site(obj);
    return s && s->links && s->link_count > 0 ? s->links[0] : nullptr;
}

int32_t info_site_colour(const dynamic* obj)
{
    switch (info_object_site_type(obj)) {
    case 1: return static_cast<int32_t>(0xFF00FF00u);
    case 2: return static_cast<int32_t>(0xFF7F7F7Fu);
    case 3: return static_cast<int32_t>(0xFFFFFF00u);
    case 10:
    case 12: return static_cast<int32_t>(0xFFFF0000u);
    default: return -1;
    }
}

// The reverse of info_object_child_region: finds the site whose first link is this region and
// returns its id, so site 3 of a region starting at 500 gives 503. Only loaded regions are
// searched; 0 means none was found, or a null or kind 0 region.
int info_region_entrance_id(const region* r)
{
    if (!r || r->kind == 0) return 0;
    for (const region* o = loaded_regions; o; o = o->next_loaded)
        for (int i = 0; i < o->site_count; ++i) {
            const region_site& s = o->sites[i];
            if (s.links && s.link_count > 0 && s.links[0] == r) return o->first_site_id + i;
        }
    return 0;
}

const char* info_weapon_item_name(int item)
{
    if (item == 196) return msg_lookup("INFO_PLR");
    if (item == 197) return msg_lookup("INFO_PMR");
    if (item == 198) return msg_lookup("INFO_PSR");
    if ((item >= 257 && item <= 415) || item == 438)
        if (const char* name = item_display_name(item)) return name;
    return msg_lookup("INFO_NONE");
}

// Slots 16, 32 and 48, the last of each group, use the class set on the object if there is one.
// Otherwise the slot picks a class from the player's asset class, counted from 0 in its group:
// slot 17 is shuttle class 0. While the command craft is aboard, and for null or other objects,
// the player's own class is returned.
AssetClass* craft_asset_class(const dynamic* obj)
{
    AssetClass* player = papi_asset_class(papi);
    const int i = obj ? player_slot(obj) : -1;
    if ((i == 16 || i == 32 || i == 48) && obj->asset_class) return static_cast<AssetClass*>(obj->asset_class);
    if (command_slot_in_use() && i > 0) {
        if (i >= 1 && i <= 16) return asset_class_fighter_class(player, i - 1);
        if (i >= 17 && i <= 32) return asset_class_shuttle_class(player, i - 17);
        if (i >= 33 && i <= 48) return asset_class_other_craft_class(player, i - 33);
    }
    return player;
}
